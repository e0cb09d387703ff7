#pragma once

#include "core/Wandzeit.h"

#include <QString>

#include <array>
#include <optional>

// The results of a recording as its window shows them: the number each result label shows, in
// the display unit and rounded as its caption rounds it, and beside it the result in the base
// unit (that number divided by the unit factor, one decimal), so that a stored row and a card
// record hold what the user saw. The measurement window takes it when its evaluation ends and
// whenever it shows a buffer file or evaluates the cracking point again; the save, the card and
// the inspection's measurement step read it.
struct Messergebnis
{
    /// Respiratory pressure min and max, middle pressure min and max (mbar, bar), the cracking
    /// point (mbar) and the third sensor (its unit, psi taken back to bar); 0 where none is shown.
    std::array<float, 6> werte{};
    /// The numbers the labels ATU, AtO, Miu, Mio, cp and Temp show, in the display unit as their
    /// captions round them; none where a label shows no number.
    std::array<std::optional<double>, 6> gezeigt{};
    /// The third sensor's value as shown.
    QString sensor3;
    /// The recording's date and time on the wall clock, to the minute, as the window keeps it;
    /// none when it keeps none.
    std::optional<Wandzeit> datum;
    /// A shown extreme is still the start value of the extremes' search: nothing measured it.
    bool platzhalter = false;
};

/// The result labels of a measurement window, in the order of Messergebnis::werte.
enum class Ergebnisfeld { ATU, AtO, Miu, Mio, cp, Temp };

/// x as a caption of the number pattern muster shows it: rounded to the pattern's decimals,
/// halves away from zero on its decimal form, as Format rounds.
double Gezeigte_zahl(double x, const QString& muster);
/// The results from the numbers shown (display units): results 1 to 5 the number / faktor, the
/// third sensor's divided by faktor only when its unit is psi (psi3); each rounded to one
/// decimal; 0 where none is shown.
std::array<float, 6> Ergebnisse_aus(const std::array<std::optional<double>, 6>& gezeigt, float faktor, bool psi3);
/// A result value as stored: plain decimal text with a point, no needless zeros (3.4, 12).
QString Ergebnistext(float wert);
