#include "analysis/atemarbeit.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Synthetic sweeps on the 1-ms grid (ti[k] = k). Breathing cycles of 2400 ms; the phase of
// sample k is (k - 1) mod 2400.
struct Sweep
{
    std::vector<int32_t> ti;
    std::vector<float> a;
    std::vector<float> v;
};

Sweep leer(int32_t tMax)
{
    Sweep s;
    s.ti.resize(static_cast<size_t>(tMax) + 1);
    s.a.assign(static_cast<size_t>(tMax) + 1, 0.f);
    s.v.assign(static_cast<size_t>(tMax) + 1, 0.f);
    for (int32_t k = 0; k <= tMax; ++k)
        s.ti[static_cast<size_t>(k)] = k;
    return s;
}

int32_t phase(int32_t k)
{
    return (k - 1) % 2400;
}

/// Pressure only: +aus mbar in the first half of each cycle, -ein in the second, so the
/// pressure falls through zero at phase 1200 (t = 1201, 3601, ...).
Sweep druckSweep(int32_t tMax, float ein, float aus)
{
    Sweep s = leer(tMax);
    for (int32_t k = 1; k <= tMax; ++k)
        s.a[static_cast<size_t>(k)] = phase(k) < 1200 ? aus : -ein;
    return s;
}

/// Measured volume: a triangle rising from 0 to 2.5 l over phase 0 .. 1200 and falling back.
/// Pressure: +injektor over phase 5 .. 604, -ein over 605 .. 1204, +aus over the rest, so with
/// a step of 10 the inhalation (phase 10 .. 1200) sees the injector over-pressure while the
/// volume goes from 0.02 to 1.25 l and the suction from 1.25 to 2.5 l.
Sweep volumenSweep(int32_t tMax, float injektor, float ein, float aus)
{
    Sweep s = leer(tMax);
    for (int32_t k = 1; k <= tMax; ++k) {
        const int32_t p = phase(k);
        const auto i = static_cast<size_t>(k);
        s.v[i] = p < 1200 ? static_cast<float>(p) / 1200.f * 2.5f : static_cast<float>(2400 - p) / 1200.f * 2.5f;
        s.a[i] = (p >= 5 && p < 605) ? injektor : (p >= 605 && p < 1205) ? -ein : aus;
    }
    return s;
}

/// Drive position: pulses of `breite` samples at the given starts; pressure -ein from each
/// start in `einab` to the next start in `ausab`, +aus from there.
Sweep antriebSweep(int32_t tMax, const std::vector<int32_t>& pulse, int32_t breite,
                   const std::vector<int32_t>& einab, float ein, float aus)
{
    Sweep s = leer(tMax);
    for (int32_t p : pulse)
        for (int32_t k = p; k < p + breite && k <= tMax; ++k)
            s.v[static_cast<size_t>(k)] = 1.f;
    float wert = aus;
    for (int32_t k = 1; k <= tMax; ++k) {
        for (size_t j = 0; j < einab.size(); ++j)
            if (k == einab[j])
                wert = j % 2 == 0 ? -ein : aus;
        s.a[static_cast<size_t>(k)] = wert;
    }
    return s;
}

/// The pass's input over the whole sweep s, with cycles of 2400 ms.
AtemarbeitEingabe eingabe(const Sweep& s, Atemmodus modus, float CV)
{
    AtemarbeitEingabe e;
    e.ti = s.ti;
    e.a = s.a;
    e.v = s.v;
    e.modus = modus;
    e.CV = CV;
    e.t_max = static_cast<int32_t>(s.ti.size()) - 1;
    e.tiv = 2400;
    e.schleifenBreite = 2000;
    return e;
}

AtemarbeitErgebnisse rechnen(const Sweep& s, Atemmodus modus, float CV = 2.5f, bool EPVL = false,
                              std::optional<int32_t> tMax = std::nullopt)
{
    AtemarbeitEingabe e = eingabe(s, modus, CV);
    e.t_max = tMax.value_or(e.t_max);
    e.EPVL = EPVL;
    return Atemarbeit_berechnen(e);
}

class AtemarbeitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_vorher = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(m_vorher); }

private:
    QLocale m_vorher;
};

std::vector<int32_t> markenT(const AtemarbeitErgebnisse& r)
{
    std::vector<int32_t> t;
    for (const Zyklusmarke& m : r.marken)
        t.push_back(m.t);
    return t;
}

struct SweepFall
{
    const char* name;
    std::function<Sweep()> sweep;
    Atemmodus modus;
    float CV;
    int32_t schritt;
    std::vector<int32_t> marken;
    std::vector<int32_t> enden;
    // Work of the first inhalation and exhalation (J/l): the volume swing times the pressure
    // over 10 and CV; the model volume of the pressure-only and drive modes swings 0 .. 2.5 l.
    float ein1, aus1;
    const char* Label10;
    const char* Label1;
    const char* Label12;
    Gesamtfarbe farbe;
    const char* Label14; // empty: the injector labels are emptied
};

const SweepFall kSweeps[] = {
    // 6001 samples, step 10. Falling zero crossings at 1201, 3601, 6001; each inhalation ends
    // 1200 ms after its mark. Work 8 mbar x 2.5 l / 10 / 2.5 l = 0.8 J/l and 4 x 2.5 / 25 = 0.4.
    {"pressure only: three marks, two cycles, green", [] { return druckSweep(6001, 8, 4); }, Atemmodus::Druck, 2.5f,
     10, {1201, 3601, 6001}, {2401, 4801}, 0.8f, 0.4f, "0,80", "0,40", "1,20", Gesamtfarbe::Gruen, ""},
    // 12001 samples, step 10. Marks where the volume starts to rise again (phase 10) once
    // ti > 2200; ends at phase 1210 where it falls. Inhalation 4 mbar suction over 1.25 .. 2.5 l
    // = 5 / 10 / 2 = 0.25 ... with 8 mbar: 10 / 20 = 0.5; injector 1 mbar over 0.0208 .. 1.25 l
    // = 1.229 / 20 = 0.061; exhalation 10 mbar over 2.5 l = 25 / 20 = 1.25.
    {"volume: injector shown, blue", [] { return volumenSweep(12001, 1, 8, 10); }, Atemmodus::Volumen, 2.0f, 10,
     {2411, 4811, 7211, 9611}, {3611, 6011, 8411, 10811}, 0.5f, 1.25f, "0,50", "1,25", "1,75", Gesamtfarbe::Blau,
     "0,06"},
    // The same with CV 2.5: 10 / 25 = 0.4 and 25 / 25 = 1.0; total exactly 1.4 stays green.
    {"volume: total exactly 1.40 is green", [] { return volumenSweep(12001, 0, 8, 10); }, Atemmodus::Volumen, 2.5f,
     10, {2411, 4811, 7211, 9611}, {3611, 6011, 8411, 10811}, 0.4f, 1.0f, "0,40", "1,00", "1,40",
     Gesamtfarbe::Gruen, ""},
    // 20 x 1.25 / 25 = 1.0 and 20 x 2.5 / 25 = 2.0: exactly 3.00 is blue.
    {"volume: total exactly 3.00 is blue", [] { return volumenSweep(12001, 0, 20, 20); }, Atemmodus::Volumen, 2.5f,
     10, {2411, 4811, 7211, 9611}, {3611, 6011, 8411, 10811}, 1.0f, 2.0f, "1,00", "2,00", "3,00", Gesamtfarbe::Blau,
     ""},
    {"volume: above 3 is red", [] { return volumenSweep(12001, 0, 40, 20); }, Atemmodus::Volumen, 2.5f, 10,
     {2411, 4811, 7211, 9611}, {3611, 6011, 8411, 10811}, 2.0f, 2.0f, "2,00", "2,00", "4,00", Gesamtfarbe::Rot, ""},
    // Pulses of 4 samples give step 3. The pulse at 601 is seen at t = 604 (both it and three
    // samples back high), so the first mark is the first step after 604 + 1200: 1807. The pulse
    // at 3001 ends the inhalation at 3004, the next mark follows at 4207, the pulse at 5401 ends it.
    {"drive position: step from the first pulse, marks half a cycle after a pulse",
     [] { return antriebSweep(6001, {601, 3001, 5401}, 4, {1807, 3004, 4207, 5404}, 8, 4); },
     Atemmodus::Antriebsposition, 2.5f, 3, {1807, 4207}, {3004, 5404}, 0.8f, 0.4f, "0,80", "0,40", "1,20",
     Gesamtfarbe::Gruen, ""},
    // One mark at 1201 and nothing else: no finished half-cycle, no results.
    {"one mark, no half-cycle end: empty results", [] { return druckSweep(2001, 8, 4); }, Atemmodus::Druck, 2.5f, 3,
     {1201}, {}, 0.f, 0.f, "", "", "", Gesamtfarbe::Keine, ""},
    // A mark and its end: one inhalation, no exhalation: its mean but no total.
    {"one inhalation only: no exhalation mean, no total", [] { return druckSweep(3001, 8, 4); }, Atemmodus::Druck,
     2.5f, 5, {1201}, {2401}, 0.8f, 0.f, "0,80", "", "", Gesamtfarbe::Keine, ""},
    {"no breathing at all", [] { return leer(12001); }, Atemmodus::Druck, 2.5f, 20, {}, {}, 0.f, 0.f, "", "", "",
     Gesamtfarbe::Keine, ""},
};

} // namespace

TEST_F(AtemarbeitTest, FindsCyclesAndComputesWorkOfSyntheticSweeps)
{
    for (const SweepFall& f : kSweeps) {
        SCOPED_TRACE(f.name);
        const Sweep s = f.sweep();
        const AtemarbeitErgebnisse r = rechnen(s, f.modus, f.CV);
        EXPECT_EQ(r.fehler, AtemarbeitFehler::Keiner);
        EXPECT_EQ(r.Schritt, f.schritt);
        EXPECT_EQ(markenT(r), f.marken);
        EXPECT_EQ(r.enden, f.enden);
        if (!f.enden.empty()) {
            EXPECT_NEAR(r.HZ_Arbeit[1], f.ein1, 2e-3);
        }
        if (!f.enden.empty() && f.marken.size() > 1) {
            EXPECT_NEAR(r.HZ_Arbeit[2], f.aus1, 2e-3);
        }
        EXPECT_EQ(r.Label10, QString::fromUtf8(f.Label10));
        EXPECT_EQ(r.Label1, QString::fromUtf8(f.Label1));
        EXPECT_EQ(r.Label12, QString::fromUtf8(f.Label12));
        EXPECT_EQ(r.AtemarbeitErgebnis, r.Label12);
        EXPECT_EQ(r.farbe, f.farbe);
        EXPECT_EQ(r.Label14, QString::fromUtf8(f.Label14));
        EXPECT_EQ(r.injektorZeigen, !QString::fromUtf8(f.Label14).isEmpty());
        // Cycle colours run 1, 2, 3 ...
        for (size_t i = 0; i < r.marken.size(); ++i)
            EXPECT_EQ(r.marken[i].farbindex, static_cast<int>(i + 1) % 15);
    }
}

TEST_F(AtemarbeitTest, DebugShowsThreeDecimals)
{
    const Sweep s = volumenSweep(12001, 1, 8, 10);
    AtemarbeitEingabe e;
    e.ti = s.ti;
    e.a = s.a;
    e.v = s.v;
    e.modus = Atemmodus::Volumen;
    e.CV = 2.0f;
    e.t_max = 12001;
    e.debug = true;
    const AtemarbeitErgebnisse r = Atemarbeit_berechnen(e);
    // Injector 1.229 mbar l / 10 / 2 l = 0.0615.
    EXPECT_EQ(r.Label14, QStringLiteral("0,061"));
    EXPECT_EQ(r.Label12, QStringLiteral("1,750"));
}

TEST_F(AtemarbeitTest, SixteenthCycleEndsWithoutResults)
{
    // 16 falling zero crossings (1201 + 2400 n) in 40001 samples, step 67. The arrays hold 15
    // cycles: the 16th mark is stored, then the evaluation stops with no mean and no total.
    const Sweep s = druckSweep(40001, 8, 4);
    const AtemarbeitErgebnisse r = rechnen(s, Atemmodus::Druck);
    EXPECT_EQ(r.fehler, AtemarbeitFehler::ZuVieleZyklen);
    EXPECT_EQ(r.Schritt, 67);
    ASSERT_EQ(r.marken.size(), 16u);
    EXPECT_EQ(r.enden.size(), 15u);
    EXPECT_GT(r.marken.back().zeit, 1201 + 15 * 2400 - 1);
    EXPECT_FALSE(r.gesamt.has_value());
    EXPECT_FALSE(r.mittelEinatmung.has_value());
    EXPECT_TRUE(r.Label1.isEmpty());
    EXPECT_TRUE(r.Label10.isEmpty());
    EXPECT_TRUE(r.Label12.isEmpty());
    EXPECT_TRUE(r.AtemarbeitErgebnis.isEmpty());
    EXPECT_FALSE(Fehlertext_Schluessel(r.fehler).isEmpty());

    // 15 cycles (one crossing fewer) are evaluated in full.
    const AtemarbeitErgebnisse r15 = rechnen(s, Atemmodus::Druck, 2.5f, false, 37200);
    EXPECT_EQ(r15.fehler, AtemarbeitFehler::Keiner);
    EXPECT_EQ(r15.marken.size(), 15u);
    EXPECT_TRUE(r15.gesamt.has_value());
    EXPECT_EQ(r15.AtemarbeitErgebnis, r15.Label12);
}

TEST_F(AtemarbeitTest, StepFromSweepLengthAndDrivePulse)
{
    struct Fall
    {
        const char* name;
        Atemmodus modus;
        int32_t tMax;
        int32_t pulsbreite; // 0: no pulse
        AtemarbeitFehler fehler;
        int32_t schritt;
    };
    const Fall faelle[] = {
        {"12000 samples, pressure", Atemmodus::Druck, 12001, 0, AtemarbeitFehler::Keiner, 20},
        {"12000 samples, volume", Atemmodus::Volumen, 12001, 0, AtemarbeitFehler::Keiner, 10},
        {"12000 samples, drive without pulse", Atemmodus::Antriebsposition, 12001, 0, AtemarbeitFehler::Keiner, 20},
        {"pulse 1 sample", Atemmodus::Antriebsposition, 12001, 1, AtemarbeitFehler::Keiner, 1},
        {"pulse 2 samples", Atemmodus::Antriebsposition, 12001, 2, AtemarbeitFehler::Keiner, 1},
        {"pulse 3 samples", Atemmodus::Antriebsposition, 12001, 3, AtemarbeitFehler::Keiner, 2},
        {"pulse 10 samples", Atemmodus::Antriebsposition, 12001, 10, AtemarbeitFehler::Keiner, 7},
        {"pulse 11 samples", Atemmodus::Antriebsposition, 12001, 11, AtemarbeitFehler::Keiner, 10},
        // 300 / 600 = 0.5 rounds to 0 (halves to even): refused, not divided by.
        {"301 samples, pressure: step 0", Atemmodus::Druck, 301, 0, AtemarbeitFehler::SchrittNull, 0},
        {"302 samples, pressure: step 1", Atemmodus::Druck, 302, 0, AtemarbeitFehler::Keiner, 1},
        {"601 samples, volume: step 0", Atemmodus::Volumen, 601, 0, AtemarbeitFehler::SchrittNull, 0},
        {"a pulse rescues a short drive sweep", Atemmodus::Antriebsposition, 200, 4, AtemarbeitFehler::Keiner, 3},
        {"empty sweep", Atemmodus::Druck, 0, 0, AtemarbeitFehler::SchrittNull, 0},
        {"negative t_max: nothing at all", Atemmodus::Druck, -1, 0, AtemarbeitFehler::KeineProben, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Sweep s = leer(std::max(f.tMax, 0));
        for (int32_t k = 50; k < 50 + f.pulsbreite; ++k)
            s.v[static_cast<size_t>(k)] = 1.f;
        const AtemarbeitErgebnisse r = rechnen(s, f.modus, 2.5f, false, f.tMax);
        EXPECT_EQ(r.fehler, f.fehler);
        EXPECT_EQ(r.Schritt, f.schritt);
        if (f.fehler != AtemarbeitFehler::Keiner) {
            EXPECT_TRUE(r.AtemarbeitErgebnis.isEmpty());
            EXPECT_TRUE(r.marken.empty());
        }
    }
}

TEST_F(AtemarbeitTest, DriveStepOneSkipsLookBackBeforeTheSweep)
{
    // A pulse of 2 samples right at the start gives step 1; the pulse test three samples back
    // must not read before the buffer at t = 1 and 2. The later pulse at 1001 is seen at 1004
    // and gives a mark at the first sample after 1004 + 1200.
    Sweep s = leer(3000);
    s.v[0] = s.v[1] = 1.f;
    for (int k = 1001; k <= 1004; ++k)
        s.v[static_cast<size_t>(k)] = 1.f;
    const AtemarbeitErgebnisse r = rechnen(s, Atemmodus::Antriebsposition);
    EXPECT_EQ(r.fehler, AtemarbeitFehler::Keiner);
    EXPECT_EQ(r.Schritt, 1);
    EXPECT_EQ(markenT(r), std::vector<int32_t>{2205});
}

TEST_F(AtemarbeitTest, LoopPointsAndSingleLoop)
{
    const Sweep s = druckSweep(6001, 8, 4);
    // Every cycle: the first point after the first mark only starts the curve. Point 1 is one
    // step (10 ms) into the inhalation: x = (1600 - 10) / 2000 of the width; its pressure -8.
    const AtemarbeitErgebnisse alle = rechnen(s, Atemmodus::Druck);
    ASSERT_GT(alle.schleifenpunkte, 2);
    EXPECT_EQ(alle.pvt[1], 1211);
    EXPECT_FLOAT_EQ(alle.pvl[1], 0.795f);
    EXPECT_EQ(alle.pvc[1], static_cast<int32_t>(Palettenfarbe(1)));
    // Steps from 1211 to 6001: one point each.
    EXPECT_EQ(alle.schleifenpunkte, (6001 - 1211) / 10 + 1);
    EXPECT_EQ(alle.pvt[static_cast<size_t>(alle.schleifenpunkte)], 6001);
    // The exhalation starts at 20.5 %: the end at 2401 has tau 0.
    EXPECT_EQ(alle.pvt[120], 2401);
    EXPECT_FLOAT_EQ(alle.pvl[120], 0.205f);
    // Entries after the last point stay 0, so the report stops there.
    for (size_t i = static_cast<size_t>(alle.schleifenpunkte) + 1; i < alle.pvl.size(); ++i)
        EXPECT_EQ(alle.pvl[i], 0.f);
    EXPECT_EQ(alle.pvl.size(), static_cast<size_t>(6001 / 10 + 10 + 1));
    EXPECT_EQ(alle.schleife.size(), static_cast<size_t>(alle.schleifenpunkte));

    // Single loop: starts at 80.5 % on the zero line with the mark itself, stops at the second
    // mark and is closed there back to 80 % on the zero line in the first cycle's colour.
    const AtemarbeitErgebnisse eine = rechnen(s, Atemmodus::Druck, 2.5f, true);
    EXPECT_EQ(eine.pvt[1], 1201);
    EXPECT_EQ(eine.schleifenpunkte, (3591 - 1201) / 10 + 1);
    ASSERT_FALSE(eine.schleife.empty());
    EXPECT_DOUBLE_EQ(eine.schleife.front().x1, 1610.0);
    EXPECT_EQ(eine.schleife.front().p1, 0.f);
    const Schleifenlinie& schluss = eine.schleife.back();
    EXPECT_DOUBLE_EQ(schluss.x2, 1600.0);
    EXPECT_EQ(schluss.p2, 0.f);
    EXPECT_EQ(schluss.farbe, Palettenfarbe(1));
    // The results do not depend on the picture.
    EXPECT_EQ(eine.Label12, alle.Label12);
}

TEST(Atemarbeit, TotalColourLimitsInSinglePrecision)
{
    struct Fall
    {
        float gesamt;
        Gesamtfarbe farbe;
    };
    const Fall faelle[] = {{0.f, Gesamtfarbe::Gruen},   {1.4f, Gesamtfarbe::Gruen}, {1.41f, Gesamtfarbe::Blau},
                           {0.9f + 0.5f, Gesamtfarbe::Gruen}, {3.0f, Gesamtfarbe::Blau},  {3.01f, Gesamtfarbe::Rot}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.gesamt);
        EXPECT_EQ(Gesamtfarbe_fuer(f.gesamt), f.farbe);
    }
    EXPECT_EQ(Gesamtfarbe_rgb(Gesamtfarbe::Gruen), RGB(0, 128, 0));
    EXPECT_EQ(Gesamtfarbe_rgb(Gesamtfarbe::Rot), RGB(255, 0, 0));
}

TEST(Atemarbeit, ModeAndPumpVolume)
{
    EXPECT_EQ(Atemmodus_aus(QStringLiteral("Vol.")), Atemmodus::Volumen);
    EXPECT_EQ(Atemmodus_aus(QStringLiteral("CDPos.")), Atemmodus::Antriebsposition);
    EXPECT_EQ(Atemmodus_aus(QString()), Atemmodus::Druck);
    EXPECT_EQ(CV_bestimmen(Atemmodus::Volumen, 3.f, QStringLiteral("2,5")), 3.f);
    EXPECT_EQ(CV_bestimmen(Atemmodus::Volumen, 0.f, QStringLiteral("2,0")), 2.f);
    EXPECT_EQ(CV_bestimmen(Atemmodus::Volumen, 0.f, QStringLiteral("1.5")), 1.5f);
    EXPECT_EQ(CV_bestimmen(Atemmodus::Volumen, 0.f, QStringLiteral("abc")), 2.5f);
    EXPECT_EQ(CV_bestimmen(Atemmodus::Druck, 3.f, QStringLiteral("1.5")), 2.5f);
}

namespace {

/// Every 100th sample of a sweep on the 1-ms grid: a long-term sweep sampled every 100 ms
/// (sample k at 100 k ms), as recorded, not resampled.
Sweep alle100ms(const Sweep& s)
{
    Sweep r;
    r.ti.push_back(0);
    r.a.push_back(0.f);
    r.v.push_back(0.f);
    for (size_t k = 100; k < s.ti.size(); k += 100) {
        r.ti.push_back(s.ti[k]);
        r.a.push_back(s.a[k]);
        r.v.push_back(s.v[k]);
    }
    return r;
}

AtemarbeitErgebnisse langzeit(const Sweep& s, Atemmodus modus, float CV = 2.5f)
{
    AtemarbeitEingabe e = eingabe(s, modus, CV);
    e.jedeProbe = true;
    e.maxZyklen = 250;
    return Atemarbeit_berechnen(e);
}

} // namespace

// A long-term sweep sampled every 100 ms is analysed sample by sample at the samples' times: it
// finds the cycles and gives the work of the same breathing sampled every millisecond. (Stepped
// by the sample period as if it were a count of samples, a one-minute sweep was read at five
// samples only and gave nothing.)
TEST_F(AtemarbeitTest, LongTermSweepAt100MsGivesTheWorkOfItsBreathing)
{
    struct Fall
    {
        const char* name;
        std::function<Sweep()> sweep;
        Atemmodus modus;
        float CV;
    };
    const Fall faelle[] = {
        {"pressure only, model volume", [] { return druckSweep(60001, 8, 4); }, Atemmodus::Druck, 2.5f},
        {"measured volume", [] { return volumenSweep(60001, 1, 8, 10); }, Atemmodus::Volumen, 2.0f},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Sweep jedeMs = f.sweep();
        const Sweep s = alle100ms(jedeMs);
        ASSERT_EQ(s.ti.size(), 601u);
        const AtemarbeitErgebnisse r = langzeit(s, f.modus, f.CV);
        EXPECT_EQ(r.fehler, AtemarbeitFehler::Keiner);
        EXPECT_EQ(r.Schritt, 1);
        // 25 cycles of 2400 ms in a minute; the first mark needs a cycle before it.
        EXPECT_GE(r.marken.size(), 23u);
        EXPECT_TRUE(Ohne_Ergebnis_Schluessel(r).isEmpty());
        ASSERT_TRUE(r.gesamt.has_value());
        ASSERT_TRUE(r.mittelEinatmung && r.mittelAusatmung);

        // The 1-ms analysis of the first 12 s of the same breathing.
        const AtemarbeitErgebnisse bezug = rechnen(jedeMs, f.modus, f.CV, false, 12001);
        ASSERT_TRUE(bezug.gesamt.has_value());
        EXPECT_NEAR(*r.mittelEinatmung, *bezug.mittelEinatmung, 0.05);
        EXPECT_NEAR(*r.mittelAusatmung, *bezug.mittelAusatmung, 0.05);
        EXPECT_EQ(r.AtemarbeitErgebnis, r.Label12);
    }
}

// Drive position at 100 ms: a mark half a cycle (1200 ms) after the pulse that started the count,
// measured in time; counted in samples it would come 1200 samples (two minutes) later.
TEST_F(AtemarbeitTest, LongTermDrivePositionMarksHalfACycleAfterThePulseInTime)
{
    Sweep s;
    for (int32_t k = 0; k <= 300; ++k) {
        s.ti.push_back(100 * k);
        // Pulses of 500 ms at 2000, 4400, 6800 ... ms; suction from each mark (phase 1600) to
        // the end of the inhalation (phase 300), over-pressure while breathing out.
        const int32_t phase = (100 * k + 400) % 2400;
        s.v.push_back(k > 0 && phase < 500 ? 1.f : 0.f);
        s.a.push_back(phase >= 1600 || phase < 300 ? -6.f : 3.f);
    }
    const AtemarbeitErgebnisse r = langzeit(s, Atemmodus::Antriebsposition);
    EXPECT_EQ(r.fehler, AtemarbeitFehler::Keiner);
    ASSERT_GE(r.marken.size(), 2u);
    // The pulse from 2000 ms is seen at 2300 ms (high there and three samples before): the mark
    // is the first sample more than 1200 ms later.
    EXPECT_EQ(r.marken[0].zeit, 3600);
    ASSERT_FALSE(r.enden.empty());
    EXPECT_EQ(s.ti[static_cast<size_t>(r.enden[0])], 4700);
    EXPECT_TRUE(r.gesamt.has_value());
}

// A long-term sweep without breathing says why it has no work: no cycle found, or a cycle begun
// but never finished.
TEST_F(AtemarbeitTest, LongTermSweepWithoutResultNamesTheReason)
{
    Sweep flach = alle100ms(leer(60001));
    EXPECT_EQ(Ohne_Ergebnis_Schluessel(langzeit(flach, Atemmodus::Druck)), QStringLiteral("Ana_Keine_Zyklen"));
    // One fall at 1300 ms, its inhalation, and no second fall to end the exhalation.
    Sweep eine = alle100ms(druckSweep(3001, 8, 4));
    const AtemarbeitErgebnisse r = langzeit(eine, Atemmodus::Druck);
    ASSERT_EQ(r.marken.size(), 1u);
    EXPECT_EQ(Ohne_Ergebnis_Schluessel(r), QStringLiteral("Ana_Kein_voller_Zyklus"));
    // A sweep with a result, and a failed pass, need no such reason.
    EXPECT_TRUE(Ohne_Ergebnis_Schluessel(langzeit(alle100ms(druckSweep(12001, 8, 4)), Atemmodus::Druck)).isEmpty());
    AtemarbeitErgebnisse fehler;
    fehler.fehler = AtemarbeitFehler::ZuVieleZyklen;
    EXPECT_TRUE(Ohne_Ergebnis_Schluessel(fehler).isEmpty());
    // Shorter than one breathing cycle: too short to analyse.
    const AtemarbeitErgebnisse kurz = langzeit(alle100ms(druckSweep(2001, 8, 4)), Atemmodus::Druck);
    EXPECT_EQ(kurz.fehler, AtemarbeitFehler::SchrittNull);
    EXPECT_EQ(Fehlertext_Schluessel(kurz.fehler), QStringLiteral("Ana_Zu_kurz"));
}
