#include "core/Format.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "messfenster_fixture.h"
#include "simulatorfenster_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

using HauptfensterBeenden = MessfensterTest;
using BeendenAmSimulator = SimulatorfensterTest;
using FensterAmSimulator = SimulatorfensterTest;

// Runs `tun` once in the middle of a start-up of the electronics: the Options menu is off while
// it lasts. The timer belongs to `besitzer`, so that it ends with the test.
void waehrendDesStarts(QObject* besitzer, frmMain& haupt, std::function<void()> tun)
{
    auto* t = new QTimer(besitzer);
    QObject::connect(t, &QTimer::timeout, t, [t, &haupt, tun] {
        if (haupt.mnuOptionen->isEnabled())
            return;
        t->stop();
        t->deleteLater();
        tun();
    });
    t->start(10);
}

// Quit while the live window 1 is ready: the window refuses the first close, so the Quit command
// closes once more at once; the user is asked once and the program ends in one click.
TEST_F(HauptfensterBeenden, QuitWithTheLiveWindowEndsInOneClick)
{
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return !w->Timer2->isActive(); })) << "the live loop never started";
    haupt->show();
    QSignalSpy ende(haupt.get(), &frmMain::programmEnde);

    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(haupt->TbarButton(15), Qt::LeftButton);

    EXPECT_EQ(ende.count(), 1);
    EXPECT_FALSE(haupt->isVisible());
    EXPECT_TRUE(haupt->NochmalBeenden);
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("System_Msgbox2"))});
    EXPECT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); })) << "window 1 is closed";
}

// Regression: a quit answered Yes while window 1 started its electronics again was dropped (the
// window put its close off until after the wait, the main window stayed open). It is carried out
// once the start-up is over: window 1 closes with its standby command, then the main window.
TEST_F(BeendenAmSimulator, QuitDuringARestartOfTheElectronicsIsCarriedOutAfterIt)
{
    QPointer<Messung> w = liveFensterAmSimulator(1000);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    haupt->show();
    QSignalSpy ende(haupt.get(), &frmMain::programmEnde);

    QObject besitzer;
    bool geklickt = false;
    waehrendDesStarts(&besitzer, *haupt, [&] {
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        QTest::mouseClick(haupt->TbarButton(15), Qt::LeftButton);
        geklickt = true;
    });
    Neue_Messung_starten(0, 0); // window 1 is reused and starts the electronics again
    ASSERT_TRUE(geklickt);
    ASSERT_TRUE(w) << "window 1 went in the middle of its start-up";
    EXPECT_EQ(w->tvmess, -1);
    EXPECT_EQ(ende.count(), 0) << "the program ended in the middle of the start-up";

    ASSERT_TRUE(waitUntil([&] { return ende.count() == 1; })) << "the quit was dropped";
    EXPECT_FALSE(haupt->isVisible());
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(standbyGesendet());
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("System_Msgbox2"))}) << "asked once";
}

// Regression: a close of the main window asked every child even after one had refused, so the
// windows after the refusing one closed although the main window stayed open.
TEST_F(BeendenAmSimulator, CloseStopsAtTheFirstChildThatRefuses)
{
    QPointer<Messung> w1 = liveFensterAmSimulator(200);
    ASSERT_TRUE(w1);
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messfenster> w2 = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w2);
    haupt->show();

    // The close box: the live window 1, ready, refuses and ends its loop; window 2 is not asked.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    EXPECT_FALSE(haupt->close());
    EXPECT_TRUE(haupt->isVisible());
    EXPECT_TRUE(w2 && w2->isVisible()) << "window 2 was asked after window 1 refused";
    EXPECT_TRUE(waitUntil([&] { return w1.isNull(); })) << "window 1 closes once its loop has ended";
    EXPECT_TRUE(standbyGesendet());
    EXPECT_TRUE(w2);

    // The next close asks nothing and takes the rest.
    QSignalSpy ende(haupt.get(), &frmMain::programmEnde);
    EXPECT_TRUE(haupt->close());
    EXPECT_EQ(ende.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return w2.isNull(); }));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("System_Msgbox2"))});
}

// Regression: while the electronics started up, the whole Options menu was off but its tool-bar
// buttons 10 and 11 (settings, calibration) stayed on, and opened those windows in the middle of
// the start-up. Here another window restarts the electronics of the live window.
TEST_F(FensterAmSimulator, SettingsAndCalibrationButtonsAreOffWhileTheOptionsMenuIs)
{
    QPointer<Messung> w = liveFensterAmSimulator(600);
    ASSERT_TRUE(w);
    QToolButton* einstellungen = haupt->TbarButton(frmMain::TbEinstellungen);
    QToolButton* kalib = haupt->TbarButton(frmMain::TbKalib);
    ASSERT_TRUE(einstellungen->isEnabled());
    ASSERT_TRUE(kalib->isEnabled());

    struct Stand
    {
        bool eintraege, einstellungen, kalib, nachEinschalten;
    };
    std::optional<Stand> waehrend;
    QObject besitzer;
    waehrendDesStarts(&besitzer, *haupt, [&] {
        Stand s{haupt->mnuOptionenSettings->isEnabled() && haupt->mnuOptionenKalibrierung->isEnabled(),
                einstellungen->isEnabled(), kalib->isEnabled(), false};
        // A window that switches the entry on meanwhile does not switch the button on.
        Werkzeugknopf_aktivieren(frmMain::TbEinstellungen, false);
        Werkzeugknopf_aktivieren(frmMain::TbEinstellungen, true);
        s.nachEinschalten = einstellungen->isEnabled();
        waehrend = s;
    });
    // The live loop is held meanwhile, so that the start-up reads the electronics' answers.
    G().ablauf.Messschleife_aktiv = 0;
    w->TVinit();
    G().ablauf.Messschleife_aktiv = -1;
    ASSERT_TRUE(waehrend) << "the start-up never switched the Options menu off";
    EXPECT_TRUE(waehrend->eintraege) << "the entries themselves stay on";
    EXPECT_FALSE(waehrend->einstellungen);
    EXPECT_FALSE(waehrend->kalib);
    EXPECT_FALSE(waehrend->nachEinschalten);
    EXPECT_TRUE(haupt->mnuOptionen->isEnabled());
    EXPECT_TRUE(einstellungen->isEnabled());
    EXPECT_TRUE(kalib->isEnabled());
}

// Regression: the date of the window was written in the system's short format (two-digit year on
// many systems) instead of the program's one "Short Date" format.
TEST_F(FensterAmSimulator, DateLabelUsesTheProgramsShortDate)
{
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QPointer<Messung> w = liveFensterAmSimulator(200);
    const QString heute = Format(QDate::currentDate(), QStringLiteral("Short Date"));
    QLocale::setDefault(vorher);
    ASSERT_TRUE(w);
    const QString text = w->Label5->text();
    EXPECT_TRUE(text.startsWith(heute + u' ')) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}$")).match(text).hasMatch())
        << text.toStdString();
}

} // namespace
