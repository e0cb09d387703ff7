#pragma once

#include <QString>

#include <optional>

// Number conversions with the original platform's rules. Users type a decimal comma or point;
// numbers are written back with a decimal point.
namespace Zahlen {

/// Leading number of the text ("." as decimal sign, stops at the first other character, "" -> 0).
double Val(const QString& s);
/// Parses a whole text as a number; nullopt when it is not one. The one reader of number texts:
/// it reads every text the number patterns write under any locale back to the number shown. A
/// single comma or point is the decimal sign ("1,234" is 1.234 under every locale); in a text
/// with both, the last one is the decimal sign and the other separates groups of three
/// ("1,234.5", "1.234,5", "-1.015,3"); several of one kind only separate groups ("1.234.567").
/// The locale's own separators (a narrow space between groups), minus and plus signs and
/// exponent are read too, as are decimal digits of every script, the direction marks some
/// locales put around a sign, and the Arabic decimal and group signs under every locale: every
/// text QLocale writes for a number reads back as that number.
std::optional<double> parse(const QString& s);
/// The text with the decimal digits of every script as 0 to 9 and without the direction marks
/// (LRM, RLM, ALM) some locales put around signs and between the parts of a date; every other
/// character as it stands.
QString lateinisch(const QString& s);
/// The text as a Latin keyboard would have typed it: lateinisch(s) with the Arabic decimal and
/// group signs (U+066B, U+066C) as "." and "," and the minus sign U+2212 as "-"; every other
/// character as it stands.
QString lateinischeZeichen(const QString& s);
/// Val() of a typed text as a Latin keyboard would have typed it (lateinischeZeichen), so that a
/// number typed on a keyboard of the setting is not read as 0; whatever Val() read, it reads
/// alike ("1,5" is 1).
double eingabe(const QString& s);
/// True when parse() succeeds.
bool IsNumeric(const QString& s);
/// Round to nearest, halves to even (CInt / CLng).
long long runden(double x);
/// Round(x, stellen): x rounded to `stellen` decimals, halves to even on x * 10^stellen
/// (Round(0.125, 2) = 0.12, Round(0.375, 2) = 0.38).
double runden(double x, int stellen);
/// A number as text with a decimal point and no needless zeros (4.847, 12000, -10).
QString text(double x);
/// A single-precision number as the platform wrote it into a text: up to seven significant
/// digits, no needless zeros, the locale's decimal sign (2500, -10,2).
QString singleText(float x);

} // namespace Zahlen

/// The text with its first comma turned into a point; unchanged when empty or without a comma.
QString Komma_zu_Punkt(const QString& text);
