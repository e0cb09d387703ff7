#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/Umio.h"
#include "platform/Clock.h"
#include "platform/ParallelPort.h"
#include "platform/SimulatedParallelPort.h"
#include "platform/Atemsimulation.h"
#include "support/ManualClock.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

// Fakes only the I/O: logs every register access and answers status reads from a queue.
class RecordingPort final : public ParallelPort
{
public:
    struct Zugriff
    {
        char art; // 'w' or 'r'
        int offset;
        int wert;
        bool operator==(const Zugriff&) const = default;
    };

    void write(int offset, uint8_t value) override { log.push_back({'w', offset, value}); }
    uint8_t read(int offset) override
    {
        uint8_t s = 0x80; // data bit 0
        if (!status.empty()) {
            s = status.front();
            status.pop_front();
        }
        log.push_back({'r', offset, s});
        return s;
    }

    /// Queues the bits of `wert`, most significant first, as the port shows them (inverted).
    void bitsEinreihen(int wert, int anzahl)
    {
        for (int i = anzahl - 1; i >= 0; --i)
            status.push_back(((wert >> i) & 1) ? 0x00 : 0x80);
    }

    std::vector<int> geschrieben() const
    {
        std::vector<int> w;
        for (const auto& z : log)
            if (z.art == 'w')
                w.push_back(z.wert);
        return w;
    }

    std::vector<Zugriff> log;
    std::deque<uint8_t> status;
};

// A clock that moves on by itself each time it is read, so waits end without real time passing.
class LaufendeUhr final : public Clock
{
public:
    int64_t ms() const override { return m_ms += 3; }
    mutable int64_t m_ms = 0;
};

class Wandlertest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        G().cfg.Sprache = QStringLiteral("EN ");
        auto p = std::make_unique<RecordingPort>();
        m_port = p.get();
        Umio::setPort(std::move(p));
    }
    void TearDown() override
    {
        Umio::setPort(nullptr);
        Clock::setCurrent(nullptr);
    }

    TestHome m_home;
    RecordingPort* m_port = nullptr;
};

// The protocol of each converter, written out for control value c.
std::vector<int> folge10(int c)
{
    std::vector<int> f{c, c + 0x10, c};
    for (int i = 0; i < 20; ++i) {
        f.push_back(c + 0x08);
        f.push_back(c);
    }
    return f;
}

std::vector<int> folge12(int c)
{
    std::vector<int> f{c + 0x10, c};
    for (int i = 0; i < 14; ++i) {
        f.push_back(c + 0x08);
        f.push_back(c);
    }
    f.push_back(c + 0x10);
    return f;
}

} // namespace

TEST_F(Wandlertest, PortInitAndDriveOutput)
{
    struct Row { const char* name; int16_t typ; int init; int an; int aus; };
    const Row rows[] = {
        {"10-bit converter", 4, 0x60, 0x60, 0x40},
        {"12-bit converter", 8, 0xE0, 0xE0, 0xC0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_port->log.clear();
        G().mess.DAWandlerTyp = r.typ;
        G().mess.PortBasis = 0;
        Port_init();
        EXPECT_EQ(G().mess.PortBasis, 888);
        Ausgang_setzen(1);
        Ausgang_setzen(0);
        Ausgang_setzen(1);
        EXPECT_EQ(m_port->geschrieben(), (std::vector<int>{r.init, r.aus, r.an, r.aus}));
    }
    // Test mode: nothing is written, every channel reads 5 V.
    m_port->log.clear();
    G().mess.DAWandlerTyp = 0;
    Port_init();
    Ausgang_setzen(0);
    EXPECT_TRUE(m_port->log.empty());
    EXPECT_EQ(Kanal_Spannung(2), 5.0);
}

TEST_F(Wandlertest, RegisterSequenceOfEachChannel)
{
    struct Row { const char* name; int16_t typ; int steuerbyte; int kanal; };
    const Row rows[] = {
        {"10-bit channel 1, drive off", 4, 0x40, 1},
        {"10-bit channel 2, drive on", 4, 0x60, 2},
        {"10-bit channel 3, drive off", 4, 0x40, 3},
        {"12-bit channel 1, drive off", 8, 0xC0, 1},
        {"12-bit channel 2, drive on", 8, 0xE0, 2},
        {"12-bit channel 3, drive off", 8, 0xC0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_port->log.clear();
        G().mess.DAWandlerTyp = r.typ;
        G().wandler.Portsteuerbyte = static_cast<int16_t>(r.steuerbyte);
        Kanal_Spannung(r.kanal);
        const int c = r.steuerbyte + r.kanal - 1;
        EXPECT_EQ(m_port->geschrieben(), r.typ == 4 ? folge10(c) : folge12(c));
        int lesen = 0;
        for (const auto& z : m_port->log)
            if (z.art == 'r') {
                EXPECT_EQ(z.offset, 1);
                ++lesen;
            }
        EXPECT_EQ(lesen, r.typ == 4 ? 20 : 14);
        EXPECT_EQ(G().wandler.Portsteuerbyte, r.steuerbyte); // a conversion keeps the control byte
    }
}

TEST_F(Wandlertest, VoltageOfRawValues)
{
    struct Row { const char* name; int16_t typ; int roh; double volt; };
    const Row rows[] = {
        {"12-bit 0", 8, 0, -10.0},
        {"12-bit 2048", 8, 2048, 0.0},
        {"12-bit 4095", 8, 4095, 9.9951171875},
        {"10-bit 0", 4, 0, 0.0},
        {"10-bit 512", 4, 512, 5.0},
        {"10-bit 1023", 4, 1023, 9.990234375},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        G().mess.DAWandlerTyp = r.typ;
        m_port->status.clear();
        if (r.typ == 4) {
            m_port->bitsEinreihen(0x2AA, 10); // the previous conversion, not used
            m_port->bitsEinreihen(r.roh, 10);
        } else {
            m_port->bitsEinreihen(0x3, 2); // leading bits, masked off
            m_port->bitsEinreihen(r.roh, 12);
        }
        EXPECT_EQ(Kanal_Spannung(1), r.volt);
    }
}

TEST_F(Wandlertest, TwoPointCalibration)
{
    struct Row { const char* name; int kanal; double volt; double druck; };
    const Row rows[] = {
        {"breathing pressure low point", 1, 4.847, -10.0},
        {"breathing pressure high point", 1, 6.463, 15.0},
        {"middle pressure", 2, 6.021, 9.4},
        {"third sensor", 3, 1.885, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto p = Zweipunktkalibrierung(r.kanal, r.volt);
        ASSERT_TRUE(p);
        EXPECT_NEAR(*p, r.druck, 1e-9);
    }
    EXPECT_FALSE(Kalibrierung_pruefen());

    // Equal calibration voltages give no pressure and are named as a calibration error.
    G().mess.Kalibrierwerte[2] = G().mess.Kalibrierwerte[1]; // [Kalib] t2 = t1
    EXPECT_FALSE(Zweipunktkalibrierung(1, 5.0));
    EXPECT_TRUE(Zweipunktkalibrierung(2, 5.0));
    const auto meldung = Kalibrierung_pruefen();
    ASSERT_TRUE(meldung);
    EXPECT_EQ(*meldung, Sprachtext(QStringLiteral("Kalib_Fehler")).arg(QStringLiteral("1")));
    EXPECT_TRUE(meldung->contains(u'1'));
}

TEST_F(Wandlertest, WaitForThePositionInput)
{
    LaufendeUhr uhr;
    Clock::setCurrent(&uhr);
    // Stuck at 0: two tries of 5 s, then 0.
    EXPECT_EQ(Auf_Eingang_warten(), 0);
    EXPECT_GE(uhr.m_ms, 10000);

    // The input closes from the fifth reading on: the first try takes it when the newest
    // reading and the one three earlier are 1.
    for (int i = 0; i < 4; ++i)
        m_port->status.push_back(0x80);
    for (int i = 0; i < 10; ++i)
        m_port->status.push_back(0xC0);
    m_port->log.clear();
    const int32_t stempel = Auf_Eingang_warten();
    EXPECT_NE(stempel, 0);
    int lesen = 0;
    for (const auto& z : m_port->log)
        lesen += z.art == 'r';
    EXPECT_EQ(lesen, 8);
}

TEST_F(Wandlertest, StampsAndSpansAcrossTheWrap)
{
    EXPECT_EQ(Zeitspanne(5, -7), 12);
    EXPECT_EQ(Zeitspanne(static_cast<int32_t>(0x80000005u), 0x7FFFFFFB), 10);
    ManualClock uhr;
    uhr.set((int64_t{1} << 32) + 42);
    Clock::setCurrent(&uhr);
    Zeitmessung z;
    EXPECT_EQ(Zeitstempel(z), 0);
    EXPECT_EQ(z.Jetzt, 42);
}

// The simulated converter answers the same bit protocol: what the routines read back is the
// breathing curve within one step of the converter.
TEST_F(Wandlertest, SimulatedConverterFollowsTheBreathingCurve)
{
    ManualClock uhr;
    Clock::setCurrent(&uhr);
    struct Row { const char* name; int16_t typ; int bits; double schritt; };
    const Row rows[] = {
        {"10-bit", 4, 10, 10.0 / 1024}, {"12-bit", 8, 12, 10.0 / 2048}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        uhr.set(1000);
        Umio::setPort(std::make_unique<SimulatedParallelPort>(uhr, r.bits));
        G().mess.DAWandlerTyp = r.typ;
        Port_init(); // drive on from here
        for (int64_t t : {0, 300, 600, 1500}) {
            SCOPED_TRACE(t);
            uhr.set(1000 + t);
            const Atemwerte soll = Atemkurve(static_cast<double>(t), 2400, 2.5);
            const double mbarJeVolt = 25 / (6.463 - 4.847);
            EXPECT_NEAR(*Zweipunktkalibrierung(1, Kanal_Spannung(1).value()), soll.atem, r.schritt * mbarJeVolt);
            EXPECT_NEAR(*Zweipunktkalibrierung(2, Kanal_Spannung(2).value()), soll.mittel, r.schritt * 9.4 / 5.933);
            EXPECT_NEAR(*Zweipunktkalibrierung(3, Kanal_Spannung(3).value()), soll.flasche, r.schritt * 210 / 6.264);
        }
        Ausgang_setzen(1); // drive off: the bench rests
        EXPECT_NEAR(*Zweipunktkalibrierung(1, Kanal_Spannung(1).value()), 0.0, r.schritt * 25 / 1.616);
    }
}
