#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <stdexcept>

// Conversions between the binary fields of the buffer file, the device frames and the chip
// card record and the values the program works with. Byte strings are QByteArray; all
// multi-byte integers are big-endian. A value out of range throws CodecFehler.

class CodecFehler : public std::runtime_error
{
public:
    enum Art { Ueberlauf = 6, UngueltigesArgument = 5, Typfehler = 13 };
    CodecFehler(Art art, const char* was)
        : std::runtime_error(was), art(art)
    {
    }
    Art art;
};

/// Unsigned big-endian number of any length; above 2147483647 throws Ueberlauf; "" -> 0.
int32_t Bytes_zu_Long(const QByteArray& s);
/// n bytes, most significant first; negative or too large values throw UngueltigesArgument.
QByteArray Long_zu_Bytes(int64_t v, int n);
/// Signed 16-bit from the first two bytes; fewer than two throw UngueltigesArgument.
int16_t Bytes_zu_Integer(const QByteArray& s);
/// Unsigned 16-bit (0..65535) from the first two bytes; fewer than two throw UngueltigesArgument.
int32_t Bytes_zu_Word(const QByteArray& s);
/// IEEE single, big-endian; exponent 0 gives 0 (no subnormals, no negative zero);
/// exponent 255 throws Ueberlauf; "" throws UngueltigesArgument.
float Bytes_zu_Single(const QByteArray& s);
/// The IEEE-754 pattern of x, big-endian; zero (also -0) gives 00 00 00 00.
QByteArray Single_zu_Bytes(float x);

/// FAT date: "dd.MM.yyyy" without checking the fields.
QString DOSDatum_zu_Text(const QByteArray& s);
/// FAT date of d; years outside 1980..2107 throw UngueltigesArgument.
QByteArray Datum_zu_DOSDatum(const QDate& d);
/// FAT time: "hh:mm:ss", seconds always even.
QString DOSZeit_zu_Text(const QByteArray& s);
/// FAT time of t (seconds rounded down to even).
QByteArray Zeit_zu_DOSZeit(const QTime& t);

/// Two upper-case hex digits per byte, no separator.
QString Bytes_zu_Hex(const QByteArray& s);

/// German letters from the DOS code page to Windows-1252, in place; returns a copy.
QByteArray OEM_zu_ANSI(QByteArray& s);
/// German letters from Windows-1252 to the DOS code page, in place; returns a copy.
QByteArray ANSI_zu_OEM(QByteArray& s);

/// The digits 0-9 of the text joined and read as a number ("CP=12.5 bar" -> 125); none -> 0.
double Ziffern_zu_Zahl(const QString& s);

/// Check number of a text: the sum of its ANSI codes, reduced by digit sums to at most 99.
double Pruefsumme(const QByteArray& s);
double Pruefsumme(const QString& s);
/// Repeated digit sum until it has at most d digits; s is changed to the last sum reduced.
/// A character that is not a digit throws Typfehler; a d below 1 that would never be reached
/// throws UngueltigesArgument; a sum beyond 32767 throws Ueberlauf.
int16_t Quersumme(QString& s, int16_t d);
