#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>

// What the chip-card inspection wizard looks up and writes when it takes a card: the owner and
// the regulator of the card, and the rows for an unknown owner, regulator or type. The look-ups
// come first (questions may follow them); everything written goes in one transaction. Every
// value is bound.
class Pruefkartenimport
{
public:
    /// `station`: the installation's six digits (keys of new regulators, its rights rows).
    Pruefkartenimport(QSqlDatabase db, QString station);

    /// The owner's shown name: the first name, then a blank and the name when there is one.
    /// nullopt when there is no such address; `fehler` is set when the query failed.
    std::optional<QString> eigentuemer(qint64 adressid, QSqlError& fehler);

    /// A regulator found by its chip id; its type name is empty when its type row is missing.
    struct Regler
    {
        qint64 geraeteid = 0;
        QString SerienNr;
        QString typid;        // as stored, empty when Null
        bool typDa = false;   // the type row exists
        QString typbez;
        QString eigentuemer;  // EigentuemerID as text, empty when Null
    };
    /// The first regulator (lowest id) that carries the chip id; nullopt when none does.
    std::optional<Regler> reglerMitChipid(const QString& chipid, QSqlError& fehler);

    /// The type's name; nullopt when there is no such type.
    std::optional<QString> typbez(qint64 typid, QSqlError& fehler);

    /// The name a placeholder type gets.
    static QString Platzhaltername(qint64 typid);

    /// What the import writes.
    struct Plan
    {
        // an owner the card names that the register lacks
        bool adresseAnlegen = false;
        qint64 adressid = 0;
        QString adressName;
        // a placeholder type of the card's maker
        bool typAnlegen = false;
        qint64 typid = 0;
        qint64 oemid = 0;
        // a known regulator: its type row was missing (it takes typid), its owner changes
        std::optional<qint64> geraeteid;
        bool typSetzen = false;
        std::optional<qint64> neuerEigentuemer;
        std::optional<qint64> alterEigentuemer; // nullopt: none was stored
        // a new regulator (no geraeteid)
        QString ChipID;
        QString SerienNr;
        qint64 eigentuemer = 0;

        bool leer() const { return !adresseAnlegen && !typAnlegen && !typSetzen && !neuerEigentuemer && geraeteid; }
    };
    /// Writes the plan in one transaction; a new regulator's id goes into plan.geraeteid. On an
    /// error nothing is written.
    QSqlError schreiben(Plan& plan);

private:
    QSqlDatabase m_db;
    QString m_station;
};
