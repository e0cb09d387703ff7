#include "measure/Messfensterregister.h"
#include "core/Nachbardienste.h"
#include "regulators/Reglerbefehle.h"
#include "regulators/frmRegulators.h"

#include "measure/messfenster_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The regulator window opened by a measurement window ("Messung"): it shows the regulator of the
// window's frame, and a delete of that regulator empties the frame of live window 1.
class ReglerAusMessfenster : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().benutzer.Rechte = QStringLiteral("#13#");
        G().cfg.Sprache = QStringLiteral("EN ");
        for (const char* snr : {"A", "B", "C"})
            sql(QStringLiteral("insert into geraete (geraeteid, seriennr, eigentuemerid) "
                               "values ((select coalesce(max(geraeteid), 100001000000) + 1 from geraete), ?, 0)"),
                {QString::fromLatin1(snr)});
        einstellungen(2);
        Neue_Messung_starten(0, 0);
        fenster = G().fenster.MessFenster.value(1);
    }
    void TearDown() override
    {
        delete frmRegulators_offen();
        MessfensterTest::TearDown();
    }

    Messfenster* fenster = nullptr;
};

TEST_F(ReglerAusMessfenster, ShowsTheFramesRegulatorAndDeleteEmptiesTheFrame)
{
    ASSERT_TRUE(fenster);
    G().fenster.MessFensterNr = 1;
    Tag_setzen(fenster->FraRegler, QStringLiteral("100001000002"));
    fenster->txtRegSerienNr->setText(QStringLiteral("B"));
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    frmRegulators* r = frmRegulators_laden();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lblStatus->text(), QStringLiteral("2/ 3"));
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("B"));
    EXPECT_FALSE(r->CmdTakeRegulator->isHidden());

    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    r->cmdDelete_Click();
    EXPECT_EQ(Tag(fenster->FraRegler), QString());
    EXPECT_EQ(fenster->txtRegSerienNr->text(), QString());
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("A"));

    // A frame regulator that no longer exists: the window stands on the last regulator.
    delete r;
    Tag_setzen(fenster->FraRegler, QStringLiteral("100001000002"));
    r = frmRegulators_laden();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lblStatus->text(), QStringLiteral("2/ 2"));
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("C"));
}

TEST_F(ReglerAusMessfenster, RegulatorButtonServiceOpensTheWindowWithItsBookmark)
{
    ASSERT_TRUE(fenster);
    Reglerbefehle_anbinden(*haupt);
    G().fenster.MessFensterNr = 1;
    Tag_setzen(fenster->FraRegler, QStringLiteral("100001000003"));
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    Nachbardienste::Regulators_zeigen(QStringLiteral("100001000003"));
    frmRegulators* r = frmRegulators_offen();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("C"));
    EXPECT_EQ(r->ReglerIdBookmark.toLongLong(), 100001000003LL);
}

} // namespace
