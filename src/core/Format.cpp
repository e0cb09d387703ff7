#include "core/Format.h"

#include "core/Globals.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FormatDetail {

void dezimalRunden(double x, int stellen, QString& ganz, QString& bruch)
{
    ganz.clear();
    bruch.clear();
    if (!std::isfinite(x)) {
        ganz = QStringLiteral("0");
        bruch = QString(stellen, u'0');
        return;
    }
    // 15 significant digits, as the old platform converts a double before formatting it.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    const char* e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    QString ziffern;
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            ziffern += QLatin1Char(*p);

    int punkt = exponent + 1; // digits before the decimal point
    if (punkt < 1) {
        ziffern.prepend(QString(1 - punkt, u'0'));
        punkt = 1;
    }
    const int behalten = punkt + stellen;
    if (ziffern.size() < behalten + 1)
        ziffern += QString(behalten + 1 - ziffern.size(), u'0');
    const bool aufrunden = ziffern.at(behalten) >= u'5';
    ziffern.truncate(behalten);
    if (aufrunden) {
        int i = behalten - 1;
        for (; i >= 0; --i) {
            if (ziffern[i] == u'9') {
                ziffern[i] = u'0';
            } else {
                ziffern[i] = QChar(ziffern[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            ziffern.prepend(u'1');
            ++punkt;
        }
    }
    ganz = ziffern.left(punkt);
    bruch = ziffern.mid(punkt);
    int null = 0;
    while (null < ganz.size() && ganz[null] == u'0')
        ++null;
    ganz = ganz.mid(null);
}

} // namespace FormatDetail

QString Format(double wert, const QString& vorlage)
{
    const QLocale loc;
    // Literal text before the first and after the last placeholder is kept as it stands
    // (" 0.0" gives " 2.5" for the axis labels).
    const auto platzhalter = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    qsizetype anfang = 0;
    while (anfang < vorlage.size() && !platzhalter(vorlage[anfang]))
        ++anfang;
    qsizetype ende = vorlage.size();
    while (ende > anfang && !platzhalter(vorlage[ende - 1]))
        --ende;
    const QString vorne = vorlage.left(anfang);
    const QString hinten = vorlage.mid(ende);
    const QString muster = vorlage.mid(anfang, ende - anfang);
    const int p = muster.indexOf(u'.');
    const QString ganzMuster = p < 0 ? muster : muster.left(p);
    const QString bruchMuster = p < 0 ? QString() : muster.mid(p + 1);
    const int minGanz = static_cast<int>(ganzMuster.count(u'0'));
    const bool tausender = ganzMuster.contains(u',');
    const int minBruch = static_cast<int>(bruchMuster.count(u'0'));
    const int maxBruch = minBruch + static_cast<int>(bruchMuster.count(u'#'));

    QString ganz, bruch;
    FormatDetail::dezimalRunden(wert, maxBruch, ganz, bruch);
    while (bruch.size() > minBruch && bruch.endsWith(u'0'))
        bruch.chop(1);
    if (ganz.size() < minGanz)
        ganz.prepend(QString(minGanz - ganz.size(), u'0'));
    if (tausender && ganz.size() > 3) {
        const QString sep = loc.groupSeparator();
        for (int i = static_cast<int>(ganz.size()) - 3; i > 0; i -= 3)
            ganz.insert(i, sep);
    }
    QString out = ganz;
    if (p >= 0)
        out += loc.decimalPoint() + bruch;
    out = vorne + out + hinten;
    if (std::signbit(wert) && wert != 0.0)
        out.prepend(u'-');
    return out;
}

QLocale Regionalformat()
{
    const QLocale standard;
    if (standard.language() != QLocale::C)
        return standard;
    // Kept per language code: a long export formats a date per column.
    static QString code;
    static QLocale sprache = QLocale::c();
    const QString jetzt = G().cfg.Sprache.trimmed().toLower();
    if (jetzt != code || sprache.language() == QLocale::C) {
        code = jetzt;
        sprache = QLocale(code);
        if (sprache.language() == QLocale::C)
            sprache = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return sprache;
}

namespace {

QString kurzesDatumsformat(const QLocale& loc = Regionalformat())
{
    QString f = loc.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

// A time format without its time zone ("t"), which a date of the wall clock has none of: the
// zone goes with the brackets some settings put around it and the blanks beside it
// ("H:mm:ss (t)", "APh:mm:ss [t]", "t HH:mm:ss"), so that no text ends in empty brackets.
// Quoted literal text is kept as it stands.
QString ohneZeitzone(const QString& format)
{
    static const QRegularExpression zone(QStringLiteral("\\s*(?:\\(t+\\)|\\[t+\\]|t+)\\s*"));
    QStringList teile = format.split(u'\'');
    // Between the quotes (every second part) stands literal text.
    for (qsizetype i = 0; i < teile.size(); i += 2)
        teile[i].replace(zone, QStringLiteral(" "));
    return teile.join(u'\'').trimmed();
}

QString langesZeitformat(const QLocale& loc = Regionalformat())
{
    return ohneZeitzone(loc.timeFormat(QLocale::LongFormat));
}

QString datumstrenner()
{
    for (const QChar c : kurzesDatumsformat())
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("/");
}

// Translates a pattern of the old platform's letters into a QLocale pattern.
QString qtMuster(const QString& vb)
{
    QString out;
    bool nachStunde = false;
    for (int i = 0; i < vb.size();) {
        const QChar c = vb[i].toLower();
        int n = 1;
        while (i + n < vb.size() && vb[i + n].toLower() == c)
            ++n;
        const bool warStunde = nachStunde;
        // Only a date or time letter ends the hour: "h:m" is hours and minutes.
        if (QStringView(u"dyhnms").contains(c))
            nachStunde = c == u'h';
        switch (c.unicode()) {
        case 'd':
            out += QString(qMin(n, 4), u'd');
            break;
        case 'y':
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            out += QString(qMin(n, 2), u'H');
            break;
        case 'n':
            out += QString(qMin(n, 2), u'm');
            break;
        case 'm':
            out += warStunde && n <= 2 ? QString(n, u'm') : QString(qMin(n, 4), u'M');
            break;
        case 's':
            out += QString(qMin(n, 2), u's');
            break;
        case '/':
            out += u'\'' + QString(datumstrenner()).repeated(n) + u'\'';
            break;
        case ':':
            out += QString(u':').repeated(n);
            break;
        default:
            // literal text, quoted for QLocale
            out += u'\'' + vb.mid(i, n).replace(u'\'', QStringLiteral("''")) + u'\'';
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

QString Format(const QDateTime& wert, const QString& muster)
{
    const QLocale loc = Regionalformat();
    const QString m = muster.trimmed().toLower();
    if (m == QStringLiteral("short date"))
        return loc.toString(wert.date(), kurzesDatumsformat(loc));
    if (m == QStringLiteral("long date"))
        return loc.toString(wert.date(), QLocale::LongFormat);
    if (m == QStringLiteral("short time"))
        return loc.toString(wert.time(), QStringLiteral("HH:mm"));
    if (m == QStringLiteral("long time"))
        return loc.toString(wert.time(), langesZeitformat(loc));
    if (m == QStringLiteral("general date") || m.isEmpty())
        return loc.toString(wert.date(), kurzesDatumsformat(loc)) + u' '
               + loc.toString(wert.time(), langesZeitformat(loc));
    return loc.toString(wert, qtMuster(muster));
}

QString Format(const QDate& wert, const QString& muster)
{
    // Bound to no time zone: a local midnight would look the zone up for every date of a list.
    return Format(QDateTime(wert, QTime(0, 0), Qt::UTC), muster);
}

namespace {

// The database's own form "yyyy-MM-dd[ HH:mm[:ss]]" (or with "T"), read without the general
// pattern search, which would dominate a large export.
std::optional<QDateTime> isoLesen(QStringView t)
{
    auto zahl = [&](qsizetype von, qsizetype n, int& wert) {
        wert = 0;
        for (qsizetype i = von; i < von + n; ++i) {
            if (i >= t.size() || !t[i].isDigit())
                return false;
            wert = wert * 10 + t[i].digitValue();
        }
        return true;
    };
    int j, mo, ta, h = 0, mi = 0, se = 0;
    if (!zahl(0, 4, j) || t.size() < 10 || t[4] != u'-' || !zahl(5, 2, mo) || t[7] != u'-' || !zahl(8, 2, ta))
        return std::nullopt;
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || !zahl(11, 2, h) || t.size() < 16 || t[13] != u':' || !zahl(14, 2, mi))
            return std::nullopt;
        if (t.size() > 16 && (t.size() != 19 || t[16] != u':' || !zahl(17, 2, se)))
            return std::nullopt;
    }
    const QDate d(j, mo, ta);
    const QTime z(h, mi, se);
    if (!d.isValid() || !z.isValid())
        return std::nullopt;
    // A local time the clocks skip is no local moment; wall-clock readers use Wandzeit.
    const QDateTime lokal(d, z);
    if (!lokal.isValid())
        return std::nullopt;
    return lokal;
}

// A day or month of exactly two letters ("dd", "MM", "HH") as one, which reads one or two
// digits; longer runs ("MMM", a month name) stay as they are.
QString locker(const QString& muster)
{
    QString out;
    for (qsizetype i = 0; i < muster.size();) {
        qsizetype n = 1;
        while (i + n < muster.size() && muster[i + n] == muster[i])
            ++n;
        const QChar c = muster[i];
        out += n == 2 && (c == u'd' || c == u'M' || c == u'H' || c == u'h') ? QString(c) : muster.mid(i, n);
        i += n;
    }
    return out;
}

} // namespace

namespace {

// True when the locale writes its times with AM/PM (a letter a or A outside quoted text).
bool mitAmPm(const QLocale& loc)
{
    bool zitat = false;
    for (const QChar c : loc.timeFormat(QLocale::LongFormat)) {
        if (c == u'\'')
            zitat = !zitat;
        else if (!zitat && (c == u'a' || c == u'A'))
            return true;
    }
    return false;
}

std::optional<QDateTime> lesenIn(const QString& t, const QLocale& loc, const QString& datum, const QStringList& zeiten)
{
    for (const QString& zeit : zeiten) {
        const QDateTime d = loc.toDateTime(t, datum + zeit);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// The locale's own form as Format writes it: its short date with a four-digit year, alone or
// with its long or short time. A locale whose times carry AM/PM reads no 24-hour time, since
// the texts of day-first 24-hour locales would be read with day and month swapped.
std::optional<QDateTime> eigeneFormLesen(const QString& t, const QLocale& loc)
{
    const QString lang = langesZeitformat(loc);
    const QString kurz = ohneZeitzone(loc.timeFormat(QLocale::ShortFormat));
    QStringList zeiten{u' ' + lang, u' ' + locker(lang), u' ' + kurz, u' ' + locker(kurz)};
    if (!mitAmPm(loc))
        zeiten << QStringLiteral(" H:mm:ss") << QStringLiteral(" H:mm");
    zeiten << QString();
    zeiten.removeDuplicates();
    return lesenIn(t, loc, locker(kurzesDatumsformat(loc)), zeiten);
}

// The German form: no locale writes a dotted date month first.
std::optional<QDateTime> deutscheFormLesen(const QString& t)
{
    static const QStringList zeiten{QStringLiteral(" H:mm:ss"), QStringLiteral(" H:mm"), QString()};
    return lesenIn(t, QLocale::c(), QStringLiteral("d.M.yyyy"), zeiten);
}

// The US-English form with AM/PM. Day-first locales with AM/PM times write the same text for
// the day with month and day swapped, so it is taken only where both readings agree or only
// the month-first one is a date: a day above 12 or equal to the month.
std::optional<QDateTime> usFormLesen(const QString& t)
{
    static const QStringList zeiten{QStringLiteral(" h:mm:ss AP"), QStringLiteral(" h:mm AP")};
    const auto d = lesenIn(t, QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("M/d/yyyy"), zeiten);
    if (d && (d->date().day() > 12 || d->date().day() == d->date().month()))
        return d;
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> Regionaldatum_lesen(const QString& text)
{
    // Only forms that cannot be another moment: a text written under another regional setting
    // either reads as the same moment or as no date, never as a later or earlier day.
    QString t = text.trimmed();
    // An earlier version left the empty brackets of the time zone at the end ("5:56:00 ()").
    if (t.endsWith(QStringLiteral("()")) || t.endsWith(QStringLiteral("[]")))
        t = t.chopped(2).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto d = isoLesen(t))
        return d;
    if (auto d = eigeneFormLesen(t, Regionalformat()))
        return d;
    if (auto d = deutscheFormLesen(t))
        return d;
    return usFormLesen(t);
}
