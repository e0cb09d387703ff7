#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <array>
#include <optional>
#include <utility>

// What the start pages of an inspection read: a customer's address and regulators, and one
// regulator with its owner, type and maker. Every statement binds its values.

/// The address a customer page shows.
struct Kundenadresse
{
    QString KundenNr, Firma;
    QString Name;                  // first name, then the surname after a blank when there is one
    std::array<QString, 7> weitere; // email, Strasse, PLZ, Ort, Land, Televw, Telelokal
};

/// A row of a customer's regulator list.
struct Kundenregler
{
    qint64 GeraeteID = 0;
    QString ChipID, SerienNr, typbez, typid;
};

/// A regulator as the regulator page shows it.
struct Pruefregler
{
    QString bez, SerienNr, geprueft, ChipID, typbez, typid, EigentuemerID, erstellt, Hersteller, Firma, Name;
};

class VorlaufRepository
{
public:
    explicit VorlaufRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    /// The customer's address: nullopt when the query failed (fehler()); an empty inner value
    /// when there is no such address.
    std::optional<std::optional<Kundenadresse>> adresse(qint64 AdressID);
    /// The regulators the customer owns; nullopt when the query failed.
    std::optional<QVector<Kundenregler>> regler(qint64 EigentuemerID);
    /// The regulator with its owner, type and maker: nullopt when the query failed; an empty
    /// inner value when the regulator, its owner or its type is missing.
    std::optional<std::optional<Pruefregler>> pruefregler(qint64 GeraeteID);

    QSqlError fehler() const { return m_fehler; }

private:
    QSqlDatabase m_db;
    QSqlError m_fehler;
};
