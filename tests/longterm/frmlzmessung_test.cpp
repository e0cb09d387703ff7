// The long-term measurement window on the shared measurement code: load and bench set-up by the
// new-measurement road on both simulated benches, its states and close rules, its charts,
// buffers and the analysis and table windows on it.
#include "longterm/frmLZMessung.h"

#include "core/Einstellungsdatei.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Zeichenflaeche.h"
#include "devices/Messpuffer.h"
#include "devices/Umio.h"
#include "measure/Diagramme.h"
#include "measure/Messfensterregister.h"
#include "measure/Messplatz.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedParallelPort.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace {

frmLZMessung* lz(int nr)
{
    return qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(nr).data());
}

const QColor grau(128, 128, 128);
const QColor rot(255, 0, 0);

QColor farbeVon(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

} // namespace

class LzMessung : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        G().fenster.Langzeitmodus = -1;
        G().cfg.Sprache = QStringLiteral("EN ");
        Dialoge::skripten(true);
        Dialoge::leeren();
        einstellungen(0);
        G().cfg.Banktyp = 0;
    }

    void TearDown() override
    {
        MessfensterTest::TearDown();
        Speicher_verfuegbar_setzen(std::nullopt);
    }

    /// Live window 1 anew (the one before goes without its close handling).
    frmLZMessung* neuesFenster1()
    {
        delete G().fenster.LzMessFenster.value(1).data();
        G().fenster.LzMessFenster_offen = 0;
        Neue_Messung_starten(0, 0);
        return lz(1);
    }
};

// Sweep timing from [LzMessung], each key on its own, and a sweep whose buffers would not fit
// into the memory the system has is refused for 12000 ms.
TEST_F(LzMessung, LoadsSweepTimingAndRefusesASweepThatDoesNotFit)
{
    struct Fall
    {
        const char* name;
        const char* lzMessung; // the [LzMessung] section, nullptr: none
        uint64_t speicher;
        int32_t iv, tiv;
        int16_t sr;
        int32_t imax;
        bool meldung;
    };
    const Fall faelle[] = {
        {"no [LzMessung]", nullptr, 1'000'000'000, 12000, 2400, 1, 12000, false},
        {"ten minutes at 100 ms", "iv=600000\ntiv=3000\nsr=100\n", 1'000'000'000, 600000, 3000, 100, 6000, false},
        {"ten minutes that do not fit", "iv=600000\ntiv=3000\nsr=100\n", 1'000'000, 12000, 3000, 100, 120, true},
        {"sample period and cycle below 1 take their defaults", "iv=6000\ntiv=0\nsr=0\n", 1'000'000'000, 6000, 2400, 1,
         6000, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        Speicher_verfuegbar_setzen(f.speicher);
        einstellungen(0, f.lzMessung ? QStringLiteral("[LzMessung]\n") + QString::fromLatin1(f.lzMessung) : QString());
        frmLZMessung* w = neuesFenster1();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->iv, f.iv);
        EXPECT_EQ(w->tiv, f.tiv);
        EXPECT_EQ(w->sr, f.sr);
        EXPECT_EQ(w->imax, f.imax);
        // The buffers hold a whole live sweep: ceil(iv / sr) + 1 samples.
        EXPECT_GE(w->puffer().obergrenze(), (f.iv + f.sr - 1) / f.sr + 1);
        EXPECT_EQ(!meldungen().isEmpty(), f.meldung) << meldungen().join(u'|').toStdString();
        // The ordinary window's settings are not the long-term ones.
        EXPECT_EQ(w->tem, 0);
        EXPECT_FALSE(w->Frame3->isVisibleTo(w));
        EXPECT_EQ(w->Frame3->title(), QStringLiteral("High Pressure"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("bar"));
    }
    // Registered as live long-term window 1, not as an ordinary window.
    frmLZMessung* w = lz(1);
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_EQ(w->windowTitle(), Sprachtext(QStringLiteral("Mess_Fenstertitel")));
    EXPECT_EQ(G().fenster.LzMessFenster_offen, -1);
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, 1);
    EXPECT_TRUE(G().fenster.MessFenster.value(1).isNull());
    EXPECT_TRUE(w->Timer2->isActive() || G().ablauf.Messschleife_aktiv == -1);
}

TEST_F(LzMessung, SweepFitsByTheMemoryOfTheWindowAndItsTwoCopies)
{
    // 20 bytes a slot, ceil(iv / sr) + 11 live slots and iv + 1 grid slots, three times.
    EXPECT_EQ(Sweep_Speicherbedarf(12000, 1), 3u * 20u * (12000u + 11u + 12001u));
    EXPECT_EQ(Sweep_Speicherbedarf(600000, 100), 3u * 20u * (6000u + 11u + 600001u));
    Speicher_verfuegbar_setzen(Sweep_Speicherbedarf(600000, 100));
    EXPECT_TRUE(Sweep_passt(600000, 100));
    EXPECT_FALSE(Sweep_passt(600001, 100));
    EXPECT_FALSE(Sweep_passt(0, 100));
    EXPECT_FALSE(Sweep_passt(1000, 0));
}

TEST_F(LzMessung, LiveWindowSetsUpItsBench)
{
    struct Fall
    {
        const char* name;
        int banktyp;
        const char* bankbez; // nullptr: no row
        bool portOffen;
        const char* vInfo;
        QStringList aufrufe;
    };
    const Fall faelle[] = {
        {"converter, drive bench", 0, "Halle 2 TALVEX bench neu", false, "CDPos.", {"Port_init", "Ausgang_setzen(1)"}},
        {"converter, other bench", 0, "Werkbank", false, "", {"Port_init", "Ausgang_setzen(1)"}},
        {"Tornavix, port opens", 1, "Talvex Bench", true, "Vol.", {"ComportInit", "TVinit"}},
        {"Tornavix, port does not open", 1, nullptr, false, "Vol.", {"ComportInit"}},
    };
    int bank = 1;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        einstellungen(f.banktyp);
        G().cfg.BankID = ++bank;
        if (f.bankbez)
            sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez) VALUES (?, ?)"), {bank, QString::fromLatin1(f.bankbez)});
        portOffen = f.portOffen;
        geraet->clear();
        frmLZMessung* w = neuesFenster1();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->vInfo, QString::fromLatin1(f.vInfo));
        EXPECT_EQ(*geraet, f.aufrufe);
    }
}

// Buttons and main-window entries per state.
TEST_F(LzMessung, StateTableSwitchesButtonsAndMenus)
{
    haupt->show();
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("St"), QStringLiteral("Dauertest\\/ok"));
    Neue_Messung_starten(0, 0);
    ASSERT_TRUE(Messfenster_oeffnen());
    frmLZMessung* w1 = lz(1);
    frmLZMessung* w2 = lz(2);
    ASSERT_TRUE(w1 && w2);

    using O = std::optional<bool>;
    struct Zeile
    {
        const char* name;
        int fenster;
        int16_t zustand;
        bool start, pause, analyse, drucken, speichern;
        const char* pauseText; // nullptr: not set by this state
        O mnuOptionenSettings, mnuOptionenPSI, schleife, messidBleibt;
    };
    const Zeile zeilen[] = {
        {"recorded", 1, Zustand_Gemessen, false, true, true, true, true, "Mess_Weiter", false, false, false, {}},
        {"ready", 1, Zustand_Bereit, true, true, false, false, false, "Mess_Messung", true, true, true, false},
        {"loaded", 2, Zustand_Geladen, false, false, true, true, true, nullptr, {}, {}, {}, false},
        {"loaded after a channel choice", 2, Zustand_Geladen_Auswahl, false, false, true, true, true, nullptr, {}, {}, {},
         true},
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        frmLZMessung* w = z.fenster == 1 ? w1 : w2;
        G().fenster.LzMessFensterNr = static_cast<int16_t>(z.fenster);
        w->Messid = 42;
        w->txtBemerkungen->setPlainText(QStringLiteral("typed"));
        const int16_t schleifeVorher = G().ablauf.Messschleife_aktiv;
        w->Zustand(z.zustand);

        EXPECT_EQ(w->propZustand, z.zustand);
        EXPECT_EQ(w->start->isEnabled(), z.start);
        EXPECT_EQ(w->pause->isEnabled(), z.pause);
        EXPECT_EQ(w->Command1->isEnabled(), z.analyse);
        EXPECT_EQ(w->CmdDrucken->isEnabled(), z.drucken);
        EXPECT_EQ(w->CmdSpeichern->isEnabled(), z.speichern);
        EXPECT_TRUE(w->CmdRegler->isEnabled());
        EXPECT_EQ(haupt->mnuMessungDetailanalyse->isEnabled(), z.analyse);
        EXPECT_EQ(haupt->mnuFilePrint->isEnabled(), z.drucken);
        EXPECT_EQ(haupt->mnuFileSave->isEnabled(), z.speichern);
        if (z.pauseText) {
            EXPECT_EQ(w->pause->text(), Sprachtext(QString::fromLatin1(z.pauseText)));
        }
        if (z.mnuOptionenSettings) {
            EXPECT_EQ(haupt->mnuOptionenSettings->isEnabled(), *z.mnuOptionenSettings);
        }
        if (z.mnuOptionenPSI) {
            EXPECT_EQ(haupt->mnuOptionenPSI->isEnabled(), *z.mnuOptionenPSI);
        }
        if (z.schleife) {
            EXPECT_EQ(G().ablauf.Messschleife_aktiv, *z.schleife ? -1 : 0);
            EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, *z.schleife ? -1 : 0);
        } else {
            EXPECT_EQ(G().ablauf.Messschleife_aktiv, schleifeVorher) << "a stored window leaves the live loop alone";
        }
        if (z.messidBleibt) {
            EXPECT_EQ(w->Messid, *z.messidBleibt ? 42 : 0);
        }
        EXPECT_EQ(w->txtBemerkungen->toPlainText(),
                  z.zustand == Zustand_Bereit ? QStringLiteral("Dauertest\nok") : QStringLiteral("typed"));
    }
}

// The first close of the ready live window is refused and ends the live loop, which then
// unloads the window.
TEST_F(LzMessung, CloseEndsTheLiveLoopAndUnloadsWindowOne)
{
    G().fenster.LzMessFenster_offen = 0;
    Neue_Messung_starten(0, 0);
    QPointer<frmLZMessung> w1 = lz(1);
    ASSERT_TRUE(w1);
    ASSERT_TRUE(waitUntil([&] { return !w1->Timer2->isActive(); })) << "the live loop never started";
    EXPECT_FALSE(Fenster_entladen(w1)) << "the ready live window closed at the first request";
    EXPECT_TRUE(w1);
    EXPECT_EQ(G().fenster.LzMessFenster_offen, 0);
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);
    ASSERT_TRUE(waitUntil([&] { return w1.isNull(); })) << "window 1 stayed";
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(G().fenster.LzMessFensterNr, 0);
    EXPECT_TRUE(haupt->mnuFileNew->isEnabled());
    EXPECT_EQ(Messplatz_holen().fenster(), nullptr);
}

// Closing a stored long-term window leaves the live one alone: window 1 keeps its recording, its
// state, its loop and its analysis, and the electronics hear no "SB!". (Any long-term window's
// close used to end the live loop: window 1 then unloaded and offered its recording for saving.)
// Only window 1's own close asks for the recording and puts the electronics to standby.
TEST_F(LzMessung, ClosingAStoredWindowLeavesTheLiveOneAndItsRecording)
{
    TornavixSimProzess sim;
    ASSERT_TRUE(sim.starten(home.file(QStringLiteral("sim.log")), 100));
    Simulatorgeraet_einsetzen();
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n[LzMessung]\niv=6000\nsr=100\n").arg(sim.pty()));
    G().cfg.Banktyp = 1;
    QPointer<frmLZMessung> w1 = neuesFenster1();
    ASSERT_TRUE(w1);
    ASSERT_EQ(w1->tvmess, -1) << meldungen().join(u'|').toStdString();

    // Window 1 holds a recording of 60 samples.
    Messpuffer p;
    w1->Messpuffer_uebergeben(p);
    for (int k = 1; k <= 60; ++k) {
        p.ti[static_cast<size_t>(k)] = 100 * k;
        p.a[static_cast<size_t>(k)] = static_cast<float>(k % 24) - 12.f;
    }
    w1->Messpuffer_uebernehmen(p);
    w1->t_max = 60;
    w1->Zustand(Zustand_Gemessen);
    ASSERT_TRUE(waitUntil([&] { return w1->Timer2->isActive(); }));

    const auto gespeichertesSchliessen = [&] {
        EXPECT_TRUE(Messfenster_oeffnen());
        QPointer<frmLZMessung> w = lz(G().fenster.LzMessFensterAnzahl);
        EXPECT_TRUE(w);
        if (!w)
            return;
        w->Zustand(Zustand_Geladen);
        G().fenster.LzMessFensterNr = 1; // window 1 was activated last
        EXPECT_TRUE(Fenster_entladen(w));
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    };
    Dialoge::leeren();
    QSignalSpy takt(w1->Timer2, &QTimer::timeout);
    gespeichertesSchliessen();
    // Window 1's timer ticks on; before, its next tick unloaded it.
    ASSERT_TRUE(waitUntil([&] { return takt.count() >= 2 || w1.isNull(); }));
    ASSERT_TRUE(w1) << "closing the stored window unloaded window 1";
    EXPECT_EQ(G().fenster.LzMessFenster_offen, -1);
    EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
    EXPECT_EQ(w1->t_max, 60);
    EXPECT_EQ(w1->puffer(), p);
    EXPECT_EQ(w1->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << Dialoge::aufrufe().front().text.toStdString();
    EXPECT_FALSE(sim.befehle().contains(QStringLiteral("SB!")));

    // Nor does it take window 1's analysis along.
    G().fenster.LzMessFensterNr = 1;
    w1->Command1->click();
    QPointer<QWidget> analyse1 = G().fenster.LzAnalyseFenster.value(1);
    ASSERT_TRUE(analyse1);
    gespeichertesSchliessen();
    EXPECT_TRUE(analyse1) << "window 1's analysis went with the stored window";
    EXPECT_TRUE(w1);

    // Window 1's own close: its recording is offered, and the electronics go to standby.
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    EXPECT_TRUE(Fenster_entladen(w1));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox6"))});
    ASSERT_TRUE(waitUntil([&] { return w1.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return sim.befehle().contains(QStringLiteral("SB!")); }));
    EXPECT_TRUE(sim.beenden());
}

// The charts: the long-term grid in grey 128, the red limit line in place of a grid line, the
// time lines every tiv, the third sensor's grid from its unit's row, in metric and psi.
TEST_F(LzMessung, ChartsDrawTheLongTermGridLimitsAndTimeLines)
{
    INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tem"), QStringLiteral("-1"));
    sql(QStringLiteral("INSERT INTO Sensor3Einheiten (s3eid, ebez, scmin, scmax, v, n, s) VALUES (1, 'bar', 0, 300, 0, 300, 50)"));
    frmLZMessung* w = neuesFenster1();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tem, -1);
    G().mess.GWL = -1;
    G().ablauf.Liveanzeige_aktiv = 0;
    G().ablauf.Messschleife_aktiv = 0;

    const auto farbeBei = [](const Zeichenflaeche& z, double xAnteil, double wert, double unten, double oben) {
        const auto y = Diagramm_y(wert, unten, oben, z.ScaleHeight());
        return z.bild().pixelColor(z.pixel(xAnteil * z.ScaleWidth(), *y));
    };

    struct Fall
    {
        const char* name;
        float e;
        float grau1, rot1; // a grid value and a limit line of the respiratory chart (display units)
        float grau2;       // a grid value of the middle-pressure chart
    };
    const Fall faelle[] = {{"metric", 1.0f, 25, 5, 17.5f}, {"psi", 14.5038f, 150, 50, 150}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        G().cfg.Einheitenfaktor = f.e;
        w->a_min = -f.rot1;
        w->a_max = f.rot1;
        w->mess_init();
        const Zeichenflaeche& p1 = *w->Picture1;
        const Zeichenflaeche& p2 = *w->Picture2;
        EXPECT_EQ(farbeBei(p1, 0.1, f.grau1, -10 * f.e, 30 * f.e), grau);
        EXPECT_EQ(farbeBei(p1, 0.1, f.rot1, -10 * f.e, 30 * f.e), rot);
        EXPECT_EQ(farbeBei(p2, 0.1, f.grau2, 5 * f.e, 20 * f.e), grau);
        // Time lines at 2400 .. 9600 ms of 12000, none between.
        for (const double ms : {2400.0, 4800.0, 7200.0, 9600.0})
            EXPECT_EQ(farbeBei(p1, ms / 12000, f.grau1 + 0.4f * f.e, -10 * f.e, 30 * f.e), grau) << ms;
        EXPECT_NE(farbeBei(p1, 3600.0 / 12000, f.grau1 + 0.4f * f.e, -10 * f.e, 30 * f.e), grau);
    }

    // The third sensor: grid from its unit's row (lines every 50 up to 300) or, without a row,
    // at 100 and 200 of the range 0 .. 220.
    G().cfg.Einheitenfaktor = 1.0f;
    w->mess_init();
    EXPECT_EQ(farbeBei(*w->Picture3, 0.5, 250, 0, 300), grau);
    EXPECT_EQ(Tag(w->Frame3), QStringLiteral("300"));
    sql(QStringLiteral("DELETE FROM Sensor3Einheiten"));
    w->scmin = 0;
    w->scmax = 220;
    w->mess_init();
    EXPECT_EQ(farbeBei(*w->Picture3, 0.5, 100, 0, 220), grau);
    EXPECT_NE(farbeBei(*w->Picture3, 0.5, 150, 0, 220), grau);
}

// With the psi display the extremes and the limit lines are compared in one unit.
TEST_F(LzMessung, BrokenLimitTurnsRedInPsi)
{
    frmLZMessung* w = neuesFenster1();
    ASSERT_TRUE(w);
    G().mess.GWL = -1;
    const float e = 14.5038f;
    G().cfg.Einheitenfaktor = e;
    struct Fall
    {
        float amax;
        bool rot;
    };
    for (const Fall f : {Fall{6, true}, Fall{4, false}}) {
        SCOPED_TRACE(f.amax);
        w->propZustand = 0;
        w->t = 0;
        w->a_max = 5 * e;
        w->a_min = -5 * e;
        w->amax = f.amax;
        w->amin = -1;
        w->Anzeigewerte_aktualisieren();
        EXPECT_EQ(farbeVon(w->AtO) == rot, f.rot);
        EXPECT_NE(farbeVon(w->ATU), rot);
    }
}

// Buffer_konvert is the devices' one: linear steps between samples, and a long sweep at a
// longer period keeps its last sample.
TEST_F(LzMessung, BufferKonvertResamplesOntoOneMillisecond)
{
    frmLZMessung* w = neuesFenster1();
    ASSERT_TRUE(w);
    G().ablauf.Liveanzeige_aktiv = 0;
    G().ablauf.Messschleife_aktiv = 0;

    Messpuffer p;
    p.dimensionieren(w->imax + 10);
    p.ti[1] = 10;
    p.ti[2] = 14;
    p.a[1] = 0;
    p.a[2] = 8;
    w->Messpuffer_uebernehmen(p);
    w->t_max = 2;
    w->Buffer_konvert();
    ASSERT_EQ(w->t_max, 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_FLOAT_EQ(w->puffer().a[static_cast<size_t>(i)], static_cast<float>(2 * (i - 1))) << i;

    // Ten minutes at 100 ms.
    w->iv = 600000;
    w->sr = 100;
    w->ivl_aendern();
    ASSERT_EQ(w->imax, 6000);
    Messpuffer q;
    w->Messpuffer_uebergeben(q);
    for (int k = 1; k <= 6000; ++k) {
        q.ti[static_cast<size_t>(k)] = 100 * k;
        q.a[static_cast<size_t>(k)] = static_cast<float>(k);
    }
    w->Messpuffer_uebernehmen(q);
    w->t_max = 6000;
    w->Buffer_konvert();
    EXPECT_EQ(w->t_max, 600000 - 99);
    EXPECT_FLOAT_EQ(w->puffer().a[static_cast<size_t>(w->t_max)], 6000.f);
    EXPECT_EQ(w->sr, 1);
}

// The analysis and the table of the long-term family open on a window holding a test curve.
TEST_F(LzMessung, AnalysisAndTableOpenOnTheWindow)
{
    haupt->show();
    frmLZMessung* w = neuesFenster1();
    ASSERT_TRUE(w);
    w->Funktionsgen();
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    ASSERT_GT(w->t_max, 1000);
    G().fenster.LzMessFensterNr = 1;
    Tag_setzen(w->txtReglertyp, QStringLiteral("0"));
    w->txtReglertyp->setText(QStringLiteral("TW 300"));

    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QPointer<QWidget> analyse = G().fenster.LzAnalyseFenster.value(1);
    ASSERT_TRUE(analyse);
    EXPECT_EQ(analyse->objectName(), QStringLiteral("frmLzAnalyse"));
    const QLabel* gesamt = analyse->findChild<QLabel*>(QStringLiteral("Label12"));
    ASSERT_TRUE(gesamt);
    EXPECT_EQ(G().mess.AtemarbeitErgebnis, gesamt->text());

    QTest::mouseClick(w->CmdTabelle, Qt::LeftButton);
    QPointer<QWidget> tabelle = G().fenster.LzTabellenFenster.value(1);
    ASSERT_TRUE(tabelle);
    EXPECT_EQ(tabelle->objectName(), QStringLiteral("frmLzTabelle"));
    EXPECT_TRUE(tabelle->windowTitle().startsWith(Sprachtext(QStringLiteral("Tab_Ueberschrift"))))
        << tabelle->windowTitle().toStdString();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // Both sit in fixed frames, and a frame that becomes active makes its window's number current.
    for (QWidget* fenster : {analyse.data(), tabelle.data()}) {
        SCOPED_TRACE(fenster->objectName().toStdString());
        auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
        ASSERT_TRUE(rahmen);
        EXPECT_EQ(rahmen->minimumSize(), rahmen->maximumSize());
        EXPECT_FALSE(rahmen->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        rahmen->mdiArea()->setActiveSubWindow(nullptr);
        G().fenster.LzMessFensterNr = 0;
        rahmen->mdiArea()->setActiveSubWindow(rahmen);
        EXPECT_EQ(G().fenster.LzMessFensterNr, 1);
    }
}

// Window 1 on the simulated converter: live samples of the calibrated curve, the drive off at
// load and switched by the Breathing button.
TEST_F(LzMessung, LiveWindowOnTheSimulatedConverter)
{
    auto* port = new SimulatedParallelPort(Clock::current(), 10);
    Umio::setPort(std::unique_ptr<ParallelPort>(port));
    Simulatorgeraet_einsetzen();
    einstellungen(0, QStringLiteral("[LzMessung]\niv=6000\nsr=10\n"));
    frmLZMessung* w = neuesFenster1();
    ASSERT_TRUE(w);
    EXPECT_FALSE(port->antriebAn());
    ASSERT_TRUE(waitUntil([&] { return w->t >= 20; })) << "no live samples";
    // One sample per 10 ms, the times rising.
    for (int k = 2; k <= 20; ++k)
        EXPECT_GT(w->puffer().ti[static_cast<size_t>(k)], w->puffer().ti[static_cast<size_t>(k - 1)]);
    EXPECT_GT(w->puffer().b[5], 0.f) << "the middle pressure is calibrated";

    QTest::mouseClick(w->start, Qt::LeftButton);
    EXPECT_TRUE(port->antriebAn());
    EXPECT_EQ(w->start->text(), Sprachtext(QStringLiteral("Mess_BeatmungAus")));
    QTest::mouseClick(w->start, Qt::LeftButton);
    EXPECT_FALSE(port->antriebAn());
    delete w;
    Umio::setPort(nullptr);
}

// Window 1 on the simulated electronics: the long-term start-up, then the values polled.
TEST_F(LzMessung, LiveWindowStartsTheSimulatedElectronics)
{
    TornavixSimProzess sim;
    ASSERT_TRUE(sim.starten(home.file(QStringLiteral("sim.log")), 100));
    Simulatorgeraet_einsetzen();
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(sim.pty()));
    G().cfg.Banktyp = 1;
    frmLZMessung* w = neuesFenster1();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(w->vInfo, QStringLiteral("Vol."));
    const QStringList start = sim.befehle().mid(0, 5);
    EXPECT_EQ(start, (QStringList{QStringLiteral("CI!"), QStringLiteral("CC!1"), QStringLiteral("CP!2400"),
                                  QStringLiteral("CV!2500"), QStringLiteral("SP!")}));
    EXPECT_FALSE(sim.befehle().contains(QStringLiteral("VE?")));
    // Live values from the polled frames.
    ASSERT_TRUE(waitUntil([&] { return sim.befehle().count(QStringLiteral("CM?")) >= 5 && w->t >= 5; }));
    EXPECT_GT(w->tvmittel, 0.f);
    delete w;
    EXPECT_EQ(sim.offeneDeskriptoren(), 0) << "serial port left open";
    EXPECT_TRUE(sim.beenden());
}
