#include "core/Messergebnis.h"

#include "core/Format.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace {

float eineStelle(double x)
{
    if (!std::isfinite(x))
        return 0.f;
    return static_cast<float>(std::round(x * 10.0) / 10.0);
}

double teiler(float faktor)
{
    return faktor == 0.f ? 1.0 : static_cast<double>(faktor);
}

} // namespace

double Gezeigte_zahl(double x, const QString& muster)
{
    const qsizetype punkt = muster.indexOf(u'.');
    int stellen = 0;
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
    return QString::number(r == 0 ? 0.0 : r, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
}

std::optional<QDateTime> Messdatum_aus(const QString& caption)
{
    const QString t = caption.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale loc = Regionalformat();
    std::vector<QString> muster{loc.dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm"),
                                loc.dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm:ss")};
    for (const char* m : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "dd.MM.yyyy hh:mm",
                          "dd.MM.yyyy hh:mm:ss", "d.M.yyyy h:mm", "dd.MM.yy hh:mm", "M/d/yyyy h:mm", "M/d/yy h:mm",
                          "dd/MM/yyyy hh:mm", "yyyy-MM-dd"})
        muster.push_back(QString::fromLatin1(m));
    for (const QString& m : muster) {
        QDateTime d = QDateTime::fromString(t, m);
        if (d.isValid()) {
            if (m.contains(QLatin1String("yy")) && !m.contains(QLatin1String("yyyy")) && d.date().year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}
