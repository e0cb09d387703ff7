// The converter sweep as a plain function: deadlines on the program's clock, true sample times,
// and no event handled while it settles, waits for the trigger or samples.
#include "measure/Aufnahme.h"
#include "support/ManualClock.h"

#include "core/Globals.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "measure/MessGeraet.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {


// A converter whose channels answer fixed voltages and that posts an event at its first reading.
class Wandler final : public MessGeraet
{
public:
    bool ComportInit(MessVariablen&) override { return false; }
    void TVinit(MessVariablen&) override {}
    void TVWerte(MessVariablen&) override {}
    void TvWerteuebergabe(MessVariablen&, std::array<float, 4>&) override {}
    void TVMessen(MessVariablen&, Messpuffer&) override {}
    float TVMW(MessVariablen&, int16_t, float w) override { return w; }
    float TVMW1(MessVariablen&, Messpuffer&, int16_t, float w) override { return w; }
    bool senden(const QByteArray&) override { return false; }
    void Antrieb_starten(MessVariablen&, int) override {}
    bool Auf_Daten_warten(MessVariablen&) override { return false; }
    void Stopp_anfordern(MessVariablen&) override {}
    void Port_init() override {}
    void Ausgang_setzen(int) override {}
    bool Wandler_erreichbar() override { return true; }
    std::optional<double> Kanal_Spannung(int kanal) override
    {
        if (lesungen++ == 0)
            QTimer::singleShot(0, [this] { ereignisBeiLesung = lesungen; });
        return kanal;
    }
    int Eingang_lesen() override { return 1; }
    int32_t Auf_Eingang_warten() override { return 0; }

    int lesungen = 0;
    int ereignisBeiLesung = -1; // readings done when the posted event ran
};


TEST(Wandlersweep, KeepsSamplesAndTrueTimesAndHandlesNoEventUntilItEnds)
{
    struct Fall
    {
        const char* name;
        int64_t schritt; // ms per clock reading
        int16_t sr;      // sample period, ms
        bool trigger;    // wait for the breathing trigger first
        bool puenktlich; // every deadline can be kept
    };
    const Fall faelle[] = {{"on time", 1, 4, false, true},
                           {"late readings skip deadlines, after the trigger", 3, 2, true, false},
                           {"one ms, slower than the readings", 1, 1, false, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SchrittUhr uhr(f.schritt, 4294967296LL - 300); // the 32-bit stamps wrap during the sweep
        UhrTausch tausch(&uhr);
        MessVariablen w;
        w.iv = 600;
        w.sr = f.sr;
        w.imax = 600 / f.sr;
        w.atd = w.mit = -1;
        w.tem = 0;
        Messpuffer p;
        Wandler g;

        const int64_t vorher = uhr.ms();
        Wandler_beruhigen(200);
        EXPECT_GE(uhr.ms() - vorher, 200);
        if (f.trigger) {
            Auf_Atemtrigger_warten(g); // channel 1 never falls through zero: it ends after 6 s
            EXPECT_GE(uhr.ms() - vorher, 6200);
            EXPECT_GT(g.lesungen, 500);
        }
        const int32_t start = Wandler_abtasten(w, p, g);
        EXPECT_EQ(g.ereignisBeiLesung, -1) << "an event ran during the recording";
        QCoreApplication::processEvents();
        EXPECT_EQ(g.ereignisBeiLesung, g.lesungen);

        ASSERT_GT(w.t, 10);
        EXPECT_LE(w.t, w.imax);
        EXPECT_GE(p.obergrenze(), w.imax);
        for (int32_t i = 1; i <= w.t; ++i) {
            const auto k = static_cast<size_t>(i);
            ASSERT_GT(p.ti[k], p.ti[k - 1]) << "sample " << i;
            // Never before its deadline.
            ASSERT_GE(p.ti[k], i * f.sr) << "sample " << i;
            ASSERT_EQ(p.a[k], 1.0f);
            ASSERT_EQ(p.b[k], 2.0f);
            ASSERT_EQ(p.c[k], 0.0f);
        }
        if (f.puenktlich) {
            // On time: every deadline taken, each sample one clock reading after it.
            EXPECT_EQ(p.ti[1], f.sr + 1);
            EXPECT_EQ(p.ti[10] - p.ti[9], f.sr);
        }
        if (w.t < w.imax) {
            EXPECT_GT(p.ti[static_cast<size_t>(w.t)], w.iv);
            EXPECT_LE(p.ti[static_cast<size_t>(w.t - 1)], w.iv);
        }
        EXPECT_NE(start, 0);
    }
}

} // namespace
