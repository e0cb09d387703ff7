/*
 * Tests a wizard that reads a regulator's chip card, brings the card's regulator, owner and type
 * into the database, and hands the result to an inspection run. The fixture adds maker, type and
 * owner rows, points the chip card factory at a simulated reader that reads a card file from a
 * temporary folder, and offers helpers to put in or take out that file, open the wizard on its
 * card page and take a sorted snapshot of the tables the import writes. A table of import cases
 * compares the rows added and removed by one read and checks that a second read of the same card
 * changes nothing. Further tests drive the poll timer, the loss of the reader, the hand-over to
 * the inspection window, and the register and customer windows writing back into the wizard.
 * Dialog answers are queued through Dialoge before the call that asks, and the messages shown are
 * compared afterwards.
 */
#include "inspection/frmNeuPruefchipid.h"

#include "inspection/pruefablauf_fixture.h"
#include "app/Anbindung.h"
#include "app/frmMain.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulators.h"
#include "regulators/kartenanzeige.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QSqlRecord>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using Dialoge::Antwort;
using F = Chipkartensatz::Feld;

constexpr qint64 kBekannt = 100001000020; // a regulator some cases put into the register
// Chip id the wizard shows for the standard card: its OEM "012" followed by its Chipnummer
// "0000004711"; chip number 0000004712 gives 0120000004712 in the same way.
const QString kChip = QStringLiteral("0120000004711");

// The run's station with maker code 012 ("Alpha"; 077 is "Beta") and type 50 "A-200" of Alpha;
// owner 556 "Eva Ufer" besides the run's 555 "Meer". Cards lie in the simulated reader's folder.
class Chipvorlauf : public Pruefablauf
{
protected:
    // The base setup runs first, so the station code, rights and rows below are added on top of
    // the run's own database and settings.
    void SetUp() override
    {
        Pruefablauf::SetUp();
        G().ident.EigeneOEM = QStringLiteral("012");
        G().benutzer.Rechte = QStringLiteral("#3#6#13#");
        sql("insert into oemmodell (oemid, bez) values (12, 'Alpha')");
        sql("insert into oemmodell (oemid, bez) values (77, 'Beta')");
        sql("insert into Geraetetypen (typid, oemid, typbez) values (50, 12, 'A-200')");
        sql("insert into Adresse (AdressID, Vorname, Name) values (556, 'Eva', 'Ufer')");
        karten = home.path() + QStringLiteral("/karten");
        QDir().mkpath(karten);
        const QString ordner = karten;
        // The lambda captures a copy of the folder path, not the fixture, and each reader it
        // builds gets that folder and the clock current at the time it is built.
        Chipkarte::Fabrik_setzen([ordner] { return std::make_unique<SimulatedKartenleser>(ordner, Clock::current()); });
        // Starts every test with no recorded messages, so meldungen() shows only what the test
        // itself caused.
        Dialoge::leeren();
    }
    void TearDown() override
    {
        // Windows still open are deleted before the base teardown, and the posted deferred deletes
        // are handled, so no window is destroyed after the fixture's database and settings are
        // gone.
        delete frmRegulators_offen();
        delete frmAdressen_offen();
        // wizard is a QPointer: if the wizard has already deleted itself, data() is null and the
        // delete does nothing.
        delete wizard.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Pruefablauf::TearDown();
    }

    /// A card of the station's maker for regulator SN-0815 of type 50, owned by 123456000001.
    static Chipkartensatz karte()
    {
        // The owner id 123456000001 has no Adresse row, so importing this card unchanged creates
        // one; the pressures use decimal commas as read from the card.
        Chipkartensatz s;
        s.setText(F::OEM, QStringLiteral("012"));
        s.setText(F::RevisorID, QStringLiteral("100001"));
        s.setText(F::NameCC, QStringLiteral("Tauchbasis Süd"));
        s.setText(F::SNR2, QStringLiteral("SN-0815"));
        s.setText(F::Atemmin, QStringLiteral("-5,2"));
        s.setText(F::Arbeit, QStringLiteral("1,23"));
        s.setText(F::Cpoint, QStringLiteral("-4,5"));
        s.setText(F::Datum, QStringLiteral("01.02.26 10:00:00"));
        s.setText(F::Chipnummer, QStringLiteral("0000004711"));
        s.setText(F::EigentuemerID, QStringLiteral("123456000001"));
        s.setText(F::typid, QStringLiteral("50"));
        s.setText(F::Sensor3Einheit, QStringLiteral("bar"));
        s.setText(F::Sensor3bez, QStringLiteral("Bottle"));
        return s;
    }
    // Overwrites the single card file, which stands for putting a card into the reader; a new card
    // replaces the old one.
    void einlegen(const QByteArray& bytes)
    {
        QFile f(karten + QStringLiteral("/karte.bin"));
        // ASSERT_TRUE in a void helper only ends the helper, so the calling test goes on after a
        // failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void einlegen(const Chipkartensatz& s) { einlegen(s.zumSchreiben()); }
    // Taking the file away is how a test pulls the card out of the reader.
    void herausnehmen() { QFile::remove(karten + QStringLiteral("/karte.bin")); }
    QByteArray kartenbytes()
    {
        QFile f(karten + QStringLiteral("/karte.bin"));
        // Returns an empty array when no card is in, so a missing card never equals written bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The wizard on its card page (its first poll not run yet).
    frmNeuPruefchipid& aufKartenseite()
    {
        wizard = frmNeuPruefchipid_zeigen();
        // Forward from the first page leads to step 1, the card page, where the poll timer is
        // started.
        QTest::mouseClick(wizard->CmdWeiter, Qt::LeftButton);
        EXPECT_EQ(wizard->Schritt, 1);
        return *wizard;
    }

    /// Rows of the tables the import writes, one line each.
    QStringList stand()
    {
        QStringList r;
        const std::pair<const char*, const char*> tabellen[] = {
            {"Geraete", "select GeraeteID, coalesce(ChipID, ''), SerienNr, coalesce(typid, ''), "
                        "coalesce(EigentuemerID, '') from Geraete"},
            {"Rechte", "select GeraeteID, AdressID, reid from Geraeterechte"},
            {"Typ", "select typid, oemid, typbez from Geraetetypen"},
            {"Adresse", "select AdressID, coalesce(Name, '') from Adresse"}};
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        for (const auto& [name, abfrage] : tabellen) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QLatin1String(abfrage)));
            while (q.next()) {
                QStringList w;
                for (int i = 0; i < q.record().count(); ++i)
                    w << q.value(i).toString();
                r << QLatin1String(name) + u':' + w.join(u'|');
            }
        }
        r.sort();
        return r;
    }
    // Keeps each entry of a missing from b, in a's order; called both ways it gives the added and
    // the removed rows, and a changed row shows up in both.
    static QStringList ohne(const QStringList& a, const QStringList& b)
    {
        QStringList r;
        for (const QString& s : a)
            if (!b.contains(s))
                r << s;
        return r;
    }
    /// The wizard's six hand-over fields.
    QStringList uebergabe() const
    {
        // The order here is the order of Importfall::felder and of the expected lists in the tests
        // below.
        return {wizard->txtChipcardid->text(), wizard->txt1Reg->text(), wizard->lblGeraeteid->text(),
                wizard->lbltypid->text(), wizard->lblUserID->text(), wizard->txtName->text()};
    }

    QString karten;
    // Turns null once the wizard deletes itself, which the reader tests wait for.
    QPointer<frmNeuPruefchipid> wizard;
};

// --- the import, case by case ---

struct Importfall
{
    const char* name;
    std::vector<const char*> vorher;              // rows put in first
    std::function<void(Chipkartensatz&)> aendern; // changes to the standard card
    // Changes one byte of the written card so its check number no longer matches.
    bool pruefsummeFalsch;
    // Queued before the read, in the order the read asks.
    std::vector<Antwort> antworten;
    QStringList meldungen;                        // keys of the messages asked, in order ("key+suffix")
    QStringList felder;                           // the hand-over fields afterwards
    QStringList neu;                              // rows written
    QStringList weg;                              // rows changed or gone
};

// Looks up the language text for a message key, the form meldungen() records.
QString t(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

std::vector<Importfall> importfaelle()
{
    // Builds a card change that sets the owner id; the inner lambda keeps only the pointer, which
    // here always points at a string literal.
    const auto besitzer = [](const char* id) { return [id](Chipkartensatz& s) { s.setText(F::EigentuemerID, QLatin1String(id)); }; };
    // A regulator already in the register with the standard card's chip id, but serial SN-X and
    // owner 555.
    const char* bekannt = "insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                          "values (100001000020, '0120000004711', 'SN-X', 50, 555)";
    const char* rechte555 = "insert into Geraeterechte (GeraeteID, AdressID, reid) values (100001000020, 555, 4)";
    const char* rechteStation = "insert into Geraeterechte (GeraeteID, AdressID, reid) values (100001000020, 100001, 4)";
    // GeraeteID expected for a regulator the import creates, the same in each case as every case
    // starts from the fixture's database.
    const QString neu = QStringLiteral("100001000008");
    return {
        {"BadCheckNumber", {}, {}, true, {}, {QStringLiteral("Chipcard_MsgBox7")}, {{}, {}, {}, {}, {}, {}}, {}, {}},
        {"ForeignCardWithoutType",
         {},
         [](Chipkartensatz& s) {
             // A card of maker 077, which is not the station's maker, and without a type is
             // refused; the maker's name is added to the message.
             s.setText(F::OEM, QStringLiteral("077"));
             s.setText(F::typid, QString());
         },
         false,
         {},
         {QStringLiteral("Pruefchip_Msgbox10+ (Beta)")},
         {{}, {}, {}, {}, {}, {}},
         {},
         {}},
        {"UnknownChipIdAndOwner",
         {},
         {},
         false,
         {},
         {},
         {kChip, QStringLiteral("SN-0815, A-200"), neu, QStringLiteral("50"), QStringLiteral("123456000001"),
          QStringLiteral("Tauchbasis Süd")},
         {QStringLiteral("Geraete:100001000008|0120000004711|SN-0815|50|123456000001"),
          QStringLiteral("Rechte:100001000008|100001|4"), QStringLiteral("Rechte:100001000008|123456000001|4"),
          QStringLiteral("Adresse:123456000001|Tauchbasis Süd")},
         {}},
        {"UnknownTypeBecomesAPlaceholderOfTheCardsMaker",
         {},
         [besitzer](Chipkartensatz& s) {
             // Type 58 has no Geraetetypen row, so the import creates a placeholder "dummy (58)"
             // under maker 12, taken from the card's OEM.
             s.setText(F::typid, QStringLiteral("58"));
             // Owner 556 already has an address row, so no Adresse row is added in this case.
             besitzer("556")(s);
         },
         false,
         {},
         {QStringLiteral("Pruefchip_Msgbox9")},
         {kChip, QStringLiteral("SN-0815, dummy (58)"), neu, QStringLiteral("58"), QStringLiteral("556"),
          QStringLiteral("Eva Ufer")},
         {QStringLiteral("Geraete:100001000008|0120000004711|SN-0815|58|556"), QStringLiteral("Rechte:100001000008|100001|4"),
          QStringLiteral("Rechte:100001000008|556|4"), QStringLiteral("Typ:58|12|dummy (58)")},
         {}},
        {"KnownRegulatorWithoutTypeRowIsNotCreatedAgain",
         {"insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
          "values (100001000020, '0120000004711', 'SN-X', 99, 556)"},
         besitzer("556"),
         false,
         {},
         {},
         {kChip, QStringLiteral("SN-X, A-200"), QStringLiteral("100001000020"), QStringLiteral("50"),
          QStringLiteral("556"), QStringLiteral("Eva Ufer")},
         {QStringLiteral("Geraete:100001000020|0120000004711|SN-X|50|556")},
         {QStringLiteral("Geraete:100001000020|0120000004711|SN-X|99|556")}},
        {"OwnerChangeMovesTheRightsRow",
         {bekannt, rechte555, rechteStation},
         besitzer("556"),
         false,
         {},
         {},
         {kChip, QStringLiteral("SN-X, A-200"), QStringLiteral("100001000020"), QStringLiteral("50"),
          QStringLiteral("556"), QStringLiteral("Eva Ufer")},
         {QStringLiteral("Geraete:100001000020|0120000004711|SN-X|50|556"), QStringLiteral("Rechte:100001000020|556|4")},
         {QStringLiteral("Geraete:100001000020|0120000004711|SN-X|50|555"), QStringLiteral("Rechte:100001000020|555|4")}},
        {"OwnerZeroChangesNothing",
         {bekannt, rechte555, rechteStation},
         besitzer("0"),
         false,
         {},
         {},
         {kChip, QStringLiteral("SN-X, A-200"), QStringLiteral("100001000020"), QStringLiteral("50"),
          QStringLiteral("0"), QStringLiteral("Default")},
         {},
         {}},
        {"OwnerNotNumericAndNoCustomerChosen",
         {},
         besitzer("Meer & Co"),
         false,
         {Antwort::No},
         {QStringLiteral("Pruefchip_Msgbox4")},
         {kChip, QStringLiteral("SN-0815, A-200"), neu, QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("Default")},
         {QStringLiteral("Geraete:100001000008|0120000004711|SN-0815|50|0"), QStringLiteral("Rechte:100001000008|100001|4")},
         {}},
    };
}

// The case's name stands for it in test names.
void PrintTo(const Importfall& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the same test body for each Importfall from importfaelle().
class Pruefkartenfall : public Chipvorlauf, public ::testing::WithParamInterface<Importfall>
{
};

TEST_P(Pruefkartenfall, WritesWhatTheCardNeedsAndASecondReadNothing)
{
    const Importfall& c = GetParam();
    // Rows the case needs in the database before the card is read.
    for (const char* s : c.vorher)
        sql(s);
    Chipkartensatz s = karte();
    if (c.aendern)
        c.aendern(s);
    QByteArray bytes = s.zumSchreiben();
    if (c.pruefsummeFalsch)
        bytes[198] = bytes[198] == '9' ? '8' : '9';
    einlegen(bytes);
    frmNeuPruefchipid& w = aufKartenseite();
    // The snapshot is taken after the wizard is open, so only the read's own writes count as new
    // or gone.
    const QStringList vorher = stand();
    // The read asks modally, so its answers must be queued before the call.
    for (Antwort a : c.antworten)
        Dialoge::naechsteAntwort(a);

    w.CmdReadChipcard_Click();

    QStringList erwartet;
    for (const QString& m : c.meldungen)
        erwartet << Sprachtext(m.section(u'+', 0, 0)) + m.section(u'+', 1);
    EXPECT_EQ(meldungen(), erwartet);
    EXPECT_EQ(uebergabe(), c.felder);
    const QStringList nachher = stand();
    // stand() is sorted, so ohne() returns sorted lists and the expected rows are sorted to match.
    QStringList neu = c.neu, weg = c.weg;
    neu.sort();
    weg.sort();
    EXPECT_EQ(ohne(nachher, vorher), neu);
    EXPECT_EQ(ohne(vorher, nachher), weg);
    // With a wrong check number nothing is shown or written, so the checks on the result block do
    // not apply.
    if (c.pruefsummeFalsch)
        return;
    // The result block is shown whenever the check number holds, the pressures in the display unit.
    EXPECT_EQ(w.Arbeit->text(), QStringLiteral("1,23"));
    EXPECT_EQ(w.Cpoint->text(), Kartenanzeige::Druck_anzeigen(QStringLiteral("-4,5"), 1.0));
    EXPECT_EQ(w.lblSensor3Bez->text(), QStringLiteral("Bottle        [bar]"));
    // Only the length of the remaining text is checked.
    EXPECT_EQ(w.LblRest->text().size(), 51);

    // A second read with the same answers must find all it needs already written: the snapshot and
    // the hand-over fields stay as after the first read.
    Dialoge::leeren();
    for (Antwort a : c.antworten)
        Dialoge::naechsteAntwort(a);
    w.CmdReadChipcard_Click();
    EXPECT_EQ(stand(), nachher) << "the second read of the same card";
    EXPECT_EQ(uebergabe(), c.felder);
}

// The case's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Faelle, Pruefkartenfall, ::testing::ValuesIn(importfaelle()),
                         [](const ::testing::TestParamInfo<Importfall>& i) { return std::string(i.param.name); });

// A statement that fails part-way leaves no row of the import behind, and no regulator to hand over.
TEST_F(Chipvorlauf, FailedImportIsReportedAndWritesNothing)
{
    // Any insert into Geraeterechte now aborts, after the type and regulator rows of the same
    // import would have been written.
    sql("create trigger keine_rechte before insert on Geraeterechte begin select raise(abort, 'no rights'); end");
    Chipkartensatz s = karte();
    // Unknown type 58, so the import first announces the placeholder type, which gives the first
    // of the two messages.
    s.setText(F::typid, QStringLiteral("58"));
    einlegen(s);
    frmNeuPruefchipid& w = aufKartenseite();
    const QStringList vorher = stand();
    w.CmdReadChipcard_Click();
    ASSERT_EQ(meldungen().size(), 2);
    EXPECT_EQ(meldungen()[0], t("Pruefchip_Msgbox9"));
    EXPECT_TRUE(meldungen()[1].startsWith(t("Mess_Fehlermeldung"))) << meldungen()[1].toStdString();
    EXPECT_TRUE(meldungen()[1].contains(QStringLiteral("no rights")));
    // The type, regulator and address rows written before the failed insert are not left behind.
    EXPECT_EQ(stand(), vorher) << "no address, type or regulator row";
    EXPECT_TRUE(w.lblGeraeteid->text().isEmpty());
    // After the failed import a tick leaves Forward off, as no regulator is there to hand over.
    w.Timer1_Timer();
    EXPECT_FALSE(w.CmdWeiter->isEnabled());
}

// --- the poll and the hand-over ---

// The hidden Revision menu's entry leads from a card in the reader to a run.
TEST_F(Chipvorlauf, RevisionEntryStartsARunFromTheCardInTheReader)
{
    // Connects the main window's menus to the subsystems, which the menu entry below needs.
    Subsysteme_anbinden(*haupt);
    Chipkartensatz s = karte();
    s.setText(F::EigentuemerID, QStringLiteral("556"));
    einlegen(s);
    // The entry is enabled by hand before it is triggered.
    haupt->mnuRevisionNeuChipkarte->setEnabled(true);
    haupt->mnuRevisionNeuChipkarte->trigger();
    wizard = haupt->findChild<frmNeuPruefchipid*>();
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->isVisibleTo(haupt.get()));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    // While the wizard is open, the plain new revision entry is off.
    EXPECT_FALSE(haupt->mnuRevisionNeu->isEnabled());
    // Forward to the card page, a tick to take the card, then Forward hands the regulator to a new
    // run.
    QTest::mouseClick(wizard->CmdWeiter, Qt::LeftButton);
    wizard->Timer1_Timer();
    QTest::mouseClick(wizard->CmdWeiter, Qt::LeftButton);
    frmPruef* f = frmPruef_offen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fPruefVorlauf.data(), wizard.data());
    EXPECT_EQ(G().ablauf.PruefStatus, 1);
    EXPECT_EQ(f->modell().rowCount(), 4);
}

TEST_F(Chipvorlauf, PollTakesACardOnceAndForwardStartsTheRunWithTheCardsSensor)
{
    Chipkartensatz s = karte();
    s.setText(F::EigentuemerID, QStringLiteral("556"));
    einlegen(s);
    frmNeuPruefchipid& w = aufKartenseite();
    EXPECT_FALSE(haupt->mnuRevisionNeu->isEnabled());
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_FALSE(w.CmdWeiter->isEnabled());
    EXPECT_FALSE(w.CmdReadChipcard->isEnabled());
    EXPECT_TRUE(w.txtChipcardid->text().isEmpty()) << "the card is taken at the next tick";

    // A dialog open over the program is answered first: the card waits for a later tick.
    QDialog frage;
    // The zero timer fires inside the dialog's own event loop, so this tick runs while a modal
    // dialog is open.
    QTimer::singleShot(0, [&] {
        w.Timer1_Timer();
        EXPECT_TRUE(w.txtChipcardid->text().isEmpty());
        EXPECT_TRUE(w.Timer1->isActive());
        frage.reject();
    });
    // Blocks until the lambda rejects the dialog.
    frage.exec();
    // With no dialog open, this tick takes the card and enables the change, read and Forward
    // buttons.
    w.Timer1_Timer();
    EXPECT_EQ(w.LabelSt->text(), QStringLiteral("<active>"));
    EXPECT_EQ(w.txtChipcardid->text(), kChip);
    EXPECT_TRUE(w.cmdChangeData->isEnabled());
    EXPECT_TRUE(w.CmdReadChipcard->isEnabled());
    EXPECT_TRUE(w.CmdWeiter->isEnabled());
    EXPECT_TRUE(w.Timer1->isActive());

    // The card stays in: neither the next tick nor Back and Forward take it again; Read does.
    s.setText(F::SNR2, QStringLiteral("SN-0816"));
    einlegen(s);
    w.Timer1_Timer();
    // Back stops the poll; Forward starts it again, but the card still in is not taken again.
    QTest::mouseClick(w.CmdZurueck, Qt::LeftButton);
    EXPECT_FALSE(w.Timer1->isActive());
    QTest::mouseClick(w.CmdWeiter, Qt::LeftButton);
    w.Timer1_Timer();
    EXPECT_EQ(w.SNR2, QStringLiteral("SN-0815"));
    // Read takes the card on demand, whatever the poll has seen.
    w.CmdReadChipcard_Click();
    EXPECT_EQ(w.SNR2, QStringLiteral("SN-0816"));
    // Out and in again: taken at the tick after.
    herausnehmen();
    // With the card out, the tick clears the card and disables changing the data.
    w.Timer1_Timer();
    EXPECT_FALSE(w.cmdChangeData->isEnabled());
    s.setText(F::SNR2, QStringLiteral("SN-0817"));
    einlegen(s);
    // A card put in after a tick with no card is taken at the next tick.
    w.Timer1_Timer();
    EXPECT_EQ(w.SNR2, QStringLiteral("SN-0817"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();

    QTest::mouseClick(w.CmdWeiter, Qt::LeftButton);
    frmPruef* f = frmPruef_offen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fPruefVorlauf.data(), &w);
    EXPECT_EQ(f->txtChipcardid->text(), kChip);
    EXPECT_EQ(f->lblGeraeteid->text(), QStringLiteral("100001000008"));
    EXPECT_EQ(f->txtName->text(), QStringLiteral("Eva Ufer"));
    EXPECT_EQ(f->lblSensor3Bez->text(), QStringLiteral("Bottle        [bar]"));
    EXPECT_EQ(f->lblSensor3Einheit->text(), QStringLiteral("bar"));
    EXPECT_FALSE(f->CmdWritechipcard->isHidden()) << "only this wizard offers the card write";
    EXPECT_EQ(G().ablauf.PruefStatus, 1);
    // The run's Perg row points at the regulator the card import created.
    EXPECT_EQ(wert("select GeraeteID from Perg where PergID = ?", {f->AktPergID()}).toLongLong(), 100001000008LL);
    // Hidden behind the inspection window the wizard's poll ticks without reading.
    herausnehmen();
    // Behind the inspection window the tick does not notice the card is gone, so changing the data
    // stays enabled.
    w.Timer1_Timer();
    EXPECT_TRUE(w.cmdChangeData->isEnabled());
}

TEST_F(Chipvorlauf, ReaderMissingOrGoneSwitchesChipCardsOff)
{
    // No reader to call on the card page: the wizard stays for Back and Cancel, without a poll.
    Chipkarte::Fabrik_setzen([] { return std::unique_ptr<Kartenleser>(); });
    G().cfg.Chipkarte_aktiv = true;
    frmNeuPruefchipid& w = aufKartenseite();
    // The missing reader is reported once and chip cards are switched off in the configuration and
    // the menu.
    EXPECT_EQ(meldungen(), QStringList{t("Msgbox9")});
    EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
    EXPECT_FALSE(haupt->mnuRevisionNeuChipkarte->isEnabled());
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.CmdReadChipcard->isEnabled());
    EXPECT_TRUE(w.CmdZurueck->isEnabled());
    // Closing the wizard and handling the deferred delete must leave the QPointer null.
    Fenster_entladen(&w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(wizard);

    // The reader goes while the inspection window waits behind the wizard's card page.
    const QString ordner = karten;
    // A working reader again for the second half, with chip cards and the menu entry switched back
    // on.
    Chipkarte::Fabrik_setzen([ordner] { return std::make_unique<SimulatedKartenleser>(ordner, Clock::current()); });
    G().cfg.Chipkarte_aktiv = true;
    haupt->mnuRevisionNeuChipkarte->setEnabled(true);
    Chipkartensatz s = karte();
    s.setText(F::EigentuemerID, QStringLiteral("556"));
    einlegen(s);
    frmNeuPruefchipid& v = aufKartenseite();
    v.Timer1_Timer();
    QTest::mouseClick(v.CmdWeiter, Qt::LeftButton);
    QPointer<frmPruef> f = frmPruef_offen();
    ASSERT_TRUE(f);
    f->Access(0);
    QTest::mouseClick(v.CmdZurueck, Qt::LeftButton);
    ASSERT_EQ(v.Schritt, 1);
    Dialoge::leeren();
    // Removing the reader's folder makes the reader vanish while the wizard polls on its card
    // page.
    QDir(karten).removeRecursively();
    v.Timer1_Timer();
    ASSERT_FALSE(meldungen().isEmpty());
    EXPECT_EQ(meldungen().front(), t("Msgbox12"));
    EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
    EXPECT_FALSE(haupt->mnuRevisionNeuChipkarte->isEnabled());
    // Both the wizard and the waiting inspection window close, which may take further events,
    // hence the wait.
    EXPECT_TRUE(waitUntil([&] { return wizard.isNull() && f.isNull(); }));
    // With both gone, the plain new revision entry is enabled again.
    EXPECT_TRUE(haupt->mnuRevisionNeu->isEnabled());
}

// A run that ended before another regulator was handed over stays, and its results never go
// onto the other regulator's card.
TEST_F(Chipvorlauf, EndedRunIsKeptForAnotherRegulatorButNotWrittenOntoItsCard)
{
    Chipkartensatz a = karte();
    a.setText(F::EigentuemerID, QStringLiteral("556"));
    einlegen(a);
    frmNeuPruefchipid& w = aufKartenseite();
    w.Timer1_Timer();
    QTest::mouseClick(w.CmdWeiter, Qt::LeftButton);
    frmPruef* f = frmPruef_offen();
    ASSERT_TRUE(f);
    const qint64 lauf = f->AktPergID();
    ASSERT_GT(lauf, 0);
    // Ending the run moves the status from 1 to 2.
    f->Test_beenden();
    ASSERT_EQ(G().ablauf.PruefStatus, 2);

    // Card B of another regulator, read in the wizard and handed over.
    f->Access(0);
    // A copy of card A with another chip number and serial, so it names another regulator.
    Chipkartensatz b = a;
    b.setText(F::Chipnummer, QStringLiteral("0000004712"));
    b.setText(F::SNR2, QStringLiteral("SN-0999"));
    einlegen(b);
    w.CmdReadChipcard_Click();
    ASSERT_EQ(w.txtChipcardid->text(), QStringLiteral("0120000004712"));
    QTest::mouseClick(w.CmdWeiter, Qt::LeftButton);
    ASSERT_EQ(frmPruef_offen(), f);
    EXPECT_EQ(f->txtChipcardid->text(), QStringLiteral("0120000004712"));
    // Handing over another regulator keeps the ended run instead of opening a new one.
    EXPECT_EQ(f->AktPergID(), lauf) << "the ended run stays";
    EXPECT_EQ(G().ablauf.PruefStatus, 2);

    const QByteArray vorher = kartenbytes();
    Dialoge::leeren();
    f->CmdWritechipcard_Click();
    // Writing is refused with a message, and the card in the reader keeps its bytes.
    EXPECT_EQ(meldungen(), QStringList{t("Regulator_Msgbox4")});
    EXPECT_EQ(kartenbytes(), vorher);
    EXPECT_FALSE(f->lblChipkarte_gespeichert->isVisibleTo(f));

    // The run's own regulator again: its card is written.
    f->Access(0);
    einlegen(a);
    w.CmdReadChipcard_Click();
    QTest::mouseClick(w.CmdWeiter, Qt::LeftButton);
    Dialoge::leeren();
    f->CmdWritechipcard_Click();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    // For the run's own regulator the card is written, so its bytes differ from those put in.
    EXPECT_NE(kartenbytes(), a.zumSchreiben());
}

// --- the regulator register and the customer window write into the wizard ---

TEST_F(Chipvorlauf, RegisterHandsOverOnlyTheCardsRegulatorWithAnOwner)
{
    // Regulator 20 has the card's chip id and an owner, 21 another chip id, and 22 the card's chip
    // id but no owner.
    sql("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID, Checkintervall) "
        "values (100001000020, '0120000004711', 'SN-X', 50, 556, 12)");
    sql("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID, Checkintervall) "
        "values (100001000021, '0120000009999', 'SN-Y', 50, 555, 12)");
    sql("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, Checkintervall) "
        "values (100001000022, '0120000004711', 'SN-Z', 50, 12)");
    struct Fall
    {
        const char* name;
        qint64 zeigen;        // the regulator the register shows at Take; 0: the one it opened on
        QStringList meldungen;
        QStringList felder;   // the wizard's fields afterwards
    };
    // Start values of the hand-over fields, set anew in each round so one round's result does not
    // feed the next.
    const QStringList vorher{kChip, QStringLiteral("card line"), {}, QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("Default")};
    const Fall faelle[] = {
        {"the card's regulator", 0, {},
         {kChip, QStringLiteral("SN-X, ") + QStringLiteral("Alpha / A-200"), QStringLiteral("100001000020"),
          QStringLiteral("50"), QStringLiteral("556"), QStringLiteral("Eva Ufer")}},
        {"another chip id", 100001000021, {t("Regulator_Msgbox1")}, vorher},
        {"no owner", 100001000022, {}, vorher},
    };
    frmNeuPruefchipid& w = aufKartenseite();
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        const QStringList start = vorher;
        w.txtChipcardid->setText(start[0]);
        w.txt1Reg->setText(start[1]);
        w.lblGeraeteid->setText(start[2]);
        w.lbltypid->setText(start[3]);
        w.lblUserID->setText(start[4]);
        w.txtName->setText(start[5]);
        w.cmdChangeData_Click();
        QPointer<frmRegulators> r = frmRegulators_offen();
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isVisible());
        EXPECT_EQ(r->txtfields[7]->text(), QStringLiteral("100001000020")) << "opened on the card's regulator";
        // Moves the register to another regulator before Take; 0 keeps the one it opened on.
        if (c.zeigen)
            r->suchen(static_cast<double>(c.zeigen));
        Dialoge::leeren();
        r->CmdTakeRegulator_Click();
        EXPECT_EQ(meldungen(), c.meldungen);
        EXPECT_EQ(uebergabe(), c.felder);
        // The register deletes itself later; handling the deferred delete lets the QPointer show
        // it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(r.isNull()) << "the register closes either way";
    }
}

TEST_F(Chipvorlauf, CardWithoutTypeOrOwnerAsksTheRegisterAndTheCustomerWindow)
{
    // A card read before fills the hand-over fields.
    Chipkartensatz vorige = karte();
    vorige.setText(F::Chipnummer, QStringLiteral("0000000001"));
    vorige.setText(F::EigentuemerID, QStringLiteral("556"));
    einlegen(vorige);
    frmNeuPruefchipid& w = aufKartenseite();
    w.Timer1_Timer();
    ASSERT_TRUE(w.CmdWeiter->isEnabled());

    // No type: Yes opens the register modally on a new regulator with the card's chip id. Closed
    // without taking one, nothing of the card before is left to hand over.
    Chipkartensatz s = karte();
    s.setText(F::typid, QString());
    einlegen(s);
    Dialoge::naechsteAntwort(Antwort::Yes);
    // The second answer declines to save the new regulator when the register closes.
    Dialoge::naechsteAntwort(Antwort::No); // the new regulator is not saved
    // The register is opened modally by the read, so the zero timer runs inside its event loop to
    // inspect and close it.
    QTimer::singleShot(0, [] {
        frmRegulators* r = frmRegulators_offen();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(r->Neuanlage());
        EXPECT_EQ(r->txtfields[0]->text(), QStringLiteral("0")) << "not the owner of the card before";
        r->close();
    });
    w.CmdReadChipcard_Click();
    EXPECT_EQ(meldungen().value(0), t("Pruefchip_Msgbox8"));
    // Closing without taking a regulator leaves only the chip id and type "0"; the card read
    // before is cleared.
    EXPECT_EQ(uebergabe(), (QStringList{kChip, {}, {}, QStringLiteral("0"), {}, {}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.Timer1_Timer();
    EXPECT_FALSE(w.CmdWeiter->isEnabled());

    // Read again and taken in the register: the new regulator goes to the wizard.
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTimer::singleShot(0, [&] {
        frmRegulators* r = frmRegulators_offen();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->txtfields[2]->text(), kChip);
        r->txtfields[8]->setText(QStringLiteral("SN-NEU"));
        // Picks type 50 by the combo box's item data, not by its position.
        r->ComTypen->setCurrentIndex(r->ComTypen->findData(50));
        r->CmdTakeRegulator_Click();
    });
    w.CmdReadChipcard_Click();
    const qint64 id = wert("select GeraeteID from Geraete where ChipID = ?", {kChip}).toLongLong();
    ASSERT_GT(id, 0);
    // The new regulator has owner "0" and no name, as this card's path does not set one.
    EXPECT_EQ(uebergabe(), (QStringList{kChip, QStringLiteral("SN-NEU, Alpha / A-200"), QString::number(id),
                                        QStringLiteral("50"), QStringLiteral("0"), {}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.Timer1_Timer();
    EXPECT_TRUE(w.CmdWeiter->isEnabled());

    // An owner id that is no number: Yes opens the customer window, whose pick becomes the owner;
    // an earlier card's owner is not kept when the window closes without a pick.
    Chipkartensatz o = karte();
    o.setText(F::Chipnummer, QStringLiteral("0000000077"));
    o.setText(F::EigentuemerID, QStringLiteral("n/a"));
    einlegen(o);
    // The same card is read twice, once taking a customer and once closing the customer window.
    for (bool nehmen : {true, false}) {
        SCOPED_TRACE(nehmen ? "taken" : "closed");
        Dialoge::leeren();
        Dialoge::naechsteAntwort(Antwort::Yes);
        QTimer::singleShot(0, [nehmen] {
            frmAdressen* a = frmAdressen_offen();
            ASSERT_TRUE(a);
            // The customer window is told the wizard called it, so its Take writes back into the
            // wizard.
            EXPECT_EQ(G().ablauf.AdressenAufrufer, QStringLiteral("newPruefchip"));
            if (nehmen) {
                ASSERT_TRUE(a->Adresse_positionieren(556));
                a->CmdTakeAddress->click();
            } else {
                a->close();
            }
        });
        w.CmdReadChipcard_Click();
        EXPECT_EQ(meldungen().value(0), t("Pruefchip_Msgbox4"));
        EXPECT_EQ(w.lblUserID->text(), nehmen ? QStringLiteral("556") : QStringLiteral("0"));
        // A taken customer puts only its surname into the name field.
        EXPECT_EQ(w.txtName->text(), nehmen ? QStringLiteral("Ufer") : QStringLiteral("Default"));
        // The first pass creates the regulator with owner 556; the second read keeps that owner in
        // the register even though its window closes without a pick.
        EXPECT_EQ(wert("select EigentuemerID from Geraete where ChipID = '0120000000077'").toString(),
                  QStringLiteral("556")) << "the regulator was made with the first owner and keeps it";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
