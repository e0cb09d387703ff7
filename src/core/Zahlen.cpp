#include "core/Zahlen.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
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

constexpr char16_t kArabischesKomma = 0x066B;     // ARABIC DECIMAL SEPARATOR
constexpr char16_t kArabischerTausender = 0x066C; // ARABIC THOUSANDS SEPARATOR

/// What a locale writes in its own way, in the plain form: its exponent, minus and plus signs as
/// e, - and +, its digits as 0 to 9, without direction marks.
QString schlicht(const QString& s, const QLocale& loc)
{
    if (std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 128; }))
        return s;
    QString t = lateinisch(s);
    // Some locales write the exponent with digits of their own ("×۱۰^").
    const QString exponent = lateinisch(loc.exponential());
    if (!exponent.isEmpty() && exponent.compare(QLatin1String("e"), Qt::CaseInsensitive) != 0)
        t.replace(exponent, QStringLiteral("e"));
    const QString minus = lateinisch(loc.negativeSign());
    if (!minus.isEmpty() && minus != u"-")
        t.replace(minus, QStringLiteral("-"));
    const QString plus = lateinisch(loc.positiveSign());
    if (!plus.isEmpty() && plus != u"+")
        t.replace(plus, QStringLiteral("+"));
    return t;
}

} // namespace

std::optional<double> parse(const QString& s)
{
    const QLocale loc;
    QString t = schlicht(s, loc).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A locale whose separators are neither point nor comma (a narrow space, an apostrophe):
    // its decimal sign stands for a point, its group separator is one more separator of groups.
    // The Arabic decimal and group signs are read under every locale, so that a number written
    // under an Arabic setting still reads after a change of setting.
    const auto eigen = [](const QString& z) { return !z.isEmpty() && z != u"." && z != u","; };
    if (eigen(loc.decimalPoint()))
        t.replace(loc.decimalPoint(), QStringLiteral("."));
    t.replace(QChar(kArabischesKomma), u'.');
    const auto tr = trenner(t);
    if (!tr)
        return std::nullopt;
    QString gruppe = tr->gruppe.isNull() ? QString() : QString(tr->gruppe);
    for (const QString& g : {eigen(loc.groupSeparator()) ? loc.groupSeparator() : QString(), QString(QChar(kArabischerTausender))}) {
        if (g.isEmpty() || !t.contains(g) || g == gruppe)
            continue;
        if (!gruppe.isEmpty())
            return std::nullopt;
        gruppe = g;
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

QString lateinischeZeichen(const QString& s)
{
    QString t = lateinisch(s);
    t.replace(QChar(0x066B), u'.');
    t.replace(QChar(0x066C), u',');
    t.replace(QChar(0x2212), u'-');
    return t;
}

double eingabe(const QString& s)
{
    return Val(lateinischeZeichen(s));
}

QString lateinisch(const QString& s)
{
    if (std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 128; }))
        return s;
    QList<uint> zeichen = s.toUcs4();
    QList<uint> out;
    out.reserve(zeichen.size());
    for (const uint c : zeichen) {
        if (c == 0x200E || c == 0x200F || c == 0x061C)
            continue;
        // Decimal digits only: a superscript or a circled digit has a value but is no digit.
        out.append(c >= 128 && QChar::isDigit(char32_t(c)) ? u'0' + static_cast<uint>(QChar::digitValue(char32_t(c))) : c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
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
