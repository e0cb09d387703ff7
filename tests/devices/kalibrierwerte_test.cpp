#include "devices/Kalibrierwerte.h"

#include "core/Globals.h"
#include "devices/MessVariablen.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const QString kKalibVoll = QStringLiteral("[Kalib]\nt1=1\nt2=2\nt3=3\nt4=4\nt5=5\nt6=6\nt7=7\nt8=8\nt9=9\nt10=10\nt11=11\nt12=12\n");
const std::array<double, 13> kStandard{0, 4.847, 6.463, 0.088, 6.021, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210};

QString messung(const QString& zeilen)
{
    return QStringLiteral("[Messung]\n") + zeilen;
}

const QString kMessungVoll = QStringLiteral(
    "atd=0\nmit=-1\nportbase=700\niv=10000\ntiv=3000\nsr=3\nGWL=-1\nEPVL=-1\noskala=-1\n"
    "Sensor3bez=Druck~bar\nSensor3Einheit=bar\ntem=-1\n");
const QString kADVoll = QStringLiteral("[AD]\ndevicetyp=2\nCom=3\nTyp=1\n");

} // namespace

TEST(Kalibrierwerte_einlesen, CalibrationStopsAtFirstBadKey)
{
    struct Fall
    {
        const char* name;
        QString kalib;
        int gelesen;
        std::array<double, 13> erwartet;
    };
    const Fall faelle[] = {
        {"all twelve", kKalibVoll, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"t5 missing: t1 to t4 read, the rest default",
         QStringLiteral("[Kalib]\nt1=1\nt2=2\nt3=3\nt4=4\nt6=6\nt7=7\n"), 4,
         {0, 1, 2, 3, 4, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210}},
        {"t2 not a number", QStringLiteral("[Kalib]\nt1=4,5\nt2=abc\nt3=3\n"), 1,
         {0, 4.5, 6.463, 0.088, 6.021, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210}},
        {"t1 empty", QStringLiteral("[Kalib]\nt1=\nt2=2\n"), 0, kStandard},
        {"no section", QString(), 0, kStandard},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome home;
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), f.kalib + messung(kMessungVoll) + kADVoll);
        G().mess.Kalibrierwerte.fill(99);
        MessVariablen w;
        const KalibLesung l = Kalibrierwerte_lesen(w);
        EXPECT_EQ(l.kalibGelesen, f.gelesen);
        for (int i = 1; i <= 12; ++i)
            EXPECT_DOUBLE_EQ(G().mess.Kalibrierwerte[i], f.erwartet[i]) << "t" << i;
        // The calibration does not stop the measurement settings.
        EXPECT_EQ(w.iv, 10000);
    }
}

TEST(Kalibrierwerte_einlesen, MeasurementSettingsEndAtFirstBadNumber)
{
    struct Fall
    {
        const char* name;
        QString ini;
        const char* abbruch;
        int16_t atd, mit;
        int32_t iv, tiv;
        int16_t sr;
        int32_t imax;
        int16_t tem;
        int16_t portBasis, gwl, banktyp;
        const char* sensor3bez;
        const char* sensor3einheit;
    };
    // GWL, Banktyp have no default of their own: keys not reached keep what was there (5 and 7).
    const Fall faelle[] = {
        {"no Messung section", kADVoll, "atd", -1, -1, 12000, 2400, 1, 12000, 0, 632, 5, 7, "High Pressure~bar", ""},
        {"all read", messung(kMessungVoll) + kADVoll, "", 0, -1, 10000, 3000, 3, 3333, -1, 700, -1, 1, "Druck~bar",
         "bar"},
        {"iv not a number: keys before kept, after at their defaults",
         messung(QStringLiteral("atd=0\nmit=0\nportbase=700\niv=viel\ntiv=5000\nsr=2\nGWL=-1\n")) + kADVoll, "iv", 0,
         0, 12000, 2400, 1, 12000, 0, 700, 5, 7, "High Pressure~bar", ""},
        {"number out of 16 bits ends the reading", messung(QStringLiteral("atd=40000\nmit=0\n")), "atd", -1, -1,
         12000, 2400, 1, 12000, 0, 632, 5, 7, "High Pressure~bar", ""},
        {"empty third-sensor name is taken as it stands",
         messung(QStringLiteral("atd=-1\nmit=-1\nportbase=632\niv=12000\ntiv=2400\nsr=1\nGWL=0\nEPVL=0\noskala=0\n"
                                "Sensor3bez=\ntem=-1\n"))
             + kADVoll,
         "", -1, -1, 12000, 2400, 1, 12000, -1, 632, 0, 1, "", ""},
        {"tem missing: imax stays although iv changed",
         messung(QStringLiteral("atd=-1\nmit=-1\nportbase=632\niv=6000\ntiv=2400\nsr=1\nGWL=0\nEPVL=0\noskala=0\n"
                                "Sensor3bez=X~psi\nSensor3Einheit=psi\n"))
             + kADVoll,
         "tem", -1, -1, 6000, 2400, 1, 12000, 0, 632, 0, 1, "X~psi", "psi"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome home;
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), kKalibVoll + f.ini);
        G().mess.GWL = 5;
        G().cfg.Banktyp = 7;
        G().mess.Sensor3Einheit = QStringLiteral("alt");
        MessVariablen w;
        w.atd = 3;
        const KalibLesung l = Kalibrierwerte_lesen(w);
        EXPECT_EQ(l.abbruchSchluessel, QString::fromLatin1(f.abbruch));
        EXPECT_FALSE(l.srAbgelehnt);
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
        EXPECT_EQ(l.ivText, z.ivAbgelehnt ? QString::fromLatin1(z.iv) : QString());
        EXPECT_EQ(l.srText, z.srAbgelehnt ? QString::fromLatin1(z.sr) : QString());
        EXPECT_EQ(l.abbruchSchluessel, QString());
        EXPECT_EQ(w.iv, z.wIv);
        EXPECT_EQ(w.sr, z.wSr);
        EXPECT_EQ(w.imax, z.imax);
        EXPECT_EQ(G().mess.GWL, -1);
    }
}
