/*
 * Drives the regulator register and the regulator picker from the measurement windows through the
 * global state G(). The caller tag in G().ablauf.Regler_Aufrufer decides where a chosen regulator
 * goes, and G().fenster.MessFensterNr picks the live measurement window that Take or Goto fills.
 * Each test builds rows with sql(), opens windows through the service functions or real mouse
 * clicks, and reads back the frame's Tag and text fields. The register's Search click returns only
 * after the picker is done, so the picker's steps are queued with QTimer::singleShot before that
 * click.
 */
#include "measure/Messfensterregister.h"
#include "core/Nachbardienste.h"
#include "measure/Messbefehle.h"
#include "measure/Messung.h"
#include "measure/frmNeuMessungDlg.h"
#include "regulators/Reglerbefehle.h"
#include "regulators/frmRegulatorSearch.h"
#include "regulators/frmRegulators.h"

#include "measure/messfenster_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <utility>
#include <QTreeWidget>

namespace {

// The regulator window opened by a measurement window ("Messung"): it shows the regulator of the
// window's frame, and a delete of that regulator empties the frame of live window 1.
class ReglerAusMessfenster : public MessfensterTest
{
protected:
    void SetUp() override
    {
        // The globals are set after the base SetUp, so these station, rights and language values
        // are the ones every test starts with.
        MessfensterTest::SetUp();
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().benutzer.Rechte = QStringLiteral("#13#");
        G().cfg.Sprache = QStringLiteral("EN ");
        // With an empty table, coalesce yields 100001000000 and each insert adds 1. A, B and C
        // therefore get ids 100001000001, 100001000002 and 100001000003, which the tests later set
        // into the frame.
        for (const char* snr : {"A", "B", "C"})
            sql(QStringLiteral("insert into geraete (geraeteid, seriennr, eigentuemerid) "
                               "values ((select coalesce(max(geraeteid), 100001000000) + 1 from geraete), ?, 0)"),
                {QString::fromLatin1(snr)});
        einstellungen(2);
        Neue_Messung_starten(0, 0);
        // value() gives nullptr when there is no window 1. The tests check the pointer, directly
        // or through qobject_cast, before they use it.
        fenster = G().fenster.MessFenster.value(1);
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test that opened neither window still tears
        // down.
        delete frmRegulatorSearch_offen();
        delete frmRegulators_offen();
        MessfensterTest::TearDown();
    }

    /// Many regulators of one type and, among them, the one the user looks for ("Z-42").
    void vieleRegler()
    {
        sql(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        sql(QStringLiteral("insert into geraetetypen (typid, oemid, typbez, stufe) values (11, 1, 'A-200', 2)"));
        sql(QStringLiteral("insert into adresse (adressid, vorname, name, uartid) values (555, 'Eva', 'Meer', 1)"));
        // The recursive CTE counts from 1 to 300. That gives ids 100001000101 to 100001000400 and
        // zero-padded serials R-001 to R-300, none of which contains "z-4", so a search for Z-42
        // has one hit.
        sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                           "insert into geraete (geraeteid, seriennr, typid, eigentuemerid) "
                           "select 100001000100 + i, printf('R-%03d', i), 11, 0 from n"));
        // Z-42 gets id 100001000042, below the R range. Its owner 555 is the address later shown
        // as "Eva Meer", and its chip id ends in "0042", which the new-measurement test searches
        // for.
        sql(QStringLiteral("insert into geraete (geraeteid, seriennr, chipid, typid, eigentuemerid) "
                           "values (100001000042, 'Z-42', 'ZEM0000000042', 11, 555)"));
    }

    // Window 1, as it stands after SetUp started a new measurement.
    Messfenster* fenster = nullptr;
};

TEST_F(ReglerAusMessfenster, ShowsTheFramesRegulatorAndDeleteEmptiesTheFrame)
{
    ASSERT_TRUE(fenster);
    G().fenster.MessFensterNr = 1;
    fenster->reglerSetzen(QStringLiteral("100001000002"));
    fenster->txtRegSerienNr->setText(QStringLiteral("B"));
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    // With the caller tag "Messung", the register opens on the frame's regulator. B is the second
    // of the three rows, hence "2/ 3".
    frmRegulators* r = frmRegulators_laden();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->lblStatus->text(), QStringLiteral("2/ 3"));
    // txtfields[8] is the field the tests read the serial number from.
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("B"));
    EXPECT_FALSE(r->CmdTakeRegulator->isHidden());

    // The queued Yes answers the confirmation that cmdDelete_Click asks for before it deletes.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    r->cmdDelete_Click();
    // Deleting the frame's own regulator clears both the frame's Tag and its serial field.
    EXPECT_EQ(Tag(fenster->FraRegler), QString());
    EXPECT_EQ(fenster->txtRegSerienNr->text(), QString());
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("A"));

    // A frame regulator that no longer exists: the window stands on the last regulator.
    delete r;
    fenster->reglerSetzen(QStringLiteral("100001000002"));
    r = frmRegulators_laden();
    ASSERT_TRUE(r);
    // With B gone, only A and C remain, so the last row is C at "2/ 2".
    EXPECT_EQ(r->lblStatus->text(), QStringLiteral("2/ 2"));
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("C"));
}

TEST_F(ReglerAusMessfenster, RegulatorButtonServiceOpensTheWindowWithItsBookmark)
{
    ASSERT_TRUE(fenster);
    // Binds the regulator services, so that Nachbardienste::Regulators_zeigen reaches the register
    // window.
    Reglerbefehle_anbinden(*haupt);
    G().fenster.MessFensterNr = 1;
    fenster->reglerSetzen(QStringLiteral("100001000003"));
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    Nachbardienste::Regulators_zeigen(QStringLiteral("100001000003"));
    frmRegulators* r = frmRegulators_offen();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("C"));
    // The bookmark holds the id that was passed to the service, as a number.
    EXPECT_EQ(r->ReglerIdBookmark.toLongLong(), 100001000003LL);
}

// The measurement window's "..." opens the register; its Search finds one regulator among many
// in the picker, Goto moves the register onto it and Take regulator fills the frame of window 1.
TEST_F(ReglerAusMessfenster, DotsButtonPicksARegulatorAmongManyIntoWindowOne)
{
    vieleRegler();
    Reglerbefehle_anbinden(*haupt);
    auto* messung = qobject_cast<Messung*>(fenster);
    ASSERT_TRUE(messung);
    G().fenster.MessFensterNr = 1;
    // A real click on the window's button, which must set the caller tag to "Messung" itself.
    QTest::mouseClick(messung->CmdRegler, Qt::LeftButton);
    frmRegulators* r = frmRegulators_offen();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(G().ablauf.Regler_Aufrufer, QStringLiteral("Messung"));

    bool gesucht = false;
    // Queued before the Search click, this runs once the picker is up. It types, searches and
    // presses Goto inside the picker's own event loop.
    QTimer::singleShot(0, [&] {
        frmRegulatorSearch* p = frmRegulatorSearch_offen();
        ASSERT_TRUE(p);
        gesucht = true;
        // The lower-case, partial text "z-4" still selects only Z-42 among the 300 R rows.
        QTest::keyClicks(p->txtSnr, QStringLiteral("z-4"));
        QTest::mouseClick(p->CmdSearch, Qt::LeftButton);
        EXPECT_EQ(p->Geraeteliste->topLevelItemCount(), 1);
        EXPECT_EQ(p->txtUsername->text(), QStringLiteral("Eva Meer"));
        QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);
    });
    QTest::mouseClick(r->CmdSearch, Qt::LeftButton);
    // ASSERT_TRUE inside the lambda returns only from the lambda, so this flag is what makes a
    // picker that never opened fail the test.
    ASSERT_TRUE(gesucht);
    EXPECT_EQ(r->txtfields[8]->text(), QStringLiteral("Z-42"));

    // Take hides the register, copies id, serial, chip, owner and type into window 1, and clears
    // the caller tag.
    QTest::mouseClick(r->CmdTakeRegulator, Qt::LeftButton);
    EXPECT_FALSE(frmRegulators_offen() && frmRegulators_offen()->isVisible());
    EXPECT_EQ(Tag(fenster->FraRegler), QStringLiteral("100001000042"));
    EXPECT_EQ(fenster->txtRegSerienNr->text(), QStringLiteral("Z-42"));
    EXPECT_EQ(fenster->txtRegChipkarte->text(), QStringLiteral("ZEM0000000042"));
    EXPECT_EQ(fenster->txtRegEig->text(), QStringLiteral("Eva Meer"));
    EXPECT_EQ(fenster->txtReglertyp->text(), QStringLiteral("A-200"));
    EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
}

// Closing the picker that the register opened, by any of its ways out, leaves the register's caller
// tag alone: Take regulator still fills the frame of window 1 with the register's record.
TEST_F(ReglerAusMessfenster, ClosingThePickerKeepsTheRegistersTagForTake)
{
    vieleRegler();
    Reglerbefehle_anbinden(*haupt);
    auto* messung = qobject_cast<Messung*>(fenster);
    ASSERT_TRUE(messung);
    G().fenster.MessFensterNr = 1;
    // Three ways to close the picker: its Close button, close(), and the Escape key.
    const std::pair<const char*, std::function<void(frmRegulatorSearch*)>> wege[] = {
        {"Close button", [](frmRegulatorSearch* p) { QTest::mouseClick(p->cmdclose, Qt::LeftButton); }},
        {"close box", [](frmRegulatorSearch* p) { p->close(); }},
        {"Escape", [](frmRegulatorSearch* p) { QTest::keyClick(p, Qt::Key_Escape); }},
    };
    for (const auto& [name, schliessen] : wege) {
        SCOPED_TRACE(name);
        // The register opens on the frame's regulator; the frame is then emptied for Take to fill.
        fenster->reglerSetzen(QStringLiteral("100001000042"));
        QTest::mouseClick(messung->CmdRegler, Qt::LeftButton);
        fenster->reglerSetzen(QString());
        fenster->txtRegSerienNr->clear();
        frmRegulators* r = frmRegulators_offen();
        ASSERT_TRUE(r);
        ASSERT_EQ(r->txtfields[8]->text(), QStringLiteral("Z-42"));

        bool geschlossen = false;
        // The closing step is copied into the queued lambda; everything else is captured by
        // reference.
        QTimer::singleShot(0, [&, fn = schliessen] {
            frmRegulatorSearch* p = frmRegulatorSearch_offen();
            ASSERT_TRUE(p);
            fn(p);
            geschlossen = !p->isVisible();
        });
        QTest::mouseClick(r->CmdSearch, Qt::LeftButton);
        ASSERT_TRUE(geschlossen);
        // The picker was opened by the register, so closing it must keep the register's "Messung"
        // tag for the Take that follows.
        EXPECT_EQ(G().ablauf.Regler_Aufrufer, QStringLiteral("Messung"));

        QTest::mouseClick(r->CmdTakeRegulator, Qt::LeftButton);
        EXPECT_EQ(Tag(fenster->FraRegler), QStringLiteral("100001000042"));
        EXPECT_EQ(fenster->txtRegSerienNr->text(), QStringLiteral("Z-42"));
        EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
    }
}

// The picker's own callers' tags end with the picker, however it is closed.
TEST_F(ReglerAusMessfenster, ClosingThePickerEndsItsOwnCallersTag)
{
    // Each of the picker's own tags is tried with each closing way, four runs in all.
    for (const char* tag : {"MessungNeu", "PruefRegler"}) {
        for (bool knopf : {true, false}) {
            SCOPED_TRACE(std::string(tag) + (knopf ? " Close button" : " close box"));
            // The tag is set before the picker is shown, as if one of those callers had opened it.
            G().ablauf.Regler_Aufrufer = QString::fromLatin1(tag);
            frmRegulatorSearch_zeigen();
            frmRegulatorSearch* p = frmRegulatorSearch_offen();
            ASSERT_TRUE(p);
            if (knopf)
                QTest::mouseClick(p->cmdclose, Qt::LeftButton);
            else
                p->close();
            EXPECT_FALSE(p->isVisible());
            EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
        }
    }
}

// The new-measurement dialog's search button reaches the picker through the registered service
// (it said "not available yet" before) and Goto prepares window 1 for the regulator.
TEST_F(ReglerAusMessfenster, NewMeasurementSearchOpensThePickerAndGotoFillsWindowOne)
{
    vieleRegler();
    Reglerbefehle_anbinden(*haupt);
    G().benutzer.Rechte = QStringLiteral("#6#13#");
    haupt->show();
    NeuMessungDlg_zeigen();
    // The dialog is found as the application's active modal widget once NeuMessungDlg_zeigen has
    // returned.
    auto* d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    // Clears the dialog record, so the empty message list checked next is due to the search click
    // alone.
    Dialoge::leeren();
    QTest::mouseClick(d->CmdSearchRegulator, Qt::LeftButton);
    EXPECT_TRUE(meldungen().isEmpty());
    frmRegulatorSearch* p = frmRegulatorSearch_offen();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(G().ablauf.Regler_Aufrufer, QStringLiteral("MessungNeu"));

    // Only Z-42 has a chip id, so "0042" picks it out.
    QTest::keyClicks(p->txtChipid, QStringLiteral("0042"));
    QTest::mouseClick(p->CmdSearch, Qt::LeftButton);
    QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);
    // Window 1 is fetched again after Goto, because Goto is what prepared it.
    Messfenster* w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(Tag(w->FraRegler), QStringLiteral("100001000042"));
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("Z-42"));
    // The type field's Tag holds the typid, 11 for A-200.
    EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("11"));
    EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
}

} // namespace
