#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

struct MessVariablen;

// The arithmetic of the two calibration windows apart from their controls: the converter's
// two-point lines, the drive period, the electronics' poll replies and the live rows of the
// Tornavix sensors.
namespace Kalibrierung {

/// A number typed into a field: a decimal comma or point, group separators allowed
/// (Zahlen::parse); nullopt when the text is none.
std::optional<double> Zahl_lesen(const QString& text);
/// A number as a plain text in the workstation's number format (no group separator).
QString Zahltext(double wert);

// --- converter bench ---

/// A field read the way the live value and the zero adjust read it: a text that is a number
/// (Zahlen::parse) reads as that number; any other text has its first comma turned into a point
/// and gives its leading number (blanks skipped), or 0 without one.
double Feldwert(const QString& text);

/// The value the line through (Va, Pa) and (Vb, Pb) gives for the voltage V; nullopt when the
/// two voltages are equal (no line). Held as a single, as the window shows it.
std::optional<float> Livewert(double V, double Va, double Vb, double Pa, double Pb);

/// The calibration defaults of one channel: voltages and values (base units) of points a and b.
struct Kanalvorgabe
{
    double Va, Pa, Vb, Pb;
};
extern const std::array<Kanalvorgabe, 3> kVorgaben;

/// What a drive-period measurement gives: the new cycle and sweep lengths, ms; nullopt when a
/// position mark was missing (a stamp of 0).
struct Antriebsperiode
{
    int32_t tiv = 0;
    int32_t iv = 0;
};
/// The sweep keeps its whole number of old cycles at the new period: n = whole part of
/// (sweep / old cycle); an old cycle of 0 or less counts as no whole cycle.
std::optional<Antriebsperiode> Antriebsperiode_berechnen(int32_t erste, int32_t zweite, int32_t alterZyklus,
                                                         double sweep);

/// The checks Save makes on the two timing texts, sweep first: the message key of the first one
/// refused, empty when both are taken.
struct Zeitfehler
{
    QString meldung;   // "Opt_Msgbox2" (sweep) or "Opt_Msgbox4" (cycle); empty when none
    bool sweep = false; // the sweep field is the one refused
};
Zeitfehler Zeitfelder_pruefen(const QString& iv, const QString& tiv);

// --- Tornavix bench ---

/// The command of poll tick n (0 .. 5): "CV?", "CP?", "CO?", twice.
QByteArray Abfragebefehl(int n);

/// A poll reply as the window reads it: which label it is for and the text it shows.
struct Abfrageantwort
{
    enum class Art { CP, CV, CO } art;
    float wert = 0;  // CP as answered, CV and CO in thousandths
    QString text;    // the number as the window shows it
};
/// Reads what arrived: "CP=", else "CV=", else "CO=" anywhere in it; the number is formed by the
/// digits of the text from its fourth character on (so a reply is taken whole only when it starts
/// the text); CV and CO are divided by 1000. nullopt when no key is in it or no digit follows.
std::optional<Abfrageantwort> Antwort_lesen(const QByteArray& empfangen);

/// The counts of the six sensor rows, worked out back from window 1's values and its own
/// factors; a row whose factor in window 1 is 0 has none.
std::array<std::optional<float>, 6> Zaehlwerte(const MessVariablen& w, const std::array<float, 4>& sensoren);

/// The factors and zero counts the window's fields hold (nullopt where a field holds no number),
/// and the dead volume of the electronics, l.
struct Faktoren
{
    std::array<std::optional<double>, 6> t;  // t1 .. t6
    std::array<std::optional<double>, 3> tb; // t4b, t5b, t6b
    double CO = 0;
};
/// The value of row 0 .. 5 from its counts and the window's factors; nullopt where a factor
/// the row needs is missing.
std::optional<double> Zeilenwert(int zeile, double zaehler, const Faktoren& f, float Einheitenfaktor);
/// The value of row 0 .. 5 as the window shows it.
QString Zeilenwert_text(int zeile, double wert);

} // namespace Kalibrierung
