#include "measure/Diagramme.h"

#include "core/Globals.h"
#include "core/Zeichenflaeche.h"
#include "devices/MessVariablen.h"
#include "measure/Messfenster_anordnen.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/cpoint.h"
#include "messfenster_fixture.h"
#include "synthetischer_sweep.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>

#include "core/Twips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor weiss(255, 255, 255);
const QColor grau = kRasterFarbe;
const QColor rot = kGrenzlinienFarbe;

// A chart of 600 x 200 pixels inside its border: 9000 x 3000 twips.
struct Karte
{
    Karte() { z.resize(602, 202); }
    QColor zeile(double yTwips, double xAnteil = 0.5) const
    {
        return bild.pixelColor(z.pixel(xAnteil * z.ScaleWidth(), yTwips));
    }
    Zeichenflaeche z;
    QImage bild;
};

// True when a pixel of the colour lies within `spanne` pixels of p (a curve passes there).
bool nahe(const QImage& bild, QPoint p, const QColor& farbe, int spanne = 1)
{
    for (int dx = -spanne; dx <= spanne; ++dx)
        for (int dy = -spanne; dy <= spanne; ++dy) {
            const QPoint q = p + QPoint(dx, dy);
            if (bild.rect().contains(q) && bild.pixelColor(q) == farbe)
                return true;
        }
    return false;
}

/// Chart 1 in the metric display: grid -20 .. 20 every 5, range -10 .. 10 mbar, time lines
/// every 2400 of 12000 ms.
Diagrammraster atemRaster()
{
    Diagrammraster d;
    d.von = -20;
    d.bis = 20;
    d.schritt = 5;
    d.unten = -10;
    d.oben = 10;
    d.zeitlinien = true;
    d.tiv = 2400;
    d.iv = 12000;
    return d;
}

} // namespace

TEST(Diagramm, YMapsTheRangeOntoTheHeightRoundingHalvesToEven)
{
    EXPECT_EQ(Diagramm_y(-10, -10, 10, 3000), 3000);
    EXPECT_EQ(Diagramm_y(10, -10, 10, 3000), 0);
    EXPECT_EQ(Diagramm_y(0, -10, 10, 3000), 1500);
    EXPECT_EQ(Diagramm_y(20, -10, 10, 3000), -1500) << "outside the range: outside the chart";
    EXPECT_EQ(Diagramm_y(0.5, 0, 1, 5), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(Diagramm_y(0.3, 0, 1, 5), 4) << "3.5 rounds to the even 4";
    EXPECT_EQ(Diagramm_y(1, 5, 5, 3000), std::nullopt) << "an empty range";
}

// Chart 1 in the metric display, range -10 .. 10 mbar, limits -5 and 5: the limit lines are red
// and take the place of their grid lines; with the limit lines off the grid shows there.
TEST(Diagramm, GridLimitLinesAndTimeLines)
{
    struct Row
    {
        const char* name;
        bool grenzlinien;
        double wert; // where the probe looks (mbar)
        QColor erwartet;
    };
    const Row rows[] = {
        {"limit line at 5 is red, no grey over it", true, 5, rot},
        {"limit line at -5 is red", true, -5, rot},
        {"grid line at 0", true, 0, grau},
        {"no limit lines: grey at 5", false, 5, grau},
        {"between grid lines", true, 2.5, weiss},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Karte k;
        Diagrammraster d = atemRaster();
        d.grenzlinien = r.grenzlinien;
        d.grenzeMin = -5;
        d.grenzeMax = 5;
        d.einheit = QStringLiteral("mbar");
        d.nullBreit = true;
        const auto letztes = Diagramm_zeichnen(k.z, d);
        EXPECT_EQ(letztes, Diagramm_y(20, -10, 10, 3000));
        k.bild = k.z.bild();
        EXPECT_EQ(k.zeile(*Diagramm_y(r.wert, -10, 10, 3000)), r.erwartet);
    }

    Karte k;
    Diagrammraster d = atemRaster();
    d.nullBreit = true;
    Diagramm_zeichnen(k.z, d);
    k.bild = k.z.bild();
    // The grid line at 0 is two pixels wide, the one at 5 one pixel.
    const int y0 = k.z.pixel(0, 1500).y();
    EXPECT_EQ(k.bild.pixelColor(300, y0), grau);
    EXPECT_TRUE(k.bild.pixelColor(300, y0 - 1) == grau || k.bild.pixelColor(300, y0 + 1) == grau);
    const int y5 = k.z.pixel(0, *Diagramm_y(5, -10, 10, 3000)).y();
    EXPECT_EQ(k.bild.pixelColor(300, y5 - 1), weiss);
    EXPECT_EQ(k.bild.pixelColor(300, y5 + 1), weiss);
    // Time lines every 2400 of 12000 ms: at a fifth of the width, none between.
    const int yFrei = k.z.pixel(0, *Diagramm_y(2.5, -10, 10, 3000)).y();
    EXPECT_EQ(k.bild.pixelColor(120, yFrei), grau);
    EXPECT_EQ(k.bild.pixelColor(240, yFrei), grau);
    EXPECT_EQ(k.bild.pixelColor(180, yFrei), weiss);
}

// Time lines closer than the least gap are thinned to every k-th cycle, and stay on whole
// cycles: ten minutes of 2400-ms cycles on a 425-pixel chart drew 250 lines into one hatch.
TEST(Diagramm, TimeLinesOfALongSweepAreThinnedToEveryKthCycle)
{
    struct Fall
    {
        const char* name;
        int32_t tiv, iv;
        double breite, mindestens;
        int jede;
    };
    const Fall faelle[] = {
        {"five lines of a 12-s sweep stay", 2400, 12000, 6375, 120, 1},
        {"just far enough", 2400, 12000, 600, 120, 1},
        {"ten minutes: every fifth cycle", 2400, 600000, 6375, 120, 5},
        {"ten minutes on a narrow chart: 30 cycles rounded up to 50", 2400, 600000, 1000, 120, 50},
        {"2.2 cycles needed: every 5 (2.5 is no whole number of cycles)", 2400, 600000, 6375, 56, 5},
        {"twelve cycles needed: every 20", 2400, 600000, 850, 40, 20},
        {"21 cycles needed: every 25", 2400, 600000, 850, 71, 25},
        {"no least gap: every line", 2400, 600000, 6375, 0, 1},
        {"no cycle length", 0, 600000, 6375, 120, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Zeitlinien_jede(f.tiv, f.iv, f.breite, f.mindestens), f.jede);
    }

    // On the chart (600 pixels, 9000 twips; 8 pixels = 120 twips): 250 cycles of 2400 ms 2.4
    // pixels apart give lines every 5 cycles (12 pixels apart), at 12 s and 24 s and not between.
    Karte k;
    Diagrammraster d = atemRaster();
    d.iv = 600000;
    d.zeitlinienMin = 120;
    Diagramm_zeichnen(k.z, d);
    k.bild = k.z.bild();
    const int yFrei = k.z.pixel(0, *Diagramm_y(2.5, -10, 10, 3000)).y();
    const auto spalte = [&](double ms) { return k.z.pixel(ms / 600000 * 9000, 0).x(); };
    EXPECT_EQ(k.bild.pixelColor(spalte(12000), yFrei), grau);
    EXPECT_EQ(k.bild.pixelColor(spalte(24000), yFrei), grau);
    for (const double ms : {2400.0, 4800.0, 9600.0, 14400.0})
        EXPECT_EQ(k.bild.pixelColor(spalte(ms), yFrei), weiss) << ms;
}

TEST(Diagramm, AStepThatNeverEndsDrawsNoGrid)
{
    for (float schritt : {0.0f, -5.0f}) {
        SCOPED_TRACE(schritt);
        Karte k;
        Diagrammraster d;
        d.von = 100;
        d.bis = 200;
        d.schritt = schritt;
        d.unten = 0;
        d.oben = 220;
        d.tiv = 0; // no time lines either
        d.zeitlinien = true;
        EXPECT_EQ(Diagramm_zeichnen(k.z, d), std::nullopt);
        EXPECT_EQ(k.z.befehlsanzahl(), 0u);
    }
}

// Pens: a segment only when x moved more than 2 units (chart 1 and 2) or 1 unit (chart 3).
TEST(Diagramm, SamplesDrawSegmentsOnlyWhenThePenMovedFarEnough)
{
    Zeichenflaeche p1, p2, p3;
    for (Zeichenflaeche* z : {&p1, &p2, &p3}) {
        z->resize(602, 202); // 9000 twips wide: 0.75 twips per ms of a 12000-ms sweep
        z->Cls();
    }
    MessVariablen w;
    w.atd = w.mit = w.tem = -1;
    w.iv = 12000;
    w.samin = -10;
    w.samax = 10;
    w.sbmin = 5;
    w.sbmax = 12.5f;
    w.scmin = 0;
    w.scmax = 220;
    w.axalt = w.bxalt = w.cxalt = 1;
    Messpuffer p;
    p.dimensionieren(20);
    for (int i = 1; i <= 20; ++i) {
        p.ti[static_cast<size_t>(i)] = i;
        p.a[static_cast<size_t>(i)] = 1;
        p.b[static_cast<size_t>(i)] = 10;
        p.c[static_cast<size_t>(i)] = 200;
    }
    const Diagramme d{&p1, &p2, &p3, QColor(0, 128, 64)};
    std::vector<int32_t> xa, xc;
    for (w.t = 1; w.t <= 20; ++w.t) {
        const int32_t vorher = w.axalt;
        const int32_t vorher3 = w.cxalt;
        Probe_zeichnen(w, p, d);
        if (w.axalt != vorher)
            xa.push_back(w.axalt);
        if (w.cxalt != vorher3)
            xc.push_back(w.cxalt);
    }
    // x = round(t * 0.75). Chart 1 needs x > xalt + 2: 4 (t = 5, from 1), 7 (t = 9), 10, 13.
    // Chart 3 needs x > xalt + 1: 3 (t = 4), 5 (t = 7, 5.25), 7, 9, 11, 13, 15 (t = 20).
    EXPECT_EQ(xa, (std::vector<int32_t>{4, 7, 10, 13}));
    EXPECT_EQ(xc, (std::vector<int32_t>{3, 5, 7, 9, 11, 13, 15}));
    EXPECT_EQ(w.ay, *Diagramm_y(1, -10, 10, 3000));
    EXPECT_EQ(w.by, *Diagramm_y(10, 5, 12.5, 3000));
    // The pens had no previous point: the first point of each trace only places the pen, so
    // no line runs in from the chart's top-left corner.
    EXPECT_EQ(p1.befehlsanzahl(), 3u);
    EXPECT_EQ(p2.befehlsanzahl(), 3u);
    EXPECT_EQ(p3.befehlsanzahl(), 6u);
    const QImage bild = p1.bild();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NE(bild.pixelColor(x, y), d.atemFarbe) << x << "," << y;

    // The next sweep of a running display starts at the left edge again (x back to 1): its first
    // segment joins it to where the pen stood.
    w.axalt = w.bxalt = w.cxalt = 1;
    for (w.t = 1; w.t <= 20; ++w.t)
        Probe_zeichnen(w, p, d);
    EXPECT_EQ(p1.befehlsanzahl(), 7u);
    EXPECT_EQ(p3.befehlsanzahl(), 13u);
}

// --- the window ---

class MessfensterLayout : public MessfensterTest
{
protected:
    /// Window 1 made anew in the language, out of the maximised state in a main window of
    /// 1200 x 900 pixels so that it takes the sizes a test gives it; nullptr when it failed.
    Messung* fensterEins(const char* sprache)
    {
        G().cfg.Sprache = QLatin1String(sprache);
        G().ablauf.MessFenster_offen = 0;
        delete G().fenster.MessFenster.value(1).data();
        Neue_Messung_starten(0, 0);
        auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
        auto* rahmen = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
        if (!rahmen)
            return nullptr;
        haupt->resize(1200, 900);
        haupt->show();
        rahmen->showNormal();
        return w;
    }
    /// Gives the window this client size in twips.
    static void groesse(Messung& w, const QSize& twips)
    {
        auto* rahmen = qobject_cast<QMdiSubWindow*>(w.parentWidget());
        rahmen->resize(rahmen->size() - w.size() + QSize(Twips::px(twips.width()), Twips::px(twips.height())));
        QCoreApplication::processEvents();
    }
};

// A client area of 11000 x 7000 twips: the bands, the value column, the buttons and the
// comment band land where the rules put them.
TEST_F(MessfensterLayout, PlacesControlsInTwipsFromTheClientSize)
{
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    Messfenster_anordnen(*w, 11000, 7000);
    struct Row
    {
        const char* name;
        QRect twips; // left, top, width, height; -1: not checked
    };
    const Row rows[] = {
        {"Frame1", {120, 0, 10760, 1840}},
        {"Frame2", {120, 1850, 10760, 1840}},
        {"Frame3", {120, 3700, 6625, 1840}},
        {"FraRegler", {6865, 3700, 4015, 1840}},
        {"Picture1", {180, 240, 8360, 1480}},
        {"Atem", {8660, 688, -1, -1}},
        {"start", {120, 6620, 1605, 300}},
        {"CmdBemerkungen", {7035, 6620, 1875, 300}},
        {"txtBemerkungen", {2390, 5700, 8490, 760}},
        {"lbllogon", {120, 5700, -1, -1}},
        {"lblUser", {120, 6115, 2112, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* s = w->findChild<QWidget*>(QLatin1String(r.name));
        ASSERT_TRUE(s);
        const QRect t = Twips_lesen(s);
        EXPECT_EQ(t.x(), r.twips.x());
        EXPECT_EQ(t.y(), r.twips.y());
        if (r.twips.width() >= 0) {
            EXPECT_EQ(t.width(), r.twips.width());
        }
        if (r.twips.height() >= 0) {
            EXPECT_EQ(t.height(), r.twips.height());
        }
    }
    EXPECT_EQ(w->Picture1->geometry(), QRect(12, 16, 557, 98)) << "twips / 15";
}

// Regression: the measurement id that the window shows under "debug" had no place of its own and
// stood at the window's corner, a stray "0" over the respiratory-pressure caption.
TEST_F(MessfensterLayout, DebugMeasurementIdCoversNoOtherControl)
{
    G().ablauf.debugModus = true;
    const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        Messung* w = fensterEins(sprache);
        ASSERT_TRUE(w);
        w->lblMessID->setText(QStringLiteral("100001000042"));
        groesse(*w, QSize(15000, 9600));
        ASSERT_TRUE(w->lblMessID->isVisibleTo(w));
        const QRect id = w->lblMessID->geometry();
        EXPECT_GE(id.width(), w->lblMessID->fontMetrics().horizontalAdvance(w->lblMessID->text()));
        EXPECT_TRUE(w->rect().contains(id));
        for (QWidget* s : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (s != w->lblMessID && s->isVisibleTo(w)) {
                EXPECT_FALSE(id.intersects(s->geometry())) << s->objectName().toStdString();
            }
        }
        if (!bilder.isEmpty())
            w->grab().save(QDir(bilder).filePath(QStringLiteral("Messung_debug_%1.png").arg(QLatin1String(sprache).trimmed())));
    }
}

// Minimised the sizes come out negative: those are skipped, the controls keep them, and the
// next ordinary size lays the window out again.
TEST_F(MessfensterLayout, TinyOrMinimisedWindowKeepsTheSizesItCannotTake)
{
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    Messfenster_anordnen(*w, 11000, 7000);
    for (const QSize twips : {QSize(0, 0), QSize(150, 150), QSize(1500, 450)}) {
        SCOPED_TRACE(twips.width());
        Messfenster_anordnen(*w, twips.width(), twips.height());
        EXPECT_EQ(Twips_lesen(w->Frame1).height(), 1840) << "H < 0 is skipped";
        EXPECT_EQ(Twips_lesen(w->Frame1).width(), twips.width() < 240 ? 10760 : twips.width() - 240);
        EXPECT_EQ(Twips_lesen(w->start).y(), twips.height() - 380) << "a top may be negative";
    }
    Messfenster_anordnen(*w, 9000, 9000);
    EXPECT_EQ(Twips_lesen(w->Frame1).height(), 2411);
    EXPECT_EQ(Twips_lesen(w->start).y(), 9000 - 300 - 80);

    // The real window in the main window: minimised and back, laid out without error.
    haupt->resize(1000, 700);
    haupt->show();
    ASSERT_TRUE(waitUntil([&] { return w->isVisible() && w->width() > 500; }));
    const QRect vorher = Twips_lesen(w->Frame1);
    haupt->showMinimized();
    QCoreApplication::processEvents();
    haupt->showNormal();
    ASSERT_TRUE(waitUntil([&] { return w->width() > 500; }));
    EXPECT_EQ(Twips_lesen(w->Frame1), vorher);
}

// A recorded sweep drawn from the buffers: the curve, the limit lines and the cracking-point
// marks stand where the data puts them, also after the window changed its size.
TEST_F(MessfensterTest, RecordedSweepShowsCurveLimitLinesAndCrackingPoint)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    w->Zustand(-1);
    ASSERT_EQ(w->propZustand, -1);
    G().cfg.Cpoint = true;
    G().mess.GWL = -1;
    G().cfg.Default_a_min = -3;
    G().cfg.Default_a_max = 4;
    G().cfg.Default_b_min = 6;
    G().cfg.Default_b_max = 11;

    const SynthetischerSweep::Sweep s = SynthetischerSweep::erzeugen({.zyklen = 5, .tiefen = {2, 2, 3, 2.5f, 2.5f}});
    w->Messpuffer_uebernehmen(s.p);
    w->t_max = s.t_max;
    w->iv = 12000;
    w->tiv = 2400;
    const CpointErgebnis cp = Cpoint_berechnen(s.p, s.t_max, 2400, 1.0f);
    ASSERT_EQ(cp.punkte.size(), 4u);

    haupt->show();
    for (const QSize groesse : {QSize(1100, 800), QSize(800, 640)}) {
        SCOPED_TRACE(groesse.width());
        // The window fills the main window's client area, so it follows the main window's size.
        haupt->resize(groesse);
        ASSERT_TRUE(waitUntil([&] { return w->isVisible() && std::abs(w->width() - groesse.width()) < 40; }));
        Zeichenflaeche& p1 = *w->Picture1;
        Zeichenflaeche& p2 = *w->Picture2;
        const QImage b1 = p1.bild();
        const QImage b2 = p2.bild();
        const double W = p1.ScaleWidth();
        const auto px = [&](const Zeichenflaeche& z, double ms, double wert, double unten, double oben) {
            return z.pixel(ms / 12000 * z.ScaleWidth(), *Diagramm_y(wert, unten, oben, z.ScaleHeight()));
        };

        // Limit lines from the settings, red, at a place the curve does not cross.
        EXPECT_EQ(b1.pixelColor(p1.pixel(0.45 * W, *Diagramm_y(4, -10, 10, p1.ScaleHeight()))), rot);
        EXPECT_EQ(b1.pixelColor(p1.pixel(0.45 * W, *Diagramm_y(-3, -10, 10, p1.ScaleHeight()))), rot);
        EXPECT_EQ(b2.pixelColor(p2.pixel(0.45 * W, *Diagramm_y(11, 5, 12.5, p2.ScaleHeight()))), rot);

        // The respiratory curve lies at 0 mbar in the quiet part of a cycle (1000 ms into the
        // second) and reaches -3 mbar at the third cycle's dip (4990 ms).
        const QColor atemFarbe(0, 128, 64);
        EXPECT_TRUE(nahe(b1, px(p1, 3400, 0, -10, 10), atemFarbe));
        EXPECT_TRUE(nahe(b1, px(p1, 4990, -3, -10, 10), atemFarbe, 2));
        EXPECT_FALSE(nahe(b1, px(p1, 3400, -3, -10, 10), atemFarbe, 2));
        // The middle pressure in the quiet tail of the second cycle: the drift 0.0001 * 4700 and
        // the falls of two cycles below 10 bar.
        EXPECT_TRUE(nahe(b2, px(p2, 4700, 10 - 0.47 - 2.0, 5, 12.5), kKurvenFarbe));
        EXPECT_FALSE(nahe(b2, px(p2, 4700, 10 - 0.47 - 1.0, 5, 12.5), kKurvenFarbe));

        // Green marks at each point found: the top third of chart 1, the bottom third of chart 2.
        EXPECT_EQ(w->cp->text(), QStringLiteral("CP: -2.5"));
        for (const Cpoint& c : cp.punkte) {
            SCOPED_TRACE(c.d);
            const double x = std::nearbyint(static_cast<double>(s.p.ti[static_cast<size_t>(c.d)]) / 12000 * p2.ScaleWidth());
            const QPoint oben1 = p1.pixel(x, p1.ScaleHeight() / 6);
            const QPoint unten2 = p2.pixel(x, p2.ScaleHeight() * 5 / 6);
            EXPECT_EQ(b1.pixelColor(oben1), kCpointFarbe);
            EXPECT_EQ(b2.pixelColor(unten2), kCpointFarbe);
            EXPECT_NE(b1.pixelColor(p1.pixel(x, p1.ScaleHeight() * 5 / 6)), kCpointFarbe) << "only the top third";
        }
    }
}

// The third chart takes range and grid from the row of its unit: here 0 .. 300 bar with a line
// every 50 bar (the default grid has lines at 100 and 200 only); the frame's tag keeps scmax.
TEST_F(MessfensterTest, ThirdChartTakesRangeAndGridOfItsUnit)
{
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("tem=0"), QStringLiteral("tem=-1")).remove(u'\r'));
    sql(QStringLiteral("INSERT INTO Sensor3Einheiten (s3eid, ebez, scmin, scmax, v, n, s) VALUES (1, 'bar', 0, 300, 0, 300, 50)"));
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Label2->text(), QStringLiteral("bar"));
    G().mess.GWL = 0;
    w->mess_init();
    EXPECT_FLOAT_EQ(w->scmax, 300);
    EXPECT_FLOAT_EQ(w->scmin, 0);
    EXPECT_EQ(Tag(w->Frame3), QStringLiteral("300"));
    const Zeichenflaeche& p3 = *w->Picture3;
    const QImage b = p3.bild();
    const auto zeile = [&](double bar) {
        return b.pixelColor(p3.pixel(p3.ScaleWidth() / 2, *Diagramm_y(bar, 0, 300, p3.ScaleHeight())));
    };
    EXPECT_EQ(zeile(150), grau);
    EXPECT_EQ(zeile(250), grau);
    EXPECT_EQ(zeile(175), weiss);
}

// A resize of the live window starts the sweep again at the left edge of the new grid.
TEST_F(MessfensterTest, ResizingTheLiveWindowRestartsTheSweep)
{
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    haupt->resize(1000, 700);
    haupt->show();
    ASSERT_TRUE(waitUntil([&] { return w->t > 300; }, 10000)) << "the live loop does not sample";
    // The sweep lasts 12 s: only the resize can start a new one meanwhile.
    const int32_t start = w->puffer().ti[0];
    haupt->resize(900, 640);
    ASSERT_TRUE(waitUntil([&] { return w->width() < 950; }));
    EXPECT_NE(w->puffer().ti[0], start);
}

// An evaluation that ends on an error (a 20-ms period leaves no slope window) is silent, and
// says why only under the command-line argument "debug".
TEST_F(MessfensterTest, CrackingPointErrorIsShownOnlyInDebugMode)
{
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    w->Zustand(-1);
    G().cfg.Cpoint = true;
    const SynthetischerSweep::Sweep s = SynthetischerSweep::erzeugen({.p = 20, .zyklen = 2});
    w->Messpuffer_uebernehmen(s.p);
    w->t_max = s.t_max;
    w->tiv = 2400;
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        G().ablauf.debugModus = debug;
        const auto vorher = meldungen().size();
        w->Cpoint_anzeigen();
        EXPECT_EQ(w->t, 111) << "the first slope ends it";
        EXPECT_TRUE(w->cp->text().isEmpty());
        const QStringList m = meldungen().mid(vorher);
        if (debug) {
            ASSERT_EQ(m.size(), 1);
            EXPECT_TRUE(m[0].startsWith(QStringLiteral("Fehler in Proz Cpoint_Anzeigen: 6: "))) << m[0].toStdString();
        } else {
            EXPECT_TRUE(m.isEmpty());
        }
    }
}

// Every caption of the window shows its whole text, in German and English, at the design size
// and at a small window: the German "Angemeldet:" and "Bemerkungen:" were cut.
TEST_F(MessfensterLayout, CaptionsShowTheirWholeTextInBothLanguages)
{
    const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    for (const char* sprache : {"DE ", "EN "}) {
        Messung* w = fensterEins(sprache);
        ASSERT_TRUE(w);
        G().benutzer.Benutzername = QStringLiteral("Mustermann");
        w->lblUser->setText(G().benutzer.Benutzername);
        QTest::mouseClick(w->CmdBemerkungen, Qt::LeftButton);
        ASSERT_TRUE(w->lbllogon->isVisibleTo(w));
        // The design size (the smallest the rules are made for) and a maximised window on a
        // screen of 1024 x 768 pixels.
        for (const QSize twips : {QSize(9100, 7200), QSize(15000, 9600)}) {
            SCOPED_TRACE(std::string(sprache) + std::to_string(twips.width()));
            groesse(*w, twips);
            ASSERT_EQ(w->size(), QSize(Twips::px(twips.width()), Twips::px(twips.height())));
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (!l->isVisibleTo(w) || l->text().isEmpty())
                    continue;
                const int noetig = l->fontMetrics().horizontalAdvance(l->text());
                EXPECT_LE(noetig, l->contentsRect().width()) << l->objectName().toStdString() << ": "
                                                              << l->text().toStdString();
            }
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!b->isVisibleTo(w) || b->text().isEmpty())
                    continue;
                const int noetig = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 8;
                EXPECT_LE(noetig, b->width()) << b->objectName().toStdString() << ": " << b->text().toStdString();
            }
            if (!bilder.isEmpty())
                w->grab().save(QDir(bilder).filePath(
                    QStringLiteral("Messung_%1_%2.png").arg(QLatin1String(sprache).trimmed()).arg(twips.width())));
        }
    }
}
