// A window's state is its own: a stored measurement is coloured against its own type's limits
// whatever window 1 holds and whatever came up while the file was read, the window that
// received a file stays in front, the main window's Save, Print and Detailanalyse act on the
// measurement window activated last of either family, a regulator taken over reaches the family
// of the window that asked for it (to that window itself when its Save asked), a new
// measurement started over an unsaved recording asks once, by Weiter or by the dialog's Start,
// and closing a table or analysis leaves the front to its measurement window.
#include "analysis/Analyse.h"
#include "analysis/Tabelle.h"
#include "app/Anbindung.h"
#include "archive/frmDauermessungen.h"
#include "archive/frmStandardtext.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "core/Status.h"
#include "devices/Umio.h"
#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/frmNeuMessungDlg.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedParallelPort.h"
#include "regulators/frmRegulators.h"
#include "report/Aufzeichnungsflaeche.h"
#include "report/Fensterumgebung.h"
#include "report/Seitenansicht.h"
#include "report/Steuerdateien.h"
#include "report/frmSeitenansicht.h"
#include "support/Berichtsdruck.h"
#include "support/Kanalwahl.h"
#include "support/ManualClock.h"
#include "support/Testbufferdatei.h"
#include "support/simulatorgeraet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kRegler = 123456000002.0;
const QColor kRot(255, 0, 0);
const QColor kGruen(0, 128, 0);

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

QColor farbeVon(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

/// Runs `tun` once, at the moment the progress window of a buffer file being read shows: the
/// window reading it already holds its loaded state then, and its values are still to come.
class BeimEinlesen : public QObject
{
public:
    explicit BeimEinlesen(std::function<void()> tun)
        : m_tun(std::move(tun))
    {
        qApp->installEventFilter(this);
    }
    ~BeimEinlesen() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (m_tun && e->type() == QEvent::Show && dynamic_cast<Status*>(o)) {
            const auto tun = std::move(m_tun);
            m_tun = nullptr;
            tun();
        }
        return false;
    }

private:
    std::function<void()> m_tun;
};

/// What window 1 holds while the stored measurement is opened.
enum class Eins { GewoehnlichAufgenommen, LangzeitLive, LangzeitAufgenommen };

} // namespace

// A converter bench with a bench row (the stand-in answers 2.5 mbar and 4.7 bar), the program's
// commands behind the main window's entries, and type 57 with the limits -4.5 .. 12.5 mbar and
// 8 .. 11.5 bar. The stored file's first two channels span -8.0 .. 6.4 mbar and 8.0 .. 11.6 bar:
// against the type, Max. of the breathing pressure is green and its Min. red, Max. of the middle
// pressure red and its Min. green; default limits of 0 turn the breathing Max. red, default
// limits of -10/20 leave the breathing Min. and the middle Max. green.
class EigenerZustand : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Subsysteme_anbinden(*haupt);
        Dialoge::skripten(true);
        G().cfg.Sprache = QStringLiteral("EN ");
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().ident.Stationsnummer = QStringLiteral("000042");
        G().cfg.Chipkarte_aktiv = false;
        G().cfg.Messautomatik = false;
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten + QStringLiteral("/Messungen"));
        G().cfg.Pufferverzeichnis = daten;
        spannung = {5.655, 3.0545, 5.017};
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"
                                        "[LzMessung]\niv=60000\ntiv=3000\nsr=10\n"));
        G().cfg.Banktyp = 0;
        G().cfg.BankID = 2;
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez) VALUES (2, 'Werkbank')"));
        sql(QStringLiteral("INSERT INTO Grenzwerte (typid, paramid, grenzwertmin, grenzwertmax) VALUES (57, 1, -4.5, 12.5)"));
        sql(QStringLiteral("INSERT INTO Grenzwerte (typid, paramid, grenzwertmin, grenzwertmax) VALUES (57, 2, 8, 11.5)"));
        haupt->resize(1280, 1024);
        haupt->show();

    }

    void TearDown() override
    {
        m_picker.reset();
        for (auto* liste : {&G().fenster.AnalyseFenster, &G().fenster.LzAnalyseFenster, &G().fenster.TabellenFenster,
                            &G().fenster.LzTabellenFenster})
            for (auto& w : *liste)
                delete w.data();
        if (frmDauermessungen* f = frmDauermessungen_geladen())
            delete f;
        delete frmRegulators_offen();
        MessfensterTest::TearDown();
        Umio::setPort(nullptr);
    }

    /// The bench is the simulated converter behind the real bench device, its sweeps of the
    /// long-term window `iv` ms long at 10 ms.
    void simulator(int iv)
    {
        Umio::setPort(std::make_unique<SimulatedParallelPort>(Clock::current(), 10));
        Simulatorgeraet_einsetzen();
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"
                                        "[LzMessung]\niv=%1\ntiv=2400\nsr=10\n")
                             .arg(iv));
    }

    /// A stored ordinary measurement of type 57 with its buffer file.
    double ablegen()
    {
        const double id = ++m_id;
        gespeicherteMessung(id);
        QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS"),
                    Messdatei_Pfad(daten, static_cast<qint64>(id), true));
        return id;
    }

    /// Window 1 of the family, holding what `e` says.
    QPointer<Messfenster> fensterEins(Eins e)
    {
        const bool lz = e != Eins::GewoehnlichAufgenommen;
        G().fenster.Langzeitmodus = lz ? -1 : 0;
        Neue_Messung_starten(0, 0);
        QPointer<Messfenster> w = Messfenster_Nr(1, lz);
        if (!w)
            return w;
        w->show();
        if (e == Eins::GewoehnlichAufgenommen) {
            SchrittUhr uhr(3);
            UhrTausch tausch(&uhr);
            QTest::mouseClick(w->pause, Qt::LeftButton);
        } else if (e == Eins::LangzeitAufgenommen) {
            w->Funktionsgen();
        }
        return w;
    }

    /// Long-term window 1 holding a sweep it recorded on the simulated converter (see simulator);
    /// null when it holds none.
    QPointer<Messfenster> lzAufgenommen()
    {
        QPointer<Messfenster> w = fensterEins(Eins::LangzeitLive);
        if (!w || !waitUntil([&] { return w->t > 2; }))
            return nullptr;
        QTest::mouseClick(w->pause, Qt::LeftButton);
        return w->propZustand == Zustand_Gemessen && w->t_max > 50 ? w : nullptr;
    }

    /// The long-term road that the command line "debug" opens: the simulated converter with 1-s
    /// sweeps, the register's right, the regulators SN-2 and SN-3, and a stored long-term
    /// measurement of SN-2 (a sweep of long-term window 1, saved). Its MessID; 0 when it was not
    /// stored.
    double langzeitGespeichert()
    {
        ablegen(); // type 57 and its maker, regulator SN-2
        simulator(1000);
        zweiterRegler();
        G().ablauf.debugModus = true;
        G().benutzer.Rechte = QStringLiteral("#3#6#13#");
        QPointer<Messfenster> w = lzAufgenommen();
        if (!w)
            return 0;
        w->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
        int16_t fehler = 0;
        w->Speichern(QString(), fehler);
        const double id = w->Messid;
        alleFensterWeg();
        return id;
    }

    /// Start in the open new-measurement dialog for the maker "Tauchwerk" and its type "TW 300";
    /// true once the dialog has gone.
    static bool tw300Starten()
    {
        QPointer<frmNeuMessungDlg> d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
        if (!d)
            return false;
        d->ComOEM->setCurrentIndex(d->ComOEM->findText(QStringLiteral("Tauchwerk")));
        d->ComRegulator->setCurrentIndex(d->ComRegulator->findText(QStringLiteral("TW 300")));
        QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
        return waitUntil([&] { return d.isNull(); });
    }

    /// The MessIDs of table Messung.
    QList<qint64> messungen()
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        QSqlQuery q(db);
        q.exec(QStringLiteral("select MessID from Messung"));
        QList<qint64> ids;
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }

    /// Every measurement window goes without its close handling, and window 1 with it.
    void alleFensterWeg()
    {
        for (auto* liste : {&G().fenster.MessFenster, &G().fenster.LzMessFenster})
            for (auto& w : *liste)
                delete w.data();
        G().ablauf.MessFenster_offen = 0;
        G().fenster.LzMessFenster_offen = 0;
    }

    /// The stored window opened last.
    static Messfenster* zuletztGeoeffnet() { return Messfenster_Nr(G().fenster.MessFensterAnzahl); }

    QString daten;
    // Every channel picker: the first two channels, then Read.
    std::unique_ptr<Kanalwahl> m_picker = std::make_unique<Kanalwahl>(std::vector<int>{0, 1});
    double m_id = 123456000010.0;
};

// Window 1 (an ordinary one holding a recording, or the long-term one live, with or without a
// recording) came to the front while the stored file was read, and the stored window was
// resized meanwhile: the resize set the settings' default limits, because the window knew its
// type only after the file, and the values were coloured against them. The labels, a later
// redraw and the page view, which takes each value's colour from its label, follow the type.
TEST_F(EigenerZustand, StoredWindowIsColouredAgainstItsTypesLimits)
{
    struct Fall
    {
        const char* name;
        Eins eins;
        float min, max; // the settings' default limits of both pressures
    };
    const Fall faelle[] = {
        {"window 1 recorded, default limits 0", Eins::GewoehnlichAufgenommen, 0, 0},
        {"window 1 recorded, default limits -10/20", Eins::GewoehnlichAufgenommen, -10, 20},
        {"long-term window 1 live, default limits 0", Eins::LangzeitLive, 0, 0},
        {"long-term window 1 live, default limits -10/20", Eins::LangzeitLive, -10, 20},
        {"long-term window 1 recorded, default limits 0", Eins::LangzeitAufgenommen, 0, 0},
        {"long-term window 1 recorded, default limits -10/20", Eins::LangzeitAufgenommen, -10, 20},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Einstellungen& c = G().cfg;
        c.Default_a_min = c.Default_b_min = f.min;
        c.Default_a_max = c.Default_b_max = f.max;
        QPointer<Messfenster> w1 = fensterEins(f.eins);
        ASSERT_TRUE(w1);
        const double id = ablegen();
        {
            BeimEinlesen einlesen([w1] {
                Fenster_aktivieren(w1);
                Messfenster* s = zuletztGeoeffnet();
                s->resize(s->width() - 40, s->height() - 30);
            });
            Messung_laden(id);
        }
        QPointer<Messfenster> s = zuletztGeoeffnet();
        ASSERT_TRUE(s);
        ASSERT_EQ(s->Messid, id);
        // The file's first two channels, as far as the window reads them.
        for (const auto& [feld, zahl] : {std::pair{Ergebnisfeld::AtO, 6.4}, {Ergebnisfeld::ATU, -8.0},
                                         {Ergebnisfeld::Mio, 11.6}, {Ergebnisfeld::Miu, 8.0}})
            ASSERT_NEAR(s->ergebnis().gezeigt[static_cast<size_t>(feld)].value_or(-99), zahl, 1e-9);
        EXPECT_EQ(s, vorn()) << "the stored window stays in front";
        EXPECT_EQ(G().fenster.MessFensterNr, G().fenster.MessFensterAnzahl);

        const auto pruefen = [&](const char* wann) {
            SCOPED_TRACE(wann);
            EXPECT_EQ(farbeVon(s->AtO), kGruen);
            EXPECT_EQ(farbeVon(s->ATU), kRot);
            EXPECT_EQ(farbeVon(s->Mio), kRot);
            EXPECT_EQ(farbeVon(s->Miu), kGruen);
        };
        pruefen("after the load");
        s->resize(s->width() - 20, s->height() - 20);
        pruefen("after a redraw");

        // The page view prints each value in its label's colour.
        Fensterumgebung u;
        Aufzeichnungsflaeche vorschau;
        Pr pr;
        pr.Ansicht = &vorschau;
        Seitenansicht ansicht(pr, u);
        Seitenzustand z;
        ASSERT_FALSE(ansicht.rendern(QStringLiteral("Werte.prt"),
                                     QByteArrayLiteral("Seite 1\nSeitengroesse_festlegen 297,210\n"
                                                       "Seitenraender_einstellen 20,20,10,10\nDrucken Messung.AtO,0,0\n"
                                                       "Drucken Messung.ATU,0,10\nDrucken Messung.Mio,0,20\n"
                                                       "Drucken Messung.Miu,0,30\n"),
                                     z));
        for (const auto& [l, farbe] : {std::pair{s->AtO, kGruen}, {s->ATU, kRot}, {s->Mio, kRot}, {s->Miu, kGruen}}) {
            const QStringList zeilen = vorschau.log.filter(u'"' + l->text() + u'"');
            ASSERT_EQ(zeilen.size(), 1) << l->objectName().toStdString();
            const int32_t rgb = farbe.red() | (farbe.green() << 8) | (farbe.blue() << 16);
            EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral(" c%1").arg(rgb))) << zeilen[0].toStdString();
        }
        alleFensterWeg();
    }
}

// Window 1's recording (2.5 mbar, 4.7 bar) gets type 57 from the regulator register: its
// labels are coloured again from the recording's extremes against the new lines, not left as
// the settings' default limits of 0 made them.
TEST_F(EigenerZustand, NewLimitsColourTheHeldMeasurementAgain)
{
    ablegen(); // type 57 and its maker
    G().cfg.Default_a_min = G().cfg.Default_b_min = 0;
    G().cfg.Default_a_max = G().cfg.Default_b_max = 0;
    QPointer<Messfenster> w1 = fensterEins(Eins::GewoehnlichAufgenommen);
    ASSERT_TRUE(w1);
    ASSERT_EQ(w1->propZustand, Zustand_Gemessen);
    const auto farben = [&] {
        return std::vector<QColor>{farbeVon(w1->AtO), farbeVon(w1->ATU), farbeVon(w1->Mio), farbeVon(w1->Miu)};
    };
    ASSERT_EQ(farben(), (std::vector<QColor>{kRot, kGruen, kRot, kGruen}));
    double typ = 57;
    w1->Regtyp_Hersteller_Suchen(typ);
    double gezeigt = 0;
    w1->Grenzlinien_setzen(gezeigt);
    EXPECT_EQ(farben(), (std::vector<QColor>{kGruen, kGruen, kGruen, kRot}));
}

// After Open > Read, Import and a row of the endurance series, the window that was current
// before came back in front (here: window 1, activated while the file was read), and the
// opened measurement was reachable only through the Window menu.
TEST_F(EigenerZustand, WindowThatReceivedTheFileStaysInFront)
{
    QPointer<Messfenster> w1 = fensterEins(Eins::GewoehnlichAufgenommen);
    ASSERT_TRUE(w1);
    struct Fall
    {
        const char* name;
        std::function<void()> oeffnen;
    };
    const Fall faelle[] = {
        {"Open > Read", [this] { Messung_laden(ablegen()); }},
        {"Import",
         [] {
             Dialoge::naechsteDatei(QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS"));
             Messhauptfenster()->Eintrag(QStringLiteral("mnuFileImport"))->trigger();
         }},
        {"a row of the endurance series",
         [this] {
             const double id = ablegen();
             frmDauermessungen_zeigen();
             frmDauermessungen* f = frmDauermessungen_geladen();
             ASSERT_TRUE(f);
             f->ComRegler->setCurrentIndex(f->ComRegler->findText(QStringLiteral("SN-2, TW 300")));
             const auto zeilen = f->DataGrid1->findItems(QString::number(static_cast<qint64>(id)), Qt::MatchExactly);
             ASSERT_EQ(zeilen.size(), 1);
             const int zeile = zeilen.front()->row();
             f->DataGrid1->setCurrentCell(zeile, 1);
             emit f->DataGrid1->cellDoubleClicked(zeile, 1);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int vorher = G().fenster.MessFensterAnzahl;
        {
            BeimEinlesen einlesen([w1] { Fenster_aktivieren(w1); });
            f.oeffnen();
        }
        ASSERT_EQ(G().fenster.MessFensterAnzahl, vorher + 1);
        QPointer<Messfenster> s = zuletztGeoeffnet();
        ASSERT_TRUE(s);
        EXPECT_NE(s->propZustand, Zustand_Bereit);
        EXPECT_EQ(vorn(), s.data());
        EXPECT_EQ(G().fenster.MessFensterNr, G().fenster.MessFensterAnzahl);
        QCoreApplication::processEvents();
        EXPECT_EQ(vorn(), s.data()) << "after the events of the load";
    }
}

// The long-term window holding an unsaved recording in front, stored ordinary windows open:
// Save re-saved the ordinary window activated before and left the recording unstored; without
// an ordinary window it said "select a measurement window first". The three entries act on the
// window activated last, of either family, as its own buttons do; with no measurement window of
// either family they still say so.
TEST_F(EigenerZustand, SavePrintAndAnalysisActOnTheWindowActivatedLast)
{
    const double a = ablegen();
    const double b = ablegen();
    Messung_laden(a);
    Messung_laden(b);
    QPointer<Messfenster> gespeichert = zuletztGeoeffnet();
    ASSERT_TRUE(gespeichert);
    ASSERT_EQ(gespeichert->Messid, b);
    QPointer<Messfenster> lz1 = fensterEins(Eins::LangzeitAufgenommen);
    ASSERT_TRUE(lz1);
    ASSERT_EQ(lz1->propZustand, Zustand_Gemessen);
    lz1->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
    Fenster_aktivieren(gespeichert);
    Fenster_aktivieren(lz1);
    ASSERT_EQ(vorn(), lz1.data());
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    const auto geaendert = [&](double id) {
        return sqlWert(db, QStringLiteral("select coalesce(updated_date, '') from Messung where MessID = ?"), {id});
    };
    const QVariant aVorher = geaendert(a);
    const QVariant bVorher = geaendert(b);
    const auto eintrag = [&](const char* name) { return haupt->Eintrag(QLatin1String(name)); };
    for (const char* name : {"mnuFileSave", "mnuFilePrint", "mnuMessungDetailanalyse"})
        ASSERT_TRUE(eintrag(name)->isEnabled()) << name;
    const auto lzAnalyse = [] { return G().fenster.LzAnalyseFenster.value(1).data(); };
    const auto ordinaereAnalysen = [] {
        int n = 0;
        for (const auto& w : G().fenster.AnalyseFenster)
            n += w ? 1 : 0;
        return n;
    };

    // Print: the long-term window's report, with its own analysis.
    bool seitenansicht = false;
    bool lzAnalyseImBericht = false;
    int ordinaereImBericht = -1;
    QTimer schliessen;
    schliessen.setInterval(10);
    QObject::connect(&schliessen, &QTimer::timeout, [&] {
        if (frmSeitenansicht* f = frmSeitenansicht::vorhanden(); f && f->isVisible()) {
            seitenansicht = true;
            lzAnalyseImBericht = lzAnalyse() != nullptr;
            ordinaereImBericht = ordinaereAnalysen();
            f->close();
        }
    });
    schliessen.start();
    eintrag("mnuFilePrint")->trigger();
    schliessen.stop();

    ASSERT_TRUE(seitenansicht);
    EXPECT_TRUE(lzAnalyseImBericht) << "the report takes the long-term window's breathing work";
    EXPECT_EQ(ordinaereImBericht, 0);
    delete lzAnalyse();

    // Detailanalyse: the long-term window's analysis.
    Fenster_aktivieren(lz1);
    eintrag("mnuMessungDetailanalyse")->trigger();
    EXPECT_TRUE(lzAnalyse());
    EXPECT_EQ(ordinaereAnalysen(), 0);

    // Activating the long-term analysis counts for its window; Save stores the recording.
    Fenster_aktivieren(gespeichert);
    Fenster_aktivieren(lzAnalyse());
    Dialoge::leeren();
    eintrag("mnuFileSave")->trigger();
    EXPECT_GT(lz1->Messid, 0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(sqlWert(db, QStringLiteral("select LzMessung from Messung where MessID = ?"), {lz1->Messid}).toInt(), 1);
    EXPECT_EQ(geaendert(a), aVorher);
    EXPECT_EQ(geaendert(b), bVorher);
    EXPECT_EQ(gespeichert->Messid, b);

    // No measurement window of either family: each entry asks for one.
    alleFensterWeg();
    for (const char* name : {"mnuFileSave", "mnuFilePrint", "mnuMessungDetailanalyse"}) {
        SCOPED_TRACE(name);
        Menue_aktivieren(QLatin1String(name), true);
        Dialoge::leeren();
        eintrag(name)->trigger();
        EXPECT_EQ(meldungen(), QStringList{text("System_Msgbox3")});
    }
}

// The long-term window 1 ready, an ordinary measurement imported (the entries on), the standard
// texts in front, Close closes the imported window behind them: the entries stayed on, and Save
// acted on the long-term window, whose own Save is off, asking for a regulator and then saying
// that the measurement was too short. With the ordinary window activated last gone, the entries
// go off and Save has no window. And an analysis or table window activated after the ready
// window 1 moved the entries' target to its measurement window but left them off: they take its
// state.
TEST_F(EigenerZustand, EntriesShowTheStateOfTheWindowTheyActOn)
{
    const auto eintrag = [&](const char* name) { return haupt->Eintrag(QLatin1String(name)); };
    const auto eintraege = [&] {
        std::vector<bool> an;
        for (const char* name : {"mnuFileSave", "mnuFilePrint", "mnuMessungDetailanalyse"})
            an.push_back(eintrag(name)->isEnabled());
        return an;
    };
    const std::vector<bool> aus{false, false, false}, ein{true, true, true};
    QPointer<Messfenster> lz1 = fensterEins(Eins::LangzeitLive);
    ASSERT_TRUE(lz1);
    Fenster_aktivieren(lz1);
    ASSERT_EQ(eintraege(), aus);

    Dialoge::naechsteDatei(QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS"));
    eintrag("mnuFileImport")->trigger();
    QPointer<Messfenster> importiert = zuletztGeoeffnet();
    ASSERT_TRUE(importiert);
    ASSERT_EQ(importiert->Import, -1);
    ASSERT_EQ(eintraege(), ein);
    eintrag("mnuMessungStandardtext")->trigger();
    ASSERT_TRUE(frmStandardtext_offen());
    ASSERT_EQ(vorn(), frmStandardtext_offen());
    eintrag("mnuFileClose")->trigger();
    ASSERT_TRUE(waitUntil([&] { return importiert.isNull(); }));
    EXPECT_EQ(eintraege(), aus);

    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    const QVariant zeilen = sqlWert(db, QStringLiteral("select count(*) from Messung"));
    Dialoge::leeren();
    Menue_aktivieren(QStringLiteral("mnuFileSave"), true);
    eintrag("mnuFileSave")->trigger();
    EXPECT_EQ(meldungen(), QStringList{text("System_Msgbox3")});
    EXPECT_EQ(sqlWert(db, QStringLiteral("select count(*) from Messung")), zeilen);
    EXPECT_EQ(lz1->Messid, 0);
    delete frmStandardtext_offen();

    // A stored measurement with its analysis and its table.
    Messung_laden(ablegen());
    QPointer<Messfenster> gespeichert = zuletztGeoeffnet();
    ASSERT_TRUE(gespeichert);
    Fenster_aktivieren(gespeichert);
    QTest::mouseClick(gespeichert->Command1, Qt::LeftButton);
    const int nr = *gespeichert->nummer();
    QPointer<QWidget> analyse = G().fenster.AnalyseFenster.value(nr);
    ASSERT_TRUE(analyse);
    Fenster_aktivieren(gespeichert);
    eintrag("mnuMessungTabelle")->trigger();
    QPointer<QWidget> tabelle = G().fenster.TabellenFenster.value(nr);
    ASSERT_TRUE(tabelle);
    const std::vector<bool> seine{gespeichert->CmdSpeichern->isEnabled(), gespeichert->CmdDrucken->isEnabled(),
                                  gespeichert->Command1->isEnabled()};
    ASSERT_EQ(seine, ein);
    // The table is a child window of the main window, the ordinary analysis a window of its own.
    for (const auto& [name, begleiter] : {std::pair{"table", tabelle}, {"analysis", analyse}}) {
        SCOPED_TRACE(name);
        Fenster_aktivieren(lz1);
        ASSERT_TRUE(waitUntil([&] { return G().fenster.zuletztLangzeit; }));
        ASSERT_EQ(eintraege(), aus);
        Fenster_aktivieren(begleiter);
        EXPECT_TRUE(waitUntil([&] { return Messfenster_zuletzt_aktiviert() == gespeichert.data(); }));
        EXPECT_EQ(eintraege(), seine);
    }

    // The standard texts in front of the long-term window, the analysis activated, then the
    // main window again: its active child is no measurement window, and the analysis's window
    // stays the one the entries act on. (Every child window took the main window's activation,
    // and the last measurement window among them became that one.)
    Fenster_aktivieren(lz1);
    eintrag("mnuMessungStandardtext")->trigger();
    ASSERT_EQ(vorn(), frmStandardtext_offen());
    Fenster_aktivieren(analyse);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == analyse.data(); }));
    ASSERT_EQ(Messfenster_zuletzt_aktiviert(), gespeichert.data());
    haupt->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == haupt.get(); }));
    EXPECT_EQ(Messfenster_zuletzt_aktiviert(), gespeichert.data());
    EXPECT_EQ(eintraege(), seine);
    delete frmStandardtext_offen();
}

// A long-term recording not yet saved, then an ordinary stored measurement opened, which makes
// the next new window an ordinary one: the long-term window's Save asked for a regulator, and
// the register handed it to the ordinary family (to the stored window; once that was closed, to
// a new ordinary window 1 that could not take the bench), so every Save asked again and the
// recording could only be dropped. The regulator reaches the long-term window, its Save stores
// the recording, and no ordinary window comes up.
TEST_F(EigenerZustand, RegulatorAskedForBySaveReachesTheLongTermWindow)
{
    simulator(1000);
    zweiterRegler();
    G().benutzer.Rechte = QStringLiteral("#3#6#13#");
    for (const bool gespeichertOffen : {true, false}) {
        SCOPED_TRACE(gespeichertOffen ? "stored window open" : "stored window closed");
        QPointer<Messfenster> lz1 = lzAufgenommen();
        ASSERT_TRUE(lz1);

        Messung_laden(ablegen());
        QPointer<Messfenster> gespeichert = zuletztGeoeffnet();
        ASSERT_TRUE(gespeichert);
        ASSERT_EQ(G().fenster.Langzeitmodus, 0);
        if (!gespeichertOffen) {
            ASSERT_TRUE(Fenster_entladen(gespeichert));
            ASSERT_TRUE(waitUntil([&] { return gespeichert.isNull(); }));
        }
        const int ordinaer = G().fenster.MessFensterAnzahl;

        Fenster_aktivieren(lz1);
        Dialoge::leeren();
        QTest::mouseClick(lz1->CmdSpeichern, Qt::LeftButton);
        ASSERT_EQ(meldungen(), QStringList{text("Mess_Msgbox2")});
        EXPECT_EQ(lz1->Messid, 0);
        zweitenUebernehmen(*lz1);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(lz1->propZustand, Zustand_Gemessen) << "the recording stays";
        if (gespeichert) {
            EXPECT_EQ(gespeichert->regler(), QString::number(static_cast<qint64>(kRegler)));
        }
        EXPECT_FALSE(Messfenster_Nr(1, false));
        EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
        EXPECT_EQ(G().fenster.MessFensterAnzahl, ordinaer);
        EXPECT_EQ(G().fenster.Langzeitmodus, 0);

        Dialoge::leeren();
        QTest::mouseClick(lz1->CmdSpeichern, Qt::LeftButton);
        ASSERT_GT(lz1->Messid, 0) << meldungen().join(u'|').toStdString();
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        EXPECT_EQ(sqlWert(db, QStringLiteral("select LzMessung from Messung where MessID = ?"), {lz1->Messid}).toInt(), 1);
        EXPECT_EQ(sqlWert(db, QStringLiteral("select GeraeteID from Messung where MessID = ?"), {lz1->Messid}).toLongLong(),
                  static_cast<qint64>(kZweiterRegler));
        EXPECT_FALSE(Messfenster_Nr(1, false));
        alleFensterWeg();
    }
}

// Ordinary window 1 holding an unsaved recording, an ordinary stored measurement opened, the
// long-term window 1 ready: its "..." opens the register on its own regulator, Take regulator
// fills the long-term window's frame, and ordinary window 1 keeps its recording.
TEST_F(EigenerZustand, RegulatorButtonOfTheLongTermWindowLeavesTheOrdinaryRecording)
{
    simulator(1000);
    zweiterRegler();
    G().benutzer.Rechte = QStringLiteral("#3#6#13#");
    QPointer<Messfenster> w1 = fensterEins(Eins::GewoehnlichAufgenommen);
    ASSERT_TRUE(w1);
    ASSERT_EQ(w1->propZustand, Zustand_Gemessen);
    const Messpuffer aufnahme = w1->puffer();
    const int32_t tMax = w1->t_max;
    ASSERT_GT(tMax, 50);

    Neue_Messung_starten(Messfamilie::Langzeit, 0, 0);
    QPointer<Messfenster> lz1 = Messfenster_Nr(1, true);
    ASSERT_TRUE(lz1);
    const double id = ablegen();
    Messung_laden(id);
    QPointer<Messfenster> gespeichert = zuletztGeoeffnet();
    ASSERT_TRUE(gespeichert);
    ASSERT_EQ(G().fenster.Langzeitmodus, 0);

    Fenster_aktivieren(lz1);
    ASSERT_EQ(lz1->propZustand, Zustand_Bereit);
    // The register opens on the long-term window's regulator, not the stored window's.
    lz1->reglerSetzen(QString::number(static_cast<qint64>(kZweiterRegler)));
    QTest::mouseClick(lz1->CmdRegler, Qt::LeftButton);
    ASSERT_TRUE(frmRegulators_offen());
    EXPECT_EQ(frmRegulators_offen()->txtfields[8]->text(), QStringLiteral("SN-3"));
    zweitenUebernehmen(*lz1);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(lz1->propZustand, Zustand_Bereit);
    EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
    EXPECT_EQ(w1->t_max, tMax);
    // Slot 0 holds the stamp of the chart's last drawing, no sample.
    Messpuffer proben = w1->puffer();
    proben.ti[0] = aufnahme.ti[0];
    EXPECT_TRUE(proben == aufnahme) << "ordinary window 1's samples changed";
    EXPECT_TRUE(w1->regler().isEmpty());
    EXPECT_EQ(gespeichert->regler(), QString::number(static_cast<qint64>(kRegler)));
}

// Long-term window 1 holding an unsaved recording, a stored long-term measurement opened after
// it in front: Quit > Yes > Yes (save it) > OK (choose a regulator) > Take regulator put the
// regulator into the stored window, which was current (its frame showed SN-3, its caption the old
// serial number), and its Save then moved the stored row to that regulator. The regulator reaches
// long-term window 1, whose Save stores the recording; the stored window, the current one and
// the stored row stay as they were.
TEST_F(EigenerZustand, RegulatorAskedForByTheQuitQuestionReachesTheLongTermRecording)
{
    const double lzGespeichert = langzeitGespeichert();
    ASSERT_GT(lzGespeichert, 0);
    QPointer<Messfenster> lz1 = lzAufgenommen();
    ASSERT_TRUE(lz1);
    Messung_laden(lzGespeichert);
    QPointer<Messfenster> gespeichert = Messfenster_Nr(G().fenster.LzMessFensterAnzahl, true);
    ASSERT_TRUE(gespeichert);
    ASSERT_EQ(vorn(), gespeichert.data());
    const int16_t aktuell = G().fenster.LzMessFensterNr;
    const int anzahl = G().fenster.LzMessFensterAnzahl;
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    const auto zeile = [&] {
        return sqlWert(db, QStringLiteral("select GeraeteID || ' ' || coalesce(updated_date, '') from Messung where MessID = ?"),
                       {lzGespeichert});
    };
    const QVariant zeileVorher = zeile();

    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    haupt->Eintrag(QStringLiteral("mnuFileExit"))->trigger();
    ASSERT_EQ(meldungen(), (QStringList{text("System_Msgbox2"), text("Mess_Msgbox6"), text("Mess_Msgbox2")}));
    ASSERT_TRUE(lz1);
    ASSERT_TRUE(gespeichert);
    EXPECT_TRUE(haupt->isVisible());
    EXPECT_EQ(G().fenster.LzMessFenster_offen, -1);

    Dialoge::leeren();
    zweitenUebernehmen(*lz1);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(lz1->propZustand, Zustand_Gemessen);
    EXPECT_EQ(gespeichert->regler(), QString::number(static_cast<qint64>(kRegler)));
    EXPECT_EQ(gespeichert->txtRegSerienNr->text(), QStringLiteral("SN-2"));
    EXPECT_EQ(G().fenster.LzMessFensterNr, aktuell);
    EXPECT_EQ(vorn(), gespeichert.data());
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, anzahl);
    EXPECT_FALSE(Messfenster_Nr(1, false));

    // Window 1's Save stores the recording with the regulator taken over.
    QTest::mouseClick(lz1->CmdSpeichern, Qt::LeftButton);
    ASSERT_GT(lz1->Messid, 0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(sqlWert(db, QStringLiteral("select GeraeteID from Messung where MessID = ?"), {lz1->Messid}).toLongLong(),
              static_cast<qint64>(kZweiterRegler));
    EXPECT_EQ(sqlWert(db, QStringLiteral("select LzMessung from Messung where MessID = ?"), {lz1->Messid}).toInt(), 1);
    EXPECT_EQ(zeile(), zeileVorher) << "the stored row was moved";
}

// Weiter asks about the unsaved recording; after No, or after Yes stored it, the new-measurement
// dialog's Start prepares window 1 without asking again.
TEST_F(EigenerZustand, WeiterAsksOnceAndStartNotAgain)
{
    ablegen(); // type 57 and its maker
    struct Fall
    {
        const char* name;
        Dialoge::Antwort antwort;
    };
    for (const Fall& f : {Fall{"No", Dialoge::Antwort::No}, Fall{"Yes with a regulator", Dialoge::Antwort::Yes}}) {
        SCOPED_TRACE(f.name);
        QPointer<Messfenster> w1 = fensterEins(Eins::GewoehnlichAufgenommen);
        ASSERT_TRUE(w1);
        ASSERT_EQ(w1->pause->text(), text("Mess_Weiter"));
        w1->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
        const qsizetype zeilen = messungen().size();
        Dialoge::leeren();
        Dialoge::naechsteAntwort(f.antwort);
        QTest::mouseClick(w1->pause, Qt::LeftButton);
        ASSERT_TRUE(tw300Starten());
        ASSERT_TRUE(waitUntil([&] { return w1->propZustand == Zustand_Bereit; }));
        EXPECT_EQ(meldungen(), QStringList{text("Mess_Msgbox4")});
        EXPECT_EQ(Tag(w1->txtReglertyp), QStringLiteral("57"));
        EXPECT_EQ(messungen().size(), zeilen + (f.antwort == Dialoge::Antwort::Yes ? 1 : 0));
        alleFensterWeg();
    }
}

// Long-term window 1 recorded and not saved; a stored long-term measurement opened and closed by
// its close box turned New on again; New > long-term > a type > Start reused window 1 and dropped
// the recording without a question. Ordinary window 1's recording went the same way when the
// dialog was opened over it. Start asks first: Yes stores the recording before window 1 is made
// ready; Yes without a regulator keeps it, starts nothing and leaves the register usable; No
// replaces it.
TEST_F(EigenerZustand, StartOverAnUnsavedRecordingAsksFirst)
{
    const double lzGespeichert = langzeitGespeichert();
    ASSERT_GT(lzGespeichert, 0);
    struct Fall
    {
        const char* name;
        bool lz;
        Dialoge::Antwort antwort;
        bool regler; // window 1 has a regulator
    };
    const Fall faelle[] = {
        {"long-term, Yes with a regulator", true, Dialoge::Antwort::Yes, true},
        {"long-term, Yes without a regulator", true, Dialoge::Antwort::Yes, false},
        {"long-term, No", true, Dialoge::Antwort::No, false},
        {"ordinary, Yes with a regulator", false, Dialoge::Antwort::Yes, true},
        {"ordinary, Yes without a regulator", false, Dialoge::Antwort::Yes, false},
        {"ordinary, No", false, Dialoge::Antwort::No, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<Messfenster> w1 = f.lz ? lzAufgenommen() : fensterEins(Eins::GewoehnlichAufgenommen);
        ASSERT_TRUE(w1);
        ASSERT_EQ(w1->propZustand, Zustand_Gemessen);
        if (f.regler)
            w1->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
        if (f.lz) {
            Messung_laden(lzGespeichert);
            QPointer<Messfenster> s = Messfenster_Nr(G().fenster.LzMessFensterAnzahl, true);
            ASSERT_TRUE(s);
            ASSERT_TRUE(Fenster_entladen(s));
            ASSERT_TRUE(waitUntil([&] { return s.isNull(); }));
            EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
            EXPECT_TRUE(haupt->mnuFileNew->isEnabled());
            haupt->mnuFileNewNeuLz->trigger();
        } else {
            NeuMessungDlg_oeffnen();
        }
        const Messpuffer aufgenommen = w1->puffer();
        const int32_t tMax = w1->t_max;
        // What a save stores: the long-term sweep as recorded, the ordinary one on the 1-ms grid.
        Messpuffer aufnahme = aufgenommen;
        Pufferzaehler z{w1->t_max, w1->imax, w1->sr, w1->iv};
        if (!f.lz)
            Buffer_konvert(aufnahme, z);
        const QString max = w1->AtO->text();
        const QString typ = Tag(w1->txtReglertyp);
        const int anzahl = f.lz ? G().fenster.LzMessFensterAnzahl : G().fenster.MessFensterAnzahl;
        const QList<qint64> zeilen = messungen();
        Dialoge::leeren();
        Dialoge::naechsteAntwort(f.antwort);
        ASSERT_TRUE(tw300Starten());
        EXPECT_EQ(Dialoge::aufrufe().empty() ? QString() : Dialoge::aufrufe().front().text, text("Mess_Msgbox4"));
        EXPECT_EQ(Messfenster_Nr(1, f.lz), w1.data());
        EXPECT_EQ(f.lz ? G().fenster.LzMessFensterAnzahl : G().fenster.MessFensterAnzahl, anzahl);
        const bool bleibt = f.antwort == Dialoge::Antwort::Yes && !f.regler;
        if (bleibt) {
            // The recording stays with its extremes and its frame, and nothing started.
            EXPECT_EQ(meldungen(), (QStringList{text("Mess_Msgbox4"), text("Mess_Msgbox2")}));
            EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
            EXPECT_EQ(w1->t_max, tMax);
            EXPECT_TRUE(w1->puffer() == aufgenommen) << "the recording changed";
            EXPECT_EQ(w1->AtO->text(), max);
            EXPECT_EQ(Tag(w1->txtReglertyp), typ);
            EXPECT_EQ(messungen(), zeilen);
            // The register that the save opened takes the regulator over into window 1.
            EXPECT_FALSE(QApplication::activeModalWidget());
            zweitenUebernehmen(*w1);
            EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
        } else {
            EXPECT_EQ(w1->propZustand, Zustand_Bereit);
            EXPECT_EQ(Tag(w1->txtReglertyp), QStringLiteral("57"));
            EXPECT_EQ(messungen().size(), zeilen.size() + (f.regler ? 1 : 0));
        }
        if (f.regler) {
            // The new row holds the recording's samples.
            QList<qint64> neu = messungen();
            neu.removeIf([&](qint64 id) { return zeilen.contains(id); });
            ASSERT_EQ(neu.size(), 1);
            const qint64 id = neu.front();
            QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
            EXPECT_EQ(sqlWert(db, QStringLiteral("select LzMessung from Messung where MessID = ?"), {id}).toInt(),
                      f.lz ? 1 : 0);
            QFile datei(Messdatei_Pfad(daten, id, false));
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            EXPECT_TRUE(Haelt_Aufnahme(datei.readAll(), aufnahme, z.t_max));
        }
        delete frmRegulators_offen();
        alleFensterWeg();
    }
}

// Nothing to lose: at the program's start (no window 1) and over window 1 ready, Start asks
// nothing.
TEST_F(EigenerZustand, StartWithoutARecordingAsksNothing)
{
    ablegen(); // type 57 and its maker
    for (const bool eins : {false, true}) {
        SCOPED_TRACE(eins ? "window 1 ready" : "no window 1");
        if (eins) {
            Neue_Messung_starten(0, 0);
            ASSERT_TRUE(Messfenster_Nr(1));
            ASSERT_EQ(Messfenster_Nr(1)->propZustand, Zustand_Bereit);
        }
        Dialoge::leeren();
        NeuMessungDlg_oeffnen();
        ASSERT_TRUE(tw300Starten());
        EXPECT_EQ(meldungen(), QStringList());
        ASSERT_TRUE(Messfenster_Nr(1));
        EXPECT_EQ(Tag(Messfenster_Nr(1)->txtReglertyp), QStringLiteral("57"));
    }
}

// Ordinary window 1 holding an unsaved recording, stored window 2 with its table (on the
// long-term road: long-term window 1 recorded, stored long-term window 2 opened over it, with its
// analysis or table): closing the companion made window 1 the active window, since the area
// activated the next child in creation order, and Ctrl+P printed window 1's report although the
// technician was working in window 2. The front goes back to the window activated before the
// companion, whichever way the companion closes.
TEST_F(EigenerZustand, ClosingACompanionWindowLeavesTheFrontToItsMeasurementWindow)
{
    ASSERT_TRUE(Steuerdateien_einrichten(G().cfg.Pufferverzeichnis));
    enum class Begleiter { Tabelle, Analyse };
    enum class Weg { Abbrechen, Schliessfeld, StrgF4 };
    struct Fall
    {
        const char* name;
        Begleiter begleiter;
        Weg weg;
    };
    const Fall faelle[] = {
        {"table, its Cancel", Begleiter::Tabelle, Weg::Abbrechen},
        {"table, the close box", Begleiter::Tabelle, Weg::Schliessfeld},
        {"table, Ctrl+F4", Begleiter::Tabelle, Weg::StrgF4},
        {"analysis, its Cancel", Begleiter::Analyse, Weg::Abbrechen},
        {"analysis, the close box", Begleiter::Analyse, Weg::Schliessfeld},
        {"analysis, Ctrl+F4", Begleiter::Analyse, Weg::StrgF4},
    };
    // A key typed as the technician types it: the main window active, the key to the focused widget.
    const auto tippen = [&](Qt::Key taste) {
        haupt->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(haupt.get()));
        QWidget* fokus = QApplication::focusWidget();
        QTest::keyClick(fokus && fokus->window() == haupt.get() ? fokus : haupt.get(), taste, Qt::ControlModifier);
    };
    // Ctrl+P, and the report it shows printed into a PDF file.
    const auto drucken = [&] {
        return imSeitenansichtDrucken(home.file(QStringLiteral("bericht.pdf")), [&] { tippen(Qt::Key_P); });
    };

    for (const bool lz : {false, true}) {
        SCOPED_TRACE(lz ? "long-term" : "ordinary");
        QPointer<Messfenster> w1 = fensterEins(lz ? Eins::LangzeitAufgenommen : Eins::GewoehnlichAufgenommen);
        ASSERT_TRUE(w1);
        ASSERT_EQ(w1->propZustand, Zustand_Gemessen);
        const double id = ablegen();
        if (lz)
            sql(QStringLiteral("UPDATE Messung SET LzMessung = 1 WHERE MessID = ?"), {id});
        Messung_laden(id);
        QPointer<Messfenster> w2 = Messfenster_Nr(lz ? G().fenster.LzMessFensterAnzahl : G().fenster.MessFensterAnzahl, lz);
        ASSERT_TRUE(w2);
        ASSERT_EQ(w2->Messid, id);
        ASSERT_EQ(w2->txtRegSerienNr->text(), QStringLiteral("SN-2"));
        const int nr = *w2->nummer();
        ASSERT_EQ(nr, 2);
        const auto aktiveNr = [lz] { return lz ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr; };

        for (const Fall& f : faelle) {
            // The ordinary analysis is a window of its own, outside the main window's area.
            if (f.begleiter == Begleiter::Analyse && !lz)
                continue;
            SCOPED_TRACE(f.name);
            haupt->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(haupt.get()));
            Fenster_aktivieren(w1);
            Fenster_aktivieren(w2);
            ASSERT_EQ(vorn(), w2.data());
            QPointer<QWidget> begleiter;
            QPushButton* abbrechen = nullptr;
            if (f.begleiter == Begleiter::Tabelle) {
                if (lz)
                    QTest::mouseClick(qobject_cast<frmLZMessung*>(w2.data())->CmdTabelle, Qt::LeftButton);
                else
                    haupt->Eintrag(QStringLiteral("mnuMessungTabelle"))->trigger();
                auto* t = qobject_cast<Tabelle*>((lz ? G().fenster.LzTabellenFenster : G().fenster.TabellenFenster).value(nr).data());
                ASSERT_TRUE(t);
                begleiter = t;
                abbrechen = t->Command2;
            } else {
                QTest::mouseClick(w2->Command1, Qt::LeftButton);
                auto* a = qobject_cast<Analyse*>(G().fenster.LzAnalyseFenster.value(nr).data());
                ASSERT_TRUE(a);
                ASSERT_TRUE(waitUntil([&] { return a->Command1->isEnabled(); }));
                begleiter = a;
                abbrechen = a->Command1;
            }
            ASSERT_TRUE(waitUntil([&] { return vorn() == begleiter.data(); }));
            ASSERT_EQ(aktiveNr(), nr);

            switch (f.weg) {
            case Weg::Abbrechen:
                QTest::mouseClick(abbrechen, Qt::LeftButton);
                break;
            case Weg::Schliessfeld:
                ASSERT_TRUE(Fenster_entladen(begleiter));
                break;
            case Weg::StrgF4:
                Fenster_aktivieren(begleiter);
                ASSERT_TRUE(waitUntil([&] { return begleiter->isAncestorOf(QApplication::focusWidget()); }));
                tippen(Qt::Key_F4);
                break;
            }
            ASSERT_TRUE(waitUntil([&] { return begleiter.isNull() || !begleiter->isVisible(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(vorn(), w2.data());
            EXPECT_EQ(aktiveNr(), nr);
            EXPECT_EQ(Messfenster_zuletzt_aktiviert(), w2.data());

            const Berichtsdruck bericht = drucken();
            EXPECT_TRUE(bericht.gezeigt) << "Ctrl+P showed no report";
            EXPECT_TRUE(bericht.text.contains(QStringLiteral("SN-2"))) << "not window 2's report: " << bericht.text.toStdString();
        }
        // The next family starts in an empty area: the windows go with their frames.
        alleFensterWeg();
        qDeleteAll(haupt->mdiBereich()->subWindowList());
    }
}
