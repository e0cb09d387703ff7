#include "platform/Atemsimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Atemwerte Atemkurve(double zeit, double periode, double hub)
{
    if (periode <= 0)
        periode = 2400;
    const double phase = std::fmod(zeit, periode) / periode;
    const double s = std::sin(2.0 * std::numbers::pi * phase);
    Atemwerte w = Ruhewerte();
    // Suction while inhaling (first half), a little more as the valve cracks open;
    // positive pressure while exhaling.
    w.atem = s > 0 ? -6.0 * s - 0.8 * std::exp(-phase * 40.0) : -4.5 * s;
    // The middle pressure sags while the regulator delivers air.
    w.mittel = 9.5 - 0.35 * std::max(0.0, s);
    w.volumen = hub * 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * phase));
    return w;
}

Atemwerte Ruhewerte()
{
    Atemwerte w;
    w.atem = 0.0;
    w.mittel = 9.5;
    w.flasche = 200.0;
    w.volumen = 0.0;
    return w;
}
