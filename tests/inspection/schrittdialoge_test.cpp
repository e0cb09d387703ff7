// The step dialogs on the benches: the leak and vacuum tests against the electronics simulator
// (window 1's port, lent while they read it), the vacuum test from the measurement menu.
#include "inspection/FlowTest.h"
#include "inspection/frmSondermessungen.h"
#include "inspection/mBarTest.h"

#include "app/Menuebefehle.h"
#include "core/Einstellungsdatei.h"
#include "core/Sprache.h"
#include "laufattrappe.h"
#include "measure/simulatorfenster_fixture.h"
#include "support/Abgeschnitten.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using Dialoge::Antwort;

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

class Schrittdialoge : public SimulatorfensterTest
{
protected:
    void SetUp() override
    {
        SimulatorfensterTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Schrittzeiten z;
        z.takt = 300; // more than the 100 ms between the halves of a split reply
        z.bereitLimit = 1500;
        z.vakuumBereitLimit = 1500;
        Schrittzeiten_setzen(z);
        // What the simulator had received when the bench came back from the dialog.
        m_verbindung = QObject::connect(&Messplatz_holen(), &Messplatz::Verliehen, [this](bool verliehen) {
            if (!verliehen)
                m_beimZurueckgeben = m_sim.befehle();
        });
    }
    void TearDown() override
    {
        QObject::disconnect(m_verbindung);
        lauf.abmelden();
        Schrittzeiten_setzen({});
        QLocale::setDefault(QLocale::c());
        SimulatorfensterTest::TearDown();
    }

    /// Window 1 on the simulator, whose vacuum replies come quickly.
    QPointer<Messung> fenster(const QStringList& optionen = {})
    {
        return liveFensterAmSimulator(200, QStringList{QStringLiteral("--vacuum-ready-ms"), QStringLiteral("200"),
                                                       QStringLiteral("--vacuum-result-ms"), QStringLiteral("600")}
                                               + optionen);
    }

    /// The commands the simulator received from `ab` on until the dialog gave the bench back.
    QStringList waehrendDerLeihe(const QString& ab) const
    {
        const qsizetype i = m_beimZurueckgeben.lastIndexOf(ab);
        return i < 0 ? QStringList() : m_beimZurueckgeben.mid(i);
    }

    int abfragen() const { return static_cast<int>(m_sim.befehle().count(QStringLiteral("CM?"))); }

    static bool zu(const QWidget* d) { return !d || !d->isVisible(); }

    Laufattrappe lauf;
    QStringList m_beimZurueckgeben;
    QMetaObject::Connection m_verbindung;
};

// The serial leak test: "SV!", the ready reply, "SU!", the replies shown until the volume, then
// the operator's verdict, stored with the volume. Without a ready reply the dialog closes with its message and the step
// stays; a failure is shown and the dialog stays until it is cancelled. While it reads the port,
// window 1's live loop does not poll.
TEST_F(Schrittdialoge, SerialLeakTest)
{
    struct Fall
    {
        const char* name;
        QStringList optionen;
        std::optional<Antwort> antwort; // to the question whether the test passed
        const char* meldung;
        bool bleibtOffen;               // until the test cancels it
        QString urteil;
        QString volumen;                // column 10
        int weiter;
    };
    const QString vol = QStringLiteral("Vol.=12,00 [ccm]");
    const Fall faelle[] = {
        {"ready, volume, question Yes", {}, Antwort::Yes, "m_Bartest7", false, QStringLiteral("OK"), vol, 1},
        {"ready, volume, question No", {}, Antwort::No, "m_Bartest7", false, text("Msgbox1"), vol, 1},
        {"no ready reply in time", {QStringLiteral("--vacuum-no-ready")}, std::nullopt, "m_Bartest2", false, {}, {}, 0},
        {"failure while testing", {QStringLiteral("--vacuum-fail-at"), QStringLiteral("perform")}, std::nullopt,
         "m_Bartest5", true, text("Msgbox1"), {}, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<Messung> w = fenster(f.optionen);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
        lauf = Laufattrappe();
        lauf.spalten[3] = QStringLiteral("Dauer: 30");
        lauf.anmelden();
        Dialoge::leeren();
        if (f.antwort)
            Dialoge::naechsteAntwort(*f.antwort);

        QPointer<mBarTest> d = mBarTest_zeigen();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->DauerMax(), 30);
        EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
        ASSERT_TRUE(waitUntil([&] { return meldungen().contains(text(f.meldung)); }, 10000))
            << meldungen().join(u'|').toStdString();
        if (f.bleibtOffen) {
            EXPECT_FALSE(zu(d)) << "a failure leaves the dialog open";
            EXPECT_EQ(lauf.weiter, 0);
            QTest::mouseClick(d->Command1, Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return zu(d); }));
        const QStringList waehrend = waehrendDerLeihe(QStringLiteral("SV!"));
        EXPECT_FALSE(waehrend.contains(QStringLiteral("CM?"))) << waehrend.join(u' ').toStdString();
        EXPECT_EQ(waehrend.contains(QStringLiteral("SU!")), f.meldung != std::string("m_Bartest2"));
        EXPECT_EQ(lauf.spalten[9], f.urteil);
        EXPECT_EQ(lauf.spalten[10], f.volumen);
        EXPECT_EQ(lauf.weiter, f.weiter);
        EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
        const int vorher = abfragen();
        EXPECT_TRUE(waitUntil([&] { return abfragen() > vorher + 2; }, 10000)) << "the live loop polls no more";

        lauf.abmelden();
        Fenster_entladen(w);
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 10000));
        ASSERT_TRUE(m_sim.beenden());
    }
}

struct VakuumFall
{
    const char* name;
    QStringList optionen;
    const char* offset;  // [Tornavix] UnterdruckKalibrierung
    const char* grenze;  // column 4
    QString r1, r2;      // columns 9 and 10 afterwards
    int weiter;
    const char* status;  // key of the status the open dialog ends with; nullptr: the dialog closed
};

void PrintTo(const VakuumFall& f, std::ostream* os)
{
    *os << f.name;
}

class Vakuumschritt : public Schrittdialoge, public ::testing::WithParamInterface<VakuumFall>
{
};

// One vacuum step of an inspection on the simulator, in a locale with a decimal comma.
TEST_P(Vakuumschritt, WritesVolumeAndVerdict)
{
    const VakuumFall& f = GetParam();
    QPointer<Messung> w = fenster(f.optionen);
    ASSERT_TRUE(w);
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QLatin1String(f.offset));
    ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    lauf.spalten[4] = QLatin1String(f.grenze);
    lauf.anmelden();
    Dialoge::leeren();
    const int startups = static_cast<int>(m_sim.befehle().count(QStringLiteral("SP!")));

    QPointer<frmSondermessungen> d = frmSondermessungen_zeigen(Sondermessung_Aufruf::Schritt);
    ASSERT_TRUE(d);
    EXPECT_EQ(static_cast<int>(m_sim.befehle().count(QStringLiteral("SP!"))), startups)
        << "no start-up of the electronics during a run";
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
    EXPECT_TRUE(d->CmdUnterdruck->isEnabled());
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    EXPECT_TRUE(meldungen().contains(text("frm_Sondermessungen1")));
    const QString durchfuehren = text("Sondermess_Durchfuehren");
    const QString zeitueberschritten = text("frm_Sondermessungen9");
    ASSERT_TRUE(waitUntil(
        [&] {
            return zu(d) || (d->CmdUnterdruck->isEnabled() && d->CmdUnterdruck->text() == durchfuehren)
                   || d->lblStatus->text() == zeitueberschritten;
        },
        10000));
    if (!zu(d) && d->CmdUnterdruck->isEnabled()) {
        EXPECT_EQ(d->lblStatus->text(), text("frm_Sondermessungen5"));
        QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
        EXPECT_EQ(d->lblCounter->text(), QStringLiteral("10 s"));
        ASSERT_TRUE(waitUntil([&] { return zu(d); }, 10000));
    }

    if (f.status) {
        ASSERT_FALSE(zu(d));
        EXPECT_EQ(d->lblStatus->text(), text(f.status));
        EXPECT_FALSE(d->CmdUnterdruck->isEnabled());
        EXPECT_FALSE(d->CmdKalibrierung->isEnabled());
        QTest::mouseClick(d->cmdclose, Qt::LeftButton);
    }
    EXPECT_TRUE(zu(d));
    EXPECT_EQ(lauf.spalten[9], f.r1);
    EXPECT_EQ(lauf.spalten[10], f.r2);
    EXPECT_EQ(lauf.weiter, f.weiter);
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
    EXPECT_FALSE(waehrendDerLeihe(QStringLiteral("SV!")).contains(QStringLiteral("CM?")));
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QString()),
              QLatin1String(f.offset));
    EXPECT_TRUE(Messfenster_Nr(1)) << "during a run window 1 stays";
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Vakuumschritt,
    ::testing::Values(
        VakuumFall{"offset_1_5_and_12_34", {QStringLiteral("--vacuum-volume"), QStringLiteral("12.34")}, "1,5",
                   "Limit: 20", QStringLiteral("passed"), QStringLiteral("Vol.=10,84 [ccm]"), 1, nullptr},
        VakuumFall{"limit_itself_passes", {QStringLiteral("--vacuum-volume"), QStringLiteral("6.5")}, "1.5",
                   "Limit: 5", QStringLiteral("passed"), QStringLiteral("Vol.=5,00 [ccm]"), 1, nullptr},
        VakuumFall{"above_the_limit_fails", {QStringLiteral("--vacuum-volume"), QStringLiteral("6.51")}, "1.5",
                   "Limit: 5", QStringLiteral("not ok"), QStringLiteral("Vol.=5,01 [ccm]"), 1, nullptr},
        VakuumFall{"column_4_empty_moves_on", {}, "0", " ", {}, {}, 1, nullptr},
        VakuumFall{"failure_at_perform", {QStringLiteral("--vacuum-fail-at"), QStringLiteral("perform")}, "0",
                   "Limit: 5", QStringLiteral("not ok"), {}, 1, nullptr},
        VakuumFall{"split_replies",
                   {QStringLiteral("--split-replies"), QStringLiteral("--vacuum-volume"), QStringLiteral("12.34")}, "0",
                   "Limit: 20", QStringLiteral("passed"), QStringLiteral("Vol.=12,34 [ccm]"), 1, nullptr},
        VakuumFall{"no_ready_in_time", {QStringLiteral("--vacuum-no-ready")}, "0", "Limit: 5", {}, {}, 0,
                   "frm_Sondermessungen9"}),
    [](const ::testing::TestParamInfo<VakuumFall>& i) { return std::string(i.param.name); });

// The electronics answered "VOL=" without a number, which measured nothing. It once counted as
// 0 ccm: the step passed with the volume minus the offset, and a calibration run offered 0 to
// store. Now no road records a volume: the step is not passed and the run moves on, as after a
// failure; a calibration run stores nothing and asks nothing; the menu's test only says so.
TEST_F(Schrittdialoge, VacuumReplyWithoutANumberIsNoResult)
{
    struct Fall
    {
        const char* name;
        Sondermessung_Aufruf aufruf;
        bool kalibrieren;
        QString r1; // column 9 afterwards
        int weiter;
        bool schliesst;
    };
    const Fall faelle[] = {
        {"step, test", Sondermessung_Aufruf::Schritt, false, text("Msgbox1"), 1, true},
        {"step, calibration run", Sondermessung_Aufruf::Schritt, true, {}, 0, false},
        {"menu, test", Sondermessung_Aufruf::Menue, false, {}, 0, false},
    };
    const QString durchfuehren = text("Sondermess_Durchfuehren");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<Messung> w = fenster({QStringLiteral("--vacuum-volume"), QString()});
        ASSERT_TRUE(w);
        ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
        INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QStringLiteral("12.34"));
        lauf = Laufattrappe();
        lauf.spalten[4] = QStringLiteral("Limit: 5");
        lauf.anmelden();
        Dialoge::leeren();

        QPointer<frmSondermessungen> d = frmSondermessungen_zeigen(f.aufruf);
        ASSERT_TRUE(d);
        QString status; // as the dialog showed it last
        QObject::connect(d, &QDialog::finished, [&] { status = d->lblStatus->text(); });
        QTest::mouseClick(f.kalibrieren ? d->CmdKalibrierung : d->CmdUnterdruck, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return d->CmdUnterdruck->isEnabled() && d->CmdUnterdruck->text() == durchfuehren; }, 10000));
        QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return zu(d) || d->CmdKalibrierung->isEnabled(); }, 10000)) << "idle again";
        if (!zu(d))
            status = d->lblStatus->text();
        EXPECT_EQ(zu(d), f.schliesst);
        EXPECT_EQ(status, text("Sondermess_kein_Volumen"));
        EXPECT_EQ(lauf.spalten[9], f.r1);
        EXPECT_TRUE(lauf.spalten[10].isEmpty()) << lauf.spalten[10].toStdString();
        EXPECT_EQ(lauf.weiter, f.weiter);
        EXPECT_FALSE(meldungen().contains(text("Sondermess_Wert_ok"))) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QString()),
                  QStringLiteral("12.34"));

        if (d)
            d->close();
        lauf.abmelden();
        Fenster_entladen(w);
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 10000));
        ASSERT_TRUE(m_sim.beenden());
    }
}

// The vacuum dialog and its first message, asked while the dialog loads, opened at the screen's
// top left corner over the main window's menu bar: both stand centred on the main window.
TEST_F(Schrittdialoge, VacuumDialogAndItsFirstMessageStandCentredOnTheMainWindow)
{
    QPointer<Messung> w = fenster();
    ASSERT_TRUE(w);
    const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
    haupt->setGeometry(schirm.adjusted(schirm.width() / 8, schirm.height() / 6, -schirm.width() / 16, -schirm.height() / 16));
    haupt->show();
    const QPoint mitte = haupt->frameGeometry().center();

    // The real message box: no offset is stored, which loading says first.
    Dialoge::skripten(false);
    QString erste;
    QRect lage;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (erste.isEmpty()) {
                erste = box->text();
                lage = box->frameGeometry();
            }
            box->accept();
        }
    });
    wache.start(20);
    QPointer<frmSondermessungen> d = frmSondermessungen_zeigen();
    wache.stop();
    Dialoge::skripten(true);
    ASSERT_TRUE(d);
    EXPECT_EQ(erste, text("frm_Sondermessungen3"));
    // Within the frame's margins, which the dialog has once it is shown.
    EXPECT_LE((lage.center() - mitte).manhattanLength(), 6) << lage.center().x() << ',' << lage.center().y();
    EXPECT_LE((d->frameGeometry().center() - mitte).manhattanLength(), 6)
        << d->frameGeometry().center().x() << ',' << d->frameGeometry().center().y();
    d->close();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 10000));
}

// A vacuum step without a stored offset: the calibration run that supplies it leaves the dialog
// open and idle and writes nothing into the step; only the test that follows is the step's result.
TEST_F(Schrittdialoge, VacuumStepCalibrationFirstOnlyTheTestGoesIntoTheStep)
{
    QPointer<Messung> w = fenster({QStringLiteral("--vacuum-volume"), QStringLiteral("3.25")});
    ASSERT_TRUE(w);
    lauf.spalten[4] = QStringLiteral("Limit: 5");
    lauf.anmelden();
    Dialoge::leeren();
    // The missing offset, the connect prompt, Yes to the value, the connect prompt of the test.
    for (Antwort a : {Antwort::Ok, Antwort::Ok, Antwort::Yes, Antwort::Ok})
        Dialoge::naechsteAntwort(a);
    QPointer<frmSondermessungen> d = frmSondermessungen_zeigen(Sondermessung_Aufruf::Schritt);
    ASSERT_TRUE(d);
    EXPECT_EQ(meldungen(), QStringList{text("frm_Sondermessungen3")});
    EXPECT_FALSE(d->CmdUnterdruck->isEnabled());

    QTest::mouseClick(d->CmdKalibrierung, Qt::LeftButton);
    const QString durchfuehren = text("Sondermess_Durchfuehren");
    ASSERT_TRUE(waitUntil([&] { return d->CmdUnterdruck->isEnabled() && d->CmdUnterdruck->text() == durchfuehren; }, 10000));
    EXPECT_EQ(d->lblStatus->text(), text("frm_Sondermessungen4"));
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->CmdKalibrierung->isEnabled(); }, 10000)) << "idle again";
    EXPECT_FALSE(zu(d));
    EXPECT_TRUE(d->lblStatus->text().startsWith(text("frm_Sondermessungen7"))) << d->lblStatus->text().toStdString();
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QString()),
              QStringLiteral("3.25"));
    EXPECT_TRUE(lauf.spalten[9].isEmpty());
    EXPECT_TRUE(lauf.spalten[10].isEmpty());
    EXPECT_EQ(lauf.weiter, 0);

    // The test: the same 3.25 ccm less the new offset.
    ASSERT_TRUE(d->CmdUnterdruck->isEnabled());
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->CmdUnterdruck->isEnabled() && d->CmdUnterdruck->text() == durchfuehren; }, 10000));
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return zu(d); }, 10000));
    EXPECT_EQ(lauf.spalten[10], QStringLiteral("Vol.=0,00 [ccm]"));
    EXPECT_EQ(lauf.spalten[9], text("Msgbox2"));
    EXPECT_EQ(lauf.weiter, 1);
}

// The vacuum test from the measurement menu while an inspection runs belongs to no step: its
// result stays in the dialog and the run's columns and position stay as they were.
TEST_F(Schrittdialoge, VacuumTestFromTheMenuDuringARunWritesNothingIntoIt)
{
    QPointer<Messung> w = fenster({QStringLiteral("--vacuum-volume"), QStringLiteral("2.5")});
    ASSERT_TRUE(w);
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QStringLiteral("0"));
    lauf.spalten[4] = QStringLiteral("Limit: 5");
    lauf.spalten[9] = QStringLiteral("earlier verdict");
    const auto vorher = lauf.spalten;
    lauf.anmelden();
    Menuebefehle_anbinden(*haupt);
    Dialoge::leeren();
    haupt->mnuMessungUnterdruck->trigger();
    ASSERT_TRUE(waitUntil([&] { return haupt->findChild<frmSondermessungen*>() != nullptr; }));
    QPointer<frmSondermessungen> d = haupt->findChild<frmSondermessungen*>();
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->CmdUnterdruck->isEnabled(); }, 10000));
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->lblStatus->text().endsWith(QStringLiteral(" ccm")); }, 10000));
    EXPECT_EQ(d->lblStatus->text(), text("frm_Sondermessungen8") + QStringLiteral(" 2,50 ccm"));
    EXPECT_FALSE(zu(d));
    EXPECT_EQ(lauf.spalten, vorher);
    EXPECT_EQ(lauf.weiter, 0);
    QTest::mouseClick(d->cmdclose, Qt::LeftButton);
    EXPECT_EQ(lauf.spalten, vorher);
    EXPECT_TRUE(Messfenster_Nr(1)) << "the run's window 1 stays";
}

// From the measurement menu without window 1: the dialog opens it (and its electronics), holds
// its sampling while it reads the port, measures without a run, and closes it again.
TEST_F(Schrittdialoge, VacuumTestFromTheMenuOpensAndClosesWindowOne)
{
    ASSERT_TRUE(simulatorStarten(200, {QStringLiteral("--vacuum-ready-ms"), QStringLiteral("200"),
                                       QStringLiteral("--vacuum-result-ms"), QStringLiteral("600"),
                                       QStringLiteral("--vacuum-volume"), QStringLiteral("12.3")}));
    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("UnterdruckKalibrierung"), QStringLiteral("0.3"));
    Menuebefehle_anbinden(*haupt);
    ASSERT_EQ(Messfenster_Nr(1), nullptr);
    Dialoge::leeren();
    haupt->mnuMessungUnterdruck->trigger();
    ASSERT_TRUE(waitUntil([&] { return haupt->findChild<frmSondermessungen*>() != nullptr; }));
    QPointer<frmSondermessungen> d = haupt->findChild<frmSondermessungen*>();
    QPointer<Messfenster> w = Messfenster_Nr(1);
    ASSERT_TRUE(w) << "window 1 opened for the test";
    EXPECT_EQ(w->tvmess, -1) << "its electronics started";
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);

    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->CmdUnterdruck->isEnabled(); }, 10000));
    QTest::mouseClick(d->CmdUnterdruck, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->lblStatus->text().endsWith(QStringLiteral(" ccm")); }, 10000));
    EXPECT_EQ(d->lblStatus->text(), text("frm_Sondermessungen8") + QStringLiteral(" 12,00 ccm"));
    EXPECT_FALSE(zu(d)) << "outside a run the dialog stays open";
    EXPECT_TRUE(d->CmdUnterdruck->isEnabled());
    EXPECT_TRUE(d->CmdKalibrierung->isEnabled());
    EXPECT_FALSE(waehrendDerLeihe(QStringLiteral("SV!")).contains(QStringLiteral("CM?")));

    QTest::mouseClick(d->cmdclose, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 10000)) << "window 1 closes with the dialog";
    EXPECT_TRUE(standbyGesendet());
}

// From the menu with window 1 open: outside a run the electronics are started again and window 1
// closes with the dialog; while window 1 shows a measurement the dialog says so and leaves its
// sampling alone.
TEST_F(Schrittdialoge, VacuumTestFromTheMenuWithWindowOneOpen)
{
    QPointer<Messung> w = fenster();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tvmess, -1);
    const auto startups = [&] { return static_cast<int>(m_sim.befehle().count(QStringLiteral("SP!"))); };
    const int vorher = startups();
    Dialoge::leeren();
    QPointer<frmSondermessungen> d = frmSondermessungen_zeigen();
    EXPECT_EQ(startups(), vorher + 1) << "TVinit outside a run";
    EXPECT_TRUE(Messplatz_holen().verliehen());
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
    EXPECT_EQ(meldungen(), QStringList{text("frm_Sondermessungen3")}) << "no offset stored";
    QTest::mouseClick(d->cmdclose, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 10000)) << "window 1 closes with the dialog";

    Neue_Messung_starten(0, 0);
    w = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(w);
    w->propZustand = Zustand_Gemessen;
    G().ablauf.Liveanzeige_aktiv = 0; // as a recording leaves it
    Dialoge::leeren();
    d = frmSondermessungen_zeigen();
    EXPECT_TRUE(meldungen().contains(text("frm_Sondermessungen2")));
    EXPECT_FALSE(Messplatz_holen().verliehen()) << "sampling is not held";
    // The dialog still reaches the electronics, through a lease that clears nothing.
    const auto vorbereitet = [&] { return static_cast<int>(m_sim.befehle().count(QStringLiteral("SV!"))); };
    const int sv = vorbereitet();
    ASSERT_TRUE(d->CmdKalibrierung->isEnabled());
    QTest::mouseClick(d->CmdKalibrierung, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return vorbereitet() > sv; }, 5000));
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
    d->close();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 10000));
}

} // namespace

namespace {

// The three dialogs as they open, in both languages: no caption, button or field cuts its text.
TEST(Schrittdialogfenster, TextsAreUncutInGermanAndEnglish)
{
    TestHome home;
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        mBarTest leck;
        FlowTest fluss;
        frmSondermessungen vakuum;
        leck.hinweis->setText(Sprachtext(QStringLiteral("m_Bartest6")) + QStringLiteral(" U-MEAS 2"));
        vakuum.lblStatus->setText(Sprachtext(QStringLiteral("frm_Sondermessungen9")));
        vakuum.lblCounter->setText(QStringLiteral("10 s"));
        for (QWidget* d : std::initializer_list<QWidget*>{&leck, &fluss, &vakuum}) {
            d->show();
            EXPECT_TRUE(abgeschnitteneTexte(d).isEmpty()) << abgeschnitteneTexte(d).join(u'|').toStdString();
        }
    }
}

} // namespace
