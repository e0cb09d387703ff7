/*
 * Maps values to chart coordinates and draws the measurement charts. Diagramm_zeichnen clears a
 * Zeichenziel and paints limit lines, a labelled grid and time lines; Probe_zeichnen and
 * Kurve_zeichnen add curve segments through the shared segment helper. Diagramm_y maps a value's
 * range linearly onto the chart height with the top at 0, and a time becomes an x as its share of
 * iv times the chart width. Pens are the caller's int32 fields; kStiftOhnePunkt in yalt marks a
 * pen with no point yet, so its first segment only places it.
 */
#include "measure/Diagramme.h"

#include "core/Zeichenziel.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t rundenGerade(double v)
{
    // Clamped to the int32 range before the cast so huge or infinite values cannot overflow;
    // nearbyint in the default rounding mode takes halves to even, e.g. 2.5 gives 2.
    constexpr double grenze = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -grenze, grenze)));
}

// One segment of a curve: from the pen's last point to (x, y of the value); the pen moves on.
// A pen without a previous point is only placed there.
void segment(Zeichenziel& z, int32_t x, float wert, float unten, float oben, int32_t& px, int32_t& py,
             int32_t& xalt, int32_t& yalt, const QColor& farbe)
{
    // With an empty range or a non-finite value the pen stays put, so the next segment starts from
    // the last drawn point.
    const auto y = Diagramm_y(wert, unten, oben, z.ScaleHeight());
    if (!y)
        return;
    px = x;
    py = *y;
    if (yalt != kStiftOhnePunkt)
        z.Line(xalt, yalt, px, py, farbe);
    xalt = px;
    yalt = py;
}

} // namespace

std::optional<int32_t> Diagramm_y(double p, double unten, double oben, double h)
{
    // An empty range would divide by zero below.
    if (oben == unten || !std::isfinite(p))
        return std::nullopt;
    // E.g. h 1000, range 0 to 20, p 5: 1000 - 5/20 * 1000 = 750; a value above oben gives a
    // negative y.
    return rundenGerade(h - (p - unten) / (oben - unten) * h);
}

QString Druckzahl(double v)
{
    // Seven significant digits with the default locale's decimal sign, e.g. 2.5 is " 2,5" under a
    // comma locale.
    const QString zahl = QLocale().toString(v, 'g', 7);
    return v >= 0 ? u' ' + zahl : zahl;
}

int Zeitlinien_jede(int32_t tiv, int32_t iv, double breite, double mindestens)
{
    if (tiv <= 0 || iv <= 0 || breite <= 0 || mindestens <= 0)
        return 1;
    const double abstand = static_cast<double>(tiv) / iv * breite;
    if (abstand >= mindestens)
        return 1;
    // Steps of 1, 2, 2.5 and 5 times a power of ten (whole cycles), as a scale counts.
    const double noetig = mindestens / abstand;
    for (int64_t basis = 1; basis <= 100'000'000; basis *= 10)
        for (const int64_t zehntel : {10, 20, 25, 50}) {
            const int64_t k = basis * zehntel / 10;
            if (static_cast<double>(k) >= noetig)
                return static_cast<int>(k);
        }
    return std::numeric_limits<int32_t>::max();
}

std::optional<int32_t> Diagramm_zeichnen(Zeichenziel& z, const Diagrammraster& r)
{
    z.Cls();
    const double w = z.ScaleWidth();
    const double h = z.ScaleHeight();
    // Limit lines go first so that the grid below can leave lines that coincide with them to the
    // red ones.
    if (r.grenzlinien) {
        for (float grenze : {r.grenzeMin, r.grenzeMax})
            if (const auto y = Diagramm_y(grenze, r.unten, r.oben, h))
                z.Line(0, *y, w, *y, kGrenzlinienFarbe);
    }

    std::optional<int32_t> letztesY;
    // The grid steps in single precision, as the values are held; a step that cannot reach the
    // end (0, or pointing away from it) would never end, so it draws no grid.
    const bool endlich = r.schritt > 0 || (r.schritt < 0 && r.bis <= r.von);
    if (endlich && r.schritt != 0) {
        // Caps the loop at 10000 lines, e.g. for a float step too small to change v.
        int schutz = 0;
        for (float v = r.von; (r.schritt > 0 ? v <= r.bis : v >= r.bis) && schutz < 10000; v += r.schritt, ++schutz) {
            if (r.nullBreit)
                z.setDrawWidth(v == 0 ? 2 : 1);
            const auto y = Diagramm_y(v, r.unten, r.oben, h);
            if (!y)
                continue;
            letztesY = y;
            if (!r.grenzlinien || (v != r.grenzeMin && v != r.grenzeMax))
                z.Line(0, *y, w, *y, r.rasterFarbe);
            // Only a value that equals bis exactly gets the label at x 80 with its unit, e.g. "20
            // [mbar]"; every other line gets a plain number at the left edge.
            if (v != r.bis)
                z.Text(0, *y, Druckzahl(v));
            else
                z.Text(80, *y, QLocale().toString(static_cast<double>(v), 'g', 7) + QStringLiteral(" [") + r.einheit
                                   + QStringLiteral("]"));
        }
    }
    z.setDrawWidth(1);

    if (r.zeitlinien && r.tiv > 0 && r.iv > 0) {
        // Lines lie every tiv times the step in cycles, e.g. tiv 100 and step 5 put them at 500,
        // 1000, ... up to iv.
        const auto tiv = static_cast<float>(r.tiv) * static_cast<float>(Zeitlinien_jede(r.tiv, r.iv, w, r.zeitlinienMin));
        const auto iv = static_cast<float>(r.iv);
        for (float x = tiv; x <= iv; x += tiv) {
            const double px = x / iv * w;
            z.Line(px, 0, px, h, r.rasterFarbe);
        }
    }
    return letztesY;
}

void Probe_zeichnen(MessVariablen& w, const Messpuffer& p, const Diagramme& d)
{
    // A sample index outside the buffer or an iv of 0 draws nothing.
    if (w.t < 0 || w.t > p.obergrenze() || w.iv == 0)
        return;
    const auto i = static_cast<size_t>(w.t);
    const double zeit = p.ti[i];
    if (d.atem && (w.atd || w.mit)) {
        // E.g. ti 2500 ms of iv 10000 on a chart 8000 wide gives x 2000.
        const int32_t x = rundenGerade(zeit / w.iv * d.atem->ScaleWidth());
        // Chart 2 reuses chart 1's x and gap test; its own xalt is not consulted.
        if (x > w.axalt + 2) {
            if (w.atd)
                segment(*d.atem, x, p.a[i], w.samin, w.samax, w.ax, w.ay, w.axalt, w.ayalt, d.atemFarbe);
            if (w.mit && d.mittel)
                segment(*d.mittel, x, p.b[i], w.sbmin, w.sbmax, w.bx, w.by, w.bxalt, w.byalt, kKurvenFarbe);
        }
    }
    if (w.tem && d.sensor3) {
        const int32_t x3 = rundenGerade(zeit / w.iv * d.sensor3->ScaleWidth());
        if (x3 > w.cxalt + 1)
            segment(*d.sensor3, x3, p.c[i], w.scmin, w.scmax, w.cx, w.cy, w.cxalt, w.cyalt, kKurvenFarbe);
    }
}

void Kurve_zeichnen(Zeichenziel& z, const std::vector<int32_t>& ti, const std::vector<float>& werte, int32_t von,
                    int32_t bis, int32_t iv, float unten, float oben, int32_t abstand, Stift stift,
                    const QColor& farbe)
{
    if (iv == 0)
        return;
    // Stops at the last slot both arrays hold, even when bis lies beyond it.
    const int32_t ende = std::min({bis, static_cast<int32_t>(ti.size()) - 1, static_cast<int32_t>(werte.size()) - 1});
    const double breite = z.ScaleWidth();
    // Only yalt is reset: the first point places the pen while xalt keeps the set-up's column.
    stift.yalt = kStiftOhnePunkt;
    for (int32_t i = std::max(von, 0); i <= ende; ++i) {
        const auto j = static_cast<size_t>(i);
        const int32_t x = rundenGerade(static_cast<double>(ti[j]) / iv * breite);
        // Compared in 64 bits so that xalt plus abstand cannot overflow.
        if (static_cast<int64_t>(x) > static_cast<int64_t>(stift.xalt) + abstand)
            segment(z, x, werte[j], unten, oben, stift.x, stift.y, stift.xalt, stift.yalt, farbe);
    }
}
