#include "core/Dialoge.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/TornavixKurve.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/frmNeuMessungDlg.h"
#include "platform/Clock.h"
#include "simulatorfenster_fixture.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {



// Shipped calibration: 4.847 V is -10 mbar and 6.463 V 15 mbar on channel 1; 6.021 V is 9.4 bar
// on channel 2.
const QString kKalib = QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                      "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n");

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

} // namespace

class AufnahmeTest : public MessfensterTest
{
protected:
    /// Window 1 on a converter bench with `bankid`, sweeps of `iv` ms.
    Messung* wandlerFenster(int bankid, int iv)
    {
        G().cfg.Sprache = QStringLiteral("EN ");
        einstellungen(0, kKalib);
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=%1").arg(iv));
        ini.replace(QStringLiteral("BankID=2"), QStringLiteral("BankID=%1").arg(bankid));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
        G().cfg.BankID = bankid;
        Neue_Messung_starten(0, 0);
        auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
        if (w)
            w->show();
        return w;
    }

    /// Records one sweep with the Measure button on a clock that steps `schritt` ms per reading;
    /// the time from the click to the sweep's start in `anlauf`.
    void aufnehmen(Messung& w, int64_t schritt, int64_t* anlauf = nullptr)
    {
        SchrittUhr uhr(schritt);
        UhrTausch tausch(&uhr);
        const int64_t vorher = uhr.ms();
        QTest::mouseClick(w.pause, Qt::LeftButton);
        if (anlauf)
            *anlauf = static_cast<uint32_t>(w.tialt) - static_cast<uint32_t>(vorher);
    }
};

// A converter sweep: the trigger wait on a bench whose breathing pressure never falls through
// zero ends 6 s after the 200-ms settle; without a bench the synthetic curve replaces the samples
// at once. Either way the samples keep their true times.
TEST_F(AufnahmeTest, ConverterSweepStartsAtTriggerOrDeadlineAndKeepsTrueTimes)
{
    struct Fall
    {
        const char* name;
        int bankid;
        int64_t anlaufMin, anlaufMax; // ms from the click to the sweep's start
    };
    const Fall faelle[] = {
        {"bench, pressure never falls through zero", 2, 6200, 6400},
        {"no bench, synthetic curve", 0, 200, 320},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        geraet->clear();
        spannung = {6.0, 6.021, 0.0}; // 6.0 V: about 7.9 mbar on channel 1, always above zero
        Messung* w = wandlerFenster(f.bankid, 600);
        ASSERT_TRUE(w);
        int64_t anlauf = 0;
        aufnehmen(*w, 3, &anlauf);

        EXPECT_GE(anlauf, f.anlaufMin);
        EXPECT_LE(anlauf, f.anlaufMax);
        // Drive on for the sweep and off after it.
        const int an = static_cast<int>(geraet->lastIndexOf(QStringLiteral("Ausgang_setzen(0)")));
        ASSERT_GE(an, 0) << geraet->join(u' ').toStdString();
        EXPECT_GT(geraet->lastIndexOf(QStringLiteral("Ausgang_setzen(1)")), an);

        const Messpuffer& p = w->puffer();
        ASSERT_GT(w->t_max, 10);
        EXPECT_LE(w->t_max, w->imax);
        EXPECT_EQ(p.ti[0], 0);
        for (int32_t i = 1; i <= w->t_max; ++i)
            ASSERT_GT(p.ti[static_cast<size_t>(i)], p.ti[static_cast<size_t>(i - 1)]) << "sample " << i;
        EXPECT_GT(p.ti[static_cast<size_t>(w->t_max)], w->iv);
        EXPECT_LE(p.ti[static_cast<size_t>(w->t_max - 1)], w->iv);

        if (f.bankid == 0) {
            EXPECT_NEAR(p.a[1], 6 * std::sin(-0.002617573), 1e-6);
            EXPECT_EQ(p.b[5], 8.0f);
        } else {
            const float erwartet = static_cast<float>(-10 + (6.0 - 4.847) / (6.463 - 4.847) * 25);
            EXPECT_NEAR(p.a[3], erwartet, 1e-3);
            EXPECT_NEAR(p.b[3], 9.4f, 1e-3);
            EXPECT_EQ(w->AtO->text(), Format(w->amax, QStringLiteral("#,##0.0")));
        }
        EXPECT_EQ(w->pause->text(), text("Mess_Weiter"));
        EXPECT_EQ(w->propZustand, -1);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        G().ablauf.MessFenster_offen = 0;
        delete w;
    }
}

// A clock that, while the window is disabled for its sweep, has the user click the Measure
// button (it reads "Next" once the sweep is recorded): the click waits in the queue, since the
// sweep processes no events.
class KlickUhr final : public Clock
{
public:
    explicit KlickUhr(QPushButton* knopf) : m_knopf(knopf) {}
    int64_t ms() const override
    {
        if (!m_knopf->isEnabled())
            if (++m_gesperrt == 100) {
                const QPointF p = QPointF(m_knopf->rect().center());
                for (QEvent::Type typ : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(m_knopf, new QMouseEvent(typ, p, m_knopf->mapToGlobal(p), Qt::LeftButton,
                                                                         typ == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                         : Qt::NoButton,
                                                                         Qt::NoModifier));
            }
        return m_ms += 3;
    }
    int gesperrt() const { return m_gesperrt; }

private:
    QPushButton* m_knopf;
    mutable int m_gesperrt = 0;
    mutable int64_t m_ms = 1000000;
};

// A click made while the window is disabled for a sweep is dropped: the recording stays, ready
// to be looked at, and no question of the Next button comes up. A busy cursor shows meanwhile.
TEST_F(AufnahmeTest, ClickDuringTheSweepIsNotCarriedOutAfterIt)
{
    spannung = {6.0, 6.021, 0.0};
    Messung* w = wandlerFenster(0, 600);
    ASSERT_TRUE(w);
    Dialoge::leeren();
    KlickUhr uhr(w->pause);
    UhrTausch tausch(&uhr);
    bool besetzt = false;
    QTimer::singleShot(0, [&] { besetzt = QApplication::overrideCursor() != nullptr; });
    QTest::mouseClick(w->pause, Qt::LeftButton);
    ASSERT_GE(uhr.gesperrt(), 100) << "the click was not made during the sweep";
    QCoreApplication::processEvents();

    EXPECT_TRUE(besetzt) << "no busy cursor while the window was disabled";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->propZustand, -1);
    EXPECT_EQ(w->pause->text(), text("Mess_Weiter"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    G().ablauf.MessFenster_offen = 0;
    delete w;
}

// The Breathing button toggles the converter's drive output; on a Tornavix bench whose
// electronics are not ready only the caption changes, and a second click changes nothing.
TEST_F(AufnahmeTest, BreathingButtonTogglesTheDrive)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    Messung* w = wandlerFenster(2, 600);
    ASSERT_TRUE(w);
    geraet->clear();
    QTest::mouseClick(w->start, Qt::LeftButton);
    EXPECT_EQ(w->start->text(), text("Mess_BeatmungAus"));
    EXPECT_EQ(geraet->join(u' '), QStringLiteral("Ausgang_setzen(0)"));
    QTest::mouseClick(w->start, Qt::LeftButton);
    EXPECT_EQ(w->start->text(), text("MESS_Beatmung"));
    EXPECT_EQ(geraet->join(u' '), QStringLiteral("Ausgang_setzen(0) Ausgang_setzen(1)"));
    G().ablauf.MessFenster_offen = 0;
    delete w;

    einstellungen(1);
    G().cfg.Banktyp = 1;
    Neue_Messung_starten(0, 0);
    w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tvmess, 0);
    geraet->clear();
    QTest::mouseClick(w->start, Qt::LeftButton);
    EXPECT_EQ(w->start->text(), text("Mess_BeatmungAus"));
    QTest::mouseClick(w->start, Qt::LeftButton);
    EXPECT_EQ(w->start->text(), text("Mess_BeatmungAus"));
    EXPECT_TRUE(geraet->isEmpty()) << geraet->join(u' ').toStdString();

    // Measure without ready electronics only tells so; the converter bench never says it.
    Dialoge::leeren();
    QTest::mouseClick(w->pause, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{text("Tornavix_Msgbox1")});
    EXPECT_EQ(w->pause->text(), text("Mess_Messung"));
}

// What follows a recording: the save question, the Octopus question and the next measurement,
// answered through the dialog service.
TEST_F(AufnahmeTest, QuestionsAfterRecordingLeadWhereAnswered)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    G().benutzer.Rechte = QStringLiteral("#6#");
    sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, SerienNr, HauptreglerID) VALUES (?, ?, ?)"),
        {900.0, QStringLiteral("HAUPT"), QVariant()});
    sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, SerienNr, HauptreglerID) VALUES (?, ?, ?)"),
        {901.0, QStringLiteral("OCTO"), 900.0});
    struct Fall
    {
        const char* name;
        QString regler; // Tag of FraRegler
        std::vector<Dialoge::Antwort> antworten;
        QStringList fragen;     // texts asked, in order
        int16_t zustand;        // state afterwards
        QString nichtVerfuegbar; // the function that said it is not available yet; none: the new-measurement dialog
    };
    const Fall faelle[] = {
        {"save: the saving is not there, the recording stays", QStringLiteral("900"), {Dialoge::Antwort::Yes},
         {text("Mess_Msgbox4")}, -1, QStringLiteral("Speichern")},
        {"no save, Octopus offered and taken", QStringLiteral("900"),
         {Dialoge::Antwort::No, Dialoge::Antwort::Yes}, {text("Mess_Msgbox4"), text("Mess_Msgbox22")}, 0,
         QStringLiteral("frmRegulators")},
        {"no save, Octopus declined: next measurement", QStringLiteral("900"),
         {Dialoge::Antwort::No, Dialoge::Antwort::No}, {text("Mess_Msgbox4"), text("Mess_Msgbox22")}, 0,
         {}},
        {"regulator without Octopus", QStringLiteral("901"), {Dialoge::Antwort::No}, {text("Mess_Msgbox4")}, 0,
         {}},
        {"no regulator", QString(), {Dialoge::Antwort::No}, {text("Mess_Msgbox4")}, 0,
         {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        spannung = {6.0, 6.021, 0.0};
        // A bench row: the save refuses a sweep made without a bench before it gets this far.
        Messung* w = wandlerFenster(2, 300);
        ASSERT_TRUE(w);
        aufnehmen(*w, 3);
        ASSERT_EQ(w->pause->text(), text("Mess_Weiter"));
        const int32_t tMax = w->t_max;
        w->reglerSetzen(f.regler);
        Dialoge::leeren();
        for (Dialoge::Antwort a : f.antworten)
            Dialoge::naechsteAntwort(a);
        ASSERT_FALSE(w->AtO->text().isEmpty());
        w->ergebnisBeschriften(Ergebnisfeld::cp, -3.2, QStringLiteral("-3,2")); // as the cracking point shows it
        QTest::mouseClick(w->pause, Qt::LeftButton);

        QStringList erwartet = f.fragen;
        if (!f.nichtVerfuegbar.isEmpty())
            erwartet << Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")) + QStringLiteral(" (") + f.nichtVerfuegbar
                            + QStringLiteral(")");
        EXPECT_EQ(meldungen(), erwartet);
        if (f.nichtVerfuegbar.isEmpty()) {
            // The new-measurement dialog is open, its Cancel offering to repeat; the window is
            // ready once it has closed.
            frmNeuMessungDlg* d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->CmdAbbrechen->text(), text("Mess_Wiederholen"));
            EXPECT_EQ(w->propZustand, -1);
            QTest::mouseClick(d->CmdAbbrechen, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return w->propZustand == 0; }));
        }
        EXPECT_EQ(w->propZustand, f.zustand);
        if (f.zustand == -1) {
            EXPECT_EQ(w->t_max, tMax) << "the curves stay";
            EXPECT_EQ(w->pause->text(), text("Mess_Weiter"));
        } else {
            EXPECT_EQ(w->pause->text(), text("Mess_Messung"));
            // Ready for the next regulator: the previous sweep's extremes and cracking point go.
            for (QLabel* l : {w->AtO, w->ATU, w->Mio, w->Miu, w->cp})
                EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
            EXPECT_EQ(w->amax, -9999.0f);
            EXPECT_EQ(w->bmin, 9999.0f);
        }
        if (f.nichtVerfuegbar == QLatin1String("frmRegulators")) {
            EXPECT_EQ(G().ablauf.Regler_Aufrufer, QStringLiteral("Messung"));
        }
        G().ablauf.Regler_Aufrufer.clear();
        G().ablauf.MessFenster_offen = 0;
        delete w;
    }
}

using AufnahmeSimulatorTest = SimulatorfensterTest;

// A 12,000-sample sweep from the simulator on its pseudo-terminal arrives whole: one sample per
// ms with the simulator's own curve and no repeated frame, the last one included (it repeated the
// one before it once, because no sync byte follows the drive's last frame); the line carries the
// drive start only after the start-up, without polls while the drive starts, and standby at the close.
TEST_F(AufnahmeSimulatorTest, TornavixSweepHasTheSimulatorsCurveAndCommandSequence)
{
    QPointer<Messung> w = liveFensterAmSimulator(100);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
    ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().contains(QStringLiteral("CM?")); }, 5000));
    ASSERT_EQ(w->iv, 12000);
    QTest::mouseClick(w->pause, Qt::LeftButton);
    ASSERT_EQ(w->pause->text(), text("Mess_Weiter"));
    EXPECT_EQ(w->t_max, 12000);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // The frames' index k may trail the samples by what the live parser left on the line.
    const Messpuffer& p = w->puffer();
    const auto kurve = [&](int64_t k) { return TornavixKurve::laufend(k, 2400, 2.5); };
    int versatz = -1;
    for (int d = 0; d <= 5 && versatz < 0; ++d)
        if (std::abs(p.b[100] - static_cast<float>(kurve(100 + d).mittel * TornavixKurve::kMittelFaktor)) < 1e-4f)
            versatz = d;
    ASSERT_GE(versatz, 0) << "recorded curve is not the simulator's";
    // Every sample up to the last has its own frame: the drive's stream ends with the sweep's
    // last frame, which has no sync byte after it.
    int abweichungen = 0;
    for (int32_t i = 1; i <= 12000; ++i) {
        const auto j = static_cast<size_t>(i);
        ASSERT_EQ(p.ti[j], i);
        const auto tel = kurve(i + versatz);
        if (std::abs(p.a[j] - static_cast<float>(tel.atem * TornavixKurve::kAtemFaktor)) > 1e-3f
            || std::abs(p.b[j] - static_cast<float>(tel.mittel * TornavixKurve::kMittelFaktor)) > 1e-4f) {
            if (abweichungen++ < 3)
                ADD_FAILURE() << "sample " << i << ": " << p.a[j] << " " << p.b[j];
        }
    }
    EXPECT_EQ(abweichungen, 0) << "frames lost or repeated";

    Fenster_entladen(w);
    ASSERT_TRUE(standbyGesendet());
    const QStringList b = m_sim.befehle();
    const auto pos = [&](const char* c) { return b.indexOf(QLatin1String(c)); };
    for (const char* c : {"CI!", "VE?", "CP!", "CV!", "SP!", "CS!0", "SR!", "SB!"})
        EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](const QString& x) { return x.startsWith(QLatin1String(c)); }))
            << c;
    EXPECT_LT(pos("SP!"), b.indexOf(QStringLiteral("CC!5")));
    EXPECT_LT(b.indexOf(QStringLiteral("CC!5")), pos("CS!0"));
    EXPECT_EQ(pos("CS!0") + 1, pos("SR!")) << "no poll while the drive starts: " << b.join(u' ').toStdString();
    EXPECT_EQ(b.last(), QStringLiteral("SB!"));
}
