/*
 * Tests the address window frmAdressen against a seeded test database. The pure Adressregeln rules
 * (lock, delete refusal, salutation completion) come first as tables. The fixture tests open the
 * window, type and click with QTest, and check buttons, labels, the rows stored in the database
 * and the messages that gefragt returns after Dialoge::leeren. A modal window is driven by a
 * zero-delay callback queued just before the call that opens it. TearDown deletes any open window
 * and clears the caller tag in the shared G() state, so no test sees another's window or tag.
 */
#include "app/frmMain.h"
#include "core/Datenbank.h"
#include "core/Datumsfeld.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "regulators/AdressenRepository.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulators.h"
#include "regulators/frmSearchadress.h"

#include "station_fixture.h"
#include "support/Testdatenbank.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Looks up the text for a key in the active language, so the expectations hold whatever language
// is set.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// By this table, ids below 999 are locked and 999 is the first open one. Delete is refused for 0
// and for any id that ends in the station number, e.g. "7100001" for station "100001". With
// station "001234", "1234" is refused, so leading zeros of the station do not take part. An empty
// id is neither locked nor refused.
TEST(Adressregeln, LockAndDeleteRefusal)
{
    struct Fall
    {
        const char* name;
        const char* id;
        const char* station;
        bool gesperrt;
        bool verweigert;
    };
    const Fall faelle[] = {
        {"the default address", "0", "100001", true, true},
        {"a low id is locked but may go", "555", "100001", true, false},
        {"998 is the last locked id", "998", "100001", true, false},
        {"999 is editable", "999", "100001", false, false},
        {"the station's own address", "100001", "100001", false, true},
        {"a row of this station", "100001000003", "100001", false, false},
        {"any id ending in the station number", "7100001", "100001", false, true},
        {"own address of a station with leading zeros", "1234", "001234", false, true},
        {"a row of that station", "1234000001", "001234", false, false},
        {"a new row has no id", "", "100001", false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Adressregeln::gesperrt(QLatin1String(f.id)), f.gesperrt);
        EXPECT_EQ(Adressregeln::loeschenVerweigert(QLatin1String(f.id), QLatin1String(f.station)), f.verweigert);
    }
}

// The completion gives the whole entry plus the start and length of the part to select after what
// was typed. For "h" that is "Herr", start 1, length 3 ("err"); for "FR" it is "Frau", 2, 2. The
// match ignores case. In the last row, "mr" begins both "Mr" and "Mrs", and the later "Mrs" is
// returned with start 2 and length 1.
TEST(Adressregeln, SalutationTypeAhead)
{
    struct Fall
    {
        const char* name;
        QStringList eintraege;
        const char* getippt;
        std::optional<Adressregeln::Ergaenzung> erwartet;
    };
    const QStringList anreden{QString(), QStringLiteral("Frau"), QStringLiteral("Herr")};
    const Fall faelle[] = {
        {"first letter in lower case", anreden, "h", Adressregeln::Ergaenzung{QStringLiteral("Herr"), 1, 3}},
        {"two letters in upper case", anreden, "FR", Adressregeln::Ergaenzung{QStringLiteral("Frau"), 2, 2}},
        {"a letter that starts no entry", anreden, "x", std::nullopt},
        {"an empty text", anreden, "", std::nullopt},
        {"the scan goes on: a later entry that begins with the text wins",
         {QString(), QStringLiteral("Mr"), QStringLiteral("Mrs")}, "mr",
         Adressregeln::Ergaenzung{QStringLiteral("Mrs"), 2, 1}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto e = Adressregeln::anredeErgaenzen(f.eintraege, QLatin1String(f.getippt));
        // This is an ASSERT, so a missing value ends the case before the dereferences below.
        ASSERT_EQ(e.has_value(), f.erwartet.has_value());
        if (e) {
            EXPECT_EQ(e->text, f.erwartet->text);
            EXPECT_EQ(e->start, f.erwartet->start);
            EXPECT_EQ(e->laenge, f.erwartet->laenge);
        }
    }
}

// Station 100001. Addresses: 0 (the default), 555 (a low id), the station's own 100001 (no kind),
// 100001000003 (owner of a regulator and of one whose type is missing), 100002000007 of another
// station, and 200 of a kind the window does not show.
class FrmAdressenTest : public Stationstest
{
protected:
    // If the base fixture failed fatally there is no database to seed, so the inserts are skipped.
    void SetUp() override
    {
        Stationstest::SetUp();
        if (HasFatalFailure())
            return;
        // Type 11 is the only type row. SN-12 points at type 99, which has none, and SN-13 belongs
        // to the default address 0 and has no test date.
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha')");
        sql("insert into geraetetypen (typid, oemid, typbez, stufe) values (11, 1, 'A-200', 2)");
        sql("insert into adresse (adressid, firma, vorname, name, uartid) values (0, 'Standard', null, null, 0), "
            "(555, 'Alt', null, 'Alt', 1), (100001, 'Werkstatt', null, null, null), "
            "(100001000003, 'Taucher GmbH', 'Eva', 'Meer', 1), (100002000007, 'Fremd', null, 'Anders', 1), "
            "(200, 'Lieferant', null, 'Liefer', 5)");
        sql("insert into geraete (geraeteid, seriennr, typid, eigentuemerid, geprueft) values "
            "(100001000011, 'SN-11', 11, 100001000003, '2024-03-05'), (100001000012, 'SN-12', 99, 100001000003, null), "
            "(100001000013, 'SN-13', 11, 0, null)");
    }
    // The open window is deleted before the base fixture's TearDown, and the caller tag is cleared
    // after it.
    void TearDown() override
    {
        delete frmAdressen_offen();
        Stationstest::TearDown();
        G().ablauf.AdressenAufrufer.clear();
    }


    // The window is made active so that setFocus and key clicks reach its fields. It returns null
    // if no window opened, which the tests ASSERT against.
    frmAdressen* oeffnen()
    {
        frmAdressen_zeigen();
        frmAdressen* w = frmAdressen_offen();
        if (w)
            QApplication::setActiveWindow(w);
        return w;
    }
    /// Moves the window onto the address with that id through its Next button.
    static void zu(frmAdressen* w, const QString& id)
    {
        w->cmdFirst->click();
        for (int i = 0; i < 10 && w->txtfields[0]->text() != id; ++i)
            w->cmdNext->click();
    }
    // Joins the four columns with '|', e.g. "SN-11|A-200|05.03.2024|11" for the seeded regulator
    // with a test date.
    static QStringList liste(const frmAdressen* w)
    {
        QStringList r;
        for (int i = 0; i < w->Geraeteliste->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w->Geraeteliste->topLevelItem(i);
            r << it->text(0) + u'|' + it->text(1) + u'|' + it->text(2) + u'|' + it->text(3);
        }
        return r;
    }
    /// Runs `schritt` once the modal window that the next call opens is up.
    static void danach(std::function<void()> schritt) { QTimer::singleShot(0, std::move(schritt)); }
};

TEST_F(FrmAdressenTest, BrowsingLocksLowIdsAndListsTheOwnersRegulators)
{
    // A stored 1500 is expected to give a width of 100, and the 80 set at the end is expected to
    // be stored as 1200: a factor of 15 both ways. Column 0 is key SpBreite1, so the keys count
    // from 1.
    INI_schreiben(QStringLiteral("frmAdressen"), QStringLiteral("SpBreite1"), QStringLiteral("1500"));
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), T("Adresse"));
    EXPECT_TRUE(w->cmdAdd->isVisible());
    EXPECT_FALSE(w->cmdRefresh->isVisible());
    EXPECT_FALSE(w->CmdSave->isVisible());
    EXPECT_FALSE(w->CmdTakeAddress->isVisible());
    EXPECT_EQ(w->Geraeteliste->columnWidth(0), 100);
    EXPECT_EQ(w->Geraeteliste->columnWidth(1), 160) << "a width never stored is the design width";

    struct Zeile
    {
        const char* status;
        const char* id;
        bool gesperrt;
        QStringList regler;
    };
    // Five rows count, the six seeded ones less the kind-5 address. SN-13 has no test date, hence
    // its empty third column.
    const Zeile zeilen[] = {
        {"1/5", "0", true, {"SN-13|A-200||11"}},
        {"2/5", "555", true, {}},
        {"3/5", "100001", false, {}},
        // the regulator whose type is missing is not listed
        {"4/5", "100001000003", false, {"SN-11|A-200|05.03.2024|11"}},
        {"5/5", "100002000007", false, {}},
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.id);
        EXPECT_EQ(w->lblStatus->text(), QLatin1String(z.status));
        EXPECT_EQ(w->txtfields[0]->text(), QLatin1String(z.id));
        EXPECT_EQ(w->txtfields[3]->isReadOnly(), z.gesperrt);
        EXPECT_EQ(w->txtBemerkungen->isReadOnly(), z.gesperrt);
        EXPECT_EQ(w->ComAnrede->isEnabled(), !z.gesperrt);
        EXPECT_EQ(liste(w), z.regler);
        w->cmdNext->click();
    }
    // Next on the last row stays there.
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("5/5"));
    // Previous on the first row stays on 1/5, just as Next on the last stays on 5/5.
    w->cmdFirst->click();
    w->cmdPrevious->click();
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/5"));

    // A double-click on a regulator shows it in the regulator window.
    zu(w, QStringLiteral("100001000003"));
    // A single click selects the row, and the window then returns its device id as a double. The
    // double-click opens the regulator window on that device.
    const QRect zeile = w->Geraeteliste->visualItemRect(w->Geraeteliste->topLevelItem(0));
    QTest::mouseClick(w->Geraeteliste->viewport(), Qt::LeftButton, {}, zeile.center());
    EXPECT_EQ(w->Gewaehlte_GeraeteID(), 100001000011.0);
    QTest::mouseDClick(w->Geraeteliste->viewport(), Qt::LeftButton, {}, zeile.center());
    ASSERT_TRUE(frmRegulators_offen());
    EXPECT_EQ(frmRegulators_offen()->txtfields[8]->text(), QStringLiteral("SN-11"));

    // Closing keeps the column widths.
    w->Geraeteliste->setColumnWidth(2, 80);
    // Closing stores the widths. Column 2 set to 80 becomes SpBreite3 = 80 × 15 = 1200.
    w->cmdClose->click();
    EXPECT_EQ(INI_lesen(QStringLiteral("frmAdressen"), QStringLiteral("SpBreite3"), {}), QStringLiteral("1200"));
    EXPECT_FALSE(frmAdressen_offen());
}

TEST_F(FrmAdressenTest, TypingIsWrittenOnMovingWithLengthCutSalutationAndDate)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    zu(w, QStringLiteral("100001000003"));
    ASSERT_EQ(w->txtfields[0]->text(), QStringLiteral("100001000003"));
    Dialoge::leeren();

    // One character more than the column holds: the size message, the text cut back.
    w->txtfields[8]->setFocus();
    QTest::keyClicks(w->txtfields[8], QStringLiteral("24103-KIEL1"));
    // Field 8 is the postcode, whose column holds 10 characters. The eleventh character brings up
    // the size message ending in " 10" and is cut off.
    EXPECT_EQ(gefragt(), QStringList{T("frmAdressen_maxlen_exceed") + QStringLiteral(" 10")});
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("24103-KIEL"));

    // The salutation completes from its first letter, the rest selected.
    w->ComAnrede->lineEdit()->setFocus();
    QTest::keyClicks(w->ComAnrede->lineEdit(), QStringLiteral("m"));
    // Typing "r" next replaces the selected "s", so the text becomes "mr" and completes again.
    EXPECT_EQ(w->ComAnrede->currentText(), QStringLiteral("Ms")) << "the last entry that begins with it";
    EXPECT_EQ(w->ComAnrede->lineEdit()->selectedText(), QStringLiteral("s"));
    // The row buffer holds the whole completed entry, not just the typed letter.
    EXPECT_EQ(w->editor().wert(QStringLiteral("Anrede")).toString(), QStringLiteral("Ms")) << "the row takes the whole entry";
    QTest::keyClicks(w->ComAnrede->lineEdit(), QStringLiteral("r"));
    EXPECT_EQ(w->ComAnrede->currentText(), QStringLiteral("Mr"));

    // The customer-since field starts from its mask and keeps the date as the mask shows it.
    w->datumsfeld()->setFocus();
    // The empty date field shows its mask on focus, and six typed digits fill day, month and year.
    EXPECT_EQ(w->datumsfeld()->text(), QStringLiteral("__.__.__"));
    QTest::keyClicks(w->datumsfeld(), QStringLiteral("010203"));
    EXPECT_EQ(w->datumsfeld()->text(), QStringLiteral("01.02.03"));
    w->txtBemerkungen->setFocus();
    QTest::keyClicks(w->txtBemerkungen, QStringLiteral("two"));
    QTest::keyClick(w->txtBemerkungen, Qt::Key_Return);
    QTest::keyClicks(w->txtBemerkungen, QStringLiteral("lines"));

    // Next writes the changed row; the one message is still the earlier size message.
    w->cmdNext->click();
    EXPECT_EQ(gefragt().size(), 1) << "moving never checks the sizes";
    const QVariantList id{100001000003LL};
    EXPECT_EQ(wert(QStringLiteral("select plz from adresse where adressid=?"), id).toString(), QStringLiteral("24103-KIEL"));
    EXPECT_EQ(wert(QStringLiteral("select anrede from adresse where adressid=?"), id).toString(), QStringLiteral("Mr"));
    EXPECT_EQ(wert(QStringLiteral("select kundeseit from adresse where adressid=?"), id).toString(), QStringLiteral("01.02.03"));
    EXPECT_EQ(wert(QStringLiteral("select bemerkungen from adresse where adressid=?"), id).toString(), QStringLiteral("two\nlines"));
    EXPECT_FALSE(wert(QStringLiteral("select updated_date from adresse where adressid=?"), id).isNull());
    EXPECT_TRUE(wert(QStringLiteral("select updated_date from adresse where adressid=555")).isNull())
        << "only the changed row is stamped";

    // Back on the row: the date shows again; emptied to the mask and left, it stores nothing.
    w->cmdPrevious->click();
    EXPECT_EQ(w->datumsfeld()->text(), QStringLiteral("01.02.03"));
    w->datumsfeld()->setFocus();
    w->datumsfeld()->selectAll();
    QTest::keyClick(w->datumsfeld(), Qt::Key_Delete);
    EXPECT_EQ(w->datumsfeld()->text(), QStringLiteral("__.__.__"));
    w->txtfields[3]->setFocus();
    EXPECT_EQ(w->datumsfeld()->text(), QString());
    w->cmdNext->click();
    EXPECT_TRUE(wert(QStringLiteral("select kundeseit from adresse where adressid=?"), id).isNull());
}

TEST_F(FrmAdressenTest, HalfTypedDateKeepsTheWindowOpenOnClosing)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    zu(w, QStringLiteral("100001000003"));
    // The date is set in the database and the window refreshed, so it shows a stored 01.02.03.
    sql("update adresse set kundeseit='01.02.03' where adressid=100001000003");
    w->cmdRefresh->click();
    zu(w, QStringLiteral("100001000003"));
    w->datumsfeld()->setFocus();
    // The "3" overwrites the first digit in the mask, giving 31.02.03.
    QTest::keyClicks(w->datumsfeld(), QStringLiteral("3"));
    EXPECT_EQ(w->datumsfeld()->text(), QStringLiteral("31.02.03"));
    Dialoge::leeren();
    // Closing brings up frm_Adressen_2, and the window neither closes nor writes; the stored date
    // is unchanged.
    w->close();
    EXPECT_EQ(gefragt(), QStringList{T("frm_Adressen_2")});
    EXPECT_TRUE(frmAdressen_offen());
    EXPECT_EQ(wert(QStringLiteral("select kundeseit from adresse where adressid=100001000003")).toString(),
              QStringLiteral("01.02.03"));
}

TEST_F(FrmAdressenTest, NewAddressGetsTheStationsNextKeyAndSaveWithoutSurnameKeepsTheInput)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    zu(w, QStringLiteral("100001000003"));
    // A new row shows only Save and Cancel, disables Next and clears the regulator list, since no
    // owner id exists yet.
    w->cmdAdd->click();
    EXPECT_EQ(w->lblStatus->text(), T("Adresse_nds"));
    EXPECT_TRUE(w->CmdSave->isVisible());
    EXPECT_TRUE(w->cmdCancel->isVisible());
    EXPECT_FALSE(w->cmdAdd->isVisible());
    EXPECT_FALSE(w->CmdDelete->isVisible());
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_TRUE(liste(w).isEmpty());
    EXPECT_FALSE(w->txtfields[3]->isReadOnly());

    QTest::keyClicks(w->txtfields[3], QStringLiteral("Neu AG"));
    Dialoge::leeren();
    // Saving without a surname (field 17) shows frmAdressen_Msgbox and keeps the new row and its
    // input; nothing is inserted.
    w->CmdSave->click();
    EXPECT_EQ(gefragt(), QStringList{T("frmAdressen_Msgbox")});
    EXPECT_TRUE(w->Neuanlage());
    EXPECT_EQ(w->txtfields[3]->text(), QStringLiteral("Neu AG"));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from adresse")).toInt(), 6);

    QTest::keyClicks(w->txtfields[17], QStringLiteral("Neumann"));
    w->CmdSave->click();
    // The key is the station's highest key plus one: 100001000003 + 1 = 100001000004. The new row
    // gets kind 1 and the station 100001 as its parent.
    EXPECT_FALSE(w->Neuanlage());
    // The other station's higher key does not count.
    EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("100001000004"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("6/6"));
    EXPECT_TRUE(w->cmdRefresh->isVisible());
    EXPECT_FALSE(w->CmdTakeAddress->isVisible()) << "no caller: no take button";
    const QVariantList id{100001000004LL};
    EXPECT_EQ(wert(QStringLiteral("select name from adresse where adressid=?"), id).toString(), QStringLiteral("Neumann"));
    EXPECT_EQ(wert(QStringLiteral("select uartid from adresse where adressid=?"), id).toInt(), 1);
    EXPECT_EQ(wert(QStringLiteral("select ueberstrukturid from adresse where adressid=?"), id).toLongLong(), 100001);
    EXPECT_FALSE(wert(QStringLiteral("select created_date from adresse where adressid=?"), id).isNull());

    // New then Close stores nothing.
    w->cmdAdd->click();
    QTest::keyClicks(w->txtfields[17], QStringLiteral("Weg"));
    w->close();
    // Seven rows are the six seeded plus the one saved above; "Weg" was dropped.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from adresse")).toInt(), 7);
}

// A save the database refuses used to go on to browsing and drop the new address; now the input
// stays in the new row and the message says why.
TEST_F(FrmAdressenTest, FailedSaveKeepsTheInputAndSaysWhy)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    // The trigger aborts every insert into adresse with its own text, which must reach the
    // message.
    sql("create trigger nein before insert on adresse begin select raise(abort, 'disk says no'); end");
    w->cmdAdd->click();
    QTest::keyClicks(w->txtfields[17], QStringLiteral("Neumann"));
    Dialoge::leeren();
    w->CmdSave->click();
    ASSERT_EQ(gefragt().size(), 1);
    EXPECT_TRUE(gefragt().front().contains(QStringLiteral("disk says no")));
    EXPECT_TRUE(w->Neuanlage());
    EXPECT_TRUE(w->CmdSave->isVisible());
    EXPECT_EQ(w->txtfields[17]->text(), QStringLiteral("Neumann"));
    // The id stays empty after the refused insert. After the trigger is dropped, the same save
    // gets 100001000004.
    EXPECT_EQ(w->txtfields[0]->text(), QString());

    sql("drop trigger nein");
    w->CmdSave->click();
    EXPECT_FALSE(w->Neuanlage());
    EXPECT_EQ(wert(QStringLiteral("select name from adresse where adressid=100001000004")).toString(),
              QStringLiteral("Neumann"));
}

// Regression: a change the database refused on moving on showed only the database's text; for a
// full disk "database or disk is full" and the driver's German "Der Datensatz konnte nicht
// abgeholt werden" (fetched). The user reads first, in the user's language, that the change was
// not saved (that the disk is full, for SQLite's code 13), and stays on the typed record.
TEST_F(FrmAdressenTest, RefusedChangeSaysItWasNotSavedAndWhyTheDiskIsFull)
{
    struct Fall
    {
        const char* name;
        bool platteVoll;
        const char* kopf;   // the lead text's key
        const char* detail; // in the database's text that follows
    };
    const Fall faelle[] = {
        {"full disk", true, "Datensatz_PlatteVoll", "database or disk is full"},
        {"other refusal", false, "Datensatz_NichtGespeichert", "disk says no"},
    };
    // The language values end in a blank, as they stand in cfg.Sprache. Each case is run in German
    // and in English.
    for (const char* sprache : {"DE ", "EN "}) {
        G().cfg.Sprache = QLatin1String(sprache);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(sprache) + f.name);
            frmAdressen* w = oeffnen();
            ASSERT_TRUE(w);
            zu(w, QStringLiteral("100001000003"));
            ASSERT_EQ(w->txtfields[0]->text(), QStringLiteral("100001000003"));
            // The window's own connection (the newest of its name): a size limit of the pages
            // it has now fills the disk.
            int nr = 0;
            for (const QString& n : QSqlDatabase::connectionNames())
                if (n.startsWith(QStringLiteral("frmAdressen_")))
                    nr = std::max(nr, n.mid(12).toInt());
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("frmAdressen_%1").arg(nr));
            QSqlQuery q(db);
            if (f.platteVoll) {
                ASSERT_TRUE(q.exec(QStringLiteral("pragma page_count")) && q.next());
                // Capping the page count at the current count makes any write that needs a new
                // page fail with SQLite's full-disk error.
                ASSERT_TRUE(q.exec(QStringLiteral("pragma max_page_count = %1").arg(q.value(0).toLongLong())));
                q.finish(); // the pragma's answer row would hold a read lock
            } else {
                sql("create trigger nein before update on adresse begin select raise(abort, 'disk says no'); end");
            }
            // 30000 characters need new pages, so the write hits the cap.
            const QString lang = QString(30000, u'x');
            w->txtBemerkungen->setPlainText(lang);
            Dialoge::leeren();
            w->cmdNext->click();

            ASSERT_EQ(gefragt().size(), 1);
            const QString text = gefragt().front();
            EXPECT_TRUE(text.startsWith(T(f.kopf) + u'\n')) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String(f.detail))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("abgeholt"))) << text.toStdString();
            EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("100001000003"));
            EXPECT_EQ(w->txtBemerkungen->toPlainText(), lang);

            // Room again: the next move writes the typed text.
            if (f.platteVoll) {
                // 1073741823 lifts the cap again for this connection.
                ASSERT_TRUE(q.exec(QStringLiteral("pragma max_page_count = 1073741823")));
                q.finish();
            } else {
                sql("drop trigger nein");
            }
            w->cmdNext->click();
            EXPECT_EQ(wert(QStringLiteral("select bemerkungen from adresse where adressid=100001000003")).toString(), lang);
            // The query and the database handle are dropped before the window is deleted, so
            // nothing is left holding its connection.
            q = QSqlQuery();
            db = QSqlDatabase();
            delete frmAdressen_offen();
            // Without the text's pages, so that the next full disk is full again.
            sql("update adresse set bemerkungen=null where adressid=100001000003");
            // After the long text is nulled, vacuum shrinks the file, so the next case's
            // page-count cap again leaves no room.
            sql("vacuum");
        }
    }
}

TEST_F(FrmAdressenTest, CancelReturnsToTheRowShownBeforeWithItsRegulators)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    zu(w, QStringLiteral("100001000003"));
    w->cmdAdd->click();
    QTest::keyClicks(w->txtfields[17], QStringLiteral("Weg"));
    // Cancel drops the typed "Weg" and shows row 4/5 with its one regulator again; the count of
    // rows stays at six.
    w->cmdCancel->click();
    EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("100001000003"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("4/5"));
    EXPECT_EQ(liste(w).size(), 1);
    EXPECT_TRUE(w->cmdRefresh->isVisible());
    EXPECT_TRUE(w->cmdNext->isEnabled());
    EXPECT_EQ(wert(QStringLiteral("select count(*) from adresse")).toInt(), 6);
}

TEST_F(FrmAdressenTest, DeleteRefusesTheDefaultAndTheStationsOwnAndShowsTheNeighbour)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    for (const char* id : {"0", "100001"}) {
        SCOPED_TRACE(id);
        zu(w, QLatin1String(id));
        Dialoge::leeren();
        // Both are refused at once with Adresse_Msgbox1, asking no question.
        w->CmdDelete->click();
        EXPECT_EQ(gefragt(), QStringList{T("Adresse_Msgbox1")});
    }
    EXPECT_EQ(wert(QStringLiteral("select count(*) from adresse")).toInt(), 6);

    // A locked low id may go, after the question.
    zu(w, QStringLiteral("555"));
    Dialoge::leeren();
    // For 555 the question Adresse_Msgbox2 comes up; answered No, the row stays.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    w->CmdDelete->click();
    EXPECT_EQ(gefragt(), QStringList{T("Adresse_Msgbox2")});
    EXPECT_EQ(wert(QStringLiteral("select count(*) from adresse where adressid=555")).toInt(), 1);

    // Deleting a row shows the one before it; its regulators keep their owner id.
    zu(w, QStringLiteral("100001000003"));
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    w->CmdDelete->click();
    EXPECT_EQ(wert(QStringLiteral("select count(*) from adresse where adressid=100001000003")).toInt(), 0);
    EXPECT_EQ(wert(QStringLiteral("select eigentuemerid from geraete where geraeteid=100001000011")).toLongLong(),
              100001000003LL);
    EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("100001"));
    // After the delete four rows are left, and the window shows 100001, the row before, as 3/4.
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("3/4"));
}

TEST_F(FrmAdressenTest, NewCustomerFromTheRegulatorWindowIsTakenAsItsOwner)
{
    G().benutzer.Rechte = QStringLiteral("#13#");
    frmRegulators* r = frmRegulators_laden();
    ASSERT_TRUE(r);
    r->show();
    // Opens the regulator window on SN-13, which belongs to the default address 0.
    r->suchen(100001000013.0);
    ASSERT_EQ(r->txtfields[8]->text(), QStringLiteral("SN-13"));
    // Its Octopus must follow the new owner, as it does for an owner from the address picker.
    sql("insert into geraete (geraeteid, seriennr, typid, eigentuemerid, hauptreglerid) "
        "values (100001000014, 'SN-14', 11, 0, 100001000013)");

    // Set inside the callback, it proves the modal window opened and the callback ran.
    bool gesehen = false;
    danach([&] {
        frmAdressen* w = frmAdressen_offen();
        ASSERT_TRUE(w);
        gesehen = true;
        // It opens on a new row with only Save and Cancel.
        EXPECT_TRUE(w->Neuanlage());
        EXPECT_TRUE(w->CmdSave->isVisible());
        EXPECT_FALSE(w->CmdTakeAddress->isVisible());
        QTest::keyClicks(w->txtfields[17], QStringLiteral("Neumann"));
        w->CmdSave->click();
        // The take button shows only once the new address is saved.
        EXPECT_TRUE(w->CmdTakeAddress->isVisible());
        w->CmdTakeAddress->click();
    });
    r->cmdNewCustomer->click();
    ASSERT_TRUE(gesehen);
    EXPECT_FALSE(frmAdressen_offen());
    // The regulator window shows the new address's id and surname as owner, and the tag is
    // cleared.
    EXPECT_EQ(r->txtfields[0]->text(), QStringLiteral("100001000004"));
    EXPECT_EQ(r->txtUsername->text(), QStringLiteral("Neumann"));
    EXPECT_TRUE(G().ablauf.AdressenAufrufer.isEmpty());
    // The owner's rights row moved with the pick.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from geraeterechte where geraeteid=100001000013 and adressid=?"),
                   {100001000004LL})
                  .toInt(),
              1);
    EXPECT_EQ(wert(QStringLiteral("select eigentuemerid from geraete where geraeteid=100001000014")).toLongLong(),
              100001000004LL);
    // Moving on writes the regulator row, which is when SN-13's new owner id is stored.
    r->cmdFirst->click();
    EXPECT_EQ(wert(QStringLiteral("select eigentuemerid from geraete where geraeteid=100001000013")).toLongLong(),
              100001000004LL);
}

// The window used to leave its caller's tag behind when it closed, so the next opening from the
// menu would still hand addresses back; now closing clears it.
TEST_F(FrmAdressenTest, CallerTagIsClearedWhenTheWindowClosesAndTheWizardTakesIdAndName)
{
    G().ablauf.AdressenAufrufer = QStringLiteral("NewFromRegulator");
    danach([] {
        ASSERT_TRUE(frmAdressen_offen());
        frmAdressen_offen()->close();
    });
    // Here the window is closed without taking anything; closing alone must clear the tag.
    frmAdressen_modal(nullptr);
    EXPECT_TRUE(G().ablauf.AdressenAufrufer.isEmpty());
    // Runs any deletion still queued, so the window closed above is gone before the next opening
    // looks for an open window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The chip-id wizard's tag: the take button comes after Cancel and hands id and name over.
    G().ablauf.AdressenAufrufer = QStringLiteral("newPruefchip");
    QString id, name;
    danach([] {
        frmAdressen* w = frmAdressen_offen();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->CmdTakeAddress->isVisible());
        w->cmdAdd->click();
        w->cmdCancel->click();
        ASSERT_TRUE(w->CmdTakeAddress->isVisible());
        zu(w, QStringLiteral("555"));
        // Takes 555, whose surname is "Alt", and hands id and name to the callback given to
        // frmAdressen_modal.
        w->CmdTakeAddress->click();
    });
    frmAdressen_modal(nullptr, [&](const QString& a, const QString& n) {
        id = a;
        name = n;
    });
    EXPECT_EQ(id, QStringLiteral("555"));
    EXPECT_EQ(name, QStringLiteral("Alt"));
    EXPECT_TRUE(G().ablauf.AdressenAufrufer.isEmpty());
}

TEST_F(FrmAdressenTest, SearchButtonPositionsTheWindowThroughTheAddressPicker)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    danach([] {
        frmSearchadress* p = frmSearchadress_offen();
        ASSERT_TRUE(p);
        EXPECT_EQ(G().ablauf.AdressSucheAufrufer, QStringLiteral("address"));
        // "meer" matches only the owner 100001000003 (surname Meer), hence one row in the picker.
        p->txtFields1->setText(QStringLiteral("meer"));
        p->CmdSearch_Click();
        ASSERT_EQ(p->Adressliste->topLevelItemCount(), 1);
        p->Adressliste->setCurrentItem(p->Adressliste->topLevelItem(0));
        p->cmdGotoAddress->click();
    });
    // Command1 opens the picker modally, and its goto button positions this window on the picked
    // row, 4/5.
    w->Command1->click();
    EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("100001000003"));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("4/5"));
    EXPECT_EQ(liste(w).size(), 1);
    EXPECT_TRUE(G().ablauf.AdressSucheAufrufer.isEmpty());
}

// The picker opens in the middle of the screen. A pick while a new address is being entered is
// not taken: the customer window says why, keeps the new address and the caller tag stays.
TEST_F(FrmAdressenTest, PickWhileANewAddressIsEnteredSaysWhyAndKeepsTheTag)
{
    frmAdressen* w = oeffnen();
    ASSERT_TRUE(w);
    // With the caller in the corner, a picker centred on its caller would sit off the screen's
    // centre, so the check below tells the two apart.
    w->window()->move(0, 0); // the picker is centred on the screen, not on its caller
    w->cmdAdd->click();
    ASSERT_TRUE(w->Neuanlage());
    QTest::keyClicks(w->txtfields[17], QStringLiteral("Neumann"));
    Dialoge::leeren();
    bool gesucht = false;
    danach([&gesucht] {
        frmSearchadress* p = frmSearchadress_offen();
        ASSERT_TRUE(p);
        if (const QScreen* s = QApplication::primaryScreen()) {
            const QPoint mitte = p->geometry().center() - s->availableGeometry().center();
            // The window frame's margins aside.
            EXPECT_LE(mitte.manhattanLength(), 8) << "picker not centred";
        }
        p->txtFields1->setText(QStringLiteral("meer"));
        p->CmdSearch_Click();
        ASSERT_EQ(p->Adressliste->topLevelItemCount(), 1);
        p->Adressliste->setCurrentItem(p->Adressliste->topLevelItem(0));
        p->cmdGotoAddress->click();
        gesucht = true;
    });
    G().ablauf.AdressSucheAufrufer = QStringLiteral("address");
    frmSearchadress_modal(w);
    ASSERT_TRUE(gesucht);
    // The pick is refused with Adresse_NeuOffen, and the new row keeps the typed surname.
    EXPECT_EQ(gefragt(), QStringList{T("Adresse_NeuOffen")});
    EXPECT_TRUE(w->Neuanlage());
    EXPECT_EQ(w->txtfields[17]->text(), QStringLiteral("Neumann"));
    EXPECT_EQ(G().ablauf.AdressSucheAufrufer, QStringLiteral("address"));
    // The refused pick left the new row and the tag in place, so the test cancels and clears them
    // itself.
    w->cmdCancel->click();
    G().ablauf.AdressSucheAufrufer.clear();
}

} // namespace
