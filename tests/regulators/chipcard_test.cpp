/*
 * Tests the chip card window on its own against a simulated reader, where the card in the reader
 * is the file karte1.bin in the folder "karten". The tests cover showing a card's fields in German
 * or English with the display unit, and which fields may be edited. They check that pressures are
 * multiplied by the unit factor for display and divided back on write, and that polling notices a
 * card put in and taken out. They also check that nothing is written after a failed, empty or
 * swapped read. Schreibfehlerleser, set through Chipkarte::Fabrik_setzen, makes writes fail. The
 * last test calls Kartenanzeige's number conversions directly.
 */
#include "regulators/chipcard.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "regulators/frmSearchadress.h"
#include "regulators/kartenanzeige.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Feld = Chipkartensatz::Feld;

// A reader over the card folder whose writes go wrong: refused with an error code, or answered
// as done while the card keeps its old bytes.
class Schreibfehlerleser final : public Kartenleser
{
public:
    // Search, status, read and error text go to a simulated reader over the same folder, so reads
    // see the real card file.
    Schreibfehlerleser(const QString& ordner, bool meldet)
        : m_innen(ordner, Clock::current())
        , m_meldet(meldet)
    {
    }
    int32_t suchen(int port, int frist) override { return m_innen.suchen(port, frist); }
    Antwort status(int frist) override { return m_innen.status(frist); }
    Antwort lesen(int adresse, int laenge, int frist) override { return m_innen.lesen(adresse, laenge, frist); }
    // Ignores the data and never touches the file. It returns Schreibfehler when m_meldet is set,
    // and Ok otherwise, so the card keeps its old bytes even though the write is reported as done.
    int32_t schreiben(int, const QByteArray&, int) override { return m_meldet ? Schreibfehler : Ok; }
    QByteArray fehlertext(int32_t code) override { return m_innen.fehlertext(code); }

private:
    SimulatedKartenleser m_innen;
    bool m_meldet;
};

/// A card of maker 012 written by station 100001, with a Rest of bytes no text field holds.
Chipkartensatz karte(const QString& chipnummer = QStringLiteral("0000004711"), const QString& oem = QStringLiteral("012"))
{
    Chipkartensatz s;
    s.setText(Feld::OEM, oem);
    s.setText(Feld::RevisorID, QStringLiteral("100001"));
    s.setText(Feld::NameCC, QStringLiteral("Tauchbasis Süd"));
    s.setText(Feld::SNR2, QStringLiteral("SN-0815"));
    s.setText(Feld::Atemmin, QStringLiteral("10,0"));
    s.setText(Feld::Atemmax, QStringLiteral("100,0"));
    s.setText(Feld::Mittelmin, QStringLiteral("8,5"));
    s.setText(Feld::Mittelmax, QStringLiteral("9.5")); // another writer's decimal point
    s.setText(Feld::Flasche, QStringLiteral("200"));
    s.setText(Feld::Arbeit, QStringLiteral("0,85"));
    s.setText(Feld::Cpoint, QStringLiteral("-3,2"));
    s.setText(Feld::Datum, QStringLiteral("11.12.26 10:00:00"));
    s.setText(Feld::Chipnummer, chipnummer);
    s.setText(Feld::EigentuemerID, QStringLiteral("100001000003"));
    s.setText(Feld::typid, QStringLiteral("57"));
    // The length 8 is given explicitly, so these exact bytes, non-ASCII ones among them, become
    // the raw Rest that later tests compare byte for byte.
    s.setRoh(Feld::Rest, QByteArray("  \x81\x8d x ", 8));
    s.setText(Feld::Sensor3Einheit, QStringLiteral("bar"));
    s.setText(Feld::Sensor3bez, QStringLiteral("Hochdruck"));
    s.setText(Feld::Kaufdatum, QStringLiteral("01.03.2019"));
    return s;
}

// Station 100001 of maker 012 with a simulated reader whose cards are files in "karten", on a
// German system.
class ChipcardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saves the default locale so TearDown can restore it for later tests.
        m_locale = QLocale();
        // A German locale makes the window show numbers with a decimal comma and a point as group
        // separator.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        G().cfg.Sprache = QStringLiteral("DE ");
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.Revisor = QStringLiteral("Prüfstelle Nord");
        G().ident.EigeneOEM = QStringLiteral("012");
        G().cfg.ChipkartenPort = 1;
        G().cfg.Chipkarte_aktiv = true;
        // Opens the test database under the name chipcardtest and brings its schema up to date
        // before rows are inserted.
        db = DB_oeffnen(QStringLiteral("chipcardtest"));
        ASSERT_TRUE(Datenbank_aktualisieren(db));
        sql(QStringLiteral("insert into oemmodell (oemid, bez) values (12, 'Tauchwerk')"));
        sql(QStringLiteral("insert into geraetetypen (typid, oemid, typbez) values (57, 12, 'T57'), (58, 12, 'T58')"));
        // These two settings select the simulated reader and its folder, the same folder created
        // below.
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("Simulation"));
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Folder"), QStringLiteral("karten"));
        ordner = home.file(QStringLiteral("karten"));
        ASSERT_TRUE(QDir().mkpath(ordner));
        Dialoge::skripten(true);
        Dialoge::leeren();
    }
    void TearDown() override
    {
        // Deletes any window still open before the factory and database it relies on are reset.
        delete chipcard_offen();
        // An empty factory puts back the default reader for the next test.
        Chipkarte::Fabrik_setzen({});
        Dialoge::skripten(false);
        // Drops this copy of the connection before the database is closed by name.
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("chipcardtest"));
        QLocale::setDefault(m_locale);
    }
    void einlegen(const QByteArray& inhalt)
    {
        QFile f(ordner + QStringLiteral("/karte1.bin"));
        // Truncate lets a shorter card, such as the 150 bytes below, fully replace a longer one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    QByteArray karteImLeser() const
    {
        QFile f(ordner + QStringLiteral("/karte1.bin"));
        // A missing file, meaning no card, gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void sql(const QString& text)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(text)) << text.toStdString();
    }
    static QStringList meldungen()
    {
        QStringList t;
        // Collects the text of every recorded dialog, in the order shown.
        for (const auto& a : Dialoge::aufrufe())
            t << a.text;
        return t;
    }

    TestHome home;
    QSqlDatabase db;
    QString ordner;
    QLocale m_locale;
};

TEST_F(ChipcardTest, ShowsTheCardInTheReaderAndKeepsItsHiddenButtonsHidden)
{
    einlegen(karte().zumSchreiben());
    chipcard* w = chipcard_zeigen();
    ASSERT_TRUE(w);
    EXPECT_EQ(meldungen(), QStringList{});
    // The reader's reply in the user's language (it stood there in English).
    EXPECT_EQ(w->LabelSt->text(), QStringLiteral(">aktiv<"));
    // The card number shown is the maker code 012 plus the ten-digit chip number.
    EXPECT_EQ(w->ChipcartenNr->text(), QStringLiteral("0120000004711"));
    EXPECT_EQ(w->OEM->text(), QStringLiteral("012"));
    // The maker's name is looked up from oemmodell using the card's maker code 012.
    EXPECT_EQ(w->Manu->text(), QStringLiteral("Tauchwerk"));
    EXPECT_EQ(w->AdressID->text(), QStringLiteral("100001"));
    // RevisorID 100001 is this station's number, and the name shown is the station's own Revisor.
    EXPECT_EQ(w->Revi->text(), QStringLiteral("Prüfstelle Nord"));
    EXPECT_EQ(w->NameCC->text(), QStringLiteral("Tauchbasis Süd"));
    EXPECT_EQ(w->SNR2->text(), QStringLiteral("SN-0815"));
    EXPECT_EQ(w->Atemmin->text(), QStringLiteral("10,0"));
    EXPECT_EQ(w->Atemmax->text(), QStringLiteral("100,0"));
    // Stored on the card as "9.5", it is shown as "9,5" in the German locale.
    EXPECT_EQ(w->Mittelmax->text(), QStringLiteral("9,5"));
    EXPECT_EQ(w->Flasche->text(), QStringLiteral("200"));
    EXPECT_EQ(w->Arbeit->text(), QStringLiteral("0,85"));
    EXPECT_EQ(w->Cpoint->text(), QStringLiteral("-3,2"));
    EXPECT_EQ(w->Datum->text(), QStringLiteral("11.12.26 10:00:00"));
    EXPECT_EQ(w->ComTypen->currentText(), QStringLiteral("T57"));
    EXPECT_EQ(w->ComTypen_Wert(), QStringLiteral("57"));
    EXPECT_EQ(w->Kaufdatum->text(), QStringLiteral("01.03.2019"));
    EXPECT_EQ(w->lblAdressid->text(), QStringLiteral("100001000003"));
    // The third sensor's caption is its name, some spaces, and its unit in brackets.
    EXPECT_EQ(w->lblSensor3bez->text(), QStringLiteral("Hochdruck     [bar]"));
    // Pressure captions put "m" before the unit, giving "[mbar]".
    EXPECT_EQ(w->Label5->text(), Sprachtext(QStringLiteral("Chipcard_Atemwegsdruckmin")) + QStringLiteral(" [mbar]"));
    EXPECT_EQ(w->NameCC->palette().color(QPalette::Base), QColor(255, 255, 192));
    EXPECT_TRUE(w->Command8a[0]->isEnabled());
    EXPECT_TRUE(w->Karte_gelesen());
    // These buttons stay hidden even though a card was read.
    for (QWidget* b : std::initializer_list<QWidget*>{w->Command8b[2], w->CmdCustomerselect, w->CmdDateninMessung,
                                                      w->CmdGetData})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
}

TEST_F(ChipcardTest, CaptionsInBothLanguagesWithTheUnitOfTheDisplay)
{
    einlegen(karte().zumSchreiben());
    struct Fall
    {
        const char* sprache;
        float faktor;
        const char* einheit;
    };
    // English uses the psi factor and unit; German shows bar with factor 1.
    for (const Fall& f : {Fall{"DE ", 1.0f, "bar"}, Fall{"EN ", 14.5038f, "psi"}}) {
        SCOPED_TRACE(f.sprache);
        G().cfg.Sprache = QLatin1String(f.sprache);
        G().cfg.Einheitenfaktor = f.faktor;
        chipcard* w = chipcard_zeigen();
        EXPECT_EQ(w->windowTitle(), Sprachtext(QStringLiteral("Chipcard_Chipkarte")));
        EXPECT_EQ(w->Command8a[0]->text(), Sprachtext(QStringLiteral("Chipcard_Lesen")));
        // Label7 carries the plain unit, while the crack point caption below uses the "m" prefix.
        EXPECT_EQ(w->Label7->text(),
                  Sprachtext(QStringLiteral("Chipcard_Mitteldruckmin")) + QStringLiteral(" [") + QLatin1String(f.einheit) + u']');
        EXPECT_EQ(w->Label11->text(),
                  Sprachtext(QStringLiteral("Chipcard_CrackPoint")) + QStringLiteral(" [m") + QLatin1String(f.einheit) + u']');
        // Screenshots are saved only when ZEMBRA_GRAB_DIR is set.
        if (const QByteArray ordner = qgetenv("ZEMBRA_GRAB_DIR"); !ordner.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(
                QStringLiteral("chipcard_%1.png").arg(QLatin1String(f.sprache).trimmed())));
        // Each case deletes its window, so the next case opens a new one.
        delete w;
    }
}

TEST_F(ChipcardTest, OwnAndNeutralMakerCodesMayBeEditedAForeignOneMayNot)
{
    struct Fall
    {
        const char* name;
        const char* oem;
        bool frei;
    };
    // The own maker code 012 and the neutral code 000 leave the fields editable, while a foreign
    // maker 099 locks them.
    const Fall faelle[] = {{"own maker", "012", true}, {"neutral code", "000", true}, {"other maker", "099", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        einlegen(karte(QStringLiteral("0000004711"), QLatin1String(f.oem)).zumSchreiben());
        chipcard* w = chipcard_zeigen();
        ASSERT_TRUE(w->Karte_gelesen());
        EXPECT_EQ(w->OEM->isEnabled(), f.frei);
        EXPECT_EQ(w->SNR2->isEnabled(), f.frei);
        EXPECT_EQ(w->ComTypen->isEnabled(), f.frei);
        delete w;
    }
}

TEST_F(ChipcardTest, PsiDisplayShowsTimesTheFactorAndWritesBackBaseUnits)
{
    // This factor applies to the pressures: 10,0 is shown as 10.0 × 14.5038 = 145.038, giving
    // "145,0".
    G().cfg.Einheitenfaktor = 14.5038f;
    const Chipkartensatz vorher = karte();
    einlegen(vorher.zumSchreiben());
    chipcard* w = chipcard_zeigen();
    ASSERT_TRUE(w->Karte_gelesen());
    EXPECT_EQ(w->Atemmin->text(), QStringLiteral("145,0"));
    // 100.0 × 14.5038 = 1450.38 becomes "1.450,4" with a group separator, which is too wide for
    // the card field.
    EXPECT_EQ(w->Atemmax->text(), QStringLiteral("1.450,4")); // wider than the card field
    // 8.5 × 14.5038 = 123.28 rounds to "123,3".
    EXPECT_EQ(w->Mittelmin->text(), QStringLiteral("123,3"));
    EXPECT_EQ(w->Flasche->text(), QStringLiteral("200")) << "the third sensor is shown unconverted";
    EXPECT_EQ(w->Label5->text(), Sprachtext(QStringLiteral("Chipcard_Atemwegsdruckmin")) + QStringLiteral(" [mpsi]"));

    w->Arbeit->setText(QStringLiteral("1.25")); // typed with a point
    // Command8b[2] writes the window's fields to the card.
    w->Command8b[2]->click();
    EXPECT_EQ(meldungen(), QStringList{});
    const Chipkartensatz s = Chipkartensatz::ausBytes(karteImLeser());
    EXPECT_TRUE(s.pruefenText());
    // 145.0 / 14.5038 = 9.997 goes back as "10,0", padded with spaces to the field's six bytes.
    EXPECT_EQ(s.roh(Feld::Atemmin), QByteArray("10,0  "));
    // "1.450,4" is read as 1450.4, and 1450.4 / 14.5038 = 100.003 is written as "100,0 ".
    EXPECT_EQ(s.roh(Feld::Atemmax), QByteArray("100,0 "));
    EXPECT_EQ(s.text(Feld::Mittelmin), QStringLiteral("8,5"));
    // The value stored with a point comes back with a decimal comma.
    EXPECT_EQ(s.text(Feld::Mittelmax), QStringLiteral("9,5"));
    EXPECT_EQ(s.text(Feld::Flasche), QStringLiteral("200"));
    // A typed point is read as the decimal separator and stored as a comma.
    EXPECT_EQ(s.text(Feld::Arbeit), QStringLiteral("1,25"));
    EXPECT_EQ(s.text(Feld::Cpoint), QStringLiteral("-3,2"));
    // Fields the write does not change keep their raw bytes exactly as the card had them.
    for (Feld f : {Feld::OEM, Feld::Chipnummer, Feld::Rest, Feld::EigentuemerID, Feld::typid, Feld::Sensor3Einheit,
                   Feld::Sensor3bez, Feld::Kaufdatum, Feld::NameCC, Feld::SNR2})
        EXPECT_EQ(s.roh(f), vorher.roh(f)) << static_cast<int>(f);
    // The window shows what the card now holds.
    EXPECT_EQ(w->Atemmin->text(), QStringLiteral("145,0"));
    EXPECT_EQ(w->Arbeit->text(), QStringLiteral("1,25"));
}

TEST_F(ChipcardTest, PollShowsACardPutInAndClearsTheFieldsWhenItIsTakenOut)
{
    chipcard* w = chipcard_zeigen();
    // With no card file, the status says no card and reading is disabled.
    EXPECT_EQ(w->LabelSt->text(), QStringLiteral(">keine Karte<"));
    EXPECT_FALSE(w->Command8a[0]->isEnabled());

    // A dialog open over the program is answered first; the card waits for a later tick.
    {
        QDialog dialog(w);
        dialog.setModal(true);
        dialog.show();
        einlegen(karte().zumSchreiben());
        // While the modal dialog is open, the card put in above is not shown.
        QTest::qWait(600);
        EXPECT_EQ(w->NameCC->text(), QString());
    }
    // The dialog is gone at the end of the block, and a later poll reads the card.
    ASSERT_TRUE(waitUntil([w] { return w->NameCC->text() == QStringLiteral("Tauchbasis Süd"); }));
    EXPECT_TRUE(w->Command8a[0]->isEnabled());
    EXPECT_TRUE(w->Karte_gelesen());

    // Removing the file takes the card out of the simulated reader.
    ASSERT_TRUE(QFile::remove(ordner + QStringLiteral("/karte1.bin")));
    ASSERT_TRUE(waitUntil([w] { return w->NameCC->text().isEmpty(); }));
    EXPECT_EQ(w->Atemmin->text(), QString());
    EXPECT_EQ(w->ChipcartenNr->text(), QString());
    EXPECT_FALSE(w->Command8a[0]->isEnabled());
    EXPECT_FALSE(w->Karte_gelesen());
    EXPECT_EQ(w->Manu->text(), QStringLiteral("Tauchwerk")) << "the maker's name stays";
    EXPECT_EQ(meldungen(), QStringList{});
}

// Opened with an empty card in the reader, the window read it and named it empty, and its first
// poll, which had not noted the card's state, read it and named it again.
TEST_F(ChipcardTest, AnEmptyCardInTheReaderAtOpeningIsNamedOnce)
{
    // Blank cards are tried both as all zero bytes and as all 0xFF bytes.
    for (const char b : {'\0', '\xff'}) {
        SCOPED_TRACE(int(static_cast<uint8_t>(b)));
        einlegen(QByteArray(200, b));
        Dialoge::leeren();
        chipcard* w = chipcard_zeigen();
        ASSERT_TRUE(w);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_Leer"))});
        // Two direct polls with the same empty card must add no second message.
        w->Timer1_Timer();
        w->Timer1_Timer();
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_Leer"))}) << "the polls say nothing more";
        EXPECT_FALSE(w->Karte_gelesen());
        delete w;
    }
}

// A read that fails or is refused left the previous card's number, Rest and owner in the window,
// and Write stamped them onto the card now in the reader.
TEST_F(ChipcardTest, FailedOrRefusedReadClearsThePreviousCardAndWritesNothing)
{
    QByteArray falschePruefsumme = karte(QStringLiteral("0000009999")).zumSchreiben();
    // Raising one byte keeps the record's length but no longer fits its check number.
    falschePruefsumme[20] = static_cast<char>(falschePruefsumme[20] + 1);
    struct Fall
    {
        const char* name;
        QByteArray inhalt;
        QStringList meldung;
    };
    const Fall faelle[] = {
        {"check number wrong", falschePruefsumme, {Sprachtext(QStringLiteral("Chipcard_MsgBox7"))}},
        {"blank card", QByteArray(200, '\0'), {Sprachtext(QStringLiteral("Chipcard_Leer"))}},
        {"card cannot be read", QByteArray(150, 'x'), {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A good card is read first, so the window holds data that the failed read must clear.
        einlegen(karte().zumSchreiben());
        chipcard* w = chipcard_zeigen();
        ASSERT_TRUE(w->Karte_gelesen());
        einlegen(f.inhalt);
        Dialoge::leeren();
        // Command8a[0] reads the card now in the reader.
        w->Command8a[0]->click();
        EXPECT_EQ(meldungen(), f.meldung);
        EXPECT_FALSE(w->Karte_gelesen());
        EXPECT_FALSE(w->Command8b[2]->isEnabled());
        for (QLineEdit* b : {w->OEM, w->NameCC, w->SNR2, w->Atemmin})
            EXPECT_EQ(b->text(), QString()) << b->objectName().toStdString();
        for (QLabel* l : {w->ChipcartenNr, w->lblAdressid, w->LblRest, w->lblSensor3Einheit})
            EXPECT_EQ(l->text(), QString()) << l->objectName().toStdString();

        // Write is called directly although its button is disabled; the card must keep exactly the
        // content of the failed read.
        w->Command8b_Click(2);
        EXPECT_EQ(karteImLeser(), f.inhalt);
        delete w;
    }
}

TEST_F(ChipcardTest, WriteThatTheCardDidNotTakeIsReportedAndTheCardIsUnchanged)
{
    struct Fall
    {
        const char* name;
        bool meldet; // the reader returns an error; else it says done and the card keeps its bytes
    };
    for (const Fall& f : {Fall{"reader refuses", true}, Fall{"reader claims success", false}}) {
        SCOPED_TRACE(f.name);
        // The lambda copies f, so each case's reader keeps its own setting.
        Chipkarte::Fabrik_setzen([this, f] { return std::make_unique<Schreibfehlerleser>(ordner, f.meldet); });
        const QByteArray vorher = karte().zumSchreiben();
        einlegen(vorher);
        chipcard* w = chipcard_zeigen();
        ASSERT_TRUE(w->Karte_gelesen());
        w->NameCC->setText(QStringLiteral("Neuer Eigentümer"));
        Dialoge::leeren();
        w->Command8b[2]->click();
        // One message is recorded in both cases, starting with the write error text.
        ASSERT_EQ(meldungen().size(), 1u);
        EXPECT_TRUE(meldungen()[0].startsWith(Sprachtext(QStringLiteral("Chipcard_Schreibfehler"))))
            << meldungen()[0].toStdString();
        // Even when the reader reports success, the card in the reader still holds its old bytes.
        EXPECT_EQ(karteImLeser(), vorher);
        EXPECT_EQ(w->NameCC->text(), QStringLiteral("Tauchbasis Süd")) << "the window shows what the card holds";
        delete w;
    }
}

TEST_F(ChipcardTest, CardSwappedAfterTheReadIsNotWritten)
{
    einlegen(karte().zumSchreiben());
    chipcard* w = chipcard_zeigen();
    ASSERT_TRUE(w->Karte_gelesen());
    w->Timer1->stop(); // the swap happens between two polls
    // Same card apart from its chip number, so the write finds a different card.
    const QByteArray andere = karte(QStringLiteral("0000000815")).zumSchreiben();
    einlegen(andere);
    w->Command8b[2]->click();
    // The write is refused with AndereKarte and the other card keeps its bytes.
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_AndereKarte"))});
    EXPECT_EQ(karteImLeser(), andere);
    EXPECT_EQ(w->ChipcartenNr->text(), QStringLiteral("0120000000815")) << "the card in the reader is shown";
}

TEST_F(ChipcardTest, OwnerPickedInTheAddressPickerGoesOntoTheCard)
{
    sql(QStringLiteral("insert into adresse (AdressID, Firma, Vorname, Name, UartID) "
                       "values (100001000007, 'Tauchschule', 'Anna', 'Berg', 1)"));
    einlegen(karte().zumSchreiben());
    chipcard* w = chipcard_zeigen();
    ASSERT_TRUE(w->Karte_gelesen());
    bool gewaehlt = false;
    // The timer fires while the click is still running the address picker. The lambda searches for
    // Berg, picks the first row and goes to that address.
    QTimer::singleShot(0, [&gewaehlt] {
        frmSearchadress* p = frmSearchadress_offen();
        // With no picker open, gewaehlt stays false and the assertion after the click fails.
        if (!p)
            return;
        p->txtFields1->setText(QStringLiteral("Berg"));
        p->CmdSearch_Click();
        p->Adressliste->setCurrentItem(p->Adressliste->topLevelItem(0));
        p->cmdGotoAddress_Click();
        gewaehlt = true;
    });
    w->CmdCustomerselect->click();
    ASSERT_TRUE(gewaehlt);
    // The owner's name is built from Vorname and Name, and the label holds the address id.
    EXPECT_EQ(w->NameCC->text(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(w->lblAdressid->text(), QStringLiteral("100001000007"));

    w->Command8b[2]->click();
    const Chipkartensatz s = Chipkartensatz::ausBytes(karteImLeser());
    EXPECT_EQ(s.text(Feld::NameCC), QStringLiteral("Anna Berg"));
    EXPECT_EQ(s.text(Feld::EigentuemerID), QStringLiteral("100001000007"));
}

TEST(Kartenanzeige, NumbersOnTheCardHaveADecimalCommaAndAreReadWithPointOrComma)
{
    // Saves the locale so the cases below can change it freely.
    const QLocale vorher;
    struct Fall
    {
        const char* name;
        QLocale::Language sprache;
        const char* box;
        double faktor;
        const char* karte;
    };
    // Group separators of either locale are understood: 1450.4 / 14.5038 = 100.003 is written
    // "100,0".
    const Fall faelle[] = {
        {"German psi value with group separator", QLocale::German, "1.450,4", 14.5038, "100,0"},
        {"English psi value with group separator", QLocale::English, "1,450.4", 14.5038, "100,0"},
        {"typed with a point on a German system", QLocale::German, "10.5", 1, "10,5"},
        {"typed with a comma on an English system", QLocale::English, "10,5", 1, "10,5"},
        {"no number goes as it stands", QLocale::German, "n/a", 14.5038, "n/a"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QLocale::setDefault(QLocale(f.sprache));
        EXPECT_EQ(Kartenanzeige::Druck_schreiben(QLatin1String(f.box), f.faktor), QLatin1String(f.karte));
    }
    QLocale::setDefault(QLocale(QLocale::English));
    // The English group comma is dropped and the decimal point becomes a comma: "1,234.5" gives
    // "1234,5".
    EXPECT_EQ(Kartenanzeige::Zahl_schreiben(QStringLiteral("1,234.5")), QStringLiteral("1234,5"));
    // The card's "9,5" is shown as "9.5" on an English system.
    EXPECT_EQ(Kartenanzeige::Druck_anzeigen(QStringLiteral("9,5"), 1), QStringLiteral("9.5"));
    QLocale::setDefault(vorher);
}

} // namespace
