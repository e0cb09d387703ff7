#include "core/Zahlen.h"

#include <QLocale>

#include <cmath>

namespace Zahlen {

double Val(const QString& s)
{
    // Val skips blanks anywhere and reads sign, digits, one point and an exponent.
    QString t;
    for (QChar c : s)
        if (c != u' ' && c != u'\t')
            t.append(c);
    qsizetype i = 0;
    QString num;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        num.append(t[i++]);
    bool point = false;
    bool digits = false;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            num.append(c);
            digits = true;
        } else if (c == u'.' && !point) {
            num.append(c);
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (digits && i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-'))
            exp.append(t[j++]);
        const qsizetype expStart = j;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128)
            exp.append(t[j++]);
        if (j > expStart)
            num += exp;
    }
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<double> parse(const QString& s)
{
    QString t = s.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A single comma is a decimal comma; a text with both separators is not taken.
    if (t.contains(u',')) {
        if (t.contains(u'.') || t.count(u',') > 1)
            return std::nullopt;
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool IsNumeric(const QString& s)
{
    return parse(s).has_value();
}

long long runden(double x)
{
    return static_cast<long long>(std::nearbyint(x));
}

double runden(double x, int stellen)
{
    if (!std::isfinite(x))
        return x;
    const double faktor = std::pow(10.0, stellen);
    return std::nearbyint(x * faktor) / faktor;
}

QString text(double x)
{
    if (x == 0.0)
        return QStringLiteral("0");
    return QString::number(x, 'g', 15);
}

QString singleText(float x)
{
    QString s = QString::number(static_cast<double>(x), 'g', 7);
    return s.replace(u'.', QLocale().decimalPoint());
}

} // namespace Zahlen

QString Komma_zu_Punkt(const QString& text)
{
    const qsizetype p = text.indexOf(u',');
    if (text.isEmpty() || p < 0)
        return text;
    return text.left(p) + u'.' + text.mid(p + 1);
}
