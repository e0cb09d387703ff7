#pragma once

#include "core/Datensatzeditor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// The regulator register: table Geraete (one row per regulator set) and its rights rows in
// Geraeterechte. The regulator window reads and writes its rows through it; every statement
// binds its values.
class ReglerRepository : public Tabellenquelle
{
public:
    /// `stationsnummer`: the installation's six digits; the keys of new rows and the station's
    /// rights row come from it.
    ReglerRepository(QSqlDatabase db, QString stationsnummer);

    /// Inserts a new regulator and its rights rows (station and owner) in one transaction. A row
    /// without a key, or with a key of this station, gets the station's next key, allocated
    /// inside the transaction; rows with a key of elsewhere (cards, imports) keep it.
    QSqlError anlegen(Datensatz& neu) override;

    /// The key a new regulator would get now: the station's highest key plus 1, or the station
    /// followed by 000001; nullopt when the query fails or the station's keys are used up.
    std::optional<qint64> naechsterSchluessel();

    /// Brings the rights rows of a regulator into order: one row for the station and, with an
    /// owner (not 0), one for the owner, and no other. Runs in its own transaction.
    QSqlError Geraeterechte_eintragen(qint64 geraeteid, qint64 eigentuemer);
    /// Moves the owner's rights row from the old owner to the new one at once. The station's
    /// row stays, and no second row for the same address is made.
    QSqlError Geraeterechte_aendern(qint64 geraeteid, qint64 alterEigentuemer, qint64 neuerEigentuemer);
    /// The rights rows of a regulator as (AdressID, reid), ordered by AdressID.
    QVector<QPair<qint64, qint64>> rechte(qint64 geraeteid);

    struct Eigentuemer
    {
        QString Firma;
        QString Name2; // first name, a blank and surname, or the surname alone
    };
    /// The owner's company and name; nullopt when there is no such address.
    std::optional<Eigentuemer> eigentuemer(qint64 adressid);
    /// First name and surname of an address, joined by a blank; nullopt when there is no such
    /// address.
    std::optional<QString> vollerName(qint64 adressid);

    struct Typ
    {
        qint64 typid = 0;
        QString tbez; // maker, " / ", type
    };
    /// Types of the second stage (stufe 2 or 0), or of the first stage (stufe 1 or 0), by maker and type.
    QVector<Typ> typen(bool ersteStufe);

    /// The regulator that an Octopus belongs to, or the first Octopus of a main regulator.
    struct Verwandter
    {
        qint64 geraeteid = 0;
        QString SerienNr;
        QString typbez;
        QString OEM;
    };
    std::optional<Verwandter> hauptregler(qint64 hauptreglerid);
    std::optional<Verwandter> erstesOctopus(qint64 geraeteid);

    /// Gives the first Octopus of a main regulator (lowest GeraeteID) the first-stage type, in
    /// one transaction. No error when the regulator has no Octopus.
    QSqlError Octopus_Typ_uebernehmen(qint64 hauptregler, const QVariant& typid1);
    /// Gives every Octopus of a main regulator the owner, with its rights rows, in one transaction.
    QSqlError Octopus_Eigentuemer_uebernehmen(qint64 hauptregler, qint64 adressid);

    /// The first regulator that carries `chipid` (by serial number and chip id); an invalid
    /// value when none does or the query fails.
    QVariant ersterMitChipid(const QString& chipid);
    /// True when a regulator carries `chipid`; nullopt (the reason in fehler) when the query fails.
    std::optional<bool> chipidVergeben(const QString& chipid, QSqlError* fehler = nullptr);

    /// The measurements stored for a regulator (their files go with it).
    QVector<qint64> messungen(qint64 geraeteid);
    /// Deletes the regulator's row; its rights rows and measurement rows stay. An error when
    /// no row was deleted.
    QSqlError loeschen(qint64 geraeteid);

    /// What a chip card import writes into the register.
    struct Kartenuebernahme
    {
        std::optional<qint64> geraeteid; // the found regulator; empty: a new one with the station's next key
        QString ChipID;
        QString SerienNr;
        QString erstellt;                // manufacturing date as the card holds it
        qint64 typid = 0;
        bool typAnlegen = false;         // a placeholder type "dummy (<typid>)" goes in first
        qint64 oemid = 0;                // its maker: the card's OEM code (0 when that is no number)
        qint64 eigentuemer = 0;          // the owner afterwards, 0 = none
        bool adresseAnlegen = false;     // a placeholder address (eigentuemer, adressName) goes in first
        QString adressName;
        QString created_date;            // for a new regulator
    };
    /// Writes an import in one transaction: placeholder type and address, the regulator (new or
    /// changed) and its rights rows. Sets k.geraeteid for a new regulator.
    QSqlError Karte_uebernehmen(Kartenuebernahme& k);

private:
    /// Runs schritte in one transaction: their first error (kept as fehler()) undoes all of it.
    QSqlError inTransaktion(const std::function<QSqlError()>& schritte);
    QSqlError rechteOhneTransaktion(qint64 geraeteid, qint64 eigentuemer);
    /// The regulator of the query kVerwandter continued by `wo` with the id bound.
    std::optional<Verwandter> verwandter(const QString& wo, qint64 id);
    qint64 station() const;

    QString m_station;
};
