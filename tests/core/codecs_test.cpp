/*
 * Checks the byte, date, time, code page and checksum codecs against fixed vectors and round
 * trips. Each conversion in KnownVectors is a Row. A Row either formats its result as text and
 * compares it with the expected text, or it must throw a CodecFehler of the expected kind. The
 * later tests cover two things: that Single_zu_Bytes and Bytes_zu_Single undo each other, and that
 * ANSI_zu_OEM converts its argument in place and OEM_zu_ANSI reverses it.
 */
#include "core/Codecs.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Turns hex text into raw bytes, so each vector is written in the same byte order the codecs read.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(QByteArray(h));
}

// One row per conversion: a call that yields a text (numbers formatted) or throws.
struct Row
{
    const char* name;
    std::function<QString()> call;
    // The wanted text is compared only when it is present. When it is absent, the call must throw
    // instead.
    std::optional<QString> want;              // nullopt: must throw
    // This is read only for rows without a wanted text. Throwing rows that fail through overflow
    // can leave it at its default.
    CodecFehler::Art fehler = CodecFehler::Ueberlauf;
};

// Uses 'g' format with 15 significant digits, so whole numbers up to 15 digits print exactly and
// without a decimal point. For example, 2147483647 stays "2147483647" and 1.0 prints as "1".
QString num(double v)
{
    return QString::number(v, 'g', 15);
}

// The DOS vectors follow the packed DOS layout. 0x3988 splits into year bits 28, month 12 and day
// 8, which gives 08.12.2008. 0x53CF splits into hour 10, minute 30 and 15 two-second units, which
// gives 10:30:30. Encoding the odd second 31 gives the same 53CF, because seconds are halved and
// rounded down. 23:59:59 becomes hour 23, minute 59 and unit 29, which is BF7D.
TEST(Codecs, KnownVectors)
{
    // The Pruefsumme rows trace the reduction of sums above 99. "ab" is 97+98=195, whose digits
    // give 15. "abc" is 294, which also gives 15. "c" is exactly 99 and stays 99. "d" is 100 and
    // gives 1. "Integer 80 00" passes three bytes, and only the first two decide the value.
    // Bytes_zu_Long overflows at 80000000, which is one past 2147483647. The expected 12 for the
    // umlaut is the digit sum of its one-byte ANSI code.
    const Row rows[] = {
        {"Long max", [] { return num(Bytes_zu_Long(hex("7FFFFFFF"))); }, QStringLiteral("2147483647")},
        {"Long leading zeros", [] { return num(Bytes_zu_Long(hex("0000000001"))); }, QStringLiteral("1")},
        {"Long empty", [] { return num(Bytes_zu_Long({})); }, QStringLiteral("0")},
        {"Long overflow", [] { return num(Bytes_zu_Long(hex("80000000"))); }, std::nullopt, CodecFehler::Ueberlauf},
        {"Long_zu_Bytes 258", [] { return Bytes_zu_Hex(Long_zu_Bytes(258, 2)); }, QStringLiteral("0102")},
        {"Long_zu_Bytes n=0", [] { return Bytes_zu_Hex(Long_zu_Bytes(5, 0)); }, QString()},
        {"Long_zu_Bytes too large", [] { return Bytes_zu_Hex(Long_zu_Bytes(65536, 2)); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"Long_zu_Bytes negative", [] { return Bytes_zu_Hex(Long_zu_Bytes(-1, 4)); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"Integer FF FE", [] { return num(Bytes_zu_Integer(hex("FFFE"))); }, QStringLiteral("-2")},
        {"Integer 80 00", [] { return num(Bytes_zu_Integer(hex("8000AB"))); }, QStringLiteral("-32768")},
        {"Integer one byte", [] { return num(Bytes_zu_Integer(hex("01"))); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"Word FF FE", [] { return num(Bytes_zu_Word(hex("FFFE"))); }, QStringLiteral("65534")},
        {"Word one byte", [] { return num(Bytes_zu_Word(hex("FF"))); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"Single 1.0", [] { return num(Bytes_zu_Single(hex("3F800000"))); }, QStringLiteral("1")},
        {"Single negative zero", [] { return num(Bytes_zu_Single(hex("80000000"))); }, QStringLiteral("0")},
        {"Single subnormal", [] { return num(Bytes_zu_Single(hex("007FFFFF"))); }, QStringLiteral("0")},
        {"Single infinity", [] { return num(Bytes_zu_Single(hex("7F800000"))); }, std::nullopt,
         CodecFehler::Ueberlauf},
        {"Single empty", [] { return num(Bytes_zu_Single({})); }, std::nullopt, CodecFehler::UngueltigesArgument},
        {"Single_zu_Bytes 1", [] { return Bytes_zu_Hex(Single_zu_Bytes(1.0f)); }, QStringLiteral("3F800000")},
        {"Single_zu_Bytes -2", [] { return Bytes_zu_Hex(Single_zu_Bytes(-2.0f)); }, QStringLiteral("C0000000")},
        {"Single_zu_Bytes 0.001", [] { return Bytes_zu_Hex(Single_zu_Bytes(0.001f)); }, QStringLiteral("3A83126F")},
        {"Single_zu_Bytes 1000", [] { return Bytes_zu_Hex(Single_zu_Bytes(1000.0f)); }, QStringLiteral("447A0000")},
        {"Single_zu_Bytes -0", [] { return Bytes_zu_Hex(Single_zu_Bytes(-0.0f)); }, QStringLiteral("00000000")},
        {"DOS date", [] { return DOSDatum_zu_Text(hex("3988")); }, QStringLiteral("08.12.2008")},
        {"DOS date zero", [] { return DOSDatum_zu_Text(hex("0000")); }, QStringLiteral("00.00.1980")},
        {"DOS date empty", [] { return DOSDatum_zu_Text({}); }, QStringLiteral("00.00.1980")},
        {"Datum_zu_DOSDatum", [] { return Bytes_zu_Hex(Datum_zu_DOSDatum(QDate(2008, 12, 8))); },
         QStringLiteral("3988")},
        {"Datum before 1980", [] { return Bytes_zu_Hex(Datum_zu_DOSDatum(QDate(1979, 12, 31))); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"Datum after 2107", [] { return Bytes_zu_Hex(Datum_zu_DOSDatum(QDate(2108, 1, 1))); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"DOS time", [] { return DOSZeit_zu_Text(hex("53CF")); }, QStringLiteral("10:30:30")},
        {"DOS time empty", [] { return DOSZeit_zu_Text({}); }, QStringLiteral("00:00:00")},
        {"Zeit_zu_DOSZeit odd second", [] { return Bytes_zu_Hex(Zeit_zu_DOSZeit(QTime(10, 30, 31))); },
         QStringLiteral("53CF")},
        {"Zeit_zu_DOSZeit 23:59:59", [] { return Bytes_zu_Hex(Zeit_zu_DOSZeit(QTime(23, 59, 59))); },
         QStringLiteral("BF7D")},
        {"Hex", [] { return Bytes_zu_Hex(hex("0AFF")); }, QStringLiteral("0AFF")},
        {"Hex empty", [] { return Bytes_zu_Hex({}); }, QString()},
        {"Ziffern", [] { return num(Ziffern_zu_Zahl(QStringLiteral("CP=12.5 bar"))); }, QStringLiteral("125")},
        {"Ziffern sign dropped", [] { return num(Ziffern_zu_Zahl(QStringLiteral("-3"))); }, QStringLiteral("3")},
        {"Ziffern none", [] { return num(Ziffern_zu_Zahl(QStringLiteral("abc"))); }, QStringLiteral("0")},
        {"Pruefsumme empty", [] { return num(Pruefsumme(QString())); }, QStringLiteral("0")},
        {"Pruefsumme A", [] { return num(Pruefsumme(QStringLiteral("A"))); }, QStringLiteral("65")},
        {"Pruefsumme ab", [] { return num(Pruefsumme(QStringLiteral("ab"))); }, QStringLiteral("15")},
        {"Pruefsumme abc", [] { return num(Pruefsumme(QStringLiteral("abc"))); }, QStringLiteral("15")},
        {"Pruefsumme exactly 99", [] { return num(Pruefsumme(QStringLiteral("c"))); }, QStringLiteral("99")},
        {"Pruefsumme exactly 100", [] { return num(Pruefsumme(QStringLiteral("d"))); }, QStringLiteral("1")},
        {"Pruefsumme umlaut counts its ANSI code", [] { return num(Pruefsumme(QStringLiteral("ä"))); },
         QStringLiteral("12")},
        {"Quersumme repeats", [] { QString s = QStringLiteral("99999"); return num(Quersumme(s, 1)); },
         QStringLiteral("9")},
        // A digit count of 0 can never be reached by a non-zero sum: this looped for ever.
        {"Quersumme d 0", [] { QString s = QStringLiteral("5"); return num(Quersumme(s, 0)); }, std::nullopt,
         CodecFehler::UngueltigesArgument},
        {"Quersumme d 0 of zeros", [] { QString s = QStringLiteral("00"); return num(Quersumme(s, 0)); },
         QStringLiteral("0")},
        {"Quersumme beyond 16 bits", [] { QString s = QString(4000, u'9'); return num(Quersumme(s, 5)); },
         std::nullopt, CodecFehler::Ueberlauf},
        {"Quersumme non-digit", [] { QString s = QStringLiteral("1a"); return num(Quersumme(s, 2)); },
         std::nullopt, CodecFehler::Typfehler},
    };
    // SCOPED_TRACE attaches the row name to any failure inside this iteration.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.want) {
            EXPECT_EQ(r.call(), *r.want);
        } else {
            // Only CodecFehler is caught here. Any other exception type escapes to gtest and fails
            // the test.
            try {
                r.call();
                // This line is reached only when the call returned normally.
                ADD_FAILURE() << "no error raised";
            } catch (const CodecFehler& e) {
                EXPECT_EQ(e.art, r.fehler);
            }
        }
    }
}

TEST(Codecs, SingleRoundTripsEveryKindOfNormalValue)
{
    // The list includes the largest finite float and the smallest normal float, which are the two
    // ends of the normal range.
    const float values[] = {1.0f, -1.5f, std::ldexp(1.0f, -29), std::ldexp(1.0f, 30), 3.4028235e38f,
                            1.17549435e-38f, -0.1f, 12345.678f, 4.847f};
    for (float v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Bytes_zu_Single(Single_zu_Bytes(v)), v);
    }
    // A sweep over many exponents and fractions.
    for (int e = -126; e <= 127; e += 7)
        for (float f : {1.0f, 1.25f, 1.999999f}) {
            // The exponent runs -126, -119 and so on up to 126. Each exponent is tried with the
            // lowest, a middle and a near-maximal fraction.
            const float v = std::ldexp(f, e);
            // ASSERT stops at the first mismatch, and the streamed exponent shows where it
            // happened.
            ASSERT_EQ(Bytes_zu_Single(Single_zu_Bytes(v)), v) << e;
        }
}

TEST(Codecs, CodePagesSwapOnlyTheGermanLetters)
{
    // The length 13 is given explicitly, so the exact bytes are taken as written.
    QByteArray ansi("\xE4\xF6\xFC\xDF\xC4\xD6\xDC xyz \xE9", 13);
    QByteArray kopie = ansi;
    // The spaces, "xyz" and the final byte must come out unchanged. Only the letters listed before
    // them are swapped.
    const QByteArray oem = ANSI_zu_OEM(kopie);
    EXPECT_EQ(kopie, oem) << "the argument is changed in place";
    EXPECT_EQ(oem, QByteArray("\x84\x94\x81\xE1\x8E\x99\x9A xyz \xE9", 13));
    // Converting the converted copy back must restore the original bytes.
    EXPECT_EQ(OEM_zu_ANSI(kopie), ansi);
}

TEST(Codecs, ChipCardRecordCheckNumberFitsOnePass)
{
    // 197 characters of code 255 is the largest sum a record can have.
    const QByteArray satz(197, '\xFF');
    // 197 × 255 = 50235, and its digits sum to 15. A single reduction pass therefore already lands
    // within 0..99.
    const double p = Pruefsumme(satz);
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 99);
    EXPECT_EQ(p, 15); // 197 x 255 = 50235, digit sum 15
}

} // namespace
