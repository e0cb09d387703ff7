#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Measurement frames of the Tornavix electronics. A frame starts with the sync byte 0xEE and has
// no length byte: its length (8, 11 or 14 bytes) follows from where the next sync byte stands
// and from the drive state. Words are 16 bits, high byte first. Only bytes, no I/O: the live
// read, the recording, the fuzzer and the benchmark share these functions.
namespace FrameParser {

constexpr uint8_t kSync = 0xEE;

// The two-byte reads of the codecs, on raw bytes without allocation (the parser runs once per ms).
/// Signed 16-bit word, high byte first (0xFFFF is -1).
inline int16_t Bytes_zu_Integer(uint8_t hoch, uint8_t tief)
{
    return static_cast<int16_t>(static_cast<uint16_t>((hoch << 8) | tief));
}
/// Unsigned 16-bit word, high byte first.
inline uint16_t Bytes_zu_Word(uint8_t hoch, uint8_t tief)
{
    return static_cast<uint16_t>((hoch << 8) | tief);
}

/// The fields of one frame, raw counts. Positions in comments are 1-based from the sync byte.
struct Messtelegramm
{
    int laenge = 0;             // 8 Kurztelegramm, 11 Sensortelegramm, 11..14 Abfragetelegramm
    int16_t volumen = 0;        // bytes 2-3, signed
    uint16_t volumenU = 0;      // bytes 2-3, unsigned (the recording reads it so)
    int16_t atem = 0;           // bytes 4-5, breathing pressure
    int16_t mittel = 0;         // bytes 6-7, middle pressure
    uint8_t flasche = 0;        // byte 8, bottle pressure
    uint8_t selektor = 0;       // byte 9: 1 sensor 5, 2 sensor 6 (0 when absent)
    int16_t sensor = 0;         // bytes 10-11
    uint8_t selektor2 = 0;      // byte 12 of an Abfragetelegramm: 2 sensor 6 (0 when absent)
    int16_t sensor6 = 0;        // bytes 13-14
};

/// Reads the fields of a frame of `frame.size()` bytes (8 or more, starting with the sync byte).
Messtelegramm lesen(std::span<const uint8_t> frame);

/// A frame passes when |breathing| <= 30 mbar and 0 <= middle <= 30 bar (counts times factors).
bool plausibel(int16_t atemwort, int16_t mittelwort, float tvt1, float tvt2);

/// Outcome of looking for the first frame of the received text during the live display.
struct LiveFund
{
    enum Art {
        KeinSync,      // no sync byte: keep the text, go on to the poll
        Unvollstaendig,// the frame has not fully arrived: keep the text from `start` on, end the call
        Telegramm      // a frame at `start`; `t` holds its fields
    } art = KeinSync;
    std::size_t start = 0;
    Messtelegramm t;
};

/// How the live parser reads the answer to a poll (drive off).
enum class Abfrageform {
    Elf,      // 11 bytes, 14 when byte 12 announces sensor 6 (the measurement window)
    Vierzehn  // always all 14 bytes (the older measurement window)
};

/// The live parser's search: the first complete frame of `puffer`. While the drive runs a frame
/// is 8 or 11 bytes (by the next sync byte) and a sync byte without a frame is skipped; with the
/// drive off it is the answer to a poll. `Abfrageform::Elf`: 11 bytes, up to 14 with sensor 6;
/// an answer whose byte 12 announces sensor 6 but whose bytes 13-14 are missing counts as not
/// arrived. `Abfrageform::Vierzehn`: the answer is taken only when all 14 bytes are in.
LiveFund liveSuchen(std::span<const uint8_t> puffer, bool motorLaeuft, Abfrageform form = Abfrageform::Elf);

/// Walks the text of one recording frame by frame: 8 or 11 bytes by the position of the next
/// sync byte. The last frame, with no sync after it, counts when the data ends exactly where an
/// 8-byte frame or an 11-byte frame with a valid selector (1 or 2) ends.
class Strom
{
public:
    enum class Schritt { Ende, Verloren, Telegramm };

    explicit Strom(std::span<const uint8_t> daten);

    /// Next frame into `t`; Verloren when no sync stands 8 or 11 bytes further and the data
    /// does not end with a whole frame there (the walk then moves to the next sync byte); Ende
    /// when fewer than 8 bytes are left.
    Schritt weiter(Messtelegramm& t);

private:
    std::size_t naechsterSync(std::size_t ab) const;

    std::span<const uint8_t> m_daten;
    std::size_t m_p = 0; // position of the current sync byte, or size() when there is none
};

/// Bytes of a frame (for the simulator, the fuzzer's seeds and tests): 8 bytes without selector,
/// 11 with `selektor`/`sensor`, 14 when `selektor2` is set too.
std::vector<uint8_t> bauen(const Messtelegramm& t);

} // namespace FrameParser
