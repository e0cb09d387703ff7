#include "core/Globals.h"
#include "app/frmSplash.h"

#include "support/TestHome.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(frmSplash, ShowsVersionAndStartPictureAndClosesOnAKey)
{
    TestHome home;
    QPointer<frmSplash> s = new frmSplash;
    s->show();
    EXPECT_EQ(s->lblVersion->text(), QStringLiteral("Version %1.%2").arg(ZEMBRA_VERSION_MAJOR).arg(ZEMBRA_VERSION_MINOR));
    EXPECT_FALSE(s->imgOEM->pixmap().isNull()) << "the shipped OEM.gif is shown";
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
    auto* frame = s->findChild<QWidget*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return s.isNull(); }));
    EXPECT_TRUE(G().ablauf.Splash_geschlossen);
}

} // namespace
