#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// The results of a recording as its window shows them, in base units with the rounding of the
// captions (the shown text divided by the unit factor, one decimal), so that a stored row and a
// card record hold what the user saw. The measurement window takes it when its evaluation ends
// and whenever it shows a buffer file or evaluates the cracking point again; the save, the card
// and the inspection's measurement step read it.
struct Messergebnis
{
    /// Respiratory pressure min and max, middle pressure min and max (mbar, bar), the cracking
    /// point (mbar) and the third sensor (its unit, psi taken back to bar).
    std::array<float, 6> werte{};
    /// The third sensor's value as shown.
    QString sensor3;
    /// The recording's date and time, to the minute; none when the window shows none.
    std::optional<QDateTime> datum;
    /// A shown extreme is still the start value of the extremes' search: nothing measured it.
    bool platzhalter = false;
};

/// Result 1 to 4 from a result label's caption: caption / faktor rounded to one decimal; 0
/// when the caption is no number.
float Ergebnis_aus(const QString& caption, float faktor);
/// The cracking point from its caption ("CP: 3,4" or "CP: 3,4*"): the text from the fourth
/// character on, without a trailing "*", / faktor, rounded to one decimal; 0 when no number.
float Cpoint_aus(const QString& caption, float faktor);
/// The third sensor's value: divided by faktor only when its unit is "psi"; one decimal.
float Sensor3_aus(const QString& caption, float faktor, bool psi);
/// A result value as stored: plain decimal text with a point, no needless zeros (3.4, 12).
QString Ergebnistext(float wert);
/// The recording's date and time from the caption of Label5 (the short date and hh:nn the
/// recording writes, or ISO); nullopt when it holds no date.
std::optional<QDateTime> Messdatum_aus(const QString& caption);

/// The result as a window shows it: the captions of ATU, AtO, Miu, Mio, cp, Temp and Label5,
/// read with the unit factor; psi3: the third sensor's setting is psi.
Messergebnis Messergebnis_aus(const std::array<QString, 7>& captions, float faktor, bool psi3);
