/*
 * Drives the regulator form with Qt Test clicks and key events against a test database, then
 * checks both the widgets and the rows that were written. The fixture seeds makers, types and
 * addresses. Each test inserts its regulators with regler, opens the form with oeffnen, and then
 * moves, adds, deletes or closes. Answers to dialogs are queued with Dialoge::naechsteAntwort
 * before the action that asks. The texts returned by gefragt() are compared against translated
 * keys, and database effects are read back with wert. The last test runs a table of locales to
 * check how typed digits in the interval field are stored and whether the maintenance list then
 * picks the regulator up.
 */
#include "app/Anbindung.h"
#include "app/frmMain.h"
#include "core/Datenbank.h"
#include "core/Datumsfeld.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "exchange/Wartungsliste.h"
#include "regulators/Leserpruefung.h"
#include "regulators/frmRegulators.h"
#include "regulators/frmSearchadress.h"

#include "station_fixture.h"
#include "support/Ortszeit.h"
#include "support/Testdatenbank.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Looks the key up in the active language, so expectations hold whatever language the tests run
// under.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// Station 100001 with maker code ZEM, a user with right 13, two makers with three types and
// two addresses; each test adds the regulators it needs.
class FrmRegulatorsTest : public Stationstest
{
protected:
    void SetUp() override
    {
        Stationstest::SetUp();
        // A fatal failure in the base setup would make the inserts below fail as well; returning
        // keeps the first failure as the one reported.
        if (HasFatalFailure())
            return;
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha'), (2, 'Beta')");
        // Type 11 has stufe 2, type 12 has stufe 1 and type 21 has stufe 0. The first test shows
        // ComTypen holding the stufe 2 and 0 entries and Comtypen1 starting with the stufe 1
        // entry.
        sql("insert into geraetetypen (typid, oemid, typbez, stufe) values (11, 1, 'A-200', 2), (12, 1, 'A-1', 1), "
            "(21, 2, 'B-Duo', 0)");
        // Address 555 is the owner picked in the owner tests. Address 100001 carries the station
        // number and receives the rights row when a regulator is saved.
        sql("insert into adresse (adressid, firma, vorname, name) values (555, 'Taucher GmbH', 'Eva', 'Meer'), "
            "(100001, 'Werkstatt', '', 'Eigen')");
    }
    // Every regulator gets type 11 and owner 0. An empty QVariant binds as null, so chipid and
    // hauptreglerid stay null unless a card id or main regulator id is passed.
    void regler(qint64 id, const QString& snr, const QVariant& chipid = {}, const QVariant& haupt = {})
    {
        sql(QStringLiteral("insert into geraete (geraeteid, seriennr, chipid, typid, hauptreglerid, eigentuemerid) "
                           "values (?, ?, ?, 11, ?, 0)"),
            {id, snr, chipid, haupt});
    }

    frmRegulators* oeffnen()
    {
        // Callers assert on the returned pointer, so a failed load stops the test before any
        // widget is touched.
        frmRegulators* w = frmRegulators_laden();
        if (w) {
            w->show();
            // The window is shown and made active so that focus checks (hasFocus and the
            // validation when a field is left) behave as for a user.
            QApplication::setActiveWindow(w);
        }
        return w;
    }
};

TEST_F(FrmRegulatorsTest, EmptyTableIsLockedUntilANewRegulatorIsSaved)
{
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), T("Regulators_Caption"));
    // With no row to edit, the serial field, type list and Delete are locked and only New is open;
    // "-/ 0" reads as no current row out of zero.
    EXPECT_FALSE(w->txtfields[8]->isEnabled());
    EXPECT_FALSE(w->ComTypen->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("-/ 0"));
    // Only the types of each stage: stufe 2 or 0, stufe 1 or 0.
    EXPECT_EQ(w->ComTypen->count(), 2);
    EXPECT_EQ(w->ComTypen->itemText(0), QStringLiteral("Alpha / A-200"));
    EXPECT_EQ(w->Comtypen1->itemText(0), QStringLiteral("Alpha / A-1"));

    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_TRUE(w->txtfields[8]->isEnabled());
    EXPECT_TRUE(w->cmdUpdate->isVisible());
    EXPECT_FALSE(w->cmdAdd->isVisible());
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_EQ(w->lblStatus->text(), T("Regulators_nds"));
    // A new regulator starts with an interval of 12, which is what lands in checkintervall after
    // the save.
    EXPECT_EQ(w->txtfields[9]->text(), QStringLiteral("12"));

    // Save without serial number and type: the message, nothing written.
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    // With neither a serial number nor a type, exactly one message appears, the table stays empty
    // and the form remains in adding mode.
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox8")});
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraete")).toInt(), 0);
    EXPECT_TRUE(w->Neuanlage());

    QTest::keyClicks(w->txtfields[8], QStringLiteral("SN-1"));
    // Index 1 is the second entry of the stage list; the stored typid of 21 shows it is Beta /
    // B-Duo.
    w->ComTypen->setCurrentIndex(1);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w->Neuanlage());
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 1"));
    EXPECT_TRUE(w->cmdAdd->isVisible());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // The new id is the station number 100001 followed by a six-digit running number: 100001 *
    // 1000000 + 1 = 100001000001.
    EXPECT_EQ(wert(QStringLiteral("select geraeteid from geraete where seriennr='SN-1'")).toLongLong(),
              100001000001LL);
    EXPECT_EQ(wert(QStringLiteral("select typid from geraete")).toInt(), 21);
    EXPECT_EQ(wert(QStringLiteral("select checkintervall from geraete")).toInt(), 12);
    EXPECT_FALSE(wert(QStringLiteral("select created_date from geraete")).isNull());
    // Saving a new regulator also writes exactly one rights row, for the station's own address
    // 100001.
    EXPECT_EQ(wert(QStringLiteral("select group_concat(adressid) from geraeterechte where geraeteid=100001000001"))
                  .toString(),
              QStringLiteral("100001"));
}

TEST_F(FrmRegulatorsTest, ChangeIsWrittenOnMovingAndTheEndsBeep)
{
    regler(100001000001LL, QStringLiteral("A"));
    regler(100001000002LL, QStringLiteral("B"));
    regler(100001000003LL, QStringLiteral("C"));
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 3"));
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("A"));
    EXPECT_EQ(w->ComTypen->currentText(), QStringLiteral("Alpha / A-200"));
    QTest::keyClicks(w->txtfields[1], QStringLiteral("geprueft"));
    // Typing alone does not write: bez is still null until the form leaves the row.
    EXPECT_TRUE(wert(QStringLiteral("select bez from geraete where geraeteid=100001000001")).isNull());
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("2/ 3"));
    EXPECT_EQ(wert(QStringLiteral("select bez from geraete where geraeteid=100001000001")).toString(),
              QStringLiteral("geprueft"));
    EXPECT_FALSE(wert(QStringLiteral("select updated_date from geraete where geraeteid=100001000001")).isNull());
    // Moving without a change writes nothing.
    EXPECT_TRUE(wert(QStringLiteral("select updated_date from geraete where geraeteid=100001000002")).isNull());

    QTest::mouseClick(w->cmdLast, Qt::LeftButton);
    // Next on the last row stays on 3/3 and shows C; First followed by Previous likewise stays on
    // 1/3.
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("3/ 3"));
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("C"));
    QTest::mouseClick(w->cmdFirst, Qt::LeftButton);
    QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 3"));

    // A search for an id that does not exist shows no regulator.
    w->suchen(4711);
    // The total of 3 is kept while no row is current, and the fields are emptied.
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("-/ 3"));
    EXPECT_EQ(w->txtfields[8]->text(), QString());
    // The id is passed as a double; 100001000002 is well below 2^53, so it converts exactly and
    // finds B.
    w->suchen(100001000002.0);
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("B"));
}

TEST_F(FrmRegulatorsTest, DeleteChoosesTheNeighbourAndKeepsTheDefaultRegulator)
{
    // The default regulator has id 0 and an empty serial number; it sorts before the others and is
    // shown first.
    sql("insert into geraete (geraeteid, bez, seriennr) values (0, 'default', '')");
    regler(100001000001LL, QStringLiteral("A"));
    regler(100001000002LL, QStringLiteral("B"));
    regler(100001000003LL, QStringLiteral("C"));
    // A rights row and a measurement (messid 70) for B let the test check what deleting B leaves
    // behind.
    sql("insert into geraeterechte (geraeteid, adressid, reid) values (100001000002, 100001, 4)");
    sql("insert into messung (messid, geraeteid) values (70, 100001000002)");
    QDir().mkpath(G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen"));
    QDir().mkpath(G().cfg.Pufferverzeichnis + QStringLiteral("/Messbilder"));
    // The three files carry measurement id 70 in their names, and all three disappear once B is
    // deleted.
    const QStringList dateien{G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen/M70.BFS"),
                              G().cfg.Pufferverzeichnis + QStringLiteral("/Messbilder/M70.jpg"),
                              G().cfg.Pufferverzeichnis + QStringLiteral("/Messbilder/A70.jpg")};
    for (const QString& d : dateien) {
        QFile f(d);
        // Opening for writing creates an empty file; QFile closes it when f leaves scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    // The default regulator (serial number '') stands first: everything locked but moving and New.
    EXPECT_EQ(w->txtfields[7]->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->txtfields[8]->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->cmdDelete->setEnabled(true); // the refusal does not rest on the disabled button
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    // Even with Yes queued, the delete of row 0 yields these two messages in this order and all
    // four rows remain.
    EXPECT_EQ(gefragt(), (QStringList{T("Regulators_Msgbox"), T("Adresse_Msgbox1")}));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraete")).toInt(), 4);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_TRUE(w->txtfields[8]->isEnabled()); // unlocked on the next regulator

    // A delete that the database refuses keeps the regulator's files.
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->txtfields[8]->text(), QStringLiteral("B"));
    // The trigger aborts every delete on geraete, so the form's delete fails inside the database.
    sql("create trigger nein before delete on geraete begin select raise(abort, 'locked'); end");
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    // A question and one further message; the files and the shown row B are kept.
    EXPECT_EQ(gefragt().size(), 2);
    for (const QString& d : dateien)
        EXPECT_TRUE(QFile::exists(d)) << d.toStdString();
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("B"));

    // Deleted: the files go, the rights and measurement rows stay, the previous row is shown.
    sql("drop trigger nein");
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    for (const QString& d : dateien)
        EXPECT_FALSE(QFile::exists(d)) << d.toStdString();
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraeterechte where geraeteid=100001000002")).toInt(), 1);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from messung where geraeteid=100001000002")).toInt(), 1);
    // After B goes, the previous row A is shown. The default row counts, so A stands at 2 of 3.
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("A"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("2/ 3"));

    // The first row deleted: the second one is shown. No answers No.
    QTest::mouseClick(w->cmdFirst, Qt::LeftButton);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    // No answer is queued here, and A is still shown afterwards.
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("A"));
    // The default row is removed behind the form's back. neuLesen reloads the rows and erste moves
    // to A, so that deleting the first row can be checked.
    sql("delete from geraete where geraeteid=0");
    w->editor().neuLesen();
    w->editor().erste();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("C"));
    // With A deleted, C is the only row left and is shown as 1/1.
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 1"));
}

TEST_F(FrmRegulatorsTest, ClosingWhileAddingAsksAndChecksLikeSave)
{
    regler(100001000001LL, QStringLiteral("A"));
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);

    // Yes without a serial number: the required-field message, the window stays open.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    // close() returns false because the close is refused after the required-field message.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(gefragt(), (QStringList{T("Regulators_Frage_Speichern"), T("Regulators_Msgbox8")}));
    // Only A is in the table; the unfinished new row was not written.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraete")).toInt(), 1);
    ASSERT_TRUE(frmRegulators_offen());

    // Cancel keeps the window; Yes with the fields filled saves the row with its rights row.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Cancel);
    // Cancel at the save question also keeps the window open.
    EXPECT_FALSE(w->close());
    QTest::keyClicks(w->txtfields[8], QStringLiteral("Neu"));
    w->ComTypen->setCurrentIndex(0);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    EXPECT_TRUE(w->close());
    // Posted deferred deletes are processed so the closed window is gone before
    // frmRegulators_offen is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmRegulators_offen());
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraete where seriennr='Neu'")).toInt(), 1);
    // The new row took the next running number after A, 100001000002, and got its rights row.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraeterechte where geraeteid=100001000002")).toInt(), 1);
    EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
}

TEST_F(FrmRegulatorsTest, NewThenCancelReturnsToTheShownRegulator)
{
    regler(100001000001LL, QStringLiteral("A"));
    regler(100001000002LL, QStringLiteral("B"));
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    // With 000001 and 000002 in use, New proposes 100001000003.
    EXPECT_EQ(w->txtfields[7]->text(), QStringLiteral("100001000003"));
    QTest::keyClicks(w->txtfields[8], QStringLiteral("verworfen"));
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("B"));
    // Cancel shows B again at 2/2 and writes nothing.
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("2/ 2"));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraete")).toInt(), 2);
    // Leaving an existing regulator's serial number empty is refused.
    w->txtfields[8]->setFocus();
    // Focus must really be in the field, so that clearing it and clicking First runs the same
    // check as a user edit; the refusal keeps the row at 2/2.
    ASSERT_TRUE(waitUntil([&] { return w->txtfields[8]->hasFocus(); }));
    w->txtfields[8]->clear();
    QTest::mouseClick(w->cmdFirst, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox8")});
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("2/ 2"));
}

// A type typed into a new regulator that is no list entry is refused on leaving the list; Cancel
// must still leave the form (it used to raise the same message until the list was cleared):
// the typed text goes with the new row and nothing is stored.
TEST_F(FrmRegulatorsTest, CancelLeavesANewRegulatorWhoseTypeWasRefused)
{
    regler(100001000001LL, QStringLiteral("A"));
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    QTest::keyClicks(w->txtfields[8], QStringLiteral("verworfen"));
    w->ComTypen->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w->ComTypen->hasFocus(); }));
    // The text matches no entry; Tab leaves the list, which raises Msgbox6 and puts focus back on
    // it.
    w->ComTypen->setEditText(QStringLiteral("Zeta / Z-1"));
    QTest::keyClick(w->ComTypen, Qt::Key_Tab);
    EXPECT_EQ(gefragt(), QStringList{T("Msgbox6")});
    EXPECT_TRUE(waitUntil([&] { return w->ComTypen->hasFocus(); }));

    // Clearing the recorded messages lets the next check prove that Cancel shows no message at
    // all.
    Dialoge::leeren();
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList());
    EXPECT_FALSE(w->cmdCancel->isVisible());
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("A"));
    // The refused text is not carried over to the regulator that is shown again.
    EXPECT_NE(w->ComTypen->currentText(), QStringLiteral("Zeta / Z-1"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 1"));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraete")).toInt(), 1);
    // The form can be left too.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(gefragt(), QStringList());
}

TEST_F(FrmRegulatorsTest, ForeignCardLocksAndTheFirstManufactureDateIsAsked)
{
    // A's card id does not begin with ZEM, the station's maker code, so serial number and both
    // type lists are locked; the manufacture date field stays open.
    regler(100001000001LL, QStringLiteral("A"), QStringLiteral("ABC0000000001"));
    // B has a ZEM card and names A as its main regulator, so A's status label mentions B.
    regler(100001000002LL, QStringLiteral("B"), QStringLiteral("ZEM0000000002"), 100001000001LL);
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->txtfields[8]->isEnabled());
    EXPECT_FALSE(w->ComTypen->isEnabled());
    EXPECT_FALSE(w->Comtypen1->isEnabled());
    EXPECT_TRUE(w->txtfields[5]->isEnabled());
    EXPECT_EQ(w->lblOcRegler->text(), T("Regulators_Oc2"));
    EXPECT_TRUE(w->lblOcStatus->text().contains(QStringLiteral("B")));

    Datumsfeld* erstellt = w->datumsfeld(5);
    erstellt->setFocus();
    ASSERT_TRUE(waitUntil([&] { return erstellt->hasFocus(); }));
    // The date is typed as digits into the mask: 01022003 becomes 01.02.2003 and is stored as
    // 2003-02-01.
    QTest::keyClicks(erstellt, QStringLiteral("01022003"));
    // Answering No to the question leaves the form on row 1/2; the Yes that follows moves on and
    // stores the date.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox16")});
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 2"));
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("2/ 2"));
    EXPECT_EQ(wert(QStringLiteral("select erstellt from geraete where geraeteid=100001000001")).toString(),
              QStringLiteral("2003-02-01"));

    // The Octopus of own make: the second stage open, the first stage and the owner buttons not.
    EXPECT_TRUE(w->txtfields[8]->isEnabled());
    // On B, the second stage with its own card, field 4 and the owner picker are locked.
    EXPECT_FALSE(w->txtfields[4]->isEnabled());
    EXPECT_FALSE(w->CmdCustomerselect->isEnabled());
    EXPECT_TRUE(w->lblOctopus->isVisible());
    EXPECT_EQ(w->lblOcRegler->text(), T("Regulators_Oc1"));

    QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
    // The stored date is shown as dd.MM.yyyy, and the field is locked from then on.
    EXPECT_EQ(w->txtfields[5]->text(), QStringLiteral("01.02.2003"));
    EXPECT_FALSE(w->txtfields[5]->isEnabled()); // locked once a date is stored
}

TEST_F(FrmRegulatorsTest, OwnerFieldsAndAHalfTypedDateOnClosing)
{
    // A has owner 555 and a manufacture date; B has neither, which checks that the owner fields
    // are emptied on moving to B.
    sql("insert into geraete (geraeteid, seriennr, typid, eigentuemerid, erstellt) "
        "values (100001000001, 'A', 11, 555, '2004-12-31'), (100001000002, 'B', 11, null, null)");
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TxtUserFirma->text(), QStringLiteral("Taucher GmbH"));
    EXPECT_EQ(w->txtUsername->text(), QStringLiteral("Eva Meer"));
    EXPECT_EQ(w->txtfields[5]->text(), QStringLiteral("31.12.2004"));
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    // No owner: the owner of the regulator shown before is not left standing.
    EXPECT_EQ(w->TxtUserFirma->text(), QString());
    EXPECT_EQ(w->txtUsername->text(), QString());
    QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);

    // The close box with a half-typed date: the date message, the window stays, the date too.
    Datumsfeld* erstellt = w->datumsfeld(5);
    erstellt->setFocus();
    ASSERT_TRUE(waitUntil([&] { return erstellt->hasFocus(); }));
    // Home then Delete removes the first digit, leaving the mask placeholder and an incomplete
    // date.
    QTest::keyClick(erstellt, Qt::Key_Home);
    QTest::keyClick(erstellt, Qt::Key_Delete);
    EXPECT_EQ(erstellt->text(), QStringLiteral("_1.12.2004"));
    EXPECT_FALSE(w->close());
    EXPECT_EQ(gefragt(), QStringList{T("frm_Regulators3")});
    // The refused close leaves the stored date untouched.
    EXPECT_EQ(wert(QStringLiteral("select erstellt from geraete where geraeteid=100001000001")).toString(),
              QStringLiteral("2004-12-31"));
}

TEST_F(FrmRegulatorsTest, PickedOwnerMovesTheRightsRowAtOnceAndTypeListsTakeOnlyTheirEntries)
{
    regler(100001000001LL, QStringLiteral("A"));
    regler(100001000002LL, QStringLiteral("B"));
    sql("insert into geraeterechte (geraeteid, adressid, reid) values (100001000001, 100001, 4)");
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    // What the address picker does: the window noted the old owner when the picker opened, the
    // picker answers "OK" and writes the new owner's id into the owner field.
    QTimer::singleShot(0, [] {
        if (frmSearchadress* p = frmSearchadress_offen())
            p->reject();
    });
    QTest::mouseClick(w->CmdCustomerselect, Qt::LeftButton);
    G().ablauf.AdressSucheAufrufer = QStringLiteral("OK");
    w->txtfields[0]->setText(QStringLiteral("555"));
    // Writing the owner id while the marker reads "OK" makes the form take the new owner, fill the
    // company field and clear the marker.
    EXPECT_TRUE(G().ablauf.AdressSucheAufrufer.isEmpty());
    EXPECT_EQ(w->TxtUserFirma->text(), QStringLiteral("Taucher GmbH"));
    // The subquery orders by adressid because group_concat keeps no order by itself; A's rights
    // now hold both 555 and 100001.
    EXPECT_EQ(wert(QStringLiteral("select group_concat(adressid) from (select adressid from geraeterechte "
                                  "where geraeteid=100001000001 order by adressid)"))
                  .toString(),
              QStringLiteral("555,100001"));
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    // The new owner id reaches geraete once the row is left.
    EXPECT_EQ(wert(QStringLiteral("select eigentuemerid from geraete where geraeteid=100001000001")).toInt(), 555);

    // A type name that is not in the list is refused on leaving.
    Dialoge::leeren();
    w->ComTypen->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w->ComTypen->hasFocus(); }));
    w->ComTypen->setEditText(QStringLiteral("Zeta / Z-1"));
    QTest::mouseClick(w->cmdFirst, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Msgbox6")});
    // The refusal keeps the form on row 2/2.
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("2/ 2"));
    // Typed as a list entry, it is taken.
    w->ComTypen->setEditText(QStringLiteral("beta / b-duo"));
    QTest::mouseClick(w->cmdFirst, Qt::LeftButton);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 2"));
    EXPECT_EQ(wert(QStringLiteral("select typid from geraete where geraeteid=100001000002")).toInt(), 21);
}

TEST_F(FrmRegulatorsTest, MenuEntryRightsAndTheFailingReaderProbe)
{
    frmMain haupt;
    Hauptfensterdienst_setzen(&haupt);
    // The main window is registered and wired up so that its menu entries open the form.
    Subsysteme_anbinden(haupt);

    // Rights "#6#" do not contain 13, so the menu entry only shows NoAccess and the form stays
    // closed.
    G().benutzer.Rechte = QStringLiteral("#6#");
    haupt.Eintrag(QStringLiteral("mnuDatenbankRegler"))->trigger();
    EXPECT_FALSE(frmRegulators_offen());
    EXPECT_EQ(gefragt(), QStringList{T("NoAccess")});

    Dialoge::leeren();
    G().benutzer.Rechte = QStringLiteral("#13#");
    G().cfg.Chipkarte_aktiv = true;
    haupt.Eintrag(QStringLiteral("mnuMessungChipkarte"))->setEnabled(true);
    int gesucht = -1;
    G().cfg.ChipkartenPort = 3;
    // The probe is replaced: it records the port it is asked for and reports no reader found.
    Leserpruefung::suche_setzen([&](int port) {
        gesucht = port;
        return Leserpruefung::Suche::NichtGefunden;
    });
    haupt.Eintrag(QStringLiteral("mnuDatenbankRegler"))->trigger();
    frmRegulators* w = frmRegulators_offen();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gesucht, 3);
    EXPECT_EQ(gefragt(), QStringList{T("Msgbox12")});
    // A failed probe still opens the form, shows Msgbox12 and turns card use off, both in the
    // config and in the form's and main window's card entries.
    EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
    EXPECT_FALSE(w->CmdChipkarte->isEnabled());
    EXPECT_FALSE(haupt.Eintrag(QStringLiteral("mnuMessungChipkarte"))->isEnabled());
    EXPECT_FALSE(haupt.Eintrag(QStringLiteral("mnuRevisionNeuChipkarte"))->isEnabled());
    // The form opened by the menu is deleted here, and the registered main window is reset because
    // haupt lives on this stack frame.
    delete w;
    Hauptfensterdienst_setzen(nullptr);
}

} // namespace

// Regression: under a setting with digits of its own the interval field took a Persian or Arabic
// four and the row kept it as a text, which the maintenance lists could not read, so the due
// regulator was left out of them. And under German settings "1.000" was taken by the field and
// stored as 1.
TEST_F(FrmRegulatorsTest, IntervalTypedInTheSettingsDigitsIsStoredAsTheNumberItShows)
{
    struct Fall
    {
        const char* name;
        const char* locale;
        const char* getippt; // UTF-8, one key a character
        const char* feld;    // what the field holds after typing
        // The value checkintervall must hold after the row is left.
        qint64 gespeichert;
    };
    // U+06F4 and U+0664 are the Persian and Arabic-Indic digit four; U+0661 U+0662 make twelve.
    const Fall faelle[] = {
        {"Persian digit", "fa_IR", "\u06F4", "\u06F4", 4},
        {"Arabic digit", "ar_EG", "\u0664", "\u0664", 4},
        {"Arabic digits, two of them", "ar_EG", "\u0661\u0662", "\u0661\u0662", 12},
        {"Latin digit under Arabic settings", "ar_EG", "4", "4", 4},
        {"German group separator is refused while typing", "de_DE", "1.000", "1000", 1000},
        {"English", "en_US", "4", "4", 4},
    };
    QDir().mkpath(G().cfg.Pufferverzeichnis);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Sets the locale for this case, so the field reads digits and separators by its rules.
        const RegionGesetzt region{QLocale(QString::fromLatin1(f.locale))};
        sql("delete from geraete");
        // Every case starts from one row with interval 12 and an inspection on 2025-06-01.
        sql("insert into geraete (geraeteid, seriennr, typid, eigentuemerid, geprueft, checkintervall) "
            "values (100001000001, 'SN-4', 11, 555, '2025-06-01 10:00:00', 12)");
        frmRegulators* w = oeffnen();
        ASSERT_TRUE(w);
        QLineEdit* intervall = w->txtfields[9];
        ASSERT_EQ(intervall->text(), QStringLiteral("12"));
        intervall->setFocus();
        // Selecting all makes the typed characters replace "12" rather than add to it.
        intervall->selectAll();
        for (const QChar c : QString::fromUtf8(f.getippt))
            QTest::sendKeyEvent(QTest::Click, intervall, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(intervall->text(), QString::fromUtf8(f.feld));
        QTest::mouseClick(w->cmdNext, Qt::LeftButton); // moving off the row writes it
        // The storage class must be integer; a value stored as text does not count as 4 for the
        // maintenance list.
        EXPECT_EQ(wert(QStringLiteral("select typeof(checkintervall) from geraete")).toString(), QStringLiteral("integer"));
        EXPECT_EQ(wert(QStringLiteral("select checkintervall from geraete")).toLongLong(), f.gespeichert);
        delete w;

        // Four months after the inspection the regulator is due, on the first of October.
        const Wartungsliste liste =
            Wartungsliste_erstellen(db, QDate(2025, 9, 1), QDate(2025, 10, 31), G().cfg.Pufferverzeichnis);
        ASSERT_TRUE(liste.fehler.isEmpty()) << liste.fehler.toStdString();
        // Only the cases that store 4 produce exactly one line in the list.
        EXPECT_EQ(liste.zeilen, f.gespeichert == 4 ? 1 : 0);
    }
}
