#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The number and date patterns of the old platform's Format function. Numbers follow the
// current default QLocale (QLocale(); tests set it with QLocale::setDefault), dates follow
// Regionalformat().
//
// Numbers: "0" a digit always shown, "#" a digit shown when needed, "." the locale's decimal
// sign (kept even when no decimals follow, as the old platform's Format does), "," in the integer part the
// locale's group separator. Rounding works on the 15-digit decimal form of the value and takes
// halves away from zero (2.675 -> "2.68", -0.25 -> "-0.3" with "0.0"). A negative value that
// rounds to zero keeps its sign ("-0.0"), as there.
//
// Dates: the named patterns "General Date", "Short Date", "Long Date", "Short Time",
// "Long Time", or a pattern of d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// n nn (minutes), yy yyyy, h hh, s ss, "/" (the locale's date separator), ":" and literals.
// "Short Date" is the locale's short date with a four-digit year (11.12.2026).
QString Format(double wert, const QString& muster);
/// The locale of every date the program writes or reads as regional text: the default QLocale,
/// or, where that is C or POSIX (a system without regional settings, whose short date is
/// "d MMM yyyy"), the locale of the interface language (G().cfg.Sprache; English when that
/// names no locale), so that a date is always a short date of digits.
QLocale Regionalformat();
/// A date and time read from a text in a regional form, only in forms that cannot be another
/// moment: the database's ISO form "yyyy-MM-dd[ HH:mm[:ss]]"; the regional short date with a
/// four-digit year (day and month with or without a leading zero), alone or with the regional
/// long or short time (and "H:mm[:ss]" where the regional times have no AM/PM); the German form
/// "d.M.yyyy[ H:mm[:ss]]"; the US-English form "M/d/yyyy h:mm[:ss] AM/PM" when its day is above
/// 12 or equals its month. A text written under another regional setting reads as the same
/// moment or as none. nullopt when the text is no date.
std::optional<QDateTime> Regionaldatum_lesen(const QString& text);
QString Format(const QDateTime& wert, const QString& muster);
QString Format(const QDate& wert, const QString& muster);

namespace FormatDetail {
/// |x| rounded to `stellen` decimals, halves away from zero, as integer and fraction digits.
void dezimalRunden(double x, int stellen, QString& ganz, QString& bruch);
} // namespace FormatDetail
