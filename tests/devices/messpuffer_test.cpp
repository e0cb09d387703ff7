/*
 * Checks the sample buffer helpers. Buffer_konvert resamples a sweep recorded with irregular
 * millisecond stamps onto a 1 ms grid and resets the counters to that grid. buffer_init zeroes the
 * used part of the buffers. ivl_pruefen with MWL_text turns a typed sweep length and sample period
 * into iv, sr, imax and the quotient text. Recordings built by aufnahme keep all four channels in
 * fixed ratios, so every channel is checked against channel a.
 */
#include "devices/Messpuffer.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One recorded sample: its time stamp in ms and its value on channel a.
struct Probe
{
    int32_t ti;
    float a;
};

/// A recorded sweep of the given samples (index 1 ..), channel a only; b, c, v carry a copy of a
/// scaled by 2, 3 and 4 so that every channel is seen to move with it.
Messpuffer aufnahme(const std::vector<Probe>& proben, int32_t obergrenze)
{
    Messpuffer p;
    p.dimensionieren(obergrenze);
    for (size_t i = 0; i < proben.size(); ++i) {
        p.ti[i + 1] = proben[i].ti;
        p.a[i + 1] = proben[i].a;
        p.b[i + 1] = proben[i].a * 2;
        p.c[i + 1] = proben[i].a * 3;
        p.v[i + 1] = proben[i].a * 4;
    }
    return p;
}

// A resampling case: the recording, the sweep length iv that becomes the grid size, the expected
// channel a from grid index 1 on, and the expected t_max.
struct KonvertFall
{
    const char* name;
    std::vector<Probe> proben;
    int32_t iv;
    std::vector<float> erwartetA; // grid indexes 1 .. size
    int32_t erwartetTmax;
};

// With a small first stamp, each stamp lands at grid index stamp − first stamp + 1, with straight
// lines between neighbours. In the first row 0, 3 and 7 land at 1, 4 and 8, index 5 lies a quarter
// of the way from 3 to −1 and gets 2, and t_max is 8. t_max is the index of the last sample, not
// the highest, so the row going back ends at 3.
const KonvertFall kKonvertFaelle[] = {
    {"rising and falling between three samples", {{0, 0}, {3, 3}, {7, -1}}, 12000, {0, 1, 2, 3, 2, 1, 0, -1}, 8},
    {"samples already on the grid stay", {{1, 5}, {2, 6}, {3, 7}}, 100, {5, 6, 7}, 3},
    {"repeated time stamp: the second value stands, no step", {{10, 1}, {12, 3}, {12, 9}, {13, 10}}, 100,
     {1, 2, 9, 10}, 4},
    {"time stamp going back overwrites the earlier grid value", {{0, 0}, {4, 4}, {2, 7}}, 100, {0, 1, 7, 3, 4}, 3},
    {"samples beyond the sweep land on its last index, the last one wins", {{0, 0}, {5, 5}, {9, 1}, {11, 2}}, 6,
     {0, 1, 2, 3, 4, 2}, 6},
    {"a single sample is copied, t_max 0", {{7, 4}}, 10, {4, 0}, 0},
    {"no sample at all", {}, 10, {0, 0}, 0},
};

} // namespace

TEST(Buffer_konvert, ResamplesOntoOneMillisecondGrid)
{
    for (const KonvertFall& f : kKonvertFaelle) {
        SCOPED_TRACE(f.name);
        // The buffers are sized from the sample count, not from iv, so the conversion has to
        // resize them to iv.
        Messpuffer p = aufnahme(f.proben, static_cast<int32_t>(f.proben.size()) + 10);
        // imax 99 and sr 3 are stale values that the conversion must replace with iv and 1.
        Pufferzaehler z{static_cast<int32_t>(f.proben.size()), 99, 3, f.iv};
        Buffer_konvert(p, z);

        EXPECT_EQ(z.t_max, f.erwartetTmax);
        EXPECT_EQ(z.imax, f.iv);
        EXPECT_EQ(z.sr, 1);
        ASSERT_EQ(p.obergrenze(), f.iv);
        ASSERT_TRUE(p.einheitlich());
        for (size_t j = 0; j < f.erwartetA.size(); ++j) {
            SCOPED_TRACE(j + 1);
            EXPECT_FLOAT_EQ(p.a[j + 1], f.erwartetA[j]);
            EXPECT_FLOAT_EQ(p.b[j + 1], f.erwartetA[j] * 2);
            EXPECT_FLOAT_EQ(p.c[j + 1], f.erwartetA[j] * 3);
            EXPECT_FLOAT_EQ(p.v[j + 1], f.erwartetA[j] * 4);
        }
        // Up to t_max the grid stamps are the indexes themselves.
        for (int32_t j = 1; j <= z.t_max; ++j)
            ASSERT_EQ(p.ti[j], j);
        // Everything above the last sample is empty.
        for (int32_t j = std::max<int32_t>(z.t_max, static_cast<int32_t>(f.erwartetA.size())) + 1; j <= f.iv; ++j) {
            ASSERT_EQ(p.ti[j], 0) << j;
            ASSERT_EQ(p.a[j], 0.f) << j;
        }
    }
}

TEST(Buffer_konvert, SecondCallChangesNothing)
{
    Messpuffer p = aufnahme({{0, 0}, {3, 3}, {7, -1}, {20, 6.5f}}, 20);
    Pufferzaehler z{4, 20, 3, 500};
    Buffer_konvert(p, z);
    // After one pass the data already sits on the 1 ms grid with imax = iv and sr 1, so a second
    // pass must leave buffers and counters equal.
    const Messpuffer einmal = p;
    const Pufferzaehler zEinmal = z;
    Buffer_konvert(p, z);
    EXPECT_EQ(p, einmal);
    EXPECT_EQ(z.t_max, zEinmal.t_max);
    EXPECT_EQ(z.imax, zEinmal.imax);
    EXPECT_EQ(z.sr, zEinmal.sr);
}

TEST(Buffer_konvert, StaysInsideBuffersShorterThanTmax)
{
    // t_max may claim more samples than the buffers hold (taken over from elsewhere): the
    // resampling reads only what is there.
    Messpuffer p = aufnahme({{0, 0}, {2, 2}}, 2);
    // Only the two stored samples are used: stamps 0 and 2 land at 1 and 3, index 2 gets their
    // midpoint 1, and t_max becomes 3 instead of 50.
    Pufferzaehler z{50, 2, 1, 10};
    Buffer_konvert(p, z);
    EXPECT_EQ(z.t_max, 3);
    EXPECT_FLOAT_EQ(p.a[2], 1);
    EXPECT_FLOAT_EQ(p.a[3], 2);
}

TEST(Buffer_konvert, FirstStampBeyondSixteenBitsKeepsOffsetZero)
{
    // The offset is a 16-bit value: a start stamp of 40000 ms leaves it 0, so the samples land at
    // their raw stamps, clipped to the sweep's last index.
    Messpuffer p = aufnahme({{40000, 1}, {40005, 6}}, 2);
    // The first value stays at index 1, and the second, at raw stamp 40005, is clipped to index
    // 100, which also becomes t_max.
    Pufferzaehler z{2, 2, 1, 100};
    Buffer_konvert(p, z);
    EXPECT_EQ(z.t_max, 100);
    EXPECT_FLOAT_EQ(p.a[1], 1);
    EXPECT_FLOAT_EQ(p.a[100], 6);
}

TEST(buffer_init, ZeroesSamplesUpToImaxOnly)
{
    Messpuffer p;
    p.dimensionieren(12);
    // Every slot, including index 0 and those above imax, gets a distinct non-zero value so
    // untouched slots can be recognised.
    for (int i = 0; i <= 12; ++i) {
        p.ti[i] = i + 100;
        p.a[i] = p.b[i] = p.c[i] = p.v[i] = static_cast<float>(i) + 0.5f;
    }
    // Index 0 and indexes 11 and 12 above imax keep their values; indexes 1 to 10 are zeroed.
    ASSERT_TRUE(buffer_init(p, 10));
    EXPECT_EQ(p.ti[0], 100);
    EXPECT_FLOAT_EQ(p.a[0], 0.5f);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(p.ti[i], 0);
        EXPECT_EQ(p.v[i], 0.f);
    }
    EXPECT_EQ(p.ti[11], 111);
    EXPECT_FLOAT_EQ(p.c[12], 12.5f);
}

TEST(buffer_init, RefusesImaxBeyondTheBuffers)
{
    Messpuffer p;
    p.dimensionieren(5);
    p.a[5] = 3;
    // imax 6 exceeds the 5 slots, so the call returns false and neither the contents nor the size
    // change.
    EXPECT_FALSE(buffer_init(p, 6));
    EXPECT_EQ(p.a[5], 3.f);
    EXPECT_EQ(p.obergrenze(), 5);
}

TEST(ivl_pruefen, ChecksSweepLengthAndSamplePeriod)
{
    struct Fall
    {
        const char* name;
        const char* ivl;
        const char* srate;
        const char* meldung;
        bool ivGeaendert;
        int32_t iv;
        int16_t sr;
        int32_t imax;
    };
    // A zero in either field gives Opt_Msgbox1 and changes nothing. A sweep that is too long or
    // not a number gives Opt_Msgbox2. A bad period after a good sweep gives Opt_Msgbox3 and still
    // keeps the sweep. The period rounds half to even, so 0.5 gives 0 and is refused, 2,5 gives 2
    // and 3,5 gives 4. Grouping is honoured whole: 12.000,0 is 12000, and 12.000.000 is twelve
    // million and too long.
    const Fall faelle[] = {
        {"zero sweep", "0", "1", "Opt_Msgbox1", false, 0, 0, 0},
        {"zero period", "12000", "0", "Opt_Msgbox1", false, 0, 0, 0},
        {"sweep too long", "32001", "1", "Opt_Msgbox2", false, 0, 0, 0},
        {"sweep not a number", "12000x", "1", "Opt_Msgbox2", false, 0, 0, 0},
        {"longest sweep", "32000", "1", "", true, 32000, 1, 32000},
        {"period too long keeps the new sweep", "12000", "40000", "Opt_Msgbox3", true, 12000, 0, 0},
        {"period rounding to 0 ms is refused", "12000", "0.4", "Opt_Msgbox3", true, 12000, 0, 0},
        {"period 0.5 rounds to even 0 and is refused", "12000", "0.5", "Opt_Msgbox3", true, 12000, 0, 0},
        {"uneven quotient", "10000", "3", "", true, 10000, 3, 3333},
        {"a period typed with a decimal comma is 2.5 and rounds to even", "12000", "2,5", "", true, 12000, 2, 6000},
        {"a period typed with a decimal comma is read whole", "12000", "3,5", "", true, 12000, 4, 3000},
        {"a grouped sweep is the number it shows", "12.000,0", "1", "", true, 12000, 1, 12000},
        {"a grouped sweep too long is refused, not read as 12", "12.000.000", "1", "Opt_Msgbox2", false, 0, 0, 0},
        {"a grouped period too long is refused, not read as 1", "12000", "1.000.000", "Opt_Msgbox3", true, 12000, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const IvlErgebnis e = ivl_pruefen(QString::fromLatin1(f.ivl), QString::fromLatin1(f.srate));
        EXPECT_EQ(e.meldung, QString::fromLatin1(f.meldung));
        EXPECT_EQ(e.ivGeaendert, f.ivGeaendert);
        // iv is only defined when the sweep was taken; sr, imax and MWL are defined only when no
        // message came.
        if (f.ivGeaendert) {
            EXPECT_EQ(e.iv, f.iv);
        }
        if (e.meldung.isEmpty()) {
            EXPECT_EQ(e.sr, f.sr);
            EXPECT_EQ(e.imax, f.imax);
            // MWL is the floating-point quotient iv / sr as MWL_text writes it, e.g. 10000 / 3
            // with imax truncated to 3333.
            EXPECT_EQ(e.MWL, MWL_text(static_cast<double>(f.iv) / f.sr));
        }
    }
}

TEST(ivl_pruefen, WritesTheQuotientWithFifteenDigits)
{
    // 10000 / 3 is written to 15 significant digits, so removing the locale's decimal point leaves
    // fifteen threes whatever that point is. A whole quotient like 32000 gets no decimals.
    const QString mwl = MWL_text(10000.0 / 3);
    QString ziffern = mwl;
    ziffern.remove(QLocale::system().decimalPoint());
    EXPECT_EQ(ziffern, QStringLiteral("333333333333333"));
    EXPECT_EQ(MWL_text(32000), QStringLiteral("32000"));
}
