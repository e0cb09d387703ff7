#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "devices/Schnittstellen.h"
#include "core/Sprache.h"
#include "devices/FrameParser.h"
#include "devices/MessVariablen.h"
#include "devices/Tornavix.h"
#include "devices/TornavixKurve.h"
#include "platform/Clock.h"
#include "support/ManualClock.h"
#include "support/Ortszeit.h"
#include "support/TestHome.h"
#include "support/tornavix_sim_prozess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Short pauses; the waits that end on a reply keep deadlines far beyond what a loaded machine
// needs, and the version reply, which is read after a fixed wait, gets the electronics' second.
// Tests of a time-out shorten its deadline themselves.
Tornavix::Zeiten kurzeZeiten()
{
    Tornavix::Zeiten z;
    z.pause = 30;
    z.versionWarten = 1000;
    z.bereitLimit = 20000;
    z.fortschritt = 30;
    z.ersteDatenLimit = 10000;
    z.startPause = 50;
    return z;
}

// Sample buffers of one window, indexes 0..n-1.
struct Puffer
{
    explicit Puffer(int n) : ti(n), a(n), b(n), c(n), v(n) {}
    PufferSicht sicht() { return {ti, a, b, c, v}; }
    std::vector<int32_t> ti;
    std::vector<float> a, b, c, v;
};

} // namespace

// The real serial code against the simulator on its pseudo-terminal.
class TornavixSim : public ::testing::Test
{
protected:
    void SetUp() override { G().cfg.Sprache = QStringLiteral("EN "); }

    void starten(const QStringList& optionen = {})
    {
        ASSERT_TRUE(m_sim.starten(m_home.file(QStringLiteral("sim.log")), 300, optionen));
        INI_schreiben(QStringLiteral("Ports"), QStringLiteral("COM1"), m_sim.pty());
        G().cfg.Tvcomport = 1;
        G().cfg.LufKor = false;
        m_tv = std::make_unique<Tornavix>(m_mv);
        m_tv->setZeiten(kurzeZeiten());
        ASSERT_TRUE(m_tv->ComportInit().ok);
    }

    void bereitMachen(const QStringList& optionen = {})
    {
        starten(optionen);
        const Geraeteergebnis e = m_tv->TVinit();
        ASSERT_EQ(m_mv.tvmess, -1) << e.meldung.schluessel.toStdString();
        ASSERT_TRUE(e.ok);
    }

    QStringList befehle() const { return m_sim.befehle(); }

    void TearDown() override
    {
        Clock::setCurrent(nullptr);
        if (m_tv) {
            m_tv->schliessen();
            m_tv.reset();
        }
        EXPECT_EQ(m_sim.offeneDeskriptoren(), 0) << "serial port left open";
        EXPECT_TRUE(m_sim.beenden()) << "simulator still running";
    }

    TestHome m_home;
    TornavixSimProzess m_sim;
    MessVariablen m_mv;
    std::unique_ptr<Tornavix> m_tv;
};

TEST_F(TornavixSim, StartUpSendsTheSequenceAndReportsReady)
{
    m_mv.tiv = 2400;
    int sperren = 0, freigeben = 0;
    QStringList fortschritt;
    starten();
    TornavixAnbindung a;
    a.bedienungSperren = [&](bool gesperrt) { (gesperrt ? sperren : freigeben)++; };
    a.anlauf = [&](const Anlauffortschritt& f) {
        fortschritt << QStringLiteral("%1 %2 %3/%4").arg(static_cast<int>(f.phase)).arg(f.version).arg(f.schritt).arg(f.schritte);
    };
    m_tv->setAnbindung(std::move(a));
    EXPECT_TRUE(m_tv->TVinit().ok);
    EXPECT_EQ(m_mv.tvmess, -1);
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << "the device shows nothing itself";
    // Progress window opened, version shown, the bar from 0 of 40, closed at the end.
    ASSERT_GE(fortschritt.size(), 4);
    EXPECT_EQ(fortschritt[0], QStringLiteral("0  0/0"));
    EXPECT_EQ(fortschritt[1], QStringLiteral("1 ZC V2.3 SIM 0/0"));
    EXPECT_EQ(fortschritt[2], QStringLiteral("2 ZC V2.3 SIM 0/40"));
    EXPECT_TRUE(fortschritt.back().startsWith(QStringLiteral("3 ZC V2.3 SIM ")));
    EXPECT_EQ(befehle(), (QStringList{"CI!", "CI!", "VE?", "CC!1", "CP!2400", "CV!2500", "SP!"}));
    EXPECT_EQ(m_tv->version(), QStringLiteral("ZC V2.3 SIM"));
    EXPECT_EQ(sperren, 1);
    EXPECT_EQ(freigeben, 1);
    // Scalings from the shipped settings, zero counts without defaults stay 0.
    EXPECT_FLOAT_EQ(m_mv.tvt1, 0.03f);
    EXPECT_FLOAT_EQ(m_mv.tvt4b, 23.0f);
    EXPECT_FLOAT_EQ(m_mv.tvt5b, 0.0f);
    EXPECT_FLOAT_EQ(m_mv.tvtCV, 2.5f);
}

TEST_F(TornavixSim, StartUpFailuresLeaveTheElectronicsNotReady)
{
    struct Row {
        const char* name;
        const char* option;
        int16_t tvmess;
        const char* meldung; // key of the message, or nullptr
        const char* version;
        int bereitLimit;     // ms; 0: the fixture's
    };
    const Row rows[] = {
        {"pressure fault", "--pressure-fault", 0, "Tornavix_Msgbox2", "ZC V2.3 SIM", 0},
        {"silent electronics time out", "--silent", 0, "Tornavix_Msgbox1", "", 1500},
        {"version ERROR is replaced", "--version-error", -1, nullptr, "ZC V1.0 QX480", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Dialoge::leeren();
        starten({QString::fromLatin1(r.option)});
        if (r.bereitLimit) {
            Tornavix::Zeiten z = kurzeZeiten();
            z.bereitLimit = r.bereitLimit;
            m_tv->setZeiten(z);
        }
        const Geraeteergebnis e = m_tv->TVinit();
        EXPECT_EQ(m_mv.tvmess, r.tvmess);
        EXPECT_EQ(m_tv->version(), QString::fromLatin1(r.version));
        EXPECT_TRUE(Dialoge::aufrufe().empty());
        EXPECT_EQ(e.ok, r.meldung == nullptr);
        if (r.meldung) {
            EXPECT_EQ(e.meldung.schluessel, QString::fromLatin1(r.meldung));
            EXPECT_EQ(e.meldung.art, Geraetemeldung::Art::Warnung);
            EXPECT_FALSE(Sprachtext(QString::fromLatin1(r.meldung)).isEmpty());
        }
        TearDown();
    }
}

TEST_F(TornavixSim, RespiratoryProtectionSetsPeriodAndStrokeVolume)
{
    G().ablauf.Atemschutz_aktiv = -1;
    G().ablauf.AS_Periode = 3000;
    G().ablauf.AS_Volumen = 1500;
    bereitMachen();
    EXPECT_EQ(m_mv.tiv, 3000);
    EXPECT_FLOAT_EQ(m_mv.tvtCV, 1.5f);
    EXPECT_TRUE(befehle().contains(QStringLiteral("CP!3000")));
    EXPECT_TRUE(befehle().contains(QStringLiteral("CV!1500")));
    m_tv->senden("CP?");
    QByteArray antwort;
    EXPECT_TRUE(waitUntil([&] { antwort += m_tv->allesLesen(); return antwort.contains('\r'); }));
    EXPECT_EQ(antwort, QByteArray("CP=3000\r"));
}

// Under Arabic settings a stroke volume with a fraction of a millilitre went as "CV!2555?5": the
// electronics read ASCII only. The setting's decimal sign goes where it is ASCII, else a point.
TEST_F(TornavixSim, StrokeVolumeIsSentInAscii)
{
    const struct
    {
        QLocale locale;
        const char* befehl;
    } faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany), "CV!2555,5"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "CV!2555.5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "CV!2555.5"},
    };
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("CV"), QStringLiteral("2.5555"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.locale.name().toStdString());
        const RegionGesetzt region(f.locale);
        bereitMachen();
        EXPECT_TRUE(befehle().contains(QLatin1String(f.befehl))) << befehle().join(u' ').toStdString();
        TearDown();
    }
}

TEST_F(TornavixSim, PumpQueriesAnswerTheDeadVolumeAsSetAndTheStrokeVolume)
{
    starten({QStringLiteral("--dead-volume"), QStringLiteral("150")});
    QByteArray antwort;
    for (const char* frage : {"CO?", "CV?"}) {
        m_tv->senden(frage);
        EXPECT_TRUE(waitUntil([&] {
            antwort += m_tv->allesLesen();
            return antwort.count('\r') == (frage[1] == 'O' ? 1 : 2);
        }));
    }
    EXPECT_TRUE(antwort.startsWith("CO=150\rCV=")) << antwort.toStdString();
}

TEST_F(TornavixSim, PortThatCannotOpenIsReported)
{
    INI_schreiben(QStringLiteral("Ports"), QStringLiteral("COM3"), m_home.file(QStringLiteral("kein-port")));
    G().cfg.Tvcomport = 3;
    Tornavix tv(m_mv);
    Geraeteergebnis e = tv.ComportInit();
    EXPECT_FALSE(e.ok);
    EXPECT_FALSE(Sprachtext(QStringLiteral("Mess_Msgbox8")).isEmpty());
    EXPECT_EQ(Geraetemeldung_text(e.meldung), Sprachtext(QStringLiteral("Mess_Msgbox8")));
    EXPECT_EQ(e.meldung.art, Geraetemeldung::Art::Fehler);
    EXPECT_TRUE(m_home.read(QStringLiteral("Zembra.Log")).contains("kein-port"));
    EXPECT_EQ(Comport_Pfad(4), QStringLiteral("/dev/ttyS3")); // no [Ports] key: the serial device

    // The start-up on a closed port reports at once instead of waiting for its time-out.
    e = tv.TVinit();
    EXPECT_EQ(m_mv.tvmess, 0);
    EXPECT_EQ(e.meldung.schluessel, QStringLiteral("Tornavix_Msgbox1"));

    // With "debug" the message names the failing step.
    G().ablauf.debugModus = true;
    e = tv.ComportInit();
    EXPECT_FALSE(e.ok);
    const QString text = Geraetemeldung_text(e.meldung);
    EXPECT_TRUE(text.contains(QStringLiteral("-(Comport-Initialisierungsfehler): "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("// in Zeile 4")));
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << "the device shows nothing itself";
}

TEST_F(TornavixSim, LiveValuesFromPolledFramesAreSmoothed)
{
    G().cfg.Glaettung = 5;
    bereitMachen();
    // The first value after the window opened is pulled towards 0 by the empty ring.
    ASSERT_TRUE(waitUntil([&] { m_tv->TVWerte(); return m_mv.tvmittel != 0; }, 10000));
    EXPECT_LT(m_mv.tvmittel, 9.5f / 4);
    EXPECT_GT(m_mv.tvmittel, 9.5f / 6);
    int gezaehlt = 0;
    int letzterZeiger = m_tv->ringzeiger();
    ASSERT_TRUE(waitUntil([&] {
        m_tv->TVWerte();
        if (m_tv->ringzeiger() != letzterZeiger) {
            letzterZeiger = m_tv->ringzeiger();
            ++gezaehlt;
        }
        return gezaehlt >= 6;
    }, 10000));
    EXPECT_NEAR(m_mv.tvmittel, 9.5f, 0.05f);
    EXPECT_NEAR(m_mv.tvniedrig, 0.0f, 0.001f);
    std::array<float, 4> werte{};
    m_tv->TvWerteuebergabe(werte);
    EXPECT_NEAR(werte[0], 0.0f, 0.001f);
    EXPECT_NEAR(werte[1], (145 - 23) * 1.64f, 0.01f);
    EXPECT_FLOAT_EQ(werte[2], TornavixKurve::kSensor5);
    EXPECT_FLOAT_EQ(werte[3], TornavixKurve::kSensor6);
    EXPECT_TRUE(befehle().contains(QStringLiteral("CM?")));
}

TEST_F(TornavixSim, SweepRepeatsOnlyTheSamplesOfImplausibleFrames)
{
    m_mv.iv = 400;
    m_mv.tiv = 200;
    bereitMachen({QStringLiteral("--corrupt-every"), QStringLiteral("7")});
    Puffer p(m_mv.iv + 11);
    m_tv->antriebStarten(QByteArray::number(m_mv.iv / m_mv.tiv));
    ASSERT_TRUE(m_tv->aufErsteDatenWarten().ok);
    m_tv->TVMessen(p.sicht());
    EXPECT_EQ(m_mv.t, 400);
    // Neighbouring frames always differ, so a repeat off the corrupted places marks where the
    // stream ended and the padding began.
    int ende = m_mv.iv + 1;
    for (int t = 1; t <= m_mv.iv; ++t)
        if (t % 7 != 0 && p.a[t] == p.a[t - 1] && p.b[t] == p.b[t - 1] && p.v[t] == p.v[t - 1]) {
            ende = t;
            break;
        }
    ASSERT_GE(ende, 200) << "less than half of the sweep arrived";
    for (int t = 1; t <= m_mv.iv; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(p.ti[t], t);
        if (t >= ende) {
            EXPECT_EQ(p.a[t], p.a[ende - 1]);
            EXPECT_EQ(p.b[t], p.b[ende - 1]);
            continue;
        }
        if (t % 7 == 0) {
            EXPECT_EQ(p.a[t], p.a[t - 1]);
            EXPECT_EQ(p.b[t], p.b[t - 1]);
            EXPECT_EQ(p.v[t], p.v[t - 1]);
            EXPECT_EQ(p.c[t], p.c[t - 1]);
            continue;
        }
        const auto f = TornavixKurve::laufend(t, 200, 2.5);
        EXPECT_EQ(p.a[t], static_cast<float>(f.atem) * m_mv.tvt1);
        EXPECT_EQ(p.b[t], static_cast<float>(f.mittel) * m_mv.tvt2);
        EXPECT_EQ(p.v[t], static_cast<float>(f.volumenU) * m_mv.tvt3);
        EXPECT_EQ(p.c[t], p.v[t]); // third channel: the volume
    }
    EXPECT_TRUE(befehle().contains(QStringLiteral("CC!2")));
}

TEST_F(TornavixSim, SweepWithLostSyncBytesKeepsOrderAndRepeatsForLostFrames)
{
    m_mv.iv = 400;
    m_mv.tiv = 400;
    bereitMachen({QStringLiteral("--lose-sync-every"), QStringLiteral("13"), QStringLiteral("--drop-every"),
                  QStringLiteral("17")});
    Puffer p(m_mv.iv + 11);
    m_tv->antriebStarten("1");
    ASSERT_TRUE(m_tv->aufErsteDatenWarten().ok);
    m_tv->TVMessen(p.sicht());
    // Every sample is either the next frames of the curve, in order, or a repeat of the one before.
    int64_t j = 0;
    int wiederholt = 0, seitTreffer = 0;
    for (int t = 1; t <= 300; ++t) {
        SCOPED_TRACE(t);
        bool gefunden = false;
        for (int64_t k = j + 1; k <= j + 4 + 2 * seitTreffer && !gefunden; ++k) {
            const auto f = TornavixKurve::laufend(k, 400, 2.5);
            if (p.a[t] == static_cast<float>(f.atem) * m_mv.tvt1 && p.b[t] == static_cast<float>(f.mittel) * m_mv.tvt2
                && p.v[t] == static_cast<float>(f.volumenU) * m_mv.tvt3) {
                j = k;
                gefunden = true;
                seitTreffer = 0;
            }
        }
        if (gefunden)
            continue;
        ASSERT_TRUE(p.a[t] == p.a[t - 1] && p.b[t] == p.b[t - 1] && p.v[t] == p.v[t - 1]);
        ++wiederholt;
        ++seitTreffer;
    }
    EXPECT_GE(wiederholt, 5);
    EXPECT_GT(j, 150);
}

// The electronics stream sensor 5 in every fourth frame: a recording with sensor 5 as the third
// channel drew a hatched band between 0 and its value.
TEST_F(TornavixSim, SweepWithSensorFiveAsThirdChannelHoldsItBetweenItsFrames)
{
    m_mv.iv = 400;
    m_mv.tiv = 400;
    G().cfg.Glaettung = 0;
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("Sensor3"), QStringLiteral("2"));
    bereitMachen();
    ASSERT_EQ(m_mv.tvSensor3, 2);
    Puffer p(m_mv.iv + 11);
    m_tv->antriebStarten("1");
    ASSERT_TRUE(m_tv->aufErsteDatenWarten().ok);
    m_tv->TVMessen(p.sicht());
    const float sensor5 = static_cast<float>(TornavixKurve::kSensor5) * m_mv.tvt5;
    // The first frame carries no sensor word; from the first one that does on, every sample holds it.
    EXPECT_EQ(p.c[1], 0.0f);
    for (int t = 2; t <= m_mv.iv; ++t)
        ASSERT_EQ(p.c[t], sensor5) << t;
}

TEST_F(TornavixSim, RecordingWithoutFramesEndsWithAMessage)
{
    bereitMachen({QStringLiteral("--no-frames")});
    Tornavix::Zeiten z = kurzeZeiten();
    z.ersteDatenLimit = 600;
    m_tv->setZeiten(z);
    m_tv->antriebStarten("5");
    EXPECT_EQ(m_mv.tvMotorlaeuft, -1);
    const Geraeteergebnis e = m_tv->aufErsteDatenWarten();
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(m_mv.tvMotorlaeuft, 0);
    EXPECT_EQ(e.meldung.schluessel, QStringLiteral("Tornavix_Msgbox3"));
    EXPECT_TRUE(waitUntil([&] { return befehle().contains(QStringLiteral("SE!")); }));
}

TEST_F(TornavixSim, DriveStopIsRecognisedByStopReply)
{
    bereitMachen();
    int gestoppt = 0;
    m_tv->setAnbindung({.antriebGestoppt = [&] { ++gestoppt; }});
    Tornavix::Zeiten z = kurzeZeiten();
    z.stoppLimit = 60000; // only the reply can end the wait here
    m_tv->setZeiten(z);
    m_tv->antriebStarten("16000");
    ASSERT_TRUE(m_tv->aufErsteDatenWarten().ok);
    m_tv->senden("SE!");
    m_tv->stoppAnfordern();
    EXPECT_TRUE(waitUntil([&] { m_tv->TVWerte(); return gestoppt > 0; }, 10000));
    EXPECT_EQ(m_mv.tvMotorlaeuft, 0);
    EXPECT_FALSE(m_tv->stoppanforderung());
}

TEST_F(TornavixSim, DriveCountsAsStoppedAfterTheTimeOut)
{
    bereitMachen();
    int gestoppt = 0;
    m_tv->setAnbindung({.antriebGestoppt = [&] { ++gestoppt; }});
    m_tv->setZeiten(Tornavix::Zeiten{}); // the electronics' 2.8 s, on a clock moved by hand
    ManualClock uhr;
    uhr.set(Clock::current().ms());
    Clock::setCurrent(&uhr);
    m_mv.tvMotorlaeuft = -1;
    m_tv->stoppAnfordern(); // no "SE!" sent, so no "STOP" comes
    uhr.advance(2800);
    m_tv->TVWerte();
    EXPECT_EQ(gestoppt, 0);
    EXPECT_EQ(m_mv.tvMotorlaeuft, -1);
    uhr.advance(1);
    m_tv->TVWerte();
    Clock::setCurrent(nullptr);
    EXPECT_EQ(gestoppt, 1);
    EXPECT_EQ(m_mv.tvMotorlaeuft, 0);
    EXPECT_FALSE(m_tv->stoppanforderung());
}

// The parse half of a recording on hand-made byte streams.
class TornavixAufzeichnung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        G().cfg.Glaettung = 0;
        G().cfg.LufKor = true;
        m_mv.tvt1 = 0.1f;
        m_mv.tvt2 = 0.01f;
        m_mv.tvt3 = 0.0001f;
        m_mv.tvt4 = 1.64f;
        m_mv.tvt4b = 23;
    }

    static void anhaengen(std::vector<uint8_t>& d, int16_t atem, int16_t mittel = 900, int16_t volumen = 10000,
                          uint8_t flasche = 145)
    {
        FrameParser::Messtelegramm t;
        t.atem = atem;
        t.mittel = mittel;
        t.volumen = volumen;
        t.flasche = flasche;
        const auto f = FrameParser::bauen(t);
        d.insert(d.end(), f.begin(), f.end());
    }

    TestHome m_home;
    MessVariablen m_mv;
};

TEST_F(TornavixAufzeichnung, AirTrapCorrectionBySamples50And100)
{
    struct Row { const char* name; int16_t bei100; bool luftfalle; };
    const Row rows[] = {
        {"-0.3 then -0.4 mbar sets the air trap", -4, true},
        {"-0.3 then -0.6 mbar does not", -6, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> d;
        for (int k = 1; k <= 121; ++k) {
            int16_t atem = k % 2 ? -2 : 2;
            if (k == 50)
                atem = -3;
            if (k == 100)
                atem = r.bei100;
            anhaengen(d, atem);
        }
        m_mv.iv = 120;
        Puffer p(131);
        Tornavix tv(m_mv);
        tv.TVMessen_auswerten(d, p.sicht());
        EXPECT_EQ(tv.luftfalle(), r.luftfalle);
        const float v = 10000 * 0.0001f;
        for (int t : {99, 101, 102, 103}) {
            SCOPED_TRACE(t);
            const float roh = (t % 2 ? -2 : 2) * 0.1f;
            const bool korrigiert = r.luftfalle && roh < 0 && t >= 100;
            EXPECT_FLOAT_EQ(p.a[t], korrigiert ? roh + roh * std::sin(1.6f * v) / 11.0f : roh);
        }
    }
}

TEST_F(TornavixAufzeichnung, SmoothingOfRecordedValues)
{
    G().cfg.Glaettung = 4;
    m_mv.tvSensor3 = 1; // bottle pressure on the third channel: its own ten-value mean
    std::vector<uint8_t> d;
    for (int k = 1; k <= 11; ++k)
        anhaengen(d, static_cast<int16_t>(10 * k));
    m_mv.iv = 10;
    Puffer p(21);
    Tornavix tv(m_mv);
    tv.TVMessen_auswerten(d, p.sicht());
    EXPECT_FLOAT_EQ(p.a[1], 1.0f);
    EXPECT_FLOAT_EQ(p.a[3], 3.0f);
    EXPECT_FLOAT_EQ(p.a[4], 2.5f);   // (4 + 3 + 2 + 1) / 4
    EXPECT_FLOAT_EQ(p.a[5], 3.125f); // (5 + 2.5 + 3 + 2) / 4, to three decimals
    const float flasche = (145 - 23) * 1.64f;
    EXPECT_FLOAT_EQ(p.c[8], flasche);
    EXPECT_FLOAT_EQ(p.c[9], 180.1f); // nine bottle values and index 0, to one decimal
}

// Mixed 8- and 11-byte frames: a sample without a new value of the chosen sensor takes the
// previous sample's, as a lost frame does; it stayed 0 and the curve fell to 0 between them.
TEST_F(TornavixAufzeichnung, ThirdChannelOfASensorHoldsItsValueBetweenItsFrames)
{
    struct Fall
    {
        const char* name;
        int16_t sensor3;
        uint8_t selektor; // of the frames that carry the chosen sensor
    };
    const Fall faelle[] = {{"sensor 5", 2, 1}, {"sensor 6", 3, 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        m_mv.tvSensor3 = f.sensor3;
        m_mv.tvt5 = m_mv.tvt6 = 1;
        m_mv.tvt5b = m_mv.tvt6b = 0;
        // Frames 1..41: odd ones 8 bytes, even ones 11 bytes alternating between the two
        // sensors; the chosen sensor's word is 100 + the frame's number.
        std::vector<uint8_t> d;
        std::vector<float> soll(41, 0.0f); // soll[t]: the value sample t must hold
        float letzter = 0;
        for (int k = 1; k <= 41; ++k) {
            FrameParser::Messtelegramm t;
            t.atem = 5;
            t.mittel = 900;
            if (k % 2 == 0) {
                t.selektor = (k / 2) % 2 == 0 ? 2 : 1;
                t.sensor = static_cast<int16_t>(t.selektor == f.selektor ? 100 + k : -7);
                if (t.selektor == f.selektor)
                    letzter = static_cast<float>(100 + k);
            }
            if (k <= 40)
                soll[static_cast<size_t>(k)] = letzter;
            const auto b = FrameParser::bauen(t);
            d.insert(d.end(), b.begin(), b.end());
        }
        m_mv.iv = 40;
        Puffer p(51);
        Tornavix tv(m_mv);
        tv.TVMessen_auswerten(d, p.sicht());
        for (int t = 1; t <= 40; ++t)
            ASSERT_EQ(p.c[t], soll[static_cast<size_t>(t)]) << t;
        EXPECT_EQ(p.c[1], 0.0f) << "no sensor value before its first frame";
    }
}

TEST_F(TornavixAufzeichnung, ShortOrBrokenStreamsArePadded)
{
    m_mv.iv = 12000;
    std::vector<uint8_t> d;
    for (int k = 1; k <= 9000; ++k)
        anhaengen(d, static_cast<int16_t>(k % 250 - 125), static_cast<int16_t>(900 + k % 7));
    Puffer p(12011);
    Tornavix tv(m_mv);
    tv.TVMessen_auswerten(d, p.sicht());
    EXPECT_EQ(m_mv.t, 12000);
    EXPECT_FLOAT_EQ(p.a[8999], static_cast<float>(8999 % 250 - 125) * 0.1f);
    // The stream's last frame is sample 9000 (its data ends with it); the rest repeat it.
    EXPECT_FLOAT_EQ(p.a[9000], static_cast<float>(9000 % 250 - 125) * 0.1f);
    EXPECT_FLOAT_EQ(p.b[9000], static_cast<float>(900 + 9000 % 7) * 0.01f);
    for (int k : {9001, 10000, 12000}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.ti[k], k);
        EXPECT_EQ(p.a[k], p.a[9000]);
        EXPECT_EQ(p.b[k], p.b[9000]);
    }

    // A lost first frame: the first sample comes from the next frame found.
    std::vector<uint8_t> e{0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    anhaengen(e, 42);
    anhaengen(e, 43);
    anhaengen(e, 44);
    m_mv.iv = 5;
    Puffer q(16);
    tv.TVMessen_auswerten(e, q.sicht());
    EXPECT_FLOAT_EQ(q.a[1], 4.2f);
    EXPECT_FLOAT_EQ(q.a[2], 4.3f);
    EXPECT_FLOAT_EQ(q.a[3], 4.4f);
    EXPECT_FLOAT_EQ(q.a[5], 4.4f);

    // Nothing at all: every sample is 0.
    Puffer leer(16);
    leer.a[3] = 7; // left from an earlier sweep
    tv.TVMessen_auswerten({}, leer.sicht());
    EXPECT_EQ(m_mv.t, 5);
    EXPECT_EQ(leer.a[3], 0.0f);
}

TEST_F(TornavixAufzeichnung, LiveSmoothingMeansOverTheRing)
{
    m_mv.tvSensor3 = 1;
    Tornavix tv(m_mv);
    EXPECT_EQ(tv.TVMW(0, 7.4f), 7.4f); // no smoothing: the raw value
    // The bottle pressure keeps its own ten-value mean, in whole counts; the empty ring pulls
    // the first means towards 0.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tv.TVMW(3, 10.f), static_cast<float>(i));
    }
    // Regression: a smoothing set larger than the ring the window opened with read past the ring.
    G().cfg.Glaettung = 25;
    EXPECT_EQ(tv.TVMW(0, 50.f), 2.f);
}

// The live parser against a pseudo-terminal whose other end the test writes itself, so that a
// poll answer can be cut where the test wants and the clock of the polls moved by hand.
class TornavixLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[128] = {};
        ASSERT_EQ(openpty(&m_gegenseite, &m_leitung, name, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(m_leitung, &t);
        cfmakeraw(&t);
        tcsetattr(m_leitung, TCSANOW, &t);
        fcntl(m_gegenseite, F_SETFL, fcntl(m_gegenseite, F_GETFL) | O_NONBLOCK);
        INI_schreiben(QStringLiteral("Ports"), QStringLiteral("COM1"), QString::fromLocal8Bit(name));
        G().cfg.Tvcomport = 1;
        G().cfg.TvSettings = QStringLiteral("115200,n,8,1");
        Clock::setCurrent(&m_uhr);
        m_tv = std::make_unique<Tornavix>(m_mv);
        ASSERT_TRUE(m_tv->ComportInit().ok);
        // The window's scalings.
        m_mv.tvt1 = 0.03f;
        m_mv.tvt2 = 0.0073f;
        m_mv.tvt4 = 1.64f;
        m_mv.tvt4b = 23;
        m_mv.tvt5 = m_mv.tvt6 = 1;
    }
    void TearDown() override
    {
        m_tv.reset();
        Clock::setCurrent(nullptr);
        ::close(m_gegenseite);
        ::close(m_leitung);
    }

    void schreiben(const std::vector<uint8_t>& b)
    {
        ASSERT_EQ(::write(m_gegenseite, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    }
    /// Runs the parser until the bytes written have been taken off the port.
    void lesen()
    {
        waitUntil([&] { return m_tv->datenWarten(); }, 2000);
        m_tv->TVWerte();
    }
    int abfragen()
    {
        QByteArray b;
        char c[256];
        waitUntil([&] {
            ssize_t n;
            while ((n = ::read(m_gegenseite, c, sizeof c)) > 0)
                b.append(c, n);
            return false;
        }, 50);
        return static_cast<int>(b.count("CM?\r"));
    }

    TestHome m_home;
    ManualClock m_uhr;
    MessVariablen m_mv;
    std::unique_ptr<Tornavix> m_tv;
    int m_gegenseite = -1, m_leitung = -1;
};

// Regression: a poll answer cut after 12 or 13 bytes (sensor 6 announced, its word missing)
// stopped the polls for good, and the live values froze. The cut answer is still read when its
// last bytes come; the next poll goes out on time either way, and what is still incomplete then
// is dropped, so that the next answer is read cleanly.
TEST_F(TornavixLive, CutPollAnswerNeitherStopsThePollsNorSpoilsTheNextAnswer)
{
    FrameParser::Messtelegramm t;
    t.atem = 0;
    t.mittel = 1300; // 9.49 bar
    t.flasche = 145;
    t.selektor = 1;
    t.sensor = 7;
    t.selektor2 = 2;
    t.sensor6 = 9;
    const std::vector<uint8_t> antwort = FrameParser::bauen(t);
    ASSERT_EQ(antwort.size(), 14u);

    for (const std::size_t schnitt : {12u, 13u}) {
        SCOPED_TRACE(schnitt);
        m_mv.tvmittel = 0;
        // The last bytes come before the next poll: the answer is read whole.
        schreiben({antwort.begin(), antwort.begin() + static_cast<std::ptrdiff_t>(schnitt)});
        lesen();
        EXPECT_EQ(m_mv.tvmittel, 0.0f);
        schreiben({antwort.begin() + static_cast<std::ptrdiff_t>(schnitt), antwort.end()});
        lesen();
        EXPECT_NEAR(m_mv.tvmittel, 1300 * 0.0073f, 1e-4);

        // The last bytes never come: the poll still goes out on time, and the remains are dropped.
        m_mv.tvmittel = 0;
        abfragen();
        schreiben({antwort.begin(), antwort.begin() + static_cast<std::ptrdiff_t>(schnitt)});
        lesen();
        m_uhr.advance(101);
        m_tv->TVWerte();
        EXPECT_EQ(abfragen(), 1) << "no poll while an answer was incomplete";
        EXPECT_TRUE(m_tv->empfangspuffer().isEmpty());
        schreiben(antwort);
        lesen();
        EXPECT_NEAR(m_mv.tvmittel, 1300 * 0.0073f, 1e-4) << "the next answer was not read";
    }
}

// Noise without a frame start (a wrong speed, a line left open) is not kept: the text the
// parser searches stays as short as with a clean line.
TEST_F(TornavixLive, ReceivedTextWithoutFramesIsNotKept)
{
    const std::vector<uint8_t> rauschen(500, 0x55);
    for (int i = 0; i < 20; ++i) {
        schreiben(rauschen);
        lesen();
        EXPECT_LE(m_tv->empfangspuffer().size(), 16) << "pass " << i;
    }
    // "STOP" in two parts is still seen while the drive stops.
    int gestoppt = 0;
    m_tv->setAnbindung({.antriebGestoppt = [&] { ++gestoppt; }});
    m_mv.tvMotorlaeuft = -1;
    m_tv->stoppAnfordern();
    schreiben({'S', 'T'});
    lesen();
    schreiben({'O', 'P'});
    lesen();
    EXPECT_EQ(gestoppt, 1);
}

// The start-up reads the [Tornavix] settings each time it runs, so a scaling changed in the
// settings file counts at the next start-up; a key that is missing keeps the window's value.
TEST(TornavixEinstellungenTest, StartUpTakesTheSettingsAsTheyAreNow)
{
    TestHome home;
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("t1"), QStringLiteral("2"));
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("Sensor3"), QStringLiteral("2"));
    MessVariablen mv;
    Tornavix tv(mv);
    tv.TVinit(); // no port: the scalings are taken all the same
    EXPECT_EQ(mv.tvt1, 2.0f);
    EXPECT_EQ(mv.tvSensor3, 2);
    EXPECT_EQ(mv.tvt2, 0.0073f); // the default of a scaling never set

    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("t1"), QStringLiteral("3"));
    tv.TVinit();
    EXPECT_EQ(mv.tvt1, 3.0f);

    TornavixEinstellungen e;
    e.t2 = 0.5f;
    tv.TVinit(e);
    EXPECT_EQ(mv.tvt1, 3.0f);
    EXPECT_EQ(mv.tvt2, 0.5f);
    EXPECT_EQ(mv.tvmess, 0);
}
