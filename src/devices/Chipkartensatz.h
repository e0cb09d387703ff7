#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The regulator's record on its chip card: 200 bytes from card address 32, 199 characters of
// Windows-1252 text and a zero byte. Every field is left-justified in its place and filled with
// blanks; a longer value is cut. Positions 198-199 hold the check number of positions 1-197.
class Chipkartensatz
{
public:
    enum class Feld {
        Satzkennung,
        Satzversion,
        OEM,
        RevisorID,
        NameCC,
        SNR2,
        Atemmin,
        Atemmax,
        Mittelmin,
        Mittelmax,
        Flasche,
        Arbeit,
        Cpoint,
        Datum,
        Chipnummer,
        EigentuemerID,
        typid,
        Rest,
        Sensor3Einheit,
        Sensor3bez,
        Kaufdatum,
        Pruefsumme,
    };
    /// Place of a field: 1-based position and length in bytes.
    struct Lage
    {
        int position;
        int laenge;
    };

    static constexpr int kLaenge = 200;      // bytes on the card, end byte included
    static constexpr int kGeprueft = 197;    // bytes the check number covers
    static constexpr int kKartenadresse = 32;

    static Lage lage(Feld f);

    /// A record of blanks with the record mark "e" and version 1 (no check number yet).
    Chipkartensatz();
    /// The bytes as read from a card; shorter input is filled with zero bytes, longer is cut.
    static Chipkartensatz ausBytes(const QByteArray& bytes);

    /// The 200 bytes as they are now.
    const QByteArray& bytes() const { return m_bytes; }
    /// The 200 bytes to write: the check number computed anew, the zero byte last.
    QByteArray zumSchreiben() const;

    /// The field's bytes as stored (blanks included).
    QByteArray roh(Feld f) const;
    /// The field as text with leading and trailing blanks and zero bytes removed; Rest comes
    /// untrimmed.
    QString text(Feld f) const;
    /// Stores the text left-justified, filled with blanks, cut to the field length.
    void setText(Feld f, const QString& wert);
    /// Stores bytes as they are (filled with blanks or cut), for fields carried over.
    void setRoh(Feld f, const QByteArray& wert);

    /// The field as a number, read with a decimal point or a decimal comma; nullopt when not one.
    std::optional<double> zahl(Feld f) const;
    /// Stores a number in the format pattern (Format), always with a decimal comma.
    void setZahl(Feld f, double wert, const QString& muster = QStringLiteral("#0.0"));

    /// OEM code followed by the card number, both without blanks (Geraete.ChipID).
    QString chipID() const;

    /// Check number computed over positions 1-197.
    int pruefsummeBerechnet() const;
    /// Writes the check number into positions 198-199 (a single digit followed by a blank) and
    /// the zero byte into position 200.
    void pruefsummeSetzen();

    /// Check by text: positions 198-199 without blanks equal the decimal text of the computed
    /// check number ("7" matches, "07" does not).
    bool pruefenText() const;
    /// Check by number: positions 198-199 without blanks are a whole number equal to the
    /// computed one ("07" matches 7). A field that is no number is refused, so that a blank card
    /// of zero bytes (whose sum is 0) never passes as a record.
    bool pruefenZahl() const;
    /// A card that holds no record: positions 1-199 all zero bytes or all FF (a new or erased card).
    bool leer() const;
    /// The stored check number as a 16-bit number; nullopt when the field is not a whole number.
    std::optional<int16_t> gespeichertePruefsumme() const;

private:
    QByteArray m_bytes;
};

/// A number as the card stores it: the pattern's text with a decimal comma.
QString Kartenzahl(double wert, const QString& muster = QStringLiteral("#0.0"));
