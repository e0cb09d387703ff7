#include "core/Wartungsdatum.h"

#include "core/Datensatzeditor.h"

#include <cmath>

namespace {

// A stored date with its time of day: the date as Datensatzeditor reads it, the time from a
// "H:mm" or "H:mm:ss" after a blank or "T" behind it; midnight when there is none.
std::optional<QDateTime> zeitpunkt(const QVariant& v)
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
        const QString rest = t.mid(trenner + 1).trimmed();
        for (const char* muster : {"H:mm:ss", "H:mm"}) {
            const QTime z = QTime::fromString(rest, QLatin1String(muster));
            if (z.isValid()) {
                zeit = z;
                break;
            }
        }
    }
    return QDateTime(*datum, zeit, Qt::UTC);
}

} // namespace

std::optional<QDateTime> Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt,
                                         const QVariant& Checkintervall)
{
    if (Checkintervall.isNull() || !Checkintervall.isValid())
        return std::nullopt;
    bool ok = false;
    const double monate = Checkintervall.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    auto basis = zeitpunkt(geprueft);
    if (!basis)
        basis = zeitpunkt(erstellt);
    if (!basis)
        return std::nullopt;
    // Days and their fractions added to the stored moment as the old date arithmetic adds them:
    // on a clock without summer time, so a change of the clocks moves nothing.
    const QDateTime f = basis->addMSecs(std::llround(monate * 30.5 * 86400000.0));
    return QDateTime(f.date(), f.time());
}
