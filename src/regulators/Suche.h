#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <optional>

// The searches of the two pickers. Typed text goes into bound LIKE patterns as a substring:
// "%" and "_" stay wildcards, a quote is just a character.
namespace Suche {

/// The four filter boxes of the regulator picker; an empty text does not filter.
struct Reglerfilter
{
    QString ChipID;
    QString SerienNr;   // second stage
    QString Typbez;     // type name of the second stage
    QString SerienNr1;  // first stage
};

struct Reglerzeile
{
    qint64 GeraeteID = 0;
    QString ChipID;
    QString SerienNr;
    QString Typbez;
    qint64 typid = 0;
    QString SerienNr1;
    QString TypbezS1;
    QString Oc; // "X" for an Octopus
};

/// Regulators whose second-stage type exists, filtered; rows in the table's order. nullopt when
/// the query failed (fehler tells why).
std::optional<QVector<Reglerzeile>> regler(QSqlDatabase& db, const Reglerfilter& f, QSqlError* fehler = nullptr);

struct Adresszeile
{
    qint64 AdressID = 0;
    QString Firma;
    QString Name2; // first name, a blank and surname
    QString Ort;
};

/// Addresses of kind 0 or 1 and the station's own address whose Firma or Name contain `text`
/// (all of them for an empty text); rows in the table's order. nullopt when the query failed.
std::optional<QVector<Adresszeile>> adressen(QSqlDatabase& db, const QString& text, const QString& stationsnummer,
                                             QSqlError* fehler = nullptr);

} // namespace Suche
