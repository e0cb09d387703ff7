// Child windows of the main window opened over a maximised measurement window.

#include "app/Anbindung.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

class Kindfenster : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Subsysteme_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#13#");
        haupt->resize(1400, 900);
        haupt->show();
    }
};

// Over a maximised measurement window the area maximised the chip card, spreadsheet, standard
// texts and help: their fixed frames, or the help's frame resized after it was maximised, drew
// small in the area's corner. Each fills its frame: maximised, or at its design size.
TEST_F(Kindfenster, OverAMaximisedWindowEachFillsItsFrame)
{
    Neue_Messung_starten(0, 0);
    QMdiArea* mdi = haupt->mdiBereich();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    QMdiSubWindow* messung = mdi->subWindowList().front();
    const char* const eintraege[] = {"mnuMessungChipkarte", "mnuMessungTabelle", "mnuMessungStandardtext",
                                     "mnuHelpContents"};
    for (const char* eintrag : eintraege) {
        SCOPED_TRACE(eintrag);
        messung->showMaximized();
        mdi->setActiveSubWindow(messung);
        ASSERT_TRUE(messung->isMaximized());
        QAction* a = haupt->Eintrag(QLatin1String(eintrag));
        ASSERT_TRUE(a);
        a->setEnabled(true);
        a->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = mdi->activeSubWindow();
        ASSERT_TRUE(sub);
        ASSERT_NE(sub, messung);
        const QWidget* w = sub->widget();
        const QRect innen = sub->contentsRect();
        EXPECT_GE(w->width(), innen.width() - 2) << w->width() << " in " << innen.width();
        EXPECT_GE(w->height(), innen.height() - 2) << w->height() << " in " << innen.height();
        if (sub->isMaximized()) {
            EXPECT_EQ(sub->size(), mdi->viewport()->size());
        }
        if (const QString bild = qEnvironmentVariable("ZEMBRA_BILDER"); !bild.isEmpty())
            haupt->grab().save(QDir(bild).filePath(QStringLiteral("kind_%1.png").arg(QLatin1String(eintrag))));
        sub->close();
        QApplication::processEvents();
    }
}

} // namespace
