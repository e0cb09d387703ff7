#include "inspection/frmPruefRegler.h"

#include "inspection/pruefablauf_fixture.h"
#include "regulators/frmRegulatorSearch.h"

#include <QAction>
#include <QTimer>

namespace {

using Dialoge::Antwort;

// The regulator wizard over the run's station: regulator SN-2 (type 50, owner "Meer") and a
// second one, SN-3, of the same type without chip id.
class ReglerVorlauf : public Pruefablauf
{
protected:
    void SetUp() override
    {
        Pruefablauf::SetUp();
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha')");
        sql("insert into Geraetetypen (typid, oemid, typbez) values (50, 1, 'A-200')");
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID) values (?, 'SN-3', 50, 555)"),
            {kRegler + 1});
        // An owner without an Adresse row: the regulator cannot be shown.
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID) values (?, 'SN-4', 50, 999)"),
            {kRegler + 2});
    }
    void TearDown() override
    {
        delete frmRegulatorSearch_offen();
        Pruefablauf::TearDown();
    }
    /// Shows a regulator on the wizard's page and hands it over.
    void uebergeben(frmPruefRegler& w, qint64 geraet)
    {
        w.Schritt = 1;
        w.Regler_anzeigen(static_cast<double>(geraet));
        ASSERT_TRUE(w.CmdWeiter->isEnabled());
        QTest::mouseClick(w.CmdWeiter, Qt::LeftButton);
    }
};

TEST_F(ReglerVorlauf, ShowsOnlyAWholeRegulatorAndForwardWaitsForIt)
{
    frmPruefRegler* w = frmPruefRegler_zeigen();
    EXPECT_FALSE(haupt->mnuRevisionNeu->isEnabled());
    // Step 1 with empty boxes opens the search by itself; it is closed without a pick.
    bool gesucht = false;
    QTimer::singleShot(0, [&] {
        gesucht = frmRegulatorSearch_offen() && frmRegulatorSearch_offen()->isVisible();
        if (frmRegulatorSearch_offen())
            frmRegulatorSearch_offen()->cmdclose_Click();
    });
    QTest::mouseClick(w->CmdWeiter, Qt::LeftButton);
    EXPECT_EQ(w->Schritt, 1);
    EXPECT_TRUE(gesucht);
    EXPECT_FALSE(w->CmdWeiter->isEnabled());
    w->Regler_anzeigen(static_cast<double>(kRegler + 2));
    EXPECT_TRUE(w->lblGeraeteid->text().isEmpty()) << "owner row missing: nothing shown";
    w->Regler_anzeigen(static_cast<double>(kRegler));
    EXPECT_EQ(w->txtfields[2]->text(), QStringLiteral("ZEM0000000042"));
    EXPECT_EQ(w->txtRegler->text(), QStringLiteral("A-200"));
    EXPECT_EQ(w->lblOEM->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(w->txtUsername->text(), QStringLiteral(" Meer"));
    EXPECT_TRUE(w->CmdWeiter->isEnabled());
    EXPECT_FALSE(w->CmdFertig->isEnabled());
}

TEST_F(ReglerVorlauf, HandOverKeepsTheRunOfTheSameRegulatorAndDiscardsItForAnother)
{
    QPointer<frmPruefRegler> w = frmPruefRegler_zeigen();
    uebergeben(*w, kRegler);
    frmPruef* f = frmPruef_offen();
    ASSERT_TRUE(f);
    EXPECT_FALSE(w->isVisibleTo(haupt.get()));
    EXPECT_EQ(f->fPruefVorlauf.data(), w.data());
    EXPECT_EQ(f->txtName->text(), QStringLiteral(" Meer"));
    EXPECT_EQ(f->txtChipcardid->text(), QStringLiteral("ZEM0000000042"));
    EXPECT_EQ(f->AktPergID(), kPerg);

    struct Fall
    {
        const char* name;
        qint64 geraet;
        qint64 pergid; // the run afterwards
        int runs;      // Perg rows afterwards
    };
    const Fall faelle[] = {
        {"same regulator: the run goes on", kRegler, kPerg, 1},
        {"another regulator: the running run is discarded", kRegler + 1, kPerg + 1, 1},
        {"no chip id on either side: still the same regulator", kRegler + 1, kPerg + 1, 1},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        // Back in the inspection window returns to the wizard.
        QTest::mouseClick(f->CmdZurueck, Qt::LeftButton);
        EXPECT_TRUE(w->isVisibleTo(haupt.get()));
        w->Schritt = 1;
        w->Regler_anzeigen(static_cast<double>(c.geraet));
        QTest::mouseClick(w->CmdWeiter, Qt::LeftButton);
        EXPECT_EQ(f->AktPergID(), c.pergid);
        EXPECT_EQ(wert("select count(*) from Perg").toInt(), c.runs);
        EXPECT_EQ(G().ablauf.PruefStatus, 1);
    }

    // Closing the wizard closes the inspection window; the entry comes back.
    Dialoge::naechsteAntwort(Antwort::Yes);
    Fenster_entladen(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(frmPruef_offen(), nullptr);
    EXPECT_TRUE(haupt->mnuRevisionNeu->isEnabled());
}

// The inspection window's close closes its wizard too, and a wizard hidden behind a run keeps
// the entry off even when window 1 returns to its ready state.
TEST_F(ReglerVorlauf, EntryStaysOffWhileAWizardIsLoadedAndEachWindowClosesOnce)
{
    QPointer<frmPruefRegler> w = frmPruefRegler_zeigen();
    uebergeben(*w, kRegler);
    Messung* m = fenster1();
    ASSERT_TRUE(m);
    G().fenster.MessFensterNr = 1;
    m->Zustand(0);
    EXPECT_FALSE(haupt->mnuRevisionNeu->isEnabled());

    QPointer<frmPruef> f = frmPruef_offen();
    Dialoge::naechsteAntwort(Antwort::No);
    Fenster_entladen(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(haupt->mnuRevisionNeu->isEnabled());
    EXPECT_EQ(wert("select count(*) from Perg").toInt(), 0);
}

} // namespace
