// A recording in window 1 stays what was recorded until it is saved or replaced: opening a stored
// measurement, the live loop's flags or a live sample written into it anyway never change what
// Save stores, and a curve made without a bench is not stored as a regulator's measurement.
#include "analysis/Analyse.h"
#include "analysis/Tabelle.h"
#include "archive/Archivbefehle.h"
#include "archive/BI.h"
#include "core/Messbilder.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "simulatorfenster_fixture.h"
#include "support/Kanalwahl.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

constexpr double kRegler = 123456000002.0;

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

bool gleich(const Messpuffer& x, const Messpuffer& y, int32_t bis)
{
    for (int32_t i = 0; i <= bis; ++i) {
        const auto k = static_cast<size_t>(i);
        if (x.ti[k] != y.ti[k] || x.a[k] != y.a[k] || x.b[k] != y.b[k] || x.c[k] != y.c[k] || x.v[k] != y.v[k])
            return false;
    }
    return true;
}

/// Lets window w's Timer2 tick n times (the live loop's passes start from it), or until its
/// buffers no longer hold `vorher` (passes that sample keep the timer from ticking).
void tickenLassen(Messfenster& w, int n, const Messpuffer& vorher)
{
    QSignalSpy ticks(w.Timer2, &QTimer::timeout);
    w.Timer2->setInterval(20);
    if (!w.Timer2->isActive())
        w.Timer2->start();
    waitUntil([&] { return ticks.count() >= n || !gleich(w.puffer(), vorher, w.t_max + 10); }, 10000);
}

} // namespace

// Window 1 on a converter bench with a bench row (BankID 2); the stand-in converter answers
// fixed voltages, so a recording is flat at the pressures the calibration gives them.
class Aufnahmeschutz : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        Nachbardienste::registriert().Analyse_erzeugen = Analyse_erzeugen;
        G().cfg.Sprache = QStringLiteral("EN ");
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().ident.Stationsnummer = QStringLiteral("000042");
        G().cfg.Chipkarte_aktiv = false;
        G().cfg.Messautomatik = false;
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        gespeicherteMessung(123456000010.0);
        // Channel 1: 5.655 V lies 0.808 V above t1 (-10 mbar) on a slope of 25 mbar per 1.616 V,
        // 2.5 mbar; channel 2: 3.0545 V is half way from t3 (0 bar) to t4 (9.4 bar), 4.7 bar.
        spannung = {5.655, 3.0545, 5.017};
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"));
        G().cfg.Banktyp = 0;
        G().cfg.BankID = 2;
    }

    /// Window 1 after one recorded sweep (Measure clicked).
    QPointer<Messung> aufgenommen()
    {
        G().fenster.Langzeitmodus = 0;
        Neue_Messung_starten(0, 0);
        QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(1));
        if (!w)
            return w;
        w->show();
        SchrittUhr uhr(3);
        UhrTausch tausch(&uhr);
        QTest::mouseClick(w->pause, Qt::LeftButton);
        return w;
    }

    int16_t speichern(Messfenster& w)
    {
        w.reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
        int16_t fehler = 0;
        w.Speichern(QString(), fehler);
        return fehler;
    }

    QVariant wert(const QString& s, const QVariantList& w = {})
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        return sqlWert(db, s, w);
    }

    QString daten;
};

// The flags of the live loop on (as a stored window's ready state set them) while window 1
// holds its recording: the loop's passes take no sample into it, and Save stores the sweep as
// it was recorded.
TEST_F(Aufnahmeschutz, LiveLoopLeavesARecordingAloneWhateverTheFlagsSay)
{
    QPointer<Messung> w = aufgenommen();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    ASSERT_GT(w->t_max, 100);
    const Messpuffer vorher = w->puffer();
    const QString atO = w->AtO->text();

    G().ablauf.Messschleife_aktiv = -1;
    G().ablauf.Liveanzeige_aktiv = -1;
    tickenLassen(*w, 4, vorher);
    EXPECT_TRUE(gleich(w->puffer(), vorher, w->t_max + 10)) << "a live sample reached the recording";
    EXPECT_EQ(w->AtO->text(), atO);
    EXPECT_TRUE(w->Speichern_verweigert().isEmpty());

    ASSERT_EQ(speichern(*w), 0) << meldungen().join(u'|').toStdString();
    ASSERT_GT(w->Messid, 0);
    EXPECT_EQ(wert(QStringLiteral("select Atemweg_min || ' ' || Atemweg_max || ' ' || Mitteldruck_min from Messung "
                                  "where MessID = ?"),
                   {w->Messid})
                  .toString(),
              QStringLiteral("2.5 2.5 4.7"));
}

// A live sample that reaches a recording by a road other than the loop (Messen called on it)
// keeps the recording from being saved: Save says why and stores nothing; a new recording
// saves again.
TEST_F(Aufnahmeschutz, SaveRefusesARecordingALiveSampleReached)
{
    QPointer<Messung> w = aufgenommen();
    ASSERT_TRUE(w);
    {
        SchrittUhr uhr(50, 5000000); // after the recording's times
        UhrTausch tausch(&uhr);
        for (int i = 0; i < 5 && w->Speichern_verweigert().isEmpty(); ++i)
            w->Messen();
    }
    ASSERT_EQ(w->Speichern_verweigert(), text("Mess_Live_in_Aufnahme"));
    Dialoge::leeren();
    EXPECT_EQ(speichern(*w), -1);
    EXPECT_EQ(meldungen(), QStringList{text("Mess_Live_in_Aufnahme")});
    EXPECT_EQ(w->Messid, 0);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Messung where MessID <> 123456000010")).toInt(), 0);
    EXPECT_EQ(w->propZustand, Zustand_Gemessen) << "the window keeps the recording";

    G().cfg.Messautomatik = false;
    w->Zustand(Zustand_Bereit);
    {
        SchrittUhr uhr(3);
        UhrTausch tausch(&uhr);
        QTest::mouseClick(w->pause, Qt::LeftButton);
    }
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    EXPECT_EQ(speichern(*w), 0) << meldungen().join(u'|').toStdString();
    EXPECT_GT(w->Messid, 0);
}

// Without a bench (BankID 0) the recording is a synthetic curve: the window says so on its
// chart, in the user's language, and Save refuses it with that reason (no row, no inspection
// date for the regulator). The test-signal generator's curve in the same window still saves.
TEST_F(Aufnahmeschutz, NoBenchCurveIsRefusedWithTheDemonstrationReason)
{
    sql(QStringLiteral("UPDATE Geraete SET geprueft = '2001-01-01 00:00:00' WHERE GeraeteID = ?"), {kRegler});
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("BankID=2"), QStringLiteral("BankID=0")).remove(u'\r'));
    G().cfg.BankID = 0;
    QPointer<Messung> w = aufgenommen();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    EXPECT_TRUE(w->ohneBank());
    EXPECT_TRUE(w->lblOhneBank->isVisibleTo(w));
    EXPECT_EQ(w->lblOhneBank->text(), text("Mess_Demo_Hinweis"));

    Dialoge::leeren();
    EXPECT_EQ(speichern(*w), -1);
    EXPECT_EQ(meldungen(), QStringList{text("Mess_Demo_nicht_speichern")});
    EXPECT_EQ(w->Messid, 0);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Messung where MessID <> 123456000010")).toInt(), 0);
    EXPECT_EQ(wert(QStringLiteral("select geprueft from Geraete where GeraeteID = ?"), {kRegler}).toString(),
              QStringLiteral("2001-01-01 00:00:00"));
    EXPECT_TRUE(QDir(daten + QStringLiteral("/Messungen")).entryList(QDir::Files).isEmpty());

    w->Funktionsgen();
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    EXPECT_FALSE(w->ohneBank());
    EXPECT_FALSE(w->lblOhneBank->isVisibleTo(w));
    EXPECT_EQ(speichern(*w), 0) << meldungen().join(u'|').toStdString();
    EXPECT_GT(w->Messid, 0);
}

// The analysis and the table's interpolation resample the recording onto the 1-ms grid: that is
// no live sample, and Save still stores it.
TEST_F(Aufnahmeschutz, SaveAfterTheAnalysisAndTheInterpolationStillStores)
{
    QPointer<Messung> w = aufgenommen();
    ASSERT_TRUE(w);
    G().fenster.MessFensterNr = 1;
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    ASSERT_TRUE(G().fenster.AnalyseFenster.value(1));
    Tabelle_anzeigen();
    auto* tabelle = qobject_cast<Tabelle*>(G().fenster.TabellenFenster.value(1).data());
    ASSERT_TRUE(tabelle);
    Dialoge::leeren();
    QTest::mouseClick(tabelle->Command1, Qt::LeftButton);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(speichern(*w), 0) << meldungen().join(u'|').toStdString();
    ASSERT_GT(w->Messid, 0);
    EXPECT_EQ(wert(QStringLiteral("select Atemweg_min || ' ' || Atemweg_max from Messung where MessID = ?"), {w->Messid})
                  .toString(),
              QStringLiteral("2.5 2.5"));
    for (auto* liste : {&G().fenster.AnalyseFenster, &G().fenster.TabellenFenster})
        for (auto& f : *liste)
            delete f.data();
}

// Window 1 on the simulated electronics holds a recording that is not saved; a stored
// measurement is opened (Anwendung > Open > Read), once with window 1 activated while the stored
// window loads (which made the stored window take itself for the live one) and once without.
// Window 1 polls the electronics no more, its samples and extremes stay, and Save stores the
// recorded sweep.
class AufnahmeschutzAmSimulator : public SimulatorfensterTest
{
};

TEST_F(AufnahmeschutzAmSimulator, OpeningAStoredMeasurementLeavesWindow1sRecordingAlone)
{
    Archiv_anbinden(*haupt);
    G().benutzer.Rechte = QStringLiteral("#3#6#");
    G().ident.Stationsnummer = QStringLiteral("000042");
    G().cfg.Chipkarte_aktiv = false;
    G().cfg.Messautomatik = false;
    const QString daten = home.path() + QStringLiteral("/daten");
    QDir().mkpath(daten + QStringLiteral("/Messungen"));
    G().cfg.Pufferverzeichnis = daten;
    ASSERT_TRUE(simulatorStarten(100));
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI"))).remove(u'\r');
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=2400")));
    Neue_Messung_starten(0, 0);
    QPointer<Messung> w1 = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(w1);
    w1->show();
    ASSERT_TRUE(waitUntil([&] { return w1->tvmess != 0; }, 20000)) << "electronics not ready";
    QTest::mouseClick(w1->pause, Qt::LeftButton);
    ASSERT_EQ(w1->propZustand, Zustand_Gemessen);
    ASSERT_EQ(w1->t_max, 2400);

    struct Fall
    {
        const char* name;
        bool fenster1Aktiviert;
    };
    const Fall faelle[] = {{"window 1 activated while the stored window loads", true}, {"no activation", false}};
    // The channel picker of each file read: the first two channels, then Read.
    Kanalwahl picker({0, 1});
    double id = 123456000010.0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        id += 1;
        gespeicherteMessung(id);
        QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS"),
                    Messdatei_Pfad(daten, static_cast<qint64>(id), true));
        const Messpuffer vorher = w1->puffer();
        const QStringList extreme{w1->AtO->text(), w1->ATU->text(), w1->Mio->text(), w1->Miu->text()};
        const qsizetype abfragen = m_sim.befehle().count(QStringLiteral("CM?"));
        if (f.fenster1Aktiviert)
            QTimer::singleShot(0, w1, [w1] { w1->Form_Activate(); });
        Messung_laden(id);
        ASSERT_EQ(picker.beantwortet(), &f - faelle + 1) << "the file was not read";
        Messfenster* gespeichert = Messfenster_Nr(G().fenster.MessFensterAnzahl);
        ASSERT_TRUE(gespeichert);
        EXPECT_NE(gespeichert->propZustand, Zustand_Bereit);

        tickenLassen(*w1, 4, vorher);
        EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
        EXPECT_TRUE(gleich(w1->puffer(), vorher, w1->t_max + 10)) << "live samples reached the recording";
        EXPECT_EQ((QStringList{w1->AtO->text(), w1->ATU->text(), w1->Mio->text(), w1->Miu->text()}), extreme);
        EXPECT_EQ(m_sim.befehle().count(QStringLiteral("CM?")), abfragen) << "window 1 polls the electronics again";
    }

    w1->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
    int16_t fehler = 0;
    w1->Speichern(QString(), fehler);
    ASSERT_EQ(fehler, 0) << meldungen().join(u'|').toStdString();
    ASSERT_GT(w1->Messid, 0);
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    EXPECT_EQ(sqlWert(db, QStringLiteral("select Atemweg_max from Messung where MessID = ?"), {w1->Messid}).toString(),
              Ergebnistext(w1->ergebnis().werte[1]));
    QFile datei(Messdatei_Pfad(daten, static_cast<qint64>(w1->Messid), false));
    EXPECT_TRUE(datei.exists());
}
