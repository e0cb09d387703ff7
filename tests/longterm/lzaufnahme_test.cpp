// The long-term recording: a sweep of the simulated converter and of the simulated electronics
// recorded on the program's timers while windows paint, what the window shows after it, and
// where it hands the recording over.
#include "archive/Archivbefehle.h"
#include "longterm/frmLZMessung.h"

#include "archive/Bufferoeffnen.h"
#include "analysis/Analyse.h"
#include "analysis/atemarbeit.h"
#include "analysis/Tabelle.h"
#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Nachbardienste.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "devices/Umio.h"
#include "longterm/LzAufnahme.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedParallelPort.h"
#include "support/ManualClock.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QToolButton>
#include <QWindow>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>
#include <vector>

namespace {

frmLZMessung* lz(int nr)
{
    return qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(nr).data());
}

// An inspection whose running step is a measurement step.
class Messschrittlauf final : public Pruefungslauf
{
public:
    QString Spalte(int n) const override { return n == Pruefung::kMethodenid ? QStringLiteral("4") : QString(); }
    bool Spalten_setzen(const Spaltenwerte&) override { return true; }
    bool Spalten_ablegen(QSqlDatabase&, const Spaltenwerte&) const override { return true; }
    void Spalten_anzeigen(const Spaltenwerte&) override {}
    QString Messungsbox(int) const override { return {}; }
    void Messungsbox_setzen(int, const QString&) override {}
    QString Sensor3Bez() const override { return {}; }
    QString Sensor3Einheit() const override { return {}; }
    void Sensor3_setzen(const QString&, const QString&) override {}
    void Datagrid_Naechste_Zeile() override {}
};

// What a timer saw every 100 ms while the sweep ran.
struct Beobachtung
{
    bool fensterAn = false;
    int32_t t = 0;
    bool antriebAn = false;
    // The progress window shown: whose window it is, the window it stays above, and whether it
    // is kept above every other program.
    bool status = false;
    const QWidget* statusEltern = nullptr;
    const QWindow* statusUeber = nullptr;
    bool statusImmerOben = false;
};

// The program's clock for a sweep that runs alike on every machine: it stands still but when the
// recording's timer fires, and then moves on by the interval the timer was set to, as on a
// machine whose timers are exact. With `spaet`, every fourth tick comes 1 ms late, as on a loaded
// machine (which gave up a fifth to a quarter of a 1-ms sweep's slots).
class Taktuhr final : public QObject, public Clock
{
public:
    int64_t ms() const override { return m_ms; }
    bool spaet = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Timer)
            if (auto* t = qobject_cast<QTimer*>(o); t && dynamic_cast<LzAufnahme*>(t->parent())) {
                m_ms += t->interval();
                if (spaet && ++m_takte % 4 == 0)
                    m_ms += 1;
            }
        return false;
    }

private:
    int64_t m_ms = 1000000;
    int m_takte = 0;
};

// Channel 1 of a stored sweep as a reopen reads it: sample k at its time from the step.
struct GespeicherterSweep
{
    int32_t punktzahl = 0;
    float xSchritt = 0;
    float minimum = 0;
    float maximum = 0;
    std::vector<int32_t> ti; // 1-based, as the window's buffers
    std::vector<float> a;
};

std::optional<GespeicherterSweep> sweepLesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray b = f.readAll();
    const auto gelesen = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
    if (!gelesen.inhalt || gelesen.inhalt->kanaele.empty())
        return std::nullopt;
    const Bufferdatei::Kanal& k = gelesen.inhalt->kanaele[0];
    GespeicherterSweep s;
    s.punktzahl = gelesen.inhalt->kopf.Punktzahl;
    s.xSchritt = k.kopf.xSchritt;
    s.minimum = k.kopf.Wertminimum;
    s.maximum = k.kopf.Wertmaximum;
    const float schritt = Bufferdatei::Schritt_lesen(k.kopf);
    s.ti.assign(static_cast<size_t>(s.punktzahl) + 1, 0);
    s.a.assign(static_cast<size_t>(s.punktzahl) + 1, 0.f);
    for (int32_t i = 1; i <= s.punktzahl; ++i) {
        s.ti[static_cast<size_t>(i)] = Bufferdatei::Zeit_ms(i, 0, s.xSchritt);
        s.a[static_cast<size_t>(i)] = Bufferdatei::Wert(k.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(k, static_cast<size_t>(i - 1)));
    }
    return s;
}

/// Times (ms) at which the breathing pressure falls through zero: the start of each breath.
std::vector<int32_t> atemanfaenge(const GespeicherterSweep& s)
{
    std::vector<int32_t> t;
    for (size_t k = 2; k < s.a.size(); ++k)
        if (s.a[k - 1] > 0 && s.a[k] <= 0)
            t.push_back(s.ti[k]);
    return t;
}

/// The total breathing work of a stored sweep of breathing pressure only, as its analysis gives it.
std::optional<float> atemarbeit(const GespeicherterSweep& s, int32_t tiv)
{
    const std::vector<float> v(s.a.size(), 0.f);
    AtemarbeitEingabe e;
    e.ti = s.ti;
    e.a = s.a;
    e.v = v;
    e.modus = Atemmodus::Druck;
    e.t_max = s.punktzahl;
    e.tiv = tiv;
    e.jedeProbe = true;
    return Atemarbeit_berechnen(e).gesamt;
}

QWidget* fortschrittsfenster()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Status") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class LzAufnahmeTest : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        G().fenster.Langzeitmodus = -1;
        G().cfg.Sprache = QStringLiteral("EN ");
        G().cfg.Messautomatik = false;
        G().cfg.Chipkarte_aktiv = false;
        Dialoge::skripten(true);
        Dialoge::leeren();
    }

    void TearDown() override
    {
        MessfensterTest::TearDown();
        Pruefung::fPruefung_setzen(nullptr);
        G().ablauf.PruefStatus = 0;
        Umio::setPort(nullptr);
    }

    frmLZMessung* fenster1(int banktyp, const QString& lzMessung)
    {
        einstellungen(banktyp, QStringLiteral("[LzMessung]\n") + lzMessung);
        G().cfg.Banktyp = static_cast<int16_t>(banktyp);
        Neue_Messung_starten(0, 0);
        frmLZMessung* w = lz(1);
        if (w)
            waitUntil([&] { return w->t > 2; });
        return w;
    }

    /// Converter bench 2 on the simulated converter (its curve on `uhr`, one breath every
    /// `periode` ms), with the archive, a regulator to save for and a data folder; the data folder.
    QString simulierteBankMitArchiv(const Clock& uhr = Clock::current(), double periode = 2400)
    {
        Umio::setPort(std::make_unique<SimulatedParallelPort>(uhr, 10, periode));
        Simulatorgeraet_einsetzen();
        Archiv_anbinden(*haupt);
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez) VALUES (2, 'Werkbank')"));
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr) VALUES (123456000002, 'TW1234', 'SN-2')"));
        G().cfg.BankID = 2;
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().ident.Stationsnummer = QStringLiteral("000042");
        const QString daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        return daten;
    }

    /// Clicks Measure while a timer looks at the window every 100 ms.
    std::vector<Beobachtung> messen(frmLZMessung& w, const SimulatedParallelPort* port = nullptr)
    {
        std::vector<Beobachtung> gesehen;
        QTimer blick;
        QObject::connect(&blick, &QTimer::timeout, [&] {
            Beobachtung b{w.isEnabled(), w.t, port && port->antriebAn()};
            if (const QWidget* s = fortschrittsfenster()) {
                b.status = true;
                b.statusEltern = s->parentWidget();
                b.statusUeber = s->windowHandle() ? s->windowHandle()->transientParent() : nullptr;
                b.statusImmerOben = s->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            }
            gesehen.push_back(b);
        });
        blick.start(100);
        QTest::mouseClick(w.pause, Qt::LeftButton);
        blick.stop();
        return gesehen;
    }

    // Outlives the simulated converter that runs on it.
    Taktuhr taktuhr;
};

// A converter sweep of two seconds at 10 ms: true times, calibrated values, the drive on while
// it runs; the program paints meanwhile but takes no input, and the progress window stays above
// the main window; afterwards the window shows the recording and the slots after it are empty.
TEST_F(LzAufnahmeTest, ConverterSweepRunsOnTimersAndShowsTheRecording)
{
    haupt->show();
    auto* port = new SimulatedParallelPort(Clock::current(), 10);
    Umio::setPort(std::unique_ptr<ParallelPort>(port));
    Simulatorgeraet_einsetzen();
    sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez) VALUES (2, 'Werkbank')"));
    G().cfg.BankID = 2;
    frmLZMessung* w = fenster1(0, QStringLiteral("iv=2000\ntiv=2400\nsr=10\n"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->imax, 200);
    ASSERT_TRUE(waitUntil([&] { return w->t > 150; })) << "the live display did not fill the buffers";

    const std::vector<Beobachtung> gesehen = messen(*w, port);

    // Alive: the timer ran during the sweep, saw the window disabled and the samples advancing.
    ASSERT_GE(gesehen.size(), 15u);
    int laufend = 0;
    int ohneAntrieb = 0;
    for (size_t i = 1; i < gesehen.size(); ++i)
        if (gesehen[i].t > gesehen[i - 1].t) {
            ++laufend;
            EXPECT_FALSE(gesehen[i].fensterAn);
            if (!gesehen[i].antriebAn)
                ++ohneAntrieb;
        }
    EXPECT_GE(laufend, 10);
    // On a loaded machine one look may fall on an edge of the sweep (the live display's last
    // sample before the drive starts, or the end after it stopped); never more than that.
    EXPECT_LE(ohneAntrieb, 1);
    // The progress window belongs to the main window for the whole sweep: a click on the main
    // window cannot bury it (it stayed a window of its own, and one click hid it for the rest of
    // the sweep), and it is not kept above other programs.
    int mitFortschritt = 0;
    for (const Beobachtung& b : gesehen) {
        if (!b.status)
            continue;
        ++mitFortschritt;
        EXPECT_EQ(b.statusEltern, haupt.get());
        EXPECT_EQ(b.statusUeber, haupt->windowHandle());
        EXPECT_FALSE(b.statusImmerOben);
    }
    EXPECT_GE(mitFortschritt, 10);
    EXPECT_FALSE(fortschrittsfenster()) << "the progress window stayed after the sweep";
    EXPECT_FALSE(port->antriebAn()) << "the drive stayed on";
    EXPECT_TRUE(w->isEnabled());

    // Samples every 10 ms with their true times, up to the sweep's end.
    const Messpuffer& p = w->puffer();
    ASSERT_GE(w->t_max, 150);
    ASSERT_LE(w->t_max, 200);
    for (int32_t k = 2; k <= w->t_max; ++k)
        ASSERT_GT(p.ti[static_cast<size_t>(k)], p.ti[static_cast<size_t>(k - 1)]) << k;
    EXPECT_GE(p.ti[static_cast<size_t>(w->t_max)], 1900);
    // Calibrated pressures of the breathing curve, not voltages.
    float amin = 1e9f, amax = -1e9f;
    for (int32_t k = 1; k <= w->t_max; ++k) {
        amin = std::min(amin, p.a[static_cast<size_t>(k)]);
        amax = std::max(amax, p.a[static_cast<size_t>(k)]);
    }
    EXPECT_LT(amin, 0.f);
    EXPECT_GT(amax - amin, 1.f);
    EXPECT_FLOAT_EQ(w->amax, amax);
    // What the live display wrote after the sweep's last slot is gone.
    for (size_t k = static_cast<size_t>(w->t_max) + 1; k <= static_cast<size_t>(w->imax); ++k) {
        ASSERT_EQ(p.ti[k], 0) << k;
        ASSERT_EQ(p.a[k], 0.f) << k;
    }
    EXPECT_EQ(w->propZustand, Zustand_Gemessen);
    EXPECT_EQ(w->pause->text(), Sprachtext(QStringLiteral("Mess_Weiter")));
    EXPECT_FALSE(w->AtO->text().isEmpty());
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    delete w;
}

// A 1-ms sweep of the simulated converter on a clock that serves one timer tick in four late:
// the late readings gave their slots up, and the sweep was stored as if every slot had been
// taken, on a time axis a fifth too short, its breaths 1.9 s apart instead of 2.4. It is stored
// on the time it ran: a sample every ms for the sweep's length, the breaths at the simulated
// period, the extremes of the samples taken and the breathing work of a sweep that lost no
// slot. That sweep, on a clock without late ticks, is stored sample for sample.
TEST_F(LzAufnahmeTest, SweepWithLateTicksIsStoredOnTheTimeItRan)
{
    // Two breaths of the simulated 2.4-s cycle after the trigger: the analysis of breathing
    // pressure alone needs its marks more than a second apart.
    constexpr int32_t kIv = 5000;
    constexpr int32_t kPeriode = 2400;
    const QString daten = simulierteBankMitArchiv(taktuhr, kPeriode);
    struct Lauf
    {
        const char* name;
        bool spaet;
        GespeicherterSweep datei;
    };
    Lauf laeufe[] = {{"no late tick", false, {}}, {"one tick in four late", true, {}}};
    for (Lauf& l : laeufe) {
        SCOPED_TRACE(l.name);
        G().fenster.LzMessFenster_offen = 0;
        delete lz(1);
        frmLZMessung* w = fenster1(0, QStringLiteral("iv=%1\ntiv=%2\nsr=1\n").arg(kIv).arg(kPeriode));
        ASSERT_TRUE(w);
        ASSERT_EQ(w->imax, kIv);
        taktuhr.spaet = l.spaet;
        {
            UhrTausch tausch(&taktuhr);
            qApp->installEventFilter(&taktuhr);
            QTest::mouseClick(w->pause, Qt::LeftButton);
            qApp->removeEventFilter(&taktuhr);
        }
        ASSERT_EQ(w->propZustand, Zustand_Gemessen);

        // The window holds a sample for every ms of the sweep, as the stored file does.
        const Messpuffer& p = w->puffer();
        EXPECT_EQ(w->t_max, kIv);
        for (int32_t k = 1; k <= w->t_max; ++k)
            if (p.ti[static_cast<size_t>(k)] != k) {
                ADD_FAILURE() << "slot " << k << " holds the time " << p.ti[static_cast<size_t>(k)];
                break;
            }

        w->reglerSetzen(QStringLiteral("123456000002"));
        int16_t fehler = 0;
        w->Speichern(QString(), fehler);
        ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
        const auto datei = sweepLesen(daten + QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(w->Messid)));
        ASSERT_TRUE(datei);
        EXPECT_FLOAT_EQ(datei->xSchritt, 0.001f);
        EXPECT_NEAR(datei->punktzahl, kIv, 1);
        EXPECT_EQ(datei->punktzahl, w->t_max);
        // The extremes of the samples taken: interpolation adds none.
        EXPECT_FLOAT_EQ(datei->maximum, w->amax);
        EXPECT_FLOAT_EQ(datei->minimum, w->amin);
        // A breath every 2.4 s on the stored time axis.
        const std::vector<int32_t> anfaenge = atemanfaenge(*datei);
        ASSERT_GE(anfaenge.size(), 2u);
        for (size_t i = 1; i < anfaenge.size(); ++i)
            EXPECT_NEAR(anfaenge[i] - anfaenge[i - 1], kPeriode, 2) << i;
        l.datei = *datei;
    }

    // The late sweep stored agrees with the one that lost no slot.
    const GespeicherterSweep& puenktlich = laeufe[0].datei;
    const GespeicherterSweep& spaet = laeufe[1].datei;
    EXPECT_NEAR(spaet.maximum, puenktlich.maximum, 0.2);
    EXPECT_NEAR(spaet.minimum, puenktlich.minimum, 0.2);
    const auto arbeitPuenktlich = atemarbeit(puenktlich, kPeriode);
    const auto arbeitSpaet = atemarbeit(spaet, kPeriode);
    ASSERT_TRUE(arbeitPuenktlich);
    ASSERT_TRUE(arbeitSpaet);
    EXPECT_GT(*arbeitPuenktlich, 0.f);
    EXPECT_NEAR(*arbeitSpaet, *arbeitPuenktlich, 0.05 * *arbeitPuenktlich);
    G().fenster.LzMessFenster_offen = 0;
    delete lz(1);
    Umio::setPort(nullptr);
}

// A sweep of the simulated electronics: the drive for the sweep's cycles, then a sample every
// sr ms from the streamed frames.
TEST_F(LzAufnahmeTest, TornavixSweepDrivesTheCyclesOfTheSweep)
{
    TornavixSimProzess sim;
    ASSERT_TRUE(sim.starten(home.file(QStringLiteral("sim.log")), 100));
    Simulatorgeraet_einsetzen();
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n[LzMessung]\niv=6000\ntiv=2400\nsr=20\n").arg(sim.pty()));
    G().cfg.Banktyp = 1;
    Neue_Messung_starten(0, 0);
    frmLZMessung* w = lz(1);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();

    messen(*w);
    EXPECT_TRUE(sim.befehle().contains(QStringLiteral("CC!2")));
    EXPECT_TRUE(sim.befehle().contains(QStringLiteral("SR!")));
    const Messpuffer& p = w->puffer();
    ASSERT_GE(w->t_max, 250);
    for (int32_t k = 2; k <= w->t_max; ++k)
        ASSERT_GT(p.ti[static_cast<size_t>(k)], p.ti[static_cast<size_t>(k - 1)]) << k;
    float bmax = 0;
    for (int32_t k = 1; k <= w->t_max; ++k)
        bmax = std::max(bmax, p.b[static_cast<size_t>(k)]);
    EXPECT_GT(bmax, 0.f) << "no middle pressure from the frames";
    EXPECT_EQ(w->tvMotorlaeuft, 0);
    EXPECT_EQ(w->propZustand, Zustand_Gemessen);
    delete w;
    EXPECT_TRUE(sim.beenden());
}

// Where a recording goes: the automatic procedure goes on at once, otherwise the window shows
// it; an inspection's measurement step asks whether to keep it and is ready for a repeat. Measure
// with the live display off records nothing and warns only of electronics that are not ready.
TEST_F(LzAufnahmeTest, HandOverAndMeasureWithoutLiveDisplay)
{
    struct Fall
    {
        const char* name;
        bool automatik;
        bool pruefung;
        int16_t zustand;
        QStringList meldungen; // text keys, in order
    };
    const Fall faelle[] = {
        {"automatic procedure", true, false, Zustand_Bereit, {"Mess_Msgbox4"}},
        {"by hand", false, false, Zustand_Gemessen, {}},
        {"inspection step, not kept", false, true, Zustand_Bereit, {"Mess_Msgbox4"}},
    };
    Messschrittlauf lauf;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        G().fenster.LzMessFenster_offen = 0;
        delete lz(1);
        G().cfg.BankID = 0; // no bench row: the test curve
        frmLZMessung* w = fenster1(0, QStringLiteral("iv=300\nsr=10\n"));
        ASSERT_TRUE(w);
        G().cfg.Messautomatik = f.automatik;
        Pruefung::fPruefung_setzen(f.pruefung ? &lauf : nullptr);
        G().ablauf.PruefStatus = f.pruefung ? 1 : 0;

        messen(*w);
        EXPECT_EQ(w->propZustand, f.zustand);
        if (f.pruefung) {
            EXPECT_FALSE(w->CmdRegler->isEnabled()) << "the run keeps the regulator";
        }
        ASSERT_EQ(meldungen().size(), f.meldungen.size()) << meldungen().join(u'|').toStdString();
        for (int i = 0; i < f.meldungen.size(); ++i)
            EXPECT_TRUE(meldungen()[i].startsWith(Sprachtext(f.meldungen[i])));
        if (f.zustand == Zustand_Gemessen) {
            // The test curve of a bench without its row.
            EXPECT_NEAR(w->puffer().a[10], 6.0 * std::sin(-10 * 0.002617573), 1e-5);
            EXPECT_FLOAT_EQ(w->puffer().b[10], 8.0f);
        }
        Pruefung::fPruefung_setzen(nullptr);
        G().ablauf.PruefStatus = 0;
    }

    struct Ohne
    {
        int banktyp;
        QStringList meldungen;
    };
    for (const Ohne& o : {Ohne{0, {}}, Ohne{1, {QStringLiteral("Tornavix_Msgbox1")}}}) {
        SCOPED_TRACE(o.banktyp);
        G().fenster.LzMessFenster_offen = 0;
        delete lz(1);
        frmLZMessung* w = fenster1(o.banktyp, QStringLiteral("iv=300\nsr=10\n"));
        ASSERT_TRUE(w);
        Dialoge::leeren();
        G().ablauf.Liveanzeige_aktiv = 0;
        QTest::mouseClick(w->pause, Qt::LeftButton);
        QStringList erwartet;
        for (const QString& k : o.meldungen)
            erwartet << Sprachtext(k);
        EXPECT_EQ(meldungen(), erwartet);
        EXPECT_EQ(w->propZustand, Zustand_Bereit);
        EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
    }
}

// The table's interpolation puts the recorded sweep on the 1-ms grid, and a save afterwards stores
// that step; the next sweep samples at the window's own period again. (It went on sampling every
// 1 ms until the settings dialog was confirmed.)
TEST_F(LzAufnahmeTest, InterpolationIsSavedAtItsStepAndTheNextSweepKeepsItsPeriod)
{
    const QString daten = simulierteBankMitArchiv();

    frmLZMessung* w = fenster1(0, QStringLiteral("iv=2000\ntiv=2400\nsr=100\n"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->imax, 20);
    // A sweep at the window's period: every sample k at or after its slot k x 100 ms (a late
    // timer delays a sample or skips slots, never moves one ahead of its slot, so the stored
    // constant step holds), no more samples than the sweep has slots, and the whole sweep
    // covered. A busy machine skips slots; a 1-ms sweep fails at its first sample.
    const auto rasterPruefen = [&w] {
        const Messpuffer& p = w->puffer();
        ASSERT_GE(w->t_max, 2);
        ASSERT_LE(w->t_max, w->iv / 100);
        for (int32_t k = 1; k <= w->t_max; ++k)
            EXPECT_GE(p.ti[static_cast<size_t>(k)], k * 100) << k;
        EXPECT_GE(p.ti[static_cast<size_t>(w->t_max)], w->iv);
    };
    messen(*w);
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    rasterPruefen();
    if (HasFatalFailure())
        return;

    // Interpolation in the window's table.
    G().fenster.LzMessFensterNr = 1;
    QTest::mouseClick(w->CmdTabelle, Qt::LeftButton);
    auto* tabelle = qobject_cast<Tabelle*>(G().fenster.LzTabellenFenster.value(1).data());
    ASSERT_TRUE(tabelle);
    QTest::mouseClick(tabelle->Command1, Qt::LeftButton);
    ASSERT_EQ(w->sr, 1);
    const int32_t raster = w->t_max;
    ASSERT_GT(raster, 1400);

    // Saved at the step the samples now have.
    w->reglerSetzen(QStringLiteral("123456000002"));
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    QFile f(daten + QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(w->Messid)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const auto gelesen = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
    ASSERT_TRUE(gelesen.inhalt);
    EXPECT_EQ(gelesen.inhalt->kopf.Punktzahl, raster);
    ASSERT_FALSE(gelesen.inhalt->kanaele.empty());
    EXPECT_FLOAT_EQ(gelesen.inhalt->kanaele[0].kopf.xSchritt, 0.001f);

    // Continue: the window is ready for the next sweep at its own period.
    G().cfg.Messautomatik = true;
    QTest::mouseClick(w->pause, Qt::LeftButton);
    ASSERT_EQ(w->propZustand, Zustand_Bereit);
    EXPECT_EQ(w->sr, 100);
    EXPECT_EQ(w->iv, 2000);
    EXPECT_EQ(w->imax, 20);
    ASSERT_TRUE(waitUntil([&] { return w->t > 2; })) << "no live samples";
    G().cfg.Messautomatik = false;
    messen(*w);
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    rasterPruefen();
    delete w;
}

// Interpolation works only on the recording its table shows while window 1 holds it: a table
// of the live display resamples nothing (the next sweep keeps its period), and window 1's table
// and analysis close when it starts a new sweep and when it goes live again after Continue, so
// that none shows another recording under its title. A sweep after an interpolated one is
// stored at its own period.
TEST_F(LzAufnahmeTest, StaleTableResamplesNothingAndCompanionsCloseWithTheNextSweep)
{
    const QString daten = simulierteBankMitArchiv();
    const auto tabelle = [] { return qobject_cast<Tabelle*>(G().fenster.LzTabellenFenster.value(1).data()); };

    frmLZMessung* w = fenster1(0, QStringLiteral("iv=2000\ntiv=2400\nsr=100\n"));
    ASSERT_TRUE(w);
    G().fenster.LzMessFensterNr = 1;
    QTest::mouseClick(w->CmdTabelle, Qt::LeftButton);
    QPointer<Tabelle> live = tabelle();
    ASSERT_TRUE(live);
    Dialoge::leeren();
    QTest::mouseClick(live->Command1, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Tab_Interpolation_veraltet"))});
    EXPECT_EQ(w->sr, 100);
    EXPECT_EQ(w->imax, 20);

    messen(*w);
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    EXPECT_TRUE(waitUntil([&] { return live.isNull(); })) << "the live display's table outlived the sweep";
    ASSERT_GE(w->t_max, 15);

    G().fenster.LzMessFensterNr = 1;
    QTest::mouseClick(w->CmdTabelle, Qt::LeftButton);
    QPointer<Tabelle> tab = tabelle();
    ASSERT_TRUE(tab);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QPointer<QWidget> analyse = G().fenster.LzAnalyseFenster.value(1);
    ASSERT_TRUE(analyse);
    QTest::mouseClick(tab->Command1, Qt::LeftButton);
    ASSERT_EQ(w->sr, 1);

    // Continue without saving: live again, the recording's companions gone, the period back.
    G().cfg.Messautomatik = true;
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    QTest::mouseClick(w->pause, Qt::LeftButton);
    G().cfg.Messautomatik = false;
    ASSERT_EQ(w->propZustand, Zustand_Bereit);
    EXPECT_TRUE(waitUntil([&] { return tab.isNull() && analyse.isNull(); })) << "table or analysis outlived the recording";
    EXPECT_EQ(w->sr, 100);
    EXPECT_EQ(w->imax, 20);

    ASSERT_TRUE(waitUntil([&] { return w->t > 2; })) << "no live samples";
    messen(*w);
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    w->reglerSetzen(QStringLiteral("123456000002"));
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    QFile f(daten + QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(w->Messid)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const auto gelesen = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
    ASSERT_TRUE(gelesen.inhalt);
    EXPECT_EQ(gelesen.inhalt->kopf.Punktzahl, w->t_max);
    ASSERT_FALSE(gelesen.inhalt->kanaele.empty());
    EXPECT_FLOAT_EQ(gelesen.inhalt->kanaele[0].kopf.xSchritt, 0.1f);
    delete w;
}
