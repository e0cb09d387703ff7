#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <optional>

/// A due moment as the wall clock shows it: a date and a time of day, bound to no time zone, so
/// that a list compares thousands of them without a look-up of the zone for each.
struct Wartungstermin
{
    QDate datum;
    QTime zeit;

    /// The same wall-clock moment as a local date and time.
    QDateTime lokal() const { return QDateTime(datum, zeit); }
    /// A local date and time as the wall clock shows it.
    static Wartungstermin aus(const QDateTime& lokal) { return {lokal.date(), lokal.time()}; }

    friend bool operator==(const Wartungstermin& a, const Wartungstermin& b)
    {
        return a.datum == b.datum && a.zeit == b.zeit;
    }
    friend bool operator<(const Wartungstermin& a, const Wartungstermin& b)
    {
        return a.datum < b.datum || (a.datum == b.datum && a.zeit < b.zeit);
    }
};

/// The moment a regulator's maintenance falls due: its last inspection `geprueft`, else its
/// creation `erstellt`, with the time of day as stored, plus Checkintervall months of 30.5 days
/// (an odd interval adds half a day, which moves an afternoon inspection to the next date). The
/// dates are read as stored: ISO text with or without a time, or a typed date such as
/// "01.02.2020" or "01.02.2020 14:05". nullopt without a date or an interval. The mailing's
/// maintenance list and the maintenance-list report both go by it.
std::optional<Wartungstermin> Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt,
                                              const QVariant& Checkintervall);
