#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The rules of the respiratory-protection work sheet that need no window: which single tests a
// product type offers, the verdict of the pressure tests and the breathing parameters of the
// dynamic breathing test.
namespace Atemschutzpruefung {

/// Rows of single tests on the sheet and product types to choose from.
constexpr int kZeilen = 15;
constexpr int kProduktarten = 6;

/// The row each test dialog reports into.
constexpr int kZeileSichtpruefung = 0;
constexpr int kZeileUnterdruck = 1;
constexpr int kZeileHDDichtpr = 2;
constexpr int kZeileDynBeat = 7;
constexpr int kZeileHDMano = 8;

/// How a test dialog's result reaches its row of the sheet; the sheet sets it when it is built.
using Meldung = std::function<void(int zeile, const QString& text, bool bestanden)>;
void Meldung_setzen(Meldung m);
/// Reports a test dialog's result into row `zeile` of the sheet (nothing before a sheet was built).
void melden(int zeile, const QString& text, bool bestanden);

/// Product type whose tests a fresh sheet offers ("Sonstiges": all of them).
constexpr int kProduktartStandard = 5;

/// True when product type `art` (0..5) offers the test of `zeile` (0..14).
bool angeboten(int art, int zeile);

/// The build-up and hold of a pressure-test dialog and its verdict: the leak tests at a test
/// pressure in mbar, the manometer comparison at a pre-pressure in bar. Values are in the
/// dialog's unit, as the bench measured them; only the live display before the build-up shows
/// the program's display unit (psi), which changes nothing in the verdict.
class Druckhaltung
{
public:
    struct Vorgaben
    {
        double pruefdruck = 0; // test (pre-) pressure
        double grenze = 0;     // allowed change over the hold
        double dauer = 0;      // hold time, s
    };
    enum class Phase { Ruhe, Druckaufbau, Halten };

    struct Urteil
    {
        bool bestanden = false;
        QString zeile;             // the status line
        std::optional<float> ende; // the end value as shown (one decimal); none without a value
    };

    /// `einheit` of the dialog ("mbar", "bar"); `drittkanal` for the manometer, which shows the
    /// bench's third channel and has its pre-pressure set by hand.
    Druckhaltung(QString einheit, bool drittkanal);

    /// True when `wert`, to one decimal as the display shows it, is at or beyond the test
    /// pressure in its sign (at or below a negative one, at or above any other).
    static bool erreicht(double wert, double pruefdruck);

    /// One tick of the live display: the value of the dialog's channel (none when its source
    /// selects no value) and whether the bench measured it at this tick.
    void wert(std::optional<float> wert, bool gemessen);
    /// The value of the last tick, in the dialog's unit.
    std::optional<float> letzterWert() const { return m_wert; }
    /// True while the display shows the dialog's own unit: always for the third channel, and
    /// while the pressure is built up and held.
    bool eigeneEinheit() const { return m_drittkanal || m_phase != Phase::Ruhe; }
    /// `wert` in the unit the display shows it in now.
    float anzeigewert(float wert) const;

    /// The build-up begins; returns its status line.
    QString aufbauen(const Vorgaben& v);
    /// The status line while the pressure is built up: "reached" only while the last measured
    /// value is at or beyond the test pressure, else the build-up text.
    QString aufbauText() const;
    /// The hold begins from the last value when the display shows one (`angezeigt`); returns
    /// its status line. Only a start value that reaches the test pressure can pass.
    QString halten(const Vorgaben& v, bool angezeigt);
    /// The value the hold started from, to one decimal; none when there was none.
    std::optional<float> startwert() const { return m_start; }
    /// The hold's end: the verdict with the status line. `kanalAn`: the dialog's channel is
    /// switched on; `dauerText`: the hold time as typed.
    Urteil urteil(bool kanalAn, const QString& dauerText);
    /// Ends the running phase without a verdict.
    void beenden() { m_phase = Phase::Ruhe; }
    Phase phase() const { return m_phase; }

private:
    QString m_einheit;
    bool m_drittkanal = false;
    Phase m_phase = Phase::Ruhe;
    Vorgaben m_vorgaben;
    std::optional<float> m_wert;
    bool m_erreicht = false;      // the last measured value of the build-up reached the test pressure
    int64_t m_messungen = 0;      // ticks that brought a measured value
    int64_t m_messungenStart = 0; // the same when the hold began
    std::optional<float> m_start;
};

/// The number a text begins with, a point being the only decimal sign ("1,5" gives 1), in the
/// digits of any script (Zahlen::eingabe); 0 when the text does not begin with a number.
double Zahl_am_Anfang(const QString& text);

/// Breathing cycle length in ms of `frequenz` breaths per minute: the whole part of
/// 60000 / frequenz; 0 for a frequency that is not above 0.
int Zykluslaenge(double frequenz);

/// The measuring durations offered for a cycle length: 5 to 50 cycles, in seconds, written with
/// the locale's decimal sign.
QStringList Messdauern(int zyklusMs);

} // namespace Atemschutzpruefung
