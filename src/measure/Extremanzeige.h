#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Messfenster;
struct MessVariablen;
struct Messpuffer;

/// How a window shows a sweep's values and colours its extremes by the limit check.
struct Extremanzeige
{
    QString muster = QStringLiteral("#0.0");   // the pressures: "#0.0" live, "#,##0.0" after a recording
    QString muster3 = QStringLiteral("##0.0"); // the third sensor
    /// A kept limit turns its label green again; otherwise only broken limits are marked red.
    bool gruenZurueck = true;
    /// The third sensor's limits are in psi when the window's unit label (Label2) says so;
    /// otherwise when the setting Sensor3Einheit says so.
    bool psiAmLabel2 = true;
    /// The values of every channel, also of those that are off (generated curves fill all three).
    bool jederKanal = false;
    /// The sample whose values go into Atem, Mittel and Temp beside the extremes; none: the
    /// value labels stay as they are and only the colours change.
    std::optional<int32_t> probe;
    /// A channel 1..3 whose values are not shown (its calibration is unusable): its labels are cleared.
    std::function<bool(int kanal)> ohneWert;
};

/// Shows the values of sample a.probe and the extremes of v in the window's value labels (in
/// display units: the pressures times the unit factor, the third sensor when its setting is psi)
/// and, with the limit check on (GWL), colours the extremes: red where a limit is broken, green
/// where it is kept when a.gruenZurueck.
void Extreme_zeigen(Messfenster& w, const MessVariablen& v, const Messpuffer& p, const Extremanzeige& a);

/// Colours the four pressure extremes the window shows (its results) again by its limit lines
/// now, from the extremes of the measurement it holds, with the limit check on (GWL); a label
/// that shows no result keeps its colour.
void Grenzfarben_erneuern(Messfenster& w);
