#include "core/Texttabelle.h"

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "support/TestHome.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// A window with one control of each kind a text table reaches and two procedures for clicks.
class Probefenster : public QDialog
{
public:
    Probefenster()
    {
        label = new QLabel(this);
        knopf = new QPushButton(this);
        option = new QRadioButton(this);
        rahmen = new QGroupBox(this);
    }
    void erster() { ++ersterGeklickt; }
    void zweiter() { ++zweiterGeklickt; }

    QLabel* label;
    QPushButton* knopf;
    QRadioButton* option;
    QGroupBox* rahmen;
    int ersterGeklickt = 0;
    int zweiterGeklickt = 0;
};

class FenstertabellenTest : public ::testing::Test
{
protected:
    TestHome home{false};

    void SetUp() override
    {
        home.writeAnsi(QStringLiteral("ZEMBRA-DE.MLS"),
                       QStringLiteral("[DE]\nFenster=Titel\nSchild=Beschriftung\nKnopf=Drücken\nWahl=Option\n"
                                      "Rahmen=Gruppe\n"));
        G().cfg.Sprache = QStringLiteral("DE ");
    }
};

// Each kind of control shows its text where the user sees it: a frame as its title and the
// window as its caption, not as a window title of the frame or a text nobody shows.
TEST_F(FenstertabellenTest, TextsReachEachKindOfControl)
{
    Probefenster f;
    Fensterbau::texte({{&f, "Fenster"}, {f.label, "Schild"}, {f.knopf, "Knopf"}, {f.option, "Wahl"},
                       {f.rahmen, "Rahmen"}});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Titel"));
    EXPECT_EQ(f.label->text(), QStringLiteral("Beschriftung"));
    EXPECT_EQ(f.knopf->text(), QStringLiteral("Drücken"));
    EXPECT_EQ(f.option->text(), QStringLiteral("Option"));
    EXPECT_EQ(f.rahmen->title(), QStringLiteral("Gruppe"));
    EXPECT_TRUE(f.rahmen->windowTitle().isEmpty());
}

TEST_F(FenstertabellenTest, EachClickCallsItsOwnProcedure)
{
    Probefenster f;
    auto* zweiter = new QPushButton(&f);
    Fensterbau::klicks(&f, {{f.knopf, &Probefenster::erster}, {zweiter, &Probefenster::zweiter}});
    f.knopf->click();
    f.knopf->click();
    zweiter->click();
    EXPECT_EQ(f.ersterGeklickt, 2);
    EXPECT_EQ(f.zweiterGeklickt, 1);
}

} // namespace
