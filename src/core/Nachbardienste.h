#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class Messfenster;
class QWidget;

// The calls of the measurement windows into subsystems above them (analysis, storage, bench
// settings), each in one place. A subsystem registers its service when the application wires
// it; until then the call tells the user that the function is not available yet and reports a
// failure to the caller.
namespace Nachbardienste {

struct Dienste
{
    std::function<void(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler)> Speichern;
    std::function<void(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler)> oeffnen;
    std::function<void(Messfenster& w)> Chipkarte_Messwerte_beschreiben;
    std::function<void(Messfenster& w)> AWBild_speichern;
    std::function<QWidget*()> Analyse_erzeugen;
};

/// The registered services (the application wires them at start; tests may set them).
Dienste& registriert();
/// Forgets every registered service.
void zuruecksetzen();

/// Stores the measurement of w (row, buffer file, pictures, chip card); Fehler -1 when nothing was saved.
void Speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler);
/// Reads a buffer file into w; Fehler -1 when nothing was read. Returns false when no service
/// is there to read it (the caller then discards the window).
bool oeffnen(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler);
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
