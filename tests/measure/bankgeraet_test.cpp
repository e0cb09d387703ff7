#include "measure/Bankgeraet.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Status.h"
#include "core/Zeichenflaeche.h"
#include "measure/Diagramme.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "devices/Umio.h"
#include "platform/ParallelPort.h"
#include "simulatorfenster_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Measurement window 1 with the real bench device: the electronics simulator on its
// pseudo-terminal, or the simulated converter.
class BankgeraetTest : public SimulatorfensterTest
{
protected:
    QStringList befehle() const { return m_sim.befehle(); }
};

TEST_F(BankgeraetTest, LiveWindowStartsTheElectronicsAndSendsStandbyOnClose)
{
    QPointer<Messung> w = liveFensterAmSimulator(200);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(w->vInfo, QStringLiteral("Vol."));
    EXPECT_TRUE(befehle().contains(QStringLiteral("SP!")));
    EXPECT_TRUE(haupt->mnuOptionen->isEnabled());

    // The live values come through the window's procedure.
    ASSERT_TRUE(waitUntil([&] { w->TVWerte(); return w->tvmittel != 0; }, 10000));
    std::array<float, 4> werte{};
    w->TvWerteuebergabe(werte);
    EXPECT_NEAR(werte[1], (145 - 23) * 1.64f, 0.01f);

    // Closing: standby to the electronics, and the port is given up with the window.
    ASSERT_TRUE(waitUntil([&] { return !w->Timer2->isActive(); }));
    Fenster_entladen(w);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return befehle().contains(QStringLiteral("SB!")); }));
    EXPECT_EQ(m_sim.offeneDeskriptoren(), 0);
}

// The device returns its results; the window shows them: the start-up's progress window with
// the electronics' version and the preparation bar, and a port that cannot open as an error
// message over the window.
TEST_F(BankgeraetTest, WindowShowsTheStartUpProgressAndTheDeviceMessages)
{
    QString titel, version;
    int hoechsterSchritt = -1, maximum = -1;
    QTimer beobachter;
    QObject::connect(&beobachter, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* s = qobject_cast<Status*>(w); s && s->isVisible()) {
                titel = s->windowTitle();
                if (s->Label->isVisible())
                    version = s->Label->text();
                hoechsterSchritt = std::max(hoechsterSchritt, s->Gauge1->value());
                maximum = s->Gauge1->maximum();
            }
    });
    beobachter.start(5);
    QPointer<Messung> w = liveFensterAmSimulator(400);
    beobachter.stop();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tvmess, -1);
    EXPECT_EQ(titel, Sprachtext(QStringLiteral("TVinit_Titel")));
    EXPECT_EQ(version, QStringLiteral("ZC V2.3 SIM"));
    EXPECT_EQ(maximum, 40);
    EXPECT_GT(hoechsterSchritt, 0) << "the preparation did not move the bar";
    for (QWidget* x : QApplication::allWidgets())
        if (auto* s = qobject_cast<Status*>(x)) {
            EXPECT_FALSE(s->isVisible()) << "the progress window stayed open";
        }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    Fenster_entladen(w);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 10000));

    Dialoge::leeren();
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(home.file(QStringLiteral("kein-port"))));
    G().cfg.Banktyp = 1;
    Neue_Messung_starten(0, 0);
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    EXPECT_EQ(Dialoge::aufrufe().front().text, Sprachtext(QStringLiteral("Mess_Msgbox8")));
    EXPECT_EQ(Dialoge::aufrufe().front().symbol, Dialoge::Symbol::Fehler);
}

TEST_F(BankgeraetTest, ConverterBenchSwitchesTheDriveOffOnLoad)
{
    einstellungen(0);
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Parallelport"), QStringLiteral("Simulation"));
    G().cfg.Banktyp = 0;
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    // Port_init set 0x60 (drive bit on), the drive went off right after.
    EXPECT_EQ(G().wandler.Portsteuerbyte, 0x40);
    ASSERT_NE(Umio::port(), nullptr);
    EXPECT_EQ(Umio::port()->read(0), 0x40);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// After the message that the port cannot be reached, the live window showed 69.6 mbar and
// 15.7 bar: without a port every bit read as 1, a full-scale value that looked measured.
TEST_F(BankgeraetTest, ConverterThatCannotBeReachedShowsNoValuesAndGivesNoneToRecordOrZero)
{
    einstellungen(0);
    G().cfg.Banktyp = 0;
    G().cfg.BankID = 2;
    const QString grund = QStringLiteral("ioperm(0x278): Operation not permitted");
    Umio::nichtErreichbar(grund);
    const QString meldung = Sprachtext(QStringLiteral("Umio_Msgbox1")) + u'\n' + grund;
    Neue_Messung_starten(0, 0);
    QPointer<Messung> w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    EXPECT_EQ(meldungen(), QStringList{meldung});

    // The live loop runs its sweep's time on, but stores and shows nothing.
    ASSERT_TRUE(waitUntil([&] { return w->t > 100; }, 10000)) << "the live loop did not run";
    EXPECT_TRUE(w->Atem->text().isEmpty()) << w->Atem->text().toStdString();
    EXPECT_TRUE(w->Mittel->text().isEmpty()) << w->Mittel->text().toStdString();
    EXPECT_EQ(w->amax, -9999.0f);
    EXPECT_EQ(w->bmin, 9999.0f);
    for (int i = 1; i <= w->t; ++i)
        ASSERT_EQ(w->puffer().a[static_cast<size_t>(i)], 0.0f) << i;

    // Measure records nothing: the message again, the window stays ready.
    Dialoge::leeren();
    w->pause->click();
    EXPECT_EQ(meldungen(), QStringList{meldung});
    EXPECT_EQ(w->propZustand, 0);

    // The zero adjust takes no voltage.
    const auto kalib = G().mess.Kalibrierwerte;
    Dialoge::leeren();
    w->CmdNullabgleich_Click();
    EXPECT_EQ(meldungen(), QStringList{meldung});
    EXPECT_EQ(G().mess.Kalibrierwerte, kalib);
}

// Regression: closing window 1 twice while the electronics started up (the start-up waits for
// READY with the event loop running) deleted the window and its device in the middle of that
// wait, and the program crashed. The close now waits for the start-up and then takes its course.
TEST_F(BankgeraetTest, CloseDuringStartUpWaitsForIt)
{
    QPointer<Messung> w = liveFensterAmSimulator(1000);
    ASSERT_TRUE(w);

    // The reused window starts the electronics again; the user closes it twice meanwhile.
    bool waehrendDesStarts = false;
    QTimer::singleShot(0, [&] {
        Fenster_entladen(w);
        Fenster_entladen(w);
        waehrendDesStarts = true;
    });
    Neue_Messung_starten(0, 0);
    ASSERT_TRUE(waehrendDesStarts);
    ASSERT_TRUE(w) << "the window went during the start-up";
    EXPECT_EQ(w->tvmess, -1);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 10000)) << "the close was not carried out";
    EXPECT_TRUE(waitUntil([&] { return befehle().contains(QStringLiteral("SB!")); }));
}

// Window 1 on the simulated electronics runs live: the middle-pressure chart receives the trace
// at the value the electronics sends (9.5 bar at rest), and at each sweep's end the labels show
// the sweep's values, coloured against the limit lines; changed lines show at the next sweep.
TEST_F(BankgeraetTest, LiveWindowFollowsTheSimulatedBench)
{
    QPointer<Messung> w = liveFensterAmSimulator(200);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    G().mess.GWL = -1;
    w->iv = 600; // short sweeps
    w->a_min = 0.5f; // the rest pressure of 0 mbar lies below
    w->a_max = 1;
    w->b_min = 9;
    w->b_max = 9.2f; // 9.5 bar lies above
    const QColor rot(255, 0, 0);
    const QColor gruen(0, 128, 0);
    const auto farbe = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };

    // The first sweep starts before the first frame came in (0 bar); the next ones are steady.
    ASSERT_TRUE(waitUntil([&] { return farbe(w->Mio) == rot && farbe(w->Miu) == gruen; }, 10000)) << "no sweep ended";
    EXPECT_EQ(w->Atem->text(), Format(0.0, QStringLiteral("#0.0")));
    EXPECT_EQ(w->Mittel->text(), Format(9.5, QStringLiteral("#0.0")));
    EXPECT_EQ(w->Mio->text(), Format(9.5, QStringLiteral("#0.0")));
    EXPECT_EQ(farbe(w->ATU), rot);
    EXPECT_EQ(farbe(w->AtO), gruen);
    EXPECT_EQ(farbe(w->Miu), gruen);

    w->a_min = -1;
    w->b_max = 10;
    EXPECT_TRUE(waitUntil([&] { return farbe(w->Mio) == gruen && farbe(w->ATU) == gruen; }, 10000));

    // The trace arrives sample by sample; every blue pixel of the chart lies on the row of
    // 9.5 bar (the ripple is below a pixel).
    const auto blau = [&](QImage& bild) {
        bild = w->Picture2->bild();
        int n = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                n += bild.pixelColor(x, y) == QColor(0, 0, 255);
        return n;
    };
    QImage bild;
    ASSERT_TRUE(waitUntil([&] { return blau(bild) > 100; }, 10000));
    const int zeile = w->Picture2->pixel(0, *Diagramm_y(9.5, w->sbmin, w->sbmax, w->Picture2->ScaleHeight())).y();
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixelColor(x, y) == QColor(0, 0, 255)) {
                EXPECT_LE(std::abs(y - zeile), 2) << x << ", " << y;
            }
}
