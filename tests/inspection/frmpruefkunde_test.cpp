/*
 * Tests the customer wizard on top of the run fixture, with a second regulator and one whose type
 * row is missing. The test queues a zero-delay timer before clicking forward, so the timer drives
 * the address search while it is open. It then checks the customer fields, the regulator list and
 * its header sort, and hands a regulator over to the inspection window. Last, it closes the wizard
 * and checks the stored column width and the menu entry.
 */
#include "inspection/frmPruefKunde.h"

#include "inspection/pruefablauf_fixture.h"
#include "regulators/frmSearchadress.h"

#include <QTimer>
#include <QTreeWidget>

namespace {

// The customer wizard: customer 555 "Meer" owns SN-2 (chip ZEM0000000042), SN-3 (no chip id) and
// SN-9, whose type row is missing.
class KundeVorlauf : public Pruefablauf
{
protected:
    void SetUp() override
    {
        Pruefablauf::SetUp();
        sql("update Adresse set Vorname = 'Eva', Firma = 'Tauchbasis', ort = 'Kiel' where AdressID = 555");
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha')");
        sql("insert into Geraetetypen (typid, oemid, typbez) values (50, 1, 'A-200')");
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID) values (?, 'SN-3', 50, 555)"),
            {kRegler + 1});
        // Type 99 has no Geraetetypen row, and the list check below expects SN-9 to be left out of
        // the list.
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID) values (?, 'SN-9', 99, 555)"),
            {kRegler + 2});
    }
    /// The address search, once open, finds "Meer" and takes it.
    static void meerNehmen()
    {
        // The timer fires from the event loop that the forward click enters, so the search is
        // already open when this runs; a failed ASSERT here leaves only the lambda.
        QTimer::singleShot(0, [] {
            frmSearchadress* p = frmSearchadress_offen();
            ASSERT_TRUE(p);
            p->txtFields1->setText(QStringLiteral("Meer"));
            p->CmdSearch_Click();
            p->Adressliste->setCurrentItem(p->Adressliste->topLevelItem(0));
            QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);
        });
    }
    // Collects column n of every top-level row in display order, so sort checks compare whole
    // lists.
    static QStringList spalte(QTreeWidget* l, int n)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(n);
        return r;
    }
};

TEST_F(KundeVorlauf, PicksTheCustomerThenARegulatorAndHandsItOver)
{
    QPointer<frmPruefKunde> w = frmPruefKunde_zeigen();
    meerNehmen();
    QTest::mouseClick(w->CmdWeiter, Qt::LeftButton); // step 1 opens the search by itself
    EXPECT_EQ(G().ablauf.AdressSucheAufrufer, QStringLiteral("OK"));
    EXPECT_EQ(w->txtfields[17]->text(), QStringLiteral("Eva Meer"));
    EXPECT_EQ(w->txtfields[3]->text(), QStringLiteral("Tauchbasis"));
    EXPECT_EQ(w->lblUserID->text(), QStringLiteral("555"));
    EXPECT_EQ(spalte(w->Geraeteliste, 1), (QStringList{QStringLiteral("SN-2"), QStringLiteral("SN-3")}));
    EXPECT_FALSE(w->CmdWeiter->isEnabled());

    // header clicks: ascending, then descending
    w->Geraeteliste_ColumnClick(1);
    EXPECT_EQ(spalte(w->Geraeteliste, 1), (QStringList{QStringLiteral("SN-2"), QStringLiteral("SN-3")}));
    // A second click on the same column reverses the order from ascending to descending.
    w->Geraeteliste_ColumnClick(1);
    EXPECT_EQ(spalte(w->Geraeteliste, 1), (QStringList{QStringLiteral("SN-3"), QStringLiteral("SN-2")}));

    // SN-3 has no chip id: it hands over an empty one
    w->Geraeteliste_ItemClick(w->Geraeteliste->topLevelItem(0));
    EXPECT_TRUE(w->CmdWeiter->isEnabled());
    QTest::mouseClick(w->CmdWeiter, Qt::LeftButton);
    frmPruef* f = frmPruef_offen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->lblGeraeteid->text(), QString::number(kRegler + 1));
    EXPECT_EQ(f->txtChipcardid->text(), QString());
    EXPECT_EQ(f->txtName->text(), QStringLiteral("Eva Meer"));
    // The hand-over creates the first run, so it gets the fixture's first key.
    EXPECT_EQ(f->AktPergID(), kPerg);

    // widths kept for the next wizard
    w->Geraeteliste->setColumnWidth(2, 150);
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    Fenster_entladen(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Column 2 is stored under Spbreite3, and the 150 set above is stored as 2250, fifteen times
    // the width.
    EXPECT_EQ(INI_lesen(QStringLiteral("frmPruefKunde"), QStringLiteral("Spbreite3"), QString()),
              QStringLiteral("2250"));
    EXPECT_TRUE(haupt->mnuRevisionNeu->isEnabled());
}

} // namespace
