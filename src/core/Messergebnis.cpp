#include "core/Messergebnis.h"

#include "core/Format.h"
#include "core/Zahlen.h"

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

std::optional<double> zahl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Zahlen::parse(t);
}

double teiler(float faktor)
{
    return faktor == 0.f ? 1.0 : static_cast<double>(faktor);
}

} // namespace

float Ergebnis_aus(const QString& caption, float faktor)
{
    const auto z = zahl(caption);
    return z ? eineStelle(*z / teiler(faktor)) : 0.f;
}

float Cpoint_aus(const QString& caption, float faktor)
{
    QString rest = caption.mid(3);
    if (caption.contains(u'*'))
        rest.chop(1);
    const auto z = zahl(rest);
    return z ? eineStelle(*z / teiler(faktor)) : 0.f;
}

float Sensor3_aus(const QString& caption, float faktor, bool psi)
{
    const auto z = zahl(caption);
    const double w = z ? static_cast<double>(static_cast<float>(*z)) : 0.0;
    return eineStelle(psi ? w / teiler(faktor) : w);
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

Messergebnis Messergebnis_aus(const std::array<QString, 7>& c, float faktor, bool psi3)
{
    Messergebnis e;
    e.werte = {Ergebnis_aus(c[0], faktor), Ergebnis_aus(c[1], faktor), Ergebnis_aus(c[2], faktor),
               Ergebnis_aus(c[3], faktor), Cpoint_aus(c[4], faktor),   Sensor3_aus(c[5], faktor, psi3)};
    e.sensor3 = c[5];
    e.datum = Messdatum_aus(c[6]);
    return e;
}
