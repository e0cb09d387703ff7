#include "measure/cpoint.h"

#include "devices/Messpuffer.h"
#include "synthetischer_sweep.h"

#include <gtest/gtest.h>

#include <vector>

using SynthetischerSweep::Form;
using SynthetischerSweep::Sweep;
using SynthetischerSweep::erzeugen;

// Hand computation for p = 1 ms, tiv = 2400: w = 15 samples; the base is the drift slope
// -0.0001 bar/sample of the quiet tail (pos 2201..2400) of the cycle before. The fall starts
// after pos 300; at pos 300 + k the slope is -0.0001 - 0.01k/15, which is below base - 0.0015
// from k = 3 on, so the ten-sample run ends at pos 312 (its mean minus the base is -0.005).
// The dip is flat at -D from 190 to 200 ms, so the first negative sample whose value five
// samples on is higher is pos 196, where a = -D.
//
// For p = 2 ms: 1200 samples per cycle, w = 7, base -0.0002; the fall adds 0.02 bar per sample
// after pos 150, so the steep run starts at once and ends at pos 160. No negative pressure
// comes first, so the point is pos 150 (ten before), a = 300 ms / 256 = 1.171875, with "*".
TEST(Cpoint, FindsThePointOfEachCycleAfterTheFirst)
{
    struct Punkt
    {
        int32_t t, d;
        float wert;
        bool ersatz;
    };
    struct Row
    {
        const char* name;
        Form form;
        std::vector<Punkt> punkte;
        QString text;
        int32_t tEnde;
        int fehler = 0;
    };
    const Row rows[] = {
        {"three cycles at -2, -3, -2.5 mbar: running mean",
         {.tiefen = {2, 2, 3, 2.5f}},
         {{2712, 2596, -2.0f, false}, {5112, 4996, -3.0f, false}, {7512, 7396, -2.5f, false}},
         QStringLiteral("CP: -2.5"),
         9601},
        {"two cycles found", {.zyklen = 3, .tiefen = {2, 2, 3}}, {{2712, 2596, -2.0f, false}, {5112, 4996, -3.0f, false}},
         QStringLiteral("CP: -2.5"), 7201},
        {"one cycle found", {.zyklen = 2, .tiefen = {2, 2}}, {{2712, 2596, -2.0f, false}}, QStringLiteral("CP: -2.0"), 4801},
        {"2-ms period, no negative rising pressure: the sample ten before, with *",
         {.p = 2, .zyklen = 3},
         {{1360, 1350, 1.171875f, true}, {2560, 2550, 1.171875f, true}},
         QStringLiteral("CP: 1.2*"),
         3601},
        {"the first cycle never yields a point", {.zyklen = 1, .tiefen = {2}}, {}, QString(), 2401},
        {"a sweep that ends inside its first cycle", {.tiefen = {2}, .t_max = 1000}, {}, QString(), 1001},
        // 1000 / 3 is no whole sample: the reset never comes, so after the first point the run
        // stays ended for every later cycle. Samples are 3 ms apart: the dip's first sample whose
        // look-ahead (15 ms on) is higher lies at 186 ms, still on the way down (-2 * 86 / 90).
        {"3-ms period: only the first point", {.p = 3, .tiefen = {2, 2, 2, 2}},
         {{910, 862, static_cast<float>(-2.0 * 86 / 90), false}}, QStringLiteral("CP: -1.9"), 3201},
        {"a cycle shorter than the quiet part never gets a base", {.tiv = 2000, .tiefen = {2, 2, 2, 2}}, {}, QString(), 8001},
        {"a flat quiet part switches the detection off", {.tiefen = {2, 2, 2}, .ruhigFlach = true}, {}, QString(), 9601},
        // Above 15 ms the slope window is 0 samples: the first slope (pos 111 > 2200 / 20) ends it.
        {"20-ms period ends at the first slope", {.p = 20, .zyklen = 2}, {}, QString(), 111, 6},
        // The look-ahead reads five samples past t_max: with five spare slots the point at
        // t_max is found, with four the read at t_max leaves the arrays and ends the evaluation.
        {"look-ahead into the spare slots", {.tiefen = {2, 2}, .t_max = 2712, .spare = 5}, {{2712, 2596, -2.0f, false}},
         QStringLiteral("CP: -2.0"), 2713},
        {"look-ahead past the arrays' end", {.tiefen = {2, 2}, .t_max = 2712, .spare = 4}, {}, QString(), 2712, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Sweep s = erzeugen(r.form);
        const CpointErgebnis e = Cpoint_berechnen(s.p, s.t_max, r.form.tiv, 1.0f);
        ASSERT_EQ(e.punkte.size(), r.punkte.size());
        for (size_t i = 0; i < r.punkte.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(e.punkte[i].t, r.punkte[i].t);
            EXPECT_EQ(e.punkte[i].d, r.punkte[i].d);
            EXPECT_FLOAT_EQ(e.punkte[i].wert, r.punkte[i].wert);
            EXPECT_EQ(e.punkte[i].ersatz, r.punkte[i].ersatz);
        }
        EXPECT_EQ(Cpoint_text(e), r.text);
        EXPECT_EQ(e.tEnde, r.tEnde);
        EXPECT_EQ(e.fehlerNummer, r.fehler);
    }
}

TEST(Cpoint, PointsAreInDisplayUnits)
{
    const Sweep s = erzeugen({.zyklen = 2, .tiefen = {2, 2}});
    const CpointErgebnis e = Cpoint_berechnen(s.p, s.t_max, 2400, 14.5038f);
    ASSERT_EQ(e.punkte.size(), 1u);
    EXPECT_FLOAT_EQ(e.punkte[0].wert, -2.0f * 14.5038f);
    EXPECT_EQ(Cpoint_text(e), QStringLiteral("CP: -29.0"));
}

TEST(Cpoint, AnEmptySweepIsNoError)
{
    const Messpuffer leer; // not even a slot 1
    const CpointErgebnis e = Cpoint_berechnen(leer, 0, 2400, 1.0f);
    EXPECT_TRUE(e.punkte.empty());
    EXPECT_EQ(e.fehlerNummer, 0);
    EXPECT_EQ(e.tEnde, 1);
}

TEST(Cpoint, ASamplePeriodOfZeroEndsAtOnce)
{
    Sweep s = erzeugen({.zyklen = 2, .tiefen = {2, 2}});
    s.p.ti[1] = 0;
    const CpointErgebnis e = Cpoint_berechnen(s.p, s.t_max, 2400, 1.0f);
    EXPECT_TRUE(e.punkte.empty());
    EXPECT_EQ(e.fehlerNummer, 11);
    EXPECT_EQ(e.tEnde, 1);
}
