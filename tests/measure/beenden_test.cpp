#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "messfenster_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using HauptfensterBeenden = MessfensterTest;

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

} // namespace
