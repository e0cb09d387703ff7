#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Umio.h"
#include "measure/simulatorfenster_fixture.h"
#include "platform/ParallelPort.h"
#include "ppe/Atemschutzbefehle.h"
#include "ppe/Druckpruefung.h"
#include "ppe/frmAtemschutz.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QColor kGruen(0, 255, 0);
const QColor kRot(255, 0, 0);

QColor hintergrund(const QLabel* l)
{
    return l->autoFillBackground() ? l->palette().color(QPalette::Window) : QColor();
}

// Every converter read answers all bits set: 1023 counts of the 10-bit converter.
class VollerWandler final : public ParallelPort
{
public:
    void write(int, uint8_t) override {}
    uint8_t read(int) override { return 0x00; }
};

} // namespace

// The pressure-test dialogs on the simulated electronics, opened from the respiratory-protection
// sheet, with the waits shortened.
class DruckpruefungTest : public SimulatorfensterTest
{
protected:
    void SetUp() override
    {
        SimulatorfensterTest::SetUp();
        Atemschutz_anbinden(*haupt);
        Druckpruefung::Zeiten& z = Druckpruefung::zeiten();
        z.takt = 50;
        z.sekunde = 400;
        z.anzeige = 300;
        z.anzeigeDrittkanal = 150;
        z.start = {50, 50, 60, 60, 3000, 10};
    }

    void TearDown() override
    {
        Druckpruefung::zeiten() = {};
        SimulatorfensterTest::TearDown();
    }

    /// The simulator with `optionen` on COM1; a bench with the electronics.
    void simulator(const QStringList& optionen, const QString& weitere = {})
    {
        ASSERT_TRUE(m_sim.starten(home.file(QStringLiteral("sim.log")), 100, optionen));
        einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(m_sim.pty()) + weitere);
        G().cfg.Banktyp = 1;
    }

    /// The sheet's row of `art` started: the dialog as the sheet prepares it.
    static Druckpruefung& ausDemBlatt(Druckpruefungsart art)
    {
        frmAtemschutz& p = frmAtemschutz_zeigen();
        QTest::mouseClick(p.cmdStart[Druckpruefung_daten(art).zeile], Qt::LeftButton);
        return *Druckpruefung_offen(art);
    }

    /// Runs the start sequence to its end.
    static ::testing::AssertionResult gestartet(Druckpruefung& d)
    {
        QTest::mouseClick(d.cmdpkf, Qt::LeftButton);
        if (!waitUntil([&] { return d.phase() == Druckpruefung::Phase::Ruhe; }, 10000))
            return ::testing::AssertionFailure() << "start sequence did not end";
        if (!d.cmdMaske->isEnabled())
            return ::testing::AssertionFailure() << "pressure step not enabled";
        return ::testing::AssertionSuccess();
    }

    /// Builds the pressure up for `ms`, then holds; true when a verdict button came up.
    static bool pruefen(Druckpruefung& d, int ms = 600)
    {
        QTest::mouseClick(d.cmdMaske, Qt::LeftButton);
        QTest::qWait(ms);
        QTest::mouseClick(d.cmdverizu, Qt::LeftButton);
        return waitUntil([&] { return d.Command1->isEnabled() || d.Command2->isEnabled(); }, 10000);
    }
};

// Each verdict comes from the measured pressure and lands in the dialog's row of the sheet.
TEST_F(DruckpruefungTest, VerdictFollowsTheMeasuredChangeAndLandsInItsRow)
{
    struct Fall
    {
        const char* name;
        Druckpruefungsart art;
        QStringList optionen;
        QString weitere;    // settings
        bool erreicht;      // "Prüfdruck erreicht" shown while building up
        bool bestanden;
    };
    const QString mano = QStringLiteral("[Tornavix]\nSensor3=2\n");
    const Fall faelle[] = {
        {"vacuum, small leak", Druckpruefungsart::Unterdruck,
         {QStringLiteral("--pressure"), QStringLiteral("-10.6"), QStringLiteral("--pressure-leak"), QStringLiteral("0.1")},
         {}, true, true},
        {"vacuum, leak above the limit", Druckpruefungsart::Unterdruck,
         {QStringLiteral("--pressure"), QStringLiteral("-17"), QStringLiteral("--pressure-leak"), QStringLiteral("2")},
         {}, true, false},
        // Held short of the test pressure: whatever the change, no pass.
        {"vacuum short of the test pressure", Druckpruefungsart::Unterdruck,
         {QStringLiteral("--pressure"), QStringLiteral("-9.5")}, {}, false, false},
        {"vacuum, pressure kept at 0.0", Druckpruefungsart::Unterdruck, {QStringLiteral("--pressure"), QStringLiteral("0")},
         {}, false, false},
        {"over-pressure, small leak", Druckpruefungsart::HDDichtpr,
         {QStringLiteral("--pressure"), QStringLiteral("10.6"), QStringLiteral("--pressure-leak"), QStringLiteral("-0.1")},
         {}, true, true},
        {"over-pressure, leak above the limit", Druckpruefungsart::HDDichtpr,
         {QStringLiteral("--pressure"), QStringLiteral("17"), QStringLiteral("--pressure-leak"), QStringLiteral("-2")},
         {}, true, false},
        {"manometer, tight", Druckpruefungsart::HDMano, {QStringLiteral("--sensor5"), QStringLiteral("300")}, mano, true,
         true},
        {"manometer, leaking", Druckpruefungsart::HDMano,
         {QStringLiteral("--sensor5"), QStringLiteral("300"), QStringLiteral("--sensor5-leak"), QStringLiteral("-20")},
         mano, false, false},
        {"manometer, tight below the pre-pressure", Druckpruefungsart::HDMano, {QStringLiteral("--sensor5"), QStringLiteral("290")},
         mano, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        simulator(f.optionen, f.weitere);
        if (f.art == Druckpruefungsart::HDMano)
            INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tem"), QStringLiteral("-1"));
        Druckpruefung& d = ausDemBlatt(f.art);
        d.Dauer->setText(QStringLiteral("2"));
        const qsizetype abfragen = m_sim.befehle().count(QStringLiteral("CM?"));
        ASSERT_TRUE(gestartet(d));
        // The first display may come before the first answer of the electronics.
        ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().count(QStringLiteral("CM?")) >= abfragen + 5; }));
        bool erreicht = false;
        QMetaObject::Connection c = QObject::connect(&d.Timer1, &QTimer::timeout, &d, [&] {
            erreicht = erreicht || d.Text->text() == QStringLiteral("Prüfdruck erreicht");
        });
        ASSERT_TRUE(pruefen(d));
        QObject::disconnect(c);
        EXPECT_EQ(erreicht, f.erreicht);
        EXPECT_EQ(d.Command1->isEnabled(), f.bestanden) << d.Text->text().toStdString();
        EXPECT_EQ(d.Command2->isEnabled(), !f.bestanden);
        const QString einheit = QLatin1String(d.daten().einheit);
        EXPECT_TRUE(d.Text->text().startsWith(QStringLiteral("Start: "))) << d.Text->text().toStdString();
        const QString grund = QStringLiteral(" (") + Sprachtext(QStringLiteral("Druckpruefung_nicht_erreicht")) + u')';
        EXPECT_TRUE(d.Text->text().endsWith(einheit + QStringLiteral(" in 2 s") + (f.erreicht ? QString() : grund)))
            << d.Text->text().toStdString();

        const QString status = d.Text->text();
        const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bilder.isEmpty())
            d.grab().save(QDir(bilder).filePath(QString::fromLatin1(f.name).replace(u' ', u'_') + QStringLiteral(".png")));
        EXPECT_TRUE(d.isVisibleTo(haupt.get()));
        QTest::mouseClick(f.bestanden ? d.Command1 : d.Command2, Qt::LeftButton);
        EXPECT_FALSE(d.isVisibleTo(haupt.get())) << "hides after the verdict";
        EXPECT_FALSE(d.tornavix().Com.isOpen()) << "the verdict closes the port";
        frmAtemschutz* p = frmAtemschutz_offen();
        ASSERT_TRUE(p);
        const int zeile = d.daten().zeile;
        EXPECT_EQ(p->lblErg[zeile]->text(), status);
        EXPECT_EQ(hintergrund(p->lblErg[zeile]), f.bestanden ? kGruen : kRot);
        EXPECT_TRUE(p->cmdDetails[zeile]->isEnabled());

        // Details shows the dialog as it was left.
        QTest::mouseClick(p->cmdDetails[zeile], Qt::LeftButton);
        EXPECT_EQ(Druckpruefung_offen(f.art), &d);
        EXPECT_EQ(d.Text->text(), status);
        EXPECT_EQ(d.Dauer->text(), QStringLiteral("2"));
        Fenster_entladen(&d);
        ASSERT_TRUE(waitUntil([&] { return Druckpruefung_offen(f.art) == nullptr; }));
        EXPECT_TRUE(m_sim.beenden());
    }
}

// The pressure reached the test pressure and fell away before the lock was closed (a hose that
// came off). "Reached" once stayed on until the hold, whose start value of 0 then passed: now the
// status line goes back to the build-up, and the hold offers only "failed", with the reason.
TEST_F(DruckpruefungTest, PressureLostBeforeTheLockOffersOnlyFailed)
{
    struct Fall
    {
        const char* name;
        Druckpruefungsart art;
        QStringList optionen;
        QString weitere; // settings
        const char* aufbau;
    };
    const QStringList verloren{QStringLiteral("--prepare-ms"), QStringLiteral("500"), QStringLiteral("--pressure-lost-after"),
                               QStringLiteral("3000")};
    const Fall faelle[] = {
        {"vacuum", Druckpruefungsart::Unterdruck, QStringList{QStringLiteral("--pressure"), QStringLiteral("-10.2")} + verloren,
         {}, "Prüfdruck wird aufgebaut"},
        {"manometer", Druckpruefungsart::HDMano, QStringList{QStringLiteral("--sensor5"), QStringLiteral("3004")} + verloren,
         QStringLiteral("[Tornavix]\nSensor3=2\nt5=0.1\n"), "Manuell den Prüfdruck einstellen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        simulator(f.optionen, f.weitere);
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tem"), QStringLiteral("-1"));
        Druckpruefung& d = ausDemBlatt(f.art);
        d.Dauer->setText(QStringLiteral("1"));
        ASSERT_TRUE(gestartet(d));
        QTest::mouseClick(d.cmdMaske, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return d.Text->text() == QStringLiteral("Prüfdruck erreicht"); }, 5000))
            << d.Text->text().toStdString();
        ASSERT_TRUE(waitUntil([&] { return d.Text->text() == QString::fromUtf8(f.aufbau); }, 5000))
            << d.Text->text().toStdString();
        QTest::mouseClick(d.cmdverizu, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return d.Command1->isEnabled() || d.Command2->isEnabled(); }, 10000));
        EXPECT_FALSE(d.Command1->isEnabled());
        EXPECT_TRUE(d.Command2->isEnabled());
        const QString null = Format(0.0, QStringLiteral("#0.0"));
        EXPECT_EQ(d.Text->text(), QStringLiteral("Start: 0  Ende: ") + null + QStringLiteral("  Erg: ") + null
                                      + QLatin1String(d.daten().einheit) + QStringLiteral(" in 1 s (")
                                      + Sprachtext(QStringLiteral("Druckpruefung_nicht_erreicht")) + u')');
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        frmAtemschutz* p = frmAtemschutz_offen();
        ASSERT_TRUE(p);
        EXPECT_EQ(hintergrund(p->lblErg[d.daten().zeile]), kRot);
        Fenster_entladen(&d);
        ASSERT_TRUE(waitUntil([&] { return Druckpruefung_offen(f.art) == nullptr; }));
        EXPECT_TRUE(m_sim.beenden());
    }
}

TEST_F(DruckpruefungTest, StartSequenceSendsItsCommandsThenPolls)
{
    simulator({QStringLiteral("--pressure"), QStringLiteral("-3")});
    G().ablauf.AS_Periode = 0;
    G().ablauf.AS_Volumen = 0;
    Druckpruefung& d = ausDemBlatt(Druckpruefungsart::Unterdruck);
    EXPECT_EQ(d.Atem->text(), QStringLiteral("---"));
    ASSERT_TRUE(gestartet(d));
    ASSERT_TRUE(waitUntil([&] { return d.Atem->text() == QStringLiteral("-3,0") || d.Atem->text() == QStringLiteral("-3.0"); }));
    QStringList b = m_sim.befehle();
    ASSERT_GE(b.size(), 6);
    // With the sheet open and no breathing parameters chosen: the dialog's own cycle (never one
    // of 0 ms) and the default volume.
    EXPECT_EQ(b.mid(0, 5), (QStringList{QStringLiteral("CI!"), QStringLiteral("CC!1"), QStringLiteral("CP!2400"),
                                        QStringLiteral("CV!2500"), QStringLiteral("SP!")}));
    for (const QString& x : b.mid(5))
        EXPECT_EQ(x, QStringLiteral("CM?"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // Once the breathing test's parameters were chosen, they go out.
    G().ablauf.AS_Periode = 3000;
    G().ablauf.AS_Volumen = 2000;
    ASSERT_TRUE(gestartet(d));
    b = m_sim.befehle();
    EXPECT_EQ(b.filter(QStringLiteral("CP!")), (QStringList{QStringLiteral("CP!2400"), QStringLiteral("CP!3000")}));
    EXPECT_EQ(b.filter(QStringLiteral("CV!")).last(), QStringLiteral("CV!2000"));
    Fenster_entladen(&d);
}

// "[Messung] tiv=0" in the settings file once went out as "CP!0", a cycle the drive cannot run.
TEST_F(DruckpruefungTest, ACycleOfZeroInTheSettingsSendsTheDefaultCycle)
{
    simulator({QStringLiteral("--pressure"), QStringLiteral("-3")});
    ASSERT_TRUE(INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tiv"), QStringLiteral("0")));
    G().ablauf.AS_Periode = 0;
    Druckpruefung& d = ausDemBlatt(Druckpruefungsart::Unterdruck);
    ASSERT_TRUE(gestartet(d));
    EXPECT_EQ(m_sim.befehle().filter(QStringLiteral("CP!")), QStringList{QStringLiteral("CP!2400")});
    Fenster_entladen(&d);
}

// A pass belongs to its own hold: Start on a row whose last test passed takes it back until a new
// hold has ended; "failed" stays open meanwhile.
TEST_F(DruckpruefungTest, NewStartAfterAPassOffersNoPassUntilItsHoldEnded)
{
    simulator({QStringLiteral("--pressure"), QStringLiteral("-10.6")});
    Druckpruefung& d = ausDemBlatt(Druckpruefungsart::Unterdruck);
    d.Dauer->setText(QStringLiteral("1"));
    ASSERT_TRUE(gestartet(d));
    ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().count(QStringLiteral("CM?")) >= 5; }));
    ASSERT_TRUE(pruefen(d));
    ASSERT_TRUE(d.Command1->isEnabled()) << d.Text->text().toStdString();
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    frmAtemschutz* p = frmAtemschutz_offen();
    ASSERT_TRUE(p);
    EXPECT_EQ(hintergrund(p->lblErg[1]), kGruen);

    const auto keinBestanden = [&](const char* wann) {
        SCOPED_TRACE(wann);
        EXPECT_FALSE(d.Command1->isEnabled());
        EXPECT_TRUE(d.Command2->isEnabled());
    };
    QTest::mouseClick(p->cmdStart[1], Qt::LeftButton);
    EXPECT_TRUE(d.Text->text().isEmpty()) << d.Text->text().toStdString();
    keinBestanden("shown for a new test");
    QTest::mouseClick(d.cmdpkf, Qt::LeftButton);
    keinBestanden("start sequence");
    ASSERT_TRUE(waitUntil([&] { return d.phase() == Druckpruefung::Phase::Ruhe; }, 10000));
    keinBestanden("live display");
    QTest::mouseClick(d.cmdMaske, Qt::LeftButton);
    keinBestanden("pressure build-up");
    ASSERT_TRUE(waitUntil([&] { return d.Text->text() == QStringLiteral("Prüfdruck erreicht"); }, 5000));
    QTest::mouseClick(d.cmdverizu, Qt::LeftButton);
    EXPECT_FALSE(d.Command1->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return d.Command1->isEnabled(); }, 10000)) << d.Text->text().toStdString();
    Fenster_entladen(&d);
}

// Without "READY" the technician is told so, and may go on all the same; a silent bench never
// lets a hold pass.
TEST_F(DruckpruefungTest, FaultyElectronicsWarnAndNeverPass)
{
    struct Fall
    {
        const char* option;
        const char* meldung;
    };
    for (const Fall& f : {Fall{"--pressure-fault", "Tornavix_Msgbox2"}, Fall{"--silent", "Tornavix_Msgbox1"}}) {
        SCOPED_TRACE(f.option);
        Dialoge::leeren();
        simulator({QLatin1String(f.option)});
        Druckpruefung& d = ausDemBlatt(Druckpruefungsart::Unterdruck);
        d.Dauer->setText(QStringLiteral("1"));
        ASSERT_TRUE(gestartet(d));
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QLatin1String(f.meldung))});
        if (QLatin1String(f.option) == QLatin1String("--silent")) {
            ASSERT_TRUE(pruefen(d, 200));
            EXPECT_FALSE(d.Command1->isEnabled());
            EXPECT_TRUE(d.Command2->isEnabled());
            EXPECT_TRUE(d.Text->text().contains(Sprachtext(QStringLiteral("Druckpruefung_kein_Messwert"))))
                << d.Text->text().toStdString();
        }
        Fenster_entladen(&d);
        ASSERT_TRUE(waitUntil([&] { return Druckpruefung_offen(Druckpruefungsart::Unterdruck) == nullptr; }));
        EXPECT_TRUE(m_sim.beenden());
    }
}

// The manometer dialog never passes on a channel that measured nothing: switched off, or a
// source of the third channel that selects no value.
TEST_F(DruckpruefungTest, ManometerWithoutItsChannelOffersOnlyFailed)
{
    struct Fall
    {
        const char* name;
        const char* tem;
        const char* sensor3;
        bool nullAnzeige; // shows 0,0 rather than no value
        const char* grund;
    };
    const Fall faelle[] = {
        {"channel off", "0", "2", true, "Druckpruefung_Kanal_aus"},
        {"source out of range", "-1", "7", false, "Druckpruefung_kein_Messwert"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        simulator({QStringLiteral("--sensor5"), QStringLiteral("300")},
                  QStringLiteral("[Tornavix]\nSensor3=%1\n").arg(QLatin1String(f.sensor3)));
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tem"), QLatin1String(f.tem));
        Druckpruefung& d = ausDemBlatt(Druckpruefungsart::HDMano);
        d.Dauer->setText(QStringLiteral("0"));
        ASSERT_TRUE(gestartet(d));
        QTest::qWait(400);
        if (f.nullAnzeige)
            EXPECT_EQ(Zahlen::parse(d.Atem->text()), 0.0) << d.Atem->text().toStdString();
        else
            EXPECT_EQ(d.Atem->text(), QStringLiteral("---"));
        ASSERT_TRUE(pruefen(d, 100));
        EXPECT_FALSE(d.Command1->isEnabled());
        EXPECT_TRUE(d.Command2->isEnabled());
        EXPECT_TRUE(d.Text->text().contains(Sprachtext(QLatin1String(f.grund)))) << d.Text->text().toStdString();
        Fenster_entladen(&d);
        ASSERT_TRUE(waitUntil([&] { return Druckpruefung_offen(Druckpruefungsart::HDMano) == nullptr; }));
        EXPECT_TRUE(m_sim.beenden());
    }
}

// The manometer's pre-pressure is reached when the live third channel, as the display shows it,
// is at or above the entry, in any locale; 300,4 and 301 of 300 bar are, 299,9 is not.
TEST_F(DruckpruefungTest, ManometerPrePressureIsReachedByTheLiveThirdChannel)
{
    struct Fall
    {
        const char* wort; // sensor-5 word at 0.1 bar per count
        bool erreicht;
    };
    for (const Fall& f : {Fall{"3004", true}, Fall{"3010", true}, Fall{"2999", false}}) {
        SCOPED_TRACE(f.wort);
        simulator({QStringLiteral("--sensor5"), QLatin1String(f.wort)}, QStringLiteral("[Tornavix]\nSensor3=2\nt5=0.1\n"));
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tem"), QStringLiteral("-1"));
        Druckpruefung& d = ausDemBlatt(Druckpruefungsart::HDMano);
        ASSERT_TRUE(gestartet(d));
        QTest::mouseClick(d.cmdMaske, Qt::LeftButton);
        EXPECT_EQ(d.Text->text(), QStringLiteral("Manuell den Prüfdruck einstellen"));
        EXPECT_TRUE(d.cmdverizu->isEnabled());
        EXPECT_FALSE(d.cmdpkf->isEnabled());
        const QString wert = Format(Zahlen::Val(QLatin1String(f.wort)) / 10, QStringLiteral("#0.0"));
        ASSERT_TRUE(waitUntil([&] { return d.Atem->text() == wert; }, 5000)) << d.Atem->text().toStdString();
        // A few more measured values, each of which would have told "reached".
        const qsizetype abfragen = m_sim.befehle().count(QStringLiteral("CM?"));
        ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().count(QStringLiteral("CM?")) >= abfragen + 5; }, 5000));
        EXPECT_EQ(d.Text->text() == QStringLiteral("Prüfdruck erreicht"), f.erreicht) << d.Text->text().toStdString();
        Fenster_entladen(&d);
        ASSERT_TRUE(waitUntil([&] { return Druckpruefung_offen(Druckpruefungsart::HDMano) == nullptr; }));
        EXPECT_TRUE(m_sim.beenden());
    }
}

// The port of window 1's electronics is not opened a second time: the dialog says so and goes
// on; once window 1 is gone, its start sequence opens the port.
TEST_F(DruckpruefungTest, PortHeldByWindowOneIsRefused)
{
    QPointer<Messung> w = liveFensterAmSimulator(100);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
    Dialoge::leeren();
    Druckpruefung& d = ausDemBlatt(Druckpruefungsart::HDDichtpr);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox8"))});
    EXPECT_FALSE(d.tornavix().Com.isOpen());
    Fenster_entladen(w);
    ASSERT_TRUE(standbyGesendet());
    ASSERT_TRUE(waitUntil([&] { return !w; }));
    Dialoge::leeren();
    ASSERT_TRUE(gestartet(d));
    EXPECT_TRUE(d.tornavix().Com.isOpen());
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    Fenster_entladen(&d);
}

// A bench without electronics: the pressure is converter channel 1 through its calibration.
// Entries that are no number are refused before a phase starts.
TEST_F(DruckpruefungTest, ConverterBenchAndRefusedEntries)
{
    einstellungen(0, QStringLiteral("[Ports]\nCOM1=%1\n[Kalib]\nt1=0\nt2=10\nt7=0\nt8=20\n").arg(home.file(QStringLiteral("kein-port"))));
    Umio::setPort(std::make_unique<VollerWandler>());
    Druckpruefung::zeiten().anzeige = -1;
    Druckpruefung& d = ausDemBlatt(Druckpruefungsart::Unterdruck);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox8"))}) << "no port";
    ASSERT_EQ(G().cfg.Banktyp, 0);
    d.Messen();
    const double erwartet = 1023 * 10 / 1024.0 * 2; // 9.99 V on 0..10 V = 0..20 mbar
    EXPECT_EQ(d.Atem->text(), Format(erwartet, QStringLiteral("#0.0")));

    // Equal calibration voltages: 0.
    INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t2"), QStringLiteral("0"));
    d.Kalibrierwerte_einlesen();
    d.Messen();
    EXPECT_EQ(d.Atem->text(), Format(0.0, QStringLiteral("#0.0")));

    struct Fall
    {
        QLineEdit* feld;
        const char* text;
        const char* name;
    };
    const Fall faelle[] = {
        {d.Pruefdruck, "", "Prüfdruck"},
        {d.Pruefdruck, "zehn", "Prüfdruck"},
        {d.Dauer, "6o", "Messdauer"},
        {d.Dauer, "-1", "Messdauer"},
        {d.Grenze, "1,2,3", "Grenzwert"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const QString vorher = f.feld->text();
        f.feld->setText(QString::fromUtf8(f.text));
        for (auto klick : {&Druckpruefung::cmdMaske_Click, &Druckpruefung::cmdverizu_Click}) {
            Dialoge::leeren();
            d.Text->setText(QStringLiteral("vorher"));
            (d.*klick)();
            EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Druckpruefung_Eingabe")).arg(QString::fromUtf8(f.name))});
            EXPECT_EQ(d.phase(), Druckpruefung::Phase::Ruhe);
            EXPECT_EQ(d.Text->text(), QStringLiteral("vorher"));
        }
        f.feld->setText(vorher);
    }

    // A hold started while the display shows no value has no start value: only "failed".
    d.vorbereiten();
    d.Dauer->setText(QStringLiteral("0"));
    d.cmdverizu_Click();
    ASSERT_TRUE(waitUntil([&] { return d.phase() == Druckpruefung::Phase::Ruhe; }));
    EXPECT_FALSE(d.Command1->isEnabled());
    EXPECT_TRUE(d.Command2->isEnabled());
    EXPECT_TRUE(d.Text->text().startsWith(QStringLiteral("Start: ---"))) << d.Text->text().toStdString();
    Fenster_entladen(&d);
}
