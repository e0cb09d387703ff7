#pragma once

#include <QDateTime>
#include <QString>

#include <array>

// The result block of a saved measurement on the regulator's chip card: the seven results,
// the date and time of the save, and the third sensor's unit and name replace their fields of
// the card's record; every other field is carried over. The save is not undone by anything
// that happens here.

enum class Kartenergebnis {
    Geschrieben,
    KeinLeser,     // the reader did not answer: chip cards are now off
    KeineKarte,    // no usable card in the reader
    Lesefehler,    // the record could not be read
    LeereKarte,    // no OEM code or no card number
    AndereKarte,   // the card of another regulator
    Pruefsumme,    // the stored check number is wrong
    Schreibfehler  // the record read back differs from the one written, and no retry helped
};

struct Ergebniswerte
{
    std::array<float, 6> ergebnisse{}; // results 1 .. 6 of the save, base units
    QString Atemarbeit;                // total work as the analysis shows it ("#0.00"); empty after a failed analysis
    QString Sensor3Einheit;            // as the card holds it ("bar" in place of "psi")
    QString Sensor3bez;
    QDateTime zeit;                    // the save's date and time
};

/// A result value in a card field: decimal comma, cut or padded to 6 characters.
QString Kartenwert(float wert);

/// The total breathing work in its card field: the text the analysis shows, with a decimal
/// comma, cut to 6 characters (the field pads it).
QString Kartenarbeit(const QString& text);

/// How the card's stored check number is compared: as a number (a leading zero or blank
/// passes) or as its text without surrounding blanks (the long-term save's rule).
enum class Pruefsummenvergleich { Zahl, Text };

/// Writes the result block onto the card in the reader when it carries the chip id gesucht.
/// Refusals are told in a message box; a write that does not read back as written is offered
/// again (Retry) until it matches or the user cancels.
Kartenergebnis Ergebnisblock_schreiben(const QString& gesucht, const Ergebniswerte& w,
                                       Pruefsummenvergleich vergleich = Pruefsummenvergleich::Zahl);
