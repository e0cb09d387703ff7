// The arithmetic of the calibration windows and the converter calibration window over live
// window 1, on the simulated converter.
#include "app/Menuebefehle.h"
#include "bench/KaliM.h"
#include "bench/KalibTV.h"
#include "bench/Kalibrierfenster.h"
#include "bench/Kalibrierung.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Feldpruefung.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "devices/Kalibrierwerte.h"
#include "devices/MessVariablen.h"
#include "devices/Umio.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedParallelPort.h"
#include "support/Ortszeit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace Kalibrierung;

// The expectations trace one line through (3.267 V, -5.6) and (6.504 V, 4.9). Each end point
// returns its own value exactly. A voltage between the points is interpolated along the line.
TEST(Kalibrierung, LiveValueFollowsTheLineAndHasNoneWithoutOne)
{
    // Channel 1 of the defaults: 3.267 V reads -5.6, 6.504 V reads 4.9.
    EXPECT_FLOAT_EQ(*Livewert(3.267, 3.267, 6.504, -5.6, 4.9), -5.6f);
    EXPECT_FLOAT_EQ(*Livewert(6.504, 3.267, 6.504, -5.6, 4.9), 4.9f);
    // 4.8855 is the midpoint of 3.267 and 6.504, so the value is the midpoint of -5.6 and 4.9:
    // (-5.6 + 4.9) / 2 = -0.35.
    EXPECT_NEAR(*Livewert(4.8855, 3.267, 6.504, -5.6, 4.9), -0.35, 1e-4);
    // Both voltages at 2.0 give no slope, so Livewert returns an empty optional instead of
    // dividing by zero.
    EXPECT_FALSE(Livewert(5.0, 2.0, 2.0, 0, 10)) << "equal voltages make no line";
    // The comma rule: first comma a point, the leading number, nothing reads 0.
    EXPECT_DOUBLE_EQ(Feldwert(QStringLiteral(" 3,267")), 3.267);
    // "1,5,5" becomes "1.5,5" under the comma rule, and only the leading number 1.5 is read.
    EXPECT_DOUBLE_EQ(Feldwert(QStringLiteral("1,5,5")), 1.5);
    // Text with no leading number reads as 0, not as an error.
    EXPECT_DOUBLE_EQ(Feldwert(QStringLiteral("abc")), 0);
}

// Each case traces the same arithmetic. tiv is the time between the two marks, and iv is tiv times
// the whole old cycles in the sweep. For example, 4000 - 1000 gives tiv 3000, and 12000 / 2500 =
// 4.8 keeps 4 cycles, so iv = 12000.
TEST(Kalibrierung, DrivePeriodKeepsTheWholeCyclesOfTheSweep)
{
    struct Fall
    {
        const char* name;
        int32_t erste, zweite, alt;
        double sweep;
        // An empty soll means Antriebsperiode_berechnen must return no period at all.
        std::optional<std::pair<int32_t, int32_t>> soll; // tiv, iv
    };
    const Fall faelle[] = {
        {"12000 / 2500 is 4 cycles", 1000, 4000, 2500, 12000, std::pair{3000, 12000}},
        {"12000 / 2400 is 5 cycles", 1000, 4000, 2400, 12000, std::pair{3000, 15000}},
        {"a sweep shorter than the old cycle holds none", 1000, 3400, 2400, 1500, std::pair{2400, 0}},
        {"no first mark", 0, 4000, 2500, 12000, std::nullopt},
        {"no second mark", 1000, 0, 2500, 12000, std::nullopt},
        {"an old cycle of 0 counts no cycle", 1000, 4000, 0, 12000, std::pair{3000, 0}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto p = Antriebsperiode_berechnen(f.erste, f.zweite, f.alt, f.sweep);
        // This is checked with ASSERT, so a mismatch stops the case before an empty optional is
        // dereferenced below.
        ASSERT_EQ(p.has_value(), f.soll.has_value());
        if (p) {
            EXPECT_EQ(p->tiv, f.soll->first);
            EXPECT_EQ(p->iv, f.soll->second);
        }
    }
}

// The cases pin the accepted ranges as inclusive. iv runs from 1500 to 32000 and tiv goes up to
// 5000, with the limits themselves accepted. A non-number counts like an out-of-range value.
TEST(Kalibrierung, TimingChecksOfSave)
{
    struct Fall
    {
        const char *iv, *tiv, *meldung;
        bool sweep;
    };
    // With both fields bad ("abc" / "abc"), the iv message Opt_Msgbox2 is returned. So iv is
    // checked before tiv, and only the first fault is reported.
    const Fall faelle[] = {
        {"1500", "5000", "", false},           {"32000", "1500", "", false},
        {"1499", "2400", "Opt_Msgbox2", true}, {"32001", "2400", "Opt_Msgbox2", true},
        {"0", "3000", "Opt_Msgbox2", true},    {"12000", "5001", "Opt_Msgbox4", false},
        {"12000", "abc", "Opt_Msgbox4", false}, {"abc", "abc", "Opt_Msgbox2", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.iv) + " / " + f.tiv);
        const Zeitfehler z = Zeitfelder_pruefen(QLatin1String(f.iv), QLatin1String(f.tiv));
        EXPECT_EQ(z.meldung, QLatin1String(f.meldung));
        // The sweep flag is compared only when a message came back. It marks which of the two
        // fields the fault was in.
        if (!z.meldung.isEmpty()) {
            EXPECT_EQ(z.sweep, f.sweep);
        }
    }
}

TEST(Kalibrierung, PollRepliesAndCommands)
{
    // The poll command cycles through CV, CP and CO by index modulo 3. Index 3 starts over at CV,
    // and index 5 is CO again.
    EXPECT_EQ(Abfragebefehl(0), "CV?");
    EXPECT_EQ(Abfragebefehl(1), "CP?");
    EXPECT_EQ(Abfragebefehl(2), "CO?");
    EXPECT_EQ(Abfragebefehl(3), "CV?");
    EXPECT_EQ(Abfragebefehl(5), "CO?");

    struct Fall
    {
        const char* empfangen;
        std::optional<Abfrageantwort::Art> art;
        const char* text;
    };
    // The replies show the scaling of the three kinds. CV and CO are divided by 1000 (2500 gives
    // "2.5", 150 gives "0.15"), while CP is kept as it arrives.
    const Fall faelle[] = {
        {"CV=2500\r", Abfrageantwort::Art::CV, "2.5"},
        {"CP=2400\r", Abfrageantwort::Art::CP, "2400"},
        {"CO=150\r", Abfrageantwort::Art::CO, "0.15"},
        {"CO=0\r", Abfrageantwort::Art::CO, "0"},
        {"READY\r", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"CP=\r", std::nullopt, ""},
        // A reply behind other bytes is read from the fourth character of the whole text.
        {"\rCP=2400\r", Abfrageantwort::Art::CP, "2400"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.empfangen);
        const auto a = Antwort_lesen(QByteArray(f.empfangen));
        ASSERT_EQ(a.has_value(), f.art.has_value());
        if (a) {
            EXPECT_EQ(a->art, *f.art);
            EXPECT_EQ(a->text, QLatin1String(f.text));
        }
    }
}

// Zaehlwerte turns the sample array into per-row counts using the window's factors. Zeilenwert
// turns a count into the value shown in a row.
TEST(Kalibrierung, SensorRowsCountsAndValues)
{
    MessVariablen w;
    w.tvniedrig = 2.0f;
    w.tvt1 = 0.01f;
    w.tvmittel = 8.0f;
    w.tvt2 = 0.008f;
    w.tvt3 = 0.08f;
    w.tvtCO = 0.2f;
    w.tvt4 = 1;
    w.tvt4b = 100;
    w.tvt5 = 0; // no factor in window 1: no counts
    w.tvt6 = 2;
    const std::array<float, 4> s{1.8f, 200, 5, 6};
    const auto z = Zaehlwerte(w, s);
    EXPECT_FLOAT_EQ(*z[0], 200);
    EXPECT_FLOAT_EQ(*z[1], 1000);
    EXPECT_FLOAT_EQ(*z[2], 25);
    EXPECT_FLOAT_EQ(*z[3], 300);
    EXPECT_FALSE(z[4]);
    EXPECT_FLOAT_EQ(*z[5], 3);

    // Faktoren holds a scale t per row, an offset tb for rows 3 to 5, and the dead volume CO. An
    // empty entry makes its row show nothing.
    Faktoren f;
    f.t = {0.02, 0.008, 0.08, 1, 1, 0.5};
    f.tb = {100, std::nullopt, 1};
    f.CO = 0.15;
    // Row 0 is count × t[0]: 200 × 0.02 = 4.0. The second expectation multiplies that by the unit
    // factor, 4.0 × 14.5038 = 58.0152.
    EXPECT_DOUBLE_EQ(*Zeilenwert(0, 200, f, 1), 4.0);
    EXPECT_NEAR(*Zeilenwert(0, 200, f, 14.5038f), 58.0152, 1e-4) << "respiratory in mpsi";
    // 25 × 0.08 = 2.0, minus CO 0.15, gives 1.85. The unit factor passed in is ignored for this
    // row.
    EXPECT_NEAR(*Zeilenwert(2, 25, f, 14.5038f), 1.85, 1e-9) << "volume less dead volume, never scaled";
    // Row 3 subtracts its offset first, (300 - 100) × 1 = 200, and only then scales to the display
    // unit.
    EXPECT_NEAR(*Zeilenwert(3, 300, f, 14.5038f), 200 * 14.5038, 1e-3);
    EXPECT_FALSE(Zeilenwert(4, 5, f, 1)) << "no zero count";
    // Row 5 gives (3 - 1) × 0.5 = 1.0 and keeps it in its own unit.
    EXPECT_DOUBLE_EQ(*Zeilenwert(5, 3, f, 14.5038f), 1.0) << "auxiliary sensors are not scaled";
    // With the row-1 scale removed, row 1 shows no value at all, not 0.
    f.t[1].reset();
    EXPECT_FALSE(Zeilenwert(1, 1000, f, 1));
}

// A clock that moves on by itself each time it is read: the converter's curve and the waits
// run without real time passing.
class LaufendeUhr final : public Clock
{
public:
    // Each read moves the clock on by 2 ms. It is mutable because ms() is const, so any loop that
    // polls the clock always reaches its deadline.
    int64_t ms() const override { return m_ms += 2; }
    mutable int64_t m_ms = 100000;
};

// The simulated converter with its drive-position switch taken off: the drive turns, no mark comes.
class OhneMarke final : public ParallelPort
{
public:
    // The wrapper takes ownership of the real simulated port and forwards every write unchanged.
    explicit OhneMarke(std::unique_ptr<ParallelPort> p) : m_p(std::move(p)) {}
    void write(int offset, uint8_t value) override { m_p->write(offset, value); }
    uint8_t read(int offset) override
    {
        const uint8_t v = m_p->read(offset);
        // Only reads at offset 1 are altered, with bit 0x40 cleared. Every other offset reads
        // through as the simulated port gives it.
        return offset == 1 ? static_cast<uint8_t>(v & ~0x40) : v;
    }

private:
    std::unique_ptr<ParallelPort> m_p;
};

// Live window 1 on a converter bench (its own device a recording stand-in); the calibration
// window reads the simulated converter.
class KaliMTest : public MessfensterTest
{
protected:
    // The base setup runs first so that the settings home and main window exist before the
    // calibration defaults are written into them.
    void SetUp() override
    {
        MessfensterTest::SetUp();
        G().cfg.Sprache = QStringLiteral("EN ");
        // The twelve values t1..t12 written here are the defaults the tests compare against.
        // Text[i] shows t_i, and Kalibrierwerte[i] holds it after loading.
        einstellungen(0, QStringLiteral("[Kalib]\nt1=3.267\nt2=6.504\nt3=0.024414\nt4=3.838\nt5=0.786133\nt6=5.801\n"
                                        "t7=-5.6\nt8=4.9\nt9=0\nt10=9.6\nt11=0\nt12=2.5\n"));
        G().cfg.Banktyp = 0;
        // The menu commands must be bound to the main window, or triggering the calibration entry
        // in oeffnen would reach no handler.
        Menuebefehle_anbinden(*haupt);
        // Dialogs run scripted, so the tests read their texts through meldungen(). The list is
        // emptied so each test starts with no recorded message.
        Dialoge::skripten(true);
        Dialoge::leeren();
    }

    void TearDown() override
    {
        // Collected first: a window takes its own pop-ups with it.
        QList<QPointer<QWidget>> fenster;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("KaliM"))
                fenster << w;
        for (const QPointer<QWidget>& w : fenster)
            delete w.data();
        // The port and clock are reset before m_uhr is destroyed with the fixture. Otherwise the
        // global port and clock would keep a pointer to it for the next test.
        Umio::setPort(nullptr);
        Clock::setCurrent(nullptr);
        // The PSI test changes the global unit factor, so it is put back to 1 for the tests that
        // follow.
        G().cfg.Einheitenfaktor = 1;
        MessfensterTest::TearDown();
    }

    /// Opens the calibration through the main window's entry over window 1 (opened first when
    /// `fenster1Vorher`, with the drive-position channel `vInfo`); the tick stopped.
    KaliM* oeffnen(const QString& vInfo = {})
    {
        // The converter type is set before the measurement starts, so window 1 opens with it.
        G().mess.DAWandlerTyp = 4;
        Neue_Messung_starten(0, 0);
        // vInfo is written after window 1 opens. An empty vInfo leaves the calibration without its
        // drive-position button.
        if (Messfenster* w = Messfenster_Nr(1))
            w->vInfo = vInfo;
        // The user rights and the entry's enabled state are forced before the trigger, so the menu
        // entry actually opens the window.
        G().benutzer.Rechte = QStringLiteral("#9#");
        haupt->Eintrag(QStringLiteral("mnuOptionenKalibrierung"))->setEnabled(true);
        haupt->Eintrag(QStringLiteral("mnuOptionenKalibrierung"))->trigger();
        // The last visible KaliM among the top-level widgets is taken. nullptr is returned when
        // the entry opened none.
        KaliM* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<KaliM*>(w); k && k->isVisible())
                f = k;
        if (f)
            f->Timer1->stop();
        return f;
    }

    static void setzen(KaliM* f, std::initializer_list<std::pair<int, const char*>> felder)
    {
        // Each pair is a Text index and the string put into that field, unchanged.
        for (const auto& [i, t] : felder)
            f->Text[static_cast<std::size_t>(i)]->setText(QLatin1String(t));
    }

    // The clock the simulated ports are built on. It lives exactly as long as the fixture.
    LaufendeUhr m_uhr;
};

TEST_F(KaliMTest, OpensBesideWindowOneAndTakesTheLiveVoltages)
{
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10, 3000));
    Clock::setCurrent(&m_uhr);
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    Messfenster* w1 = Messfenster_Nr(1);
    ASSERT_TRUE(w1);
    // While the calibration is open, the Settings entry of the main window is disabled.
    EXPECT_FALSE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
    EXPECT_TRUE(f->isWindow());
    EXPECT_FALSE(f->CmdSecProU->isVisibleTo(f)) << "no drive-position channel";
    // Voltages and values come from the [Kalib] section, formatted to three decimals.
    EXPECT_EQ(f->Text[1]->text(), QStringLiteral("3.267"));
    EXPECT_EQ(f->Text[7]->text(), QStringLiteral("-5.600"));
    // The timing fields start from window 1's own tiv and iv.
    EXPECT_EQ(f->txtSU->text(), QString::number(w1->tiv));
    EXPECT_EQ(f->txtiv->text(), QString::number(w1->iv));

    // Window 1 shows channels 1 and 2 only: channel 3 keeps 0 and its buttons their caption.
    ASSERT_NE(w1->atd, 0);
    ASSERT_EQ(w1->tem, 0);
    // A single tick reads the converter once and fills the voltage buttons and live labels.
    f->Timer1_Timer();
    const double u1 = f->LetzteSpannung[0].value_or(-1);
    EXPECT_GT(u1, 1.0);
    // Each voltage button's caption is the last voltage in #0.000 format.
    EXPECT_EQ(f->CmdAwd1->text(), Format(u1, QStringLiteral("#0.000")));
    EXPECT_EQ(f->CmdAwd2->text(), f->CmdAwd1->text());
    EXPECT_EQ(f->LetzteSpannung[2], 0.0f);
    EXPECT_TRUE(f->CmdSens31->text().isEmpty());
    // The expected live value uses the same line as the defaults test above, through the default
    // points of channel 1.
    const float soll = *Livewert(u1, 3.267, 6.504, -5.6, 4.9);
    EXPECT_EQ(f->Label16->text(), Format(soll, QStringLiteral("##0.0")));

    // The button takes its voltage; with both points equal the channel shows no value.
    f->CmdAwd1->click();
    f->CmdAwd2->click();
    EXPECT_EQ(f->Text[1]->text(), f->CmdAwd1->text());
    f->Timer1_Timer();
    EXPECT_TRUE(f->Label16->text().isEmpty());
    EXPECT_FALSE(f->Label17->text().isEmpty()) << "the other channels go on";

    // Window 1 returning to ready closes the calibration; Settings is on again.
    w1->Zustand(0);
    // Closing happens through the event loop, so the test waits until the QPointer turns null
    // instead of checking at once.
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
    // The live display of the main loop runs again once the calibration has closed.
    EXPECT_NE(G().ablauf.Liveanzeige_aktiv, 0);
}

// A converter whose port cannot be reached read full scale on every channel (every bit as 1),
// and the calibration took those voltages.
TEST_F(KaliMTest, ConverterThatCannotBeReachedOffersNoVoltage)
{
    const QString grund = QStringLiteral("ioperm(0x278): Operation not permitted");
    // Every read of the converter after this fails with this reason.
    Umio::nichtErreichbar(grund);
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    // The message is the language text, a newline, then the reason from the port.
    const QString meldung = Sprachtext(QStringLiteral("Umio_Msgbox1")) + u'\n' + grund;
    // The calibration tells it when it opens (window 1 here has a stand-in device).
    EXPECT_EQ(meldungen(), QStringList{meldung});
    // After a tick with no reachable converter, every voltage button is blank and disabled, and no
    // live value is shown.
    f->Timer1_Timer();
    for (QPushButton* b : {f->CmdAwd1, f->CmdAwd2, f->CmdMwd1, f->CmdMwd2}) {
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    for (QLabel* l : {f->Label16, f->Label17, f->Label18})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString() << ": " << l->text().toStdString();

    Dialoge::leeren();
    const QString t1 = f->Text[1]->text();
    // The zero adjust needs a present voltage. Without one it repeats the single message and
    // leaves the field as it was.
    f->CmdNullabgleich->click();
    EXPECT_EQ(f->Text[1]->text(), t1);
    EXPECT_EQ(meldungen(), QStringList{meldung});
}

TEST_F(KaliMTest, ZeroAdjustMovesTheLineOntoThePresentVoltage)
{
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10));
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    // The last voltage is set directly, so the adjust does not depend on what the simulated
    // converter reads.
    f->LetzteSpannung[0] = 4.5f;
    // Pa = 0: both voltages move by V - Va.
    setzen(f, {{1, "4.000"}, {2, "6.000"}, {7, "0"}, {8, "20"}});
    // The line through (4 V, 0) and (6 V, 20) gives 0 at Va = 4 V. With V = 4.5 both voltages move
    // by 0.5, to 4.5 and 6.5.
    f->CmdNullabgleich->click();
    EXPECT_EQ(f->Text[1]->text(), QStringLiteral("4.500"));
    EXPECT_EQ(f->Text[2]->text(), QStringLiteral("6.500"));
    EXPECT_TRUE(meldungen().isEmpty());

    // Equal values at both points: refused, nothing moves.
    setzen(f, {{1, "4.000"}, {2, "6.000"}, {7, "5"}, {8, "5,0"}});
    f->CmdNullabgleich->click();
    EXPECT_EQ(f->Text[1]->text(), QStringLiteral("4.000"));
    EXPECT_EQ(f->Text[2]->text(), QStringLiteral("6.000"));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Kalib_Msgbox2"))});
}

TEST_F(KaliMTest, DrivePeriodAgainstTheSimulatedDrive)
{
    Clock::setCurrent(&m_uhr);
    struct Fall
    {
        const char* name;
        bool marke;
        const char* alt;
        int zyklen; // whole old cycles in the 12000-ms sweep
    };
    const Fall faelle[] = {
        {"old cycle 2500", true, "2500", 4},
        {"old cycle 2400", true, "2400", 5},
        {"no position mark", false, "2500", 0},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A fresh port is built for each case, so one case's drive state does not carry into the
        // next.
        std::unique_ptr<ParallelPort> port = std::make_unique<SimulatedParallelPort>(m_uhr, 10, 3000);
        if (!fall.marke)
            port = std::make_unique<OhneMarke>(std::move(port));
        Umio::setPort(std::move(port));
        // With "CDPos." as window 1's drive-position channel, the calibration shows the button
        // that measures the drive period.
        QPointer<KaliM> f = oeffnen(QStringLiteral("CDPos."));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->CmdSecProU->isVisibleTo(f));
        f->txtSU->setText(QLatin1String(fall.alt));
        f->txtiv->setText(QStringLiteral("12000"));
        Dialoge::leeren();
        f->CmdSecProU->click();
        if (fall.marke) {
            const int tiv = f->txtSU->text().toInt();
            EXPECT_NEAR(tiv, 3000, 12);
            // iv is the whole old cycles times the measured tiv. 12000 / 2500 keeps 4 cycles, and
            // 12000 / 2400 keeps 5.
            EXPECT_EQ(f->txtiv->text().toInt(), fall.zyklen * tiv);
            EXPECT_TRUE(meldungen().isEmpty());
        } else {
            // Without a position mark there is no period. The message is shown, and both fields
            // keep what was typed.
            EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Kalib_Msgbox1"))});
            EXPECT_EQ(f->txtSU->text(), QLatin1String(fall.alt));
            EXPECT_EQ(f->txtiv->text(), QStringLiteral("12000"));
        }
        // Each window is deleted before the next case, so oeffnen finds only the window it has
        // just opened.
        delete f.data();
    }
}

TEST_F(KaliMTest, SaveRefusesATimingWindowOneCannotTake)
{
    Clock::setCurrent(&m_uhr);
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10, 3000));
    QPointer<KaliM> f = oeffnen(QStringLiteral("CDPos."));
    ASSERT_TRUE(f);
    Messfenster* w1 = Messfenster_Nr(1);
    // A sweep shorter than the old cycle holds no whole cycle: the measurement makes it 0 ms.
    f->txtSU->setText(QStringLiteral("2400"));
    f->txtiv->setText(QStringLiteral("1500"));
    // With an old cycle of 2400 and a sweep of 1500, the measured tiv is about 3000, and no whole
    // cycle fits in the sweep.
    f->CmdSecProU->click();
    ASSERT_EQ(f->txtiv->text(), QStringLiteral("0"));
    // The settings file is read now so that it can be compared byte for byte after the refused
    // Save.
    const QByteArray ini = home.read(QStringLiteral("ZEMBRA.INI"));
    const int32_t iv = w1->iv;
    Dialoge::leeren();
    f->Text[1]->setText(QStringLiteral("1.234"));
    // iv = 0 is below the 1500 ms minimum, so Save stops with Opt_Msgbox2. This happens before
    // anything is stored: the changed Text[1] never reaches Kalibrierwerte[1] or the file.
    f->Speichern->click();
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Opt_Msgbox2"))});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), ini) << "nothing written";
    EXPECT_EQ(w1->iv, iv);
    EXPECT_DOUBLE_EQ(G().mess.Kalibrierwerte[1], 3.267);
}

// Letters in a calibration field used to be passed over by Save without a word; they are refused
// with a message that names the field, when the field is left and at Save, and Cancel still closes.
TEST_F(KaliMTest, AFieldWithoutANumberIsNamedOnLeavingAndAtSave)
{
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10));
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    // The window must be active for focus changes, and the check that runs when a field is left,
    // to happen.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    struct Fall
    {
        int feld;
        const char* text;
        QString name;
    };
    // Each expected field name is built from its section, the word for point, the point letter and
    // the unit in brackets.
    const Fall faelle[] = {
        {3, "abc", Sprachtext(QStringLiteral("Kalib_Mittel")) + QStringLiteral(", ") + Sprachtext(QStringLiteral("Kalib_Punkt")) + QStringLiteral(" a [V]")},
        {8, "-", Sprachtext(QStringLiteral("Kalib_Atem")) + QStringLiteral(", ") + Sprachtext(QStringLiteral("Kalib_Punkt")) + QStringLiteral(" b [mbar]")},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.feld);
        QLineEdit* feld = f->Text[static_cast<std::size_t>(c.feld)];
        const QString vorher = feld->text();
        const QByteArray ini = home.read(QStringLiteral("ZEMBRA.INI"));
        // The field is given focus first, so that the Tab below is a real leave of this field.
        feld->setFocus();
        ASSERT_TRUE(waitUntil([&] { return feld->hasFocus(); }));
        Dialoge::leeren();
        QTest::keyClicks(feld, QLatin1String(c.text));
        EXPECT_TRUE(meldungen().isEmpty()) << "no message while typing";
        // keyClicks appends to the text already in the field, so the text is set again to be
        // exactly the bad input.
        feld->setText(QLatin1String(c.text));
        QTest::keyClick(feld, Qt::Key_Tab);
        EXPECT_EQ(meldungen(), QStringList{Feldpruefung::keineZahl(c.name)});
        // After the message, focus goes back to the bad field instead of moving on.
        EXPECT_TRUE(waitUntil([&] { return feld->hasFocus(); }));

        Dialoge::leeren();
        // Save repeats the same message naming the field, keeps the window open and writes
        // nothing.
        f->Speichern->click();
        EXPECT_EQ(meldungen(), QStringList{Feldpruefung::keineZahl(c.name)});
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), ini) << "nothing written";
        // The old text is restored, so the next case starts from a valid form.
        feld->setText(vorher);
    }
    Dialoge::leeren();
    f->Text[3]->setText(QStringLiteral("x"));
    f->Text[3]->setFocus();
    ASSERT_TRUE(waitUntil([&] { return f->Text[3]->hasFocus(); }));
    // Cancel is clicked while a bad field still has focus. The window still closes, and leaving
    // the field brings no message.
    QTest::mouseClick(f->CmdAbbrechen, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(KaliMTest, SaveWritesTheCalibrationAndWindowOneConvertsWithIt)
{
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10));
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    Messfenster* w1 = Messfenster_Nr(1);
    // The channel-1 line is set through (1 V, -10) and (3 V, 10).
    setzen(f, {{1, "1"}, {2, "3"}, {7, "-10"}, {8, "10"}});
    f->txtiv->setText(QStringLiteral("15000"));
    f->txtSU->setText(QStringLiteral("3000"));
    // amax is set to a known value, so it is visible below that Save resets it to -9999.
    w1->amax = 5;
    f->Speichern->click();
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t1"), {}), QStringLiteral("1"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t8"), {}), QStringLiteral("10"));
    // t10 was not edited, so it is written back unchanged as 9.6.
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t10"), {}), QStringLiteral("9.6"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("iv"), {}), QStringLiteral("15000"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("tiv"), {}), QStringLiteral("3000"));
    EXPECT_EQ(w1->iv, 15000);
    EXPECT_EQ(w1->tiv, 3000);
    EXPECT_EQ(w1->amax, -9999);
    // After Save, window 1 recomputes imax as the new iv divided by its sr, and restarts its
    // Timer2.
    EXPECT_EQ(w1->imax, 15000 / w1->sr);
    EXPECT_TRUE(w1->Timer2->isActive());
    // Window 1 converts with the new points from its next sample on: 2 V is now 0 mbar.
    EXPECT_NEAR(*Zweipunktkalibrierung(1, 2.0), 0.0, 1e-9);
    EXPECT_TRUE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
}

// Under Arabic (Egypt) settings the window read its own fields as 0 or by their whole part: no
// live values, the zero adjust set both airway voltages to the same value, and Save refused the
// voltages it showed. It computes from the numbers it shows and saves them unchanged.
TEST_F(KaliMTest, ComputesAndSavesFromItsOwnTextsUnderArabicSettings)
{
    // The locale is set for this test's scope only, and is restored when region is destroyed.
    const RegionGesetzt region{QLocale(QLocale::Arabic, QLocale::Egypt)};
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10, 3000));
    Clock::setCurrent(&m_uhr);
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    // Values are shown in the locale's number format with the #,##0.000 pattern, and must still
    // read back as numbers.
    EXPECT_EQ(f->Text[7]->text(), Format(-5.6, QStringLiteral("#,##0.000")));
    f->Timer1_Timer();
    const double u1 = f->LetzteSpannung[0].value_or(-1);
    ASSERT_GT(u1, 1.0);
    EXPECT_EQ(f->Label16->text(), Format(*Livewert(u1, 3.267, 6.504, -5.6, 4.9), QStringLiteral("##0.0")));

    // Pa = -5.6 from its own text: both voltages move onto the line through the present one.
    f->LetzteSpannung[0] = 4.5f;
    f->CmdNullabgleich->click();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    // u0 is the voltage where the default line gives 0: 3.267 + 3.237 × 5.6 / 10.5 ≈ 4.9934. With
    // V = 4.5, va ≈ 3.267 - 0.4934 = 2.7736.
    const double u0 = 3.267 - (6.504 - 3.267) * -5.6 / (4.9 - -5.6);
    const double va = 3.267 + (4.5 - u0);
    EXPECT_EQ(f->Text[1]->text(), Format(va, QStringLiteral("#0.000")));
    EXPECT_NE(f->Text[1]->text(), f->Text[2]->text());

    f->Speichern->click();
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t7"), {}), QStringLiteral("-5.6"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t10"), {}), QStringLiteral("9.6"));
    // The tolerance of 0.0005 is half of the last shown decimal, because the saved value comes
    // from the three-decimal text.
    EXPECT_NEAR(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t1"), {}).toDouble(), va, 0.0005);
    // The second voltage moves by the same -0.4934, from 6.504 to about 6.0106.
    EXPECT_GT(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t2"), {}).toDouble(), 6.0);
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("tiv"), {}).toInt(), Messfenster_Nr(1)->tiv);
}

TEST_F(KaliMTest, PsiDisplayRoundTripKeepsThreeDecimals)
{
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10));
    // The PSI menu state and the unit factor are both set before opening, so the window shows
    // pressures scaled into psi.
    haupt->mnuOptionenPSI->setChecked(true);
    G().cfg.Einheitenfaktor = 14.5038f;
    QPointer<KaliM> f = oeffnen();
    ASSERT_EQ(G().cfg.Einheitenfaktor, 14.5038f);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Label7->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(f->Label10->text(), QStringLiteral("psi"));
    // Pressure values are shown multiplied by the unit factor, while voltages stay in volts.
    EXPECT_EQ(f->Text[7]->text(), Format(-5.6 * 14.5038f, QStringLiteral("#,##0.000")));
    EXPECT_EQ(f->Text[1]->text(), QStringLiteral("3.267")) << "voltages are never scaled";
    // Saving without any change must write back the original values.
    f->Speichern->click();
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    const std::array<double, 13> vorher{0, 3.267, 6.504, 0.024414, 3.838, 0.786133, 5.801, -5.6, 4.9, 0, 9.6, 0, 2.5};
    for (std::size_t i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        // Three decimals in the scaled unit can be off by 0.0005 psi. Divided by the factor
        // 14.5038, that is the allowed error in the stored unit.
        EXPECT_NEAR(G().mess.Kalibrierwerte[i], vorher[i], 0.0005 / 14.5038 + 1e-9);
        EXPECT_NEAR(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t%1").arg(i), {}).toDouble(), vorher[i],
                    0.0005 / 14.5038 + 1e-9);
    }
}

// A fresh install headed the third section with the raw key "High Pressure~bar".
TEST_F(KaliMTest, ThirdSectionIsHeadedByTheSensorsNameAndShowsItsUnit)
{
    // Sensor3bez may carry its unit after a tilde. A non-empty Sensor3einheit takes precedence
    // over that unit, and a name without a tilde is used whole.
    const struct
    {
        const char* name;
        const char* sprache;
        const char* bez;
        const char* einheit;
        const char* ueberschrift;
        const char* angezeigt;
    } faelle[] = {
        {"shipped settings: the unit after the name", "EN ", "High Pressure~bar", "", "High Pressure", "bar"},
        {"shipped settings, German interface", "DE ", "High Pressure~bar", "", "High Pressure", "bar"},
        {"the unit key goes first", "EN ", "High Pressure~bar", "psi", "High Pressure", "psi"},
        {"a name without a unit", "EN ", "Flasche", "bar", "Flasche", "bar"},
    };
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        G().cfg.Sprache = QLatin1String(f.sprache);
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("Sensor3bez"), QLatin1String(f.bez));
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("Sensor3einheit"), QLatin1String(f.einheit));
        QPointer<KaliM> k = oeffnen();
        ASSERT_TRUE(k);
        EXPECT_EQ(k->LblSensor3bez->text(), QLatin1String(f.ueberschrift));
        for (QLabel* l : k->lblSensor3Einheit)
            EXPECT_EQ(l->text(), QLatin1String(f.angezeigt));
        // A screenshot is saved only when ZEMBRA_BILDER is set, and only for the cases with no
        // unit key.
        if (const QString bild = qEnvironmentVariable("ZEMBRA_BILDER"); !bild.isEmpty() && f.einheit[0] == 0)
            k->grab().save(QStringLiteral("%1/KaliM_%2.png").arg(bild, QLatin1String(f.sprache).trimmed()));
        // The heading is derived for display only. The stored Sensor3bez is never rewritten.
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3bez"), {}), QLatin1String(f.bez))
            << "the settings file stays as it is";
        k->CmdAbbrechen->click();
        ASSERT_TRUE(waitUntil([&] { return k.isNull(); }));
    }
}

TEST_F(KaliMTest, CancelClosesAndTheLiveLoopGoesOn)
{
    Umio::setPort(std::make_unique<SimulatedParallelPort>(m_uhr, 10));
    QPointer<KaliM> f = oeffnen();
    ASSERT_TRUE(f);
    f->Text[1]->setText(QStringLiteral("1.111"));
    // The live flag is cleared first, so that the -1 set by Cancel can be seen.
    G().ablauf.Liveanzeige_aktiv = 0;
    f->CmdAbbrechen->click();
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
    EXPECT_TRUE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
    // The edited Text[1] is discarded: the file keeps 3.267.
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t1"), {}), QStringLiteral("3.267"));
}

} // namespace

namespace {

// The Tornavix calibration over a window 1 whose electronics could not be opened (another
// window holds the port): it reads and sends nothing, its counter stands, and nothing fails.
class KalibTVOhnePort : public MessfensterTest
{
protected:
    // Only KalibTV windows are deleted here, before the base teardown.
    void TearDown() override
    {
        QList<QPointer<QWidget>> fenster;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("KalibTV"))
                fenster << w;
        for (const QPointer<QWidget>& w : fenster)
            delete w.data();
        MessfensterTest::TearDown();
    }
};

TEST_F(KalibTVOhnePort, ClosedPortSendsNothingAndTheCounterStands)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    Dialoge::skripten(true);
    // The bank type and the closed port are set before the measurement starts, so window 1 opens
    // with no electronics.
    G().cfg.Banktyp = 1;
    portOffen = false;
    Neue_Messung_starten(0, 0);
    Messfenster* w1 = Messfenster_Nr(1);
    ASSERT_TRUE(w1);
    ASSERT_EQ(w1->tvmess, 0);
    Kalibrierung_zeigen();
    KalibTV* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<KalibTV*>(w); k && k->isVisible())
            f = k;
    ASSERT_TRUE(f);
    // The tick is stopped, so the three ticks below are the only ones.
    f->Timer1->stop();
    auto* g = dynamic_cast<MessGeraetProtokoll*>(Messplatz_holen().geraet());
    ASSERT_TRUE(g);
    // Recorded device calls are cleared, and a reply is left waiting. This shows that reading
    // still works while nothing can be sent.
    geraet->clear();
    g->empfangen = "CV=3100\r";
    for (int i = 0; i < 3; ++i)
        f->Timer1_Timer();
    // No command reached the device, so the poll counter stays at 0, and every tick asks for CV
    // again.
    EXPECT_EQ(f->Abfragezaehler, 0);
    EXPECT_EQ(f->lblCV->text(), QStringLiteral("3.1")) << "what arrived is still read";
    // Every tick tries its command; none goes out, so the first one is tried again.
    EXPECT_EQ(*geraet, (QStringList{QStringLiteral("senden(CV?)"), QStringLiteral("senden(CV?)"),
                                    QStringLiteral("senden(CV?)")}));
    EXPECT_EQ(w1->tvmess, 0);
}

} // namespace
