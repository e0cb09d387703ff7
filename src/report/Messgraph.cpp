#include "report/Messgraph.h"

#include "core/Format.h"
#include "core/Zeichenziel.h"
#include "measure/Diagramme.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

int32_t altesRGB(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A box of the report page as a chart surface: the box's own twips, (0, 0) at its top-left
// corner; lines go through Pr so the printer draws them as well. Clearing is left to the page.
class Kastenziel final : public Zeichenziel
{
public:
    Kastenziel(Pr& pr, float xAbs, float yAbs, float hoehe, float breite)
        : m_pr(pr), m_x(xAbs), m_y(yAbs), m_h(hoehe * Pr::Faktor), m_b(breite * Pr::Faktor)
    {
    }
    void Cls() override {}
    double ScaleWidth() const override { return m_b; }
    double ScaleHeight() const override { return m_h; }
    void setDrawWidth(int px) override { m_breite = std::max(1, px); }
    void Line(double x1, double y1, double x2, double y2, const QColor& farbe) override
    {
        m_pr.Linie(mmX(x1), mmY(y1), mmX(x2), mmY(y2), altesRGB(farbe), static_cast<int16_t>(m_breite));
    }
    void Text(double x, double y, const QString& text) override
    {
        m_pr.Textposition = QPointF(mmX(x), mmY(y));
        m_pr.Drucken(text);
    }

private:
    float mmX(double tw) const { return m_x + static_cast<float>(tw / Pr::Faktor); }
    float mmY(double tw) const { return m_y + static_cast<float>(tw / Pr::Faktor); }

    Pr& m_pr;
    float m_x, m_y;
    double m_h, m_b;
    int m_breite = 1;
};

const QColor kSchwarz{0, 0, 0};
const QColor kGrau{128, 128, 128};

Berichtsfehler durchNull()
{
    return Berichtsfehler{11, QStringLiteral("Division by zero")};
}

QString Zahltext(double v)
{
    return QLocale().toString(v, 'g', 7);
}

// Text right-aligned to end at x (absolute mm), its top at y.
void rechtsbuendig(Pr& pr, float x, float y, const QString& text)
{
    pr.Textposition = QPointF(x, y);
    pr.Drucken(text, {}, {}, 3);
}

struct Skala
{
    float von, bis, schritt;
    float unten, oben;       // range of the scale values and limit lines
    float kurveUnten, kurveOben; // range of the curve points
    float grenzeMin, grenzeMax;
    QString einheit;
};

Skala skala(const QString& typ, const Messgraphdaten& d)
{
    const bool metrisch = d.Einheitenfaktor == 1;
    const float f = metrisch ? 1.f : d.Einheitenfaktor;
    const MessVariablen& w = d.w;
    if (typ == QLatin1String("MD"))
        return {0, metrisch ? 15.f : 250.f, metrisch ? 2.5f : 50.f, w.sbmin * f, w.sbmax * f, w.sbmin, w.sbmax,
                w.b_min, w.b_max, d.einheitB};
    return {metrisch ? -20.f : -250.f, metrisch ? 20.f : 250.f, metrisch ? 5.f : 100.f, w.samin * f, w.samax * f,
            w.samin, w.samax, w.a_min, w.a_max, d.einheitA};
}

// Scale, limit lines, unit and the lower axis of a box.
Ergebnis mess_init(Pr& pr, Kastenziel& z, const QString& typ, float x, float y, float H, const Skala& s,
                   const Messgraphdaten& d)
{
    pr.Schrift(QString(), 8, true, false, false, 0);
    const double h = z.ScaleHeight();
    const double b = z.ScaleWidth();
    if (s.oben == s.unten || s.kurveOben == s.kurveUnten)
        return durchNull();
    if (d.GWL) {
        z.setDrawWidth(1);
        for (float g : {s.grenzeMin, s.grenzeMax})
            if (const auto e = Diagramm_y(g, s.unten, s.oben, h))
                z.Line(0, *e, b, *e, kGrenzlinienFarbe);
    }
    const float lo = std::min(s.unten, s.oben);
    const float hi = std::max(s.unten, s.oben);
    for (float f = s.von; f <= s.bis; f += s.schritt) {
        if (f < lo || f > hi)
            continue;
        const auto e = Diagramm_y(f, s.unten, s.oben, h);
        if (!e)
            return durchNull();
        if (!(d.GWL && (f == s.grenzeMin || f == s.grenzeMax))) {
            z.setDrawWidth(f == 0 ? 2 : 1);
            z.Line(0, *e, b, *e, kGrau);
        }
        z.setDrawWidth(2);
        z.Line(-Pr::Faktor, *e, 0, *e, kSchwarz);
        rechtsbuendig(pr, x - 2, y + static_cast<float>(*e / Pr::Faktor) - 2, Zahltext(f));
    }
    rechtsbuendig(pr, x - 2, y + 1, QStringLiteral(" [") + s.einheit + QStringLiteral("]"));

    if (typ == QLatin1String("PVL")) {
        for (int B = 0; B <= 25; B += 5) {
            const double u = (B / 25.0 * 1200 + 400) / 2000 * b;
            z.setDrawWidth(2);
            z.Line(u, h, u, h + Pr::Faktor, kSchwarz);
            z.Text(u - 3 * Pr::Faktor, h + 2 * Pr::Faktor, Format((25 - B) / 10.0, QStringLiteral(" 0.0")));
        }
        pr.Drucken(QStringLiteral(" [l]"));
        return std::nullopt;
    }
    if (d.w.iv == 0)
        return durchNull();
    // A cycle length of 0 or below would never reach the sweep's end: no time axis.
    if (d.w.tiv > 0) {
        bool beschriftet = false;
        // Lines and their labels at least 15 mm apart, so that the labels never run into each
        // other: a long sweep shows every k-th cycle.
        const int64_t schritt = static_cast<int64_t>(d.w.tiv) * Zeitlinien_jede(d.w.tiv, d.w.iv, b, 15 * Pr::Faktor);
        for (int64_t t = schritt; t <= d.w.iv; t += schritt) {
            const double u = static_cast<double>(t) / d.w.iv * b;
            z.setDrawWidth(1);
            z.Line(u, 0, u, h, kGrau);
            z.setDrawWidth(2);
            z.Line(u, h, u, h + Pr::Faktor, kSchwarz);
            z.Text(u - 2 * Pr::Faktor, h + 2 * Pr::Faktor, Zahltext(std::trunc(t / 100.0) / 10));
            beschriftet = true;
        }
        if (beschriftet)
            pr.Drucken(QStringLiteral("[s]"));
    }
    (void)H;
    return std::nullopt;
}

// The curve of "AWD" (held inside the box) or "MD" (gaps outside it).
Ergebnis anzeigen(Kastenziel& z, const QString& typ, const Skala& s, const Messgraphdaten& d)
{
    const bool awd = typ == QLatin1String("AWD");
    const double h = z.ScaleHeight();
    const double b = z.ScaleWidth();
    const double abstand = (awd ? 0.04 : 0.02) * Pr::Faktor; // least step between points, box twips
    const std::vector<float>& werte = awd ? d.puffer.a : d.puffer.b;
    if (d.w.t_max > d.puffer.obergrenze() || werte.size() != d.puffer.ti.size())
        return Berichtsfehler::ausserhalb();
    const QColor farbe = awd ? d.awFarbe : kKurvenFarbe;
    z.setDrawWidth(1);
    double lx = 0, ly = 0;
    bool begonnen = false;
    for (int32_t i = 1; i <= d.w.t_max; ++i) {
        const double wx = static_cast<double>(d.puffer.ti[i]) / d.w.iv * b;
        const auto e = Diagramm_y(werte[i], s.kurveUnten, s.kurveOben, h);
        if (!e)
            continue; // a sample that is no number is passed over
        double hy = *e;
        if (awd)
            hy = std::clamp(hy, 0.0, h);
        if (!begonnen) {
            lx = wx, ly = hy;
            begonnen = true;
            continue;
        }
        if (wx > lx + abstand) {
            if (awd || (hy >= 0 && hy <= h))
                z.Line(lx, ly, wx, hy, farbe);
            lx = wx, ly = hy;
        }
    }
    return std::nullopt;
}

// Cuts the line from (x1, y1) to (x2, y2) to the part of it inside the box 0..b by 0..h;
// false when no part of it is inside.
bool imKasten(double& x1, double& y1, double& x2, double& y2, double b, double h)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1, b - x1, y1, h - y1};
    double von = 0, bis = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false; // parallel to that edge and outside it
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            von = std::max(von, t);
        else
            bis = std::min(bis, t);
        if (von > bis)
            return false;
    }
    const double ax = x1 + von * dx, ay = y1 + von * dy;
    x2 = x1 + bis * dx;
    y2 = y1 + bis * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

Ergebnis schleifen_anzeigen(Kastenziel& z, const Skala& s, const Messgraphdaten& d)
{
    if (!d.schleifen)
        return Berichtsfehler{91, QStringLiteral("Object variable or With block variable not set")};
    const Schleifendaten& l = *d.schleifen;
    const size_t n = l.pvc.size();
    if (n < 2)
        return std::nullopt;
    if (l.pvl.size() < n || l.pvt.size() < n)
        return Berichtsfehler::ausserhalb();
    const double h = z.ScaleHeight();
    const double b = z.ScaleWidth();
    auto punkt = [&](size_t k, double& px, double& py) -> Ergebnis {
        const int32_t i = l.pvt[k];
        if (i < 0 || i > d.puffer.obergrenze() || d.puffer.a.size() != d.puffer.ti.size())
            return Berichtsfehler::ausserhalb();
        px = l.pvl[k] * b;
        const auto e = Diagramm_y(d.puffer.a[i], s.kurveUnten, s.kurveOben, h);
        if (!e)
            return durchNull();
        py = *e;
        return std::nullopt;
    };
    z.setDrawWidth(1);
    double lx = 0, ly = 0;
    if (auto f = punkt(1, lx, ly))
        return f;
    for (size_t k = 2; k < n; ++k) {
        if (l.pvl[k] == 0)
            continue;
        double px = 0, py = 0;
        if (auto f = punkt(k, px, py))
            return f;
        // The loops stay inside their frame: a pressure beyond the scale is cut at its edge.
        const int32_t c = l.pvc[k];
        double x1 = lx, y1 = ly, x2 = px, y2 = py;
        if (imKasten(x1, y1, x2, y2, b, h))
            z.Line(x1, y1, x2, y2, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        lx = px, ly = py;
    }
    return std::nullopt;
}

} // namespace

Ergebnis Messgraph_zeichnen(Pr& pr, const QString& typ, float x, float y, float hoehe, float breite, bool rahmen,
                            const Messgraphdaten& d)
{
    const float xa = pr.SeiteLinks + x;
    const float ya = pr.SeiteOben + y;
    Kastenziel z(pr, xa, ya, hoehe, breite);
    if (typ == QLatin1String("AWD") || typ == QLatin1String("MD") || typ == QLatin1String("PVL")) {
        const Skala s = skala(typ, d);
        if (auto e = mess_init(pr, z, typ, xa, ya, hoehe, s, d))
            return e;
        if (auto e = typ == QLatin1String("PVL") ? schleifen_anzeigen(z, s, d) : anzeigen(z, typ, s, d))
            return e;
    }
    if (rahmen) {
        const double b = z.ScaleWidth();
        const double h = z.ScaleHeight();
        z.setDrawWidth(2);
        z.Line(0, 0, b, 0, kSchwarz);
        z.Line(b, 0, b, h, kSchwarz);
        z.Line(b, h, 0, h, kSchwarz);
        z.Line(0, h, 0, 0, kSchwarz);
    }
    return std::nullopt;
}
