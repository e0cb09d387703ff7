/*
 * Checks the card import into the regulator tables. The fixture sets up a simulated chip card
 * reader over a folder and can place a card image there as a file. It runs
 * Kartenimport::Karte_lesen against the test database and compares text snapshots of four tables
 * before and after. Dialogs are scripted: tests queue an answer with naechsteAntwort, then inspect
 * the recorded calls through aufrufe, and leeren resets both. The cases cover a first import and a
 * repeat, cards that are refused, and an owner change that also creates a placeholder type.
 */
#include "regulators/Kartenimport.h"
#include "regulators/Suche.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using Feld = Chipkartensatz::Feld;
using Art = Kartenimport::Ergebnis::Art;
using Dialoge::Antwort;

// Station 100001 with the own maker code 012; cards are files in the folder "karten".
class KartenimportTest : public Datenbanktest
{
protected:
    KartenimportTest()
        : Datenbanktest(QStringLiteral("import"))
    {
    }

    void SetUp() override
    {
        G().ident.Stationsnummer = QStringLiteral("100001");
        G().ident.EigeneOEM = QStringLiteral("012");
        Datenbanktest::SetUp();
        // A fatal failure in the base SetUp leaves no usable database, so the inserts and
        // assertions below are skipped.
        if (HasFatalFailure())
            return;
        // Type 57 of maker 12 matches the typid "57" and maker code "012" that karte() writes, so
        // the default card carries a known type; the owner-change test uses 99 to reach the
        // placeholder path.
        sql(QStringLiteral("insert into geraetetypen (typid, oemid, typbez) values (57, 12, 'T57')"));
        // The simulated reader takes its card from the folder named in these settings, which
        // einlegen fills.
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("Simulation"));
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Folder"), QStringLiteral("karten"));
        ordner = home.file(QStringLiteral("karten"));
        ASSERT_TRUE(QDir().mkpath(ordner));
        ASSERT_EQ(Chipkarte::Suchen(1), 0);
        // Dialogs run scripted: answers come from naechsteAntwort and every call is recorded for
        // aufrufe, so no modal box waits for input.
        Dialoge::skripten(true);
        Dialoge::leeren();
    }
    // Builds a card of the own maker with type 57, serial SN-0815, chip number 0000004711 and
    // purchase date 01.03.2019; tests change single fields of the result before turning it into
    // bytes with zumSchreiben.
    static Chipkartensatz karte(const QString& eigentuemer = QStringLiteral("123456000001"))
    {
        Chipkartensatz s;
        s.setText(Feld::OEM, QStringLiteral("012"));
        s.setText(Feld::NameCC, QStringLiteral("Tauchbasis Süd"));
        s.setText(Feld::SNR2, QStringLiteral("SN-0815"));
        s.setText(Feld::Chipnummer, QStringLiteral("0000004711"));
        s.setText(Feld::EigentuemerID, eigentuemer);
        s.setText(Feld::typid, QStringLiteral("57"));
        s.setText(Feld::Kaufdatum, QStringLiteral("01.03.2019"));
        return s;
    }
    void einlegen(const QByteArray& inhalt)
    {
        // karte1.bin in the reader folder is the card the simulated reader finds; each call
        // overwrites it.
        QFile f(ordner + QStringLiteral("/karte1.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    /// Every row of the tables the import writes, as one text.
    QString stand()
    {
        // Every value is closed by '|' and rows follow each other directly, while a newline ends
        // each table, not each row. At most seven columns are read, and the loop stops at the
        // first invalid value, which is how shorter selects end early; a rights row gives
        // "100001000001|100001|4|".
        QString s;
        for (const QString& t : {QStringLiteral("select GeraeteID, ChipID, SerienNr, typid, EigentuemerID, erstellt, "
                                                "Checkintervall from geraete order by 1"),
                                 QStringLiteral("select GeraeteID, AdressID, reid from geraeterechte order by 1, 2"),
                                 QStringLiteral("select AdressID, Name from adresse order by 1"),
                                 QStringLiteral("select typid, oemid, typbez from geraetetypen order by 1")}) {
            QSqlQuery q(db);
            q.exec(t);
            while (q.next())
                for (int i = 0; i < 7 && q.value(i).isValid(); ++i)
                    s += q.value(i).toString() + u'|';
            s += u'\n';
        }
        return s;
    }
    // With empty d the card is read from the simulated reader, as after einlegen; with bytes, d is
    // the card's content, which lets the refused-card cases skip the folder.
    Kartenimport::Ergebnis importieren(QByteArray d = {})
    {
        return Kartenimport::Karte_lesen(db, QStringLiteral("100001"), d);
    }

    QString ordner;
};

TEST_F(KartenimportTest, EmptyStationGetsFirstKeyAndCardOwnerWithoutAskingAndSecondImportChangesNothing)
{
    einlegen(karte().zumSchreiben());
    Dialoge::naechsteAntwort(Antwort::Yes); // create the regulator
    const auto r = importieren();
    ASSERT_EQ(r.art, Art::Importiert) << r.fehler.toStdString();
    EXPECT_TRUE(r.neu);
    EXPECT_TRUE(r.Karte_neu_schreiben);
    // The first regulator of station 100001 gets 100001 × 1,000,000 + 1 = 100001000001.
    EXPECT_EQ(r.geraeteid, 100001000001LL);
    // The chip id is the maker code followed by the card number: "012" + "0000004711".
    EXPECT_EQ(r.ChipID, QStringLiteral("0120000004711"));
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u) << "only the question whether to create it";
    EXPECT_EQ(Dialoge::aufrufe()[0].knoepfe, Dialoge::Knoepfe::YesNo);

    QSqlQuery q(db);
    q.exec(QStringLiteral("select SerienNr, typid, EigentuemerID, erstellt, Checkintervall from geraete"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SN-0815"));
    EXPECT_EQ(q.value(1).toLongLong(), 57);
    EXPECT_EQ(q.value(2).toLongLong(), 123456000001LL);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("01.03.2019"));
    EXPECT_EQ(q.value(4).toLongLong(), 12);
    // Snapshot taken after the first import; the second import must leave all four tables exactly
    // like this.
    const QString vorher = stand();
    EXPECT_TRUE(vorher.contains(QStringLiteral("123456000001|Tauchbasis Süd|"))) << "placeholder address";
    EXPECT_TRUE(vorher.contains(QStringLiteral("100001000001|100001|4|"))) << "station's rights row";
    EXPECT_TRUE(vorher.contains(QStringLiteral("100001000001|123456000001|4|"))) << "owner's rights row";

    // The card's owner is a customer: the address picker finds it.
    const auto gefunden = Suche::adressen(db, QStringLiteral("Tauchbasis"), QStringLiteral("100001"));
    ASSERT_TRUE(gefunden.has_value());
    ASSERT_EQ(gefunden->size(), 1);
    EXPECT_EQ(gefunden->at(0).AdressID, 123456000001LL);

    // Clearing the log lets the check below see only the second import's dialogs: a registered
    // card is not asked about again.
    Dialoge::leeren();
    const auto zweiter = importieren();
    ASSERT_EQ(zweiter.art, Art::Importiert);
    EXPECT_FALSE(zweiter.neu);
    EXPECT_TRUE(zweiter.Karte_neu_schreiben);
    EXPECT_TRUE(Dialoge::aufrufe().empty());
    EXPECT_EQ(stand(), vorher);
}

TEST_F(KartenimportTest, RefusedCardsWriteNothing)
{
    // A foreign maker code 077 without a type; the oemmodell row gives the maker name that the
    // message appends in parentheses.
    Chipkartensatz fremd = karte();
    fremd.setText(Feld::OEM, QStringLiteral("077"));
    fremd.setText(Feld::typid, QString());
    sql(QStringLiteral("insert into oemmodell (oemid, bez) values (77, 'Fremdfirma')"));
    Chipkartensatz ohneNummer = karte();
    ohneNummer.setText(Feld::Chipnummer, QString());
    QByteArray falschePruefsumme = karte().zumSchreiben();
    // Changing one byte of the written image is enough for the check number to fail.
    falschePruefsumme[40] = 'X';
    struct Fall
    {
        const char* name;
        QByteArray karte;
        Art art;
        QString meldung; // start of the one message shown, empty for none
    };
    const Fall faelle[] = {
        {"check number", falschePruefsumme, Art::Pruefsumme, Sprachtext(QStringLiteral("Chipcard_MsgBox7"))},
        {"no card number", ohneNummer.zumSchreiben(), Art::OhneKennung, Sprachtext(QStringLiteral("Regulator_Msgbox3"))},
        {"foreign without type", fremd.zumSchreiben(), Art::FremdOhneTyp,
         Sprachtext(QStringLiteral("Pruefchip_Msgbox10")) + QStringLiteral(" (Fremdfirma)")},
        {"declined", karte().zumSchreiben(), Art::Abgelehnt, Sprachtext(QStringLiteral("Regulators_Msgbox9"))},
    };
    // One snapshot serves every case, so a case that wrote rows would also fail each later
    // comparison.
    const QString vorher = stand();
    for (const Fall& f : faelle) {
        Dialoge::leeren();
        // Only the declined case reaches the creation question, where No refuses the card; the
        // other cases show their single message before any question.
        Dialoge::naechsteAntwort(Antwort::No);
        const auto r = importieren(f.karte);
        EXPECT_EQ(r.art, f.art) << f.name;
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u) << f.name;
        EXPECT_EQ(Dialoge::aufrufe()[0].text, f.meldung) << f.name;
        EXPECT_EQ(stand(), vorher) << f.name;
    }
    // No card in the reader: nothing asked, nothing written.
    Dialoge::leeren();
    // With no bytes passed and no file written, the reader has no card.
    EXPECT_EQ(importieren().art, Art::Lesefehler);
    EXPECT_TRUE(Dialoge::aufrufe().empty());
}

TEST_F(KartenimportTest, OwnerChangeOfARegisteredRegulatorIsAskedAndUnknownTypeGetsAPlaceholder)
{
    sql(QStringLiteral("insert into adresse (AdressID, Name) values (5, 'Alt')"));
    // An existing regulator with the card's chip id, owner 5 and type 57; the card names owner 6
    // and the unknown type 99.
    sql(QStringLiteral("insert into geraete (GeraeteID, ChipID, EigentuemerID, typid) values (100001000007, '0120000004711', 5, 57)"));
    Chipkartensatz k = karte(QStringLiteral("6"));
    k.setText(Feld::typid, QStringLiteral("99"));
    // No keeps the owner; the placeholder type goes in all the same.
    Dialoge::naechsteAntwort(Antwort::No);
    auto r = importieren(k.zumSchreiben());
    ASSERT_EQ(r.art, Art::Importiert);
    // Two dialogs: the owner-change question (Msgbox9) and then a notice that begins with the
    // Msgbox6 text.
    ASSERT_EQ(Dialoge::aufrufe().size(), 2u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QStringLiteral("Pruefchip_Msgbox9")));
    EXPECT_TRUE(Dialoge::aufrufe()[1].text.startsWith(Sprachtext(QStringLiteral("Pruefchip_Msgbox6"))));
    // Owner 5 stays, while the type has already switched to 99.
    EXPECT_TRUE(stand().contains(QStringLiteral("100001000007|0120000004711|SN-0815|99|5|")));
    // The placeholder keeps the card's maker code, so that the type lists can name its maker.
    EXPECT_TRUE(stand().contains(QStringLiteral("99|12|dummy (99)|")));
    // Yes takes the card's owner, with a placeholder address and the rights rows moved.
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    r = importieren(k.zumSchreiben());
    ASSERT_EQ(r.art, Art::Importiert);
    // Type 99 has had its row since the first run, so only the owner question is shown this time.
    EXPECT_EQ(Dialoge::aufrufe().size(), 1u);
    const QString s = stand();
    EXPECT_TRUE(s.contains(QStringLiteral("100001000007|0120000004711|SN-0815|99|6|")));
    EXPECT_TRUE(s.contains(QStringLiteral("6|Tauchbasis Süd|")));
    // The owner's rights row with reid 4 moves from address 5 to 6 instead of a second row being
    // added.
    EXPECT_TRUE(s.contains(QStringLiteral("100001000007|6|4|")));
    EXPECT_FALSE(s.contains(QStringLiteral("100001000007|5|4|")));
}

} // namespace
