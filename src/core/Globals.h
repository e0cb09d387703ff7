#pragma once

#include "core/state/Ablauf.h"
#include "core/state/Benutzer.h"
#include "core/state/Einstellungen.h"
#include "core/state/Fensterregister.h"
#include "core/state/Messung.h"
#include "core/state/Wandler.h"

#include <QString>

#include <functional>

// The program's shared state, grouped by concern. Nothing else is global.
struct AppState
{
    QString Programmpfad; // program directory with a trailing "/"
    Einstellungen cfg;
    Installation ident;
    Ablauf ablauf;
    Benutzer benutzer;
    MessGemeinsam mess;
    Fensterregister fenster;
    Wandler wandler;
};

/// The one instance of the shared state.
AppState& G();
/// Back to a fresh start for every process-wide object: the shared state, the registered
/// services, the main window registration, the clock, the dialog script, the text cache and
/// every reset registered below (tests call this).
void resetState();
/// Registers the reset of a process-wide object of a layer above core (a device factory, the
/// port holder, the instance lock), run by every resetState(). Register once per object (the
/// object's first use), not at each use.
void Zuruecksetzen_anmelden(std::function<void()> ruecksetzen);
