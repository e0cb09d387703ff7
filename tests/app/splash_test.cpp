/*
 * Tests the start window: it shows the version and the OEM picture, closes on a key press or a
 * click on its frame and then sets the global Splash_geschlossen flag, leaves the picture empty
 * without OEM.gif, and shows its two info texts in the configured language inside the window. Each
 * test works in its own TestHome.
 */
#include "core/Globals.h"
#include "app/frmSplash.h"
#include "core/Sprache.h"

#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(frmSplash, ShowsVersionAndStartPictureAndClosesOnAKey)
{
    TestHome home;
    // QPointer turns null once the window is destroyed, which is what waitUntil polls for after
    // the close.
    QPointer<frmSplash> s = new frmSplash;
    s->show();
    EXPECT_EQ(s->lblVersion->text(), QStringLiteral("Version %1.%2").arg(ZEMBRA_VERSION_MAJOR).arg(ZEMBRA_VERSION_MINOR));
    EXPECT_FALSE(s->imgOEM->pixmap().isNull()) << "the shipped OEM.gif is shown";
    // Reset first, so the later check proves this key press set the flag.
    G().ablauf.Splash_geschlossen = false;
    QTest::keyClick(s.data(), Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return s.isNull(); }));
    EXPECT_TRUE(G().ablauf.Splash_geschlossen);
}

TEST(frmSplash, ClickOnTheFrameClosesAndMissingPictureLeavesTheAreaEmpty)
{
    TestHome home;
    QFile::remove(home.file(QStringLiteral("OEM.gif")));
    QPointer<frmSplash> s = new frmSplash;
    s->show();
    EXPECT_TRUE(s->imgOEM->pixmap().isNull());
    // Looked up by object name; the ASSERT stops the test before clicking a null widget.
    auto* frame = s->findChild<QWidget*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return s.isNull(); }));
    EXPECT_TRUE(G().ablauf.Splash_geschlossen);
}

// The two small texts are the chosen language's and fit the window.
TEST(frmSplash, SmallTextsInTheChosenLanguageFitTheWindow)
{
    TestHome home;
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        QPointer<frmSplash> s = new frmSplash;
        s->show();
        const std::pair<QLabel*, const char*> texte[] = {{s->info1, "Splash_Info1"}, {s->info2, "Splash_Info2"}};
        for (const auto& [l, schluessel] : texte) {
            SCOPED_TRACE(schluessel);
            EXPECT_EQ(l->text(), Sprachtext(QString::fromLatin1(schluessel)));
            EXPECT_FALSE(l->text().isEmpty());
            EXPECT_LE(l->geometry().right(), s->width());
        }
        EXPECT_NE(s->info1->text(), s->info2->text());
        // With ZEMBRA_GRAB_DIR set, a screenshot per language is saved, e.g. frmSplash_DE.png.
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty())
            s->grab().save(QDir(bild).filePath(QStringLiteral("frmSplash_%1.png").arg(QLatin1String(sprache))));
        // Nothing closes this window, so it is deleted here; the next language builds a new one
        // that reads the new setting.
        delete s;
    }
}

} // namespace
