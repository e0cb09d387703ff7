#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

/// A moment as the wall clock shows it: a date and a time of day, bound to no time zone. The
/// date of a recording, a regulator's inspection date, the start and end of a series and a
/// maintenance due moment are such values. A time the clocks skip in spring (02:30 on the day
/// summer time starts) reads, shows, stores and compares as written, and a time of the repeated
/// autumn hour compares by its digits; a list compares thousands of them without a look-up of
/// the zone. Never pass one through a local QDateTime: there a skipped time is invalid, and a
/// comparison with one goes by instants, off by the zone's offset.
struct Wandzeit
{
    QDate datum;
    QTime zeit;

    bool isValid() const { return datum.isValid() && zeit.isValid(); }
    /// A local date and time as the wall clock shows it.
    static Wandzeit aus(const QDateTime& lokal) { return {lokal.date(), lokal.time()}; }
    /// Now on the program's wall clock (platform/Wanduhr.h, which tests set).
    static Wandzeit jetzt();
    /// The same digits on a QDateTime in UTC, which no zone shifts or refuses: to format them.
    QDateTime traeger() const { return QDateTime(datum, zeit, Qt::UTC); }
    /// The same moment to the minute (seconds 0).
    Wandzeit aufMinute() const { return {datum, QTime(zeit.hour(), zeit.minute())}; }
    /// s seconds later on the wall clock: no change of the clocks adds or skips an hour.
    Wandzeit plusSekunden(qint64 s) const;
    /// Seconds from here to b on the wall clock.
    qint64 sekundenBis(const Wandzeit& b) const { return traeger().secsTo(b.traeger()); }
    /// The stored form "yyyy-MM-dd HH:mm:ss"; empty when the moment is not valid.
    QString iso() const;
    /// A moment the database stores as text: "yyyy-MM-dd", alone (midnight) or with " HH:mm"
    /// or " HH:mm:ss" ("T" in place of the blank). The date and the time are read apart, so
    /// that a time the clocks skip reads as written. nullopt for any other text.
    static std::optional<Wandzeit> isoLesen(QStringView text);

    friend bool operator==(const Wandzeit& a, const Wandzeit& b) { return a.datum == b.datum && a.zeit == b.zeit; }
    friend bool operator!=(const Wandzeit& a, const Wandzeit& b) { return !(a == b); }
    friend bool operator<(const Wandzeit& a, const Wandzeit& b)
    {
        return a.datum < b.datum || (a.datum == b.datum && a.zeit < b.zeit);
    }
    friend bool operator>(const Wandzeit& a, const Wandzeit& b) { return b < a; }
    friend bool operator<=(const Wandzeit& a, const Wandzeit& b) { return !(b < a); }
    friend bool operator>=(const Wandzeit& a, const Wandzeit& b) { return !(a < b); }
};


/// t with a date pattern of Format (core/Format.h), its date and time as written.
QString Format(const Wandzeit& t, const QString& muster);
