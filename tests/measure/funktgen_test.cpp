#include "measure/Funktgen.h"

#include "core/Format.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "messfenster_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString zahl(double v)
{
    // Expected label texts go through the same Format call with one decimal place, so the
    // assertions do not hard-code a decimal separator.
    return Format(v, QStringLiteral("#0.0"));
}

class FunktgenTest : public MessfensterTest
{
protected:
    Funktgen& dialog()
    {
        Funktgen& f = Funktgen_zeigen();
        return f;
    }
    // The indices do not follow the parameter order: index 1 is the square wave and index 2 the
    // ramp.
    static void setzen(Funktgen& f, bool sinus, bool rampe, bool rechteck)
    {
        f.Check1[0]->setChecked(sinus);
        f.Check1[2]->setChecked(rampe);
        f.Check1[1]->setChecked(rechteck);
    }
};

} // namespace

// Generate without a live window first opens window 1, then fills it with the curve, leaving
// it in the recorded, unsaved state.
TEST_F(FunktgenTest, GenerateOpensWindowOneAndFillsItLikeARecordedSweep)
{
    Funktgen& f = dialog();
    // The default sine frequency is checked first, because the hand-computed samples in the
    // generator test start from this value.
    EXPECT_EQ(f.Text1[5]->text(), QStringLiteral("0,2083"));
    // Window 1 must not exist yet, so the click itself has to create it.
    ASSERT_FALSE(G().fenster.MessFenster.value(1));
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible()) << "the dialog hides itself";

    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    // The settings give iv=12000, and a 10 ms step gives 12000 / 10 = 1200 samples, so the last
    // stamp ti[1200] is 12000 ms.
    EXPECT_EQ(w->t_max, 1200);
    EXPECT_EQ(w->t, w->imax);
    EXPECT_EQ(w->puffer().ti[1200], 12000);
    // At 10 ms the sine sample is 6·sin(2π·0.2083·0.01) ≈ 0.07852, while b holds the constant 8 at
    // every index.
    EXPECT_NEAR(w->puffer().a[1], 0.0785249f, 1e-4);
    EXPECT_EQ(w->puffer().b[1], 8.f);
    // A sine amplitude of 6 gives the extremes +6 and -6.
    EXPECT_EQ(w->AtO->text(), zahl(6.0));
    EXPECT_EQ(w->ATU->text(), zahl(-6.0));
    EXPECT_EQ(w->Mio->text(), zahl(8.0));
    EXPECT_EQ(w->propZustand, -1);
    EXPECT_EQ(w->Messid, 0);
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0) << "the live loop does not sample over the curve";
    EXPECT_TRUE(w->CmdSpeichern->isEnabled()) << "saved like a recorded sweep";
    EXPECT_TRUE(haupt->mnuMessungDetailanalyse->isEnabled());
}

TEST_F(FunktgenTest, ExtremesAndLimitColoursFollowTheWaves)
{
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    Funktgen& f = dialog();

    // With every wave off, the extremes are 0 and the buffer holds 0 at every index.
    setzen(f, false, false, false);
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(w->AtO->text(), zahl(0.0));
    EXPECT_EQ(w->ATU->text(), zahl(0.0));
    EXPECT_EQ(w->puffer().a[600], 0.f);

    // Ramp at 0 Hz: the constant -3 mbar, below a lower line of -2 and under an upper of 5.
    setzen(f, false, true, false);
    f.Text1[4]->setText(QStringLiteral("0"));
    // The limit lines are set on the window directly before generating, so the colours come from
    // these values.
    w->a_min = -2;
    w->a_max = 5;
    w->b_min = 9; // 8 bar lies below it
    w->b_max = 10;
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(w->AtO->text(), zahl(-3.0));
    EXPECT_EQ(w->ATU->text(), zahl(-3.0));
    // ATU is -3, below a_min -2, so it is red. AtO is -3, under a_max 5, so it is green. The
    // constant 8 is below b_min 9, so Miu is red, and it does not exceed b_max 10, so Mio is
    // green.
    EXPECT_EQ(w->ATU->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w->AtO->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(w->Miu->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w->Mio->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(FunktgenTest, AmplitudeThatIsNoNumberStopsTheGenerator)
{
    Funktgen& f = dialog();
    f.Text1[0]->setText(QStringLiteral("sechs"));
    // Recorded dialogs are cleared so that only the messages from this click are compared.
    Dialoge::leeren();
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    // The message is the translated key text, a space, then the rejected input.
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Fungen_KeineZahl")) + QStringLiteral(" sechs")});
    EXPECT_FALSE(G().fenster.MessFenster.value(1)) << "no window was opened for a curve that is not drawn";

    // The same text in a box of a wave that is off does not matter; a comma is a decimal sign.
    setzen(f, false, false, true);
    f.Text1[2]->setText(QStringLiteral("2,5"));
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    // A square amplitude of 2.5 gives +2.5 in the high half-period and -2.5 in the low one.
    EXPECT_EQ(w->AtO->text(), zahl(2.5));
    EXPECT_EQ(w->ATU->text(), zahl(-2.5));
}

// Frequencies typed on a Persian keyboard were read as 0 Hz: a flat line in place of the wave.
TEST_F(FunktgenTest, FrequencyTypedInPersianDigitsIsTheFrequency)
{
    Funktgen& f = dialog();
    f.Text1[5]->setText(QStringLiteral(u"\u06F0\u066B\u06F5"));
    f.Text1[3]->setText(QStringLiteral(u"\u06F2"));
    f.Text1[1]->setText(QStringLiteral(u"\u06F8"));
    // parameter() only parses the boxes and draws nothing. It returns an empty result when a box
    // cannot be read.
    const auto p = f.parameter();
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->fSinus, 0.5f);
    // These assertions fix the boxes each field is read from: fSinus from Text1[5], fRechteck from
    // Text1[3] and O from Text1[1].
    EXPECT_FLOAT_EQ(p->fRechteck, 2.f);
    EXPECT_FLOAT_EQ(p->O, 4.f);
}

TEST_F(FunktgenTest, StepPatternGoesIntoTheActiveWindowOnly)
{
    Funktgen& f = dialog();
    Dialoge::leeren();
    QTest::mouseClick(f.Cmdvgen, Qt::LeftButton);
    // Without any measurement window, the step pattern produces only this message.
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("System_Msgbox3"))});

    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    QTest::mouseClick(f.Cmdvgen, Qt::LeftButton);
    // The pattern runs at 5 and drops to 3 at index 2391, the same values the generator test
    // checks, and it reaches the end of the buffer at 12000.
    EXPECT_EQ(w->puffer().v[2390], 5.0f);
    EXPECT_EQ(w->puffer().v[2391], 3.0f);
    EXPECT_EQ(w->puffer().v[12000], 3.0f);
}

TEST_F(FunktgenTest, DialogInBothLanguages)
{
    // Each language value carries a trailing space, which is trimmed only for the screenshot file
    // name.
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        // Deleting the existing dialog makes dialog() build a new one in the language just set.
        delete Funktgen_Fenster();
        Funktgen& f = dialog();
        EXPECT_EQ(f.windowTitle(), Sprachtext(QStringLiteral("Fungen_Fungen")));
        EXPECT_EQ(f.Check1[2]->text(), Sprachtext(QStringLiteral("Fungen_Dreieck")));
        EXPECT_TRUE(f.Check1[0]->isChecked());
        // A screenshot is saved only when the environment variable names a directory.
        if (const QByteArray ordner = qgetenv("ZEMBRA_GRAB_DIR"); !ordner.isEmpty())
            f.grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(
                QStringLiteral("funktgen_%1.png").arg(QLatin1String(sprache).trimmed())));
    }
}
