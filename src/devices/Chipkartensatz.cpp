/*
 * Holds one chip-card record as 200 raw bytes and reads and writes its fields through a table of
 * 1-based positions and lengths, one row per Feld in enum order. Text passes through Ansi
 * encoding: it is trimmed on read, and blank-filled or cut on write. Numbers travel as that text
 * with a decimal comma. A record comes in through ausBytes, is changed field by field, and goes
 * out through zumSchreiben, which stores a fresh check number over bytes 1-197 on a copy.
 */
#include "devices/Chipkartensatz.h"

#include "core/Codecs.h"
#include "core/Format.h"
#include "core/Zahlen.h"
#include "platform/Ansi.h"

#include <QLocale>

#include <array>

namespace {

using Feld = Chipkartensatz::Feld;

// Indexed by the Feld value, so the order must match the enum. Each place starts where the one
// before ends: 1+1=2, 2+1=3, 3+3=6 and so on, up to Pruefsumme at 198+2=200, which leaves byte 200
// for the zero byte.
constexpr std::array<Chipkartensatz::Lage, 22> kLagen{{
    {1, 1},     // Satzkennung
    {2, 1},     // Satzversion
    {3, 3},     // OEM
    {6, 6},     // RevisorID
    {12, 25},   // NameCC
    {37, 25},   // SNR2
    {62, 6},    // Atemmin
    {68, 6},    // Atemmax
    {74, 6},    // Mittelmin
    {80, 6},    // Mittelmax
    {86, 6},    // Flasche
    {92, 6},    // Arbeit
    {98, 6},    // Cpoint
    {104, 17},  // Datum
    {121, 10},  // Chipnummer
    {131, 12},  // EigentuemerID
    {143, 6},   // typid
    {149, 22},  // Rest
    {171, 4},   // Sensor3Einheit
    {175, 13},  // Sensor3bez
    {188, 10},  // Kaufdatum
    {198, 2},   // Pruefsumme
}};

/// Leading and trailing blanks (code 32) removed; other bytes stay, as a zero byte is no blank.
QByteArray ohneLeerzeichen(const QByteArray& b)
{
    qsizetype anfang = 0;
    qsizetype ende = b.size();
    while (anfang < ende && b[anfang] == ' ')
        ++anfang;
    while (ende > anfang && b[ende - 1] == ' ')
        --ende;
    return b.mid(anfang, ende - anfang);
}

// Blanks and zero bytes at both ends removed: a field of a card never written holds zero bytes
// and is as empty as one of blanks.
QByteArray ohneFuellzeichen(const QByteArray& b)
{
    const auto fuell = [](char c) { return c == ' ' || c == '\0'; };
    qsizetype anfang = 0;
    qsizetype ende = b.size();
    while (anfang < ende && fuell(b[anfang]))
        ++anfang;
    while (ende > anfang && fuell(b[ende - 1]))
        --ende;
    return b.mid(anfang, ende - anfang);
}

} // namespace

Chipkartensatz::Lage Chipkartensatz::lage(Feld f)
{
    return kLagen[static_cast<size_t>(f)];
}

Chipkartensatz::Chipkartensatz()
    : m_bytes(kLaenge, ' ')
{
    // Starting from blanks with a record mark means a new record is never taken as empty by
    // leer(), which looks for all zero bytes or all FF.
    m_bytes[0] = 'e';
    m_bytes[1] = '\x01';
    m_bytes[kLaenge - 1] = '\0';
}

Chipkartensatz Chipkartensatz::ausBytes(const QByteArray& bytes)
{
    Chipkartensatz s;
    // The short tail is filled with zero bytes, not blanks, so a short read looks like unwritten
    // card space, and every offset in the table stays within the 200 bytes.
    s.m_bytes = bytes.left(kLaenge);
    if (s.m_bytes.size() < kLaenge)
        s.m_bytes.append(QByteArray(kLaenge - s.m_bytes.size(), '\0'));
    return s;
}

QByteArray Chipkartensatz::zumSchreiben() const
{
    // Uses a copy, so the object keeps its stored check number and a const record can still be
    // written.
    Chipkartensatz s = *this;
    s.pruefsummeSetzen();
    return s.m_bytes;
}

QByteArray Chipkartensatz::roh(Feld f) const
{
    const Lage l = lage(f);
    // The position is 1-based, hence the -1: Satzversion {2,1} is byte index 1.
    return m_bytes.mid(l.position - 1, l.laenge);
}

QString Chipkartensatz::text(Feld f) const
{
    const QByteArray b = roh(f);
    return Ansi::decode(f == Feld::Rest ? b : ohneFuellzeichen(b));
}

void Chipkartensatz::setRoh(Feld f, const QByteArray& wert)
{
    const Lage l = lage(f);
    // The value is cut and then padded to exactly the field length, so replace never changes the
    // record size. For example, "AB" written into OEM {3,3} becomes "AB " at bytes 3-5.
    QByteArray b = wert.left(l.laenge);
    if (b.size() < l.laenge)
        b.append(QByteArray(l.laenge - b.size(), ' '));
    m_bytes.replace(l.position - 1, l.laenge, b);
}

void Chipkartensatz::setText(Feld f, const QString& wert)
{
    setRoh(f, Ansi::encode(wert));
}

std::optional<double> Chipkartensatz::zahl(Feld f) const
{
    const QString t = text(f);
    if (t.isEmpty())
        return std::nullopt;
    return Zahlen::parse(t);
}

void Chipkartensatz::setZahl(Feld f, double wert, const QString& muster)
{
    setText(f, Kartenzahl(wert, muster));
}

QString Chipkartensatz::chipID() const
{
    // Both parts are trimmed by text(), so padding inside either field never enters the ID.
    return text(Feld::OEM) + text(Feld::Chipnummer);
}

int Chipkartensatz::pruefsummeBerechnet() const
{
    // Covers bytes 1-197 only, so neither the stored check number nor the end byte changes it.
    return static_cast<int>(::Pruefsumme(m_bytes.left(kGeprueft)));
}

void Chipkartensatz::pruefsummeSetzen()
{
    setRoh(Feld::Pruefsumme, QByteArray::number(pruefsummeBerechnet()));
    // setRoh writes only bytes 198-199, so byte 200 is forced back to zero here in case ausBytes
    // loaded something else there.
    m_bytes[kLaenge - 1] = '\0';
}

bool Chipkartensatz::pruefenText() const
{
    return ohneLeerzeichen(roh(Feld::Pruefsumme)) == QByteArray::number(pruefsummeBerechnet());
}

std::optional<int16_t> Chipkartensatz::gespeichertePruefsumme() const
{
    const QByteArray t = ohneLeerzeichen(roh(Feld::Pruefsumme));
    if (t.isEmpty())
        return std::nullopt;
    // ohneLeerzeichen keeps zero bytes, so a field of zero bytes is not empty and fails this digit
    // test, giving nullopt.
    for (char c : t)
        if (c < '0' || c > '9')
            return std::nullopt;
    // At most two digits remain after the test, so the value lies in 0..99.
    return static_cast<int16_t>(t.toInt());
}

bool Chipkartensatz::leer() const
{
    // Byte 200 is left out because every written record has a zero byte there.
    const QByteArray satz = m_bytes.left(kLaenge - 1);
    return satz.count('\0') == satz.size() || satz.count('\xFF') == satz.size();
}

bool Chipkartensatz::pruefenZahl() const
{
    const auto gespeichert = gespeichertePruefsumme();
    return gespeichert && *gespeichert == pruefsummeBerechnet();
}

QString Kartenzahl(double wert, const QString& muster)
{
    QString t = Format(wert, muster);
    const QLocale l;
    // Group separators are removed before the decimal point becomes a comma. In a locale where ","
    // groups, "1,234.5" gives "1234.5" and then "1234,5"; done in the other order, both commas
    // would be removed.
    t.remove(l.groupSeparator());
    t.replace(l.decimalPoint(), QStringLiteral(","));
    return t;
}
