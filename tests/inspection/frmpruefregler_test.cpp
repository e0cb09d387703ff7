#include "inspection/frmPruefRegler.h"

#include "inspection/pruefablauf_fixture.h"
#include "regulators/frmRegulatorSearch.h"

#include <QAction>
#include <QTimer>
#include <QTreeWidget>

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
    Dialoge::leeren();
    w->Regler_anzeigen(static_cast<double>(kRegler + 2));
    EXPECT_TRUE(w->lblGeraeteid->text().isEmpty()) << "owner row missing: nothing shown";
    EXPECT_EQ(meldungen(), QStringList{text("PruefRegler_Unvollstaendig")});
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

// The search's pick never reached the wizard: it was read from the picker after its modal
// showing, which deletes the picker as it ends. Goto and a double click now hand it over, and a
// pick whose owner row is missing is said instead of dropped without a word.
TEST_F(ReglerVorlauf, PickFromTheSearchFillsThePageOrSaysWhyNot)
{
    struct Fall
    {
        const char* name;
        const char* seriennummer;
        bool doppelklick;
        qint64 gezeigt; // 0: nothing shown
    };
    const Fall faelle[] = {
        {"Regler uebernehmen", "SN-2", false, kRegler},
        {"double click", "SN-3", true, kRegler + 1},
        {"owner row missing", "SN-4", false, 0},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        QPointer<frmPruefRegler> w = frmPruefRegler_zeigen();
        Dialoge::leeren();
        bool gesucht = false;
        QTimer::singleShot(0, [&] {
            frmRegulatorSearch* p = frmRegulatorSearch_offen();
            ASSERT_TRUE(p && p->isVisible());
            p->txtSnr->setText(QLatin1String(c.seriennummer));
            p->CmdSearch_Click();
            gesucht = true;
            EXPECT_EQ(p->Geraeteliste->topLevelItemCount(), 1);
            if (c.doppelklick) {
                QTreeWidget* l = p->Geraeteliste;
                const QPoint mitte = l->visualItemRect(l->topLevelItem(0)).center();
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, mitte); // the press a double click follows
                QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, mitte);
            } else {
                QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);
            }
            EXPECT_FALSE(p->isVisible()) << "the pick hides the search";
            if (p->isVisible())
                p->cmdclose_Click();
        });
        QTest::mouseClick(w->CmdWeiter, Qt::LeftButton); // step 1 opens the search by itself
        ASSERT_TRUE(gesucht);
        EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
        if (c.gezeigt) {
            EXPECT_EQ(w->lblGeraeteid->text(), QString::number(c.gezeigt));
            EXPECT_EQ(w->txtfields[8]->text(), QLatin1String(c.seriennummer));
            EXPECT_EQ(w->lbltypid->text(), QStringLiteral("50"));
            EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
            ASSERT_TRUE(w->CmdWeiter->isEnabled());
            QTest::mouseClick(w->CmdWeiter, Qt::LeftButton);
            ASSERT_TRUE(frmPruef_offen());
            EXPECT_EQ(frmPruef_offen()->lblGeraeteid->text(), QString::number(c.gezeigt));
        } else {
            EXPECT_EQ(meldungen(), QStringList{text("PruefRegler_Unvollstaendig")});
            EXPECT_TRUE(w->lblGeraeteid->text().isEmpty());
            EXPECT_FALSE(w->CmdWeiter->isEnabled());
        }
        Dialoge::naechsteAntwort(Antwort::No);
        Fenster_entladen(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
}


TEST_F(ReglerVorlauf, AFailedReadIsLoggedAndShownAndThePageStays)
{
    frmPruefRegler* w = frmPruefRegler_zeigen();
    w->Regler_anzeigen(static_cast<double>(kRegler));
    sql("alter table Geraete rename to weg");
    Dialoge::leeren();
    w->Regler_anzeigen(static_cast<double>(kRegler + 1));
    sql("alter table weg rename to Geraete");
    const QStringList m = meldungen();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.front().contains(QLatin1String("Geraete"), Qt::CaseInsensitive)) << m.front().toStdString();
    EXPECT_EQ(Dialoge::aufrufe().front().symbol, Dialoge::Symbol::Fehler);
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("Zembra.Log"))).contains(m.front()));
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("SN-2")) << "the regulator shown before stays";
}

} // namespace
