#include "measure/cpoint.h"

#include "devices/Messpuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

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

Sweep erzeugen(const Form& f)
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

} // namespace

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

TEST(Cpoint, ASamplePeriodOfZeroEndsAtOnce)
{
    Sweep s = erzeugen({.zyklen = 2, .tiefen = {2, 2}});
    s.p.ti[1] = 0;
    const CpointErgebnis e = Cpoint_berechnen(s.p, s.t_max, 2400, 1.0f);
    EXPECT_TRUE(e.punkte.empty());
    EXPECT_EQ(e.fehlerNummer, 11);
    EXPECT_EQ(e.tEnde, 1);
}
