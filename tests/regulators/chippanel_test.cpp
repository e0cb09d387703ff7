#include "core/Datenbank.h"
#include "core/Datumsfeld.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "regulators/Kartenimport.h"
#include "regulators/Leserpruefung.h"
#include "regulators/frmRegulators.h"

#include "station_fixture.h"
#include "support/Abgeschnitten.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Feld = Chipkartensatz::Feld;
using Dialoge::Antwort;

QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// Station 100001 with maker code ZEM and a simulated reader whose cards are files in "karten";
// type 11 of maker 1 and the owner 555 (Eva Meer) are known.
class Chippanel : public Stationstest
{
protected:
    void SetUp() override
    {
        G().cfg.Chipkarte_aktiv = true;
        G().cfg.ChipkartenPort = 1;
        Stationstest::SetUp();
        if (HasFatalFailure())
            return;
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha'), (77, 'Fremdfirma')");
        sql("insert into geraetetypen (typid, oemid, typbez, stufe) values (11, 1, 'A-200', 2), (57, 1, 'A-57', 2)");
        sql("insert into adresse (adressid, firma, vorname, name) values (555, 'Taucher GmbH', 'Eva', 'Meer')");
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("Simulation"));
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Folder"), QStringLiteral("karten"));
        ordner = home.file(QStringLiteral("karten"));
        ASSERT_TRUE(QDir().mkpath(ordner));
    }
    /// Every row of the tables an import writes, as one text.
    QString stand()
    {
        QString s;
        for (const char* t : {"select * from geraete order by 1", "select * from geraeterechte order by 1, 2",
                              "select * from adresse order by 1", "select * from geraetetypen order by 1"}) {
            QSqlQuery q(db);
            q.exec(QString::fromLatin1(t));
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i).compare(QLatin1String("updated_date"), Qt::CaseInsensitive) != 0)
                        s += q.value(i).toString() + u'|';
                s += u'\n';
            }
        }
        return s;
    }

    static Chipkartensatz karte(const QString& nummer = QStringLiteral("0000004711"))
    {
        Chipkartensatz s;
        s.setText(Feld::OEM, QStringLiteral("ZEM"));
        s.setText(Feld::RevisorID, QStringLiteral("999999"));
        s.setText(Feld::NameCC, QStringLiteral("Tauchbasis Süd"));
        s.setText(Feld::SNR2, QStringLiteral("SN-0815"));
        s.setText(Feld::Atemmin, QStringLiteral("-3,5"));
        s.setText(Feld::Datum, QStringLiteral("04.03.26 09:30:05"));
        s.setText(Feld::Chipnummer, nummer);
        s.setText(Feld::EigentuemerID, QStringLiteral("123456000001"));
        s.setText(Feld::typid, QStringLiteral("57"));
        s.setRoh(Feld::Rest, QByteArray("rest \x01\xff kept"));
        s.setText(Feld::Sensor3Einheit, QStringLiteral("bar"));
        s.setText(Feld::Sensor3bez, QStringLiteral("HP"));
        s.setText(Feld::Kaufdatum, QStringLiteral("01.03.2019"));
        return s;
    }
    QString pfad(const QString& name = QStringLiteral("karte1.bin")) const { return ordner + u'/' + name; }
    void einlegen(const QByteArray& bytes, const QString& name = QStringLiteral("karte1.bin"))
    {
        QFile f(pfad(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray inhalt(const QString& name = QStringLiteral("karte1.bin")) const
    {
        QFile f(pfad(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    frmRegulators* oeffnen()
    {
        frmRegulators* w = frmRegulators_laden();
        if (w) {
            w->show();
            QApplication::setActiveWindow(w);
        }
        return w;
    }
    /// Opens the panel and waits for the poll to have seen the reader.
    void panelOeffnen(frmRegulators* w)
    {
        QTest::mouseClick(w->CmdChipkarte, Qt::LeftButton);
        ASSERT_TRUE(w->Frame1->isVisible());
        ASSERT_TRUE(waitUntil([w] { return w->LabelSt->text() != QStringLiteral("-"); }));
    }

    QString ordner;
};

TEST_F(Chippanel, CardPutInIsImportedAtTheNextTickAndASecondImportChangesNothing)
{
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    const int hoeheZu = w->height();
    panelOeffnen(w);
    EXPECT_GT(w->height(), hoeheZu);
    EXPECT_EQ(w->CmdChipkarte->text(), T("Regulators_Chipkarte2"));
    EXPECT_EQ(w->LabelSt->text(), QStringLiteral(">no card<"));
    EXPECT_FALSE(w->CmdReadChipcard->isEnabled());
    EXPECT_FALSE(w->CmdWritechipcard->isEnabled());
    EXPECT_TRUE(w->CmdChipkartenNrLoeschen->isEnabled());

    // An empty station: the card's regulator gets the station's first key and the card's owner
    // (a placeholder address), asking only whether to create it.
    Dialoge::naechsteAntwort(Antwort::Yes);
    einlegen(karte().zumSchreiben());
    ASSERT_TRUE(waitUntil([w] { return w->LabelSt->text() == QStringLiteral("active"); }));
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox9")});
    EXPECT_EQ(wert(QStringLiteral("select GeraeteID from geraete where ChipID='ZEM0000004711'")).toLongLong(),
              100001000001LL);
    EXPECT_EQ(wert(QStringLiteral("select EigentuemerID from geraete")).toLongLong(), 123456000001LL);
    EXPECT_EQ(wert(QStringLiteral("select Name from adresse where AdressID=123456000001")).toString(),
              QStringLiteral("Tauchbasis Süd"));
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("SN-0815"));
    EXPECT_TRUE(w->txtfields[8]->isEnabled()) << "the table is no longer empty";
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("1/ 1"));
    EXPECT_EQ(w->txtchipcardOEM->text(), QStringLiteral("ZEM"));
    EXPECT_EQ(w->lblRevisor->text(), QStringLiteral("999999"));
    EXPECT_EQ(w->Karten_OEM() + w->Karten_Chipnummer(), QStringLiteral("ZEM0000004711"));
    EXPECT_TRUE(w->Karte_neu_schreiben());
    EXPECT_TRUE(w->CmdReadChipcard->isEnabled());
    EXPECT_TRUE(w->CmdTakeChipcardNr->isEnabled());

    // Reading the same card again asks nothing and leaves every row and the card as they are.
    const QString vorher = stand();
    const QByteArray karteVorher = inhalt();
    Dialoge::leeren();
    QTest::mouseClick(w->CmdReadChipcard, Qt::LeftButton);
    EXPECT_TRUE(gefragt().isEmpty());
    EXPECT_EQ(stand(), vorher);
    EXPECT_EQ(inhalt(), karteVorher);

    // Taking the card out clears what the panel knew of it.
    QFile::remove(pfad());
    ASSERT_TRUE(waitUntil([w] { return w->LabelSt->text() == QStringLiteral(">no card<"); }));
    EXPECT_TRUE(w->Karten_Chipnummer().isEmpty());
    EXPECT_TRUE(w->txtchipcardOEM->text().isEmpty());
    EXPECT_FALSE(w->CmdWritechipcard->isEnabled());

    QTest::mouseClick(w->CmdChipkarte, Qt::LeftButton);
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->CmdChipkarte->text(), T("Regulators_Chipkarte"));
}

TEST_F(Chippanel, WriteStampsTheIdentityOntoAFreshOwnCardAndKeepsTheRestByteForByte)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID, erstellt) "
        "values (100001000005, 'SN-REG', 'ZEM0000004711', 11, 555, '2020-05-17')");
    // A fresh card: its number and maker code, but no check number yet.
    QByteArray frisch = karte().bytes();
    frisch.replace(197, 2, "  ");
    einlegen(frisch);
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    panelOeffnen(w);
    ASSERT_TRUE(waitUntil([w] { return w->CmdReadChipcard->isEnabled(); }));
    EXPECT_EQ(gefragt(), QStringList{T("Chipcard_MsgBox7")});
    EXPECT_TRUE(w->Karten_Chipnummer().isEmpty()) << "a refused card leaves no number behind";
    ASSERT_TRUE(w->CmdWritechipcard->isEnabled()) << "the read itself succeeded";

    Dialoge::leeren();
    QTest::mouseClick(w->CmdWritechipcard, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulator_Msgbox5")});
    const QByteArray neu = inhalt();
    const Chipkartensatz s = Chipkartensatz::ausBytes(neu);
    EXPECT_TRUE(s.pruefenText());
    EXPECT_EQ(neu.left(2), QByteArray("e\x01"));
    EXPECT_EQ(s.text(Feld::OEM), QStringLiteral("ZEM"));
    EXPECT_EQ(s.text(Feld::RevisorID), QStringLiteral("100001"));
    EXPECT_EQ(s.text(Feld::NameCC), QStringLiteral("Eva Meer"));
    EXPECT_EQ(s.text(Feld::SNR2), QStringLiteral("SN-REG"));
    EXPECT_EQ(s.text(Feld::Chipnummer), QStringLiteral("0000004711"));
    EXPECT_EQ(s.text(Feld::EigentuemerID), QStringLiteral("555"));
    EXPECT_EQ(s.text(Feld::typid), QStringLiteral("11"));
    EXPECT_EQ(s.text(Feld::Kaufdatum), QStringLiteral("17.05.2020"));
    EXPECT_EQ(neu.mid(61, 59), frisch.mid(61, 59)) << "result block and its date";
    EXPECT_EQ(neu.mid(148, 39), frisch.mid(148, 39)) << "Rest and the third sensor";
    EXPECT_EQ(w->Karten_OEM() + w->Karten_Chipnummer(), QStringLiteral("ZEM0000004711"));
}

TEST_F(Chippanel, NothingIsWrittenOntoASwappedARefusedOrAnotherRegulatorsCard)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-REG', 'ZEM0000004711', 11, 555)");
    einlegen(karte().zumSchreiben(), QStringLiteral("karte5.bin"));
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    Dialoge::naechsteAntwort(Antwort::No); // keep the registered owner
    panelOeffnen(w);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
    ASSERT_EQ(w->Karten_Chipnummer(), QStringLiteral("0000004711"));

    // Another card goes in before the poll notices: the reader's status stays "active".
    Chipkartensatz andere = karte(QStringLiteral("0000009999"));
    einlegen(andere.zumSchreiben(), QStringLiteral("karte1.bin"));
    Dialoge::leeren();
    QTest::mouseClick(w->CmdWritechipcard, Qt::LeftButton);
    // The import left a rewrite due, so the message says the regulator's card is not there.
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox15")});
    EXPECT_EQ(inhalt(), andere.zumSchreiben());
    QFile::remove(pfad());

    // The regulator's own card, write-protected: the refusal is reported and the card unchanged.
    ASSERT_TRUE(QFile::setPermissions(pfad(QStringLiteral("karte5.bin")), QFileDevice::ReadOwner));
    const QByteArray vorher = inhalt(QStringLiteral("karte5.bin"));
    Dialoge::leeren();
    QTest::mouseClick(w->CmdWritechipcard, Qt::LeftButton);
    ASSERT_EQ(gefragt().size(), 1);
    EXPECT_TRUE(gefragt()[0].startsWith(T("Regulators_Kartenschreibfehler"))) << gefragt()[0].toStdString();
    EXPECT_FALSE(gefragt().contains(T("Regulator_Msgbox5")));
    EXPECT_EQ(w->LabelSt->text(), QStringLiteral(">card could not be written<"));
    EXPECT_EQ(inhalt(QStringLiteral("karte5.bin")), vorher);
}

TEST_F(Chippanel, AFailedOrRefusedReadForgetsThePreviousCard)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-REG', 'ZEM0000004711', 11, 123456000001)");
    einlegen(karte().zumSchreiben());
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    panelOeffnen(w);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
    ASSERT_FALSE(w->LblRest->text().isEmpty());

    // A card whose check number is wrong replaces it before the poll sees a change.
    QByteArray kaputt = karte(QStringLiteral("0000000001")).zumSchreiben();
    kaputt[40] = 'X';
    einlegen(kaputt);
    Dialoge::leeren();
    QTest::mouseClick(w->CmdReadChipcard, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Chipcard_MsgBox7")});
    EXPECT_TRUE(w->Karten_Chipnummer().isEmpty());
    EXPECT_TRUE(w->txtchipcardOEM->text().isEmpty());
    EXPECT_TRUE(w->LblRest->text().isEmpty());

    // A card that cannot be read at all: Write is off until a read succeeds again.
    w->Timer1->stop();
    QFile::remove(pfad());
    QTest::mouseClick(w->CmdReadChipcard, Qt::LeftButton);
    EXPECT_EQ(w->LabelSt->text(), QStringLiteral(">no usable card in the reader<"));
    EXPECT_FALSE(w->CmdWritechipcard->isEnabled());
}

TEST_F(Chippanel, ChangedRegulatorOfTheCardInTheReaderRewritesItOnSave)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-0815', 'ZEM0000004711', 57, 123456000001), "
        "(100001000006, 'SN-B', null, 11, 0)");
    sql("insert into adresse (adressid, name) values (123456000001, 'Tauchbasis Süd')");
    einlegen(karte().zumSchreiben());
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    panelOeffnen(w);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
    ASSERT_TRUE(w->Karte_neu_schreiben());
    QTest::keyClicks(w->txtfields[8], QStringLiteral("-X"));
    Dialoge::leeren();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulator_Msgbox5")});
    EXPECT_EQ(Chipkartensatz::ausBytes(inhalt()).text(Feld::SNR2), QStringLiteral("SN-0815-X"));
    EXPECT_FALSE(w->Karte_neu_schreiben());

    // The card left the reader after the change: said so, nothing written.
    QTest::mouseClick(w->cmdPrevious, Qt::LeftButton);
    w->Timer1->stop();
    QTest::keyClicks(w->txtfields[1], QStringLiteral("changed"));
    ASSERT_TRUE(w->Karte_neu_schreiben());
    QFile::remove(pfad());
    w->Timer1_Timer();
    ASSERT_TRUE(w->Karten_Chipnummer().isEmpty());
    Dialoge::leeren();
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox15")});
    EXPECT_EQ(wert(QStringLiteral("select bez from geraete where GeraeteID=100001000005")).toString(),
              QStringLiteral("changed"));
}

// Regression: the write took the type from the window's type list, which joined on the maker and
// so left out a placeholder type made from a card (no maker row): the card's type 42 became 0.
TEST_F(Chippanel, WriteKeepsThePlaceholderTypeWhichTheListShowsWithItsMakerCode)
{
    sql("insert into geraetetypen (typid, oemid, typbez) values (42, 0, 'dummy (42)')");
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-0815', 'ZEM0000004711', 42, 123456000001)");
    sql("insert into adresse (adressid, name) values (123456000001, 'Tauchbasis Süd')");
    Chipkartensatz k = karte();
    k.setText(Feld::typid, QStringLiteral("42"));
    einlegen(k.zumSchreiben());
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    panelOeffnen(w);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
    EXPECT_EQ(w->ComTypen->currentText(), QStringLiteral("000 / dummy (42)"));

    // The second serial number changed, then Write.
    QTest::keyClicks(w->txtfields[8], QStringLiteral("-X"));
    Dialoge::leeren();
    QTest::mouseClick(w->CmdWritechipcard, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulator_Msgbox5")});
    const Chipkartensatz s = Chipkartensatz::ausBytes(inhalt());
    EXPECT_TRUE(s.pruefenText());
    EXPECT_EQ(s.text(Feld::SNR2), QStringLiteral("SN-0815-X"));
    EXPECT_EQ(s.text(Feld::typid), QStringLiteral("42"));
    EXPECT_EQ(wert(QStringLiteral("select typid from geraete where GeraeteID=100001000005")).toInt(), 42);
}

// The simulated reader, counting the record writes it is given.
class ZaehlenderLeser final : public Kartenleser
{
public:
    ZaehlenderLeser(std::unique_ptr<Kartenleser> leser, std::shared_ptr<int> schreibvorgaenge)
        : m_leser(std::move(leser))
        , m_schreibvorgaenge(std::move(schreibvorgaenge))
    {
    }
    int32_t suchen(int port, int fristMs) override { return m_leser->suchen(port, fristMs); }
    Antwort status(int fristMs) override { return m_leser->status(fristMs); }
    Antwort lesen(int adresse, int laenge, int fristMs) override { return m_leser->lesen(adresse, laenge, fristMs); }
    int32_t schreiben(int adresse, const QByteArray& daten, int fristMs) override
    {
        ++*m_schreibvorgaenge;
        return m_leser->schreiben(adresse, daten, fristMs);
    }

private:
    std::unique_ptr<Kartenleser> m_leser;
    std::shared_ptr<int> m_schreibvorgaenge;
};

// A card pulled after the first block of a write holds a record whose check number no longer
// fits. Put back in, it is named once as the card of an interrupted write, never as a card that
// is not in the reader; Yes writes the card once, with the record then saved (Yes wrote the card
// at once, and the save of the change wrote it a second time).
TEST_F(Chippanel, ACardPulledDuringAWriteIsNamedOnceAndWrittenAgainOnYes)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-0815', 'ZEM0000004711', 57, 123456000001)");
    sql("insert into adresse (adressid, name) values (123456000001, 'Tauchbasis Süd')");
    auto abbruch = std::make_shared<SimulatedKartenleser::Abbruch>();
    auto schreibvorgaenge = std::make_shared<int>(0);
    Chipkarte::Fabrik_setzen([this, abbruch, schreibvorgaenge] {
        return std::make_unique<ZaehlenderLeser>(
            std::make_unique<SimulatedKartenleser>(ordner, Clock::current(), abbruch), schreibvorgaenge);
    });
    einlegen(karte().zumSchreiben());
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    panelOeffnen(w);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));

    // Write, cut off after the first block; the card goes out and comes back.
    QByteArray zerrissen;
    const auto zerreissen = [&] {
        abbruch->nachBloecken = 1;
        Dialoge::leeren();
        QTest::mouseClick(w->CmdWritechipcard, Qt::LeftButton);
        ASSERT_EQ(gefragt().size(), 1);
        EXPECT_TRUE(gefragt()[0].startsWith(T("Regulators_Kartenschreibfehler"))) << gefragt()[0].toStdString();
        EXPECT_TRUE(gefragt()[0].endsWith(T("Chipcard_Fehler_Schreiben")));
        zerrissen = inhalt();
        ASSERT_FALSE(Chipkartensatz::ausBytes(zerrissen).pruefenText());
        QFile::remove(pfad());
        ASSERT_TRUE(waitUntil([w] { return w->LabelSt->text() == QStringLiteral(">no card<"); }));
        Dialoge::leeren();
    };

    // No: nothing written; the next read finds only a wrong check number.
    QTest::keyClicks(w->txtfields[8], QStringLiteral("-X"));
    ASSERT_NO_FATAL_FAILURE(zerreissen());
    Dialoge::naechsteAntwort(Antwort::No);
    einlegen(zerrissen);
    ASSERT_TRUE(waitUntil([] { return !Dialoge::aufrufe().empty(); }));
    QTest::qWait(600); // one more tick: nothing else is said
    EXPECT_EQ(gefragt(), QStringList{T("Chipcard_Unterbrochen")});
    EXPECT_EQ(inhalt(), zerrissen);
    Dialoge::leeren();
    QTest::mouseClick(w->CmdReadChipcard, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Chipcard_MsgBox7")});

    // Yes: the record goes on whole, with the change not yet saved; nothing else is asked.
    QTest::keyClicks(w->txtfields[8], QStringLiteral("Y"));
    ASSERT_NO_FATAL_FAILURE(zerreissen());
    Dialoge::naechsteAntwort(Antwort::Yes);
    *schreibvorgaenge = 0;
    einlegen(zerrissen);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled() && w->LabelSt->text() == QStringLiteral("active"); }));
    QTest::qWait(600);
    EXPECT_EQ(gefragt(), (QStringList{T("Chipcard_Unterbrochen"), T("Regulator_Msgbox5")}));
    EXPECT_EQ(*schreibvorgaenge, 1) << "the card is written once";
    const Chipkartensatz s = Chipkartensatz::ausBytes(inhalt());
    EXPECT_TRUE(s.pruefenText());
    EXPECT_EQ(s.text(Feld::SNR2), QStringLiteral("SN-0815-XY"));
    EXPECT_EQ(inhalt().mid(61, 59), karte().zumSchreiben().mid(61, 59)) << "the result block as it was";
    EXPECT_EQ(wert(QStringLiteral("select SerienNr from geraete where GeraeteID=100001000005")).toString(),
              QStringLiteral("SN-0815-XY"));

    // Yes with nothing to save (the torn write came from elsewhere): the import takes the record
    // that write was to leave, and the card is written once after it.
    Chipkartensatz neu = Chipkartensatz::ausBytes(inhalt());
    neu.setText(Feld::SNR2, QStringLiteral("SN-0815-Z"));
    abbruch->nachBloecken = 1;
    ASSERT_NE(Chipkarte::Schreiben_und_pruefen(neu), Kartenleser::Ok);
    zerrissen = inhalt();
    ASSERT_FALSE(Chipkartensatz::ausBytes(zerrissen).pruefenText());
    QFile::remove(pfad());
    ASSERT_TRUE(waitUntil([w] { return w->LabelSt->text() == QStringLiteral(">no card<"); }));
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    *schreibvorgaenge = 0;
    einlegen(zerrissen);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled() && w->LabelSt->text() == QStringLiteral("active"); }));
    QTest::qWait(600);
    EXPECT_EQ(gefragt(), (QStringList{T("Chipcard_Unterbrochen"), T("Regulator_Msgbox5")}));
    EXPECT_EQ(*schreibvorgaenge, 1) << "the card is written once";
    EXPECT_TRUE(Chipkartensatz::ausBytes(inhalt()).pruefenText());
    EXPECT_EQ(Chipkartensatz::ausBytes(inhalt()).text(Feld::SNR2), QStringLiteral("SN-0815-Z"));
    EXPECT_EQ(wert(QStringLiteral("select SerienNr from geraete where GeraeteID=100001000005")).toString(),
              QStringLiteral("SN-0815-Z"));
    Chipkarte::Fabrik_setzen({});
}

TEST_F(Chippanel, TakeAndDeleteTheCardNumber)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-A', null, 11, 0), (100001000006, 'SN-B', 'ZEM0000000002', 11, 0)");
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    w->Timer1->stop();
    // Another maker's card with its serial number, type and purchase date.
    Chipkartensatz fremd = karte();
    fremd.setText(Feld::OEM, QStringLiteral("077"));
    einlegen(fremd.zumSchreiben());
    ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
    Dialoge::naechsteAntwort(Antwort::Yes); // take the number
    Dialoge::naechsteAntwort(Antwort::Yes); // and the card's data
    w->CmdTakeChipcardNr_Click();
    EXPECT_EQ(gefragt(), (QStringList{T("Regulators_Msgbox10") + QStringLiteral(" 0770000004711 ")
                                          + T("Regulators_Msgbox10a"),
                                      T("Regulators_Msgbox11")}));
    EXPECT_EQ(w->txtfields[2]->text(), QStringLiteral("0770000004711"));
    EXPECT_EQ(w->txtfields[8]->text(), QStringLiteral("SN-0815"));
    EXPECT_EQ(w->ComTypen->currentText(), QStringLiteral("Alpha / A-57"));
    EXPECT_EQ(w->datumsfeld(5)->datum(), QDate(2019, 3, 1));
    EXPECT_FALSE(w->txtfields[8]->isEnabled()) << "another maker's card locks the serial number";

    // A number another regulator has is refused; the record keeps its own.
    einlegen(karte(QStringLiteral("0000000002")).zumSchreiben());
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes); // replace the number
    Dialoge::naechsteAntwort(Antwort::Yes); // take this one
    w->CmdTakeChipcardNr_Click();
    EXPECT_EQ(gefragt().last(), T("Regulators_Msgbox13"));
    EXPECT_EQ(w->txtfields[2]->text(), QStringLiteral("0770000004711"));

    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(w->CmdChipkartenNrLoeschen, Qt::LeftButton);
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox14")});
    EXPECT_TRUE(w->txtfields[2]->text().isEmpty());
    QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    EXPECT_TRUE(wert(QStringLiteral("select ChipID from geraete where GeraeteID=100001000005")).isNull());
    EXPECT_EQ(wert(QStringLiteral("select SerienNr from geraete where GeraeteID=100001000005")).toString(),
              QStringLiteral("SN-0815"));
}

TEST_F(Chippanel, ACardWaitsForTheNewRegulatorOrAnOpenDialogAndAVanishedReaderClosesThePanel)
{
    frmRegulators* w = oeffnen();
    ASSERT_TRUE(w);
    panelOeffnen(w);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    ASSERT_TRUE(w->Neuanlage());
    einlegen(karte().zumSchreiben());
    QTest::qWait(1200); // two ticks: the new regulator is not left for an import
    EXPECT_TRUE(gefragt().isEmpty());
    EXPECT_TRUE(w->Neuanlage());
    EXPECT_FALSE(w->CmdReadChipcard->isEnabled());
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
    EXPECT_EQ(gefragt(), QStringList{T("Regulators_Msgbox9")});
    EXPECT_EQ(w->txtfields[2]->text(), QStringLiteral("ZEM0000004711"));

    // Nor is a card imported under a dialog that is open over the program.
    QFile::remove(pfad());
    ASSERT_TRUE(waitUntil([w] { return !w->CmdWritechipcard->isEnabled(); }));
    QDialog dialog(w);
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    einlegen(karte().zumSchreiben());
    QTest::qWait(1200);
    EXPECT_EQ(w->LabelSt->text(), QStringLiteral(">no card<"));
    dialog.close();
    ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));

    // The reader goes away (its folder becomes a file, which no search can make a folder
    // again): chip cards are off, the panel closes and cannot be opened again.
    Dialoge::leeren();
    ASSERT_TRUE(QDir(ordner).removeRecursively());
    {
        QFile weg(ordner);
        ASSERT_TRUE(weg.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(waitUntil([w] { return !w->Chippanel_offen(); }));
    EXPECT_EQ(gefragt(), QStringList{T("Msgbox12")});
    EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->CmdChipkarte->isEnabled());
}

TEST_F(Chippanel, PanelPicturesInGermanAndEnglish)
{
    sql("insert into geraete (GeraeteID, SerienNr, ChipID, typid, EigentuemerID) "
        "values (100001000005, 'SN-0815', 'ZEM0000004711', 57, 555)");
    einlegen(karte().zumSchreiben());
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        Dialoge::leeren();
        Dialoge::naechsteAntwort(Antwort::No); // keep the registered owner
        frmRegulators* w = oeffnen();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        panelOeffnen(w);
        ASSERT_TRUE(waitUntil([w] { return w->CmdWritechipcard->isEnabled(); }));
        EXPECT_EQ(w->CmdReadChipcard->text(), T("Regulators_Chipcard_Lesen"));
        EXPECT_EQ(w->Frame2->title(), T("Regulators_Kartenstatus"));
        EXPECT_EQ(abgeschnitteneTexte(w), QStringList());
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty())
            w->grab().save(QDir(bild).filePath(QStringLiteral("Regulators_Chipkarte_%1.png").arg(QLatin1String(sprache))));
        delete w;
    }
}

} // namespace
