#pragma once

#include <QDateTime>
#include <QString>

// The number and date patterns of the old platform's Format function, in the current
// default QLocale (QLocale(); tests set it with QLocale::setDefault).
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
QString Format(const QDateTime& wert, const QString& muster);
QString Format(const QDate& wert, const QString& muster);

namespace FormatDetail {
/// |x| rounded to `stellen` decimals, halves away from zero, as integer and fraction digits.
void dezimalRunden(double x, int stellen, QString& ganz, QString& bruch);
} // namespace FormatDetail
