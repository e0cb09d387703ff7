/*
 * Turns the result numbers a window shows into stored results: each is divided by the unit factor,
 * rounded to one decimal and written as short decimal text.
 */
#include "core/Messergebnis.h"

#include "core/Format.h"

#include <QRegularExpression>

#include <cmath>

namespace {

float eineStelle(double x)
{
    if (!std::isfinite(x))
        return 0.f;
    return static_cast<float>(std::round(x * 10.0) / 10.0);
}

double teiler(float faktor)
{
    // A factor of 0 counts as 1, so an unset factor leaves the numbers unchanged instead of
    // dividing by zero.
    return faktor == 0.f ? 1.0 : static_cast<double>(faktor);
}

} // namespace

double Gezeigte_zahl(double x, const QString& muster)
{
    const qsizetype punkt = muster.indexOf(u'.');
    int stellen = 0;
    // Counts the 0 and # characters right after the first point: "0.00" gives 2, and a pattern
    // without a point gives 0.
    for (qsizetype i = punkt + 1; punkt >= 0 && i < muster.size() && (muster[i] == u'0' || muster[i] == u'#'); ++i)
        ++stellen;
    QString ganz, bruch;
    FormatDetail::dezimalRunden(x, stellen, ganz, bruch);
    const double betrag = (ganz.isEmpty() ? QStringLiteral("0") : ganz).append(u'.').append(bruch).toDouble();
    return std::signbit(x) ? -betrag : betrag;
}

std::array<float, 6> Ergebnisse_aus(const std::array<std::optional<double>, 6>& g, float faktor, bool psi3)
{
    std::array<float, 6> w{};
    for (size_t i = 0; i < 5; ++i)
        w[i] = g[i] ? eineStelle(*g[i] / teiler(faktor)) : 0.f;
    // The third sensor's caption was converted to single precision before it was divided.
    const double s = g[5] ? static_cast<double>(static_cast<float>(*g[5])) : 0.0;
    w[5] = eineStelle(psi3 ? s / teiler(faktor) : s);
    return w;
}

QString Ergebnistext(float wert)
{
    const double r = std::round(static_cast<double>(wert) * 10.0) / 10.0;
    // r == 0 turns -0.0 into 0, so no "-0" is stored; 12.0 prints as "12.0" and loses its ".0" to
    // give "12".
    return QString::number(r == 0 ? 0.0 : r, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
}

