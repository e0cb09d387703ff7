#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The lists of the window of stored measurements: regulators found by parts of their chip id,
// serial number and type name, and the stored measurements of one regulator as the list shows
// them. Typed text goes into bound LIKE patterns as a substring: "%" and "_" stay wildcards, a
// quote is just a character.
namespace Messungsuche {

/// The three search boxes; an empty text does not filter.
struct Suchtexte
{
    QString Chipid;
    QString SerienNr;
    QString Reglertyp;
};

struct Geraetezeile
{
    qint64 GeraeteID = 0;
    QString ChipID;   // "" when Null
    QString SerienNr;
    QString typbez;
};

/// Regulators whose type row exists and that match every non-empty search text, ordered as
/// text by column `spalte` of the list (0 chip id, 1 serial number, 2 type name; a Null as "")
/// in the order a list view sorts its texts, so that the list needs no sorting of its own.
/// nullopt when the query failed (fehler tells why).
std::optional<QVector<Geraetezeile>> Regler(QSqlDatabase& db, const Suchtexte& s, int spalte = 0,
                                            bool absteigend = false, QSqlError* fehler = nullptr);

/// One row of the measurement list, its cells already as shown.
struct Messungszeile
{
    qint64 MessID = 0;
    QString Datum;      // the system's general date and time; the stored text when it is no date
    QString Atemweg;    // "min -> max" in the display unit, "" unless both are numbers
    QString Mittel;
    QString Atemarbeit; // as stored, never converted
    QString Cpoint;     // in the display unit, "" unless a number
};

/// The stored measurements of a regulator, newest first, with the pressures multiplied by
/// einheitenfaktor (1 for mbar and bar, the psi factor with the psi display). nullopt when the
/// query failed.
std::optional<QVector<Messungszeile>> Messungen(QSqlDatabase& db, qint64 geraeteID, float einheitenfaktor,
                                               QSqlError* fehler = nullptr);

/// A stored number as text or number; nullopt for Null or a text that is no number.
std::optional<double> Zahl(const QVariant& wert);
/// A stored pressure value in the display unit, "0.0"; "" when the value is no number.
QString Druck(const QVariant& wert, float einheitenfaktor);
/// "min -> max" of two stored pressures in the display unit; "" unless both are numbers.
QString Druckbereich(const QVariant& min, const QVariant& max, float einheitenfaktor);
/// A stored date (ISO text) as the system's general date and time; other text as it stands.
QString Datumstext(const QVariant& datum);

} // namespace Messungsuche

// Rows move by memcpy when the list of 20,000 regulators grows while it is read.
Q_DECLARE_TYPEINFO(Messungsuche::Geraetezeile, Q_RELOCATABLE_TYPE);
