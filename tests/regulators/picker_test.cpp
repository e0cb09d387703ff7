/*
 * Tests the regulator and address searches in Suche, the picker window frmRegulatorSearch and the
 * register frmRegulators. The register's take-over of a regulator into live measurement windows
 * and its Octopus chain are tested as well. The fixture seeds one maker, three types in two
 * stages, four addresses of different kinds and four regulators, one of them an Octopus. Global
 * flow state in G() steers the windows: Regler_Aufrufer selects the take-over behaviour and is
 * expected to be cleared once a take-over succeeds. Modal windows are driven by danach, which
 * schedules a step on the event loop before the call that opens them. TearDown deletes any picker
 * or register left open.
 */
#include "core/Einstellungsdatei.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"
#include "regulators/Suche.h"
#include "regulators/frmRegulatorSearch.h"
#include "regulators/frmRegulators.h"
#include "regulators/frmSearchadress.h"
#include "support/Abgeschnitten.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// Station 100001; regulator 1 (chip ...12, owner 555) with its Octopus 2, regulator 4 with a
// quote in its serial number, and regulator 3 whose type is missing (never listed).
class PickerTest : public MessfensterTest
{
protected:
    // The base SetUp runs first; the globals set after it select station 100001, own maker ZEM,
    // English texts and the user's rights for every test.
    void SetUp() override
    {
        MessfensterTest::SetUp();
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.EigeneOEM = QStringLiteral("ZEM");
        G().cfg.Sprache = QStringLiteral("EN ");
        G().benutzer.Rechte = QStringLiteral("#13#");
        db = DB_oeffnen(QStringLiteral("test"));
        sql(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        // Type 11 is the only second-stage type (stufe 2), and 12 and 13 are first-stage types.
        // Every regulator gets 12 as typid1, so a type filter of "A-1" finds nothing while "200"
        // finds every listed regulator.
        sql(QStringLiteral("insert into geraetetypen (typid, oemid, typbez, stufe) values (11, 1, 'A-200', 2), "
                           "(12, 1, 'A-1', 1), (13, 1, 'A-9', 1)"));
        // Addresses 555 and 556 are of kinds 0 and 1, 557 has kind 5 and is never listed, and
        // 100001 carries the station number as its id; 556 has no firma, which shows as an empty
        // Firma.
        sql(QStringLiteral("insert into adresse (adressid, firma, vorname, name, ort, uartid) values "
                           "(555, 'Taucher GmbH', 'Eva', 'Meer', 'Kiel', 0), (556, null, 'Hans', 'Wal', null, 1), "
                           "(557, 'Fremd', 'Ute', 'Anders', null, 5), (100001, 'Werkstatt', null, 'Eigen', null, 7)"));
        // Regulator 2 has no chip and main regulator 1, which makes it an Octopus; 3 uses type 99,
        // which has no geraetetypen row; 1 and 2 share first-stage serial F-1.
        regler(1, QStringLiteral("A7-100"), QStringLiteral("ZEM0000000012"), QStringLiteral("F-1"), 11, 555, {});
        regler(2, QStringLiteral("B_200"), {}, QStringLiteral("F-1"), 11, 555, 1);
        regler(3, QStringLiteral("C%300"), QStringLiteral("ZEM0000000013"), {}, 99, 0, {});
        regler(4, QStringLiteral("O'Brien"), QStringLiteral("ZEM0000000044"), {}, 11, 0, {});
    }
    // Removes any picker or register still open so the next test starts without windows, then
    // drops the database handle before the base TearDown.
    void TearDown() override
    {
        if (frmRegulatorSearch* p = frmRegulatorSearch_offen())
            delete p;
        if (frmRegulators* w = frmRegulators_offen())
            delete w;
        db = QSqlDatabase();
        MessfensterTest::TearDown();
    }

    // Values are bound in column order, so serials with a quote, percent or underscore are stored
    // as written, and an empty QVariant stores null; typid1 and checkintervall are fixed at 12.
    void regler(qint64 id, const QString& snr, const QVariant& chip, const QVariant& snr1, int typid, qint64 owner,
                const QVariant& haupt)
    {
        sql(QStringLiteral("insert into geraete (geraeteid, seriennr, chipid, seriennr1, typid, typid1, eigentuemerid, "
                           "hauptreglerid, checkintervall) values (?, ?, ?, ?, ?, 12, ?, ?, 12)"),
            {id, snr, chip, snr1, typid, owner, haupt});
    }
    // Returns the single value of a bound query on the fixture's database.
    QVariant wert(const QString& text, const QVariantList& werte = {}) { return sqlWert(db, text, werte); }

    /// Runs `schritt` once the modal window that the next call opens is up.
    static void danach(std::function<void()> schritt)
    {
        // A zero timer fires only when an event loop next runs, which is the modal loop opened by
        // the following call, so the step finds that window open and can drive it.
        QTimer::singleShot(0, std::move(schritt));
    }

    // Loads the register, shows it and moves it to regulator id; returns null without showing
    // anything when loading fails, which callers check with ASSERT_TRUE.
    frmRegulators* register_oeffnen(double id)
    {
        frmRegulators* w = frmRegulators_laden();
        if (w) {
            w->show();
            w->suchen(id);
        }
        return w;
    }

    QSqlDatabase db;
};

// Collects the ids and sorts them so comparisons ignore row order; an empty optional yields an
// empty list, the same as a search with no hits.
QVector<qint64> ids(const std::optional<QVector<Suche::Reglerzeile>>& z)
{
    QVector<qint64> r;
    if (z)
        for (const auto& x : *z)
            r << x.GeraeteID;
    std::sort(r.begin(), r.end());
    return r;
}

QVector<qint64> ids(const std::optional<QVector<Suche::Adresszeile>>& z)
{
    QVector<qint64> r;
    if (z)
        for (const auto& x : *z)
            r << x.AdressID;
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

// The filter fields in order are chip id part, serial, second-stage type and first-stage serial.
// For example "7_1" matches only "A7-100", because '_' stands for any one character. Chip "12"
// with serial "B" finds nothing, since regulator 1 has the chip but not the serial and regulator 2
// the reverse. Regulator 3 never appears because its type is absent.
TEST_F(PickerTest, RegulatorSearchesMatchSubstringsWithWildcardsAndBoundText)
{
    struct Fall
    {
        const char* name;
        Suche::Reglerfilter filter;
        QVector<qint64> erwartet;
    };
    const QVector<Fall> faelle{
        {"empty lists all with a known type", {}, {1, 2, 4}},
        {"percent is a wildcard", {{}, QStringLiteral("%"), {}, {}}, {1, 2, 4}},
        {"underscore is a wildcard", {{}, QStringLiteral("7_1"), {}, {}}, {1}},
        {"a quote is just a character", {{}, QStringLiteral("O'B"), {}, {}}, {4}},
        {"a quote cannot end the pattern", {{}, QStringLiteral("' or 1=1 or '"), {}, {}}, {}},
        {"chip id part", {QStringLiteral("12"), {}, {}, {}}, {1}},
        {"case does not matter", {{}, QStringLiteral("a7"), {}, {}}, {1}},
        {"filters combine", {QStringLiteral("12"), QStringLiteral("B"), {}, {}}, {}},
        {"type filter is the second stage's", {{}, {}, QStringLiteral("A-1"), {}}, {}},
        {"second-stage type", {{}, {}, QStringLiteral("200"), {}}, {1, 2, 4}},
        {"first-stage serial", {{}, {}, {}, QStringLiteral("F-")}, {1, 2}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ids(Suche::regler(db, f.filter)), f.erwartet);
    }
    // Only regulator 2, which has a main regulator, is marked "X" in Oc; TypbezS1 names the
    // first-stage type taken from typid1.
    const auto alle = Suche::regler(db, {});
    ASSERT_TRUE(alle);
    for (const auto& z : *alle) {
        EXPECT_EQ(z.Oc, z.GeraeteID == 2 ? QStringLiteral("X") : QString()) << z.GeraeteID;
        if (z.GeraeteID == 1) {
            EXPECT_EQ(z.TypbezS1, QStringLiteral("A-1"));
        }
    }
}

// The text matches Firma or surname only, in any case, among customers and the address whose id is
// the station number. "%" lists the three rows that have a Firma or Name, and Name2 joins first
// name and surname, as in "Hans Wal".
TEST_F(PickerTest, AddressSearchesFirmaAndSurnameOfCustomersAndTheStation)
{
    struct Fall
    {
        const char* name;
        QString text;
        QVector<qint64> erwartet;
    };
    const QVector<Fall> faelle{
        {"empty lists customers and the own address", {}, {555, 556, 100001}},
        {"a first name alone finds nothing", QStringLiteral("Eva"), {}},
        {"percent finds every row with Firma or Name", QStringLiteral("%"), {555, 556, 100001}},
        {"surname, any case", QStringLiteral("wal"), {556}},
        {"firma part", QStringLiteral("GmbH"), {555}},
        {"another kind is not listed", QStringLiteral("Fremd"), {}},
        {"a quote is harmless", QStringLiteral("'"), {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ids(Suche::adressen(db, f.text, G().ident.Stationsnummer)), f.erwartet);
    }
    const auto z = Suche::adressen(db, QStringLiteral("Wal"), G().ident.Stationsnummer);
    ASSERT_TRUE(z && z->size() == 1);
    EXPECT_EQ(z->front().Name2, QStringLiteral("Hans Wal"));
    EXPECT_TRUE(z->front().Firma.isEmpty());
}

TEST_F(PickerTest, PickerListsWithStoredWidthsAndASearchWithoutResultLeavesNoPick)
{
    // Stored widths are divided by 15 to get pixels: Spbreite1 3000 gives column 0 a width of 200,
    // and closing with 100 pixels writes back 1500. Spbreite5 belongs to column 4 and makes it
    // visible, while column 5, with no stored width, stays hidden.
    INI_schreiben(QStringLiteral("frmRegulatorsearch"), QStringLiteral("Spbreite1"), QStringLiteral("3000"));
    INI_schreiben(QStringLiteral("frmRegulatorsearch"), QStringLiteral("Spbreite5"), QStringLiteral("600"));
    frmRegulatorSearch* p = frmRegulatorSearch_laden();
    p->show();
    EXPECT_EQ(p->Geraeteliste->columnWidth(0), 200);
    EXPECT_FALSE(p->Geraeteliste->isColumnHidden(4)); // a stored width for typid is applied
    EXPECT_TRUE(p->Geraeteliste->isColumnHidden(5));
    EXPECT_FALSE(p->cmdGotoAddress->isEnabled());

    QTest::keyClicks(p->txtSnr, QStringLiteral("A7"));
    QTest::mouseClick(p->CmdSearch, Qt::LeftButton);
    // A single hit is picked at once, so its owner's name shows and Goto is enabled.
    ASSERT_EQ(p->Geraeteliste->topLevelItemCount(), 1);
    EXPECT_EQ(p->gewaehlt().GeraeteID, 1);
    EXPECT_EQ(p->txtUsername->text(), QStringLiteral("Eva Meer"));
    EXPECT_TRUE(p->cmdGotoAddress->isEnabled());

    // Nothing found: no pick stays behind, and Goto cannot hand on the previous regulator.
    p->txtSnr->setText(QStringLiteral("nix"));
    QTest::mouseClick(p->CmdSearch, Qt::LeftButton);
    EXPECT_EQ(p->Geraeteliste->topLevelItemCount(), 0);
    EXPECT_FALSE(p->hatWahl());
    EXPECT_FALSE(p->cmdGotoAddress->isEnabled());
    EXPECT_TRUE(p->txtUsername->text().isEmpty());

    // Sorting by a column head, twice flips the order.
    p->txtSnr->clear();
    // An empty serial lists regulators 1, 2 and 4; column 2 holds the serial, sorted ascending on
    // the first click ("A7-100" first) and descending on the second ("O'Brien" first).
    QTest::mouseClick(p->CmdSearch, Qt::LeftButton);
    ASSERT_EQ(p->Geraeteliste->topLevelItemCount(), 3);
    emit p->Geraeteliste->header()->sectionClicked(2);
    EXPECT_EQ(p->Geraeteliste->topLevelItem(0)->text(2), QStringLiteral("A7-100"));
    emit p->Geraeteliste->header()->sectionClicked(2);
    EXPECT_EQ(p->Geraeteliste->topLevelItem(0)->text(2), QStringLiteral("O'Brien"));

    p->Geraeteliste->setColumnWidth(0, 100);
    QTest::mouseClick(p->cmdclose, Qt::LeftButton);
    EXPECT_EQ(INI_lesen(QStringLiteral("frmRegulatorsearch"), QStringLiteral("Spbreite1"), {}), QStringLiteral("1500"));
}

// Labels, column heads and buttons show their whole texts in both languages, the Take button of
// a new measurement's pick included.
TEST_F(PickerTest, PickerShowsItsTextsWholeInBothLanguages)
{
    // Each language opens a fresh picker with the MessungNeu caller, so the Take label is checked
    // too; clearing the caller after deleting the window keeps the next round and later tests free
    // of it.
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        G().ablauf.Regler_Aufrufer = QStringLiteral("MessungNeu");
        frmRegulatorSearch* p = frmRegulatorSearch_laden();
        ASSERT_TRUE(p);
        p->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
        p->CmdSearch_Click();
        // abgeschnitteneTexte lists the texts of p that do not fit; none may be clipped once a
        // search has filled the list.
        EXPECT_EQ(abgeschnitteneTexte(p), QStringList());
        // When the grab directory variable is set, a screenshot for each language is saved there.
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty())
            p->grab().save(QDir(bild).filePath(QStringLiteral("frmRegulatorSearch_%1.png").arg(QLatin1String(sprache))));
        delete p;
        G().ablauf.Regler_Aufrufer.clear();
    }
}

TEST_F(PickerTest, PickerForANewMeasurementOpensLiveWindowOneWithTheRegulator)
{
    // With the MessungNeu caller the Goto button carries the Take text and hands the picked
    // regulator to live window 1.
    G().ablauf.Regler_Aufrufer = QStringLiteral("MessungNeu");
    frmRegulatorSearch* p = frmRegulatorSearch_laden();
    EXPECT_EQ(p->cmdGotoAddress->text(), Sprachtext(QStringLiteral("Regulators_Regler_uebernehmen")));
    frmRegulatorSearch_zeigen();
    // Chip part "0012" matches only regulator 1 (ZEM0000000012), so its row is the pick that the
    // click takes.
    p->txtChipid->setText(QStringLiteral("0012"));
    p->CmdSearch_Click();
    QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);

    Messfenster* w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(Tag(w->FraRegler), QStringLiteral("1"));
    EXPECT_EQ(w->txtRegChipkarte->text(), QStringLiteral("ZEM0000000012"));
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("A7-100"));
    EXPECT_EQ(w->txtRegSerienNr1->text(), QStringLiteral("F-1"));
    EXPECT_EQ(w->txtReglertypS1->text(), QStringLiteral("A-1"));
    EXPECT_EQ(w->txtRegEig->text(), QStringLiteral("Eva Meer"));
    EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("11"));
    EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());
}

TEST_F(PickerTest, TakeOverFillsTheLiveWindowAndKeepsARecordedSweep)
{
    // No window yet: the take-over opens live window 1 for the regulator's type.
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    // With caller Messung the register shows its take button; no live window exists yet, so the
    // take-over creates window 1 and makes it the current one.
    frmRegulators* r = register_oeffnen(1);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->CmdTakeRegulator->isVisible());
    QTest::mouseClick(r->CmdTakeRegulator, Qt::LeftButton);
    // A QPointer turns null if the window is deleted, which the later ASSERT_TRUE(w) detects after
    // the second take-over.
    QPointer<Messfenster> w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(G().fenster.MessFensterNr, 1);
    EXPECT_EQ(Tag(w->FraRegler), QStringLiteral("1"));
    EXPECT_EQ(w->txtRegEig->text(), QStringLiteral("Eva Meer"));
    EXPECT_EQ(w->txtReglertyp->text(), QStringLiteral("A-200"));
    EXPECT_FALSE(frmRegulators_offen() && frmRegulators_offen()->isVisible());
    EXPECT_TRUE(G().ablauf.Regler_Aufrufer.isEmpty());

    // A recorded sweep stays: only type, limits and frame change.
    QCoreApplication::processEvents();
    // propZustand -1 and t_max 4321 mark a recorded sweep; taking regulator 4 must keep both. Its
    // owner shows empty because regulator 4 has owner 0, which has no address row.
    w->t_max = 4321;
    w->propZustand = -1;
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    r = register_oeffnen(4);
    ASSERT_TRUE(r);
    QTest::mouseClick(r->CmdTakeRegulator, Qt::LeftButton);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->propZustand, -1);
    EXPECT_EQ(w->t_max, 4321);
    EXPECT_EQ(Tag(w->FraRegler), QStringLiteral("4"));
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(w->txtRegEig->text().isEmpty());
}

TEST_F(PickerTest, TakeOverOfARecordThatCannotBeWrittenSaysWhyAndStays)
{
    G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
    frmRegulators* r = register_oeffnen(1);
    ASSERT_TRUE(r);
    // txtfields[8] holds the serial; the change below to the same database column makes the
    // register's write fail.
    r->txtfields[8]->setText(QStringLiteral("A7-101"));
    // Someone else changes the same column meanwhile: the write is refused.
    sql(QStringLiteral("update geraete set seriennr='other' where geraeteid=1"));
    Dialoge::leeren();
    QTest::mouseClick(r->CmdTakeRegulator, Qt::LeftButton);
    // The take-over runs only after a successful write, so the refusal leaves the register open,
    // opens no live window and keeps the Messung caller.
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(meldungen().size(), 1);
    EXPECT_FALSE(G().fenster.MessFenster.value(1));
    EXPECT_EQ(G().ablauf.Regler_Aufrufer, QStringLiteral("Messung"));
}

TEST_F(PickerTest, OctopusChainCopiesValuesTypeAndOwner)
{
    // Regulator 4 has no main regulator, so once its first-stage serial field (txtfields[4]) is
    // filled the button's mode is Zuweisen.
    frmRegulators* r = register_oeffnen(4);
    ASSERT_TRUE(r);
    // Regulator 4 gets the first-stage serial that a new Octopus must inherit.
    r->txtfields[4]->setText(QStringLiteral("F-4"));
    EXPECT_EQ(r->octopusmodus(), frmRegulators::Octopusmodus::Zuweisen);

    // A new Octopus inherits serial, type, owner and the main regulator's id.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(r->CmdOctopus_zuweisen, Qt::LeftButton);
    ASSERT_TRUE(r->Neuanlage());
    EXPECT_EQ(r->editor().wert(QStringLiteral("HauptreglerID")).toLongLong(), 4);
    EXPECT_EQ(r->txtfields[4]->text(), QStringLiteral("F-4"));
    // The serial and the owner both come from the main regulator, so their controls are disabled
    // in the new Octopus.
    EXPECT_FALSE(r->txtfields[4]->isEnabled());
    EXPECT_FALSE(r->CmdCustomerselect->isEnabled());
    EXPECT_EQ(r->octopusmodus(), frmRegulators::Octopusmodus::ZumHauptregler);
    r->txtfields[8]->setText(QStringLiteral("OC-4"));
    // Choosing the first type entry and saving ends the new record; the Octopus is then the only
    // row with hauptreglerid 4, has an id above 4 and carries seriennr1 F-4.
    r->ComTypen->setCurrentIndex(0);
    QTest::mouseClick(r->cmdUpdate, Qt::LeftButton);
    ASSERT_FALSE(r->Neuanlage());
    const qint64 oc = wert(QStringLiteral("select geraeteid from geraete where hauptreglerid=4")).toLongLong();
    ASSERT_GT(oc, 4);
    EXPECT_EQ(wert(QStringLiteral("select seriennr1 from geraete where geraeteid=?"), {oc}).toString(),
              QStringLiteral("F-4"));

    // From the Octopus to its main regulator and back, by the mode of the shown record.
    QTest::mouseClick(r->CmdOctopus_zuweisen, Qt::LeftButton);
    EXPECT_EQ(r->txtfields[7]->text(), QStringLiteral("4"));
    EXPECT_EQ(r->octopusmodus(), frmRegulators::Octopusmodus::ZumOctopus);
    QTest::mouseClick(r->CmdOctopus_zuweisen, Qt::LeftButton);
    EXPECT_EQ(r->txtfields[7]->text(), QString::number(oc));

    // A type chosen in the main regulator's first-stage list reaches the first Octopus at once.
    r->suchen(1);
    // Type 13 (A-9) picked in regulator 1's first-stage list is written to Octopus 2 on the
    // activated signal alone, while regulator 1's own typid1 stays 12 until its record is saved.
    const int a9 = r->Comtypen1->findData(13);
    ASSERT_GE(a9, 0);
    r->Comtypen1->setCurrentIndex(a9);
    emit r->Comtypen1->activated(a9);
    EXPECT_EQ(wert(QStringLiteral("select typid1 from geraete where geraeteid=2")).toInt(), 13);
    EXPECT_EQ(wert(QStringLiteral("select typid1 from geraete where geraeteid=1")).toInt(), 12); // not yet saved

    // An owner picked for the main regulator reaches every Octopus, with its rights row.
    sql(QStringLiteral("insert into geraete (geraeteid, seriennr, typid, eigentuemerid, hauptreglerid) "
                       "values (5, 'OC-5', 11, 555, 1)"));
    // The step runs inside the address search that CmdCustomerselect opens: it searches "Wal",
    // selects the first row (address 556) and takes it.
    danach([] {
        frmSearchadress* p = frmSearchadress_offen();
        ASSERT_TRUE(p);
        p->txtFields1->setText(QStringLiteral("Wal"));
        p->CmdSearch_Click();
        p->Adressliste->setCurrentItem(p->Adressliste->topLevelItem(0));
        QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);
    });
    QTest::mouseClick(r->CmdCustomerselect, Qt::LeftButton);
    EXPECT_EQ(r->txtfields[0]->text(), QStringLiteral("556"));
    // Each Octopus gets owner 556 and exactly one rights row for that address.
    for (int id : {2, 5}) {
        EXPECT_EQ(wert(QStringLiteral("select eigentuemerid from geraete where geraeteid=?"), {id}).toInt(), 556) << id;
        EXPECT_EQ(wert(QStringLiteral("select count(*) from geraeterechte where geraeteid=? and adressid=556"), {id})
                      .toInt(),
                  1)
            << id;
    }
    EXPECT_TRUE(G().ablauf.AdressSucheAufrufer.isEmpty());
}

TEST_F(PickerTest, DeclinedOctopusPickLeavesTheRecordAndAPickOfItselfIsRefused)
{
    frmRegulators* r = register_oeffnen(4);
    ASSERT_TRUE(r);
    // waehle schedules a step for the picker that CmdOctopus_zuweisen opens: it searches by
    // serial, sets frage as the answer to the picker's confirmation and clicks Take. The No queued
    // before each click answers the register's own question, which leads to the picker rather than
    // a new record.
    const auto waehle = [](const char* snr, Dialoge::Antwort frage) {
        danach([snr, frage] {
            frmRegulatorSearch* p = frmRegulatorSearch_offen();
            ASSERT_TRUE(p);
            p->txtSnr->setText(QString::fromLatin1(snr));
            p->CmdSearch_Click();
            Dialoge::naechsteAntwort(frage);
            QTest::mouseClick(p->cmdGotoAddress, Qt::LeftButton);
        });
    };
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    waehle("A7", Dialoge::Antwort::No);
    QTest::mouseClick(r->CmdOctopus_zuweisen, Qt::LeftButton);
    // Declining in the picker leaves record 4 shown without a main regulator and no pending
    // Octopus choice.
    EXPECT_EQ(r->txtfields[7]->text(), QStringLiteral("4"));
    EXPECT_TRUE(r->editor().wert(QStringLiteral("HauptreglerID")).isNull());
    EXPECT_TRUE(G().ablauf.Octopus_Auswahl.isEmpty());

    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    // Picking regulator 4 itself and confirming is refused with the Msgbox17 message.
    waehle("O'B", Dialoge::Antwort::Yes);
    QTest::mouseClick(r->CmdOctopus_zuweisen, Qt::LeftButton);
    EXPECT_TRUE(meldungen().contains(Sprachtext(QStringLiteral("Regulators_Msgbox17"))));

    // Regulator 1 has an Octopus of its own.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    // Regulator 1 already has Octopus 2, so choosing it is refused with Msgbox19 and record 4
    // stays shown.
    waehle("A7", Dialoge::Antwort::Yes);
    QTest::mouseClick(r->CmdOctopus_zuweisen, Qt::LeftButton);
    EXPECT_TRUE(meldungen().contains(Sprachtext(QStringLiteral("Regulators_Msgbox19"))));
    EXPECT_EQ(r->txtfields[7]->text(), QStringLiteral("4"));
}
