#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Messfenster;
class QWidget;

// The calls of the measurement windows into subsystems above them (analysis, storage, bench
// settings), each in one place. A subsystem registers its service when the application wires
// it; until then the call tells the user that the function is not available yet and reports a
// failure to the caller.
namespace Nachbardienste {

/// The regulator the register holds as its current record after it read a chip card.
struct ReglerVonKarte
{
    QString ChipID;     // txtfields(2) of the register
    QString GeraeteID;  // txtfields(7) of the register
};

/// How the opener reads a buffer file into a window of its family.
struct Oeffnungsregeln
{
    /// The buffers are sized to the file and keep every sample; Atem, Mittel and Temp show the
    /// last one. Otherwise the samples stop below the window's imax, and the labels show the
    /// first sample (Temp the mean of the samples read).
    bool bisZurLetztenProbe = false;
    /// imax ends as the highest slot with a positive time; a file that leaves none is refused.
    bool imaxNachZeiten = false;
    /// Above 0: the opener draws each channel read, a segment whenever its column moved more
    /// than this many units, and shows no cracking point. 0: the window draws its buffers itself.
    int32_t kurvenAbstand = 0;
};

struct Dienste
{
    std::function<void(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler)> Speichern;
    std::function<void(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler,
                       const Oeffnungsregeln& regeln)>
        oeffnen;
    std::function<void(Messfenster& w)> Chipkarte_Messwerte_beschreiben;
    std::function<void(Messfenster& w)> AWBild_speichern;
    std::function<QWidget*()> Analyse_erzeugen;
    std::function<void(const QString& DruckSteuerdatei)> Seitenansicht_zeigen;
    std::function<void(const QString& DruckSteuerdatei)> Seitenansicht_nichtmodal;
    std::function<void(Messfenster& quelle, const QString& DruckSteuerdatei)> Messbericht_zeigen;
    std::function<void()> Standardtext_zeigen;
    std::function<void(Messfenster& ziel)> Standardtext_zeigen_fuer;
    std::function<void(const QString& ReglerIdBookmark)> Regulators_zeigen;
    std::function<void()> RegulatorSearch_zeigen;
    std::function<std::optional<ReglerVonKarte>(const QByteArray& Chipkartensatz)> Regler_von_Karte;
    std::function<void(const QString& text, bool gruen)> Atemschutz_Ergebnis;
    std::function<void(const QString& frage, QWidget* parent)> VerzDialog_zeigen;
};

/// The registered services (the application wires them at start; tests may set them).
Dienste& registriert();
/// Forgets every registered service.
void zuruecksetzen();

/// Stores the measurement of w (row, buffer file, pictures, chip card); Fehler -1 when nothing was saved.
void Speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler);
/// Reads a buffer file into w; Fehler -1 when nothing was read. Returns false when no service
/// is there to read it (the caller then discards the window).
bool oeffnen(Messfenster& w, int16_t Neu, const QString& Datei, int16_t& Fehler, const Oeffnungsregeln& regeln = {});
void Chipkarte_Messwerte_beschreiben(Messfenster& w);
void AWBild_speichern(Messfenster& w);

/// Creates and shows a new analysis window for the current ordinary window; nullptr when none.
QWidget* Analyse_erzeugen();

/// Shows the report preview modally with the print control file (a name in the data directory).
void Seitenansicht_zeigen(const QString& DruckSteuerdatei);
/// Shows the report preview modeless (the stored checklist's report).
void Seitenansicht_nichtmodal(const QString& DruckSteuerdatei);
/// Shows the measurement report modally, reading the measurement window quelle and its own
/// analysis window (the long-term window prints its own sweep this way).
void Messbericht_zeigen(Messfenster& quelle, const QString& DruckSteuerdatei);
/// Shows the standard-text window, which writes a comment into the current measurement window.
void Standardtext_zeigen();
/// Shows the standard-text window for the window ziel: its composition starts from ziel's
/// comment and Take over writes into ziel (the long-term window's comment label).
void Standardtext_zeigen_fuer(Messfenster& ziel);
/// Shows the regulator register modeless (the caller set Regler_Aufrufer); ReglerIdBookmark is
/// the GeraeteID to move to, empty for none.
void Regulators_zeigen(const QString& ReglerIdBookmark);
/// Shows the regulator picker modeless (the caller set Regler_Aufrufer).
void RegulatorSearch_zeigen();
/// Lets the regulator register take over the regulator of a chip card record already read
/// (finding it or creating it); the register's current record afterwards, nullopt when the
/// register could not be loaded.
std::optional<ReglerVonKarte> Regler_von_Karte(const QByteArray& Chipkartensatz);
/// Shows the result of the dynamic breathing test on the respiratory-protection panel (line 7,
/// green or red) and enables its details button.
void Atemschutz_Ergebnis(const QString& text, bool gruen);

/// Shows the directory picker modally, starting at VerzStart, with the question above its lists
/// (none when empty); afterwards VerzAuswahl holds the choice, empty after Cancel, and is
/// unchanged when the picker was closed by its close box or is not available.
void VerzDialog_zeigen(const QString& frage, QWidget* parent = nullptr);

/// Closes the bench calibration windows (KalibTV, KaliM) and, with einstellungen, the settings
/// dialog (frmOptions) when they are open; failures are passed over.
void Bankdialoge_entladen(bool einstellungen);

/// The message that a function is not available yet.
void nichtVerfuegbar(const QString& funktion);

} // namespace Nachbardienste
