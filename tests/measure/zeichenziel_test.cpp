// The chart code draws on any drawing target, not only on the window's drawing surface: a report
// page or another chart gets the same grid, limit lines and curves.
#include "core/Zeichenziel.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "measure/Diagramme.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A target that keeps what was drawn on it.
class Protokollziel final : public Zeichenziel
{
public:
    struct Linie
    {
        double x1, y1, x2, y2;
        QColor farbe;
    };
    void Cls() override
    {
        linien.clear();
        texte.clear();
    }
    double ScaleWidth() const override { return 1000; }
    double ScaleHeight() const override { return 400; }
    void setDrawWidth(int) override {}
    void Line(double x1, double y1, double x2, double y2, const QColor& farbe) override
    {
        linien.push_back({x1, y1, x2, y2, farbe});
    }
    void Text(double, double y, const QString& text) override { texte.push_back({y, text}); }

    std::vector<Linie> linien;
    std::vector<std::pair<double, QString>> texte;
};

TEST(Zeichenziel, ChartsDrawGridLimitsAndCurvesOnAnyTarget)
{
    Protokollziel z;
    Diagrammraster r;
    r.von = -10;
    r.bis = 10;
    r.schritt = 10;
    r.unten = -20;
    r.oben = 20;
    r.grenzlinien = true;
    r.grenzeMin = -5;
    r.grenzeMax = 15;
    r.einheit = QStringLiteral("mbar");
    EXPECT_EQ(Diagramm_zeichnen(z, r), 100);

    std::vector<double> rot, grau;
    for (const auto& l : z.linien)
        (l.farbe == kGrenzlinienFarbe ? rot : grau).push_back(l.y1);
    EXPECT_EQ(rot, (std::vector<double>{250, 50}));       // -5 and 15 on a range of -20 .. 20 over 400
    EXPECT_EQ(grau, (std::vector<double>{300, 200, 100})); // -10, 0, 10
    ASSERT_EQ(z.texte.size(), 3u);
    EXPECT_TRUE(z.texte.back().second.endsWith(QStringLiteral(" [mbar]")));

    // A curve segment lands on the same target.
    MessVariablen w;
    w.iv = 100;
    w.atd = -1;
    w.samin = -20;
    w.samax = 20;
    Messpuffer p;
    p.dimensionieren(2);
    p.ti = {0, 50, 100};
    p.a = {0, 10, 10};
    w.t = 1;
    z.Cls();
    const Diagramme d{&z, nullptr, nullptr, QColor(0, 128, 64)};
    Probe_zeichnen(w, p, d);
    EXPECT_TRUE(z.linien.empty()) << "the first point of a new pen only places it";
    w.t = 2;
    Probe_zeichnen(w, p, d);
    ASSERT_EQ(z.linien.size(), 1u);
    EXPECT_EQ(z.linien[0].x1, 500);
    EXPECT_EQ(z.linien[0].y1, 100);
    EXPECT_EQ(z.linien[0].x2, 1000);
    EXPECT_EQ(z.linien[0].y2, 100);
}

} // namespace
