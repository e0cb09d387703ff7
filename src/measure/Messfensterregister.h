#pragma once

#include "measure/Messfenster.h"
#include "measure/MessungRepository.h"

#include <cstdint>
#include <functional>

// Opening measurement windows through the window registry (G().fenster).

/// Prepares window 1 of the current family (Langzeitmodus) for a new measurement, creating it
/// when it does not exist. typid: regulator type (0 none). keep non-zero: a reused window 1
/// keeps its regulator fields and comment.
void Neue_Messung_starten(double typid, int16_t keep = 0);

/// The two families of measurement windows.
enum class Messfamilie { Gewoehnlich, Langzeit };
/// The same for the family given, whatever Langzeitmodus says (the inspection, the step
/// dialogs and the bench settings measure in the ordinary window 1).
void Neue_Messung_starten(Messfamilie familie, double typid, int16_t keep = 0);

/// For a caller that is about to prepare window 1 of the family for a new measurement (not
/// Weiter, which asks itself): when window 1 holds an unsaved recording it asks whether to save
/// it (Mess_Msgbox4) and saves on Yes. False when the user wanted it saved and nothing was
/// stored (no regulator chosen, or a failure): the recording stays and nothing new may start.
bool Aufnahme_vor_Neustart_sichern(Messfamilie familie);
/// The same in the current family (Langzeitmodus).
bool Aufnahme_vor_Neustart_sichern();

/// Adds a window for a stored measurement under the next number of the current family; the
/// caller finds it at element MessFensterAnzahl (LzMessFensterAnzahl). False when it failed.
bool Messfenster_oeffnen();
/// The same in the family given, whatever Langzeitmodus says.
bool Messfenster_oeffnen(Messfamilie familie);

/// Opens the stored measurement `messid` from the database and its buffer file in a new window.
void Messung_laden(double messid);

/// Fills a window of a stored measurement from its row (after its buffer file was read):
/// Messid, regulator, owner, first stage, comment and the caption.
void Messfenster_fuellen(Messfenster& w, const MessungRepository::GespeicherteMessung& m,
                         const MessungRepository& repo);

/// The one factory of the family's windows: a new ordinary (or, with lz, long-term) window for
/// the number the caller has set; nullptr, after telling the user, when the family is not
/// available.
Messfenster* Messfenster_erzeugen(bool lz);

/// Creates the long-term windows (LzMessFenster) for the registry: the application registers it,
/// since the long-term window lies above this folder. Without one a long-term window is not
/// available and the registry says so.
void LzFenster_Fabrik_setzen(std::function<Messfenster*()> fabrik);
