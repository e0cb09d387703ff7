/*
 * Tests how the result block of a measurement is written onto a chip card through a simulated
 * reader that keeps the card as a file in a folder. Each test lays card bytes down with einlegen,
 * calls Ergebnisblock_schreiben, then reads the file back with inhalt and parses it with
 * Chipkartensatz::ausBytes to compare fields. Scripted dialogs record every message and take their
 * answers from a queue, so tests can count messages and choose buttons. SetUp must run first: it
 * installs the reader factory, switches chip cards on and scripts the dialogs.
 */
#include "archive/Ergebnisblock.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "support/QtPrinters.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using F = Chipkartensatz::Feld;

class Ergebnisblock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The simulated reader works on files in this folder; removing the folder makes the reader
        // itself go missing, as the last test shows.
        ordner = home.path() + QStringLiteral("/karten");
        QDir().mkpath(ordner);
        // The lambda captures this, so every reader built later uses the same folder as einlegen
        // and inhalt.
        Chipkarte::Fabrik_setzen(
            [this] { return std::make_unique<SimulatedKartenleser>(ordner, Clock::current()); });
        // Chip cards must be switched on for a write to be tried; a missing reader switches them
        // off again.
        G().cfg.Chipkarte_aktiv = true;
        Dialoge::skripten(true);
    }

    // The tests search for "ABC12345", which is the OEM text followed by the chip number; a record
    // with another number is refused as another card.
    Chipkartensatz karte(const QString& oem, const QString& nr) const
    {
        Chipkartensatz s;
        s.setText(F::OEM, oem);
        s.setText(F::NameCC, QStringLiteral("Feuerwehr Nord"));
        s.setText(F::Chipnummer, nr);
        s.setText(F::EigentuemerID, QStringLiteral("4711"));
        s.setRoh(F::Rest, QByteArray("rest of the card"));
        // The purchase date starts with two blanks; after a result write the field reads "01.02.20
        // ", with the blanks moved to the end.
        s.setRoh(F::Kaufdatum, QByteArray("  01.02.20"));
        return s;
    }
    // The bytes are padded with zeros or cut to the card size, so every card file has the same
    // length.
    void einlegen(const QByteArray& bytes) const
    {
        QFile f(ordner + QStringLiteral("/karte.bin"));
        // In a void helper, ASSERT returns only from the helper; the test itself runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.leftJustified(SimulatedKartenleser::kGroesse, '\0', true));
    }
    QByteArray inhalt() const
    {
        QFile f(ordner + QStringLiteral("/karte.bin"));
        // EXPECT instead of ASSERT, since gtest's ASSERT needs a function that returns void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static Ergebniswerte werte()
    {
        Ergebniswerte w;
        // Index 0, 1, 4 and 5 land in Atemmin, Atemmax, Cpoint and Flasche, as the first test
        // checks; -1234.5 is wider than its six-byte field and shows the cut.
        w.ergebnisse = {-3.5f, 12.f, 8.2f, 9.f, 3.4f, -1234.5f};
        w.Atemarbeit = QStringLiteral("1,23"); // as the analysis shows it
        w.Sensor3Einheit = QStringLiteral("bar");
        w.Sensor3bez = QStringLiteral("High Pressure sensor");
        w.zeit = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 5));
        return w;
    }

    TestHome home;
    QString ordner;
};

TEST_F(Ergebnisblock, WritesTheResultsAndKeepsEveryOtherField)
{
    const Chipkartensatz vorher = karte(QStringLiteral("ABC"), QStringLiteral("12345"));
    einlegen(vorher.zumSchreiben());
    ASSERT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte()), Kartenergebnis::Geschrieben);
    const Chipkartensatz nachher = Chipkartensatz::ausBytes(inhalt());
    EXPECT_TRUE(nachher.pruefenText());
    // The first 61 bytes and the 50 bytes from 120 lie outside the result block and must be kept
    // byte for byte.
    EXPECT_EQ(nachher.bytes().left(61), vorher.bytes().left(61));
    EXPECT_EQ(nachher.bytes().mid(120, 50), vorher.bytes().mid(120, 50));
    // Six-byte fields take the value with a decimal comma and are padded with blanks: -3.5 becomes
    // "-3,5" and two blanks.
    EXPECT_EQ(nachher.roh(F::Atemmin), "-3,5  ");
    EXPECT_EQ(nachher.roh(F::Atemmax), "12    ");
    // "-1234,5" has seven characters, so the last one is dropped.
    EXPECT_EQ(nachher.roh(F::Flasche), "-1234,"); // cut to the field
    EXPECT_EQ(nachher.roh(F::Arbeit), "1,23  "); // both decimals, as shown
    EXPECT_EQ(nachher.roh(F::Cpoint), "3,4   ");
    EXPECT_EQ(nachher.roh(F::Datum), "04.03.26 09:30:05"); // whole, no cut text ending in ":"
    EXPECT_EQ(nachher.roh(F::Sensor3Einheit), "bar ");
    // "High Pressure sensor" is cut to the 13 bytes of the field.
    EXPECT_EQ(nachher.roh(F::Sensor3bez), "High Pressure");
    EXPECT_EQ(nachher.roh(F::Kaufdatum), "01.02.20  ");
    EXPECT_TRUE(Dialoge::aufrufe().empty());
}

// A card pulled during its last write takes the record of that write as the base of the result
// block; the user was told nothing of it, since the read no longer names the torn write.
TEST_F(Ergebnisblock, ACardTornInItsLastWriteIsWrittenWholeAndTheUserIsToldOnce)
{
    const Chipkartensatz vorher = karte(QStringLiteral("ABC"), QStringLiteral("12345"));
    einlegen(vorher.zumSchreiben());
    // The shared abort object lets the test stop a write after a set number of blocks; -1 lets
    // writes run whole again.
    auto abbruch = std::make_shared<SimulatedKartenleser::Abbruch>();
    // A new factory is needed so that readers built from here on share abbruch.
    Chipkarte::Fabrik_setzen(
        [this, abbruch] { return std::make_unique<SimulatedKartenleser>(ordner, Clock::current(), abbruch); });
    Chipkartensatz neu = vorher;
    neu.setText(F::NameCC, QStringLiteral("Werkstatt Nord"));
    // Suchen must find the card before Schreiben_und_pruefen can write to it.
    ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
    abbruch->nachBloecken = 1;
    ASSERT_NE(Chipkarte::Schreiben_und_pruefen(neu), Kartenleser::Ok);
    abbruch->nachBloecken = -1;
    // Only messages of the result write are to be counted.
    Dialoge::leeren();

    ASSERT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte()), Kartenergebnis::Geschrieben);
    const Chipkartensatz nachher = Chipkartensatz::ausBytes(inhalt());
    EXPECT_TRUE(nachher.pruefenText());
    EXPECT_EQ(nachher.text(F::NameCC), QStringLiteral("Werkstatt Nord")) << "the interrupted record is the base";
    EXPECT_EQ(nachher.roh(F::Atemmin), "-3,5  ");
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QStringLiteral("Mess_KarteUnterbrochen")));

    Dialoge::leeren();
    // A second write onto the same card must stay silent.
    ASSERT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte()), Kartenergebnis::Geschrieben);
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << "said once";
}

// The work goes onto the card as the analysis shows it (two decimals), never rounded to one:
// 1,44 must not become 1,4, the value of the green threshold.
TEST(Kartenarbeit, TextAsShownWithDecimalCommaCutToTheField)
{
    struct Fall
    {
        const char* sprache;
        const char* text;
        const char* erwartet;
    } const faelle[] = {
        {"de_DE", "1,44", "1,44"},    {"de_DE", "0,86", "0,86"},      {"en_GB", "1.44", "1,44"},
        {"en_GB", " 0.86 ", "0,86"},  {"de_DE", "12345,67", "12345,"}, {"de_DE", "", ""},
        {"de_DE", "1,234", "1,234"},
    };
    // The default locale is kept and set back at the end, so later tests do not run under a
    // changed locale.
    const QLocale alt;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.sprache) + " " + f.text);
        // Kartenarbeit reads the shown text by the default locale: under en_GB "1.44" becomes
        // "1,44" and " 0.86 " loses its blanks.
        QLocale::setDefault(QLocale(QString::fromLatin1(f.sprache)));
        EXPECT_EQ(Kartenarbeit(QString::fromLatin1(f.text)), QString::fromLatin1(f.erwartet));
    }
    QLocale::setDefault(alt);
}

TEST_F(Ergebnisblock, RefusedCardsStayUntouchedWithTheirMessage)
{
    Chipkartensatz falschePruefsumme = karte(QStringLiteral("ABC"), QStringLiteral("12345"));
    QByteArray kaputt = falschePruefsumme.zumSchreiben();
    // Byte 197 is where the check number starts; flipping it between '8' and '9' makes the stored
    // number differ from the computed one.
    kaputt[197] = kaputt[197] == '9' ? '8' : '9';
    struct Fall
    {
        const char* name;
        QByteArray karte;
        QString gesucht;
        Kartenergebnis erwartet;
        const char* schluessel;
    } const faelle[] = {
        {"blank card", Chipkartensatz().zumSchreiben(), QStringLiteral("ABC12345"), Kartenergebnis::LeereKarte,
         "Regulator_Msgbox3"},
        {"card of zero bytes, never written", QByteArray(200, '\0'), QStringLiteral("ABC12345"),
         Kartenergebnis::LeereKarte, "Regulator_Msgbox3"},
        {"other chip id", karte(QStringLiteral("ABC"), QStringLiteral("99999")).zumSchreiben(),
         QStringLiteral("ABC12345"), Kartenergebnis::AndereKarte, "Mess_Msgbox12"},
        {"regulator without chip id", karte(QStringLiteral("ABC"), QStringLiteral("12345")).zumSchreiben(), QString(),
         Kartenergebnis::AndereKarte, "Mess_Msgbox12"},
        {"bad check number", kaputt, QStringLiteral("ABC12345"), Kartenergebnis::Pruefsumme, "Mess_Msgbox10"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        einlegen(f.karte);
        const QByteArray vorher = inhalt();
        EXPECT_EQ(Ergebnisblock_schreiben(f.gesucht, werte()), f.erwartet);
        // A refused card keeps every byte.
        EXPECT_EQ(inhalt(), vorher);
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        // Each refusal shows its own text, a blank, and Mess_Msgbox11 as one message.
        EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QString::fromLatin1(f.schluessel)) + u' '
                                                  + Sprachtext(QStringLiteral("Mess_Msgbox11")));
    }
}

// The long-term save compares the stored check number as text, the ordinary one as a number:
// a one-digit number stored with a leading zero passes only the latter; stored with a trailing
// blank it passes both.
TEST_F(Ergebnisblock, CheckNumberByTextOrByNumber)
{
    // A record whose check number has one digit.
    Chipkartensatz satz = karte(QStringLiteral("ABC"), QStringLiteral("12345"));
    // Rest is changed until the computed check number has one digit, in at most 4096 tries; try
    // 300, for instance, stores byte 44 followed by one 'z'.
    for (int i = 0; satz.pruefsummeBerechnet() >= 10 && i < 4096; ++i)
        satz.setRoh(F::Rest, QByteArray(1, static_cast<char>(i % 256)) + QByteArray(i / 256, 'z'));
    ASSERT_LT(satz.pruefsummeBerechnet(), 10);
    const int summe = satz.pruefsummeBerechnet();
    struct Fall
    {
        const char* name;
        QByteArray gespeichert;
        Pruefsummenvergleich vergleich;
        Kartenergebnis erwartet;
    } const faelle[] = {
        {"digit and blank, as text", QByteArray::number(summe) + ' ', Pruefsummenvergleich::Text,
         Kartenergebnis::Geschrieben},
        {"digit and blank, as number", QByteArray::number(summe) + ' ', Pruefsummenvergleich::Zahl,
         Kartenergebnis::Geschrieben},
        {"leading zero, as text", '0' + QByteArray::number(summe), Pruefsummenvergleich::Text,
         Kartenergebnis::Pruefsumme},
        {"leading zero, as number", '0' + QByteArray::number(summe), Pruefsummenvergleich::Zahl,
         Kartenergebnis::Geschrieben},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        QByteArray bytes = satz.zumSchreiben();
        // The check number occupies two bytes at 197, replaced here by digit and blank or by zero
        // and digit.
        bytes.replace(197, 2, f.gespeichert);
        einlegen(bytes);
        EXPECT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte(), f.vergleich), f.erwartet);
        if (f.erwartet == Kartenergebnis::Geschrieben) {
            EXPECT_TRUE(Chipkartensatz::ausBytes(inhalt()).pruefenText());
        } else {
            // The expected bytes are padded to 200 the same way einlegen pads the file.
            EXPECT_EQ(inhalt().left(200), bytes.leftJustified(200, '\0', true));
            ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
            EXPECT_TRUE(Dialoge::aufrufe()[0].text.startsWith(Sprachtext(QStringLiteral("Mess_Msgbox10"))));
        }
    }
}

// A refused write offers the retry each time and ends as not written, the card unchanged.
TEST_F(Ergebnisblock, WriteProtectedCardOffersRetryAndEndsNotWritten)
{
    einlegen(karte(QStringLiteral("ABC"), QStringLiteral("12345")).zumSchreiben());
    const QByteArray vorher = inhalt();
    // With the file readable only, the simulated write is refused.
    ASSERT_TRUE(QFile::setPermissions(ordner + QStringLiteral("/karte.bin"), QFileDevice::ReadOwner));
    // Retry and then Cancel: the write is tried twice and ends as Schreibfehler.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Retry);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Cancel);
    EXPECT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte()), Kartenergebnis::Schreibfehler);
    EXPECT_EQ(inhalt(), vorher);
    ASSERT_EQ(Dialoge::aufrufe().size(), 2u);
    EXPECT_EQ(Dialoge::aufrufe()[1].knoepfe, Dialoge::Knoepfe::RetryCancel);
    // The text ends with the word for the card, then a blank and the card's id ("Chipkarte
    // ABC12345", not "ChipkarteABC12345").
    EXPECT_TRUE(Dialoge::aufrufe()[1].text.endsWith(u' ' + QStringLiteral("ABC12345")));
    EXPECT_FALSE(Dialoge::aufrufe()[1].text.endsWith(QStringLiteral("  ABC12345")));
}

TEST_F(Ergebnisblock, NoCardIsSilentAndNoReaderSwitchesChipCardsOff)
{
    // The folder exists but holds no card file: no card, no message, and chip cards stay on.
    EXPECT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte()), Kartenergebnis::KeineKarte);
    EXPECT_TRUE(Dialoge::aufrufe().empty());
    EXPECT_TRUE(G().cfg.Chipkarte_aktiv);

    // Without the folder there is no reader; this switches chip cards off and shows one message.
    QDir(ordner).removeRecursively();
    EXPECT_EQ(Ergebnisblock_schreiben(QStringLiteral("ABC12345"), werte()), Kartenergebnis::KeinLeser);
    EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
    EXPECT_EQ(Dialoge::aufrufe().size(), 1u);
}

} // namespace
