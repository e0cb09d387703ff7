/*
 * Converts between QString and single-byte Windows-1252 text. decode and encode map the bytes
 * 0x80..0x9F through the table and every other byte to the code point of the same value. fromBytes
 * and toBytes treat the bytes as plain Latin-1 without the table. darstellbar is true when a text
 * comes back unchanged from encode followed by decode.
 */
#include "platform/Ansi.h"

namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; 0 marks the five unassigned codes,
// which decode to the C1 control of the same value, as the Windows API does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

} // namespace

namespace Ansi {

QString decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // These code points encode to the byte of the same value. All others are searched in the
        // table, and '?' stands in for one that is not found.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0)) {
            out.append(static_cast<char>(c));
            continue;
        }
        char found = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == c) {
                found = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(found);
    }
    return out;
}

bool darstellbar(const QString& text)
{
    return decode(encode(text)) == text;
}

QString fromBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray toBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(static_cast<char>(c.unicode() & 0xFF));
    return out;
}

} // namespace Ansi
