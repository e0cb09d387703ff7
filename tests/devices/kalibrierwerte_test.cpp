/*
 * Checks how Kalibrierwerte_lesen reads ZEMBRA.INI written into a fresh TestHome. The twelve
 * [Kalib] values go into the global measurement settings, and the [Messung] and [AD] keys into a
 * MessVariablen and the global configuration. Each case seeds globals and variables with markers
 * before reading, so an expectation can tell a value read, a default set and a value kept apart.
 * Entries that do not parse come back in KalibLesung::ungueltig as "[section] key=value". A sweep
 * length or sample period outside the window's limits is reported through separate refusal flags
 * and texts instead.
 */
#include "devices/Kalibrierwerte.h"

#include "core/Globals.h"
#include "devices/MessVariablen.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Each calibration key holds its own index, so a read value can never be mistaken for its default.
const QString kKalibVoll = QStringLiteral("[Kalib]\nt1=1\nt2=2\nt3=3\nt4=4\nt5=5\nt6=6\nt7=7\nt8=8\nt9=9\nt10=10\nt11=11\nt12=12\n");
// Defaults of t1 to t12 at their own index, with index 0 unused. A missing, empty or mistyped key
// gets the entry of its index; for example, t5 missing gives 1.885.
const std::array<double, 13> kStandard{0, 4.847, 6.463, 0.088, 6.021, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210};

QString messung(const QString& zeilen)
{
    return QStringLiteral("[Messung]\n") + zeilen;
}

// Every key is set away from its default so each is seen read. iv 10000 with sr 3 gives imax 3333
// by integer division.
const QString kMessungVoll = QStringLiteral(
    "atd=0\nmit=-1\nportbase=700\niv=10000\ntiv=3000\nsr=3\nGWL=-1\nEPVL=-1\noskala=-1\n"
    "Sensor3bez=Druck~bar\nSensor3Einheit=bar\ntem=-1\n");
// Typ=1 lands in G().cfg.Banktyp.
const QString kADVoll = QStringLiteral("[AD]\ndevicetyp=2\nCom=3\nTyp=1\n");

} // namespace

TEST(Kalibrierwerte_einlesen, EachCalibrationKeyStandsOnItsOwn)
{
    // A typo in one key used to put that key and every later one, the reference pressures
    // included, back to factory values without a word.
    struct Fall
    {
        const char* name;
        QString kalib;
        std::array<double, 13> erwartet;
        QStringList ungueltig;
    };
    // t1=4,5 is read with a decimal comma as 4.5. t2=6,5.1 fits no number and falls back alone to
    // 6.463. t7=-20, t8=20 and t12=300 are taken as written, and an empty t1 takes its default
    // without being listed as invalid.
    const Fall faelle[] = {
        {"all twelve", kKalibVoll, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
        {"t5 missing: only t5 default", QStringLiteral("[Kalib]\nt1=1\nt2=2\nt3=3\nt4=4\nt6=6\nt7=7\nt12=12\n"),
         {0, 1, 2, 3, 4, 1.885, 6, 7, 15, 0, 9.4, 0, 12}, {}},
        {"t2 mistyped: t3 to t12 still read",
         QStringLiteral("[Kalib]\nt1=4,5\nt2=6,5.1\nt3=3\nt4=4\nt5=5\nt6=6\nt7=-20\nt8=20\nt9=9\nt10=10\nt11=11\nt12=300\n"),
         {0, 4.5, 6.463, 3, 4, 5, 6, -20, 20, 9, 10, 11, 300}, {QStringLiteral("[Kalib] t2=6,5.1")}},
        {"t1 empty is its default, no fault", QStringLiteral("[Kalib]\nt1=\nt2=2\n"),
         {0, 4.847, 2, 0.088, 6.021, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210}, {}},
        {"no section", QString(), kStandard, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome home;
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), f.kalib + messung(kMessungVoll) + kADVoll);
        // Every calibration slot is marked 99 first, so a slot the reader neither filled nor
        // defaulted would show.
        G().mess.Kalibrierwerte.fill(99);
        MessVariablen w;
        const KalibLesung l = Kalibrierwerte_lesen(w);
        EXPECT_EQ(l.ungueltig, f.ungueltig);
        for (int i = 1; i <= 12; ++i)
            EXPECT_DOUBLE_EQ(G().mess.Kalibrierwerte[i], f.erwartet[i]) << "t" << i;
        // The [Messung] section behind [Kalib] is read whatever happened there.
        EXPECT_EQ(w.iv, 10000);
    }
}

TEST(Kalibrierwerte_einlesen, EachMeasurementKeyStandsOnItsOwn)
{
    // Expected state after reading: the MessVariablen fields, then PortBasis, GWL, Banktyp and the
    // third sensor's name and unit in the globals, plus the entries that did not parse.
    struct Fall
    {
        const char* name;
        QString ini;
        QStringList ungueltig;
        int16_t atd, mit;
        int32_t iv, tiv;
        int16_t sr;
        int32_t imax;
        int16_t tem;
        int16_t portBasis, gwl, banktyp;
        const char* sensor3bez;
        const char* sensor3einheit;
    };
    // GWL, Banktyp and tem have no default of their own: a key missing or bad keeps what was
    // there (5, 7 and 4).
    const Fall faelle[] = {
        {"no Messung section", kADVoll, {}, -1, -1, 12000, 2400, 1, 12000, 4, 632, 5, 1, "High Pressure~bar", ""},
        {"all read", messung(kMessungVoll) + kADVoll, {}, 0, -1, 10000, 3000, 3, 3333, -1, 700, -1, 1, "Druck~bar",
         "bar"},
        {"iv not a number: only iv default, the keys after it read",
         messung(QStringLiteral("atd=0\nmit=0\nportbase=700\niv=viel\ntiv=5000\nsr=2\nGWL=-1\ntem=-1\n")) + kADVoll,
         {QStringLiteral("[Messung] iv=viel")}, 0, 0, 12000, 5000, 2, 6000, -1, 700, -1, 1, "High Pressure~bar", ""},
        {"numbers that do not fit their variable",
         messung(QStringLiteral("atd=40000\nmit=0\niv=1e30\nGWL=-1\n")) + QStringLiteral("[AD]\nTyp=1e308\n"),
         {QStringLiteral("[Messung] atd=40000"), QStringLiteral("[Messung] iv=1e30"), QStringLiteral("[AD] Typ=1e308")},
         -1, 0, 12000, 2400, 1, 12000, 4, 632, -1, 7, "High Pressure~bar", ""},
        {"empty third-sensor name is its default",
         messung(QStringLiteral("GWL=0\nSensor3bez=\ntem=-1\n")) + kADVoll, {}, -1, -1, 12000, 2400, 1, 12000, -1,
         632, 0, 1, "High Pressure~bar", ""},
    };
    // Without [Messung], atd and mit become -1, iv 12000, tiv 2400, sr 1 and PortBasis 632, and
    // the sensor unit is emptied. imax follows iv / sr, e.g. 12000 / 2 = 6000 when iv=viel falls
    // back. atd=40000 is beyond int16 and iv=1e30 beyond int32, so both take defaults, and
    // Typ=1e308 leaves Banktyp at 7.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome home;
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), kKalibVoll + f.ini);
        // Markers: atd 3 must turn into the default -1 when its key is bad, and the unit "alt"
        // must become empty when its key is absent.
        G().mess.GWL = 5;
        G().cfg.Banktyp = 7;
        G().mess.Sensor3Einheit = QStringLiteral("alt");
        MessVariablen w;
        w.atd = 3;
        w.tem = 4;
        const KalibLesung l = Kalibrierwerte_lesen(w);
        EXPECT_EQ(l.ungueltig, f.ungueltig);
        // A parse failure such as iv=viel is only listed in ungueltig. The refusal flags are for
        // values that parse but lie outside the window's limits.
        EXPECT_FALSE(l.srAbgelehnt);
        EXPECT_FALSE(l.ivAbgelehnt);
        EXPECT_EQ(w.atd, f.atd);
        EXPECT_EQ(w.mit, f.mit);
        EXPECT_EQ(w.iv, f.iv);
        EXPECT_EQ(w.tiv, f.tiv);
        EXPECT_EQ(w.sr, f.sr);
        EXPECT_EQ(w.imax, f.imax);
        EXPECT_EQ(w.tem, f.tem);
        EXPECT_EQ(G().mess.PortBasis, f.portBasis);
        EXPECT_EQ(G().mess.GWL, f.gwl);
        EXPECT_EQ(G().cfg.Banktyp, f.banktyp);
        EXPECT_EQ(G().mess.Sensor3bez, QString::fromLatin1(f.sensor3bez));
        EXPECT_EQ(G().mess.Sensor3Einheit, QString::fromLatin1(f.sensor3einheit));
    }
}

TEST(Kalibrierwerte_einlesen, BadValueIsLoggedOnceWithSectionKeyAndValue)
{
    TestHome home;
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[Kalib]\nt2=6,5.1\n[AD]\nTyp=1e308\n"));
    MessVariablen w;
    Kalibrierwerte_lesen(w);
    Kalibrierwerte_lesen(w); // a window reads again at each return to the ready state
    // Each bad entry appears once although the reader ran twice, so repeated reads with the same
    // bad entries add no second log line for them.
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
    EXPECT_EQ(log.count(QStringLiteral("[Kalib] t2=6,5.1")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("[AD] Typ=1e308")), 1) << log.toStdString();
}

TEST(Kalibrierwerte_einlesen, RefusesSweepAndPeriodOutsideTheWindowsLimits)
{
    // sr = 0 made imax = iv / sr divide by zero and left the live loop without a step; an iv of
    // two thousand million ms made the window allocate buffers of tens of gigabytes and crash.
    struct Zeile
    {
        const char* iv;
        const char* sr;
        bool ivAbgelehnt, srAbgelehnt;
        int32_t wIv, wSr, imax;
    };
    // A period of 0, -2, 0.4 or 32001 is refused, and so is a sweep of 0, -5, 32001 or 2000000000.
    // The sweep then falls back to 12000 and the period to 1, and imax is recomputed from what
    // stands: 12000 / 4 = 3000, and 32000 / 32000 = 1 at the accepted upper edge.
    const Zeile zeilen[] = {
        {"8000", "0", false, true, 8000, 1, 8000},
        {"8000", "-2", false, true, 8000, 1, 8000},
        {"8000", "0.4", false, true, 8000, 1, 8000},
        {"8000", "32001", false, true, 8000, 1, 8000},
        {"2000000000", "1", true, false, 12000, 1, 12000},
        {"32001", "4", true, false, 12000, 4, 3000},
        {"0", "1", true, false, 12000, 1, 12000},
        {"-5", "0", true, true, 12000, 1, 12000},
        {"32000", "32000", false, false, 32000, 32000, 1},
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(std::string(z.iv) + " / " + z.sr);
        TestHome home;
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"),
                       kKalibVoll
                           + messung(QStringLiteral("atd=-1\nmit=-1\nportbase=632\niv=%1\ntiv=2400\nsr=%2\nGWL=-1\n"
                                                    "EPVL=0\noskala=0\nSensor3bez=H~bar\nSensor3Einheit=bar\ntem=0\n")
                                         .arg(QLatin1String(z.iv), QLatin1String(z.sr)))
                           + kADVoll);
        MessVariablen w;
        const KalibLesung l = Kalibrierwerte_lesen(w);
        EXPECT_EQ(l.ivAbgelehnt, z.ivAbgelehnt);
        EXPECT_EQ(l.srAbgelehnt, z.srAbgelehnt);
        // The raw text comes back only for a refused value and stays empty otherwise.
        EXPECT_EQ(l.ivText, z.ivAbgelehnt ? QString::fromLatin1(z.iv) : QString());
        EXPECT_EQ(l.srText, z.srAbgelehnt ? QString::fromLatin1(z.sr) : QString());
        // A refused value did parse, so it is not also listed as invalid.
        EXPECT_TRUE(l.ungueltig.isEmpty());
        EXPECT_EQ(w.iv, z.wIv);
        EXPECT_EQ(w.sr, z.wSr);
        EXPECT_EQ(w.imax, z.imax);
        // GWL=-1 in the same section is read whatever becomes of iv and sr.
        EXPECT_EQ(G().mess.GWL, -1);
    }
}
