#include "archive/Archivbefehle.h"
#include "archive/Speichern.h"

#include "archive/Bufferoeffnen.h"
#include "archive/Messungloeschen.h"
#include "archive/Messungspeichern.h"
#include "core/Bufferdatei.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "measure/synthetischer_sweep.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "support/Kanalwahl.h"
#include "support/Ortszeit.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlRecord>

namespace {

class Speichern : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().mess.GWL = 0;
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) VALUES (?, ?, ?, ?, 1)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2001-01-01 00:00:00")});
    }

    /// A window holding the four-channel fixture as an import, with its regulator chosen.
    QPointer<Messung> importfenster()
    {
        EXPECT_TRUE(Messfenster_oeffnen());
        QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(G().fenster.MessFensterAnzahl));
        double typ = 0;
        w->Grenzlinien_setzen(typ);
        w->mess_init();
        int16_t fehler = 0;
        QString datei = QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS");
        Bufferdatei_oeffnen(*w, 0, datei, fehler);
        EXPECT_EQ(fehler, 0);
        w->Import = -1;
        w->reglerSetzen(QStringLiteral("123456000002"));
        w->txtRegChipkarte->setText(QStringLiteral("TW1234"));
        w->txtBemerkungen->setPlainText(QStringLiteral("it's fine"));
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        G().ident.Stationsnummer = QStringLiteral("000042");
        return w;
    }

    QVariantList zeile(const QString& spalten)
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        EXPECT_TRUE(q.exec(QStringLiteral("select %1 from Messung").arg(spalten)));
        QVariantList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i);
        return l;
    }

    QString daten;
};

TEST_F(Speichern, AnImportIsStoredWithRowFileAndCurvePictureAndTheCardOfAnotherRegulatorIsRefused)
{
    QPointer<Messung> w = importfenster();
    // A card of another regulator in the reader: refused, the measurement stays saved.
    const QString karten = home.path() + QStringLiteral("/karten");
    QDir().mkpath(karten);
    Chipkarte::Fabrik_setzen([karten] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
    G().cfg.Chipkarte_aktiv = true;
    Chipkartensatz s;
    s.setText(Chipkartensatz::Feld::OEM, QStringLiteral("TW"));
    s.setText(Chipkartensatz::Feld::Chipnummer, QStringLiteral("9999"));
    QFile kf(karten + QStringLiteral("/k.bin"));
    ASSERT_TRUE(kf.open(QIODevice::WriteOnly));
    kf.write(s.zumSchreiben());
    kf.close();

    Dialoge::leeren();
    int16_t fehler = 0;
    Messung_speichern(*w, {}, fehler);
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(w->Messid, 42000001.0);
    EXPECT_EQ(zeile(QStringLiteral("MessID, Bemerkungen")), (QVariantList{42000001LL, QStringLiteral("it's fine")}));
    QFile bfs(daten + QStringLiteral("/Messungen/M42000001.BFS"));
    ASSERT_TRUE(bfs.open(QIODevice::ReadOnly));
    const QByteArray b = bfs.readAll();
    const auto gelesen = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
    ASSERT_TRUE(gelesen.inhalt);
    EXPECT_EQ(gelesen.inhalt->kopf.Punktzahl, w->t_max);
    EXPECT_TRUE(QFile::exists(daten + QStringLiteral("/Messbilder/A42000001.jpg")));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox12")) + u' '
                                       + Sprachtext(QStringLiteral("Mess_Msgbox11"))});

    // Saving again only updates the comment.
    Dialoge::leeren();
    w->txtBemerkungen->setPlainText(QStringLiteral("second"));
    Messung_speichern(*w, {}, fehler);
    EXPECT_EQ(zeile(QStringLiteral("count(*), max(Bemerkungen)")), (QVariantList{1, QStringLiteral("second")}));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox7"))});
}

TEST_F(Speichern, RefusalsStoreNothing)
{
    QPointer<Messung> w = importfenster();
    int16_t fehler = 0;

    w->Import = 0; // a stored window that is not an import
    Messung_speichern(*w, {}, fehler);
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(meldungen().last(), Sprachtext(QStringLiteral("Mess_Msgbox3")));

    w->Import = -1;
    G().cfg.Pufferverzeichnis = home.path() + QStringLiteral("/fehlt");
    Messung_speichern(*w, {}, fehler);
    EXPECT_EQ(fehler, -1);
    EXPECT_EQ(meldungen().last(), Sprachtext(QStringLiteral("a_Messung2")));
    EXPECT_EQ(zeile(QStringLiteral("count(*)")), QVariantList{0});
    EXPECT_EQ(w->Messid, 0.0);
}

// A file whose channel header scaled every sample to no number was opened with ATU showing
// 9999.0, and Save stored Atemweg_min 9999 and Atemweg_max 0 without a word.
TEST_F(Speichern, ExtremesStillAtTheirStartValuesAreNotStored)
{
    struct Fall
    {
        const char* name;
        QString ATU;       // caption of the respiratory minimum
        float amin;        // the window's own minimum
    };
    const Fall faelle[] = {
        {"caption of an opened file", QStringLiteral("9999,0"), 9999.f},
        // A recording shows "#,##0.0", which no result text reads back: it stored 0.
        {"caption of a recording", QStringLiteral("9.999,0"), 9999.f},
    };
    G().cfg.Sprache = QStringLiteral("DE ");
    QPointer<Messung> w = importfenster();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        w->ergebnisBeschriften(Ergebnisfeld::ATU, 9999.0, f.ATU); // both captions show 9999
        w->amin = f.amin;
        w->ergebnisFestlegen(); // as the evaluation ends with this caption
        int16_t fehler = 0;
        Messung_speichern(*w, {}, fehler);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Speicherfehler"))
                                           + Sprachtext(QStringLiteral("Mess_Platzhalter"))});
        EXPECT_EQ(zeile(QStringLiteral("count(*)")), QVariantList{0});
        EXPECT_EQ(w->Messid, 0.0);
        EXPECT_FALSE(QDir(daten + QStringLiteral("/Messungen")).exists());
    }
}

// Files of the next number without a row (an older version's, a restored backup's) asked to be
// overwritten at every save, and No stored nothing.
TEST_F(Speichern, StrayFilesOfTheNextNumberAreLeftAloneAndTheSaveTakesAnother)
{
    QPointer<Messung> w = importfenster();
    QDir().mkpath(daten + QStringLiteral("/Messungen"));
    QDir().mkpath(daten + QStringLiteral("/Messbilder"));
    for (const char* n : {"/Messungen/M42000001.BFS", "/Messbilder/A42000001.jpg"}) {
        QFile f(daten + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stray");
    }
    Dialoge::leeren();
    int16_t fehler = 0;
    Messung_speichern(*w, {}, fehler);
    EXPECT_EQ(w->Messid, 42000002.0);
    EXPECT_EQ(zeile(QStringLiteral("MessID")), QVariantList{42000002LL});
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
        EXPECT_NE(a.knoepfe, Dialoge::Knoepfe::YesNo) << a.text.toStdString();
    QFile alt(daten + QStringLiteral("/Messungen/M42000001.BFS"));
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    EXPECT_EQ(alt.readAll(), QByteArray("stray"));
    EXPECT_TRUE(QFile::exists(daten + QStringLiteral("/Messungen/M42000002.BFS")));
}

// On a data folder that could not be written the message named a temporary file and said
// "No such file or directory".
TEST_F(Speichern, AFolderThatCannotBeWrittenIsNamedInTheMessage)
{
    QPointer<Messung> w = importfenster();
    // A file in the place of the measurements' folder stops root too, who writes into any folder.
    QFile f(daten + QStringLiteral("/Messungen"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Dialoge::leeren();
    int16_t fehler = 0;
    Messung_speichern(*w, {}, fehler);
    ASSERT_EQ(meldungen().size(), 1);
    const QString text = meldungen().front();
    const QString ordner = QDir::toNativeSeparators(daten + QStringLiteral("/Messungen"));
    EXPECT_TRUE(text.startsWith(Sprachtext(QStringLiteral("Mess_Speicherfehler"))
                                + Sprachtext(QStringLiteral("Mess_Ordner_unbeschreibbar")).arg(ordner, QString())))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(kTempEndung))) << text.toStdString();
    EXPECT_EQ(zeile(QStringLiteral("count(*)")), QVariantList{0});
    EXPECT_EQ(w->Messid, 0.0);
}

// Regression: closing window 1 after a recording and answering Yes stored nothing (the close
// had taken the window's number before it saved, and a window other than 1 may not save its
// recording), and a save that failed on the database let the close, the next measurement and
// the endurance series go on as if it had stored the row.
TEST_F(Speichern, EveryRoadKeepsARecordingThatWasNotStored)
{
    struct Fall
    {
        const char* name;
        bool datenbankFehler;
        bool weiterMessen; // the road: the next measurement, else the close box
    };
    const Fall faelle[] = {
        {"close, stored", false, false},
        {"close, database refuses", true, false},
        {"next measurement, database refuses", true, true},
    };
    G().cfg.Sprache = QStringLiteral("DE ");
    daten = home.path() + QStringLiteral("/daten");
    QDir().mkpath(daten);
    G().cfg.Pufferverzeichnis = daten;
    G().ident.Stationsnummer = QStringLiteral("000042");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        sql(QStringLiteral("DELETE FROM Messung"));
        QDir(daten).removeRecursively();
        QDir().mkpath(daten);
        sql(QStringLiteral("DROP TRIGGER IF EXISTS voll"));
        if (f.datenbankFehler)
            sql(QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON Messung BEGIN SELECT raise(abort, 'disk full'); END"));
        Neue_Messung_starten(0, 0);
        QPointer<Messung> w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1));
        ASSERT_TRUE(w);
        // A recorded cycle: a recording without samples is not stored.
        SynthetischerSweep::Form form;
        form.zyklen = 1;
        SynthetischerSweep::Sweep sweep = SynthetischerSweep::erzeugen(form);
        w->Messpuffer_uebernehmen(sweep.p);
        w->t_max = sweep.t_max;
        w->Zustand(-1);
        w->reglerSetzen(QStringLiteral("123456000002"));
        Dialoge::leeren();
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        if (f.weiterMessen)
            w->Weiter_Messen();
        else
            Fenster_entladen(w);
        EXPECT_EQ(zeile(QStringLiteral("count(*)")), QVariantList{f.datenbankFehler ? 0 : 1});
        if (!f.datenbankFehler) {
            EXPECT_FALSE(meldungen().contains(Sprachtext(QStringLiteral("Mess_Msgbox3")))) << meldungen().join(u'|').toStdString();
            ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
            continue;
        }
        // Nothing stored: the window stays window 1 with its recording.
        ASSERT_TRUE(w);
        EXPECT_EQ(w->propZustand, -1);
        EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("1"));
        EXPECT_EQ(w->Messid, 0.0);
        ASSERT_GE(meldungen().size(), 2);
        EXPECT_TRUE(meldungen()[1].startsWith(Sprachtext(QStringLiteral("Mess_Speicherfehler"))))
            << meldungen()[1].toStdString();
        // Let it go.
        Dialoge::leeren();
        Dialoge::naechsteAntwort(Dialoge::Antwort::No);
        Fenster_entladen(w);
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        G().ablauf.MessFenster_offen = 0;
    }
}

// A stored measurement deleted under its still open window (Open's Delete, the endurance series'
// grid) took a new comment with "The changes have been saved." and a "reassigned" log line: the
// update changed no row and the comment was lost. The save now says that nothing was stored and
// the window keeps what was typed; no row is made anew.
TEST_F(Speichern, AReSaveOfADeletedMeasurementStoresNothingAndSaysSo)
{
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        sql(QStringLiteral("DELETE FROM Messung"));
        QPointer<Messung> w = importfenster();
        int16_t fehler = 0;
        Messung_speichern(*w, {}, fehler);
        ASSERT_GT(w->Messid, 0.0);
        const double id = w->Messid;
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        ASSERT_TRUE(Messung_loeschen(db, static_cast<qint64>(id), daten, true).fehler.isEmpty());

        w->txtBemerkungen->setPlainText(QStringLiteral("typed after the delete"));
        Dialoge::leeren();
        const qint64 logVorher = home.read(QStringLiteral("Zembra.Log")).size();
        fehler = 0;
        Messung_speichern(*w, {}, fehler);
        EXPECT_EQ(fehler, -1);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Datensatz_Konflikt"))});
        ASSERT_FALSE(Dialoge::aufrufe().empty());
        EXPECT_EQ(Dialoge::aufrufe().back().symbol, Dialoge::Symbol::Fehler);
        const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")).mid(logVorher));
        EXPECT_FALSE(log.contains(Sprachtext(QStringLiteral("Mess_Msgbox14")).trimmed())) << log.toStdString();
        EXPECT_EQ(zeile(QStringLiteral("count(*)")), QVariantList{0}) << "the row is not made anew";
        EXPECT_EQ(w->txtBemerkungen->toPlainText(), QStringLiteral("typed after the delete"));
        EXPECT_EQ(w->Messid, id);
        delete w.data();
    }
    EXPECT_NE(Sprachtext(QStringLiteral("Datensatz_Konflikt")), QStringLiteral("Datensatz_Konflikt"));
}

// The select before the update finds nothing when only the regulator's row is gone; that re-save
// still stores the comment and says so.
TEST_F(Speichern, AReSaveWhoseRegulatorRowIsGoneStillStores)
{
    QPointer<Messung> w = importfenster();
    int16_t fehler = 0;
    Messung_speichern(*w, {}, fehler);
    ASSERT_GT(w->Messid, 0.0);
    sql(QStringLiteral("DELETE FROM Geraete"));
    w->txtBemerkungen->setPlainText(QStringLiteral("regulator gone"));
    Dialoge::leeren();
    const qint64 logVorher = home.read(QStringLiteral("Zembra.Log")).size();
    Messung_speichern(*w, {}, fehler);
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox7"))});
    EXPECT_EQ(zeile(QStringLiteral("count(*), max(Bemerkungen)")), (QVariantList{1, QStringLiteral("regulator gone")}));
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")).mid(logVorher));
    EXPECT_TRUE(log.contains(Sprachtext(QStringLiteral("Mess_Msgbox14")).trimmed())) << log.toStdString();
}

// Under settings with digits of their own (Arabic, Bengali, Persian, Burmese) a stored measurement
// opened and saved again unchanged asked whether it should go to another regulator, and Yes stored
// GeraeteID 0: the window had its regulator as the regional text of the row's number.
TEST_F(Speichern, AStoredMeasurementSavedAgainKeepsItsRegulatorUnderEverySetting)
{
    sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) VALUES (?, ?, ?, ?, 1)"),
        {444444000008.0, QStringLiteral("TW5678"), QStringLiteral("SN-8"), QStringLiteral("2001-01-01 00:00:00")});
    for (const char* name : {"de_DE", "ar_EG", "bn_BD", "fa_IR", "my_MM"}) {
        SCOPED_TRACE(name);
        const RegionGesetzt region{QLocale(QString::fromLatin1(name))};
        sql(QStringLiteral("DELETE FROM Messung"));
        QPointer<Messung> w = importfenster();
        w->reglerSetzen(QStringLiteral("444444000008"));
        w->tiv = 3100;
        int16_t fehler = 0;
        Messung_speichern(*w, {}, fehler);
        ASSERT_GT(w->Messid, 0.0);
        const double id = w->Messid;
        delete w.data();

        Kanalwahl picker({0, 1});
        Messung_laden(id);
        QPointer<Messfenster> offen = Messfenster_Nr(G().fenster.MessFensterAnzahl);
        ASSERT_TRUE(offen);
        ASSERT_EQ(offen->Messid, id);
        EXPECT_EQ(offen->tiv, 3100);
        EXPECT_EQ(offen->regler(), QStringLiteral("444444000008"));
        Dialoge::leeren();
        Messung_speichern(*offen, {}, fehler);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox7"))}) << "no question";
        EXPECT_EQ(zeile(QStringLiteral("GeraeteID")), QVariantList{444444000008LL});

        // A real change of regulator still asks, and Yes stores the new one.
        offen->reglerSetzen(QStringLiteral("123456000002"));
        Dialoge::leeren();
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        Messung_speichern(*offen, {}, fehler);
        EXPECT_EQ(meldungen(), (QStringList{Sprachtext(QStringLiteral("Mess_Msgbox13")), Sprachtext(QStringLiteral("Mess_Msgbox7"))}));
        EXPECT_EQ(zeile(QStringLiteral("GeraeteID")), QVariantList{123456000002LL});
        delete offen.data();
    }
}

} // namespace
