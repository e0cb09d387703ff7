// The older dialect of the Tornavix device (the older measurement window): its start-up against
// the simulator and its live parser on a pseudo-terminal with a clock moved by hand.
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "devices/FrameParser.h"
#include "devices/MessVariablen.h"
#include "devices/Tornavix.h"
#include "devices/TornavixKurve.h"
#include "platform/Clock.h"
#include "support/ManualClock.h"
#include "support/TestHome.h"
#include "support/tornavix_sim_prozess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

Tornavix::Zeiten kurzeZeiten()
{
    Tornavix::Zeiten z;
    z.pause = 30;
    z.bereitLimit = 1; // the current start-up's deadline must not be the one used
    z.bereitLimitAelter = 20000;
    return z;
}

} // namespace

class TornavixAelterSim : public ::testing::Test
{
protected:
    void SetUp() override { G().cfg.Sprache = QStringLiteral("EN "); }

    void starten(const QStringList& optionen = {})
    {
        ASSERT_TRUE(m_sim.starten(m_home.file(QStringLiteral("sim%1.log").arg(++m_lauf)), 300, optionen));
        INI_schreiben(QStringLiteral("Ports"), QStringLiteral("COM1"), m_sim.pty());
        G().cfg.Tvcomport = 1;
        m_tv = std::make_unique<Tornavix>(m_mv, Tornavix::Variante::Aelter);
        m_tv->setZeiten(kurzeZeiten());
        ASSERT_TRUE(m_tv->ComportInit().ok);
    }

    void TearDown() override
    {
        if (m_tv) {
            m_tv->schliessen();
            m_tv.reset();
        }
        EXPECT_TRUE(m_sim.beenden());
    }

    TestHome m_home;
    TornavixSimProzess m_sim;
    MessVariablen m_mv;
    std::unique_ptr<Tornavix> m_tv;
    int m_lauf = 0; // each simulator run logs to a file of its own
};

TEST_F(TornavixAelterSim, StartUpSendsTheOlderSequenceWithoutProgressOrVersion)
{
    struct Row {
        const char* name;
        const char* option;  // simulator option, or nullptr
        int16_t tvmess;
        const char* meldung; // key of the message, or nullptr
        int limit;           // reply deadline, ms
    };
    const Row rows[] = {
        {"ready", nullptr, -1, nullptr, 20000},
        {"pressure fault", "--pressure-fault", 0, "Tornavix_Msgbox2", 20000},
        {"silent electronics time out", "--silent", 0, "Tornavix_Msgbox1", 1500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_mv = MessVariablen{};
        m_mv.tiv = 2400;
        starten(r.option ? QStringList{QString::fromLatin1(r.option)} : QStringList{});
        Tornavix::Zeiten z = kurzeZeiten();
        z.bereitLimitAelter = r.limit;
        m_tv->setZeiten(z);
        int fortschritt = 0, sperren = 0;
        TornavixAnbindung a;
        a.anlauf = [&](const Anlauffortschritt&) { ++fortschritt; };
        a.bedienungSperren = [&](bool) { ++sperren; };
        m_tv->setAnbindung(std::move(a));

        const Geraeteergebnis e = m_tv->TVinit();
        EXPECT_EQ(m_mv.tvmess, r.tvmess);
        EXPECT_EQ(e.ok, r.meldung == nullptr);
        if (r.meldung) {
            EXPECT_EQ(e.meldung.schluessel, QString::fromLatin1(r.meldung));
        }
        EXPECT_EQ(fortschritt, 0) << "the older start-up shows no progress window";
        EXPECT_EQ(sperren, 2) << "controls off and back";
        EXPECT_TRUE(m_tv->version().isEmpty());
        EXPECT_EQ(m_sim.befehle(), (QStringList{"CI!", "CC!1", "CP!2400", "CV!2500", "SP!"}));
        TearDown();
    }
}

TEST_F(TornavixAelterSim, PolledAnswersGiveTheLiveValues)
{
    starten();
    ASSERT_TRUE(m_tv->TVinit().ok);
    ASSERT_TRUE(waitUntil([&] { m_tv->TVWerte(); return m_mv.tvmittel > 9.0f; }, 10000));
    std::array<float, 4> werte{};
    ASSERT_TRUE(waitUntil([&] {
        m_tv->TVWerte();
        m_tv->TvWerteuebergabe(werte);
        return werte[3] != 0;
    }, 10000));
    EXPECT_FLOAT_EQ(werte[2], TornavixKurve::kSensor5);
    EXPECT_FLOAT_EQ(werte[3], TornavixKurve::kSensor6);
    EXPECT_TRUE(m_sim.befehle().contains(QStringLiteral("CM?")));
}

// The live parser on a line of our own: the bytes of each case are written, TVWerte runs.
class TornavixAelterLive : public ::testing::Test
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
        G().cfg.Glaettung = 0;
        m_uhr.set(1000000);
        Clock::setCurrent(&m_uhr);
        m_tv = std::make_unique<Tornavix>(m_mv, Tornavix::Variante::Aelter);
        ASSERT_TRUE(m_tv->ComportInit().ok);
        m_mv.tvt1 = 0.01f;
        m_mv.tvt2 = 0.01f;
        m_mv.tvt4 = 1;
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
        waitUntil([&] { return m_tv->datenWarten(); }, 2000);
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

namespace {

std::vector<uint8_t> antwort(int16_t atem, int16_t mittel)
{
    FrameParser::Messtelegramm t;
    t.atem = atem;
    t.mittel = mittel;
    t.selektor = 1;
    t.sensor = 7;
    t.selektor2 = 2;
    t.sensor6 = 9;
    return FrameParser::bauen(t);
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> bis(std::vector<uint8_t> a, std::size_t n)
{
    a.resize(n);
    return a;
}

} // namespace

TEST_F(TornavixAelterLive, FramesByDriveStateArrivalAndPlausibility)
{
    const std::vector<uint8_t> stop{'S', 'T', 'O', 'P', '\r'};
    struct Row {
        const char* name;
        bool motor;
        std::vector<uint8_t> daten;
        float mittel;     // expected tvmittel afterwards (-1 when untouched)
        bool pufferLeer;  // Empfangspuffer empty afterwards
    };
    const Row rows[] = {
        {"stopped, 12 bytes after the sync wait", false, std::vector<uint8_t>{1, 2} + bis(antwort(0, 900), 13), -1, false},
        {"stopped, 13 bytes after the sync", false, std::vector<uint8_t>{1, 2} + antwort(0, 900), 9.0f, true},
        {"stopped, a frame behind text", false, stop + antwort(0, 800), 8.0f, true},
        {"30 mbar and 30 bar pass", false, antwort(3000, 3000), 30.0f, true},
        {"-30 mbar and 0 bar pass", false, antwort(-3000, 0), 0.0f, true},
        {"30.01 mbar is dropped", false, antwort(3001, 700), -1, true},
        {"negative middle pressure is dropped", false, antwort(0, -1), -1, true},
        {"running, sync 8 and 11 places on: 8 bytes", true,
         bis(antwort(0, 600), 8) + std::vector<uint8_t>{0xEE, 1, 2, 0xEE}, 6.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_tv->TVWerte();
        abfragen();
        m_mv.tvmittel = -1;
        m_mv.tvMotorlaeuft = r.motor ? -1 : 0;
        schreiben(r.daten);
        m_tv->TVWerte();
        EXPECT_NEAR(m_mv.tvmittel, r.mittel, 1e-4);
        EXPECT_EQ(m_tv->empfangspuffer().isEmpty(), r.pufferLeer);
        // A poll answer still incomplete: the next poll goes out when due and the remnant goes.
        m_uhr.advance(101);
        m_tv->TVWerte();
        EXPECT_EQ(abfragen(), r.motor ? 0 : 1);
        EXPECT_TRUE(m_tv->empfangspuffer().isEmpty() || r.motor);
        while (!m_tv->empfangspuffer().isEmpty()) { // clear a running remnant for the next row
            m_mv.tvMotorlaeuft = 0;
            m_uhr.advance(101);
            m_tv->TVWerte();
        }
    }
    std::array<float, 4> werte{};
    m_tv->TvWerteuebergabe(werte);
    EXPECT_FLOAT_EQ(werte[2], 7.0f);
    EXPECT_FLOAT_EQ(werte[3], 9.0f);
}

TEST_F(TornavixAelterLive, StopWithoutReplyEndsAfterTheTimeOut)
{
    int gestoppt = 0;
    m_tv->setAnbindung({.antriebGestoppt = [&] { ++gestoppt; }});
    m_tv->setZeiten(Tornavix::Zeiten{});
    m_mv.tvMotorlaeuft = -1;
    m_tv->stoppAnfordern();
    m_uhr.advance(2800);
    m_tv->TVWerte();
    EXPECT_EQ(gestoppt, 0);
    EXPECT_EQ(abfragen(), 0) << "no poll while the drive runs";
    m_uhr.advance(1);
    m_tv->TVWerte();
    EXPECT_EQ(gestoppt, 1);
    EXPECT_EQ(m_mv.tvMotorlaeuft, 0);
    EXPECT_EQ(abfragen(), 1) << "stopped: the polls start";
}

// The benchmark of the older dialect's live second failed now and then with no live values or
// no curve; its own milliseconds ran beside the program's clock. While the drive runs the live
// parser takes what each call finds, whatever the clock says: a machine too slow to call it
// every millisecond loses no more frames than a fast one. Twelve seconds of frames, one per
// call, give the same values with the clock standing, moving with the frames and lagging far
// behind (a loaded machine), in both dialects.
TEST(TornavixLiveUhr, FramesGiveTheSameValuesWhateverTheClockDoes)
{
    TestHome home;
    G().cfg.Glaettung = 0;
    std::vector<QByteArray> frames;
    for (int64_t f = 1; f <= 12000; ++f) {
        const auto b = FrameParser::bauen(TornavixKurve::laufend(f, 2400, 2.5));
        frames.emplace_back(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    }
    for (Tornavix::Variante v : {Tornavix::Variante::Aktuell, Tornavix::Variante::Aelter}) {
        SCOPED_TRACE(v == Tornavix::Variante::Aelter ? "older" : "current");
        std::vector<float> erste;
        int64_t angenommen = -1;
        for (int schritt : {0, 1, 37}) {
            SCOPED_TRACE(schritt);
            ManualClock uhr;
            Clock::setCurrent(&uhr);
            MessVariablen mv;
            mv.tvMotorlaeuft = -1;
            mv.tvt1 = static_cast<float>(TornavixKurve::kAtemFaktor);
            mv.tvt2 = static_cast<float>(TornavixKurve::kMittelFaktor);
            std::vector<float> werte;
            {
                Tornavix tv(mv, v);
                for (const QByteArray& f : frames) {
                    uhr.advance(schritt);
                    tv.empfangen(f);
                    tv.TVWerte();
                    werte.push_back(mv.tvmittel);
                }
                if (angenommen < 0)
                    angenommen = tv.angenommeneTelegramme();
                EXPECT_EQ(tv.angenommeneTelegramme(), angenommen);
            }
            Clock::setCurrent(nullptr);
            if (erste.empty())
                erste = werte;
            EXPECT_EQ(werte, erste);
        }
        // One call parses at most one frame and drops what follows it: about every other frame.
        EXPECT_GT(angenommen, 12000 / 4);
        EXPECT_GT(erste.back(), 5.0f);
    }
}
