#pragma once

#include "core/Datensatzeditor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The customer addresses: table Adresse, the rows of kind 0 or 1 and the station's own address
// as the customer window pages through them. Every statement binds its values.
class AdressenRepository : public Tabellenquelle
{
public:
    /// `stationsnummer`: the installation's six digits (keys of new rows, the own address).
    AdressenRepository(QSqlDatabase db, QString stationsnummer);

    /// Keys of the addresses of kind 0 or 1 and of the station's own address, by key.
    std::optional<QVector<QVariant>> schluesselliste() override;
    /// Inserts a new address with the station's next key, allocated inside the transaction that
    /// holds the insert, kind 1 and the station as its Ueberstruktur; sets the key in `neu`.
    QSqlError anlegen(Datensatz& neu) override;
    /// Deletes one address; regulators, rights and checklists that refer to it stay.
    QSqlError loeschen(qint64 adressid);

    /// A regulator of an owner, as the customer window lists it.
    struct Regler
    {
        qint64 GeraeteID = 0;
        QString SerienNr;
        QString typbez;
        QString geprueft; // as stored
        qint64 typid = 0;
    };
    /// The regulators owned by `eigentuemerid` whose type exists, in the table's order; nullopt
    /// when the query failed.
    std::optional<QVector<Regler>> regler(qint64 eigentuemerid);

private:
    QString m_station;
};

// Rules of the customer window that need no window.
namespace Adressregeln {

/// An id below 999 (a numeric text) is shown read-only; a new row (empty id) is not.
bool gesperrt(const QString& adressid);
/// Delete refuses id 0 and every id whose last six digits (padded with zeros) are the station
/// number: the station's own address whatever its leading zeros.
bool loeschenVerweigert(const QString& adressid, const QString& stationsnummer);

/// What the salutation box shows after a change: the whole entry, the caret after the typed
/// part and the rest selected.
struct Ergaenzung
{
    QString text;
    int start = 0;  // selection start = length of the typed text
    int laenge = 0; // selected rest of the entry
};
/// Type-ahead over the entries in list order: an entry matches when it begins with `getippt`
/// without regard to case; the scan goes on after a match, so the last matching entry wins.
/// nullopt for an empty text or when no entry matches.
std::optional<Ergaenzung> anredeErgaenzen(const QStringList& eintraege, const QString& getippt);

} // namespace Adressregeln
