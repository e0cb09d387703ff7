/*
 * Holds the parts of the wall-clock moment that are not inline: it reads now from the program's
 * clock, adds seconds on a UTC carrier where no zone can shift or refuse a time, and writes and
 * reads the stored ISO text. isoLesen checks each digit and separator by its position, then builds
 * the date and the time apart, so a moment the clocks skip reads as written.
 */
#include "core/Wandzeit.h"

#include "core/Format.h"
#include "platform/Wanduhr.h"

Wandzeit Wandzeit::jetzt()
{
    return aus(Wanduhr::current().jetzt());
}

Wandzeit Wandzeit::plusSekunden(qint64 s) const
{
    // UTC knows no change of the clocks: the sum is the wall clock's.
    const QDateTime t = traeger().addSecs(s);
    return {t.date(), t.time()};
}

QString Wandzeit::iso() const
{
    if (!isValid())
        return {};
    return datum.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + zeit.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<Wandzeit> Wandzeit::isoLesen(QStringView t)
{
    t = t.trimmed();
    // Reads n ASCII digits from position von into wert; false when the text ends too early or a
    // character is no digit.
    const auto zahl = [&t](qsizetype von, qsizetype n, int& wert) {
        wert = 0;
        if (von + n > t.size())
            return false;
        for (qsizetype i = von; i < von + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            wert = wert * 10 + (c - u'0');
        }
        return true;
    };
    int j = 0, mo = 0, ta = 0, h = 0, mi = 0, se = 0;
    // "2024-03-31 02:30" passes with length 16, so the seconds stay 0.
    if (!zahl(0, 4, j) || t.size() < 10 || t[4] != u'-' || !zahl(5, 2, mo) || t[7] != u'-' || !zahl(8, 2, ta))
        return std::nullopt;
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t.size() < 16 || !zahl(11, 2, h) || t[13] != u':' || !zahl(14, 2, mi))
            return std::nullopt;
        // Seconds are read only at exactly 19 characters; an 18-character "2024-03-31 02:30:5" is
        // refused.
        if (t.size() > 16 && (t.size() != 19 || t[16] != u':' || !zahl(17, 2, se)))
            return std::nullopt;
    }
    // QDate and QTime are invalid for out-of-range fields (month 13, "2023-02-30", hour 24), which
    // isValid turns into nullopt.
    const Wandzeit w{QDate(j, mo, ta), QTime(h, mi, se)};
    if (!w.isValid())
        return std::nullopt;
    return w;
}

QString Format(const Wandzeit& t, const QString& muster)
{
    return Format(t.traeger(), muster);
}
