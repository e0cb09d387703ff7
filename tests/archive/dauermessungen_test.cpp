#include "archive/Archivbefehle.h"
#include "archive/Dauermessungen.h"
#include "archive/frmDauermessungen.h"

#include "archive/BI.h"
#include "archive/Bufferoeffnen.h"
#include "archive/Messungspeichern.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/simulatorfenster_fixture.h"
#include "support/Ortszeit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

constexpr double kRegler = 123456000002.0;
constexpr double kOhneMessungen = 123456000003.0;

/// Deletes the window with its frame in the main window.
void weg(frmDauermessungen* f)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        delete sub;
    else
        delete f;
}

} // namespace

// --- the rules apart from the window ---

TEST(Dauermessungen, CountDecidesTheLastCycle)
{
    struct Fall
    {
        const char* name;
        const char* Az;
        int zyklen; // recordings until the count ends the series; 0: the count never does
    };
    const Fall faelle[] = {
        {"three", "3", 3}, {"zero is one recording", "0", 1}, {"one", "1", 1},
        {"decimal comma", "2,5", 3}, {"empty: time or Stop only", "", 0}, {"no number", "drei", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        int16_t zaehler = 0;
        int zyklen = 0;
        for (int i = 1; i <= 10 && zyklen == 0; ++i) {
            const Zaehlschritt z = Serie_zaehlen(QLatin1String(f.Az), zaehler);
            zaehler = z.Serie_Zaehler;
            if (z.letzter)
                zyklen = i;
        }
        EXPECT_EQ(zyklen, f.zyklen);
    }
    // The 16-bit counter stays at its top instead of turning negative and ending nothing.
    const Zaehlschritt oben = Serie_zaehlen(QStringLiteral("40000"), 32767);
    EXPECT_EQ(oben.Serie_Zaehler, 32767);
    EXPECT_FALSE(oben.letzter);
}

TEST(Dauermessungen, TimesAreReadBackAsWrittenAndTypedForms)
{
    const Wandzeit t{QDate(2026, 12, 12), QTime(19, 5, 7)};
    EXPECT_EQ(Serienzeit_lesen(Serienzeit_text(t)), t);
    EXPECT_EQ(Serienzeit_lesen(QStringLiteral("12.12.2026 19:05")), (Wandzeit{t.datum, QTime(19, 5)}));
    EXPECT_EQ(Serienzeit_lesen(QStringLiteral("12.12.26")), (Wandzeit{t.datum, QTime(0, 0)}));
    EXPECT_EQ(Serienzeit_lesen(QStringLiteral("2026-12-12T19:05:07")), t);
    for (const char* kein : {"", "  ", "morgen", "31.02.2026 10:00", "12.12.2026 25:00"})
        EXPECT_FALSE(Serienzeit_lesen(QLatin1String(kein))) << kein;
}

// Under settings with digits of their own the window wrote its times in those digits (and with
// the direction marks of Arabic dates), and read them with Latin patterns: Start always said
// that the end must lie after the start, and the series could never run. Its texts, under the
// settings named and under every other one Qt knows, read back as the same wall-clock moment;
// the time the clocks skip in spring too.
TEST(Dauermessungen, TheWindowsTextsReadBackUnderEverySettingsDigits)
{
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    const Wandzeit momente[] = {{QDate(2026, 6, 10), QTime(10, 0, 0)},
                                {QDate(2026, 12, 31), QTime(23, 59, 59)},
                                {QDate(2026, 1, 2), QTime(7, 5, 9)},
                                {QDate(2026, 3, 29), QTime(2, 30, 0)}};
    for (const char* name : {"ar_EG", "ar_SA", "fa_IR", "ps_AF", "bn_BD", "ne_NP", "mr_IN", "my_MM", "he_IL", "de_DE",
                             "en_US", "en_AU", "fr_FR", "sv_SE"}) {
        const RegionGesetzt region{QLocale(QString::fromLatin1(name))};
        for (const Wandzeit& t : momente) {
            const QString text = Serienzeit_text(t);
            SCOPED_TRACE(std::string(name) + " \"" + text.toStdString() + '"');
            EXPECT_EQ(Serienzeit_lesen(text), t);
        }
    }
    for (const QLocale& loc : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const RegionGesetzt region{loc};
        for (const Wandzeit& t : momente) {
            const QString text = Serienzeit_text(t);
            EXPECT_EQ(Serienzeit_lesen(text), t) << loc.name().toStdString() << " \"" << text.toStdString() << '"';
        }
    }
}

// --- the window ---

class DauermessungenTest : public SimulatorfensterTest
{
protected:
    void SetUp() override
    {
        SimulatorfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().ident.Stationsnummer = QStringLiteral("000042");
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (7, 'Tauchwerk')"));
        sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (57, 'TW 300', 7)"));
        sql(QStringLiteral("INSERT INTO Adresse (AdressID, Firma) VALUES (123456000001, 'Tauchbasis')"));
        for (const auto& [id, nr] : {std::pair{kRegler, "SN-2"}, std::pair{kOhneMessungen, "SN-3"}})
            sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, SerienNr, typid, EigentuemerID) VALUES (?, ?, 57, "
                               "123456000001)"),
                {id, QLatin1String(nr)});

        // Every save of window 1 goes through here: what the series had set at that moment.
        auto echt = Nachbardienste::registriert().Speichern;
        Nachbardienste::registriert().Speichern = [this, echt](Messfenster& w, const QString& alt, int16_t& fehler) {
            ++speicherungen;
            verborgenBeimSpeichern = verborgenBeimSpeichern && !w.isVisible();
            automatikBeimSpeichern = automatikBeimSpeichern || G().cfg.Messautomatik;
            const QString pv = G().cfg.Pufferverzeichnis;
            if (speicherungen == scheitern)
                G().cfg.Pufferverzeichnis = home.path() + QStringLiteral("/fehlt");
            echt(w, alt, fehler);
            G().cfg.Pufferverzeichnis = pv;
        };
    }

    void TearDown() override
    {
        if (frmDauermessungen* f = frmDauermessungen_geladen())
            weg(f);
        SimulatorfensterTest::TearDown();
    }

    /// The simulator and the settings of a Tornavix bench with sweeps of 1.2 s (one cycle).
    bool bank()
    {
        if (!m_sim.starten(home.file(QStringLiteral("sim.log")), 100))
            return false;
        einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(m_sim.pty()));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=1200"));
        ini.replace(QStringLiteral("tiv=2400"), QStringLiteral("tiv=1200"));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
        G().cfg.Banktyp = 1;
        return true;
    }

    frmDauermessungen* fenster()
    {
        haupt->show();
        frmDauermessungen_zeigen();
        return frmDauermessungen_geladen();
    }

    int zeilen(double geraeteid)
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        q.prepare(QStringLiteral("SELECT count(*) FROM Messung WHERE GeraeteID = ?"));
        q.addBindValue(geraeteid);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

    /// Runs the series from a click on Start to its end.
    bool serie(frmDauermessungen& f)
    {
        QSignalSpy ende(&f, &frmDauermessungen::serieBeendet);
        QTest::mouseClick(f.CmdStart, Qt::LeftButton);
        return ende.count() > 0 || ende.wait(90000);
    }

    int befehle(const char* c) const { return static_cast<int>(m_sim.befehle().count(QLatin1String(c))); }

    QString daten;
    int speicherungen = 0;
    int scheitern = 0; // the save of this number fails (its data directory is missing)
    bool verborgenBeimSpeichern = true;
    bool automatikBeimSpeichern = false;
};

// Three recordings: window 1 is opened for the series, hidden, records with the drive, saves
// and zero-adjusts three times, then goes; the grid shows the three rows and opens one.
TEST_F(DauermessungenTest, ThreeRecordingsGiveThreeRowsAndTheSeriesStops)
{
    ASSERT_TRUE(bank());
    G().cfg.Messautomatik = true;
    frmDauermessungen* f = fenster();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->ComRegler->currentData().toString(), QStringLiteral("123456000002"));
    EXPECT_EQ(f->DataGrid1->rowCount(), 0);
    f->txtAz->setText(QStringLiteral("3"));

    QSignalSpy ende(f, &frmDauermessungen::serieBeendet);
    QTest::mouseClick(f->CmdStart, Qt::LeftButton);
    EXPECT_TRUE(f->laeuft());
    EXPECT_FALSE(f->CmdStart->isEnabled());
    EXPECT_FALSE(f->CmdSchliessen->isEnabled());
    EXPECT_TRUE(f->CmdStop->isEnabled());
    EXPECT_FALSE(G().cfg.Messautomatik);
    ASSERT_TRUE(ende.wait(90000));

    EXPECT_EQ(speicherungen, 3);
    EXPECT_EQ(zeilen(kRegler), 3);
    EXPECT_EQ(f->DataGrid1->rowCount(), 3);
    EXPECT_EQ(f->Serie_Zaehler, 3);
    EXPECT_TRUE(verborgenBeimSpeichern);
    EXPECT_FALSE(automatikBeimSpeichern) << "the window would have gone on by itself";
    EXPECT_TRUE(G().cfg.Messautomatik) << "not restored";
    // The window's start-up and the zero adjust after each recording start the electronics.
    EXPECT_EQ(befehle("VE?"), 4);
    EXPECT_EQ(befehle("SR!"), 3);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([] { return G().fenster.MessFenster.value(1).isNull(); }, 10000)) << "window 1 stays";
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    EXPECT_TRUE(f->CmdStart->isEnabled());
    EXPECT_TRUE(f->CmdSchliessen->isEnabled());
    EXPECT_FALSE(f->CmdStop->isEnabled());

    // Each row is a complete measurement: its buffer file is there, and a double click opens it.
    const qint64 letzte = f->DataGrid1->item(2, 0)->text().toLongLong();
    EXPECT_TRUE(QFile::exists(Messdatei_Pfad(daten, letzte, false)));
    EXPECT_EQ(f->DataGrid1->currentRow(), 2);
    // The channel picker of the opened file reads the channels it offers.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bi = qobject_cast<BI*>(w); bi && bi->isVisible())
                QTest::mouseClick(bi->Command1, Qt::LeftButton);
    });
    picker.start(5);
    const QPoint zelle = f->DataGrid1->visualRect(f->DataGrid1->model()->index(2, 1)).center();
    QTest::mouseClick(f->DataGrid1->viewport(), Qt::LeftButton, {}, zelle);
    QTest::mouseDClick(f->DataGrid1->viewport(), Qt::LeftButton, {}, zelle);
    Messfenster* geoeffnet = Messfenster_Nr(G().fenster.MessFensterNr);
    ASSERT_TRUE(geoeffnet) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(static_cast<qint64>(geoeffnet->Messid), letzte);
}

// Stop during the second recording: that recording is completed and saved, no third starts;
// without a count only time or Stop end the series.
TEST_F(DauermessungenTest, StopDuringARecordingEndsTheSeriesAfterIt)
{
    ASSERT_TRUE(bank());
    frmDauermessungen* f = fenster();
    ASSERT_TRUE(f);
    f->txtAz->clear();
    bool gestoppt = false;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        const Messung* w = qobject_cast<Messung*>(Messfenster_Nr(1));
        if (!gestoppt && speicherungen == 1 && w && w->pause->text() == text("Mess_Messunglaeuft")) {
            gestoppt = true;
            QTest::mouseClick(f->CmdStop, Qt::LeftButton);
        }
    });
    wache.start(5);
    ASSERT_TRUE(serie(*f));
    EXPECT_TRUE(gestoppt);
    EXPECT_EQ(speicherungen, 2);
    EXPECT_EQ(zeilen(kRegler), 2);
    EXPECT_EQ(f->Serie_Zaehler, 0);
    EXPECT_FALSE(f->CmdStop->isEnabled());
    const auto bis = Serienzeit_lesen(f->txtBis->text());
    ASSERT_TRUE(bis);
    EXPECT_LE(*bis, Wandzeit::jetzt());
}

// Start, end and now compare as wall-clock times, and the window's own end is an hour later on
// the wall clock. Each save moves the clock on in real time, across the change of the clocks.
struct Zeitfall
{
    const char* name;
    QDateTime laden;        // the local moment the window is loaded at
    const char* von, *bis;  // txtVon and txtBis as loaded
    qint64 schritt;         // seconds of real time each save moves the clock on
    QStringList gespeichert; // the wall clock at each save
    const char* ende;        // the wall clock when the series ended
};

void PrintTo(const Zeitfall& f, std::ostream* os)
{
    *os << f.name;
}

class DauermessungenZeitzone : public DauermessungenTest, public ::testing::WithParamInterface<Zeitfall>
{
};

// Regression for the autumn: loaded at 02:10 summer time, an hour later in real time is 02:10
// winter time, whose text equals the start; read back it was the first pass and Start refused
// with "end before start". The series now runs until the wall clock shows 03:10: two real
// hours. In spring, loaded at 01:30, the end 02:30 lies in the gap; it reads, and the series
// ends when the wall clock passes it, at 03:00.
TEST_P(DauermessungenZeitzone, TheSeriesEndsWhenTheWallClockPassesItsEnd)
{
    const Zeitfall& fall = GetParam();
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    const RegionGesetzt de(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("DE "));
    ASSERT_TRUE(bank());
    GestellteWanduhr uhr(fall.laden.toLocalTime());
    QStringList beimSpeichern;
    auto speichern = Nachbardienste::registriert().Speichern;
    Nachbardienste::registriert().Speichern = [&, speichern](Messfenster& w, const QString& alt, int16_t& fehler) {
        beimSpeichern << Format(Wandzeit::jetzt(), QStringLiteral("hh:nn"));
        speichern(w, alt, fehler);
        uhr.weiter(fall.schritt);
    };
    frmDauermessungen* f = fenster();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtVon->text(), QLatin1String(fall.von));
    EXPECT_EQ(f->txtBis->text(), QLatin1String(fall.bis));
    f->txtAz->clear();
    ASSERT_TRUE(serie(*f)) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(beimSpeichern, fall.gespeichert);
    EXPECT_EQ(zeilen(kRegler), fall.gespeichert.size());
    EXPECT_EQ(Format(Wandzeit::jetzt(), QStringLiteral("hh:nn")), QLatin1String(fall.ende));
}

INSTANTIATE_TEST_SUITE_P(
    Berlin, DauermessungenZeitzone,
    ::testing::Values(Zeitfall{"autumn", QDateTime::fromString(QStringLiteral("2026-10-25T02:10:00+02:00"), Qt::ISODate),
                               "25.10.2026 02:10:00", "25.10.2026 03:10:00", 3600,
                               {QStringLiteral("02:10"), QStringLiteral("02:10")}, "03:10"},
                      Zeitfall{"spring", QDateTime::fromString(QStringLiteral("2026-03-29T01:30:00+01:00"), Qt::ISODate),
                               "29.03.2026 01:30:00", "29.03.2026 02:30:00", 900,
                               {QStringLiteral("01:30"), QStringLiteral("01:45")}, "03:00"}),
    [](const ::testing::TestParamInfo<Zeitfall>& i) { return std::string(i.param.name); });

// Under Arabic (Egypt) settings Start refused the window's own times ("١٠‏/٦‏/٢٠٢٦ ١٠:٠٠:٠٠")
// every time. The series starts, and ends when the wall clock passes the end the window shows.
TEST_F(DauermessungenTest, TheSeriesRunsOnTheWallClockUnderArabicSettings)
{
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    const RegionGesetzt region(QLocale(QLocale::Arabic, QLocale::Egypt));
    ASSERT_TRUE(bank());
    GestellteWanduhr uhr(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
    QStringList beimSpeichern;
    auto speichern = Nachbardienste::registriert().Speichern;
    Nachbardienste::registriert().Speichern = [&, speichern](Messfenster& w, const QString& alt, int16_t& fehler) {
        beimSpeichern << Wandzeit::jetzt().iso();
        speichern(w, alt, fehler);
        uhr.weiter(1200);
    };
    frmDauermessungen* f = fenster();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtVon->text(), Serienzeit_text({QDate(2026, 6, 10), QTime(10, 0)}));
    EXPECT_EQ(f->txtBis->text(), Serienzeit_text({QDate(2026, 6, 10), QTime(11, 0)}));
    f->txtAz->clear();
    ASSERT_TRUE(serie(*f)) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(beimSpeichern, (QStringList{QStringLiteral("2026-06-10 10:00:00"), QStringLiteral("2026-06-10 10:20:00"),
                                          QStringLiteral("2026-06-10 10:40:00")}));
    EXPECT_EQ(zeilen(kRegler), 3);
    EXPECT_EQ(Wandzeit::jetzt().iso(), QStringLiteral("2026-06-10 11:00:00"));
}

// A save that fails is reported by the save and logged by the series. The next cycle would
// record over the sweep that was not stored: the series ends, and window 1 shows it, unsaved.
TEST_F(DauermessungenTest, FailedSaveEndsTheSeriesAndWindowOneKeepsTheRecording)
{
    ASSERT_TRUE(bank());
    scheitern = 2;
    frmDauermessungen* f = fenster();
    ASSERT_TRUE(f);
    f->txtAz->setText(QStringLiteral("3"));
    ASSERT_TRUE(serie(*f));
    EXPECT_EQ(speicherungen, 2);
    EXPECT_EQ(zeilen(kRegler), 1);
    EXPECT_EQ(f->DataGrid1->rowCount(), 1);
    EXPECT_EQ(meldungen(), QStringList{text("a_Messung2")});
    QFile logdatei(Logdatei());
    ASSERT_TRUE(logdatei.open(QIODevice::ReadOnly));
    const QString log = QString::fromLatin1(logdatei.readAll());
    EXPECT_TRUE(log.contains(text("Dauer_nicht_gespeichert") + QStringLiteral(" 2 (123456000002)"))) << log.toStdString();
    EXPECT_FALSE(log.contains(text("Dauer_nicht_gespeichert") + QStringLiteral(" 1 ")));
    QPointer<Messfenster> w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w) << "window 1 went with the recording";
    EXPECT_EQ(w->propZustand, Zustand_Gemessen);
    EXPECT_EQ(w->Messid, 0.0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(f->CmdStart->isEnabled());
    EXPECT_FALSE(f->laeuft());
}

// Start refuses with a message and changes nothing when the end time is not after now, no
// regulator is chosen, or window 1 holds a recording.
TEST_F(DauermessungenTest, StartRefusals)
{
    struct Fall
    {
        const char* name;
        std::function<void(frmDauermessungen&)> vorher;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"end time passed",
         [](frmDauermessungen& f) {
             f.txtBis->setText(Serienzeit_text(Wandzeit::jetzt().plusSekunden(-60)));
         },
         "frm_Dauermessung_1"},
        {"end time no date", [](frmDauermessungen& f) { f.txtBis->setText(QStringLiteral("bald")); },
         "frm_Dauermessung_1"},
        {"no regulator", [](frmDauermessungen& f) { f.ComRegler->setCurrentIndex(-1); }, "frm_Dauermessung_2"},
        {"window 1 holds a recording",
         [this](frmDauermessungen&) {
             ASSERT_TRUE(bank());
             Neue_Messung_starten(0, 0);
             ASSERT_TRUE(Messfenster_Nr(1));
             Messfenster_Nr(1)->Zustand(Zustand_Gemessen);
         },
         "frm_Dauermessung_3"},
    };
    G().cfg.Messautomatik = true;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        frmDauermessungen* f = fenster();
        ASSERT_TRUE(f);
        fall.vorher(*f);
        Dialoge::leeren();
        QTest::mouseClick(f->CmdStart, Qt::LeftButton);
        EXPECT_EQ(meldungen(), QStringList{text(fall.meldung)});
        EXPECT_FALSE(f->laeuft());
        EXPECT_TRUE(f->CmdStart->isEnabled());
        EXPECT_FALSE(f->CmdStop->isEnabled());
        EXPECT_TRUE(G().cfg.Messautomatik);
        EXPECT_EQ(speicherungen, 0);
        weg(f);
    }
    const Messfenster* w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->propZustand, Zustand_Gemessen) << "the recording in window 1 was touched";
}

// The grid lists the chosen regulator's measurements as stored, a regulator without any shows
// no rows, and the window keeps its choices in the settings file.
TEST_F(DauermessungenTest, GridShowsTheStoredValuesAndTheWindowKeepsItsChoices)
{
    const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    for (int i = 0; i < 4; ++i)
        sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, "
                           "Mitteldruck_max, Flaschendruck, Sensor3Einheit, cpoint, Atemarbeit, AtemarbeitEin, "
                           "AtemarbeitAus) VALUES (?, ?, ?, '-7.5', '3.2', '9.1', '9.6', ?, 'bar', '-2.1', '1.12', "
                           "'0.61', '0.51')"),
            {4200000000001.0 + i, kRegler, QStringLiteral("2026-12-0%1 10:15:00").arg(4 - i), i == 0 ? QVariant() : 180});
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        frmDauermessungen* f = fenster();
        ASSERT_TRUE(f);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        EXPECT_EQ(f->windowTitle(), text("Dauer_Titel"));
        EXPECT_EQ(f->ComRegler->count(), 2);
        EXPECT_EQ(f->ComRegler->currentText(), QStringLiteral("SN-2, TW 300"));
        ASSERT_EQ(f->DataGrid1->rowCount(), 4);
        // oldest first, the newest current
        EXPECT_EQ(f->DataGrid1->item(0, 1)->text(), QStringLiteral("01.12.26 10:15"));
        EXPECT_EQ(f->DataGrid1->item(0, 0)->text(), QStringLiteral("4200000000004"));
        EXPECT_EQ(f->DataGrid1->item(0, 6)->text(), QStringLiteral("180 [bar]"));
        EXPECT_EQ(f->DataGrid1->item(3, 6)->text(), QStringLiteral(" [bar]"));
        EXPECT_EQ(f->DataGrid1->item(0, 2)->text(), QStringLiteral("-7.5"));
        EXPECT_EQ(f->DataGrid1->currentRow(), 3);
        EXPECT_TRUE(f->DataGrid1->isColumnHidden(0));
        EXPECT_EQ(f->DataGrid1->horizontalHeaderItem(2)->text(), text("Dauer_AWMin"));
        const auto von = Serienzeit_lesen(f->txtVon->text());
        const auto bis = Serienzeit_lesen(f->txtBis->text());
        ASSERT_TRUE(von && bis);
        EXPECT_NEAR(von->sekundenBis(*bis), 3600, 2);
        if (!bild.isEmpty()) {
            EXPECT_TRUE(f->grab().save(QDir(bild).filePath(QStringLiteral("frmDauermessungen_%1.png").arg(QLatin1String(sprache)))));
        }
        weg(f);
    }

    frmDauermessungen* f = fenster();
    f->ComRegler->setCurrentIndex(1);
    EXPECT_EQ(f->DataGrid1->rowCount(), 0);
    f->txtAz->setText(QStringLiteral("7"));
    f->DataGrid1->setColumnWidth(2, 100);
    Fenster_entladen(f);
    ASSERT_TRUE(waitUntil([] { return !frmDauermessungen_geladen(); }));
    EXPECT_EQ(INI_lesen(QStringLiteral("frmDauermessungen"), QStringLiteral("Aktueller Regler"), {}),
              QStringLiteral("123456000003"));
    EXPECT_EQ(INI_lesen(QStringLiteral("frmDauermessungen"), QStringLiteral("Spbreite2"), {}), QStringLiteral("1500"));
    f = fenster();
    EXPECT_EQ(f->ComRegler->currentText(), QStringLiteral("SN-3, TW 300"));
    EXPECT_EQ(f->txtAz->text(), QStringLiteral("7"));
    EXPECT_EQ(f->DataGrid1->columnWidth(2), 100);
}

// Delete in the grid: No keeps everything; Yes removes the row, the loop picture and the buffer
// file and keeps the curve picture; a row the database refuses to delete stays in the table
// and in the grid with its files, and the failure is reported once.
TEST_F(DauermessungenTest, DeleteKeyRemovesTheRowAndItsFilesAfterTheQuestion)
{
    struct Fall
    {
        const char* name;
        Dialoge::Antwort antwort;
        bool zeileGesperrt;
        bool geloescht;
    };
    const Fall faelle[] = {
        {"No keeps everything", Dialoge::Antwort::No, false, false},
        {"Yes deletes", Dialoge::Antwort::Yes, false, true},
        {"row refused by the database", Dialoge::Antwort::Yes, true, false},
    };
    const qint64 id = 4200000000007;
    QDir().mkpath(daten + QStringLiteral("/Messbilder"));
    QDir().mkpath(daten + QStringLiteral("/Messungen"));
    const QString kurve = daten + QStringLiteral("/Messbilder/A4200000000007.jpg");
    const QString schleife = daten + QStringLiteral("/Messbilder/M4200000000007.jpg");
    const QString puffer = daten + QStringLiteral("/Messungen/M4200000000007.BFS");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        sql(QStringLiteral("DELETE FROM Messung"));
        sql(QStringLiteral("DROP TRIGGER IF EXISTS sperre"));
        sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, Datum) VALUES (?, ?, '2026-12-01 10:00:00')"),
            {static_cast<double>(id - 1), kRegler});
        sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, Datum) VALUES (?, ?, '2026-12-02 10:00:00')"),
            {static_cast<double>(id), kRegler});
        if (fall.zeileGesperrt)
            sql(QStringLiteral("CREATE TRIGGER sperre BEFORE DELETE ON Messung BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        for (const QString& datei : {kurve, schleife, puffer}) {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        frmDauermessungen* f = fenster();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->DataGrid1->rowCount(), 2);
        ASSERT_EQ(f->DataGrid1->currentRow(), 1);
        Dialoge::leeren();
        Dialoge::naechsteAntwort(fall.antwort);
        QTest::keyClick(f->DataGrid1, Qt::Key_Delete);

        QStringList erwartet{text("frm_Dauermessung_6")};
        if (fall.zeileGesperrt) {
            ASSERT_EQ(meldungen().size(), 2);
            EXPECT_TRUE(meldungen()[1].startsWith(text("frm_Dauermessung_4") + u'\r')) << meldungen()[1].toStdString();
            EXPECT_TRUE(meldungen()[1].contains(QStringLiteral("gesperrt")));
        } else {
            EXPECT_EQ(meldungen(), erwartet);
        }
        EXPECT_EQ(zeilen(kRegler), fall.geloescht ? 1 : 2);
        EXPECT_EQ(f->DataGrid1->rowCount(), fall.geloescht ? 1 : 2);
        EXPECT_TRUE(QFile::exists(kurve));
        EXPECT_EQ(QFile::exists(schleife), !fall.geloescht);
        EXPECT_EQ(QFile::exists(puffer), !fall.geloescht);
        weg(f);
    }
}

// A measurement open in its window and deleted in the grid was "saved" again by the window's
// Save: the message said saved and the comment was lost. The save says that nothing was stored.
TEST_F(DauermessungenTest, SaveOfAnOpenMeasurementDeletedInTheGridStoresNothing)
{
    const double id = 4200000000009.0;
    sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, Datum) VALUES (?, ?, '2026-12-02 10:00:00')"), {id, kRegler});
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messfenster> w = Messfenster_Nr(G().fenster.MessFensterAnzahl);
    ASSERT_TRUE(w);
    w->Messid = id; // as the grid's double click opens it
    w->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
    frmDauermessungen* f = fenster();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->DataGrid1->rowCount(), 1);
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::keyClick(f->DataGrid1, Qt::Key_Delete);
    ASSERT_EQ(zeilen(kRegler), 0);

    w->txtBemerkungen->setPlainText(QStringLiteral("typed after the delete"));
    Dialoge::leeren();
    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{text("Datensatz_Konflikt")});
    EXPECT_EQ(zeilen(kRegler), 0);
    EXPECT_EQ(w->txtBemerkungen->toPlainText(), QStringLiteral("typed after the delete"));
}

// The program quits while a recording runs: the quit waits for the recording and its save,
// then the series ends, window 1 goes, Messautomatik is back and the series window closes.
TEST_F(DauermessungenTest, QuitDuringARecordingWaitsForItAndEndsTheSeries)
{
    ASSERT_TRUE(bank());
    G().cfg.Messautomatik = true;
    QPointer<frmDauermessungen> f = fenster();
    ASSERT_TRUE(f);
    f->txtAz->clear();
    bool beendet = false;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        const Messung* w = qobject_cast<Messung*>(Messfenster_Nr(1));
        if (!beendet && w && w->pause->text() == text("Mess_Messunglaeuft")) {
            beendet = true;
            Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
            haupt->close();
        }
    });
    wache.start(5);
    QTest::mouseClick(f->CmdStart, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }, 60000)) << "series window stays";
    EXPECT_TRUE(beendet);
    EXPECT_EQ(speicherungen, 1);
    EXPECT_EQ(zeilen(kRegler), 1);
    EXPECT_TRUE(G().cfg.Messautomatik);
    EXPECT_TRUE(waitUntil([] { return G().fenster.MessFenster.value(1).isNull(); }, 10000)) << "window 1 stays";
}
