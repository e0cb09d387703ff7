/*
 * Tests the two bulk-import windows inside a live main window: the dialog that asks whether to
 * import, and the progress window that counts measurements and offers an abort. The fixture
 * selects German and installs a shown main window as the window service before each test.
 * Afterwards it unloads both windows, delivers their deferred deletions, and only then clears the
 * service and destroys the main window. Tests reach the windows through their static load, show
 * and unload functions, check their flags and texts, and look for clipped texts.
 */
#include "exchange/frmMassenimport.h"
#include "exchange/frmMassenimport2.h"

#include "app/frmMain.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include "support/Abgeschnitten.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/Modal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Looks up the text of the current interface language, so expectations follow the language setting
// instead of fixed strings.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}


class MassenimportFenster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before frmMain is constructed, so the main window is built under the German setting.
        G().cfg.Sprache = QStringLiteral("DE ");
        haupt = std::make_unique<frmMain>();
        Hauptfensterdienst_setzen(haupt.get());
        haupt->resize(900, 600);
        haupt->show();
    }
    void TearDown() override
    {
        // Both windows are unloaded and their deleteLater calls delivered while the main window
        // and its service still exist; the service is cleared and the main window destroyed last.
        frmMassenimport::entladen();
        frmMassenimport2_entladen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Hauptfensterdienst_setzen(nullptr);
        haupt.reset();
    }

    TestHome home;
    std::unique_ptr<frmMain> haupt;
};

// The buttons hide the window and leave their answer; the close box unloads it, so the answer
// read afterwards comes from a fresh window.
TEST_F(MassenimportFenster, ExplanationAnswersThroughItsButtonsAndForgetsOnTheCloseBox)
{
    struct Fall
    {
        const char* name;
        std::function<void(frmMassenimport&)> tun;
        bool Importieren;
        bool derselbe; // the window read afterwards is the one shown
    };
    // The cases run in order against one window, each starting where the previous left it: the
    // buttons leave the same hidden window loaded, while the close box and Escape unload it, and
    // geladen() then gives a new one.
    const Fall faelle[] = {
        {"import", [](frmMassenimport& f) { f.CmdWeiter->click(); }, true, true},
        {"cancel after import", [](frmMassenimport& f) { f.CmdAbbrechen->click(); }, false, true},
        {"import again", [](frmMassenimport& f) { f.CmdWeiter->click(); }, true, true},
        {"close box after import", [](frmMassenimport& f) { f.close(); }, false, false},
        {"escape", [](frmMassenimport& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false, false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const frmMassenimport* gezeigt = nullptr;
        // Registered before frmMassenimport_fragen is called, because that call does not return
        // until the callback's action has ended the dialog.
        sobaldModal<frmMassenimport>(qApp, [&](frmMassenimport& f) {
            gezeigt = &f;
            fall.tun(f);
        });
        EXPECT_EQ(frmMassenimport_fragen(haupt.get()), fall.Importieren);
        ASSERT_TRUE(frmMassenimport::istGeladen());
        frmMassenimport& jetzt = frmMassenimport::geladen();
        // Compares addresses: only the button cases must still hold the window the callback saw.
        EXPECT_EQ(&jetzt == gezeigt, fall.derselbe);
        EXPECT_FALSE(jetzt.isVisible());
        // Delivers the close box's deferred deletion before the next case shows the dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frmMassenimport::entladen();
    EXPECT_FALSE(frmMassenimport::istGeladen());
}

TEST_F(MassenimportFenster, ProgressCountsFromAzOnPast32768)
{
    struct Fall
    {
        const char* vorher;
        const char* nachher;
    };
    // Each case sets the label itself, so the cases do not depend on each other. The text Az is
    // the fresh window's placeholder and counts as zero. The cases at 32767 and 65535 check that
    // the count is not held to 16 bits.
    const Fall faelle[] = {{"Az", "1"}, {"1", "2"}, {"32767", "32768"}, {"32768", "32769"}, {"65535", "65536"}};
    frmMassenimport2* f = frmMassenimport2_zeigen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblAz->text(), QStringLiteral("Az"));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.vorher);
        f->lblAz->setText(QLatin1String(fall.vorher));
        f->zaehlen();
        EXPECT_EQ(f->lblAz->text(), QLatin1String(fall.nachher));
    }
}

TEST_F(MassenimportFenster, ProgressSitsTopLeftAndItsAbortButtonOnlySetsTheFlag)
{
    frmMassenimport2* f = frmMassenimport2_zeigen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(frmMassenimport2_geladen(), f);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr) << "a child of the main window";
    EXPECT_EQ(sub->mdiArea(), haupt->mdiBereich());
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    // The size is given in twips, 3030 by 1605, and converted to pixels with Twips::px.
    EXPECT_EQ(sub->size(), QSize(Twips::px(3030), Twips::px(1605)));
    EXPECT_FALSE(f->ChkImportAbbrechen->isChecked());
    EXPECT_FALSE(f->ChkImportAbbrechen->isVisible());
    EXPECT_EQ(f->CmdImportAbbrechen->text(), T("frmMassenimport_Abbrechen"));

    // A second click must leave the flag set, not clear it. This shows the button only sets the
    // flag and swaps its caption to the Moment text.
    for (int klick = 1; klick <= 2; ++klick) {
        SCOPED_TRACE(klick);
        QTest::mouseClick(f->CmdImportAbbrechen, Qt::LeftButton);
        EXPECT_TRUE(f->ChkImportAbbrechen->isChecked());
        EXPECT_EQ(f->CmdImportAbbrechen->text(), T("frmMassenimport_Moment"));
        EXPECT_FALSE(f->ChkImportAbbrechen->isVisible());
    }
    // Shown again while loaded, it is the same window with its flag.
    EXPECT_EQ(frmMassenimport2_zeigen(), f);
    EXPECT_TRUE(f->ChkImportAbbrechen->isChecked());

    // Closed by the user, it is gone for the import at once; the next one starts afresh.
    Fenster_entladen(f);
    EXPECT_EQ(frmMassenimport2_geladen(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = frmMassenimport2_zeigen();
    EXPECT_EQ(f->lblAz->text(), QStringLiteral("Az"));
    EXPECT_FALSE(f->ChkImportAbbrechen->isChecked());
    frmMassenimport2_entladen();
    EXPECT_EQ(frmMassenimport2_geladen(), nullptr);
}

// Each file of a run passes through a maximized measurement window; when it closes, the area
// brings the progress window to the front, and it stays as small as it was, top left.
TEST_F(MassenimportFenster, ProgressIsNeverLeftMaximizedByTheWindowsOfTheRun)
{
    frmMassenimport2* f = frmMassenimport2_zeigen();
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    for (int datei = 1; datei <= 2; ++datei) {
        SCOPED_TRACE(datei);
        auto* fenster = new QWidget;
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        fenster->setWindowState(Qt::WindowMaximized);
        Kindfenster_zeigen(fenster);
        Fenster_entladen(fenster);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The check polls for up to 2000 ms instead of testing once right after the child closes.
        EXPECT_TRUE(waitUntil([&] { return !sub->isMaximized(); }, 2000));
        EXPECT_EQ(sub->geometry(), QRect(QPoint(0, 0), QSize(Twips::px(3030), Twips::px(1605))));
    }
}

TEST_F(MassenimportFenster, BothWindowsShowTheirTextsUncutInGermanAndEnglish)
{
    // When this environment variable is empty or unset, no screenshots are saved.
    const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));

        // geladen() gives a loaded dialog whose Importieren starts false. The window is unloaded
        // at the end of each pass, so every language gets a new window.
        frmMassenimport& e = frmMassenimport::geladen();
        EXPECT_FALSE(e.Importieren);
        EXPECT_EQ(e.windowTitle(), T("frmMassenimport"));
        EXPECT_EQ(e.CmdAbbrechen->text(), T("frmMassenimport_ImportAbbrechen"));
        EXPECT_EQ(e.CmdWeiter->text(), T("frmMassenimport_Import"));
        // The eight explanation lines use the keys frmMassenimport_0 to frmMassenimport_7, in
        // order.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(e.Label[i]->text(), Sprachtext(QStringLiteral("frmMassenimport_%1").arg(i))) << i;
        e.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        EXPECT_LT(e.CmdAbbrechen->x(), e.CmdWeiter->x());
        // The warning draws dark red: look at its pixels, the colour role depends on the background.
        const QImage warnung = e.Label[0]->grab().toImage();
        bool rot = false;
        // The scan stops at the first pixel of exactly RGB 128, 0, 0.
        for (int y = 0; y < warnung.height() && !rot; ++y)
            for (int x = 0; x < warnung.width() && !rot; ++x)
                rot = warnung.pixelColor(x, y) == QColor(128, 0, 0);
        EXPECT_TRUE(rot);
        EXPECT_EQ(e.CmdAbbrechen->y(), e.CmdWeiter->y());
        EXPECT_TRUE(abgeschnitteneTexte(&e).isEmpty()) << abgeschnitteneTexte(&e).join(u'|').toStdString();
        // The lines must stand top to bottom, with the Import button below the last line and still
        // inside the window.
        for (int i = 1; i < 8; ++i)
            EXPECT_GT(e.Label[i]->y(), e.Label[i - 1]->y()) << i;
        EXPECT_GT(e.CmdWeiter->y(), e.Label[7]->geometry().bottom());
        EXPECT_LE(e.CmdWeiter->geometry().bottom(), e.height());

        frmMassenimport2* p = frmMassenimport2_zeigen();
        EXPECT_EQ(p->windowTitle(), T("frmMassenimport2"));
        EXPECT_EQ(p->Label1->text(), T("frmMassenimport_AzMessungen"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
        EXPECT_TRUE(abgeschnitteneTexte(p).isEmpty()) << abgeschnitteneTexte(p).join(u'|').toStdString();
        if (!bild.isEmpty()) {
            const QDir d(bild);
            EXPECT_TRUE(e.grab().save(d.filePath(QStringLiteral("frmMassenimport_%1.png").arg(QLatin1String(sprache)))));
            EXPECT_TRUE(p->parentWidget()->grab().save(
                d.filePath(QStringLiteral("frmMassenimport2_%1.png").arg(QLatin1String(sprache)))));
        }
        // The abort click swaps in the Moment caption, and a seven-digit count is set. The
        // clipping check is repeated for both, since each can be wider than the first texts.
        QTest::mouseClick(p->CmdImportAbbrechen, Qt::LeftButton);
        EXPECT_TRUE(abgeschnitteneTexte(p).isEmpty()) << abgeschnitteneTexte(p).join(u'|').toStdString();
        p->lblAz->setText(QStringLiteral("1234567"));
        EXPECT_TRUE(abgeschnitteneTexte(p).isEmpty()) << abgeschnitteneTexte(p).join(u'|').toStdString();
        if (!bild.isEmpty()) {
            EXPECT_TRUE(p->parentWidget()->grab().save(
                QDir(bild).filePath(QStringLiteral("frmMassenimport2_%1_abbruch.png").arg(QLatin1String(sprache)))));
        }

        // Each language pass ends with both windows gone, so the next pass builds them with its
        // own texts.
        frmMassenimport::entladen();
        frmMassenimport2_entladen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
