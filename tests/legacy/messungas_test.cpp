// The older measurement window against the ordinary one: the same roads (open, save) through the
// same code give the same results; its own Save, trace and cracking point; its creation outside
// the registry; and its start-up with the simulated electronics.
#include "archive/Archivbefehle.h"
#include "archive/Bufferoeffnen.h"
#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Messbilder.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "devices/TornavixKurve.h"
#include "legacy/MessungAS.h"
#include "measure/Messplatz.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>

#include <cmath>

namespace {

class MessungASTest : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        Dialoge::skripten(true);
        Dialoge::leeren();
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().cfg.Banktyp = 0;
        G().cfg.Chipkarte_aktiv = false;
        G().ident.Stationsnummer = QStringLiteral("000042");
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) "
                           "VALUES (?, ?, ?, ?, 1)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2001-01-01 00:00:00")});
    }

    /// A buffer file of two channels, 400 samples at 1 ms.
    QString zweiKanaele()
    {
        std::vector<float> a, b;
        for (int i = 0; i < 400; ++i) {
            a.push_back(static_cast<float>(5.0 * std::sin(i / 30.0)));
            b.push_back(9.5f);
        }
        const std::vector<Bufferdatei::Schreibkanal> k{{QStringLiteral("Atemweg"), QStringLiteral("mbar"), a},
                                                        {QStringLiteral("Mittel"), QStringLiteral("bar"), b}};
        const QString pfad = home.path() + QStringLiteral("/zwei.BFS");
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bufferdatei::schreiben(k, 400, 0.001f, Wandzeit{QDate(2026, 5, 6), QTime(7, 8)}));
        return pfad;
    }

    /// A stored window of either class, made while registered window 2 is current.
    QPointer<Messung> fenster(bool aelter)
    {
        G().fenster.MessFensterNr = 2;
        QPointer<Messung> w = aelter ? static_cast<Messung*>(new MessungAS) : new Messung;
        w->show();
        return w;
    }

    int zeilen()
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from Messung")));
        return q.next() ? q.value(0).toInt() : -1;
    }

    QString daten;
};

// What a window shows of one measurement: buffers and value labels.
struct Bild
{
    int32_t t_max = 0;
    std::vector<float> a, b;
    QStringList labels;
    bool operator==(const Bild&) const = default;
};

Bild bild(Messung& w)
{
    Bild r;
    r.t_max = w.t_max;
    for (int32_t i = 0; i <= w.t_max && i <= w.puffer().obergrenze(); ++i) {
        r.a.push_back(w.puffer().a[static_cast<size_t>(i)]);
        r.b.push_back(w.puffer().b[static_cast<size_t>(i)]);
    }
    for (QLabel* l : {w.AtO, w.ATU, w.Mio, w.Miu})
        r.labels << l->text();
    return r;
}

} // namespace

// One road for both classes: an imported buffer file is opened and saved (row, copied buffer
// file, curve picture), then the stored file is opened again; the older window ends where the
// ordinary one does.
TEST_F(MessungASTest, OpenAndSaveGiveTheSameResultsInBothWindowClasses)
{
    const QString datei = zweiKanaele();
    std::vector<Bild> importiert, gespeichert;
    for (const bool aelter : {false, true}) {
        SCOPED_TRACE(aelter ? "MessungAS" : "Messung");
        QPointer<Messung> w = fenster(aelter);
        w->Import = -1;
        int16_t fehler = 0;
        w->oeffnen(0, datei, fehler);
        ASSERT_EQ(fehler, 0);
        ASSERT_TRUE(w);
        EXPECT_GE(w->t_max, 399);
        importiert.push_back(bild(*w));

        w->reglerSetzen(QStringLiteral("123456000002"));
        w->Speichern(QString(), fehler);
        ASSERT_EQ(fehler, 0) << meldungen().join(u'|').toStdString();
        const double messid = w->Messid;
        ASSERT_GT(messid, 0);
        const QString kopie = Messdatei_Pfad(daten, messid, false);
        EXPECT_TRUE(QFile::exists(kopie));
        EXPECT_TRUE(QFile::exists(Kurvenbild_Pfad(daten, messid)));
        delete w.data();

        QPointer<Messung> z = fenster(aelter);
        z->oeffnen(0, kopie, fehler);
        ASSERT_EQ(fehler, 0);
        gespeichert.push_back(bild(*z));
        delete z.data();
    }
    EXPECT_EQ(zeilen(), 2);
    EXPECT_TRUE(importiert[0] == importiert[1]);
    EXPECT_TRUE(gespeichert[0] == gespeichert[1]);
    EXPECT_FALSE(importiert[0].labels[0].isEmpty());
}

// One road for both classes on the simulated electronics: a window made while window number 1
// is current starts the bench, takes live samples and records a sweep with its Measure button;
// the buffers hold the simulator's curve and the value labels show it alike. Neither window is
// in the registry, so their timers stop at the first tick: live samples are taken by Messen.
TEST_F(MessungASTest, SweepRecordedFromTheSimulatorFillsBuffersAndLabelsAlike)
{
    Simulatorgeraet_einsetzen();
    G().cfg.Sprache = QStringLiteral("EN ");
    G().cfg.Banktyp = 1;
    G().cfg.Tvcomport = 1;
    std::vector<Bild> aufgenommen;
    for (const bool aelter : {false, true}) {
        SCOPED_TRACE(aelter ? "MessungAS" : "Messung");
        Dialoge::leeren();
        TornavixSimProzess sim;
        ASSERT_TRUE(sim.starten(home.file(aelter ? QStringLiteral("sim-as.log") : QStringLiteral("sim.log")), 100));
        // A short sweep of two cycles keeps the test quick.
        einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(sim.pty()));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=1200")).replace(QStringLiteral("tiv=2400"), QStringLiteral("tiv=600"));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini);

        G().fenster.MessFensterNr = 1;
        QPointer<Messung> w = aelter ? static_cast<Messung*>(new MessungAS) : new Messung;
        w->show();
        ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
        ASSERT_EQ(w->iv, 1200);
        ASSERT_TRUE(waitUntil([&] { w->Messen(); return w->tvmittel > 5.0f; }, 10000)) << "no live samples";
        G().ablauf.Liveanzeige_aktiv = -1; // as the registry turns the live display on

        w->pause_Click();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->propZustand, -1) << meldungen().join(u'|').toStdString() << " / " << sim.befehle().join(u' ').toStdString();
        EXPECT_EQ(w->pause->text(), Sprachtext(QStringLiteral("Mess_Weiter")));
        ASSERT_EQ(w->t_max, 1200);
        // The first samples are the simulator's first frames after the drive started.
        for (int32_t t = 1; t <= 50; ++t) {
            const auto f = TornavixKurve::laufend(t, 600, 2.5);
            ASSERT_EQ(w->puffer().a[static_cast<size_t>(t)], static_cast<float>(f.atem) * w->tvt1) << "sample " << t;
        }
        EXPECT_EQ(sim.befehle().filter(QStringLiteral("SR!")).size(), 1) << sim.befehle().join(u' ').toStdString();
        aufgenommen.push_back(bild(*w));
        delete w.data();
        EXPECT_TRUE(sim.beenden());
    }
    ASSERT_EQ(aufgenommen.size(), 2u);
    EXPECT_FALSE(aufgenommen[0].labels[0].isEmpty());
    EXPECT_EQ(aufgenommen[0].labels, aufgenommen[1].labels);
    // Frames that arrive after the sweep's time on a loaded machine may be cut; the first half
    // is always there.
    const auto haelfte = [](const std::vector<float>& k) { return std::vector<float>(k.begin(), k.begin() + 600); };
    EXPECT_EQ(haelfte(aufgenommen[0].a), haelfte(aufgenommen[1].a));
    EXPECT_EQ(haelfte(aufgenommen[0].b), haelfte(aufgenommen[1].b));
}

// The settings reader is part of the shared interface: reached through it on the older window,
// it reads the sweep of the settings file into the window.
TEST_F(MessungASTest, SettingsReaderIsReachedThroughTheSharedInterface)
{
    QPointer<Messung> w = fenster(true);
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=6000")));
    Messfenster& m = *w;
    m.Kalibrierwerte_einlesen();
    EXPECT_EQ(w->iv, 6000);
    EXPECT_EQ(w->imax, 6000);
    delete w.data();
}

// The older window's Save stores an opened file even while the respiratory-protection panel
// waits for a result: nothing goes to the panel and the window stays. After a sweep of its own
// (a generated curve here) it stores nothing and says why.
TEST_F(MessungASTest, SaveAlwaysStoresAndNeverHandsOverToThePanel)
{
    int panel = 0;
    Nachbardienste::registriert().Atemschutz_Ergebnis = [&](const QString&, bool) { ++panel; };
    G().ablauf.Atemschutz_aktiv = -1;

    QPointer<Messung> w = fenster(true);
    auto* as = static_cast<MessungAS*>(w.data());
    w->Import = -1;
    int16_t fehler = 0;
    w->oeffnen(0, zweiKanaele(), fehler);
    ASSERT_EQ(fehler, 0);
    w->reglerSetzen(QStringLiteral("123456000002"));
    as->CmdSpeichern_Click();
    EXPECT_EQ(zeilen(), 1);
    EXPECT_GT(w->Messid, 0);
    EXPECT_EQ(panel, 0);
    EXPECT_TRUE(w->isVisible());

    // A sweep of the window itself: its number label is no "1", so Save refuses it.
    Dialoge::leeren();
    w->Messid = 0;
    w->Import = 0;
    w->Zustand(-1);
    as->CmdSpeichern_Click();
    EXPECT_EQ(zeilen(), 1);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox3"))});
    EXPECT_EQ(panel, 0);
    delete w.data();
}

// A cracking-point evaluation that fails (a sample period of 0 here) ends silently in the
// ordinary window outside debug mode; the older window shows its number and text and goes on.
TEST_F(MessungASTest, FailedCrackingPointIsShownByTheOlderWindow)
{
    G().cfg.Cpoint = true;
    G().ablauf.debugModus = false;
    for (const bool aelter : {false, true}) {
        SCOPED_TRACE(aelter ? "MessungAS" : "Messung");
        Dialoge::leeren();
        QPointer<Messung> w = fenster(aelter);
        Messpuffer p;
        p.dimensionieren(500);
        for (int32_t i = 2; i <= 500; ++i)
            p.ti[static_cast<size_t>(i)] = i;
        w->Messpuffer_uebernehmen(p);
        w->t_max = 400;
        w->Cpoint_anzeigen();
        ASSERT_TRUE(w);
        const QStringList m = meldungen();
        if (aelter) {
            ASSERT_EQ(m.size(), 1);
            EXPECT_TRUE(m[0].contains(QStringLiteral(": 11: "))) << m[0].toStdString();
        } else {
            EXPECT_TRUE(m.isEmpty());
        }
        EXPECT_TRUE(w->cp->text().isEmpty());
        delete w.data();
    }
}

// Made by its creation function the window stays outside the registry: it keeps "MDINr", leaves
// the current number alone, and its live loop stops at its first tick.
TEST_F(MessungASTest, CreatedOutsideTheRegistryItsLiveLoopStops)
{
    G().fenster.MessFensterNr = 0;
    QPointer<MessungAS> w = MessungAS_erzeugen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("MDINr"));
    EXPECT_EQ(w->objectName(), QStringLiteral("MessungAS"));
    for (const auto& f : G().fenster.MessFenster)
        EXPECT_NE(f.data(), w.data());
    G().fenster.MessFensterNr = 3;
    w->Form_Activate();
    EXPECT_EQ(G().fenster.MessFensterNr, 3);
    w->Timer2->start();
    w->Timer2_Timer();
    EXPECT_FALSE(w->Timer2->isActive());
    EXPECT_TRUE(geraet->filter(QStringLiteral("TVWerte")).isEmpty());
    delete w.data();
}

// Loaded while window number 1 is current, the window opens a port of its own and runs the older
// start-up with the simulated electronics; live samples taken by calling Messen poll with "CM?".
TEST_F(MessungASTest, LoadRunsTheOlderStartUpWithTheSimulatedElectronics)
{
    TornavixSimProzess sim;
    ASSERT_TRUE(sim.starten(home.file(QStringLiteral("sim.log")), 300));
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(sim.pty()));
    G().cfg.Banktyp = 1;
    G().cfg.Tvcomport = 1;
    MessGeraet_Fabrik_setzen({}); // the real bench device
    G().fenster.MessFensterNr = 1;
    QPointer<MessungAS> w = new MessungAS;
    EXPECT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(w->vInfo, QStringLiteral("Vol."));
    QStringList befehle = sim.befehle();
    EXPECT_EQ(befehle.mid(0, 5), (QStringList{"CI!", "CC!1", "CP!2400", "CV!2500", "SP!"}));
    EXPECT_FALSE(befehle.contains(QStringLiteral("VE?")));
    EXPECT_TRUE(Messplatz_holen().fenster() == nullptr) << "the bench stays with window 1";

    ASSERT_TRUE(waitUntil([&] { w->Messen(); return w->tvmittel > 5.0f; }, 10000));
    EXPECT_TRUE(sim.befehle().contains(QStringLiteral("CM?")));
    delete w.data();
    EXPECT_TRUE(sim.beenden());
}
