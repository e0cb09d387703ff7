// The Tornavix calibration window over live window 1, whose electronics is the simulator on its
// pseudo-terminal.
#include "app/Menuebefehle.h"
#include "bench/KalibTV.h"

#include "bench/Optionen.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Feldpruefung.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "bench/Kalibrierung.h"
#include "measure/simulatorfenster_fixture.h"
#include "support/Ortszeit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Fixture for the calibration window. Each test opens the window through oeffnen, which first
// brings up window 1 on the simulator. TearDown removes every top-level KalibTV the test left open
// before the base fixture shuts the simulator down.
class KalibTVTest : public SimulatorfensterTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it provides haupt, the simulator and the test database
        // that the next steps use.
        SimulatorfensterTest::SetUp();
        // This binds the main window's menu entries, so triggering mnuOptionenKalibrierung in
        // oeffnen reaches the calibration window.
        Menuebefehle_anbinden(*haupt);
        // Dialogs run scripted and start with no recorded messages, so meldungen() holds only what
        // the current test raised.
        Dialoge::skripten(true);
        Dialoge::leeren();
        // Bench row 2 matches the BankID that oeffnen sets. The take-over test checks that this
        // row gets the new third-sensor name and unit, and the out-of-range test expects "High
        // Pressure~bar" to stay as it is.
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Sensor3Bez, Sensor3Einheit) VALUES (?, ?, ?, ?)"),
            {2, QStringLiteral("Bench 2"), QStringLiteral("High Pressure"), QStringLiteral("bar")});
    }

    void TearDown() override
    {
        // Collected first: a window takes its own pop-ups with it.
        QList<QPointer<QWidget>> fenster;
        // Windows are matched by object name, so a KalibTV is found even when it is hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("KalibTV"))
                fenster << w;
        // The QPointer is null when deleting an earlier window already took this one along, and
        // deleting a null pointer does nothing.
        for (const QPointer<QWidget>& w : fenster)
            delete w.data();
        SimulatorfensterTest::TearDown();
    }

    /// Window 1 on the simulator (answering "CO?" with 150 ml), started up, then the calibration
    /// through the main window's entry; its tick stopped so that the test drives it.
    KalibTV* oeffnen(const QString& weitere = {})
    {
        // The simulator logs into the test home and gets a dead volume of 150, which it returns
        // for "CO?". Any failed step returns nullptr, so the caller's ASSERT prints the collected
        // messages.
        if (!m_sim.starten(home.file(QStringLiteral("sim.log")), 100,
                           {QStringLiteral("--dead-volume"), QStringLiteral("150")}))
            return nullptr;
        // COM1 in window 1's settings points at the simulator's pseudo-terminal. The extra text,
        // such as a [Tornavix] section, is appended after the [Ports] section.
        einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(m_sim.pty()) + weitere);
        // Bench type 1 and bench 2 tie the session to the row inserted in SetUp.
        G().cfg.Banktyp = 1;
        G().cfg.BankID = 2;
        Neue_Messung_starten(0, 0);
        m_w1 = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
        // tvmess -1 means window 1 reads the electronics itself. The calibration window is only
        // worth opening from that state, because the tests then watch it drop to 0 while the pump
        // is polled.
        if (!m_w1 || m_w1->tvmess != -1)
            return nullptr;
        // The user needs these rights for the calibration entry to be enabled; a disabled entry
        // ends the setup with nullptr.
        G().benutzer.Rechte = QStringLiteral("#9#");
        QAction* a = haupt->Eintrag(QStringLiteral("mnuOptionenKalibrierung"));
        if (!a->isEnabled())
            return nullptr;
        a->trigger();
        KalibTV* f = nullptr;
        // If more than one visible KalibTV exists, the last one in the list is taken.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<KalibTV*>(w); k && k->isVisible())
                f = k;
        if (f)
            f->Timer1->stop();
        return f;
    }

    /// The pump queries the simulator received so far.
    QStringList abfragen() const
    {
        QStringList a;
        // Only the three pump queries are kept, in the order they were sent; other simulator
        // commands are ignored.
        for (const QString& b : m_sim.befehle())
            if (b == QLatin1String("CV?") || b == QLatin1String("CP?") || b == QLatin1String("CO?"))
                a << b;
        return a;
    }

    /// One tick, after the reply to the previous command had time to arrive.
    static void tick(KalibTV* f)
    {
        // The condition never holds, so this is a plain 150 ms wait that lets the reply to the
        // previous query arrive before the next tick.
        waitUntil([] { return false; }, 150);
        f->Timer1_Timer();
    }

    // A guarded pointer to window 1, set by oeffnen from the measurement window map under key 1.
    QPointer<Messung> m_w1;
};

TEST_F(KalibTVTest, PollsThePumpValuesThenShowsLiveValues)
{
    QPointer<KalibTV> f = oeffnen();
    ASSERT_TRUE(f) << meldungen().join(u'|').toStdString();
    // While the calibration holds the bench, Settings and window 1's record button are off.
    EXPECT_FALSE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
    EXPECT_FALSE(m_w1->pause->isEnabled());
    EXPECT_EQ(m_w1->tvmess, 0) << "the lease keeps window 1 off the serial input";
    // No Tornavix keys in the settings file: window 1's factors, no zero counts, dead volume 0.
    EXPECT_EQ(f->txttvt[0]->text(), Optionen::Single_text(m_w1->tvt1));
    EXPECT_TRUE(f->txttvtb[0]->text().isEmpty());
    EXPECT_EQ(f->lblCO->text(), QStringLiteral("0"));

    // Each tick sends exactly one query and raises Abfragezaehler by one. The queries cycle CV?,
    // CP?, CO?, so six ticks ask each value twice.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        tick(f);
        EXPECT_EQ(f->Abfragezaehler, i);
        EXPECT_EQ(m_w1->tvmess, 0);
        EXPECT_TRUE(waitUntil([&] { return abfragen().size() >= i; })) << "no command";
        EXPECT_EQ(abfragen().size(), i) << "one command per tick";
    }
    EXPECT_EQ(abfragen(), (QStringList{QStringLiteral("CV?"), QStringLiteral("CP?"), QStringLiteral("CO?"),
                                       QStringLiteral("CV?"), QStringLiteral("CP?"), QStringLiteral("CO?")}));
    EXPECT_EQ(f->lblCV->text(), QStringLiteral("2.5"));
    EXPECT_EQ(f->lblCP->text(), QStringLiteral("2400"));
    // The 150 that the simulator returns for CO? is shown as 0.15.
    EXPECT_EQ(f->lblCO->text(), QStringLiteral("0.15"));
    EXPECT_TRUE(f->txtZaehler[0]->text().isEmpty());

    // The seventh tick: live counts and values, window 1 reads the electronics again.
    tick(f);
    EXPECT_EQ(f->Abfragezaehler, 6);
    EXPECT_EQ(m_w1->tvmess, -1);
    EXPECT_EQ(abfragen().size(), 6);
    ASSERT_FALSE(f->txtZaehler[0]->text().isEmpty());

    // Editing a factor changes the value at the next tick, not the counts.
    m_w1->tvniedrig = 3.0f;
    m_w1->tvt1 = 0.03f;
    f->txttvt[0]->setText(QStringLiteral("0.03"));
    f->Timer1_Timer();
    EXPECT_EQ(f->txtZaehler[0]->text(), QStringLiteral("100"));
    EXPECT_EQ(f->txtWert[0]->text(), QStringLiteral("3.0"));
    f->txttvt[0]->setText(QStringLiteral("0.06"));
    f->Timer1_Timer();
    EXPECT_EQ(f->txtZaehler[0]->text(), QStringLiteral("100"));
    EXPECT_EQ(f->txtWert[0]->text(), QStringLiteral("6.0"));

    // Closing gives the bench back and switches Settings and window 1's record button on.
    f->CmdAbbrechen->click();
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
    EXPECT_TRUE(m_w1->pause->isEnabled());
    EXPECT_EQ(m_w1->tvmess, -1);
}

TEST_F(KalibTVTest, TakeOverWritesTheSettingsWindowOneAndTheBenchRow)
{
    // The [Tornavix] keys preset all factors and zero counts, and Sensor3=0 selects the first
    // source option.
    QPointer<KalibTV> f = oeffnen(QStringLiteral("[Tornavix]\nt1=0.031\nt2=0.008\nt3=0.08\nt4=1\nt4b=10\nt5=0.5\n"
                                                 "t5b=20\nt6=1\nt6b=0\nSensor3=0\n"));
    ASSERT_TRUE(f) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(f->OpSens3[0]->isChecked());
    f->txtSensor5bez->setText(QStringLiteral("O'Neill gauge"));
    f->ComSensor5Einheit->setEditText(QStringLiteral("kPa"));
    // The zero-count caption follows the unit as soon as it is edited.
    EXPECT_EQ(f->lbltvt5b->text(), QStringLiteral("0 kPa ="));
    // Choosing the third option makes the fifth sensor's name and unit the source of window 1's
    // third channel.
    f->OpSens3[2]->click();
    EXPECT_EQ(f->Sensor3Wahl, 2);
    f->txttvt[1]->setText(QStringLiteral("0.009"));
    // Take-over writes the settings file, window 1's fields and bench row 2 together. The checks
    // below cover each of them.
    f->cmdUebernehmen->click();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("t2"), {}), QStringLiteral("0.009"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("t5b"), {}), QStringLiteral("20"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("Sensor3"), {}), QStringLiteral("2"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("Sensor5bez"), {}), QStringLiteral("O'Neill gauge"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3bez"), {}), QStringLiteral("O'Neill gauge"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3einheit"), {}), QStringLiteral("kPa"));
    EXPECT_FLOAT_EQ(m_w1->tvt2, 0.009f);
    EXPECT_FLOAT_EQ(m_w1->tvt5b, 20);
    EXPECT_EQ(m_w1->tvSensor3, 2);
    EXPECT_EQ(m_w1->Frame3->title(), QStringLiteral("O'Neill gauge"));
    EXPECT_EQ(m_w1->Label2->text(), QStringLiteral("kPa"));
    EXPECT_EQ(G().mess.Sensor3Einheit, QStringLiteral("kPa"));
    QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Sensor3Bez, Sensor3Einheit FROM Baenke WHERE bankid = 2")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("O'Neill gauge"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("kPa"));

    // A zero count that is no number: the message, the focus there, nothing written.
    Dialoge::leeren();
    // The bad zero count is checked before anything is written. The message names the field by its
    // caption, built from the sensor name and unit, the window stays open, and t1 keeps 0.031
    // although its field now says 0.5.
    f->txttvtb[1]->setText(QStringLiteral("x"));
    f->txttvt[0]->setText(QStringLiteral("0.5"));
    f->Speichern->click();
    EXPECT_EQ(meldungen(), QStringList{Feldpruefung::keineZahl(QStringLiteral("O'Neill gauge, 0 kPa"))});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("t1"), {}), QStringLiteral("0.031"));
}

// Under Arabic (Egypt) settings the window shows its polled values in Arabic digits; Save wrote
// those captions to the settings file, whose code page turned them into "?", and window 1 took
// the dead volume read back from "٠٫١٥" as 0. The numbers themselves are taken over and written
// in plain digits, which read again under any setting.
TEST_F(KalibTVTest, TakeOverUnderArabicSettingsWritesThePolledNumbers)
{
    const RegionGesetzt region{QLocale(QLocale::Arabic, QLocale::Egypt)};
    QPointer<KalibTV> f = oeffnen(QStringLiteral("[Tornavix]\nt1=0.031\nt2=0.008\nt3=0.08\nt4=1\nt4b=10\nt5=0.5\n"
                                                 "t5b=20\nt6=1\nt6b=0\nSensor3=0\n"));
    ASSERT_TRUE(f) << meldungen().join(u'|').toStdString();
    // The factor is typed in the locale's own digits and must still be taken over as 0.009.
    f->txttvt[1]->setText(QLocale().toString(0.009));
    // Six ticks fill CV, CP and CO from the simulator. Save then takes these numbers from labels
    // shown in Arabic digits.
    for (int i = 1; i <= 6; ++i)
        tick(f);
    EXPECT_EQ(f->lblCO->text(), QLocale().toString(0.15)) << "shown in the setting's digits";
    Dialoge::leeren();
    f->Speichern->click();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_FLOAT_EQ(m_w1->tvtCO, 0.15f);
    EXPECT_FLOAT_EQ(m_w1->tvt2, 0.009f);
    const auto ini = [](const char* schluessel) {
        return INI_lesen(QStringLiteral("Tornavix"), QLatin1String(schluessel), {});
    };
    EXPECT_EQ(ini("CV"), QStringLiteral("2.5"));
    EXPECT_EQ(ini("CP"), QStringLiteral("2400"));
    EXPECT_EQ(ini("CO"), QStringLiteral("0.15"));
    EXPECT_EQ(ini("t1"), QStringLiteral("0.031"));
    EXPECT_EQ(ini("t2"), QStringLiteral("0.009"));
    EXPECT_EQ(ini("t4b"), QStringLiteral("10"));
    // The stored "0.15" is read again under German settings, whose decimal sign is a comma, and
    // still gives 0.15.
    const RegionGesetzt deutsch{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(Kalibrierung::Zahl_lesen(ini("CO")), 0.15);
}

TEST_F(KalibTVTest, SourceOutsideTheChoicesLeavesTheThirdChannel)
{
    // Sensor3=7 lies outside the three options, so no radio button is checked.
    QPointer<KalibTV> f = oeffnen(QStringLiteral("[Tornavix]\nt4b=0\nt5b=0\nt6b=0\nSensor3=7\n"));
    ASSERT_TRUE(f) << meldungen().join(u'|').toStdString();
    for (QRadioButton* o : f->OpSens3)
        EXPECT_FALSE(o->isChecked());
    const QString titel = m_w1->Frame3->title();
    // Take-over writes the 7 back unchanged. It leaves window 1's third-channel title and the
    // stored name and unit of bench row 2 as they were.
    f->cmdUebernehmen->click();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("Sensor3"), {}), QStringLiteral("7"));
    EXPECT_EQ(m_w1->Frame3->title(), titel);
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3bez"), {}), QStringLiteral("High Pressure~bar"));
}

TEST_F(KalibTVTest, BreathingButtonGoesThroughWindowOneAndReadyClosesTheWindow)
{
    QPointer<KalibTV> f = oeffnen();
    ASSERT_TRUE(f) << meldungen().join(u'|').toStdString();
    // The breathing button goes through window 1: its caption switches to the stop text, the
    // simulator receives "SR!", and window 1's start button changes its caption.
    f->CmdTV->click();
    EXPECT_EQ(f->CmdTV->text(), Sprachtext(QStringLiteral("MESS_BeatmungAus")));
    ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().contains(QStringLiteral("SR!")); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return m_w1->start->text() != Sprachtext(QStringLiteral("Mess_Beatmung")); }));
    // While the simulator breathes the tick shows live values at once and polls nothing.
    f->Timer1_Timer();
    EXPECT_EQ(m_w1->tvmess, -1);
    EXPECT_EQ(f->Abfragezaehler, 0);
    EXPECT_FALSE(f->txtZaehler[0]->text().isEmpty());

    // A second click stops breathing: the simulator receives "SE!" and window 1's start button
    // gets its caption back.
    f->CmdTV->click();
    ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().contains(QStringLiteral("SE!")); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return m_w1->start->text() == Sprachtext(QStringLiteral("Mess_Beatmung")); }, 10000));

    // Window 1's Zustand(0) closes the calibration window, which gives back Settings and the
    // record button as Cancel does.
    m_w1->Zustand(0);
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(Menue_aktiviert(QStringLiteral("mnuOptionenSettings")));
    EXPECT_TRUE(m_w1->pause->isEnabled());
}

} // namespace
