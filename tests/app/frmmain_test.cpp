/*
 * Checks the main window frmMain: captions and tooltips from both language files, the rights test
 * shared by menu entries and tool bar buttons, which entries show for debug mode and bench type,
 * the quit sequence, and storing the window geometry in twips. For the quit sequence, child and
 * top-level windows may refuse to close. Two helper widgets model such windows. LiveFenster
 * refuses once and asks the main window to repeat the quit through NochmalBeenden. Eingabefenster
 * logs every close request into a shared list and refuses while ungespeichert is set. fragen
 * counts recorded message boxes by text, and the fixture builds a new window on each laden() call
 * inside a TestHome.
 */
#include "core/Benutzerspeicher.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "app/frmMain.h"
#include "app/hauptmenue.h"

#include "support/TestHome.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Application and section under which frmMain stores its geometry, read back with GetSetting.
const QString kApp = QStringLiteral("Zembra");
const QString kSettings = QStringLiteral("Settings");

// A child window that refuses its first close the way live measurement window 1 does:
// when the main window is closing, it asks for the close to be repeated.
class LiveFenster : public QWidget
{
public:
    explicit LiveFenster(frmMain* haupt)
        : m_haupt(haupt)
    {
    }
    // Counts close attempts; only the first is refused, so any repeated close succeeds.
    int versuche = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Post-increment: the first call sees 0 and goes on to refuse, every later call accepts.
        if (versuche++ > 0) {
            e->accept();
            return;
        }
        // NochmalBeenden is set only while the main window is closing, which tells it to repeat
        // the quit after this refusal; closing this window on its own is simply refused.
        if (m_haupt->schliesstGerade())
            m_haupt->NochmalBeenden = true;
        e->ignore();
    }

private:
    // Not owned here.
    frmMain* m_haupt;
};

// A window that notes each request to close and refuses while it holds unsaved input.
class Eingabefenster : public QWidget
{
public:
    // A parent together with Qt::Window gives a top-level window owned by the main window; with no
    // parent it is a free top-level window or, once added, an MDI child.
    Eingabefenster(QStringList& protokoll, const QString& name, QWidget* parent = nullptr,
                   Qt::WindowFlags art = {})
        : QWidget(parent, art)
        , m_protokoll(protokoll)
    {
        setObjectName(name);
    }
    bool ungespeichert = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The name is logged before deciding, so a refusing window appears in the list too.
        m_protokoll << objectName();
        if (ungespeichert)
            e->ignore();
        else
            e->accept();
    }

private:
    // Refers to a list owned by the test, which must outlive the window.
    QStringList& m_protokoll;
};

// Counts message boxes whose text is key's text in the current language, whatever their title or
// symbol.
int fragen(const QString& key)
{
    const QString text = Sprachtext(key);
    int n = 0;
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
        n += a.text == text ? 1 : 0;
    return n;
}

class FrmMainTest : public ::testing::Test
{
protected:
    // Each test starts in German; the tests that switch language set it themselves.
    void SetUp() override { G().cfg.Sprache = QStringLiteral("DE "); }

    // Replaces and destroys any earlier main window, so a loop can load it again under new
    // settings.
    frmMain& laden()
    {
        m_fenster = std::make_unique<frmMain>();
        m_fenster->show();
        return *m_fenster;
    }

    // Declared before m_fenster, so members are destroyed in reverse order: the window goes first
    // while the home is still in place.
    TestHome home;
    std::unique_ptr<frmMain> m_fenster;
};

TEST_F(FrmMainTest, EveryCaptionAndTooltipComesFromBothLanguageFiles)
{
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        // The count of missing texts before loading is the baseline, and loading must not add any.
        const int fehlend = Sprache::fehlendeTexte();
        frmMain& w = laden();
        EXPECT_EQ(Sprache::fehlendeTexte(), fehlend) << "a text key of the menu or tool bar is missing";
        for (const Hauptmenue::Knopf& k : Hauptmenue::knoepfe()) {
            // Buttons without a key have no caption to compare.
            if (!k.key)
                continue;
            EXPECT_EQ(w.TbarKnopf(k.position)->toolTip(), Sprachtext(QLatin1String(k.tooltipKey))) << k.key;
            // TbarKnopf and Eintrag return the same object, so the button cannot fall out of step
            // with its entry.
            EXPECT_EQ(w.TbarKnopf(k.position), w.Eintrag(QLatin1String(k.befehl))) << "button shares its entry";
        }
        EXPECT_EQ(w.mnuFileOpen->text(), Sprachtext(QStringLiteral("Menu_Oeffnen")));
        EXPECT_EQ(w.Eintrag(QStringLiteral("mnuFileNewNeuLz"))->text(), QStringLiteral("Neue &Langzeitmessung"))
            << "an entry without a key keeps its design caption";
    }
    // The language switch re-sets the captions of the open window.
    G().cfg.Sprache = QStringLiteral("DE ");
    // After switching back to German, these two calls re-caption the window that was loaded last
    // in English; the tooltip must no longer be the English "Calibration".
    m_fenster->Tooltips_setzen();
    m_fenster->Menu_Uebersetzen();
    EXPECT_EQ(m_fenster->mnuOptionenSettings->text(), QStringLiteral("&Einstellungen"));
    EXPECT_EQ(m_fenster->TbarKnopf(frmMain::TbKalib)->toolTip(), Sprachtext(QStringLiteral("Tb_Kalibrierung")));
    EXPECT_NE(m_fenster->TbarKnopf(frmMain::TbKalib)->toolTip(), QStringLiteral("Calibration"));
}

TEST_F(FrmMainTest, RightsRefuseCommandsFromMenuAndToolBarAlike)
{
    // With only right 3, mnuFileNewNeu is refused and mnuFileOpen allowed, as the counters show.
    G().benutzer.Rechte = QStringLiteral("#3#");
    frmMain& w = laden();
    int neu = 0, oeffnen = 0, langzeitVorher = 0;
    // The second lambda runs before the rights test, so it counts every attempt, whether refused
    // or not.
    w.setBefehl(QStringLiteral("mnuFileNewNeu"), [&] { ++neu; }, [&] { ++langzeitVorher; });
    w.setBefehl(QStringLiteral("mnuFileOpen"), [&] { ++oeffnen; });

    // Button 1 and the menu entry take the same path: two attempts, two NoAccess boxes, no run.
    QTest::mouseClick(w.TbarButton(1), Qt::LeftButton);
    w.mnuFileNewNeu->trigger();
    EXPECT_EQ(neu, 0);
    EXPECT_EQ(langzeitVorher, 2) << "the part before the rights test runs even when refused";
    EXPECT_EQ(fragen(QStringLiteral("NoAccess")), 2);

    QTest::mouseClick(w.TbarButton(2), Qt::LeftButton);
    w.mnuFileOpen->trigger();
    EXPECT_EQ(oeffnen, 2);
    // Still 2: allowed commands add no message.
    EXPECT_EQ(fragen(QStringLiteral("NoAccess")), 2);

    // Not logged in: the guarded button refuses, the unguarded one runs.
    G().benutzer.Rechte.clear();
    QTest::mouseClick(w.TbarButton(2), Qt::LeftButton);
    EXPECT_EQ(oeffnen, 2);
    EXPECT_EQ(fragen(QStringLiteral("NoAccess")), 3);
    // Button 3 got no handler through setBefehl, so it reports Menu_NichtVerfuegbar.
    QTest::mouseClick(w.TbarButton(3), Qt::LeftButton);
    EXPECT_EQ(fragen(QStringLiteral("Menu_NichtVerfuegbar")), 1) << "an entry without its window says so";
}

TEST_F(FrmMainTest, ToolBarButtonIsDisabledWithItsMenuEntry)
{
    G().benutzer.Rechte = QStringLiteral("#9#");
    frmMain& w = laden();
    int einstellungen = 0;
    w.setBefehl(QStringLiteral("mnuOptionenSettings"), [&] { ++einstellungen; });
    QToolButton* knopf = w.TbarButton(frmMain::TbEinstellungen);
    ASSERT_NE(knopf, nullptr);

    // Disabling the menu entry disables the button with it, and a click on the disabled button
    // runs nothing.
    w.mnuOptionenSettings->setEnabled(false);
    EXPECT_FALSE(knopf->isEnabled());
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(einstellungen, 0);

    w.mnuOptionenSettings->setEnabled(true);
    EXPECT_TRUE(knopf->isEnabled());
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(einstellungen, 1);
    // TbarButton returns null at a separator position.
    EXPECT_FALSE(w.TbarButton(4)) << "position 4 is a separator";
}

TEST_F(FrmMainTest, LoadStateFollowsDebugModeBenchAndDesign)
{
    struct Fall
    {
        const char* name;
        bool debug;
        int banktyp;
    };
    const Fall faelle[] = {{"plain, converter bench", false, 0}, {"debug, Tornavix bench", true, 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Both settings are read while the window loads, so each case sets them and then loads a
        // new window.
        G().ablauf.debugModus = f.debug;
        G().cfg.Banktyp = static_cast<int16_t>(f.banktyp);
        frmMain& w = laden();
        // These three entries show only in debug mode.
        EXPECT_EQ(w.mnuFileNewNeuLz->isVisible(), f.debug);
        EXPECT_EQ(w.mnuMessungDauer->isVisible(), f.debug);
        EXPECT_EQ(w.mnuMessungFunctionsgenerator->isVisible(), f.debug);
        EXPECT_FALSE(w.mnuFileUebersetzung->isVisible());
        // Only bench type 1 shows mnuMessungUnterdruck.
        EXPECT_EQ(w.mnuMessungUnterdruck->isVisible(), f.banktyp == 1);
        EXPECT_FALSE(w.mnuRevision->isVisible());
        EXPECT_FALSE(w.mnuRevision->isEnabled());
        EXPECT_FALSE(w.mnuFileSave->isEnabled());
        EXPECT_FALSE(w.mnuFilePrint->isEnabled());
        EXPECT_FALSE(w.mnuMessungDetailanalyse->isEnabled());
        EXPECT_TRUE(w.mnuOptionenPSI->isCheckable());
        // Only in debug mode does the title end with "-" followed by ZEMBRA_VERSION_REVISION.
        EXPECT_EQ(w.windowTitle().endsWith(QStringLiteral("-%1").arg(ZEMBRA_VERSION_REVISION)), f.debug);
        EXPECT_EQ(w.mnuFileExit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    }
}

TEST_F(FrmMainTest, ToolBarSettingHidesOnlyOnZero)
{
    struct Fall
    {
        const char* wert;
        bool sichtbar;
    };
    // Only the exact text "0" hides the tool bar; negative, empty, other numbers and non-numbers
    // all leave it visible.
    const Fall faelle[] = {{"0", false}, {"-1", true}, {"", true}, {"5", true}, {"abc", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wert);
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Toolbar"), QLatin1String(f.wert));
        EXPECT_EQ(laden().Tbar->isVisible(), f.sichtbar);
    }
}

TEST_F(FrmMainTest, QuestionNoKeepsEverythingOpen)
{
    frmMain& w = laden();
    QSignalSpy ende(&w, &frmMain::programmEnde);
    // Answering No to the quit question keeps the window, emits no programmEnde and stores no
    // geometry, which is why MainLeft stays unset.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    // Button 15 starts the quit, as its question System_Msgbox2 shows.
    QTest::mouseClick(w.TbarButton(15), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.NochmalBeenden);
    EXPECT_EQ(fragen(QStringLiteral("System_Msgbox2")), 1);
    EXPECT_EQ(Dialoge::aufrufe().back().symbol, Dialoge::Symbol::Frage);
    EXPECT_EQ(ende.count(), 0);
    EXPECT_FALSE(GetSetting(kApp, kSettings, QStringLiteral("MainLeft")).isValid());
}

TEST_F(FrmMainTest, QuitWithARefusingLiveWindowAsksOnceAndEndsInOneClick)
{
    frmMain& w = laden();
    auto* live = new LiveFenster(&w);
    w.mdi->addSubWindow(live)->show();
    QSignalSpy ende(&w, &frmMain::programmEnde);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);

    // One click is enough: the live window refuses and sets NochmalBeenden, the main window
    // repeats the quit without asking again, and so the question appears once and programmEnde
    // fires once.
    QTest::mouseClick(w.TbarButton(15), Qt::LeftButton);

    EXPECT_EQ(fragen(QStringLiteral("System_Msgbox2")), 1);
    EXPECT_TRUE(w.NochmalBeenden);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ende.count(), 1);
}

TEST_F(FrmMainTest, CloseBoxWithARefusingLiveWindowStaysOpenAndNextCloseAsksNothing)
{
    frmMain& w = laden();
    auto* live = new LiveFenster(&w);
    w.mdi->addSubWindow(live)->show();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);

    // Through the close box, the refusal keeps the window open with NochmalBeenden set, whereas
    // the tool bar quit repeats by itself.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.NochmalBeenden);
    EXPECT_EQ(fragen(QStringLiteral("System_Msgbox2")), 1);

    // With NochmalBeenden set, the second close skips the question, and the live window now
    // accepts.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(fragen(QStringLiteral("System_Msgbox2")), 1) << "NochmalBeenden skips the question";
}

// Regression: the quit asked only the MDI children; a top-level window of the program (the
// regulator register, a picker, the text viewer) was dropped with the program and lost what was
// typed into it. Every open window is asked, children and top-level alike, in the order they
// were opened; the first refusal keeps the program open and the windows after it unasked.
TEST_F(FrmMainTest, QuitAsksEveryOpenWindowInOpeningOrderAndStopsAtTheFirstRefusal)
{
    frmMain& w = laden();
    QStringList gefragt;
    // Opening order: register (top-level, owned by the main window), messung (MDI child), picker
    // (free top-level, refusing), text, and versteckt, which is hidden again.
    auto* register_ = new Eingabefenster(gefragt, QStringLiteral("register"), &w, Qt::Window);
    register_->show();
    auto* messung = new Eingabefenster(gefragt, QStringLiteral("messung"));
    w.mdi->addSubWindow(messung)->show();
    // picker has no parent, so the test owns it through unique_ptr and it survives the refused
    // quit.
    auto picker = std::make_unique<Eingabefenster>(gefragt, QStringLiteral("picker"));
    picker->show();
    picker->ungespeichert = true;
    auto* text = new Eingabefenster(gefragt, QStringLiteral("text"), &w, Qt::Window);
    text->show();
    auto* versteckt = new Eingabefenster(gefragt, QStringLiteral("versteckt"), &w, Qt::Window);
    versteckt->show();
    versteckt->hide();
    QSignalSpy ende(&w, &frmMain::programmEnde);

    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w.TbarButton(15), Qt::LeftButton);
    // register and messung accept and close; picker refuses, so text and the hidden window are
    // never reached.
    EXPECT_EQ(gefragt, (QStringList{QStringLiteral("register"), QStringLiteral("messung"), QStringLiteral("picker")}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(picker->isVisible()) << "the refusing window keeps its input";
    EXPECT_TRUE(text->isVisible()) << "a window after the refusal is not asked";
    EXPECT_EQ(ende.count(), 0);

    // Saved meanwhile: the next quit asks the windows still open and ends.
    picker->ungespeichert = false;
    gefragt.clear();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w.TbarButton(15), Qt::LeftButton);
    // Only picker and text are still open and shown; the hidden versteckt is not asked.
    EXPECT_EQ(gefragt, (QStringList{QStringLiteral("picker"), QStringLiteral("text")}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ende.count(), 1);
}

TEST_F(FrmMainTest, PositionIsStoredInTwipsAndRestored)
{
    {
        frmMain& w = laden();
        w.move(120, 80);
        w.resize(640, 480);
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        ASSERT_TRUE(w.close());
        // Left is compared through the window's actual x rather than 120.
        EXPECT_EQ(GetSetting(kApp, kSettings, QStringLiteral("MainLeft")).toString(), QString::number(Twips::twips(w.x())));
        // 640 by 480 pixels are stored as 9600 and 7200 twips, that is 15 twips per pixel here.
        EXPECT_EQ(GetSetting(kApp, kSettings, QStringLiteral("MainWidth")).toString(), QStringLiteral("9600"));
        EXPECT_EQ(GetSetting(kApp, kSettings, QStringLiteral("MainHeight")).toString(), QStringLiteral("7200"));
    }
    frmMain& w = laden();
    // Read back and converted to pixels, the size is 640 by 480 again.
    EXPECT_EQ(w.size(), QSize(640, 480));

    // Minimised: nothing is stored and the next start keeps the values stored before.
    w.resize(500, 400);
    w.showMinimized();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    ASSERT_TRUE(w.close());
    // A minimised close stores nothing, so MainWidth still holds 9600 from the first close rather
    // than the width of the 500 resize.
    EXPECT_EQ(GetSetting(kApp, kSettings, QStringLiteral("MainWidth")).toString(), QStringLiteral("9600"));
}

TEST_F(FrmMainTest, FirstStartAndUnreadableValuesUseTheDefaults)
{
    const QRect schirm = QGuiApplication::primaryScreen()->geometry();
    // The default is the screen size less 500 twips each way, converted to twips and back to
    // pixels.
    const QSize standard(Twips::px(Twips::twips(schirm.width()) - 500), Twips::px(Twips::twips(schirm.height()) - 500));
    EXPECT_EQ(laden().size(), standard);
    // An unreadable width falls back to the default, while the readable height of 6000 twips is
    // used: at 15 per pixel that is 400 pixels.
    SaveSetting(kApp, kSettings, QStringLiteral("MainWidth"), QStringLiteral("breit"));
    SaveSetting(kApp, kSettings, QStringLiteral("MainHeight"), QStringLiteral("6000"));
    EXPECT_EQ(laden().size(), QSize(standard.width(), 400));
}

TEST_F(FrmMainTest, WindowMenuListsTheOpenChildWindows)
{
    frmMain& w = laden();
    auto* menue = w.findChild<QMenu*>(QStringLiteral("mnuWindow"));
    ASSERT_NE(menue, nullptr);
    QWidget* a = new QWidget;
    a->setWindowTitle(QStringLiteral("Messung 1"));
    QWidget* b = new QWidget;
    b->setWindowTitle(QStringLiteral("Messung 2"));
    QMdiSubWindow* sa = w.mdi->addSubWindow(a);
    sa->show();
    QMdiSubWindow* sb = w.mdi->addSubWindow(b);
    sb->show();
    // Activated the other way round: the list keeps the order the windows were opened in.
    w.mdi->setActiveSubWindow(sb);
    w.mdi->setActiveSubWindow(sa);

    // The list is built when the menu is about to show, so the signal is emitted by hand.
    emit menue->aboutToShow();
    QStringList titel;
    QAction* zweite = nullptr;
    // Entries carry an "&n " prefix before the title, so the search for the second window matches
    // on the title part.
    for (QAction* x : menue->actions()) {
        titel << x->text();
        if (x->text().contains(QStringLiteral("Messung 2")))
            zweite = x;
    }
    EXPECT_TRUE(titel.contains(QStringLiteral("&1 Messung 1"))) << titel.join(u'|').toStdString();
    EXPECT_TRUE(titel.contains(QStringLiteral("&2 Messung 2"))) << titel.join(u'|').toStdString();
    ASSERT_NE(zweite, nullptr);
    // Making the first window active ensures that triggering the entry must really switch windows.
    w.mdi->setActiveSubWindow(w.mdi->subWindowList().first());
    zweite->trigger();
    EXPECT_EQ(w.mdi->activeSubWindow(), sb);

    // After the close the list is rebuilt without the closed window.
    sb->close();
    emit menue->aboutToShow();
    for (QAction* x : menue->actions())
        EXPECT_FALSE(x->text().contains(QStringLiteral("Messung 2"))) << "a closed window leaves the list";
}

} // namespace
