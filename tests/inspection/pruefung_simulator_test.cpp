#include "inspection/frmPruef.h"

#include "devices/Umio.h"
#include "inspection/pruefablauf_fixture.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

namespace {

using Dialoge::Antwort;

// The run's fixture on a Tornavix bench whose electronics is the simulator on its
// pseudo-terminal: window 1 records real sweeps from it.
class PruefablaufSimulator : public Pruefablauf
{
protected:
    void SetUp() override
    {
        Pruefablauf::SetUp();
        Simulatorgeraet_einsetzen();
        ASSERT_TRUE(m_sim.starten(home.file(QStringLiteral("sim.log")), 100));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI"))).remove(u'\r');
        // One breathing cycle of the simulator's 2.4 s per sweep.
        ini.replace(QStringLiteral("\nTyp=0"), QStringLiteral("\nTyp=1")).replace(QStringLiteral("iv=300"), QStringLiteral("iv=2400"));
        ini += QStringLiteral("\n[Ports]\nCOM1=%1\n").arg(m_sim.pty());
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini);
        G().cfg.Banktyp = 1;
    }
    void TearDown() override
    {
        Pruefablauf::TearDown();
        Umio::setPort(nullptr);
        EXPECT_EQ(m_sim.offeneDeskriptoren(), 0) << "serial port left open";
        EXPECT_TRUE(m_sim.beenden()) << "simulator still running";
    }

    TornavixSimProzess m_sim;
};

// A hand-over runs the checklist on the simulated bench: the measurement step records a sweep
// from the electronics, saved as "not ok" into the running step; the yes/no step takes its
// verdict; the closing question ends the run mid-list, and the close stores its result.
TEST_F(PruefablaufSimulator, HandOverRunsTheChecklistOnTheSimulatedElectronics)
{
    frmPruef* f = uebergeben();
    ASSERT_EQ(G().ablauf.PruefStatus, 1);
    QPointer<Messung> w = fenster1();
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
    QTest::mouseClick(f->start, Qt::LeftButton);
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("SN-2"));

    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    Dialoge::naechsteAntwort(Antwort::No);
    QTest::mouseClick(w->pause, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return meldungen().size() >= 2; }, 30000)) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(meldungen(), (QStringList{text("Mess_Msgbox4"), text("mess_Msgbox5")}));
    const qint64 messid = wert("select MessID from Messung").toLongLong();
    ASSERT_GT(messid, 0);
    EXPECT_EQ(wert("select Messid from Pergschritte where Schritt = '1'").toLongLong(), messid);
    EXPECT_EQ(f->modell().text(0, Pruefung::kMessid), QString::number(messid));
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("not ok"), {}, {}, {}}));
    EXPECT_EQ(f->txtMessung[2]->text(), wert("select Atemweg_min from Messung").toString());
    EXPECT_FALSE(f->txtMessung[8]->text().isEmpty());
    EXPECT_TRUE(m_sim.befehle().contains(QStringLiteral("CC!1"))) << "one cycle driven by the electronics: "
                                                                  << m_sim.befehle().join(u' ').toStdString();
    ASSERT_EQ(f->nextstep, QStringLiteral("2"));

    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    Dialoge::naechsteAntwort(Antwort::No);
    QTest::mouseClick(f->start, Qt::LeftButton);
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("not ok"), QStringLiteral("OK"), text("Msgbox3"), {}}));
    EXPECT_EQ(G().ablauf.PruefStatus, 2);

    QTest::mouseClick(f->CmdWeiter, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return m_sim.befehle().contains(QStringLiteral("SB!")); })) << "standby at the close";
    QTest::mouseClick(f->CmdPruefergebnis_speichern, Qt::LeftButton);
    QPointer<frmPruef> zu(f);
    QTest::mouseClick(f->CmdFertig, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_EQ(wert("select Endergebnis || ' ' || status from Perg").toString(), text("Msgbox3") + QStringLiteral(" -1"));
}

} // namespace
