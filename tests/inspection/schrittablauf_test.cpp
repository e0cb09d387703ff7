// Leak, flow and vacuum steps of an inspection run from the inspection window: on the converter
// bench (the simulated converter) the leak test judges the extremes window 1 shows after the
// step's seconds, the flow test asks after its seconds or records a cancel; on the electronics
// (the simulator) the leak and vacuum tests talk to it; each time the run moves on.
#include "inspection/FlowTest.h"
#include "inspection/frmSondermessungen.h"
#include "inspection/mBarTest.h"

#include "devices/Umio.h"
#include "inspection/pruefablauf_fixture.h"
#include "platform/ParallelPort.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

#include <QApplication>
#include <QTest>

namespace {

using Dialoge::Antwort;

/// The shown dialog of class T, if any.
template <class T>
T* offen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        for (T* d : w->findChildren<T*>())
            if (d->isVisible())
                return d;
    return nullptr;
}

// Type 60 has its own checklist: two leak tests (wide limits, a lower limit above the resting
// pressure), two flow tests.
class Schrittablauf : public Pruefablauf
{
protected:
    void SetUp() override
    {
        Pruefablauf::SetUp();
        INI_schreiben(QStringLiteral("AD"), QStringLiteral("Parallelport"), QStringLiteral("Simulation"));
        MessGeraet_Fabrik_setzen({});
        G().cfg.Banktyp = 0;
        Schrittzeiten z;
        z.takt = 400; // two ticks are longer than a sweep of 300 ms
        Schrittzeiten_setzen(z);

        for (int m : {1, 3}) {
            sql(QStringLiteral("insert into Methoden (methodenid) values (?)"), {m});
            sql(QStringLiteral("insert into BaenkeMethoden (bankid, methodenid) values (2, ?)"), {m});
        }
        sql("insert into MethodenSP (methodenid, spid, bez, zs_param1, zs_param2, zs_param3) "
            "values (1, 2, 'Leak test', 'Dauer', 'min', 'max')");
        sql("insert into MethodenSP (methodenid, spid, bez, zs_param1, zs_param2) values (3, 2, 'Flow', 'Dauer', 'Flow')");
        const QList<QVariantList> schritte{{1, 1, 2, -50, 50}, {2, 1, 2, 0.5, QVariant()}, {3, 3, 1, 150, QVariant()},
                                           {4, 3, 1, 150, QVariant()}};
        for (const QVariantList& s : schritte)
            sql(QStringLiteral("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, MethodenID, Param1, Param2, "
                               "Param3, AnweisungsID) values ((select coalesce(max(PrID), 0) + 1 from Pruefprotokolle), "
                               "100001, 60, ?, ?, ?, ?, ?, 1)"),
                s);
    }
    void TearDown() override
    {
        Schrittzeiten_setzen({});
        Pruefablauf::TearDown();
        Umio::setPort(nullptr);
    }
};

TEST_F(Schrittablauf, LeakAndFlowStepsRunOnTheConverterBench)
{
    frmPruef* f = uebergeben(true, QStringLiteral("60"));
    ASSERT_EQ(f->modell().rowCount(), 4);
    EXPECT_EQ(f->modell().text(0, 3), QStringLiteral("Dauer: 2"));

    // Leak test with wide limits: the live loop goes on, and the verdict comes from the
    // extremes it showed.
    QTest::mouseClick(f->start, Qt::LeftButton);
    mBarTest* d = offen<mBarTest>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->DauerMax(), 2);
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1) << "the converter bench keeps sampling";
    ASSERT_TRUE(waitUntil([&] { return !ergebnisse().value(0).isEmpty(); }, 10000));
    EXPECT_EQ(ergebnisse().value(0), QStringLiteral("OK"));
    Messung* w = fenster1();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->ATU->text().isEmpty()) << "a sweep ended while the test ran";
    EXPECT_LT(Anzeigezahl(w->ATU->text()), 0.5) << "the resting pressure lies below the next step's limit";
    EXPECT_EQ(f->nextstep, QStringLiteral("2"));

    // A lower limit of 0.5 mbar above the resting pressure fails.
    QTest::mouseClick(f->start, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ergebnisse().value(1).isEmpty(); }, 10000));
    EXPECT_EQ(ergebnisse().value(1), text("Msgbox1"));

    // Flow test: the clock starts at the prompt, the question names the step's value.
    QTest::mouseClick(f->start, Qt::LeftButton);
    FlowTest* ft = offen<FlowTest>();
    ASSERT_TRUE(ft);
    EXPECT_TRUE(ft->Label1->isVisible());
    EXPECT_FALSE(ft->Timer1->isActive());
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(ft->Label1, Qt::LeftButton);
    EXPECT_FALSE(ft->Label1->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !ergebnisse().value(2).isEmpty(); }, 10000));
    EXPECT_EQ(ergebnisse().value(2), QStringLiteral("OK"));
    EXPECT_EQ(meldungen(),
              QStringList{text("FlowTest_Msgbox1") + QStringLiteral(" Flow: 150! ") + text("FlowTest_Msgbox1a")});

    // Cancelled before the prompt: "not ok", and the last step ends the run.
    QTest::mouseClick(f->start, Qt::LeftButton);
    ft = offen<FlowTest>();
    ASSERT_TRUE(ft);
    EXPECT_TRUE(ft->Label1->isVisible()) << "each loading shows the prompt again";
    QTest::mouseClick(ft->Command1, Qt::LeftButton);
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("OK"), text("Msgbox1"), QStringLiteral("OK"), text("Msgbox1")}));
    EXPECT_EQ(G().ablauf.PruefStatus, 2);
    EXPECT_EQ(offen<FlowTest>(), nullptr);
}

// The converter cannot be read: window 1 gets no sample and shows no extremes. Empty captions
// were read as 0 and passed the wide limits around 0 of the first leak step.
TEST_F(Schrittablauf, LeakStepWithoutAReadableConverterDoesNotPass)
{
    Umio::nichtErreichbar(QStringLiteral("no port in this test"));
    frmPruef* f = uebergeben(true, QStringLiteral("60"));
    Dialoge::leeren();
    QTest::mouseClick(f->start, Qt::LeftButton);
    ASSERT_TRUE(offen<mBarTest>());
    ASSERT_TRUE(waitUntil([&] { return !ergebnisse().value(0).isEmpty(); }, 10000));
    EXPECT_EQ(ergebnisse().value(0), text("Msgbox1"));
    Messung* w = fenster1();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ATU->text().isEmpty());
    EXPECT_TRUE(meldungen().contains(text("m_Bartest_KeineMessung") + u' ' + text("m_Bartest_OhneExtreme")))
        << meldungen().join(u'|').toStdString();
    EXPECT_EQ(f->nextstep, QStringLiteral("2"));
    EXPECT_EQ(offen<mBarTest>(), nullptr);
}

// Type 70 on the Tornavix simulator: a leak step, then a vacuum step with a limit of 5 ccm.
class SchrittablaufSimulator : public Pruefablauf
{
protected:
    void SetUp() override
    {
        Pruefablauf::SetUp();
        Simulatorgeraet_einsetzen();
        ASSERT_TRUE(m_sim.starten(home.file(QStringLiteral("sim.log")), 100,
                                  {QStringLiteral("--vacuum-ready-ms"), QStringLiteral("200"),
                                   QStringLiteral("--vacuum-result-ms"), QStringLiteral("600"),
                                   QStringLiteral("--vacuum-volume"), QStringLiteral("4.5")}));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI"))).remove(u'\r');
        ini.replace(QStringLiteral("\nTyp=0"), QStringLiteral("\nTyp=1"));
        ini += QStringLiteral("\n[Ports]\nCOM1=%1\n[Tornavix]\nUnterdruckKalibrierung=0.5\n").arg(m_sim.pty());
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini);
        G().cfg.Banktyp = 1;
        Schrittzeiten z;
        z.takt = 300;
        Schrittzeiten_setzen(z);

        for (int m : {1, 12}) {
            sql(QStringLiteral("insert into Methoden (methodenid) values (?)"), {m});
            sql(QStringLiteral("insert into BaenkeMethoden (bankid, methodenid) values (2, ?)"), {m});
        }
        sql("insert into MethodenSP (methodenid, spid, bez, zs_param1) values (1, 2, 'Leak test', 'Dauer')");
        sql("insert into MethodenSP (methodenid, spid, bez, zs_param2) values (12, 2, 'Vacuum', 'Limit')");
        for (const QVariantList& s : {QVariantList{1, 1, 30, QVariant()}, QVariantList{2, 12, QVariant(), 5}})
            sql(QStringLiteral("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, MethodenID, Param1, Param2, "
                               "AnweisungsID) values ((select coalesce(max(PrID), 0) + 1 from Pruefprotokolle), "
                               "100001, 70, ?, ?, ?, ?, 1)"),
                s);
    }
    void TearDown() override
    {
        Schrittzeiten_setzen({});
        Pruefablauf::TearDown();
        Umio::setPort(nullptr);
        EXPECT_EQ(m_sim.offeneDeskriptoren(), 0) << "serial port left open";
        EXPECT_TRUE(m_sim.beenden()) << "simulator still running";
    }

    TornavixSimProzess m_sim;
};

TEST_F(SchrittablaufSimulator, LeakAndVacuumStepsRunOnTheElectronics)
{
    frmPruef* f = uebergeben(true, QStringLiteral("70"));
    ASSERT_EQ(f->modell().rowCount(), 2);
    QPointer<Messung> w = fenster1();
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";

    // The leak test: the electronics measure, the operator says it passed.
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ergebnisse().value(0).isEmpty(); }, 15000)) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(ergebnisse().value(0), QStringLiteral("OK"));
    EXPECT_EQ(meldungen(), QStringList{text("m_Bartest7")});

    // The vacuum test: 4.5 ccm less the offset of 0.5 passes the limit of 5.
    QTest::mouseClick(f->start, Qt::LeftButton);
    frmSondermessungen* d = offen<frmSondermessungen>();
    ASSERT_TRUE(d);
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->CmdUnterdruck->isEnabled(); }, 10000));
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ergebnisse().value(1).isEmpty(); }, 10000));
    EXPECT_EQ(ergebnisse().value(1), text("Msgbox2"));
    EXPECT_EQ(wert("select R2 from Pergschritte where Schritt = '2'").toString(), QStringLiteral("Vol.=4.00 [ccm]"));
    EXPECT_EQ(G().ablauf.PruefStatus, 2) << "the last step ended the run";
    EXPECT_TRUE(w) << "window 1 stays for the run";
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
}

} // namespace
