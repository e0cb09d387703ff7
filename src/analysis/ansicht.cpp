/*
 * Pure view arithmetic for the analysis windows. Views are sample ranges plus pressure ranges, and
 * scroll positions are samples times the scroll factor. Zoom, scroll and rubber-band results are
 * clamped back into 1 .. voll in time only; pressure is never clamped.
 */
#include "analysis/ansicht.h"

#include "core/Zahlen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int ganz(double x)
{
    // Rounds, then clamps into int so that huge or negative products cannot overflow the cast.
    const long long r = Zahlen::runden(x);
    return static_cast<int>(std::clamp<long long>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

float Scrollfaktor_fuer(int32_t imax)
{
    // imax = 60,000 gives 0.5, so the scroll bar needs at most 30,000 positions.
    if (imax > 30000)
        return static_cast<float>(30000.0 / static_cast<double>(imax));
    return 1.f;
}

Scrollbalken LzScrollbalken(int32_t imax)
{
    const double f = Scrollfaktor_fuer(imax);
    Scrollbalken s;
    // imax = 60,000 gives max 30,000, gross 3,000, klein 600. imax = 20 gives 20, 2 and 1, because
    // 0.4 rounds to 0 and is raised to 1.
    s.max = std::max(ganz(static_cast<double>(imax) * f), 0);
    // Short sweeps would round a step to 0, which no scroll bar takes.
    s.gross = std::max(ganz(static_cast<double>(imax) / 10.0 * f), 1);
    s.klein = std::max(ganz(static_cast<double>(imax) / 50.0 * f), 1);
    return s;
}

Ansicht Ansicht_voll(const Ansichtsgrenzen& g)
{
    return {1.f, g.voll, g.samin, g.samax};
}

Ansicht Ansicht_heraus(const Ansicht& v, const Ansichtsgrenzen& g)
{
    const float dz = (v.zeitBis - v.zeitVon) * 0.5f;
    const float dp = (v.druckBis - v.druckVon) * 0.5f;
    // A view of 100..300 becomes 0..400; since 0 < 1, the full view is returned instead.
    Ansicht n{v.zeitVon - dz, v.zeitBis + dz, v.druckVon - dp, v.druckBis + dp};
    if (n.zeitVon < 1.f || n.zeitBis > g.voll)
        return Ansicht_voll(g);
    return n;
}

Ansicht Ansicht_hinein(const Ansicht& v)
{
    const float dz = v.zeitBis - v.zeitVon;
    const float dp = v.druckBis - v.druckVon;
    // 100..300 becomes 150..250.
    return {v.zeitVon + dz * 0.25f, v.zeitVon + dz * 0.75f, v.druckVon + dp * 0.25f, v.druckVon + dp * 0.75f};
}

std::optional<Ansicht> Ansicht_scrollen(const Ansicht& v, float zeitVonAlt, int wert, const Ansichtsgrenzen& g)
{
    if (v.zeitVon == 1.f && v.zeitBis == g.voll)
        return std::nullopt;
    Ansicht n = v;
    // A factor that is not positive falls back to 1, which avoids dividing by zero.
    n.zeitVon = static_cast<float>(wert) / (g.Scrollfaktor > 0 ? g.Scrollfaktor : 1.f);
    n.zeitBis = n.zeitVon - zeitVonAlt + v.zeitBis;
    // The width is kept. With voll = 1000, a view of 700..900 (zeitVonAlt 700) and wert = 850, the
    // result is 850..1050, which is shifted back to 800..1000.
    if (n.zeitBis > g.voll) {
        const float ueber = n.zeitBis - g.voll;
        n.zeitVon -= ueber;
        n.zeitBis = g.voll;
    }
    if (n.zeitVon == 0.f)
        n.zeitVon = 1.f;
    return n;
}

Ansicht Ansicht_rahmen(const Ansicht& v, int x1, int y1, int x2, int y2, double W, double H,
                       const Ansichtsgrenzen& g)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 < y2)
        std::swap(y1, y2); // y1 is the lower edge
    const double breite = static_cast<double>(v.zeitBis) - v.zeitVon;
    const double hoehe = static_cast<double>(v.druckBis) - v.druckVon;
    Ansicht n;
    n.zeitVon = static_cast<float>(v.zeitVon + x1 / W * breite);
    n.zeitVon = std::max(n.zeitVon, 1.f);
    n.zeitBis = static_cast<float>(v.zeitVon + x2 / W * breite);
    n.zeitBis = std::min(n.zeitBis, g.voll);
    n.druckVon = static_cast<float>(v.druckVon + (H - y1) / H * hoehe);
    n.druckBis = static_cast<float>(v.druckVon + (H - y2) / H * hoehe);
    return n;
}

int Scrollwert_fuer(float zeitVon, const Ansichtsgrenzen& g)
{
    return ganz(static_cast<double>(zeitVon) * g.Scrollfaktor);
}

void Rahmenecke_begrenzen(int x1, int y1, int& x2, int& y2, int mindest)
{
    // A corner closer than mindest is pushed to the right or downwards, even if it lay to the
    // other side: x1 = 10, x2 = 5, mindest 8 gives x2 = 18.
    if (std::abs(x2 - x1) < mindest)
        x2 = x1 + mindest;
    if (std::abs(y2 - y1) < mindest)
        y2 = y1 + mindest;
}

std::optional<int32_t> Probe_unter(const Ansicht& v, double x, double W, int32_t obergrenze)
{
    // A picture width of zero or less would divide by zero; NaN or infinity is rejected before
    // rounding.
    if (W <= 0)
        return std::nullopt;
    const double t = v.zeitVon + x / W * (static_cast<double>(v.zeitBis) - v.zeitVon);
    if (!std::isfinite(t))
        return std::nullopt;
    const long long n = Zahlen::runden(t);
    if (n < 0 || n > obergrenze)
        return std::nullopt;
    return static_cast<int32_t>(n);
}

int32_t Einatmungsbeginn(std::span<const float> a, int32_t n)
{
    if (a.empty())
        return 0;
    // n is clamped into the array first. The backward walk stops at index 0 when no sign change is
    // found.
    n = std::clamp<int32_t>(n, 0, static_cast<int32_t>(a.size()) - 1);
    while (n > 0) {
        if (a[static_cast<size_t>(n)] < 0.f && a[static_cast<size_t>(n) - 1] > 0.f)
            break;
        --n;
    }
    return n;
}
