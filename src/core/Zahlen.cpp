#include "core/Zahlen.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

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

namespace {

struct Trenner
{
    QChar dezimal; // null: the text has no decimal sign
    QChar gruppe;  // null: the text has no group separator among '.' and ','
};

/// Which of '.' and ',' in t is the decimal sign and which separates groups; nullopt when they
/// cannot be told apart.
std::optional<Trenner> trenner(const QString& t)
{
    const qsizetype punkte = t.count(u'.');
    const qsizetype kommas = t.count(u',');
    if (punkte > 0 && kommas > 0) {
        // Both: the last one is the decimal sign, and it stands once.
        const bool punktZuletzt = t.lastIndexOf(u'.') > t.lastIndexOf(u',');
        if ((punktZuletzt ? punkte : kommas) > 1)
            return std::nullopt;
        return punktZuletzt ? Trenner{u'.', u','} : Trenner{u',', u'.'};
    }
    // One of them once is a decimal sign (a decimal comma as typed, or the locale's); several
    // can only separate groups.
    if (punkte + kommas == 0)
        return Trenner{};
    const QChar zeichen = punkte > 0 ? QChar(u'.') : QChar(u',');
    return punkte + kommas == 1 ? Trenner{zeichen, QChar()} : Trenner{QChar(), zeichen};
}

} // namespace

std::optional<double> parse(const QString& s)
{
    QString t = s.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A locale whose separators are neither point nor comma (a narrow space, an apostrophe):
    // its decimal sign stands for a point, its group separator is one more separator of groups.
    const QLocale loc;
    const auto eigen = [](const QString& z) { return !z.isEmpty() && z != u"." && z != u","; };
    if (eigen(loc.decimalPoint()))
        t.replace(loc.decimalPoint(), QStringLiteral("."));
    const auto tr = trenner(t);
    if (!tr)
        return std::nullopt;
    QString gruppe = tr->gruppe.isNull() ? QString() : QString(tr->gruppe);
    if (eigen(loc.groupSeparator()) && t.contains(loc.groupSeparator())) {
        if (!gruppe.isEmpty())
            return std::nullopt;
        gruppe = loc.groupSeparator();
    }
    if (!gruppe.isEmpty()) {
        // Groups of three digits, in the integer part only, as the number patterns write them.
        const QString dezimal = tr->dezimal.isNull() ? QString() : QRegularExpression::escape(QString(tr->dezimal));
        const QRegularExpression form(QStringLiteral("^[+-]?\\d{1,3}(?:%1\\d{3})+(?:%2\\d*)?(?:[eE][+-]?\\d+)?$")
                                          .arg(QRegularExpression::escape(gruppe), dezimal.isEmpty() ? QStringLiteral("(?!)") : dezimal));
        if (!form.match(t).hasMatch())
            return std::nullopt;
        t.remove(gruppe);
    }
    if (tr->dezimal == u',')
        t.replace(u',', u'.');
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
