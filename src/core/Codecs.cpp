/*
 * Converts between big-endian byte strings and the integers, singles, FAT dates and times, hex
 * text and check numbers the program uses. grosserWert underlies Bytes_zu_Long and both FAT text
 * readers. Pruefsumme reduces large sums through Quersumme. Out-of-range input is reported by
 * throwing CodecFehler with a kind. The German-letter mapping works in place on the caller's
 * bytes.
 */
#include "core/Codecs.h"

#include "platform/Ansi.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kLongMax = 2147483647;

uint8_t byteAt(const QByteArray& s, qsizetype i)
{
    return static_cast<uint8_t>(s.at(i));
}

// The big-endian value of all bytes of s, without the 32-bit limit (for the date fields).
int64_t grosserWert(const QByteArray& s)
{
    int64_t v = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The limit is checked after each byte, so v never leaves the int64 range. Bytes 00 00 00
        // 00 01 00 give 256, while 80 00 00 00 throws.
        v = v * 256 + byteAt(s, i);
        if (v > kLongMax)
            throw CodecFehler(CodecFehler::Ueberlauf, "overflow");
    }
    return v;
}

// Each German letter: DOS code, Windows-1252 code.
constexpr uint8_t kUmlaute[7][2] = {
    {132, 228}, {148, 246}, {129, 252}, {225, 223}, {142, 196}, {153, 214}, {154, 220}};

QByteArray ersetzen(QByteArray& s, int von, int nach)
{
    for (char& ch : s) {
        const auto b = static_cast<uint8_t>(ch);
        for (const auto& paar : kUmlaute) {
            // Each byte is compared by its original value, so it is mapped at most once. Bytes
            // found in no pair stay unchanged.
            if (b == paar[von]) {
                ch = static_cast<char>(paar[nach]);
                break;
            }
        }
    }
    return s;
}

QString zweistellig(int64_t v)
{
    // Pads to at least two digits: 5 becomes "05".
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

int32_t Bytes_zu_Long(const QByteArray& s)
{
    // Leading zero bytes may make the string longer than four bytes.
    return static_cast<int32_t>(grosserWert(s));
}

QByteArray Long_zu_Bytes(int64_t v, int n)
{
    if (n < 0)
        throw CodecFehler(CodecFehler::UngueltigesArgument, "invalid byte count");
    if (v < 0)
        throw CodecFehler(CodecFehler::UngueltigesArgument, "negative value");
    // For n of 8 or more every non-negative int64 fits, so no bound is checked. With n = 0 the
    // result is empty. For example, v = 256 with n = 1 throws.
    if (n < 8 && n > 0 && v >= (int64_t{1} << (8 * n)))
        throw CodecFehler(CodecFehler::UngueltigesArgument, "value does not fit");
    QByteArray out(n, '\0');
    for (int i = n - 1; i >= 0; --i) {
        out[i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
    return out;
}

int16_t Bytes_zu_Integer(const QByteArray& s)
{
    if (s.size() < 2)
        throw CodecFehler(CodecFehler::UngueltigesArgument, "fewer than two bytes");
    // Only the first two bytes are read. FF FE gives 65534, which becomes -2.
    int32_t v = byteAt(s, 0) * 256 + byteAt(s, 1);
    if (v > 32767)
        v -= 65536;
    return static_cast<int16_t>(v);
}

int32_t Bytes_zu_Word(const QByteArray& s)
{
    if (s.size() < 2)
        throw CodecFehler(CodecFehler::UngueltigesArgument, "fewer than two bytes");
    return byteAt(s, 0) * 256 + byteAt(s, 1);
}

float Bytes_zu_Single(const QByteArray& s)
{
    if (s.isEmpty())
        throw CodecFehler(CodecFehler::UngueltigesArgument, "empty byte string");
    const uint8_t b1 = byteAt(s, 0);
    const double vorzeichen = (b1 & 0x80) ? -1.0 : 1.0;
    const int64_t c = Bytes_zu_Long(s.mid(1));
    // The exponent is the low 7 bits of the first byte and bit 23 of c. For 3F 80 00 00, c =
    // 0x800000 and e = 127, so the mantissa is 1.0 and the result is 1.0.
    const int e = (b1 & 127) * 2 + ((c >> 23) & 1);
    if (e == 0)
        return 0.0f;
    if (e == 255)
        throw CodecFehler(CodecFehler::Ueberlauf, "infinity or not a number");
    // OR-ing in bit 23 yields 2^23 plus the 23 fraction bits whether or not the exponent's low bit
    // was set, giving a mantissa of 1.x.
    const double mantisse = static_cast<double>(c | (int64_t{1} << 23)) / 8388608.0;
    return static_cast<float>(vorzeichen * mantisse * std::ldexp(1.0, e - 127));
}

QByteArray Single_zu_Bytes(float x)
{
    // -0 compares equal to 0 and is written as all zeros too.
    if (x == 0.0f)
        return QByteArray(4, '\0');
    if (!std::isfinite(x))
        throw CodecFehler(CodecFehler::Ueberlauf, "infinity or not a number");
    uint32_t bits = 0;
    // The bits are copied out and then emitted most significant byte first, so the output does not
    // depend on the host's byte order.
    std::memcpy(&bits, &x, sizeof bits);
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[i] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return out;
}

QString DOSDatum_zu_Text(const QByteArray& s)
{
    const int64_t v = grosserWert(s);
    // The mask 480 picks bits 5..8 (month) and 65024 picks bits 9..15 (year). The value 33 reads
    // as "01.01.1980".
    return zweistellig(v & 31) + u'.' + zweistellig((v & 480) / 32) + u'.' + QString::number(1980 + (v & 65024) / 512);
}

QByteArray Datum_zu_DOSDatum(const QDate& d)
{
    // Day 1, month 1 of 1980 gives 33, written as bytes 00 21. An earlier year goes negative and a
    // year from 2108 on reaches 65536; in both cases Long_zu_Bytes throws.
    const int64_t v = (static_cast<int64_t>(d.year()) - 1980) * 512 + d.month() * 32 + d.day();
    return Long_zu_Bytes(v, 2);
}

QString DOSZeit_zu_Text(const QByteArray& s)
{
    const int64_t v = grosserWert(s);
    return zweistellig((v & 63488) / 2048) + u':' + zweistellig((v & 2016) / 32) + u':' + zweistellig(2 * (v & 31));
}

QByteArray Zeit_zu_DOSZeit(const QTime& t)
{
    // The seconds are halved and rounded down: 59 seconds are stored as 29.
    return Long_zu_Bytes(t.hour() * 2048 + t.minute() * 32 + t.second() / 2, 2);
}

QString Bytes_zu_Hex(const QByteArray& s)
{
    return QString::fromLatin1(s.toHex().toUpper());
}

QByteArray OEM_zu_ANSI(QByteArray& s)
{
    return ersetzen(s, 0, 1);
}

QByteArray ANSI_zu_OEM(QByteArray& s)
{
    return ersetzen(s, 1, 0);
}

double Ziffern_zu_Zahl(const QString& s)
{
    QString ziffern;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            ziffern.append(c);
    // A long run of digits becomes an approximate double.
    return ziffern.isEmpty() ? 0.0 : ziffern.toDouble();
}

double Pruefsumme(const QByteArray& s)
{
    double summe = 0;
    for (char ch : s)
        summe += static_cast<uint8_t>(ch);
    // The sum is reduced only above 99. "AB" gives 65 + 66 = 131, which reduces to 1 + 3 + 1 = 5.
    if (summe <= 99)
        return summe;
    QString text = QString::number(static_cast<qint64>(summe));
    return Quersumme(text, 2);
}

double Pruefsumme(const QString& s)
{
    return Pruefsumme(Ansi::encode(s));
}

int16_t Quersumme(QString& s, int16_t d)
{
    // The limit d = 2 allows sums up to 99.
    const double grenze = std::pow(10.0, d) - 1;
    for (;;) {
        int64_t summe = 0;
        for (QChar c : s) {
            if (c < u'0' || c > u'9')
                throw CodecFehler(CodecFehler::Typfehler, "not a digit");
            summe += c.unicode() - u'0';
        }
        if (summe <= grenze) {
            // This can only be reached when d is 5 or more.
            if (summe > 32767)
                throw CodecFehler(CodecFehler::Ueberlauf, "digit sum beyond 16 bits");
            return static_cast<int16_t>(summe);
        }
        // A digit sum of one digit is its own digit sum: below one digit it would never end.
        if (summe < 10)
            throw CodecFehler(CodecFehler::UngueltigesArgument, "digit count below 1");
        // s is overwritten with each intermediate sum, and the caller sees the last one. For d = 1
        // and eleven 9s, the sums are 99, then 18, then 9, which is returned.
        s = QString::number(summe);
    }
}
