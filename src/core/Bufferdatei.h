#pragma once

#include "core/Wandzeit.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The buffer file (.BFS) that holds the curves of one measurement: a 10-byte file header, then
// per channel a 97-byte channel header and its samples (16-bit, big-endian, scaled between the
// channel's smallest and largest value), then one end byte. Writer and reader are plain
// functions over bytes; the measurement window, the long-term window, the opener and the bulk
// import all use them. The reader takes files from anywhere and checks every length it relies on.

namespace Bufferdatei {

constexpr int kDateikopf = 10;
constexpr int kKanalkopf = 97;
/// The four bytes every file written here starts with; readers do not check them.
inline const QByteArray kDateimarke = QByteArrayLiteral("\x12\x34\x02\x50");

struct Dateikopf
{
    int16_t kanaele = 0;  // N, read as a signed 16-bit number
    int32_t Punktzahl = 0; // m, samples per channel
};

/// The fields of a channel header that readers use. Texts are decoded and, except xEinheit,
/// trimmed.
struct Kanalkopf
{
    QByteArray Aufnahmedatum;  // 2 bytes, FAT date
    QByteArray Aufnahmezeit;   // 2 bytes, FAT time
    int64_t Punktzahl = 0;     // the header's own point count (shown only)
    int64_t Startindex = 0;    // samples numbered up to it are skipped
    float xSchritt = 0;        // s between two samples
    QString xEinheit;          // 4 characters, untrimmed
    float Wertminimum = 0;
    float Wertmaximum = 0;
    QString Einheit;
    QString Kanalname;
};

struct Kanal
{
    Kanalkopf kopf;
    std::span<const uint8_t> proben; // m samples of 2 bytes, inside the bytes that were read
};

/// A file that was read: headers and, per channel, its samples (a view into the bytes that
/// were read; they must outlive it).
struct Inhalt
{
    Dateikopf kopf;
    std::vector<Kanal> kanaele;
};

/// Why a file was refused.
struct Lesefehler
{
    enum Art {
        KeinDateikopf, // shorter than the file header
        Kanalzahl,     // channel count outside 1..32767 (wert)
        Punktzahl,     // point count beyond 2^31 - 1
        KeineProben,   // point count 0: a sweep without a sample
        ZuKurz,        // fewer bytes (wert) than the headers announce (erwartet)
        Kanalkopf,     // a channel header (kanal) holds a number that is infinite or not a number
        Schritt,       // a channel's (kanal) time step is 0 or below
    } art = KeinDateikopf;
    int kanal = 0;        // 1-based, for Kanalkopf
    int64_t wert = 0;
    int64_t erwartet = 0;
};

struct Leseergebnis
{
    std::optional<Inhalt> inhalt; // set when the file was accepted
    Lesefehler fehler;            // why not, otherwise
};

/// Reads the file header of the first bytes; nullopt when there are fewer than 10.
std::optional<Dateikopf> Dateikopf_lesen(std::span<const uint8_t> daten);
/// Decodes one 97-byte channel header; nullopt when it is shorter or xSchritt, Wertminimum or
/// Wertmaximum is infinite or not a number.
std::optional<Kanalkopf> Kanalkopf_lesen(std::span<const uint8_t> kopf);
/// Byte offset of channel k's header (1-based) for a point count m.
int64_t Kanalkopf_offset(int k, int32_t m);

/// Reads a whole file: channel count 1..32767, point count 1..2^31 - 1, every channel header
/// and every announced sample inside the data (the end byte may be missing), finite scaling,
/// a time step above 0.
Leseergebnis lesen(std::span<const uint8_t> daten);

/// The checks of lesen() that the headers alone allow, for a file of `groesse` bytes of which
/// `anfang` holds at least the file header and the first channel header: channel and point
/// count, the size the headers announce, the first channel's numbers and step. Lets a caller
/// refuse a file before it sizes anything by its point count. nullopt when they pass.
std::optional<Lesefehler> Kopf_pruefen(std::span<const uint8_t> anfang, int64_t groesse);

/// Value of a raw sample: Wertminimum + raw x (Wertmaximum - Wertminimum) / 65536, the quotient
/// in single precision. Files of the bench and of older installations read the same way.
float Schritt_lesen(const Kanalkopf& k);
inline float Wert(float minimum, float schritt, uint16_t roh)
{
    return static_cast<float>(static_cast<double>(minimum) + static_cast<double>(roh) * static_cast<double>(schritt));
}
/// Raw sample i (0-based) of a channel.
inline uint16_t Rohwert(const Kanal& k, size_t i)
{
    return static_cast<uint16_t>((k.proben[2 * i] << 8) | k.proben[2 * i + 1]);
}
/// Time of sample i (1-based) in whole ms: Int((i - start) x xSchritt x 1000), held to the
/// 32-bit range.
int32_t Zeit_ms(int64_t i, int64_t start, float xSchritt);

/// The recording's date and time from a channel header, on the wall clock as written (a time
/// that a change of the clocks skips included); nullopt when the fields are no valid date and
/// time.
std::optional<Wandzeit> Aufnahmezeitpunkt(const Kanalkopf& k);

/// One channel to write: name and unit (Windows-1252 text, cut to 40 and 4 characters) and
/// its m values in base units.
struct Schreibkanal
{
    QString Kanalname;
    QString Einheit;
    std::span<const float> werte;
};

/// Smallest and largest value of a channel as written: from the first finite value on; when
/// they are equal the maximum lies 0.0001 above (or, where single precision cannot hold that
/// step, at the next value above), so that the channel reads back as its constant.
std::pair<float, float> Grenzen_schreiben(std::span<const float> werte);
/// Raw sample of a value: (x - minimum) / ((maximum - minimum) / 65535 in single precision),
/// halves to even, held to 0..65535; values that are not finite give 0.
uint16_t Rohwert_schreiben(float x, float minimum, float schritt);

/// The bytes of a file of the channels (all with m values), time step xSchritt (s) and the
/// recording's date and time (outside 1980..2107 or invalid: the FAT fields stay 0).
QByteArray schreiben(std::span<const Schreibkanal> kanaele, int32_t m, float xSchritt, const Wandzeit& aufnahme);

} // namespace Bufferdatei

/// The user's text of why a file was refused.
QString Lesefehler_text(const Bufferdatei::Lesefehler& f);
