/*
 * Checks Sweep_auf_Raster against a table of cases. Each case fills a Messpuffer from slot 1 with
 * recorded times and values, runs the function on it, and compares t_max, the gerastert flag and
 * every expected slot. Channels b and c are derived from a, so one expected column checks three
 * channels. The checks also require that slot 0, the buffer size and every slot past both the grid
 * and the recorded samples stay unchanged.
 */
#include "longterm/sweepraster.h"

#include "devices/Messpuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RasterFall
{
    const char* name;
    int16_t sr;
    int32_t imax;
    // With this set, v is held rather than interpolated: in the first case slot 3 takes the 1 of
    // slot 2. Without it, v is interpolated, so 0 at time 1 and 0.6 at time 4 give 0.2 and 0.4.
    bool antriebsbit;
    std::vector<int32_t> ti; // recorded samples 1 ..
    std::vector<float> a;
    std::vector<float> v;
    // Expected slots 1 .. size; the slots after them up to the sample count hold 0.
    int32_t tMax;
    // False when every sample already lies in its own slot, and the buffer then stays as recorded.
    // With sr 10, times 13, 29, 30 and 41 fall in slots 1 to 4.
    bool gerastert;
    std::vector<int32_t> erwartetTi;
    std::vector<float> erwartetA;
    std::vector<float> erwartetV;
};

// In the seventh case, with imax 5 and sr 1, time 7 lies past the last slot and lands in slot 5.
// Its value 9 replaces the 4 of time 5, and t_max is 5.
const RasterFall kFaelle[] = {
    {"slots 3, 6 and 7 given up at 1 ms: values interpolated, the drive bit held", 1, 8, true,
     {1, 2, 4, 5, 8}, {0, 1, 3, 4, 7}, {0, 1, 1, 0, 0},
     8, true, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 1, 1, 0, 0, 0, 0}},
    {"the same at 10 ms: the same slots", 10, 8, true,
     {10, 20, 40, 50, 80}, {0, 1, 3, 4, 7}, {0, 1, 1, 0, 0},
     8, true, {10, 20, 30, 40, 50, 60, 70, 80}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 1, 1, 0, 0, 0, 0}},
    {"late within its slot: the true time stays", 10, 8, true,
     {13, 29, 30, 41}, {0, 1, 3, 4}, {0, 1, 1, 0},
     4, false, {13, 29, 30, 41}, {0, 1, 3, 4}, {0, 1, 1, 0}},
    {"every sample on time at 1 ms", 1, 8, true,
     {1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 1, 1, 0, 0, 0, 0},
     8, false, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 1, 1, 0, 0, 0, 0}},
    {"a volume is interpolated like the pressures", 1, 8, false,
     {1, 4}, {0, 3}, {0.f, 0.6f},
     4, true, {1, 2, 3, 4}, {0, 1, 2, 3}, {0.f, 0.2f, 0.4f, 0.6f}},
    {"the first sample late: the slots before it take its values", 1, 8, true,
     {3, 4}, {5, 6}, {1, 0},
     4, true, {1, 2, 3, 4}, {5, 5, 5, 6}, {1, 1, 1, 0}},
    {"the sample after the sweep's end lands in slot imax and replaces it", 1, 5, false,
     {1, 3, 5, 7}, {0, 2, 4, 9}, {0, 0, 0, 0},
     5, true, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 9}, {0, 0, 0, 0, 0}},
    {"samples crowded into the last slot leave the slots after it empty", 1, 3, false,
     {1, 5, 6, 7}, {2, 4, 6, 8}, {0, 0, 0, 0},
     3, true, {1, 2, 3, 0}, {2, 3, 8, 0}, {0, 0, 0, 0}},
    {"no samples", 1, 8, true, {}, {}, {}, 0, false, {}, {}, {}},
};

} // namespace

// A sweep whose late readings gave slots up goes onto its sr grid by its true times; one in
// which every sample lies in its own slot stays exactly as recorded.
TEST(Sweep_auf_Raster, PutsSamplesIntoTheSlotsOfTheirTimes)
{
    for (const RasterFall& f : kFaelle) {
        SCOPED_TRACE(f.name);
        // The empty case passes 0 samples and expects t_max 0 with nothing changed.
        const int32_t proben = static_cast<int32_t>(f.ti.size());
        Messpuffer p;
        // The extra room past imax lets the last loop see any write beyond the grid.
        p.dimensionieren(f.imax + 10);
        p.ti[0] = 4711; // slot 0 carries no sample and stays
        for (size_t i = 0; i < f.ti.size(); ++i) {
            p.ti[i + 1] = f.ti[i];
            p.a[i + 1] = f.a[i];
            // b is 10 + a and c is -a, so expected b and c follow from expected a alone.
            p.b[i + 1] = 10 + f.a[i];
            p.c[i + 1] = -f.a[i];
            p.v[i + 1] = f.v[i];
        }
        const size_t groesse = p.ti.size();

        const Rasterergebnis r = Sweep_auf_Raster(p, proben, f.imax, f.sr, f.antriebsbit);

        EXPECT_EQ(r.t_max, f.tMax);
        EXPECT_EQ(r.gerastert, f.gerastert);
        EXPECT_EQ(p.ti[0], 4711);
        EXPECT_EQ(p.ti.size(), groesse);
        EXPECT_TRUE(p.einheitlich());
        for (size_t k = 1; k <= f.erwartetTi.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(p.ti[k], f.erwartetTi[k - 1]);
            EXPECT_FLOAT_EQ(p.a[k], f.erwartetA[k - 1]);
            // A slot whose expected time is 0 is one left empty, so its b and c must be 0 rather
            // than the derived values.
            const bool leer = f.erwartetTi[k - 1] == 0;
            EXPECT_FLOAT_EQ(p.b[k], leer ? 0.f : 10 + f.erwartetA[k - 1]);
            EXPECT_FLOAT_EQ(p.c[k], leer ? 0.f : -f.erwartetA[k - 1]);
            EXPECT_FLOAT_EQ(p.v[k], f.erwartetV[k - 1]);
        }
        // Nothing is written beyond the grid and the recorded samples.
        for (size_t k = std::max(f.erwartetTi.size(), f.ti.size()) + 1; k < groesse; ++k)
            ASSERT_EQ(p.ti[k], 0) << k;
    }
}
