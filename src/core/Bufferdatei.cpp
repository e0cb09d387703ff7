/*
 * Reads and writes the buffer file as raw bytes. lesen() runs the file header through several
 * checks, then finds each channel header with Kanalkopf_offset and decodes it with
 * Kanalkopf_lesen. Each accepted channel is returned with its samples as a view into the input
 * bytes, so those bytes must outlive the result. Kopf_pruefen repeats the header checks using only
 * the first bytes and a stated file size. schreiben() builds the same layout from float values: it
 * sets each channel's bounds with Grenzen_schreiben and turns each value into a raw sample with
 * Rohwert_schreiben. Text fields pass through the German-letter code page mapping in both
 * directions.
 */
#include "core/Bufferdatei.h"

#include "core/Codecs.h"
#include "platform/Ansi.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Bufferdatei {

namespace {

// Reported as the expected upper bound when a point count reads as negative.
constexpr int64_t kLongMax = std::numeric_limits<int32_t>::max();

QByteArray feld(std::span<const uint8_t> d, size_t von, size_t laenge)
{
    // There is no bounds check here: callers must keep von + laenge inside d. Kanalkopf_lesen
    // meets this because its furthest field ends at byte 93 of the 97 it requires.
    return QByteArray(reinterpret_cast<const char*>(d.data() + von), static_cast<qsizetype>(laenge));
}

uint32_t vierBytes(std::span<const uint8_t> d, size_t von)
{
    // Big-endian: the bytes 00 00 01 00 give 256.
    return (uint32_t{d[von]} << 24) | (uint32_t{d[von + 1]} << 16) | (uint32_t{d[von + 2]} << 8) | d[von + 3];
}

/// A single-precision field; nullopt for infinity or not a number (the shared codec refuses them).
std::optional<float> single(std::span<const uint8_t> d, size_t von)
{
    try {
        // The codec throws for exponent 255. Catching that here lets Kanalkopf_lesen refuse the
        // header instead of passing the exception on.
        return Bytes_zu_Single(feld(d, von, 4));
    } catch (const CodecFehler&) {
        return std::nullopt;
    }
}

QString text(std::span<const uint8_t> d, size_t von, size_t laenge)
{
    QByteArray b = feld(d, von, laenge);
    // The German-letter mapping must run on the raw bytes before Ansi::decode turns them into
    // text.
    OEM_zu_ANSI(b);
    return Ansi::decode(b);
}

void textfeld(QByteArray& out, const QString& s, int breite)
{
    QByteArray b = Ansi::encode(s);
    ANSI_zu_OEM(b);
    // The cut counts bytes after encoding. With the padding that follows, every field comes out
    // exactly breite bytes long.
    b.truncate(breite);
    out.append(b);
    out.append(breite - b.size(), ' ');
}

void vier(QByteArray& out, uint32_t v)
{
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

} // namespace

std::optional<Dateikopf> Dateikopf_lesen(std::span<const uint8_t> daten)
{
    if (daten.size() < static_cast<size_t>(kDateikopf))
        return std::nullopt;
    Dateikopf k;
    // Bytes 0..3, the file mark, are skipped. Bytes FF FF give -1, which lesen() refuses as
    // Kanalzahl.
    k.kanaele = static_cast<int16_t>((daten[4] << 8) | daten[5]);
    // Beyond 2^31 - 1 the number turns negative here; lesen() refuses it.
    k.Punktzahl = static_cast<int32_t>(vierBytes(daten, 6));
    return k;
}

std::optional<Kanalkopf> Kanalkopf_lesen(std::span<const uint8_t> d)
{
    if (d.size() < static_cast<size_t>(kKanalkopf))
        return std::nullopt;
    Kanalkopf k;
    // The offsets inside the 97-byte header are: date 11, time 13, point count 15, start index 19,
    // step 27, x unit 31, minimum 37, maximum 41, unit 45, name 53. schreiben() writes its fields
    // at exactly these positions.
    k.Aufnahmedatum = feld(d, 11, 2);
    k.Aufnahmezeit = feld(d, 13, 2);
    k.Punktzahl = vierBytes(d, 15);
    k.Startindex = vierBytes(d, 19);
    const auto schritt = single(d, 27);
    const auto minimum = single(d, 37);
    const auto maximum = single(d, 41);
    if (!schritt || !minimum || !maximum)
        return std::nullopt;
    k.xSchritt = *schritt;
    k.Wertminimum = *minimum;
    k.Wertmaximum = *maximum;
    k.xEinheit = text(d, 31, 4);
    k.Einheit = text(d, 45, 4).trimmed();
    k.Kanalname = text(d, 53, 40).trimmed();
    return k;
}

int64_t Kanalkopf_offset(int k, int32_t m)
{
    // Each channel takes its header plus 2m sample bytes. With m = 100, channel 1 starts at 10 and
    // channel 2 at 10 + 297 = 307. Passing k = N + 1 gives the end of the last channel's samples.
    return kDateikopf + static_cast<int64_t>(k - 1) * (kKanalkopf + 2 * static_cast<int64_t>(m));
}

Leseergebnis lesen(std::span<const uint8_t> daten)
{
    Leseergebnis r;
    const auto kopf = Dateikopf_lesen(daten);
    if (!kopf) {
        r.fehler = {Lesefehler::KeinDateikopf, 0, static_cast<int64_t>(daten.size()), kDateikopf};
        return r;
    }
    if (kopf->kanaele < 1) {
        r.fehler = {Lesefehler::Kanalzahl, 0, kopf->kanaele, 0};
        return r;
    }
    if (kopf->Punktzahl < 0) {
        // The unsigned raw value is reported, not the negative int32 it turned into.
        r.fehler = {Lesefehler::Punktzahl, 0, static_cast<int64_t>(vierBytes(daten, 6)), kLongMax};
        return r;
    }
    if (kopf->Punktzahl == 0) {
        r.fehler = {Lesefehler::KeineProben, 0, 0, 0};
        return r;
    }
    const int32_t m = kopf->Punktzahl;
    // The end byte is not needed: older files may lack it.
    const int64_t noetig = Kanalkopf_offset(kopf->kanaele + 1, m);
    if (static_cast<int64_t>(daten.size()) < noetig) {
        r.fehler = {Lesefehler::ZuKurz, 0, static_cast<int64_t>(daten.size()), noetig};
        return r;
    }
    Inhalt inhalt;
    inhalt.kopf = *kopf;
    inhalt.kanaele.reserve(static_cast<size_t>(kopf->kanaele));
    for (int k = 1; k <= kopf->kanaele; ++k) {
        const auto von = static_cast<size_t>(Kanalkopf_offset(k, m));
        // The size check above guarantees that this subspan and the sample subspan below lie
        // inside daten.
        auto kk = Kanalkopf_lesen(daten.subspan(von, kKanalkopf));
        if (!kk) {
            r.fehler = {Lesefehler::Kanalkopf, k, 0, 0};
            return r;
        }
        // A step of 0 or below puts every sample at one time or runs time backwards.
        if (!(kk->xSchritt > 0)) {
            r.fehler = {Lesefehler::Schritt, k, 0, 0};
            return r;
        }
        // The samples are a view into daten, not a copy.
        inhalt.kanaele.push_back({std::move(*kk), daten.subspan(von + kKanalkopf, 2 * static_cast<size_t>(m))});
    }
    r.inhalt = std::move(inhalt);
    return r;
}

std::optional<Lesefehler> Kopf_pruefen(std::span<const uint8_t> anfang, int64_t groesse)
{
    const auto kopf = Dateikopf_lesen(anfang);
    if (!kopf)
        return Lesefehler{Lesefehler::KeinDateikopf, 0, groesse, kDateikopf};
    if (kopf->kanaele < 1)
        return Lesefehler{Lesefehler::Kanalzahl, 0, kopf->kanaele, 0};
    if (kopf->Punktzahl < 0)
        return Lesefehler{Lesefehler::Punktzahl, 0, static_cast<int64_t>(vierBytes(anfang, 6)), kLongMax};
    if (kopf->Punktzahl == 0)
        return Lesefehler{Lesefehler::KeineProben, 0, 0, 0};
    const int64_t noetig = Kanalkopf_offset(kopf->kanaele + 1, kopf->Punktzahl);
    if (groesse < noetig)
        return Lesefehler{Lesefehler::ZuKurz, 0, groesse, noetig};
    // Only channel 1's header is checked. If anfang ends before byte 107, Kanalkopf_lesen gets a
    // short span and the file is refused as Kanalkopf on channel 1.
    const auto kk = Kanalkopf_lesen(anfang.subspan(std::min<size_t>(anfang.size(), kDateikopf)));
    if (!kk)
        return Lesefehler{Lesefehler::Kanalkopf, 1, 0, 0};
    if (!(kk->xSchritt > 0))
        return Lesefehler{Lesefehler::Schritt, 1, 0, 0};
    return std::nullopt;
}

float Schritt_lesen(const Kanalkopf& k)
{
    // The span is divided by 65536 in double and then rounded to single. For example, minimum 0
    // and maximum 65.536 give 0.001 per raw unit.
    return static_cast<float>(static_cast<double>(k.Wertmaximum - k.Wertminimum) / 65536.0);
}

int32_t Zeit_ms(int64_t i, int64_t start, float xSchritt)
{
    const double t = std::floor(static_cast<double>(i - start) * static_cast<double>(xSchritt) * 1000.0);
    // The negated comparison also sends NaN to the lowest int32 value.
    if (!(t >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (t > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

std::optional<Wandzeit> Aufnahmezeitpunkt(const Kanalkopf& k)
{
    if (k.Aufnahmedatum.size() < 2 || k.Aufnahmezeit.size() < 2)
        return std::nullopt;
    // In the FAT layout, date bits 15..9 hold the year since 1980, bits 8..5 the month and bits
    // 4..0 the day. Time bits 15..11 hold the hour, bits 10..5 the minute and bits 4..0 the
    // seconds halved.
    const int d = (static_cast<uint8_t>(k.Aufnahmedatum[0]) << 8) | static_cast<uint8_t>(k.Aufnahmedatum[1]);
    const int z = (static_cast<uint8_t>(k.Aufnahmezeit[0]) << 8) | static_cast<uint8_t>(k.Aufnahmezeit[1]);
    const QDate datum(1980 + (d >> 9), (d >> 5) & 15, d & 31);
    const QTime zeit(z >> 11, (z >> 5) & 63, 2 * (z & 31));
    // All-zero fields, which schreiben() leaves for years outside its range, decode as month 0 and
    // day 0 and so give nullopt.
    if (!datum.isValid() || !zeit.isValid())
        return std::nullopt;
    return Wandzeit{datum, zeit};
}

std::pair<float, float> Grenzen_schreiben(std::span<const float> werte)
{
    bool erster = true;
    float minimum = 0;
    float maximum = 0;
    for (float x : werte) {
        if (!std::isfinite(x))
            continue;
        if (erster) {
            minimum = maximum = x;
            erster = false;
            continue;
        }
        if (x < minimum)
            minimum = x;
        if (x > maximum)
            maximum = x;
    }
    // If no value is finite, both bounds stay 0. A constant 5000 gives 5000 + 0.0001f == 5000 in
    // single precision, so the fallback below lifts the maximum to the next single, about
    // 5000.0005.
    if (maximum == minimum) {
        maximum = minimum + 0.0001f;
        // Above about 1000 a single cannot hold a step of 0.0001: take the next value it can hold.
        if (maximum == minimum)
            maximum = std::nextafter(minimum, std::numeric_limits<float>::infinity());
    }
    return {minimum, maximum};
}

uint16_t Rohwert_schreiben(float x, float minimum, float schritt)
{
    if (!std::isfinite(x) || !(schritt > 0))
        return 0;
    // nearbyint in the default rounding mode sends halves to even: 2.5 steps above the minimum
    // give 2. The clamp catches results that float rounding pushes outside 0..65535.
    const double roh = std::nearbyint((static_cast<double>(x) - minimum) / static_cast<double>(schritt));
    return static_cast<uint16_t>(std::clamp(roh, 0.0, 65535.0));
}

QByteArray schreiben(std::span<const Schreibkanal> kanaele, int32_t m, float xSchritt, const Wandzeit& aufnahme)
{
    // A negative count is taken as 0: the file then holds headers with no samples.
    m = std::max(m, 0);
    QByteArray datum(2, '\0');
    QByteArray zeit(2, '\0');
    // Datum_zu_DOSDatum throws outside 1980..2107, so the year test keeps that exception out.
    // Outside the range both fields stay zero.
    if (aufnahme.isValid() && aufnahme.datum.year() >= 1980 && aufnahme.datum.year() <= 2107) {
        datum = Datum_zu_DOSDatum(aufnahme.datum);
        zeit = Zeit_zu_DOSZeit(aufnahme.zeit);
    }
    const auto n = static_cast<int>(kanaele.size());
    QByteArray out;
    // This is the exact final size: file header, N × (97 + 2m) bytes, and the end byte.
    out.reserve(static_cast<qsizetype>(Kanalkopf_offset(n + 1, m) + 1));
    // The 4-byte mark, 2-byte channel count and 4-byte point count together make the 10-byte file
    // header.
    out.append(kDateimarke);
    out.append(static_cast<char>(n >> 8));
    out.append(static_cast<char>(n));
    vier(out, static_cast<uint32_t>(m));

    for (int k = 1; k <= n; ++k) {
        const Schreibkanal& kanal = kanaele[static_cast<size_t>(k - 1)];
        // Values beyond m are ignored. If there are fewer than m values, the missing samples are
        // written as raw 0 below.
        const std::span<const float> werte = kanal.werte.first(std::min(kanal.werte.size(), static_cast<size_t>(m)));
        const auto [minimum, maximum] = Grenzen_schreiben(werte);
        // Dividing by 65535 makes raw 65535 land on the maximum. For example, minimum 0 and
        // maximum 65.535 give 0.001.
        const auto schritt = static_cast<float>(static_cast<double>(maximum - minimum) / 65535.0);

        // The fields are written in offset order and must keep the positions Kanalkopf_lesen
        // reads. The literal bytes are not read back by lesen().
        out.append(static_cast<char>(k));
        out.append("\x20\x20\x00\x00\x00\x00", 6);
        out.append('\x01');
        out.append(static_cast<char>(k));
        out.append("\x04\x00", 2);
        out.append(datum);
        out.append(zeit);
        vier(out, static_cast<uint32_t>(m));
        vier(out, 0);
        out.append(Single_zu_Bytes(0.0f));
        // Single_zu_Bytes throws CodecFehler for a step that is infinite or not a number.
        out.append(Single_zu_Bytes(xSchritt));
        textfeld(out, QStringLiteral("s"), 4);
        out.append("\x33\x09", 2);
        out.append(Single_zu_Bytes(minimum));
        out.append(Single_zu_Bytes(maximum));
        textfeld(out, kanal.Einheit, 4);
        out.append("\x41\x89\xFF\xF0", 4);
        textfeld(out, kanal.Kanalname, 40);
        out.append(4, '\0');

        const qsizetype probenStart = out.size();
        // The sample area is sized first and then filled through a pointer, two big-endian bytes
        // per sample.
        out.resize(probenStart + 2 * static_cast<qsizetype>(m));
        char* p = out.data() + probenStart;
        for (size_t i = 0; i < static_cast<size_t>(m); ++i) {
            const uint16_t roh = i < werte.size() ? Rohwert_schreiben(werte[i], minimum, schritt) : 0;
            *p++ = static_cast<char>(roh >> 8);
            *p++ = static_cast<char>(roh);
        }
    }
    // The end byte is written even though lesen() does not require it.
    out.append('\0');
    return out;
}

} // namespace Bufferdatei
