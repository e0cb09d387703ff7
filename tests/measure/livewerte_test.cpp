/*
 * Tests the timing and bookkeeping of one live sampling step. Livetakt_pruefen decides on each
 * tick whether to wait, take the next slot, or end the sweep, and it updates t, tialt, dtn and
 * trh. Probe_speichern stores one sample at index t and tracks extremes only for channels that are
 * on. Grenzlinien_bestimmen chooses the limit lines, and Grenzen_pruefen compares the extremes
 * with them in display units. The Sweep helper sets up the MessVariablen and Messpuffer pair with
 * a start stamp.
 */
#include "measure/Livewerte.h"

#include "devices/Messpuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sweep
{
    Sweep(int32_t iv, int16_t sr, int32_t obergrenze, int32_t start)
    {
        w.iv = iv;
        w.sr = sr;
        // The buffer is sized with obergrenze slots, which bounds how far t may advance.
        p.dimensionieren(obergrenze);
        p.ti[0] = start;
        // ti[0] and tialt both hold the start stamp, so the first elapsed time is measured from
        // it.
        w.tialt = start;
    }
    MessVariablen w;
    Messpuffer p;
};

} // namespace

// With sr = 1 and a sample every 3 ms each sample takes the next index and ti rises by 3; the
// first sample at or past iv ms is stored and tells the caller to start the next sweep.
TEST(Livetakt, SamplesTakeTheNextIndexWithTheirTime)
{
    // iv is 10 ms, sr is 1, and the start stamp is 1000. Stepping by 3 ms gives the times 3, 6, 9
    // and then 12; 12 is at or past iv, so it is still stored and the loop ends after 4 samples.
    Sweep s(10, 1, 20, 1000);
    std::vector<int32_t> ti;
    for (int32_t jetzt = 1003; s.w.trh < s.w.iv; jetzt += 3) {
        ASSERT_EQ(Livetakt_pruefen(s.w, s.p, jetzt), Livetakt::Probe);
        ti.push_back(s.p.ti[static_cast<size_t>(s.w.t)]);
        EXPECT_EQ(s.w.dtn, 3);
        EXPECT_EQ(s.w.tialt, jetzt);
    }
    EXPECT_EQ(ti, (std::vector<int32_t>{3, 6, 9, 12}));
    EXPECT_EQ(s.w.t, 4);
}

TEST(Livetakt, OnePassByPeriodSlotsAndSweepTime)
{
    struct Row
    {
        const char* name;
        int16_t sr;
        int32_t iv, obergrenze, t;
        int32_t start, tialt, jetzt;
        Livetakt erwartet;
        int32_t trh;
    };
    // 0x80000004 - 0x7FFFFFF0 is 20 when computed unsigned, so trh is 20 across the wrap. dtn is
    // 10 since tialt.
    constexpr int32_t vorWrap = 0x7FFFFFF0;
    const auto nachWrap = static_cast<int32_t>(0x80000004u);
    // trh is jetzt minus the start stamp. With sr = 5, 4 ms since tialt means waiting and 5 ms
    // means a sample. Once t has reached the buffer size, the tick waits while trh is below iv and
    // ends the sweep once it is not.
    const Row rows[] = {
        {"not due before sr ms", 5, 100, 200, 3, 0, 100, 104, Livetakt::Warten, 104},
        {"due after sr ms", 5, 100, 200, 3, 0, 100, 105, Livetakt::Probe, 105},
        {"no slot left within the sweep", 1, 100, 10, 10, 0, 40, 50, Livetakt::Warten, 50},
        // Regression: without spare slots (after ivl_aendern) the last sample found no slot, no
        // sample could end the sweep, and the live display stood still.
        {"no slot left after the sweep time", 1, 100, 10, 10, 0, 90, 100, Livetakt::Sweepende, 100},
        {"t at iv after the sweep time", 1, 10, 20, 10, 0, 9, 11, Livetakt::Sweepende, 11},
        {"across the wrap of the stamps", 1, 100, 200, 0, vorWrap, vorWrap + 10, nachWrap, Livetakt::Probe, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Sweep s(r.iv, r.sr, r.obergrenze, r.start);
        s.w.tialt = r.tialt;
        s.w.t = r.t;
        EXPECT_EQ(Livetakt_pruefen(s.w, s.p, r.jetzt), r.erwartet);
        EXPECT_EQ(s.w.trh, r.trh);
        // Only a sample moves t forward, stores trh as its stamp and updates tialt and dtn.
        // Waiting or ending the sweep leaves t and tialt as they were.
        if (r.erwartet == Livetakt::Probe) {
            EXPECT_EQ(s.w.t, r.t + 1);
            EXPECT_EQ(s.p.ti[static_cast<size_t>(s.w.t)], r.trh);
            EXPECT_EQ(s.w.tialt, r.jetzt);
            EXPECT_EQ(s.w.dtn, static_cast<int32_t>(static_cast<uint32_t>(r.jetzt) - static_cast<uint32_t>(r.tialt)));
        } else {
            EXPECT_EQ(s.w.t, r.t);
            EXPECT_EQ(s.w.tialt, r.tialt);
        }
    }
}

TEST(Livetakt, ChannelsThatAreOffKeepTheirValues)
{
    Sweep s(100, 1, 10, 0);
    s.w.atd = -1;
    s.w.mit = 0;
    // A value of -1 switches a channel on and 0 switches it off, so here b is off while a and c
    // are on.
    s.w.tem = -1;
    s.p.b[2] = 7.5f; // from an earlier sweep
    const float werte[][3] = {{-2.f, 9.f, 150.f}, {3.f, 9.f, 140.f}, {1.f, 9.f, 160.f}};
    for (const auto& v : werte) {
        // t is advanced before each store, the order the live step uses, so the samples land at
        // indices 1 to 3.
        ++s.w.t;
        Probe_speichern(s.w, s.p, v[0], v[1], v[2]);
    }
    EXPECT_EQ(s.p.a[2], 3.f);
    EXPECT_EQ(s.p.b[2], 7.5f);
    EXPECT_EQ(s.p.c[3], 160.f);
    EXPECT_EQ(s.w.amax, 3.f);
    EXPECT_EQ(s.w.amin, -2.f);
    // Channel b is off, so its extremes keep the initial sentinels -9999 and 9999.
    EXPECT_EQ(s.w.bmax, -9999.f);
    EXPECT_EQ(s.w.bmin, 9999.f);
    EXPECT_EQ(s.w.cmax, 160.f);
    EXPECT_EQ(s.w.cmin, 140.f);
}

TEST(Grenzlinien, TypeLimitsFirstThenTheSettingsTimesTheUnitFactor)
{
    const struct
    {
        // Each type limit row is {channel, min, max}. Rows 1 and 2 replace the a and b lines, and
        // a row 3 is ignored.
        const char* name;
        std::vector<std::array<double, 3>> typ;
        float e;
        bool psi3;
        Grenzlinien soll;
    } faelle[] = {
        {"no type limits: the settings", {}, 1.0f, false, {-10, 10, 8, 12, 0, 300}},
        {"both pressures from the type, third sensor from the settings",
         {{1, -5, 5}, {2, 9, 11}, {3, 1, 2}}, 1.0f, false, {-5, 5, 9, 11, 0, 300}},
        {"only the respiratory limits from the type", {{1, -4, 3}}, 1.0f, false, {-4, 3, 8, 12, 0, 300}},
        {"psi display: pressures scaled, third sensor only with a psi label",
         {{2, 1, 2}}, 2.0f, false, {-20, 20, 2, 4, 0, 300}},
        {"psi label on the third sensor", {}, 2.0f, true, {-20, 20, 16, 24, 0, 600}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The last six arguments are the lines from the settings. Both pressures are then
        // multiplied by e, and c only when psi3 is set. For example, with e = 2 the type row
        // {2,1,2} gives b lines of 2 and 4, and a becomes -20 and 20.
        const Grenzlinien g = Grenzlinien_bestimmen(f.typ, f.e, f.psi3, -10, 10, 8, 12, 0, 300);
        EXPECT_FLOAT_EQ(g.a_min, f.soll.a_min);
        EXPECT_FLOAT_EQ(g.a_max, f.soll.a_max);
        EXPECT_FLOAT_EQ(g.b_min, f.soll.b_min);
        EXPECT_FLOAT_EQ(g.b_max, f.soll.b_max);
        EXPECT_FLOAT_EQ(g.c_min, f.soll.c_min);
        EXPECT_FLOAT_EQ(g.c_max, f.soll.c_max);
    }
}

// Extremes are held in base units, limit lines in display units: the comparison brings the
// extremes into the display unit first. Regression: in the psi display a middle pressure of
// 9.5 bar was compared as 9.5 with a lower line of 130 psi and showed red.
TEST(Grenzen, ExtremesAndLimitLinesAreComparedInTheDisplayUnit)
{
    constexpr float psi = 14.5038f;
    struct Row
    {
        const char* name;
        float e;
        bool psi3;
        float bmin, bmax, b_min, b_max;
        float cmin, cmax, c_min, c_max;
        // The designated initializers leave every unnamed flag false.
        Grenzverletzungen erwartet;
    };
    const Row rows[] = {
        {"metric, inside", 1, false, 9.0f, 9.5f, 8, 10, 100, 150, 50, 200, {}},
        {"metric, maximum above", 1, false, 9.0f, 10.5f, 8, 10, 100, 150, 50, 200, {.Mio = true}},
        {"metric, minimum below", 1, false, 7.5f, 9.5f, 8, 10, 40, 150, 50, 200, {.Miu = true, .Temp = true}},
        {"psi, inside", psi, false, 9.0f, 9.5f, 8 * psi, 10 * psi, 100, 150, 50, 200, {}},
        {"psi, minimum below", psi, false, 7.5f, 9.5f, 8 * psi, 10 * psi, 100, 150, 50, 200, {.Miu = true}},
        {"psi, maximum above", psi, false, 9.0f, 10.5f, 8 * psi, 10 * psi, 100, 150, 50, 200, {.Mio = true}},
        // The third sensor's lines are psi only when its own unit is.
        {"psi, third sensor in bar", psi, false, 9.0f, 9.5f, 8 * psi, 10 * psi, 100, 150, 50, 200, {}},
        {"psi, third sensor in psi", psi, true, 9.0f, 9.5f, 8 * psi, 10 * psi, 100, 150, 50 * psi, 200 * psi, {}},
        {"psi, third sensor in psi above", psi, true, 9.0f, 9.5f, 8 * psi, 10 * psi, 100, 150, 50 * psi, 120 * psi,
         {.Temp = true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MessVariablen w;
        w.atd = 0;
        // Channel a is switched off with 0, while mit and tem are switched on with -1.
        w.mit = w.tem = -1;
        w.bmin = r.bmin;
        w.bmax = r.bmax;
        w.b_min = r.b_min;
        w.b_max = r.b_max;
        w.cmin = r.cmin;
        w.cmax = r.cmax;
        w.c_min = r.c_min;
        w.c_max = r.c_max;
        // The b extremes are multiplied by e before the comparison. For example, 7.5·14.5038 ≈
        // 108.8 is below 8·14.5038 ≈ 116.0, so Miu is set. The c extremes are scaled only with
        // psi3: 150·14.5038 exceeds 120·14.5038, so Temp is set.
        const Grenzverletzungen g = Grenzen_pruefen(w, r.e, r.psi3);
        EXPECT_EQ(g.AtO, false);
        EXPECT_EQ(g.ATU, false) << "channel a is off";
        EXPECT_EQ(g.Mio, r.erwartet.Mio);
        EXPECT_EQ(g.Miu, r.erwartet.Miu);
        EXPECT_EQ(g.Temp, r.erwartet.Temp);
    }
}
