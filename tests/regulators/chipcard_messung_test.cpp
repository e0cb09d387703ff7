/*
 * Tests the chip card window working with measurement windows. SetUp registers types 57 and 58, a
 * regulator whose ChipID is 0120000004711, and a matching card file in the simulated reader's
 * folder. It also scripts dialogs, so answers can be queued and every message is recorded. Each
 * test opens the window through oeffnen, which expects the card to be read already. It then clicks
 * a button that moves data between the card and the measurement window numbered by
 * G().fenster.MessFensterNr. TearDown deletes any chip card window still open before the base
 * fixture tears down.
 */
#include "regulators/chipcard.h"

#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"

#include "measure/messfenster_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Feld = Chipkartensatz::Feld;

// The chip card window beside the measurement windows: a card of type 57 whose regulator is in
// the register, read from the simulated reader.
class ChipcardMessung : public MessfensterTest
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first; the settings, identity and rows below build on it.
        MessfensterTest::SetUp();
        // The settings text picks the simulated reader and its card folder "karten", the folder
        // created further down.
        einstellungen(2, QStringLiteral("[Chipcard]\nReader=Simulation\nFolder=karten\n"));
        // The language code has three characters, with a trailing space.
        G().cfg.Sprache = QStringLiteral("EN ");
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.EigeneOEM = QStringLiteral("012");
        G().cfg.ChipkartenPort = 1;
        sql(QStringLiteral("insert into oemmodell (oemid, bez) values (12, 'Tauchwerk')"));
        sql(QStringLiteral("insert into geraetetypen (typid, oemid, typbez) values (57, 12, 'T57'), (58, 12, 'T58')"));
        // ChipID is maker code 012 followed by the card's ten-digit chip number: "012" +
        // "0000004711" gives "0120000004711", the number the tests expect in the window.
        sql(QStringLiteral("insert into geraete (GeraeteID, ChipID, SerienNr, typid) values (?, ?, ?, ?)"),
            {100001000005.0, QStringLiteral("0120000004711"), QStringLiteral("SN-0815"), 57});
        const QString ordner = home.file(QStringLiteral("karten"));
        ASSERT_TRUE(QDir().mkpath(ordner));
        Chipkartensatz s;
        s.setText(Feld::OEM, QStringLiteral("012"));
        s.setText(Feld::Chipnummer, QStringLiteral("0000004711"));
        s.setText(Feld::NameCC, QStringLiteral("Tauchbasis"));
        s.setText(Feld::SNR2, QStringLiteral("SN-0815"));
        s.setText(Feld::typid, QStringLiteral("57"));
        // The file karte1.bin in the card folder is what the simulated reader treats as the card
        // in the reader.
        QFile f(ordner + QStringLiteral("/karte1.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(s.zumSchreiben());
        f.close();
        // With scripting on, dialogs take their answers from a queue and are recorded instead of
        // shown.
        Dialoge::skripten(true);
        // Clears what setup recorded, so each test starts with no messages.
        Dialoge::leeren();
    }
    void TearDown() override
    {
        // chipcard_offen gives null when no window is open, and deleting null does nothing.
        delete chipcard_offen();
        MessfensterTest::TearDown();
    }
    chipcard* oeffnen()
    {
        chipcard* w = chipcard_zeigen();
        // EXPECT rather than ASSERT because the helper returns a value; callers assert on the
        // pointer.
        EXPECT_TRUE(w && w->Karte_gelesen());
        return w;
    }
    static bool geschlossen()
    {
        // Returns whether the window had gone before waitUntil gave up.
        return waitUntil([] { return chipcard_offen() == nullptr; });
    }
};

TEST_F(ChipcardMessung, TakesTheCardsRegulatorIntoANewLiveWindow)
{
    chipcard* w = oeffnen();
    ASSERT_TRUE(w);
    // No measurement is open, so the card's regulator goes into a new window 1.
    w->CmdDateninMessung->click();
    EXPECT_TRUE(geschlossen());
    Messfenster* eins = Messfenster_Nr(1);
    ASSERT_TRUE(eins);
    EXPECT_EQ(Tag(eins->txtReglertyp), QStringLiteral("57"));
    // The regulator frame's tag holds the GeraeteID found for the card's chip number, as digits
    // only.
    EXPECT_EQ(Tag(eins->FraRegler), QStringLiteral("100001000005"));
    EXPECT_EQ(eins->txtRegChipkarte->text(), QStringLiteral("0120000004711"));
    EXPECT_EQ(eins->txtRegSerienNr->text(), QStringLiteral("SN-0815"));
    EXPECT_EQ(eins->txtRegEig->text(), QStringLiteral("Tauchbasis"));
    EXPECT_EQ(meldungen(), QStringList{});
}

TEST_F(ChipcardMessung, AnotherRegulatorOfTheSameTypeInWindowOneIsReplacedOnlyAfterYes)
{
    struct Fall
    {
        const char* name;
        Dialoge::Antwort antwort;
        const char* chipDanach;
    };
    const Fall faelle[] = {{"No keeps the window's regulator", Dialoge::Antwort::No, "012OTHER"},
                           {"Yes takes the card's regulator", Dialoge::Antwort::Yes, "0120000004711"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Starts a measurement for type 57, the card's type, so window 1 holds a regulator of the
        // same type.
        Neue_Messung_starten(57, 0);
        Messfenster* eins = Messfenster_Nr(1);
        ASSERT_TRUE(eins);
        G().fenster.MessFensterNr = 1;
        // A different chip number makes the window's regulator another one than the card's.
        eins->txtRegChipkarte->setText(QStringLiteral("012OTHER"));
        chipcard* w = oeffnen();
        ASSERT_TRUE(w);
        // Drops the messages from opening, so only the question is recorded.
        Dialoge::leeren();
        Dialoge::naechsteAntwort(f.antwort);
        w->CmdDateninMessung->click();
        // Both answers see exactly one message, the replace question.
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_MsgBox3"))});
        EXPECT_TRUE(geschlossen());
        EXPECT_EQ(Messfenster_Nr(1)->txtRegChipkarte->text(), QLatin1String(f.chipDanach));
    }
}

TEST_F(ChipcardMessung, RefusesWithoutTypeOrWhileAnotherWindowIsActive)
{
    chipcard* w = oeffnen();
    ASSERT_TRUE(w);
    // A type text that matches no entry in the list is refused with MsgBox5.
    w->ComTypen->setEditText(QStringLiteral("no such type"));
    w->CmdDateninMessung->click();
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_MsgBox5"))});

    // Selects T57 again, so the type check passes and the next refusal comes from the active
    // window.
    w->ComTypen->setCurrentIndex(w->ComTypen->findText(QStringLiteral("T57")));
    Neue_Messung_starten(57, 0);
    // With window 2 marked active, the card's data is refused with MsgBox2.
    G().fenster.MessFensterNr = 2;
    Dialoge::leeren();
    w->CmdDateninMessung->click();
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_MsgBox2"))});
    EXPECT_EQ(chipcard_offen(), w) << "a refusal leaves the window open";
}

TEST_F(ChipcardMessung, GetsTheResultsOfTheActiveWindowInItsDisplayUnits)
{
    Neue_Messung_starten(57, 0);
    auto* eins = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(eins);
    G().fenster.MessFensterNr = 1;
    // Each call sets a result field's value and its shown text; the chip card window reads these
    // back.
    eins->ergebnisBeschriften(Ergebnisfeld::ATU, -4.5, QStringLiteral("-4.5"));
    eins->ergebnisBeschriften(Ergebnisfeld::AtO, 6.1, QStringLiteral("6.1"));
    eins->ergebnisBeschriften(Ergebnisfeld::Miu, 9.2, QStringLiteral("9.2"));
    eins->ergebnisBeschriften(Ergebnisfeld::Mio, 9.8, QStringLiteral("9.8"));
    eins->ergebnisBeschriften(Ergebnisfeld::Temp, 180.0, QStringLiteral("180"));
    eins->ergebnisBeschriften(Ergebnisfeld::cp, -2.9, QStringLiteral("-2.9"));
    // Label2's text becomes the third sensor's unit in the chip card window.
    eins->Label2->setText(QStringLiteral("bar"));
    chipcard* w = oeffnen();
    ASSERT_TRUE(w);
    w->CmdGetData->click();
    EXPECT_EQ(meldungen(), QStringList{});
    // Getting the data also puts the card's chip number into the active window.
    EXPECT_EQ(eins->txtRegChipkarte->text(), QStringLiteral("0120000004711"));
    EXPECT_EQ(w->Atemmin->text(), QStringLiteral("-4.5"));
    EXPECT_EQ(w->Mittelmax->text(), QStringLiteral("9.8"));
    EXPECT_EQ(w->Flasche->text(), QStringLiteral("180"));
    EXPECT_EQ(w->Cpoint->text(), QStringLiteral("-2.9"));
    EXPECT_EQ(w->lblSensor3Einheit->text(), QStringLiteral("bar"));
    EXPECT_TRUE(w->lblSensor3bez->text().endsWith(QStringLiteral(" [bar]")));

    // A window that belongs to another card gives nothing.
    eins->txtRegChipkarte->setText(QStringLiteral("012OTHER"));
    // A new result in the window, to show that the refused fetch leaves the fields as they were.
    eins->ergebnisBeschriften(Ergebnisfeld::ATU, -1.0, QStringLiteral("-1.0"));
    w->CmdGetData->click();
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Chipcard_Msgbox4"))});
    EXPECT_EQ(w->Atemmin->text(), QStringLiteral("-4.5"));
}

} // namespace
