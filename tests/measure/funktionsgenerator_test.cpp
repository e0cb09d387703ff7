/*
 * Tests the pure generator functions without any window. Generator_Wert computes one sample from
 * the wave parameters and a time in ms. Generator_Punkte gives the sample count for a sweep length
 * and a buffer bound. Generator_Kurve fills the channel arrays and their extremes for that count.
 * Vmuster_schreiben writes the step pattern into a buffer. In every array, index 0 is left out,
 * and samples start at index 1 with a 10 ms step.
 */
#include "measure/Funktionsgenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Only the three switches are changed, so amplitudes and frequencies keep their defaults.
Generatorparameter nur(bool sinus, bool rampe, bool rechteck)
{
    Generatorparameter p;
    p.sinus = sinus;
    p.rampe = rampe;
    p.rechteck = rechteck;
    return p;
}

} // namespace

// Samples worked out by hand from the dialog's defaults (6 mbar, 0,2083 Hz, pi as 3.14159).
TEST(Funktionsgenerator, SamplesMatchHandComputedValues)
{
    struct Fall
    {
        const char* name;
        Generatorparameter p;
        // Elapsed time since the start of the sweep.
        int32_t zeit; // ms
        float erwartet;
    };
    Generatorparameter rampe1Hz = nur(false, true, false);
    rampe1Hz.fRampe = 1;
    Generatorparameter rechteck1Hz = nur(false, false, true);
    rechteck1Hz.fRechteck = 1;
    Generatorparameter alle = nur(true, true, true);
    alle.fRampe = 1;
    alle.fRechteck = 1;
    Generatorparameter rampe0Hz = nur(false, true, false);
    rampe0Hz.fRampe = 0;
    Generatorparameter rampeZuSchnell = nur(false, true, false);
    // 1000 / 5000 = 0.2 ms rounds to 0. The test expects the period to be held at 1 ms, so every
    // whole ms is a ramp start.
    rampeZuSchnell.fRampe = 5000; // a period that rounds to 0 ms
    // The ramp rises from -O by 2·O per period. At 1 Hz and O = 3, the 10 ms sample is -3 + 6·0.01
    // = -2.94, and the 990 ms sample is -3 + 5.94 = 2.94.
    const Fall faelle[] = {
        {"all waves off", nur(false, false, false), 10, 0.f},
        {"all waves off, late", nur(false, false, false), 11990, 0.f},
        {"sine, first sample", nur(true, false, false), 10, 0.0785249f},
        {"sine, quarter period", nur(true, false, false), 1200, 6.0f},
        {"ramp 1 Hz starts at -O", rampe1Hz, 10, -2.94f},
        {"ramp 1 Hz just before its restart", rampe1Hz, 990, 2.94f},
        {"ramp 1 Hz restarts every 1000 ms", rampe1Hz, 2000, -3.f},
        {"ramp at 0 Hz is the constant -O", rampe0Hz, 4570, -3.f},
        {"ramp above 2000 Hz is held at one period of 1 ms", rampeZuSchnell, 30, -3.f},
        {"square high in the first half period", rechteck1Hz, 10, 6.f},
        {"square low in the second half period", rechteck1Hz, 510, -6.f},
        {"sum of the three", alle, 10, 0.0785249f - 2.94f + 6.f},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_NEAR(Generator_Wert(f.p, f.zeit), f.erwartet, 1e-4);
    }
}

TEST(Funktionsgenerator, SweepHasOneSampleEvery10msBoundedByTheBuffers)
{
    struct Fall
    {
        const char* name;
        int32_t iv, obergrenze, n;
    };
    // The count is iv / 10, rounded half to even and capped at obergrenze. 1200.5 becomes 1200,
    // 1201.5 becomes 1202, and a negative length gives 0.
    const Fall faelle[] = {
        {"12 s in a 1-ms buffer", 12000, 12000, 1200},
        {"half a sample rounds to even", 12005, 12000, 1200},
        {"one and a half round up to even", 12015, 12015, 1202},
        {"buffer of a 20-ms sample period is shorter", 12000, 600, 600},
        {"negative length", -30, 100, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Generator_Punkte(f.iv, f.obergrenze), f.n);
    }
}

TEST(Funktionsgenerator, DefaultSineSweepRunsThroughAboutTwoAndAHalfPeriods)
{
    // 12 s at 0.2083 Hz is about 2.5 periods. The b and c channels are filled with the constants 8
    // and 1.5 passed here.
    const Generatorkurve k = Generator_Kurve(Generatorparameter{}, Generator_Punkte(12000, 12000), 8, 1.5f);
    ASSERT_EQ(k.n, 1200);
    ASSERT_EQ(k.a.size(), 1201u);
    EXPECT_EQ(k.ti[1], 10);
    EXPECT_EQ(k.ti[1200], 12000);
    int wechsel = 0;
    // Starting at 2 compares each sample with the one before it, so index 0 is never part of a
    // comparison.
    for (size_t i = 2; i < k.a.size(); ++i)
        wechsel += (k.a[i - 1] >= 0) != (k.a[i] >= 0) ? 1 : 0;
    EXPECT_EQ(wechsel, 4) << "2.5 periods cross zero four times after the start";
    EXPECT_NEAR(k.amax, 6.f, 1e-3);
    EXPECT_NEAR(k.amin, -6.f, 1e-3);
    EXPECT_EQ(k.bmax, 8.f);
    EXPECT_EQ(k.bmin, 8.f);
    EXPECT_EQ(k.cmax, 1.5f);
    EXPECT_EQ(k.c[600], 1.5f);
}

TEST(Funktionsgenerator, AllWavesOffGivesZeroExtremes)
{
    const Generatorkurve k = Generator_Kurve(nur(false, false, false), 1200, 8, 1);
    EXPECT_EQ(k.amax, 0.f);
    EXPECT_EQ(k.amin, 0.f);
    for (size_t i = 1; i < k.a.size(); ++i)
        ASSERT_EQ(k.a[i], 0.f) << i;
}

TEST(Funktionsgenerator, StepPatternFillsFivePeriodsAsFarAsTheBufferReaches)
{
    // Filling with -1 shows any element the pattern leaves untouched, such as element 0.
    std::vector<float> v(12001, -1.f);
    EXPECT_EQ(Vmuster_schreiben(v), 12000);
    EXPECT_EQ(v[0], -1.f) << "element 0 is not part of the sweep";
    // Each 2400-sample period holds 5.0 for its first 2390 samples and 3.0 for its last 10,
    // repeated five times up to 12000.
    for (int32_t i = 1; i <= 12000; ++i) {
        const bool tief = (i >= 2391 && i <= 2400) || (i >= 4791 && i <= 4800) || (i >= 7191 && i <= 7200)
                          || (i >= 9591 && i <= 9600) || (i >= 11991 && i <= 12000);
        ASSERT_EQ(v[static_cast<size_t>(i)], tief ? 3.0f : 5.0f) << i;
    }

    // A buffer of a 10-ms sample period holds 1200 samples: the pattern stops there.
    std::vector<float> kurz(1201, 0.f);
    EXPECT_EQ(Vmuster_schreiben(kurz), 1200);
    EXPECT_EQ(kurz[1200], 5.0f);
    std::vector<float> leer(1, 0.f);
    // A buffer holding only element 0 gets no samples, and the function returns 0.
    EXPECT_EQ(Vmuster_schreiben(leer), 0);
}
