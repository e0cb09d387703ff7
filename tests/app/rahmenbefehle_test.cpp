#include "app/Rahmenbefehle.h"
#include "app/frmAbout.h"
#include "app/frmBrowser.h"
#include "app/frmMain.h"
#include "app/frmProfiles.h"
#include "app/frmUebersetzung.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Textanzeige.h"

#include "support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Takes the addresses the program hands to the desktop, so that no real browser or mail
// program starts.
class Desktop : public QObject
{
    Q_OBJECT
public:
    Desktop()
    {
        for (const char* s : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(s), this, "oeffnen");
    }
    ~Desktop() override
    {
        for (const char* s : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(s));
    }
    QStringList adressen;

public slots:
    void oeffnen(const QUrl& url) { adressen << url.toString(); }
};

namespace {

// Collects the warnings Qt logs while it lives.
class Warnungen
{
public:
    Warnungen()
    {
        s_liste.clear();
        s_vorher = qInstallMessageHandler(&fangen);
    }
    ~Warnungen() { qInstallMessageHandler(s_vorher); }
    Warnungen(const Warnungen&) = delete;
    Warnungen& operator=(const Warnungen&) = delete;
    const QStringList& liste() const { return s_liste; }

private:
    static void fangen(QtMsgType typ, const QMessageLogContext& kontext, const QString& text)
    {
        if (typ == QtWarningMsg)
            s_liste << text;
        if (s_vorher)
            s_vorher(typ, kontext, text);
    }
    static inline QStringList s_liste;
    static inline QtMessageHandler s_vorher = nullptr;
};

class RahmenbefehleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        G().cfg.Sprache = QStringLiteral("DE ");
        Dialoge::skripten(true);
        m_haupt = std::make_unique<frmMain>();
        Hauptfensterdienst_setzen(m_haupt.get());
        Rahmenbefehle_anbinden(*m_haupt);
        m_haupt->show();
    }
    void TearDown() override
    {
        Hauptfensterdienst_setzen(nullptr);
        m_haupt.reset();
        Dialoge::skripten(false);
    }

    QList<frmBrowser*> browser() const
    {
        QList<frmBrowser*> out;
        for (QMdiSubWindow* s : m_haupt->mdi->subWindowList())
            if (auto* b = qobject_cast<frmBrowser*>(s->widget()))
                out << b;
        return out;
    }
    static QString lokal(const QTextBrowser* b) { return b->source().toLocalFile(); }
    // Runs `tun` on the modal About box once it is open.
    void imAbout(std::function<void(frmAbout&)> tun)
    {
        QTimer::singleShot(0, [tun] {
            auto* a = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
            ASSERT_NE(a, nullptr);
            tun(*a);
        });
    }
    /// Types `text` into the address box as a keyboard does: the window is active, the box has
    /// the focus, and every key goes to the focused widget. The address box's text is replaced.
    static void eintippen(frmBrowser* b, const QString& text, Qt::Key taste = Qt::Key_Return,
                          Qt::KeyboardModifiers zusatz = Qt::NoModifier)
    {
        QWidget* fenster = b->window();
        fenster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster));
        b->cboAddress->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_TRUE(fokus == b->cboAddress || fokus == b->cboAddress->lineEdit());
        QTest::keyClick(fokus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(fokus, Qt::Key_Delete);
        QTest::keyClicks(fokus, text);
        ASSERT_EQ(b->cboAddress->currentText(), text);
        QTest::keyClick(fokus, taste, zusatz);
    }
    static void linkKlicken(QLabel* l)
    {
        const QPoint p(4, l->height() / 2);
        QTest::mouseClick(l, Qt::LeftButton, {}, p);
    }

    TestHome home;
    Desktop desktop;
    std::unique_ptr<frmMain> m_haupt;
};

TEST_F(RahmenbefehleTest, HelpShowsTheShippedPagesInOneSharedWindow)
{
    m_haupt->mnuHelpContents->trigger();
    ASSERT_EQ(browser().size(), 1);
    frmBrowser* b = browser().front();
    EXPECT_EQ(lokal(b->brwWebBrowser), QDir(home.path()).filePath(QStringLiteral("hilfe/index.htm")));
    EXPECT_EQ(b->cboAddress->count(), 1) << "the list holds the starting address only";
    EXPECT_EQ(b->cboAddress->itemText(0), Hilfe_Startseite());
    ASSERT_TRUE(waitUntil([&] { return !b->timTimer->isActive(); }));
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Zembra-Control – Hilfe / Help"));
    EXPECT_FALSE(b->prgBusy->isVisible());

    // A link of the page, then the tool bar's moves.
    emit b->brwWebBrowser->anchorClicked(QUrl(QStringLiteral("en/benutzer.htm")));
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/en/benutzer.htm")));
    ASSERT_TRUE(waitUntil([&] { return !b->timTimer->isActive(); }));
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Help – Login, users and profiles"));
    QTest::mouseClick(b->tbToolBar->widgetForAction(b->findChild<QAction*>(QStringLiteral("tbBack"))),
                      Qt::LeftButton);
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/index.htm")));
    QTest::mouseClick(b->tbToolBar->widgetForAction(b->findChild<QAction*>(QStringLiteral("tbForward"))),
                      Qt::LeftButton);
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/en/benutzer.htm")));
    QTest::mouseClick(b->tbToolBar->widgetForAction(b->findChild<QAction*>(QStringLiteral("tbStop"))),
                      Qt::LeftButton);
    EXPECT_FALSE(b->timTimer->isActive()) << "Stop ends the busy state at once";
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Help – Login, users and profiles"));

    // Help again: the same window, back on the start page.
    m_haupt->mnuHelpContents->trigger();
    ASSERT_EQ(browser().size(), 1);
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/index.htm")));

    // The View entry opens one more window at every click and hands the web address to the desktop.
    m_haupt->mnuViewWebBrowser->trigger();
    m_haupt->mnuViewWebBrowser->trigger();
    ASSERT_EQ(browser().size(), 3);
    EXPECT_EQ(desktop.adressen, (QStringList{QStringLiteral("https://www.morantek.com"),
                                             QStringLiteral("https://www.morantek.com")}));
    EXPECT_EQ(browser().back()->lblStatus->text(),
              Sprachtext(QStringLiteral("Browser_Extern")).arg(QStringLiteral("https://www.morantek.com")));
    EXPECT_TRUE(Dialoge::aufrufe().empty());
}

TEST_F(RahmenbefehleTest, AddressBoxHandlesEmptyMissingForeignAndMailAddresses)
{
    Hilfe_zeigen();
    frmBrowser* b = browser().front();
    const QUrl start = b->brwWebBrowser->source();
    struct Fall
    {
        const char* name;
        QString adresse;
        QString status; // expected status line
        QStringList desktop;
    };
    const QString fehlt = home.file(QStringLiteral("hilfe/fehlt.htm"));
    const Fall faelle[] = {
        {"empty does nothing", QStringLiteral("   "), {}, {}},
        {"missing page says so", fehlt, Sprachtext(QStringLiteral("Browser_Fehler")).arg(fehlt), {}},
        {"mail goes to the desktop", QStringLiteral("mailto:info@example.com"),
         Sprachtext(QStringLiteral("Browser_Extern")).arg(QStringLiteral("mailto:info@example.com")),
         {QStringLiteral("mailto:info@example.com")}},
        {"other schemes are refused", QStringLiteral("ftp://example.com/x"),
         Sprachtext(QStringLiteral("Browser_Unbekannt")).arg(QStringLiteral("ftp://example.com/x")), {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        b->lblStatus->clear();
        desktop.adressen.clear();
        b->timTimer->stop();
        eintippen(b, f.adresse);
        EXPECT_EQ(b->lblStatus->text(), f.status);
        EXPECT_EQ(desktop.adressen, f.desktop);
        EXPECT_EQ(b->brwWebBrowser->source(), start) << "the page shown stays";
        EXPECT_FALSE(b->timTimer->isActive());
    }

    // A local path typed with backslashes opens inside the window.
    QString pfad = home.file(QStringLiteral("hilfe/de/messung.htm"));
    pfad.replace(u'/', u'\\');
    eintippen(b, pfad, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/de/messung.htm")));
}

// Return typed in the address box went to the combo box, which handed it to its line edit past
// the filter there and reported no choice: nothing opened. Return and keypad Enter now open the
// box's text once, also when it is the text of the list's entry (which the combo box would
// report as a choice as well).
TEST_F(RahmenbefehleTest, ReturnOrEnterTypedInTheAddressBoxOpensTheAddressOnce)
{
    Hilfe_zeigen();
    frmBrowser* b = browser().front();
    ASSERT_TRUE(waitUntil([&] { return !b->timTimer->isActive(); }));
    eintippen(b, home.file(QStringLiteral("hilfe/en/benutzer.htm")));
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/en/benutzer.htm")));
    ASSERT_TRUE(waitUntil([&] { return !b->timTimer->isActive(); }));
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Help – Login, users and profiles"));
    eintippen(b, Hilfe_Startseite(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(lokal(b->brwWebBrowser).endsWith(QStringLiteral("hilfe/index.htm")));

    // A web address goes to the desktop: each key hands it over exactly once.
    m_haupt->mnuViewWebBrowser->trigger();
    frmBrowser* web = browser().back();
    ASSERT_EQ(web->cboAddress->count(), 1);
    const QString eintrag = web->cboAddress->itemText(0);
    const QString lokalerServer = QStringLiteral("http://127.0.0.1:9/seite.htm");
    struct Fall
    {
        const char* name;
        QString adresse;
        Qt::Key taste;
        Qt::KeyboardModifiers zusatz;
    };
    const Fall faelle[] = {
        {"the list's entry, Return", eintrag, Qt::Key_Return, Qt::NoModifier},
        {"the list's entry, keypad Enter", eintrag, Qt::Key_Enter, Qt::KeypadModifier},
        {"a loopback page, Return", lokalerServer, Qt::Key_Return, Qt::NoModifier},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        desktop.adressen.clear();
        eintippen(web, f.adresse, f.taste, f.zusatz);
        EXPECT_EQ(desktop.adressen, QStringList{f.adresse});
        EXPECT_EQ(web->lblStatus->text(), Sprachtext(QStringLiteral("Browser_Extern")).arg(f.adresse));
    }
}

// Ctrl+W, the Web Browser entry's key, did nothing while a child window was active, and Qt
// logged an ambiguous shortcut: the frame of every child window gave its system menu's Close
// the platform's close keys, Ctrl+F4 and Ctrl+W. Typed to the focused widget of the active help
// window, Ctrl+W opens one web browser; Ctrl+F4 still closes the help window.
TEST_F(RahmenbefehleTest, CtrlWOpensTheWebBrowserFromAChildWindowAndCtrlF4ClosesIt)
{
    Hilfe_zeigen();
    ASSERT_EQ(browser().size(), 1);
    frmBrowser* hilfe = browser().front();
    QPointer<QMdiSubWindow> rahmen = qobject_cast<QMdiSubWindow*>(hilfe->parentWidget());
    ASSERT_TRUE(rahmen);
    const auto tippen = [&](Qt::Key taste) {
        m_haupt->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_haupt.get()));
        m_haupt->mdi->setActiveSubWindow(rahmen);
        hilfe->brwWebBrowser->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == hilfe->brwWebBrowser; }));
        QTest::keyClick(QApplication::focusWidget(), taste, Qt::ControlModifier);
    };

    const Warnungen warnungen;
    tippen(Qt::Key_W);
    EXPECT_EQ(browser().size(), 2);
    EXPECT_EQ(desktop.adressen, QStringList{QStringLiteral("https://www.morantek.com")});

    tippen(Qt::Key_F4);
    EXPECT_TRUE(waitUntil([&] { return rahmen.isNull() || !rahmen->isVisible(); })) << "Ctrl+F4 left the help window open";
    EXPECT_TRUE(warnungen.liste().filter(QStringLiteral("Ambiguous")).isEmpty())
        << warnungen.liste().join(u'|').toStdString();
}

// The Close of a frame's system menu, taken as Qt builds the menu: its last entry.
QAction* schliessenVon(QMdiSubWindow* rahmen)
{
    QMenu* menue = rahmen ? rahmen->systemMenu() : nullptr;
    return menue && !menue->actions().isEmpty() ? menue->actions().last() : nullptr;
}

// Ctrl+F4 closed no child window on an X11 desktop: the platform's key scheme gives the frame's
// Close Ctrl+W alone there (as the KDE and GNOME schemes do), and taking Ctrl+W away for the Web
// Browser entry left it no key; the offscreen platform, which gives both keys, hid that. The
// starting keys are set here, so the result does not depend on the platform the test runs on.
TEST_F(RahmenbefehleTest, FrameCloseGetsCtrlF4AloneWhateverKeysThePlatformGaveIt)
{
    const QKeySequence strgF4(Qt::CTRL | Qt::Key_F4);
    const QKeySequence strgW(Qt::CTRL | Qt::Key_W);
    struct Fall
    {
        const char* name;
        QList<QKeySequence> vorher;
    };
    const Fall faelle[] = {
        {"Ctrl+W alone (X11, KDE, GNOME)", {strgW}},
        {"no key", {}},
        {"Ctrl+F4 and Ctrl+W", {strgF4, strgW}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QPointer<QMdiSubWindow> rahmen = m_haupt->mdi->addSubWindow(new QLineEdit);
        QAction* zu = schliessenVon(rahmen);
        ASSERT_TRUE(zu);
        zu->setShortcuts(f.vorher);
        const Qt::ShortcutContext kontext = zu->shortcutContext();
        Rahmen_schliesstaste_setzen(rahmen);
        EXPECT_EQ(zu->shortcuts(), QList<QKeySequence>{strgF4});
        EXPECT_EQ(zu->shortcutContext(), kontext);
        zu->trigger();
        EXPECT_TRUE(waitUntil([&] { return rahmen.isNull() || !rahmen->isVisible(); })) << "not the frame's Close";
        delete rahmen.data();
    }

    // A frame the program makes under the platform the test runs on.
    auto* feld = new QLineEdit;
    Kindfenster_zeigen(feld);
    QAction* zu = schliessenVon(qobject_cast<QMdiSubWindow*>(feld->parentWidget()));
    ASSERT_TRUE(zu);
    EXPECT_EQ(zu->shortcuts(), QList<QKeySequence>{strgF4});
}

// With three child windows open, Ctrl+F4 typed into the active one closes that one alone, and
// Ctrl+W typed into another still opens the web browser and closes nothing.
TEST_F(RahmenbefehleTest, CtrlF4ClosesOnlyTheActiveChildWindow)
{
    QList<QPointer<QMdiSubWindow>> rahmen;
    QList<QLineEdit*> felder;
    for (int i = 0; i < 3; ++i) {
        auto* feld = new QLineEdit;
        feld->setWindowTitle(QStringLiteral("Fenster %1").arg(i + 1));
        Kindfenster_zeigen(feld);
        felder << feld;
        rahmen << qobject_cast<QMdiSubWindow*>(feld->parentWidget());
        ASSERT_TRUE(rahmen.back());
    }
    const auto tippen = [&](int i, Qt::Key taste) {
        m_haupt->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_haupt.get()));
        m_haupt->mdi->setActiveSubWindow(rahmen[i]);
        felder[i]->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == felder[i]; }));
        QTest::keyClick(QApplication::focusWidget(), taste, Qt::ControlModifier);
    };
    const auto offen = [&] {
        QList<bool> l;
        for (const auto& r : rahmen)
            l << (r && r->isVisible());
        return l;
    };

    const Warnungen warnungen;
    tippen(1, Qt::Key_F4);
    EXPECT_TRUE(waitUntil([&] { return offen() == QList<bool>{true, false, true}; }))
        << "open: " << offen()[0] << offen()[1] << offen()[2];
    tippen(2, Qt::Key_W);
    EXPECT_EQ(browser().size(), 1);
    EXPECT_EQ(offen(), (QList<bool>{true, false, true}));
    EXPECT_TRUE(warnungen.liste().filter(QStringLiteral("Ambiguous")).isEmpty())
        << warnungen.liste().join(u'|').toStdString();
}

TEST_F(RahmenbefehleTest, ClosedSharedWindowIsCreatedAgainAtItsNextUse)
{
    Hilfe_zeigen();
    ASSERT_EQ(browser().size(), 1);
    QPointer<frmBrowser> erster = browser().front();
    ASSERT_TRUE(Fenster_entladen(erster));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(erster.isNull()) << "the window and its frame are gone";
    EXPECT_TRUE(m_haupt->mdi->subWindowList().isEmpty());
    Hilfe_zeigen();
    ASSERT_EQ(browser().size(), 1);
    EXPECT_TRUE(lokal(browser().front()->brwWebBrowser).endsWith(QStringLiteral("hilfe/index.htm")));
}

TEST_F(RahmenbefehleTest, BrowserWithoutStartingAddressNavigatesNowhere)
{
    frmBrowser* b = Browser_neu({});
    EXPECT_TRUE(b->brwWebBrowser->source().isEmpty());
    EXPECT_FALSE(b->timTimer->isActive());
    EXPECT_EQ(b->cboAddress->count(), 0);
}

TEST(About, VersionAndDatabaseLines)
{
    struct Fall
    {
        int major, minor, revision;
        const char* text;
    };
    for (const Fall& f : {Fall{2, 4, 7, "Version 2.4 build 7"}, Fall{2, 10, 12, "Version 2.10 build 12"},
                          Fall{1, 0, 0, "Version 1.0 build 0"}})
        EXPECT_EQ(About_Versionszeile(f.major, f.minor, f.revision), QLatin1String(f.text));
    EXPECT_EQ(About_Datenbankzeile(QStringLiteral("ERR")), QStringLiteral("Version ERR"));
    EXPECT_EQ(About_Datenbankzeile(QVariant()), QStringLiteral("Version ")) << "no version row";
    EXPECT_EQ(About_Datenbankzeile(QStringLiteral("2")), QStringLiteral("Version 2"));
}

TEST_F(RahmenbefehleTest, AboutShowsTheInstallationAndClosesByKeysOrALink)
{
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("about-test"));
        ASSERT_TRUE(Datenbank_aktualisieren(db));
    }
    DB_schliessen(QStringLiteral("about-test"));
    G().ident.Stationsnummer = QStringLiteral("004711");
    G().ident.Revisor = QStringLiteral("Prüfdienst Nord");

    bool gesehen = false;
    imAbout([&](frmAbout& a) {
        gesehen = true;
        EXPECT_EQ(a.lblVersion->text(),
                  About_Versionszeile(ZEMBRA_VERSION_MAJOR, ZEMBRA_VERSION_MINOR, ZEMBRA_VERSION_REVISION));
        EXPECT_TRUE(a.lblVersion->font().bold());
        EXPECT_EQ(a.lblUserID->text(), QStringLiteral("User-ID:"));
        EXPECT_EQ(a.lblUserID1->text(), QStringLiteral("004711"));
        EXPECT_EQ(a.lblFirma->text(), Sprachtext(QStringLiteral("Searchadress_ListeSP1")) + u':');
        EXPECT_EQ(a.lblFirma1->text(), QStringLiteral("Prüfdienst Nord"));
        EXPECT_EQ(a.LblDatenbank->text(), Sprachtext(QStringLiteral("About_Datenbank")) + u':');
        EXPECT_EQ(a.lblDbVersion->text(), QStringLiteral("Version %1").arg(kSchemaVersion));
        EXPECT_EQ(a.parentWidget(), m_haupt.get()) << "owned by the main window";
        QTest::keyClick(&a, Qt::Key_Escape);
    });
    m_haupt->mnuHelpAbout->trigger();
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    imAbout([](frmAbout& a) { QTest::keyClick(a.cmdOK, Qt::Key_Return); });
    m_haupt->mnuHelpAbout->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(browser().isEmpty());

    // The e-mail link closes the box and leaves the shared browser on that address.
    imAbout([](frmAbout& a) { linkKlicken(a.lblEmail); });
    m_haupt->mnuHelpAbout->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(browser().size(), 1);
    EXPECT_EQ(browser().front()->cboAddress->currentText(), QStringLiteral("mailto:info@morantek.com"));
    EXPECT_EQ(desktop.adressen, QStringList{QStringLiteral("mailto:info@morantek.com")});

    // The web link uses the same window.
    imAbout([](frmAbout& a) { linkKlicken(a.lblMorantek); });
    m_haupt->mnuHelpAbout->trigger();
    ASSERT_EQ(browser().size(), 1);
    EXPECT_EQ(desktop.adressen.back(), QStringLiteral("https://www.morantek.com"));
}

TEST_F(RahmenbefehleTest, UsersWindowNeedsRightNineteenAndOpensOnce)
{
    m_haupt->mnuDatabaseUserprofile->trigger();
    EXPECT_TRUE(m_haupt->findChildren<frmProfiles*>().isEmpty());
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe().front().text, Sprachtext(QStringLiteral("NoAccess")));

    G().benutzer.Rechte = QStringLiteral("#19#");
    m_haupt->mnuDatabaseUserprofile->trigger();
    m_haupt->mnuDatabaseUserprofile->trigger();
    const auto fenster = m_haupt->findChildren<frmProfiles*>();
    ASSERT_EQ(fenster.size(), 1);
    EXPECT_TRUE(fenster.front()->isVisible());
    EXPECT_TRUE(fenster.front()->isWindow()) << "a window of its own, not inside the main window";
}

// Centred over a main window that reached below the screen, the log viewer and Users and
// profiles hung over the screen's lower edge.
TEST_F(RahmenbefehleTest, LogViewerAndUsersOpenWhollyOnTheScreen)
{
    G().benutzer.Rechte = QStringLiteral("#19#");
    ASSERT_TRUE(Log_schreiben(QStringLiteral("eine Zeile")));
    const QRect frei = m_haupt->screen()->availableGeometry();
    const struct
    {
        const char* name;
        std::function<QWidget*()> oeffnen;
    } faelle[] = {
        {"log viewer", [] { return static_cast<QWidget*>(Textdatei_anzeigen(Logdatei())); }},
        {"users and profiles",
         [this] {
             m_haupt->mnuDatabaseUserprofile->trigger();
             return static_cast<QWidget*>(m_haupt->findChild<frmProfiles*>());
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        m_haupt->setGeometry(frei.left(), frei.center().y(), frei.width(), frei.height());
        QPointer<QWidget> w = f.oeffnen();
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isWindow());
        const int titel = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
        EXPECT_TRUE(frei.contains(w->frameGeometry())) << w->frameGeometry().bottom() << " below " << frei.bottom();
        EXPECT_GE(w->geometry().top(), frei.top() + titel) << "room for the title bar";
        delete w.data();
    }
}

TEST_F(RahmenbefehleTest, TranslationEditorStaysHiddenButItsEntryWorks)
{
    EXPECT_FALSE(m_haupt->mnuFileUebersetzung->isVisible());
    m_haupt->mnuFileUebersetzung->trigger();
    const auto fenster = m_haupt->findChildren<frmUebersetzung*>();
    ASSERT_EQ(fenster.size(), 1);
    EXPECT_TRUE(fenster.front()->isVisible());
}

} // namespace

#include "rahmenbefehle_test.moc"
