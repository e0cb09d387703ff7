/*
 * Checks the frame parser against frames built by FrameParser::bauen. It covers word decoding, the
 * plausibility limits, the live search that picks a frame by drive state and by what follows it,
 * and the stream reader that walks a recording frame by frame. Small helpers compose and cut byte
 * sequences so each table row names its bytes. The stream cases collect the breathing word of each
 * step, with -1 for a lost frame, and compare the whole sequence.
 */
#include "devices/FrameParser.h"

#include <gtest/gtest.h>

#include <vector>

using FrameParser::LiveFund;
using FrameParser::Messtelegramm;
using Bytes = std::vector<uint8_t>;

namespace {

// Volume is fixed at 100 and bottle at 145, so a case varies only breathing, middle pressure and
// sensor. With selector 0 the cases expect the 8-byte form, with selector 1 or 2 the 11-byte form.
Bytes frame(int16_t atem, int16_t mittel, uint8_t selektor = 0, int16_t sensor = 0)
{
    Messtelegramm t;
    t.volumen = 100;
    t.atem = atem;
    t.mittel = mittel;
    t.flasche = 145;
    t.selektor = selektor;
    t.sensor = sensor;
    return FrameParser::bauen(t);
}

// Takes the left side by value so concatenations chain without touching the operands; kurz +
// Bytes{0xEE} is the 8 frame bytes followed by one sync byte.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Truncates a copy to its first n bytes to model a frame only partly arrived; the cases only
// shrink, so resize never pads here.
Bytes cut(Bytes a, std::size_t n)
{
    a.resize(n);
    return a;
}

} // namespace

TEST(FrameParser, WordsAreBigEndianAndSigned)
{
    // The high byte comes first: 0x80,0x00 is the lowest signed 16-bit value, while Bytes_zu_Word
    // reads 0xFF,0xFE unsigned as 65534.
    EXPECT_EQ(FrameParser::Bytes_zu_Integer(0xFF, 0xFF), -1);
    EXPECT_EQ(FrameParser::Bytes_zu_Integer(0x80, 0x00), -32768);
    EXPECT_EQ(FrameParser::Bytes_zu_Word(0xFF, 0xFE), 65534);
    // The 8-byte layout as this frame shows it: the sync byte, then the volume word read both
    // signed (-1) and unsigned (65535), the breathing word, the middle word 0x0102, and a single
    // bottle byte.
    const Messtelegramm t = FrameParser::lesen(Bytes{0xEE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x80});
    EXPECT_EQ(t.volumen, -1);
    EXPECT_EQ(t.volumenU, 65535);
    EXPECT_EQ(t.atem, -1);
    EXPECT_EQ(t.mittel, 0x0102);
    EXPECT_EQ(t.flasche, 0x80);
}

TEST(FrameParser, PlausibilityLimits)
{
    struct Row { const char* name; int16_t atem; int16_t mittel; bool ok; };
    // The factors passed below turn raw words into pressures. 1000 × 0.03 = 30 mbar is the last
    // breathing value kept, and 1001 gives 30.03 and is dropped. 4247 × 0.0073 ≈ 31.0 bar is above
    // the middle-pressure limit, and any negative middle word fails.
    const Row rows[] = {
        {"30 mbar passes", 1000, 1000, true},
        {"30.03 mbar is dropped", 1001, 1000, false},
        {"-30.03 mbar is dropped", -1001, 1000, false},
        {"middle pressure 0 passes", 0, 0, true},
        {"negative middle pressure is dropped", 0, -1, false},
        {"31 bar middle pressure is dropped", 0, 4247, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FrameParser::plausibel(r.atem, r.mittel, 0.03f, 0.0073f), r.ok);
    }
}

TEST(FrameParser, LiveSearchByDriveStateAndArrival)
{
    const Bytes kurz = frame(10, 1300);
    const Bytes sensor = frame(10, 1300, 1, 215);
    // A full 14-byte poll answer: the 11-byte frame plus a second selector 2 and the word 0x03E8,
    // which is read back below as sensor6 = 1000.
    Bytes abfrage = frame(10, 1300, 1, 215);
    abfrage = abfrage + Bytes{2, 0x03, 0xE8};
    struct Row {
        const char* name;
        Bytes daten;
        bool motor;
        LiveFund::Art art;
        std::size_t start;
        int laenge;
    };
    // While the motor runs, a frame counts only when a sync byte follows it at offset 8 or 11, so
    // a frame at the very end reports KeinSync. When stopped, 11 or 14 bytes are taken and 10, 12
    // or 13 wait as Unvollstaendig. The start is the offset of the sync used: 12 when the first
    // sync has the plain bytes 8 and 11 at those offsets.
    const Row rows[] = {
        {"8-byte frame before a sync", kurz + Bytes{0xEE}, true, LiveFund::Telegramm, 0, 8},
        {"11-byte frame before a sync", sensor + Bytes{0xEE}, true, LiveFund::Telegramm, 0, 11},
        {"11-byte frame with nothing after it is kept", sensor, true, LiveFund::KeinSync, 0, 0},
        {"fewer than 8 bytes from the sync", Bytes{1, 2} + cut(kurz, 5), true, LiveFund::Unvollstaendig, 2, 0},
        {"8 to 10 bytes while driving", cut(sensor, 9), true, LiveFund::Unvollstaendig, 0, 0},
        {"no sync at all", Bytes{1, 2, 3}, false, LiveFund::KeinSync, 0, 0},
        {"a sync without a frame is skipped", Bytes{0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} + kurz + Bytes{0xEE},
         true, LiveFund::Telegramm, 12, 8},
        {"poll answer complete", abfrage, false, LiveFund::Telegramm, 0, 14},
        {"poll answer without sensor 6", sensor, false, LiveFund::Telegramm, 0, 11},
        {"poll answer cut after 12 bytes", cut(abfrage, 12), false, LiveFund::Unvollstaendig, 0, 0},
        {"poll answer cut after 13 bytes", cut(abfrage, 13), false, LiveFund::Unvollstaendig, 0, 0},
        {"poll answer of 10 bytes", cut(abfrage, 10), false, LiveFund::Unvollstaendig, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const LiveFund f = FrameParser::liveSuchen(r.daten, r.motor);
        EXPECT_EQ(f.art, r.art);
        // The start only means something once a sync byte was found, and the length only for a
        // taken frame.
        if (f.art != LiveFund::KeinSync) {
            EXPECT_EQ(f.start, r.start);
        }
        if (f.art == LiveFund::Telegramm) {
            EXPECT_EQ(f.t.laenge, r.laenge);
        }
    }
    // Parsing the complete answer again checks the fields that lie beyond the 11-byte frame.
    const LiveFund f = FrameParser::liveSuchen(abfrage, false);
    EXPECT_EQ(f.t.selektor, 1);
    EXPECT_EQ(f.t.sensor, 215);
    EXPECT_EQ(f.t.selektor2, 2);
    EXPECT_EQ(f.t.sensor6, 1000);
}

// The older window reads a poll answer only as a whole 14-byte frame; the running drive's frames
// are found as with the measurement window.
TEST(FrameParser, LiveSearchOfTheOlderWindow)
{
    // With Abfrageform::Vierzehn a stopped drive's answer is taken only as a whole 14 bytes, so
    // the 11-byte answer accepted by the default form waits. Text such as STOP\r in front of a
    // frame is passed over, giving start 5.
    Bytes abfrage = frame(10, 1300, 1, 215) + Bytes{2, 0x03, 0xE8};
    const Bytes stop{'S', 'T', 'O', 'P', '\r'};
    Bytes beides = frame(10, 1300) + Bytes{0xEE, 1, 2, 0xEE}; // sync 8 and 11 places on
    // The first sync has the plain bytes 8 and 11 at offsets 8 and 11, so the search moves on to
    // the frame at offset 13.
    Bytes keines = Bytes{0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} + frame(7, 1300) + Bytes{0xEE};
    struct Row {
        const char* name;
        Bytes daten;
        bool motor;
        LiveFund::Art art;
        std::size_t start;
        int laenge;
    };
    const Row rows[] = {
        {"stopped, 12 bytes after the sync", Bytes{1, 2} + cut(abfrage, 13), false, LiveFund::Unvollstaendig, 2, 0},
        {"stopped, 13 bytes after the sync", Bytes{1, 2} + abfrage, false, LiveFund::Telegramm, 2, 14},
        {"stopped, 11-byte answer is not taken", frame(10, 1300, 1, 215), false, LiveFund::Unvollstaendig, 0, 0},
        {"stopped, text without a sync", stop, false, LiveFund::KeinSync, 0, 0},
        {"stopped, a frame behind the text", stop + abfrage, false, LiveFund::Telegramm, 5, 14},
        {"running, sync 8 and 11 places on", beides, true, LiveFund::Telegramm, 0, 8},
        {"running, neither: the next sync", keines, true, LiveFund::Telegramm, 13, 8},
        {"running, 11-byte frame", frame(1, 1300, 2, 5) + Bytes{0xEE}, true, LiveFund::Telegramm, 0, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Same checks as the default-form table; only the poll form differs.
        const LiveFund f = FrameParser::liveSuchen(r.daten, r.motor, FrameParser::Abfrageform::Vierzehn);
        EXPECT_EQ(f.art, r.art);
        if (f.art != LiveFund::KeinSync) {
            EXPECT_EQ(f.start, r.start);
        }
        if (f.art == LiveFund::Telegramm) {
            EXPECT_EQ(f.t.laenge, r.laenge);
        }
    }
    const LiveFund f = FrameParser::liveSuchen(abfrage, false, FrameParser::Abfrageform::Vierzehn);
    EXPECT_EQ(f.t.sensor, 215);
    EXPECT_EQ(f.t.selektor2, 2);
    EXPECT_EQ(f.t.sensor6, 1000);
}

TEST(FrameParser, StreamSkipsCorruptFrameAndResyncs)
{
    Bytes kaputt = frame(3, 1300);
    kaputt[0] = 0x00; // sync byte lost: the frame before it has no known length
    const Bytes daten = frame(1, 1300) + frame(2, 1300, 1, 5) + kaputt + frame(4, 1300) + frame(5, 1300, 2, 6)
                        + frame(6, 1300);
    FrameParser::Strom s(daten);
    Messtelegramm t;
    std::vector<int> gesehen; // breathing words, -1 for a lost frame
    // The reader returns Ende once the data is used up. Every other step is either a taken frame,
    // whose fields land in t, or a lost one.
    for (;;) {
        const auto schritt = s.weiter(t);
        if (schritt == FrameParser::Strom::Schritt::Ende)
            break;
        gesehen.push_back(schritt == FrameParser::Strom::Schritt::Verloren ? -1 : t.atem);
    }
    // Frame 2 is lost with the broken sync after it, frame 3 is swallowed; the last frame ends the data.
    EXPECT_EQ(gesehen, (std::vector<int>{1, -1, 4, 5, 6}));
}

// Regression: the last frame of a recording has no sync byte after it and was never taken, so
// the sweep's last sample repeated the one before it. It counts when the data ends exactly with
// a whole frame; a cut frame or stray bytes after it still do not make a frame.
TEST(FrameParser, StreamTakesTheLastFrameWhenTheDataEndsWithIt)
{
    struct Row
    {
        const char* name;
        // Every row's bytes start with a sync, which confirms the first frame before it.
        Bytes ende;                // after a confirmed first frame (breathing word 1)
        std::vector<int> gesehen;  // breathing words, -1 for a lost frame
        int laenge;                // length of the last frame taken
    };
    // A trailing frame counts only when the data ends exactly with a whole valid frame. The
    // selector-7 row and the stray-byte row are lost (-1), the 7-byte cut gives no step at all,
    // and an 11-byte frame cut to 8 bytes is taken as an 8-byte one.
    const Row rows[] = {
        {"8-byte frame at the end", frame(2, 1300), {1, 2}, 8},
        {"11-byte frame at the end", frame(2, 1300, 1, 5), {1, 2}, 11},
        {"11-byte frame with sensor 6 at the end", frame(2, 1300, 2, 6), {1, 2}, 11},
        {"11 bytes without a valid selector", frame(2, 1300) + Bytes{7, 0, 0}, {1, -1}, 8},
        {"8-byte frame and a stray byte", frame(2, 1300) + Bytes{0}, {1, -1}, 8},
        {"cut frame", cut(frame(2, 1300), 7), {1}, 8},
        {"cut 11-byte frame: its first 8 bytes", cut(frame(2, 1300, 1, 5), 8), {1, 2}, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Bytes daten = frame(1, 1300) + r.ende;
        FrameParser::Strom s(daten);
        Messtelegramm t;
        std::vector<int> gesehen;
        // Holds the length of the last taken frame; the first frame of every row is an 8-byte one,
        // so rows whose ending is lost expect 8.
        int laenge = 8;
        // Capped at ten steps, so a reader that never reports Ende fails the comparison instead of
        // hanging the test.
        for (int schritte = 0; schritte < 10; ++schritte) {
            const auto schritt = s.weiter(t);
            if (schritt == FrameParser::Strom::Schritt::Ende)
                break;
            gesehen.push_back(schritt == FrameParser::Strom::Schritt::Verloren ? -1 : t.atem);
            if (schritt == FrameParser::Strom::Schritt::Telegramm)
                laenge = t.laenge;
        }
        EXPECT_EQ(gesehen, r.gesehen);
        EXPECT_EQ(laenge, r.laenge);
    }
}
