#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

// The SQL of the new-measurement dialog: makers, their regulator types, the regulator of a chip
// card, and new makers and types. Every value is bound.
class NeuMessungRepository
{
public:
    explicit NeuMessungRepository(QSqlDatabase db);

    struct Eintrag
    {
        int id = 0;
        QString text;
    };

    /// Makers (oemid, bez) ordered by name.
    QVector<Eintrag> Hersteller(QString* fehler = nullptr) const;
    /// Regulator types (typid, typbez) of a maker, ordered by name.
    QVector<Eintrag> Typen(int oemid, QString* fehler = nullptr) const;
    /// Maker of a regulator type; nullopt when there is no such type.
    std::optional<int> HerstellerVonTyp(double typid) const;
    /// GeraeteID (as text) of the regulator with that chip id whose owner has an address row
    /// with that id; nullopt when there is none.
    std::optional<QString> ReglerZurKarte(const QString& chipid, double eigentuemerid) const;

    /// What Anlegen wrote.
    struct Neu
    {
        std::optional<int> oemid;  // the maker added
        std::optional<int> typid;  // the type added
        QString fehlerSchluessel;  // text key of the failure; empty on success
        QString fehler;            // the database's own words
    };
    /// Adds a maker (when neuerHersteller is set) and a type (when neuerTyp is set; of the new
    /// maker, else of oemid) in one transaction, each under the highest id + 1 of its table.
    /// Ids are 16-bit: beyond 32767 nothing is written.
    Neu Anlegen(const std::optional<QString>& neuerHersteller, const std::optional<QString>& neuerTyp, int oemid);

private:
    QSqlDatabase m_db;
};
