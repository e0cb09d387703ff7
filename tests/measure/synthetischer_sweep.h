#pragma once

#include "devices/Messpuffer.h"

#include <algorithm>
#include <vector>

namespace SynthetischerSweep {

// A synthetic recorded sweep of whole breathing cycles. Time tau = i * p ms; within a cycle
// tau_c runs from p to tiv. Middle pressure: a drift of -0.0001 bar/ms (none with ruhigFlach)
// and, from tau_c = fallMs on, a fall of 0.01 bar/ms for 100 ms that then stays. Respiratory
// pressure: with a dip depth D for the cycle, 0 until 100 ms, down to -D at 190 ms, flat until
// 200 ms, then back up by 0.1 mbar/ms; without a dip tau_c / 256 mbar (positive, exact in float).
struct Form
{
    int p = 1;
    int tiv = 2400;
    int zyklen = 4;
    std::vector<float> tiefen; // dip depth per cycle; beyond the list: no dip
    int fallMs = 300;
    bool ruhigFlach = false;
    int t_max = -1; // -1: all cycles
    int spare = 10; // slots beyond t_max
};

struct Sweep
{
    Messpuffer p;
    int32_t t_max = 0;
};

inline Sweep erzeugen(const Form& f)
{
    Sweep s;
    const int proZyklus = f.tiv / f.p;
    s.t_max = f.t_max >= 0 ? f.t_max : f.zyklen * proZyklus;
    s.p.dimensionieren(s.t_max + f.spare);
    for (int i = 1; i <= s.p.obergrenze(); ++i) {
        const int tau = i * f.p;
        const int k = (tau - 1) / f.tiv; // 0-based cycle
        const int tauc = tau - k * f.tiv;
        const auto idx = static_cast<size_t>(i);
        s.p.ti[idx] = tau;
        const double drift = f.ruhigFlach ? 0.0 : -0.0001 * tau;
        const double fall = k * 1.0 + 0.01 * std::clamp(tauc - f.fallMs, 0, 100);
        s.p.b[idx] = static_cast<float>(10.0 + drift - fall);
        if (static_cast<size_t>(k) < f.tiefen.size()) {
            const double d = f.tiefen[static_cast<size_t>(k)];
            double a = 0;
            if (tauc >= 100 && tauc < 190)
                a = -d * (tauc - 100) / 90.0;
            else if (tauc >= 190 && tauc <= 200)
                a = -d;
            else if (tauc > 200)
                a = std::min(0.0, -d + 0.1 * (tauc - 200));
            s.p.a[idx] = static_cast<float>(a);
        } else {
            s.p.a[idx] = static_cast<float>(tauc) / 256.0f;
        }
    }
    return s;
}

} // namespace SynthetischerSweep
