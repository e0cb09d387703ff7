#pragma once

#include <QString>

#include <cstdint>

class Messfenster;
class QWidget;

// The calls of the measurement windows into the analysis, storage and bench-settings windows,
// each in one place. Until a service exists, its call tells the user that the function is not
// available yet and reports a failure to the caller.
namespace Nachbardienste {

/// Stores the measurement of w (row, buffer file, pictures, chip card); Fehler -1 when nothing was saved.
void Speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler);
/// Reads a buffer file into w; Fehler -1 (and w unloaded) when nothing was read.
void oeffnen(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler);
void Chipkarte_Messwerte_beschreiben(Messfenster& w);
void AWBild_speichern(Messfenster& w);

/// Creates and shows a new analysis window for the current ordinary window; nullptr when none.
QWidget* Analyse_erzeugen();

/// Closes the bench calibration windows (KalibTV, KaliM) and, with einstellungen, the settings
/// dialog (frmOptions) when they are open; failures are passed over.
void Bankdialoge_entladen(bool einstellungen);

/// The message that a function is not available yet.
void nichtVerfuegbar(const QString& funktion);

} // namespace Nachbardienste
