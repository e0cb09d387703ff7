#include "core/Wartungsdatum.h"

#include "core/Datensatzeditor.h"
#include "core/Hilfsfunktionen.h"

#include <cmath>

namespace {

constexpr qint64 kMsProTag = 86400000;

// "H:mm" or "H:mm:ss" read by hand, as the lists read thousands of these; any other form goes to
// the general parser, which gives the same answer more slowly.
QTime uhrzeit(QStringView t)
{
    const auto zahl = [&t](qsizetype von, qsizetype anzahl) {
        int wert = 0;
        for (qsizetype i = von; i < von + anzahl; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            wert = wert * 10 + (c - u'0');
        }
        return wert;
    };
    const qsizetype stunde = t.size() > 1 && t[1] == u':' ? 1 : 2;
    if ((t.size() == stunde + 3 || t.size() == stunde + 6) && t[stunde] == u':'
        && (t.size() == stunde + 3 || t[stunde + 3] == u':')) {
        const int h = zahl(0, stunde), m = zahl(stunde + 1, 2), s = t.size() == stunde + 6 ? zahl(stunde + 4, 2) : 0;
        if (h >= 0 && m >= 0 && s >= 0)
            return QTime(h, m, s); // invalid when out of range, as the parser would answer
    }
    for (const char* muster : {"H:mm:ss", "H:mm"}) {
        const QTime z = QTime::fromString(t.toString(), QLatin1String(muster));
        if (z.isValid())
            return z;
    }
    return {};
}

} // namespace

std::optional<Wandzeit> Gespeicherter_Zeitpunkt(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const auto datum = Datensatzeditor::datumLesen(v);
    if (!datum)
        return std::nullopt;
    const QString t = v.toString().trimmed();
    QTime zeit(0, 0);
    qsizetype trenner = t.indexOf(u' ', 6);
    if (trenner < 0)
        trenner = t.indexOf(u'T', 6);
    if (trenner > 0) {
        const QTime z = uhrzeit(QStringView(t).mid(trenner + 1).trimmed());
        if (z.isValid())
            zeit = z;
    }
    return Wandzeit{*datum, zeit};
}

std::optional<Wandzeit> Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt, const QVariant& Checkintervall)
{
    // An earlier version stored a typed interval as its text, in the setting's digits too.
    const auto intervall = Feldzahl(Checkintervall);
    if (!intervall)
        return std::nullopt;
    const double monate = *intervall;
    auto basis = Gespeicherter_Zeitpunkt(geprueft);
    if (!basis)
        basis = Gespeicherter_Zeitpunkt(erstellt);
    if (!basis)
        return std::nullopt;
    // Days and their fractions added to the stored moment as the old date arithmetic adds them:
    // on a clock without summer time, so a change of the clocks moves nothing.
    const qint64 ms = basis->zeit.msecsSinceStartOfDay() + std::llround(monate * 30.5 * double(kMsProTag));
    const qint64 tage = ms >= 0 ? ms / kMsProTag : -((-ms + kMsProTag - 1) / kMsProTag);
    return Wandzeit{basis->datum.addDays(tage), QTime::fromMSecsSinceStartOfDay(int(ms - tage * kMsProTag))};
}
