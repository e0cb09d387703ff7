/*
 * Puts a long-term sweep whose samples gave up timer slots back onto its sr grid, in place, by the
 * samples' true times in ti. Sweep_auf_Raster first tests whether every sample already lies in its
 * own slot, and if so returns at once. Otherwise it copies the samples out and rewrites ti and the
 * four channels a, b, c and v slot by slot, filling gaps by interpolation. Finally it clears the
 * slots left after the last one filled.
 */
#include "longterm/sweepraster.h"

#include "devices/Messpuffer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

int64_t abgerundet(int64_t zaehler, int64_t nenner)
{
    const int64_t q = zaehler / nenner;
    // Division rounding toward minus infinity: -1 / 10 gives -1, not the 0 of C++ division, so a
    // negative time falls below slot 1 and is clamped to it.
    return (zaehler % nenner != 0 && zaehler < 0) ? q - 1 : q;
}

} // namespace

Rasterergebnis Sweep_auf_Raster(Messpuffer& p, int32_t proben, int32_t imax, int16_t sr, bool antriebsbit)
{
    // A buffer that is not uniform gives a bound of 0, so n is 0 and nothing is touched.
    const int32_t oben = p.einheitlich() ? p.obergrenze() : 0;
    const int32_t n = std::clamp(proben, 0, oben);
    const int64_t periode = std::max<int16_t>(sr, 1);
    Rasterergebnis r;
    r.t_max = n;
    if (n == 0)
        return r;

    bool eigeneSlots = true;
    for (int32_t k = 1; k <= n && eigeneSlots; ++k) {
        const int64_t zeit = p.ti[static_cast<size_t>(k)];
        eigeneSlots = k * periode <= zeit && zeit < (k + 1) * periode;
    }
    if (eigeneSlots)
        return r;

    // The samples as recorded; the grid is written over them.
    struct Probe
    {
        int64_t zeit;
        std::array<float, 4> werte;
    };
    // Copied first because a sample's slot can lie past its own index, and setzen would overwrite
    // samples not yet read.
    std::vector<Probe> aufgenommen(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        const auto k = static_cast<size_t>(i);
        aufgenommen[k - 1] = {p.ti[k], {p.a[k], p.b[k], p.c[k], p.v[k]}};
    }

    const int64_t letzterSlot = std::clamp<int64_t>(imax, 1, oben);
    std::array<std::vector<float>*, 4> kanaele{&p.a, &p.b, &p.c, &p.v};
    const auto setzen = [&](int64_t slot, const std::array<float, 4>& werte) {
        const auto k = static_cast<size_t>(slot);
        p.ti[k] = static_cast<int32_t>(slot * periode);
        for (size_t kanal = 0; kanal < 4; ++kanal)
            (*kanaele[kanal])[k] = werte[kanal];
    };

    int64_t gefuellt = 0; // last slot filled
    for (const Probe& probe : aufgenommen) {
        // With sr 10, a sample at 57 ms goes to slot 5.
        const int64_t slot = std::clamp<int64_t>(abgerundet(probe.zeit, periode), 1, letzterSlot);
        if (gefuellt == 0) {
            for (int64_t j = 1; j < slot; ++j)
                setzen(j, probe.werte);
        } else if (slot > gefuellt) {
            const auto vorher = static_cast<size_t>(gefuellt);
            std::array<double, 4> von{};
            for (size_t kanal = 0; kanal < 4; ++kanal)
                von[kanal] = (*kanaele[kanal])[vorher];
            const double abstand = static_cast<double>(slot - gefuellt);
            // Linear in the slot distance: going from 10 at slot 2 to 40 at slot 5, slots 3 and 4
            // get 20 and 30.
            for (int64_t j = gefuellt + 1; j < slot; ++j) {
                std::array<float, 4> werte{};
                for (size_t kanal = 0; kanal < 4; ++kanal)
                    werte[kanal] = static_cast<float>(
                        von[kanal] + (probe.werte[kanal] - von[kanal]) * static_cast<double>(j - gefuellt) / abstand);
                // The drive position is a switch: between two readings it stood as at the earlier.
                if (antriebsbit)
                    werte[3] = static_cast<float>(von[3]);
                setzen(j, werte);
            }
        }
        // The sampler gives each sample a slot of its own; only the cap at imax can give one a
        // slot filled already, and the later sample replaces it.
        setzen(slot, probe.werte);
        gefuellt = std::max(gefuellt, slot);
    }

    // Slots the regridded sweep no longer reaches, up to the old count, are zeroed.
    for (int64_t k = gefuellt + 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k);
        p.ti[i] = 0;
        for (auto* kanal : kanaele)
            (*kanal)[i] = 0.f;
    }
    r.t_max = static_cast<int32_t>(gefuellt);
    r.gerastert = true;
    return r;
}
