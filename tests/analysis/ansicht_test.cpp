/*
 * Checks the pure view and pass functions of the analysis without any window, on table-driven
 * cases whose expected numbers follow from the sweep limits by hand. Zoom, scroll and rubber-band
 * steps turn one view into the next within the limits `kurz` or `lang`. The long-term scroll bar
 * figures, the backward search for the start of inhalation and the sample under a picture position
 * follow. Two long-term work-of-breathing passes then check the cycle limit and the stop at the
 * last recorded sample.
 */
#include "analysis/ansicht.h"
#include "analysis/atemarbeit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Last sample 12000, scroll factor 1, pressure range -10 .. 10; `lang` has ten times the samples
// and a scroll factor of 0.25.
const Ansichtsgrenzen kurz{12000.f, 1.f, -10.f, 10.f};
const Ansichtsgrenzen lang{120000.f, 0.25f, -10.f, 10.f};

} // namespace

TEST(Ansicht, ZoomAndScrollStepsGiveTheirViews)
{
    enum class Schritt { Hinein, Heraus, Scrollen, Rahmen };
    struct Fall
    {
        const char* name;
        Ansichtsgrenzen g;
        Ansicht vorher;
        Schritt schritt;
        int wert = 0;          // scroll position
        float zeitVonAlt = 0;  // first sample of the last good view
        std::optional<Ansicht> erwartet;
    };
    // The full view of `kurz`; zooming out beyond it, on either side, returns exactly this view.
    const Ansicht voll{1.f, 12000.f, -10.f, 10.f};
    // Zoom in: width 11999, a quarter is 2999.75, so 1 + 2999.75 and 12000 - 2999.75, with
    // pressures halved. Scroll cases fit start = position / factor and end = start + old width
    // (5999.5), with the start raised to 1 without moving the end, or the end held at 12000 with
    // the start at 12000 - 5999.5; in `lang`, 5000 / 0.25 = 20000.
    const Fall faelle[] = {
        {"zoom in keeps the middle half", kurz, voll, Schritt::Hinein, 0, 0, Ansicht{3000.75f, 9000.25f, -5.f, 5.f}},
        {"zoom out doubles about the middle", kurz, {3000.75f, 9000.25f, -5.f, 5.f}, Schritt::Heraus, 0, 0, voll},
        {"zoom out inside the sweep", kurz, {4000.f, 6000.f, -2.f, 2.f}, Schritt::Heraus, 0, 0,
         Ansicht{3000.f, 7000.f, -4.f, 4.f}},
        {"zoom out past the start gives the full view, pressures too", kurz, {2000.f, 11000.f, -1.f, 1.f},
         Schritt::Heraus, 0, 0, voll},
        {"zoom out past the end gives the full view", kurz, {9000.f, 11500.f, -3.f, 3.f}, Schritt::Heraus, 0, 0, voll},
        {"scrolling the full view does nothing", kurz, voll, Schritt::Scrollen, 500, 1.f, std::nullopt},
        {"scroll to 0 keeps the width and starts at 1", kurz, {3000.75f, 9000.25f, -5.f, 5.f}, Schritt::Scrollen, 0,
         3000.75f, Ansicht{1.f, 5999.5f, -5.f, 5.f}},
        {"scroll past the end ends at the last sample", kurz, {3000.75f, 9000.25f, -5.f, 5.f}, Schritt::Scrollen, 10000,
         3000.75f, Ansicht{6000.5f, 12000.f, -5.f, 5.f}},
        {"long-term scroll positions are samples times the scroll factor", lang, {1000.f, 2000.f, -5.f, 5.f},
         Schritt::Scrollen, 5000, 1000.f, Ansicht{20000.f, 21000.f, -5.f, 5.f}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::optional<Ansicht> ist;
        switch (f.schritt) {
        case Schritt::Hinein:
            ist = Ansicht_hinein(f.vorher);
            break;
        case Schritt::Heraus:
            ist = Ansicht_heraus(f.vorher, f.g);
            break;
        case Schritt::Scrollen:
            ist = Ansicht_scrollen(f.vorher, f.zeitVonAlt, f.wert, f.g);
            break;
        case Schritt::Rahmen:
            break;
        }
        ASSERT_EQ(ist.has_value(), f.erwartet.has_value());
        if (ist) {
            EXPECT_FLOAT_EQ(ist->zeitVon, f.erwartet->zeitVon);
            EXPECT_FLOAT_EQ(ist->zeitBis, f.erwartet->zeitBis);
            EXPECT_FLOAT_EQ(ist->druckVon, f.erwartet->druckVon);
            EXPECT_FLOAT_EQ(ist->druckBis, f.erwartet->druckBis);
        }
    }
}

TEST(Ansicht, RubberBandMapsTheBoxOntoTheOldView)
{
    struct Fall
    {
        const char* name;
        Ansicht vorher;
        int x1, y1, x2, y2;
        Ansicht erwartet;
    };
    // Box corners lie on a 6000 x 2000 picture with y = 0 at the top pressure. For example, x 1500
    // of 6000 over the view 1000 .. 3000 gives 1500, and y 1500 of 2000 gives 10 - 0.75 x 20 = -5.
    // A corner order that is swapped gives the same view.
    const Fall faelle[] = {
        {"box in the middle", {1000.f, 3000.f, -10.f, 10.f}, 1500, 1500, 3000, 500, {1500.f, 2000.f, -5.f, 5.f}},
        {"drawn from the other corner", {1000.f, 3000.f, -10.f, 10.f}, 3000, 500, 1500, 1500, {1500.f, 2000.f, -5.f, 5.f}},
        {"the right edge stops at the last sample", {1000.f, 14000.f, -10.f, 10.f}, 3000, 2000, 6000, 0,
         {7500.f, 12000.f, -10.f, 10.f}},
        {"the left edge starts at 1 at least", {0.f, 600.f, -10.f, 10.f}, 0, 2000, 3000, 0, {1.f, 300.f, -10.f, 10.f}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The result is clamped to `kurz`, so 14000 becomes 12000 and 0 becomes 1.
        const Ansicht a = Ansicht_rahmen(f.vorher, f.x1, f.y1, f.x2, f.y2, 6000, 2000, kurz);
        EXPECT_FLOAT_EQ(a.zeitVon, f.erwartet.zeitVon);
        EXPECT_FLOAT_EQ(a.zeitBis, f.erwartet.zeitBis);
        EXPECT_FLOAT_EQ(a.druckVon, f.erwartet.druckVon);
        EXPECT_FLOAT_EQ(a.druckBis, f.erwartet.druckBis);
    }

    // The moving corner keeps 200 twips off the fixed one, to the right or downwards.
    int x2 = 150, y2 = 100;
    Rahmenecke_begrenzen(100, 100, x2, y2, 200);
    EXPECT_EQ(x2, 300);
    EXPECT_EQ(y2, 300);
    x2 = 50;
    y2 = 400;
    // A moving corner that lies left of the fixed one is still set 200 to its right, while y2 =
    // 400 is already 300 below and stays.
    Rahmenecke_begrenzen(100, 100, x2, y2, 200);
    EXPECT_EQ(x2, 300);
    EXPECT_EQ(y2, 400);
}

TEST(Ansicht, LongTermScrollBarFigures)
{
    struct Fall
    {
        int32_t imax;
        float faktor;
        Scrollbalken balken;
    };
    // The bar's maximum stays 30000 units, with the factor scaling the samples down to it. The
    // large step is a tenth and the small step a fiftieth of it, both rounded but never below 1 (3
    // gives 0.3, yet the large step is 1).
    const Fall faelle[] = {
        {30000, 1.f, {30000, 3000, 600}},
        {30001, static_cast<float>(30000.0 / 30001.0), {30000, 3000, 600}},
        {120000, 0.25f, {30000, 3000, 600}},
        {26, 1.f, {26, 3, 1}},     // 0.52 rounds to 1
        {25, 1.f, {25, 2, 1}},     // 0.5 rounds to 0: the step is 1 all the same
        {3, 1.f, {3, 1, 1}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.imax);
        EXPECT_EQ(Scrollfaktor_fuer(f.imax), f.faktor);
        const Scrollbalken b = LzScrollbalken(f.imax);
        EXPECT_EQ(b.max, f.balken.max);
        EXPECT_EQ(b.gross, f.balken.gross);
        EXPECT_EQ(b.klein, f.balken.klein);
    }
}

TEST(Ansicht, SearchBackFindsTheLastFallBelowZero)
{
    // Falls below zero happen from 3 to -1 (index 2) and from 2 to -3 (index 6). The search
    // reports the sample after the fall nearest before the pointer.
    const std::vector<float> a{5, 3, -1, -2, 4, 2, -3, -4};
    EXPECT_EQ(Einatmungsbeginn(a, 7), 6);
    EXPECT_EQ(Einatmungsbeginn(a, 5), 2);
    EXPECT_EQ(Einatmungsbeginn(a, 1), 0); // no fall before: sample 0
    EXPECT_EQ(Einatmungsbeginn(a, 99), 6); // a pointer beyond the samples starts at the last
    // x 3000 of a 6000-wide picture over samples 1 .. 1001 is halfway: 1 + 0.5 x 1000 = 501.
    EXPECT_EQ(Probe_unter({1.f, 1001.f, 0, 1}, 3000, 6000, 2000), 501);
    EXPECT_FALSE(Probe_unter({1.f, 1001.f, 0, 1}, 3000, 6000, 400));
}

// A long-term pass evaluates up to 250 cycles; one mark more ends it without a result, as the
// 16th does in an ordinary analysis. Pressure-mode sweep sampled every 10 ms with 2400-ms cycles:
// marks every 240 slots from slot 120 (1200 ms).
TEST(LzAtemarbeit, TwoHundredFiftyCyclesAreEvaluatedAndTheNextEndsThePass)
{
    struct Fall
    {
        int32_t imax;
        AtemarbeitFehler fehler;
        size_t marken;
    };
    // The pressure falls from +5 to -5 at 1200 ms and every 2400 ms after, so 60000 slots end
    // before the 251st fall at slot 60120, while 60200 slots include it.
    const Fall faelle[] = {{60000, AtemarbeitFehler::Keiner, 250}, {60200, AtemarbeitFehler::ZuVieleZyklen, 251}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.imax);
        std::vector<int32_t> ti(static_cast<size_t>(f.imax) + 11, 0);
        std::vector<float> a(ti.size(), 0.f), v(ti.size(), 0.f);
        for (int32_t k = 1; k <= f.imax; ++k) {
            ti[static_cast<size_t>(k)] = 10 * k;
            a[static_cast<size_t>(k)] = (10 * k + 1200) % 2400 < 1200 ? -5.f : 5.f;
        }
        AtemarbeitEingabe e;
        e.ti = ti;
        e.a = a;
        e.v = v;
        e.t_max = f.imax;
        e.jedeProbe = true;
        e.maxZyklen = 250;
        const AtemarbeitErgebnisse r = Atemarbeit_berechnen(e);
        EXPECT_EQ(r.Schritt, 1);
        EXPECT_EQ(r.fehler, f.fehler);
        EXPECT_EQ(r.marken.size(), f.marken);
        // The per-half array is sized from maxZyklen, not from the marks found, so it is the same
        // in both cases.
        EXPECT_EQ(r.HZ_Arbeit.size(), 501u);
        EXPECT_EQ(r.gesamt.has_value(), f.fehler == AtemarbeitFehler::Keiner);
    }
}

// A live long-term sweep that stopped before its last slot: the slots after it hold no time,
// and the pass stops at the last recorded sample instead of reading them as the sweep's start.
TEST(LzAtemarbeit, PassStopsAtTheLastRecordedSample)
{
    const int32_t imax = 6000, tMax = 2000;
    std::vector<int32_t> ti(static_cast<size_t>(imax) + 11, 0);
    std::vector<float> a(ti.size(), 0.f), v(ti.size(), 0.f);
    for (int32_t k = 1; k <= imax; ++k) {
        // 2000 samples 2 ms apart cover 4000 ms; the zero times after them must not count as a
        // sweep start.
        ti[static_cast<size_t>(k)] = k <= tMax ? 2 * k : 0;
        // Past the recording the old live display left pressures behind.
        a[static_cast<size_t>(k)] = (2 * k + 1200) % 2400 < 1200 ? -5.f : 5.f;
    }
    AtemarbeitEingabe e;
    e.ti = ti;
    e.a = a;
    e.v = v;
    e.t_max = tMax;
    e.jedeProbe = true;
    e.maxZyklen = 250;
    const AtemarbeitErgebnisse r = Atemarbeit_berechnen(e);
    EXPECT_EQ(r.Schritt, 1);
    // Falls at 1200 and 3600 ms of the 4000 recorded.
    ASSERT_EQ(r.marken.size(), 2u);
    EXPECT_EQ(r.marken[0].zeit, 1200);
    EXPECT_EQ(r.marken[1].zeit, 3600);
    // The loop buffers cover the recorded samples plus 11 spare slots, not all 6000.
    EXPECT_EQ(r.pvl.size(), static_cast<size_t>(tMax + 10 + 1));
    EXPECT_LE(r.schleifenpunkte, tMax);
    EXPECT_EQ(r.fehler, AtemarbeitFehler::Keiner);
    EXPECT_TRUE(r.gesamt.has_value());
}
