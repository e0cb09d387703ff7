/*
 * Tests the binary channel file. Bufferdatei::schreiben turns float channels into a file header,
 * one header per channel, 16-bit raw samples and an end byte, and lesen parses such bytes back or
 * reports why it refused them. Rundweg writes and reads in one step, so cases can compare raw
 * values and the values rescaled from them. A stored fixture covers an older layout, and a table
 * of damaged files pins down the kind, the offending value and the expected value of each refusal.
 */
#include "core/Bufferdatei.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// This is a view over the array's bytes without a copy, so the array must outlive every use of the
// span.
std::span<const uint8_t> bytes(const QByteArray& b)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size())};
}

// EXPECT rather than ASSERT: a missing fixture yields empty data, and the read that follows fails
// with its own message.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/archive/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

/// Writes the channels and reads them back (the written bytes stay alive in `datei`).
struct Rundweg
{
    QByteArray datei;
    Bufferdatei::Inhalt inhalt;

    // Channels are named K1, K2 and so on, all in bar, with a fixed recording time. The point
    // count is taken from the first channel, or 0 when there is none.
    Rundweg(const std::vector<std::vector<float>>& kanaele, float xSchritt = 0.001f)
    {
        std::vector<Bufferdatei::Schreibkanal> k;
        int nr = 0;
        for (const auto& werte : kanaele)
            k.push_back({QStringLiteral("K%1").arg(++nr), QStringLiteral("bar"), werte});
        const auto m = static_cast<int32_t>(kanaele.empty() ? 0 : kanaele.front().size());
        datei = Bufferdatei::schreiben(k, m, xSchritt, Wandzeit{QDate(2026, 12, 12), QTime(9, 41, 7)});
        auto r = Bufferdatei::lesen(bytes(datei));
        // On refusal the error kind is printed, and inhalt stays default-built with no channels,
        // so later at() calls throw instead of reading garbage.
        EXPECT_TRUE(r.inhalt) << "refused: " << r.fehler.art;
        if (r.inhalt)
            inhalt = std::move(*r.inhalt);
    }

    float wert(int kanal, size_t i) const
    {
        const Bufferdatei::Kanal& k = inhalt.kanaele.at(static_cast<size_t>(kanal));
        // Value = minimum + raw × (maximum - minimum) / 65536. For example, with range -4 to 4,
        // raw 65535 reads back as 4 - 8/65536.
        return Bufferdatei::Wert(k.kopf.Wertminimum, Bufferdatei::Schritt_lesen(k.kopf), Bufferdatei::Rohwert(k, i));
    }
    uint16_t roh(int kanal, size_t i) const { return Bufferdatei::Rohwert(inhalt.kanaele.at(static_cast<size_t>(kanal)), i); }
};

} // namespace

TEST(Bufferdatei, WriterPutsEveryByteWhereTheFormatSays)
{
    // One channel of two samples, assembled by hand from the format's tables.
    const std::vector<float> werte{1.0f, 3.0f};
    const Bufferdatei::Schreibkanal k{QStringLiteral("Atem"), QStringLiteral("mbar"), werte};
    // The expected bytes are built from fixed pieces, with the name left-justified to 40 bytes
    // with spaces. Both sides are compared as spaced hex strings, so a mismatch shows the
    // differing byte.
    const QByteArray ist = Bufferdatei::schreiben(std::span(&k, 1), 2, 0.001f,
                                                  Wandzeit{QDate(2024, 3, 15), QTime(14, 30, 21)});
    QByteArray soll = QByteArray::fromHex("12340250" "0001" "00000002");
    soll += QByteArray::fromHex("01" "202000000000" "0101" "0400" "586F" "73CA" "00000002" "00000000"
                                "00000000" "3A83126F" "73202020" "3309" "3F800000" "40400000");
    soll += "mbar";
    soll += QByteArray::fromHex("4189" "FFF0");
    soll += QByteArray("Atem").leftJustified(40, ' ');
    soll += QByteArray::fromHex("00000000" "0000" "FFFF" "00");
    EXPECT_EQ(ist.toHex(' ').toStdString(), soll.toHex(' ').toStdString());
}

TEST(Bufferdatei, RoundTrips)
{
    struct Fall
    {
        const char* name;
        std::vector<std::vector<float>> kanaele;
        // per channel and sample: expected raw value and value read back
        std::vector<std::vector<std::pair<uint16_t, float>>> soll;
    };
    // The writer maps the maximum to 65535, but reading scales by range/65536. For 2.0 in -4 to 4:
    // (2 + 4) × 65535 / 8 = 49151.25, stored as 49151. In the halves case, 2.5, 3.5 and 4.5 become
    // 2, 4 and 4. A constant channel stores raw 0 and reads back its value.
    const Fall faelle[] = {
        {"maximum reads back as max - (max - min) / 65536",
         {{-4.0f, 4.0f, 2.0f}},
         {{{0, -4.0f}, {65535, 4.0f - 8.0f / 65536}, {49151, 49151.0f * 8 / 65536 - 4.0f}}}},
        // step 1.0 exactly: 2.5 and 3.5 lie halfway between two steps
        {"halves go to the even raw value",
         {{0.0f, 65535.0f, 2.5f, 3.5f, 4.5f}},
         {{{0, 0.0f}, {65535, 65535.0f * 65535 / 65536}, {2, 2.0f * 65535 / 65536}, {4, 4.0f * 65535 / 65536},
           {4, 4.0f * 65535 / 65536}}}},
        {"constant channel", {{7.25f, 7.25f}}, {{{0, 7.25f}, {0, 7.25f}}}},
        // a single cannot hold 2000.0001: the maximum must still lie above the minimum
        {"constant channel too large for the 0.0001 step", {{2000.0f, 2000.0f}}, {{{0, 2000.0f}, {0, 2000.0f}}}},
        // minimum and maximum start from the first sample, not from +-9999
        {"values above 9999", {{10000.0f, 10002.0f}}, {{{0, 10000.0f}, {65535, 10002.0f - 2.0f / 65536}}}},
        {"two channels", {{1.0f, 2.0f}, {-1.0f, -3.0f}}, {{{0, 1.0f}, {65535, 2.0f - 1.0f / 65536}}, {{65535, -1.0f - 2.0f / 65536}, {0, -3.0f}}}},
    };
    // Each sample of each channel is checked for both its raw value and its rescaled value.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Rundweg r(f.kanaele);
        ASSERT_EQ(r.inhalt.kanaele.size(), f.kanaele.size());
        for (size_t k = 0; k < f.soll.size(); ++k)
            for (size_t i = 0; i < f.soll[k].size(); ++i) {
                SCOPED_TRACE(testing::Message() << "channel " << k + 1 << " sample " << i + 1);
                EXPECT_EQ(r.roh(static_cast<int>(k), i), f.soll[k][i].first);
                EXPECT_FLOAT_EQ(r.wert(static_cast<int>(k), i), f.soll[k][i].second);
            }
    }
}

TEST(Bufferdatei, LengthsFollowChannelAndPointCount)
{
    for (int n : {2, 4}) {
        SCOPED_TRACE(n);
        const int m = 12;
        const Rundweg r(std::vector<std::vector<float>>(static_cast<size_t>(n), std::vector<float>(m, 1.0f)));
        // Size = 10-byte file header + per channel (97-byte header + 2 bytes per sample) + 1 end
        // byte. For n = 2 and m = 12: 10 + 2 × 121 + 1 = 253.
        EXPECT_EQ(r.datei.size(), 10 + n * (97 + 2 * m) + 1);
        EXPECT_EQ(r.inhalt.kopf.kanaele, n);
        EXPECT_EQ(r.inhalt.kopf.Punktzahl, m);
        // Kanalkopf_offset(k, m) must land on the byte that holds the 1-based channel number k.
        for (int k = 1; k <= n; ++k)
            EXPECT_EQ(static_cast<uint8_t>(r.datei.at(static_cast<qsizetype>(Bufferdatei::Kanalkopf_offset(k, m)))), k);
    }
}

TEST(Bufferdatei, SamplesOfOneMillisecondGridReadBackAtOneTwoThreeMs)
{
    const Rundweg r({std::vector<float>(5, 0.5f)}, 0.001f);
    const Bufferdatei::Kanalkopf& k = r.inhalt.kanaele.at(0).kopf;
    EXPECT_FLOAT_EQ(k.xSchritt, 0.001f);
    EXPECT_EQ(k.Startindex, 0);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Bufferdatei::Zeit_ms(i, k.Startindex, k.xSchritt), i);
    // The time written as 9:41:07 reads back as 9:41:06, because the FAT time field counts seconds
    // in steps of two.
    EXPECT_EQ(Bufferdatei::Aufnahmezeitpunkt(k), (Wandzeit{QDate(2026, 12, 12), QTime(9, 41, 6)}));
    // The x unit is padded with spaces to four characters.
    EXPECT_EQ(k.xEinheit, QStringLiteral("s   "));
}

TEST(Bufferdatei, OldFileWithStartIndexOddBytesAndNoEndByteIsRead)
{
    const QByteArray d = fixture("alt_startindex_ohne_endbyte.bfs");
    const auto r = Bufferdatei::lesen(bytes(d));
    ASSERT_TRUE(r.inhalt);
    ASSERT_EQ(r.inhalt->kanaele.size(), 3u);
    const Bufferdatei::Kanal& k3 = r.inhalt->kanaele[2];
    // DOS code page letters become Windows-1252; the degree sign is the same byte in both.
    EXPECT_EQ(k3.kopf.Kanalname, QStringLiteral("Flaschendruck \u00dc\u00b0"));
    EXPECT_EQ(k3.kopf.Einheit, QStringLiteral("bar"));
    EXPECT_EQ(k3.kopf.xEinheit, QStringLiteral("sec "));
    EXPECT_EQ(k3.kopf.Startindex, 2);
    EXPECT_EQ(k3.kopf.Punktzahl, 77);
    const Bufferdatei::Kanal& k1 = r.inhalt->kanaele[0];
    const float schritt = Bufferdatei::Schritt_lesen(k1.kopf);
    EXPECT_FLOAT_EQ(Bufferdatei::Wert(k1.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(k1, 1)), 0.0f);
    EXPECT_FLOAT_EQ(Bufferdatei::Wert(k1.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(k1, 2)), 10.0f - 20.0f / 65536);
    // Sample 3 is the first after the start index, 2 ms per sample.
    EXPECT_EQ(Bufferdatei::Zeit_ms(3, 2, k1.kopf.xSchritt), 2);
    EXPECT_EQ(Bufferdatei::Zeit_ms(6, 2, k1.kopf.xSchritt), 8);
}

TEST(Bufferdatei, UmlautsAndDegreeSignInNamesRoundTrip)
{
    const std::vector<float> werte{1.0f};
    const Bufferdatei::Schreibkanal k{QStringLiteral("Flaschendruck \u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df \u00b0C"),
                                      QStringLiteral("\u00b0C"), werte};
    // An invalid Wandzeit is written as zero date and time fields.
    const QByteArray d = Bufferdatei::schreiben(std::span(&k, 1), 1, 0.001f, Wandzeit{});
    // In the file the German letters are in the DOS code page.
    EXPECT_TRUE(d.contains(QByteArray("Flaschendruck \x8E\x99\x9A\x84\x94\x81\xE1 \xB0" "C")));
    const auto r = Bufferdatei::lesen(bytes(d));
    ASSERT_TRUE(r.inhalt);
    EXPECT_EQ(r.inhalt->kanaele[0].kopf.Kanalname, k.Kanalname);
    EXPECT_EQ(r.inhalt->kanaele[0].kopf.Einheit, k.Einheit);
    // Without a valid date the FAT fields stay 0.
    EXPECT_FALSE(Bufferdatei::Aufnahmezeitpunkt(r.inhalt->kanaele[0].kopf));
}

TEST(Bufferdatei, MalformedFilesAreRefusedWithTheirReason)
{
    using F = Bufferdatei::Lesefehler;
    // Two channels of three samples: 10 + 2 × (97 + 6) + 1 = 217 bytes. The refusals below are
    // made by truncating this file or overwriting bytes in it.
    const QByteArray gut = Rundweg({{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}).datei; // 2 x 3 samples, 217 bytes
    // This copies the good file and overwrites bytes at the given offset: offset 4 holds the
    // channel count and offset 6 the point count.
    const auto mit = [&](int offset, const QByteArray& b) {
        QByteArray d = gut;
        d.replace(offset, b.size(), b);
        return d;
    };
    struct Fall
    {
        const char* name;
        QByteArray datei;
        F::Art art;
        int64_t wert;
        int64_t erwartet;
    };
    // The channel count is read as a signed 16-bit value, so 0x8000 gives -32768. A truncated file
    // reports its real size against the size needed without the end byte, 216 here. Offsets 10 +
    // 37 and 10 + 103 + 41 lie inside the first and second channel headers.
    const Fall faelle[] = {
        {"empty", {}, F::KeinDateikopf, 0, 10},
        {"cut in the file header", gut.left(9), F::KeinDateikopf, 9, 10},
        {"no channel", mit(4, QByteArray::fromHex("0000")), F::Kanalzahl, 0, 0},
        {"negative channel count", mit(4, QByteArray::fromHex("8000")), F::Kanalzahl, -32768, 0},
        {"point count beyond 2^31 - 1", mit(6, QByteArray::fromHex("80000000")), F::Punktzahl, 2147483648LL, 2147483647},
        // A sweep without a sample can only fill a window with the extremes' start values.
        {"point count 0", mit(6, QByteArray::fromHex("00000000")), F::KeineProben, 0, 0},
        {"cut in the last sample", gut.left(gut.size() - 2), F::ZuKurz, gut.size() - 2, gut.size() - 1},
        {"cut in the second channel header", gut.left(10 + 103 + 50), F::ZuKurz, 163, gut.size() - 1},
        {"more channels announced", mit(4, QByteArray::fromHex("0003")), F::ZuKurz, gut.size(), 10 + 3 * 103},
        {"more points announced", mit(6, QByteArray::fromHex("7FFFFFFF")), F::ZuKurz, gut.size(),
         10 + 2 * (97 + 2 * 2147483647LL)},
        {"maximum not a number", mit(10 + 103 + 41, QByteArray::fromHex("7FC00000")), F::Kanalkopf, 0, 0},
        {"minimum infinite", mit(10 + 37, QByteArray::fromHex("FF800000")), F::Kanalkopf, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto r = Bufferdatei::lesen(bytes(f.datei));
        EXPECT_FALSE(r.inhalt);
        EXPECT_EQ(r.fehler.art, f.art);
        EXPECT_EQ(r.fehler.wert, f.wert);
        EXPECT_EQ(r.fehler.erwartet, f.erwartet);
    }
    // The end byte alone may be missing.
    EXPECT_TRUE(Bufferdatei::lesen(bytes(gut.left(gut.size() - 1))).inhalt);
    // The channel in a header error is counted from 1: a fault in the second header reports 2.
    EXPECT_EQ(Bufferdatei::lesen(bytes(mit(10 + 103 + 41, QByteArray::fromHex("7FC00000")))).fehler.kanal, 2);
}
