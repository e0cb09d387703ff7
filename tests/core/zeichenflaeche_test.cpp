/*
 * Tests a drawing widget that keeps a pixel image of the area inside its one-pixel border and a
 * list of the drawing commands it was given. Coordinates go through a scale to pixels: twips at
 * fifteen per pixel by default, or a user scale set by Scale. After a resize the image is drawn
 * again from the commands, so a user-scale drawing stretches while a twips drawing keeps its pixel
 * places.
 */
#include "core/Zeichenflaeche.h"

#include <QApplication>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const QColor weiss(255, 255, 255);
const QColor rot(255, 0, 0);
const QColor blau(0, 0, 255);

QColor an(const QImage& bild, QPoint p)
{
    return bild.pixelColor(p);
}

// A surface whose inner area is w x h pixels (the box border takes one pixel each side).
void innenGroesse(Zeichenflaeche& z, int w, int h)
{
    // Two pixels are added to each side for the border; a failing ASSERT only leaves this helper,
    // and the calling test goes on.
    z.resize(w + 2, h + 2);
    ASSERT_EQ(z.contentsRect().size(), QSize(w, h));
}

} // namespace

TEST(Zeichenflaeche, TwipsScaleFollowsTheSizeAndMapsFifteenTwipsToAPixel)
{
    Zeichenflaeche z;
    innenGroesse(z, 200, 100);
    EXPECT_EQ(z.ScaleLeft(), 0);
    EXPECT_EQ(z.ScaleTop(), 0);
    // 200 by 100 inner pixels at 15 twips per pixel give 3000 by 1500 twips.
    EXPECT_EQ(z.ScaleWidth(), 3000);
    EXPECT_EQ(z.ScaleHeight(), 1500);
    z.Cls();
    // 150, 1500 and 300 twips divided by 15 are pixels 10, 100 and 20, which the checks below
    // probe with one pixel to either side and below.
    z.Line(150, 300, 1500, 300, rot);
    const QImage b = z.bild();
    ASSERT_EQ(b.size(), QSize(200, 100));
    EXPECT_EQ(an(b, {10, 20}), rot);
    EXPECT_EQ(an(b, {100, 20}), rot) << "the end point belongs to the line";
    EXPECT_EQ(an(b, {55, 20}), rot);
    EXPECT_EQ(an(b, {101, 20}), weiss);
    EXPECT_EQ(an(b, {55, 21}), weiss);
    EXPECT_EQ(an(b, {9, 20}), weiss);
}

TEST(Zeichenflaeche, UserScaleMapsCornersAndCanTurnTheYAxisUp)
{
    struct Row
    {
        const char* name;
        double left, top, width, height;
        double x, y;
        QPoint pixel;
    };
    // Each row scales a 200 by 100 area. With top 10 and height -20, y=0 lands at (0-10)/-20*100 =
    // 50. With left -50, x=0 lands at (0+50)/100*200 = 100. Width 400 on 200 pixels puts x=1 at
    // 0.5 pixel, expected as 1.
    const Row rows[] = {
        {"left top corner", 0, 0, 100, 50, 0, 0, {0, 0}},
        {"middle", 0, 0, 100, 50, 50, 25, {100, 50}},
        {"y up: top value at the top", 0, 10, 100, -20, 0, 10, {0, 0}},
        {"y up: zero in the middle", 0, 10, 100, -20, 25, 0, {50, 50}},
        {"y up: bottom value at the bottom edge", 0, 10, 100, -20, 100, -10, {200, 100}},
        {"offset left", -50, 0, 100, 50, 0, 0, {100, 0}},
        {"halves round up", 0, 0, 400, 100, 1, 1, {1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Zeichenflaeche z;
        innenGroesse(z, 200, 100);
        z.Scale(r.left, r.top, r.width, r.height);
        EXPECT_EQ(z.pixel(r.x, r.y), r.pixel);
        EXPECT_EQ(z.ScaleWidth(), r.width);
        EXPECT_EQ(z.ScaleHeight(), r.height);
    }
}

TEST(Zeichenflaeche, ZeroScaleIsRefusedAndTheOldScaleStays)
{
    Zeichenflaeche z;
    innenGroesse(z, 200, 100);
    z.Scale(0, 0, 100, 100);
    // A zero width or height is ignored, so the 100 by 100 scale stays; ScaleTwips then gives 200
    // times 15 again.
    z.Scale(0, 0, 0, 100);
    z.Scale(0, 0, 100, 0);
    EXPECT_EQ(z.ScaleWidth(), 100);
    EXPECT_EQ(z.ScaleHeight(), 100);
    z.ScaleTwips();
    EXPECT_EQ(z.ScaleWidth(), 3000);
}

TEST(Zeichenflaeche, DrawingSurvivesResizeAtTheScaleItWasDrawnIn)
{
    // With a user scale the drawing stretches with the widget; in twips it keeps its pixels.
    Zeichenflaeche benutzer;
    innenGroesse(benutzer, 100, 100);
    benutzer.Scale(0, 0, 10, 10);
    benutzer.Cls();
    benutzer.Line(0, 5, 10, 5, blau);
    // The line at y=5 of 10 units lay at pixel 50 of 100; redrawn at height 60 it lies at 30 and
    // spans all 200 pixels.
    innenGroesse(benutzer, 200, 60);
    QImage b = benutzer.bild();
    ASSERT_EQ(b.size(), QSize(200, 60));
    EXPECT_EQ(an(b, {0, 30}), blau);
    EXPECT_EQ(an(b, {150, 30}), blau);
    EXPECT_EQ(an(b, {150, 50}), weiss);

    Zeichenflaeche twips;
    innenGroesse(twips, 100, 100);
    twips.Cls();
    twips.PSet(300, 450, rot);
    // 300 and 450 twips are pixels 20 and 30 before and after the resize, and the PSet stays the
    // one stored command.
    innenGroesse(twips, 300, 200);
    b = twips.bild();
    EXPECT_EQ(an(b, {20, 30}), rot);
    EXPECT_EQ(twips.befehlsanzahl(), 1u);
}

TEST(Zeichenflaeche, ClsClearsTheImageTheCommandsAndThePrintPosition)
{
    Zeichenflaeche z;
    innenGroesse(z, 100, 100);
    z.Scale(0, 0, 100, 100);
    z.setBackColor(QColor(10, 20, 30));
    z.Cls();
    z.Box(10, 10, 50, 50, rot, true);
    z.CurrentX = 70;
    z.CurrentY = 70;
    EXPECT_EQ(an(z.bild(), {20, 20}), rot);
    z.Cls();
    EXPECT_EQ(an(z.bild(), {20, 20}), QColor(10, 20, 30));
    EXPECT_EQ(z.befehlsanzahl(), 0u);
    EXPECT_EQ(z.CurrentX, 0);
    EXPECT_EQ(z.CurrentY, 0);
}

TEST(Zeichenflaeche, PrintDrawsAtTheTextPositionAndMovesOneLineDown)
{
    Zeichenflaeche z;
    innenGroesse(z, 200, 100);
    z.Cls();
    z.CurrentX = 300;
    z.CurrentY = 150;
    // TextHeight is in twips; the ink search divides it by 15 for the pixel rows of one line,
    // starting at row 10 from CurrentY 150 and column 20 from CurrentX 300.
    const double zeile = z.TextHeight();
    ASSERT_GT(zeile, 0);
    z.Print(QStringLiteral("20 [mbar]"));
    EXPECT_EQ(z.CurrentX, 0);
    EXPECT_DOUBLE_EQ(z.CurrentY, 150 + zeile);
    // Some ink right of and below the text's top left corner, none left of it.
    const QImage b = z.bild();
    int tinte = 0;
    for (int x = 20; x < 200; ++x)
        for (int y = 10; y < 10 + static_cast<int>(zeile / 15) + 1 && y < 100; ++y)
            tinte += an(b, {x, y}) != weiss;
    EXPECT_GT(tinte, 5);
    for (int y = 0; y < 100; ++y)
        EXPECT_EQ(an(b, {19, y}), weiss) << y;
}

TEST(Zeichenflaeche, ShownWidgetPaintsItsImageInsideTheBorder)
{
    Zeichenflaeche z;
    innenGroesse(z, 120, 80);
    z.Scale(0, 0, 120, 80);
    z.show();
    z.Cls();
    z.setDrawWidth(2);
    z.Line(0, 40, 120, 40, rot);
    z.setDrawWidth(1);
    // A Line without a colour draws in black, at the draw width set just before it.
    z.Line(60, 0, 60, 80);
    const QImage g = z.grab().toImage();
    const QPoint innen = z.contentsRect().topLeft();
    EXPECT_EQ(g.pixelColor(innen + QPoint(10, 40)), rot);
    EXPECT_EQ(g.pixelColor(innen + QPoint(60, 10)), QColor(Qt::black));
    EXPECT_EQ(g.pixelColor(innen + QPoint(30, 10)), weiss);
    EXPECT_NE(g.pixelColor(0, 0), weiss) << "the border";
}
