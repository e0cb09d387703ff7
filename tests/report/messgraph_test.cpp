#include "core/Globals.h"
#include "report/Aufzeichnungsflaeche.h"
#include "report/Fensterumgebung.h"
#include "report/Messgraph.h"
#include "report/Pr.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

struct Strich
{
    double x1, y1, x2, y2;
    int breite;
    int32_t farbe;
};

struct Beschriftung
{
    double x, y;
    QString text;
};

// A box 100 mm wide and 50 mm high at 10, 10 mm from 20-mm margins: its corner lies at 30, 30 mm
// from the paper's corner.
class MessgraphTest : public ::testing::Test
{
protected:
    static constexpr double F = Pr::Faktor;
    static constexpr double links = 30 * F, oben = 30 * F, rechts = 130 * F, unten = 80 * F;

    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        pr.Ansicht = &flaeche;
        ASSERT_FALSE(pr.Seitengroesse_festlegen(297, 210));
        pr.Seitenraender_einstellen(20, 20, 20, 20);
        flaeche.log.clear();
        d.w.samin = -20, d.w.samax = 20, d.w.sbmin = 0, d.w.sbmax = 15;
        d.w.a_min = -10, d.w.a_max = 10, d.w.b_min = 5, d.w.b_max = 12;
        d.w.iv = 12000, d.w.tiv = 2400;
        d.einheitA = QStringLiteral("mbar");
        d.einheitB = QStringLiteral("bar");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    Ergebnis zeichnen(const QString& typ, bool rahmen = false)
    {
        return Messgraph_zeichnen(pr, typ, 10, 10, 50, 100, rahmen, d);
    }
    // Samples i = 1 .. n at the given times (ms) and values of a and b.
    void proben(const std::vector<std::tuple<int32_t, float, float>>& s)
    {
        d.puffer.dimensionieren(static_cast<int32_t>(s.size()));
        for (size_t i = 0; i < s.size(); ++i) {
            d.puffer.ti[i + 1] = std::get<0>(s[i]);
            d.puffer.a[i + 1] = std::get<1>(s[i]);
            d.puffer.b[i + 1] = std::get<2>(s[i]);
        }
        d.w.t_max = static_cast<int32_t>(s.size());
    }

    std::vector<Strich> striche(int32_t farbe) const
    {
        static const QRegularExpression re(QStringLiteral("^Linie (\\S+) (\\S+) (\\S+) (\\S+) w(\\d+) c(\\d+)$"));
        std::vector<Strich> r;
        for (const QString& z : flaeche.log)
            if (const auto m = re.match(z); m.hasMatch() && m.captured(6).toInt() == farbe)
                r.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble(), m.captured(5).toInt(), farbe});
        return r;
    }
    std::vector<Beschriftung> texte() const
    {
        static const QRegularExpression re(QStringLiteral("^Text (\\S+) (\\S+) \"(.*)\""));
        std::vector<Beschriftung> r;
        for (const QString& z : flaeche.log)
            if (const auto m = re.match(z); m.hasMatch())
                r.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
        return r;
    }
    QStringList nurTexte() const
    {
        QStringList r;
        for (const auto& t : texte())
            r << t.text;
        return r;
    }

    Aufzeichnungsflaeche flaeche;
    Pr pr;
    Messgraphdaten d;
};

constexpr int32_t grau = 128 | 128 << 8 | 128 << 16;
constexpr int32_t rot = 255;
constexpr int32_t blau = 255 << 16;
constexpr int32_t schwarz = 0;

TEST_F(MessgraphTest, TimeAxisLabelsFifthsOfTheWidthInSecondsCutToOneDecimal)
{
    proben({{0, 0, 0}});
    ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
    const QStringList erwartet{"2.4", "4.8", "7.2", "9.6", "12"};
    std::vector<Beschriftung> zeit;
    for (const auto& t : texte())
        if (erwartet.contains(t.text) || t.text == QLatin1String("[s]"))
            zeit.push_back(t);
    ASSERT_EQ(zeit.size(), 6u);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(zeit[k].text, erwartet[k]);
        EXPECT_NEAR(zeit[k].x, links + (k + 1) * 20 * F - 2 * F, 0.5);
        EXPECT_NEAR(zeit[k].y, unten + 2 * F, 0.5);
    }
    // "[s]" directly after the last label, on its line.
    EXPECT_EQ(zeit[5].text, QStringLiteral("[s]"));
    EXPECT_NEAR(zeit[5].x, zeit[4].x + 2 * 100, 0.5);
    EXPECT_NEAR(zeit[5].y, zeit[4].y, 0.5);
    // One grey time line per label from top to bottom.
    int zeitlinien = 0;
    for (const Strich& s : striche(grau))
        if (s.x1 == s.x2 && std::abs(s.y1 - oben) < 1 && std::abs(s.y2 - unten) < 1)
            ++zeitlinien;
    EXPECT_EQ(zeitlinien, 5);
}

TEST_F(MessgraphTest, ScaleValuesByDisplayUnit)
{
    struct Fall
    {
        const char* name;
        float faktor;
        float samin, samax;
        QStringList werte;
        bool nullLinie;
    };
    const Fall faelle[] = {
        {"metric, part of the range", 1, -10, 10, {"-10", "-5", "0", "5", "10"}, true},
        {"psi", 14.5038f, -20, 20, {"-250", "-150", "-50", "50", "150", "250"}, false},
        {"psi, narrow range", 14.5038f, -5, 5, {"-50", "50"}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        flaeche.log.clear();
        d.Einheitenfaktor = f.faktor;
        d.w.samin = f.samin, d.w.samax = f.samax;
        d.w.tiv = 0; // no time axis: only scale texts
        proben({{0, 0, 0}});
        ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
        QStringList skala = nurTexte();
        ASSERT_FALSE(skala.isEmpty());
        EXPECT_EQ(skala.takeLast(), QStringLiteral(" [mbar]"));
        EXPECT_EQ(skala, f.werte);
        bool breit = false;
        for (const Strich& s : striche(grau))
            breit = breit || s.breite == 2;
        EXPECT_EQ(breit, f.nullLinie);
        // Every label ends 2 mm left of the box.
        for (const auto& t : texte())
            EXPECT_NEAR(t.x + t.text.size() * 100, links - 2 * F, 0.5) << t.text.toStdString();
    }
}

TEST_F(MessgraphTest, LimitLinesReplaceTheirGridLine)
{
    d.GWL = true;
    d.w.a_min = -10, d.w.a_max = 15;
    proben({{0, 0, 0}});
    ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
    const auto rote = striche(rot);
    ASSERT_EQ(rote.size(), 2u);
    // -10 lies at three quarters, 15 at one eighth of the height (scale -20 .. 20).
    EXPECT_NEAR(rote[0].y1, oben + 50 * F * 0.75, 1);
    EXPECT_NEAR(rote[1].y1, oben + 50 * F * 0.125, 1);
    for (const Strich& s : striche(grau)) {
        if (s.y1 == s.y2) {
            EXPECT_GT(std::abs(s.y1 - rote[0].y1), 1);
            EXPECT_GT(std::abs(s.y1 - rote[1].y1), 1);
        }
    }
}

TEST_F(MessgraphTest, BreathingCurveHeldInsideMiddleCurveGaps)
{
    d.awFarbe = QColor(1, 2, 3);
    const int32_t awFarbe = 1 | 2 << 8 | 3 << 16;
    // a: 0, 100 (above the top), -100 (below the bottom), 0; b: 5, 99 (outside), 5, 5
    proben({{0, 0, 5}, {3000, 100, 99}, {6000, -100, 5}, {9000, 0, 5}});
    ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
    const auto awd = striche(awFarbe);
    ASSERT_EQ(awd.size(), 3u);
    EXPECT_NEAR(awd[0].y2, oben, 1);  // above the top: on the top edge
    EXPECT_NEAR(awd[1].y2, unten, 1); // below the bottom: on the bottom edge
    EXPECT_NEAR(awd[2].x2, links + 75 * F, 1);

    flaeche.log.clear();
    ASSERT_FALSE(zeichnen(QStringLiteral("MD")));
    const auto md = striche(blau);
    // The segment to the sample outside is left out; the one from it back into the box is drawn.
    ASSERT_EQ(md.size(), 2u);
    EXPECT_NEAR(md[0].x1, links + 25 * F, 1);
    EXPECT_LT(md[0].y1, oben);
    EXPECT_NEAR(md[0].x2, links + 50 * F, 1);
    EXPECT_NEAR(md[1].x2, links + 75 * F, 1);
    EXPECT_NEAR(md[1].y1, md[1].y2, 1);
}

TEST_F(MessgraphTest, SamplesCloserThanTheLeastStepAreNotDrawn)
{
    // 0.04 mm of 100 mm over 12 s is 4.8 ms: a sample 4 ms later adds no point.
    proben({{0, 0, 0}, {4, 10, 10}, {10, 5, 5}});
    ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
    const auto awd = striche(0 | 128 << 8 | 64 << 16);
    ASSERT_EQ(awd.size(), 1u);
    EXPECT_NEAR(awd[0].x1, links, 1);
}

TEST_F(MessgraphTest, LoopsSkipEmptyEntriesAndVolumeAxis)
{
    proben({{0, 0, 0}, {10, 10, 0}, {20, -10, 0}});
    Schleifendaten l;
    l.pvl = {0, 0.2f, 0, 0.5f, 0, 0};
    l.pvc = {0, 255, 255, 255 << 8, 255, 255};
    l.pvt = {0, 1, 2, 3, 0, 0};
    d.schleifen = l;
    ASSERT_FALSE(zeichnen(QStringLiteral("PVL")));
    EXPECT_TRUE(striche(rot).empty());
    const auto gruen = striche(255 << 8);
    ASSERT_EQ(gruen.size(), 1u);
    EXPECT_NEAR(gruen[0].x1, links + 20 * F, 1);
    EXPECT_NEAR(gruen[0].x2, links + 50 * F, 1);
    EXPECT_NEAR(gruen[0].y2, oben + 50 * F * 0.75, 1);
    const QStringList t = nurTexte();
    const QStringList volumen{" 2.5", " 2.0", " 1.5", " 1.0", " 0.5", " 0.0", " [l]"};
    EXPECT_EQ(t.mid(t.size() - 7), volumen);
    EXPECT_FALSE(t.contains(QStringLiteral("[s]")));
}

// Regression: loop points beyond the scale were joined wherever they fell, across the frame and
// over the texts around the box. A line is cut where it leaves the box.
TEST_F(MessgraphTest, LoopsStayInsideTheirFrame)
{
    // 40 mbar lies half a box above the top (scale -20 to 20), -40 half a box below the bottom.
    proben({{0, 0, 0}, {10, 40, 0}, {20, -40, 0}, {30, 0, 0}});
    Schleifendaten l;
    l.pvl = {0, 0.2f, 0.4f, 0.6f, 1.2f};
    l.pvc = {0, 255 << 8, 255 << 8, 255 << 8, 255 << 8};
    l.pvt = {0, 1, 2, 3, 4};
    d.schleifen = l;
    ASSERT_FALSE(zeichnen(QStringLiteral("PVL")));
    const auto gruen = striche(255 << 8);
    ASSERT_EQ(gruen.size(), 3u);
    for (const Strich& s : gruen) {
        for (double x : {s.x1, s.x2}) {
            EXPECT_GE(x, links - 0.5);
            EXPECT_LE(x, rechts + 0.5);
        }
        for (double y : {s.y1, s.y2}) {
            EXPECT_GE(y, oben - 0.5);
            EXPECT_LE(y, unten + 0.5);
        }
    }
    // From the middle up to the top edge; across the box from top to bottom; from the bottom
    // edge towards the middle, cut at the right edge.
    EXPECT_NEAR(gruen[0].y1, oben + 25 * F, 1);
    EXPECT_NEAR(gruen[0].y2, oben, 1);
    EXPECT_NEAR(gruen[1].y1, oben, 1);
    EXPECT_NEAR(gruen[1].y2, unten, 1);
    EXPECT_NEAR(gruen[2].y1, unten, 1);
    EXPECT_NEAR(gruen[2].x2, rechts, 1);
}

TEST_F(MessgraphTest, FrameAndFont)
{
    proben({{0, 0, 0}});
    pr.Schrift(QStringLiteral("Courier"), 12, false, true, false, 0);
    ASSERT_FALSE(zeichnen(QStringLiteral("MD"), true));
    const auto rahmen = striche(schwarz);
    ASSERT_GE(rahmen.size(), 4u);
    const std::vector<Strich> letzte(rahmen.end() - 4, rahmen.end());
    for (const Strich& s : letzte)
        EXPECT_EQ(s.breite, 2);
    EXPECT_NEAR(letzte[0].x2, rechts, 1);
    EXPECT_NEAR(letzte[1].y2, unten, 1);
    // The box leaves the font at 8 pt bold, keeping its name.
    EXPECT_EQ(flaeche.schrift().groesse, 8);
    EXPECT_TRUE(flaeche.schrift().fett);
    EXPECT_FALSE(flaeche.schrift().kursiv);
    EXPECT_EQ(flaeche.schrift().name, QStringLiteral("Courier"));
}

TEST_F(MessgraphTest, ErrorsOfTheLine)
{
    struct Fall
    {
        const char* name;
        const char* typ;
        std::function<void(Messgraphdaten&)> aendern;
        int32_t nummer;
    };
    const Fall faelle[] = {
        {"equal breathing-pressure ends", "AWD", [](Messgraphdaten& x) { x.w.samax = x.w.samin; }, 11},
        {"equal middle-pressure ends", "MD", [](Messgraphdaten& x) { x.w.sbmin = x.w.sbmax = 3; }, 11},
        {"sweep length 0", "MD", [](Messgraphdaten& x) { x.w.iv = 0; }, 11},
        {"loops without analysis", "PVL", [](Messgraphdaten& x) { x.schleifen.reset(); }, 91},
        {"more samples than the buffers", "AWD", [](Messgraphdaten& x) { x.w.t_max = 50; }, 9},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        SetUp();
        proben({{0, 0, 0}, {10, 1, 1}});
        f.aendern(d);
        const Ergebnis e = zeichnen(QString::fromLatin1(f.typ), true);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Nummer, f.nummer);
        for (const QString& z : flaeche.log)
            EXPECT_FALSE(z.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << z.toStdString();
    }
}

TEST_F(MessgraphTest, NoTimeAxisWithoutCycleLength)
{
    for (int32_t tiv : {0, -5}) {
        SetUp();
        d.w.tiv = tiv;
        proben({{0, 0, 0}});
        ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
        EXPECT_FALSE(nurTexte().contains(QStringLiteral("[s]")));
    }
}

TEST_F(MessgraphTest, NoMeasurementWindowDrawsNothing)
{
    const int vorher = G().fenster.MessFensterNr;
    G().fenster.MessFensterNr = 0;
    Fensterumgebung u;
    const Ergebnis e = u.Messgraph_drucken(pr, QStringLiteral("AWD"), 10, 10, 50, 100, true);
    G().fenster.MessFensterNr = vorher;
    EXPECT_FALSE(e);
    EXPECT_TRUE(flaeche.log.isEmpty());
}

} // namespace

// A ten-minute sweep of 2400-ms cycles: its 250 time lines and labels would run into one another
// in the 100-mm box; every 50th cycle (120 s, 20 mm apart) keeps them apart.
TEST_F(MessgraphTest, TimeAxisOfALongSweepShowsEveryKthCycle)
{
    d.w.iv = 600000;
    proben({{0, 0, 0}});
    ASSERT_FALSE(zeichnen(QStringLiteral("AWD")));
    QStringList zeit;
    for (const QString& t : nurTexte())
        if (t == QLatin1String("[s]") || (!t.contains(u'[') && t.toDouble() >= 60))
            zeit << t;
    EXPECT_EQ(zeit, (QStringList{"120", "240", "360", "480", "600", "[s]"}));
    int zeitlinien = 0;
    for (const Strich& s : striche(grau))
        if (s.x1 == s.x2 && std::abs(s.y1 - oben) < 1 && std::abs(s.y2 - unten) < 1)
            ++zeitlinien;
    EXPECT_EQ(zeitlinien, 5);
}
