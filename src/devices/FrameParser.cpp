/*
 * Splits a byte stream of measurement frames into Messtelegramm values and builds frames back from
 * them. A frame's length is never read from the data. liveSuchen decides it from the drive state,
 * the poll form and the sync byte that follows. Strom walks a recording by keeping the position of
 * the current sync byte and moving it one frame on, or to the next sync after a lost frame. Both
 * hand the chosen span to lesen, and bauen writes the layout that lesen reads.
 */
#include "devices/FrameParser.h"

#include <cmath>

namespace FrameParser {

namespace {

std::size_t syncAb(std::span<const uint8_t> d, std::size_t ab)
{
    // Returns d.size() when no sync byte lies at or after ab; callers treat that as the end.
    for (std::size_t i = ab; i < d.size(); ++i)
        if (d[i] == kSync)
            return i;
    return d.size();
}

bool istSync(std::span<const uint8_t> d, std::size_t i)
{
    // The bounds check lets callers probe s+8 or s+11 past the end of the buffer.
    return i < d.size() && d[i] == kSync;
}

void wortSchreiben(std::vector<uint8_t>& b, int16_t w)
{
    // Cast to unsigned before shifting, so a negative word splits into its two's-complement bytes:
    // -1 gives FF FF.
    const auto u = static_cast<uint16_t>(w);
    b.push_back(static_cast<uint8_t>(u >> 8));
    b.push_back(static_cast<uint8_t>(u & 0xFF));
}

/// The frame at `start` has not fully arrived.
LiveFund unvollstaendig(std::size_t start)
{
    LiveFund f;
    f.art = LiveFund::Unvollstaendig;
    f.start = start;
    return f;
}

/// The frame of `laenge` bytes at `start`.
LiveFund telegramm(std::span<const uint8_t> d, std::size_t start, std::size_t laenge)
{
    LiveFund f;
    f.art = LiveFund::Telegramm;
    f.start = start;
    f.t = lesen(d.subspan(start, laenge));
    return f;
}

} // namespace

Messtelegramm lesen(std::span<const uint8_t> f)
{
    Messtelegramm t;
    t.laenge = static_cast<int>(f.size());
    // A frame shorter than 8 bytes keeps every field at zero; only laenge is set.
    if (f.size() < 8)
        return t;
    t.volumen = Bytes_zu_Integer(f[1], f[2]);
    t.volumenU = Bytes_zu_Word(f[1], f[2]);
    t.atem = Bytes_zu_Integer(f[3], f[4]);
    t.mittel = Bytes_zu_Integer(f[5], f[6]);
    t.flasche = f[7];
    // Lengths 9 and 10 read no selector, because the sensor fields need bytes 9-11 complete.
    if (f.size() >= 11) {
        t.selektor = f[8];
        t.sensor = Bytes_zu_Integer(f[9], f[10]);
    }
    if (f.size() >= 14) {
        t.selektor2 = f[11];
        t.sensor6 = Bytes_zu_Integer(f[12], f[13]);
    }
    return t;
}

bool plausibel(int16_t atemwort, int16_t mittelwort, float tvt1, float tvt2)
{
    const float b = static_cast<float>(atemwort) * tvt1;
    const float m = static_cast<float>(mittelwort) * tvt2;
    // Counts are scaled by the factors before the test. For example, atemwort 400 with tvt1 0.1
    // gives 40 and fails.
    return !(std::fabs(b) > 30.0f || m < 0.0f || m > 30.0f);
}

LiveFund liveSuchen(std::span<const uint8_t> d, bool motorLaeuft, Abfrageform form)
{
    // Bytes before the first sync are passed over; s == n means none was found, and the loop falls
    // through to KeinSync.
    std::size_t s = syncAb(d, 0);
    const std::size_t n = d.size();
    while (s < n) {
        const std::size_t vorhanden = n - s; // bytes from the sync on
        if (vorhanden < 8)
            return unvollstaendig(s);
        if (motorLaeuft) {
            // With the drive running, only a sync at offset 8 or 11 proves a length. While fewer
            // than 11 bytes are in and no sync stands at offset 8, the caller waits for more.
            if (istSync(d, s + 8))
                return telegramm(d, s, 8);
            if (vorhanden < 11)
                return unvollstaendig(s);
            if (istSync(d, s + 11))
                return telegramm(d, s, 11);
            s = syncAb(d, s + 1);
            continue;
        }
        if (form == Abfrageform::Vierzehn)
            return vorhanden < 14 ? unvollstaendig(s) : telegramm(d, s, 14);
        if (vorhanden < 11)
            return unvollstaendig(s);
        std::size_t laenge = 11;
        // A byte 12 other than 2, or no byte 12 yet, gives an 11-byte answer.
        if (vorhanden >= 12 && d[s + 11] == 2) {
            if (vorhanden < 14) // sensor 6 announced, its word still on the way
                return unvollstaendig(s);
            laenge = 14;
        }
        return telegramm(d, s, laenge);
    }
    return {}; // KeinSync
}

Strom::Strom(std::span<const uint8_t> daten)
    : m_daten(daten)
{
    m_p = naechsterSync(0);
}

std::size_t Strom::naechsterSync(std::size_t ab) const
{
    return syncAb(m_daten, ab);
}

Strom::Schritt Strom::weiter(Messtelegramm& t)
{
    const std::size_t n = m_daten.size();
    // m_p equals n when the constructor or a lost frame found no further sync.
    if (m_p >= n || n - m_p < 8)
        return Schritt::Ende;
    const std::size_t rest = n - m_p;
    // A frame's length is confirmed by the sync byte after it. The drive's last frame has none:
    // it is taken when the data ends exactly with it, an 11-byte one only with a valid
    // selector, so that a frame cut off or followed by stray bytes is still refused.
    std::size_t laenge = 0;
    // Offset 8 is tried first, so a data byte 0xEE at offset 8 of an 11-byte frame makes it an
    // 8-byte frame.
    if (istSync(m_daten, m_p + 8))
        laenge = 8;
    else if (istSync(m_daten, m_p + 11))
        laenge = 11;
    else if (rest == 8)
        laenge = 8;
    else if (rest == 11 && (m_daten[m_p + 8] == 1 || m_daten[m_p + 8] == 2))
        laenge = 11;
    if (laenge == 0) {
        // Moving at least one byte past the current sync ensures the walk always makes progress.
        m_p = naechsterSync(m_p + 1);
        return Schritt::Verloren;
    }
    t = lesen(m_daten.subspan(m_p, laenge));
    // m_p now stands on the sync byte that confirmed the length, or at n after the last frame.
    m_p += laenge;
    return Schritt::Telegramm;
}

std::vector<uint8_t> bauen(const Messtelegramm& t)
{
    std::vector<uint8_t> b;
    b.reserve(14);
    b.push_back(kSync);
    wortSchreiben(b, t.volumen);
    wortSchreiben(b, t.atem);
    wortSchreiben(b, t.mittel);
    b.push_back(t.flasche);
    // selektor2 is written only inside the selektor branch, so a frame with selektor 0 is 8 bytes
    // even when selektor2 is set.
    if (t.selektor != 0) {
        b.push_back(t.selektor);
        wortSchreiben(b, t.sensor);
        if (t.selektor2 != 0) {
            b.push_back(t.selektor2);
            wortSchreiben(b, t.sensor6);
        }
    }
    return b;
}

} // namespace FrameParser
