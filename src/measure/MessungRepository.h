#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// The SQL of the measurement window and its registry.
class MessungRepository
{
public:
    explicit MessungRepository(QSqlDatabase db);

    /// Name of the bench `bankid` (Baenke.bankbez); nullopt when there is no such row.
    std::optional<QString> Bankbez(int32_t bankid, QString* fehler = nullptr) const;

    struct TypHersteller
    {
        QVariant typbez; // may be null
        QVariant bez;    // maker name; may be null
    };
    /// Type name and maker of a regulator type; nullopt when the type is unknown.
    std::optional<TypHersteller> Typ_und_Hersteller(double typid, QString* fehler = nullptr) const;

    /// A stored measurement with its regulator, owner, type and maker (first-stage type optional).
    struct GespeicherteMessung
    {
        double MessID = 0;
        QVariant ChipID, LzMessung, GeraeteID, typid_SNr1, SerienNr, SerienNr1, Bemerkungen;
        QVariant typid, typbez, Firma, Name, Vorname, bez, typbezs1, oemids1;
    };
    /// The row of `messid`; nullopt when it is not found (or the query failed: then fehler is set).
    std::optional<GespeicherteMessung> Messung(double messid, QString* fehler = nullptr) const;

    struct Grenzwert
    {
        int paramid = 0; // 1 respiratory pressure (mbar), 2 middle pressure (bar), 3 third sensor
        double min = 0, max = 0;
    };
    /// The limits of a regulator type in the order of their parameter; empty when there are none
    /// (or the query failed: then fehler is set).
    std::vector<Grenzwert> Grenzwerte(double typid, QString* fehler = nullptr) const;

    struct Sensor3Bereich
    {
        float scmin = 0, scmax = 0; // display range
        float v = 0, n = 0, s = 0;  // grid from v to n in steps of s
    };
    /// Display range and grid of the third sensor's unit `ebez`; nullopt when there is no such
    /// row (or the query failed: then fehler is set).
    std::optional<Sensor3Bereich> Sensor3Einheit(const QString& ebez, QString* fehler = nullptr) const;

    /// Name of a maker (oemmodell.bez); nullopt when there is no such row.
    std::optional<QVariant> Herstellerbez(const QVariant& oemid, QString* fehler = nullptr) const;

    /// GeraeteID of the first regulator registered with `hauptreglerid` as its main regulator
    /// (the Octopus of a regulator); nullopt when it has none (or the query failed: then fehler is set).
    std::optional<QVariant> Octopus(const QVariant& hauptreglerid, QString* fehler = nullptr) const;

private:
    QSqlDatabase m_db;
};
