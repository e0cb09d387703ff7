#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <optional>

// The database: one SQLite file in the program directory (ZEMBRA.db) or at [Desktop] Connect.
// Every statement binds its values (prepare + addBindValue).

/// Path of the database file from [Desktop] Connect (the whole path) or the program directory.
QString DBVerbindung_bilden(const QString& connect);

/// Opens a connection to the database file of DBVerbindung under the given name (a new unique
/// name when empty). A missing file is created. Check isOpen() on the result.
QSqlDatabase DB_oeffnen(const QString& name = {});
/// A connection name of a window's own: its name and a number no other window was given.
QString DB_Fenstername(const QString& fenster);
/// Closes and removes the named connection.
void DB_schliessen(const QString& name);

/// A connection of its own, for one call of a procedure or for a window's life: opened under a
/// name of its own (`wofuer` and a number), closed and removed when it goes. Check offen().
/// As a member it is declared before every member that holds a copy of db() (a repository), so
/// that those go first.
class EigeneVerbindung
{
public:
    explicit EigeneVerbindung(const QString& wofuer = QStringLiteral("eigen"));
    ~EigeneVerbindung();
    EigeneVerbindung(const EigeneVerbindung&) = delete;
    EigeneVerbindung& operator=(const EigeneVerbindung&) = delete;

    QSqlDatabase& db() { return m_db; }
    bool offen() const { return m_db.isOpen(); }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

/// A write transaction (BEGIN IMMEDIATE: the write lock is taken at once, so a key read inside
/// it cannot be handed out twice). Rolled back on destruction unless commit() succeeded.
class Transaktion
{
public:
    explicit Transaktion(QSqlDatabase& db);
    ~Transaktion();
    Transaktion(const Transaktion&) = delete;
    Transaktion& operator=(const Transaktion&) = delete;

    /// False when BEGIN failed (fehler() tells why).
    bool aktiv() const { return m_aktiv; }
    bool commit();
    void rollback();
    QSqlError fehler() const { return m_fehler; }

private:
    QSqlDatabase& m_db;
    bool m_aktiv = false;
    QSqlError m_fehler;
};

/// Message nr of table Systemmeldungen on the given connection: the Meldung text, an invalid
/// QVariant (Empty) when there is no such row, "ERR" when the query fails (no table).
QVariant Systemmeldung_lesen(QSqlDatabase& db, int nr);
/// The same on a connection of its own.
QVariant Systemmeldung_lesen(int16_t nr);
/// Inserts or updates message nr. Returns the error (not isValid() on success).
QSqlError Systemmeldung_setzen(QSqlDatabase& db, int32_t nr, const QString& meldung, const QString& bemerkung);
/// The same on a connection of its own.
QSqlError Systemmeldung_setzen(int32_t nr, const QString& meldung, const QString& bemerkung);

/// Schema version this program works with (row 100 of Systemmeldungen).
constexpr int kSchemaVersion = 2;

/// Completes the schema of the connected database and brings it up to kSchemaVersion in one
/// transaction; nothing that holds data is ever dropped, no key is added that rows already
/// kept could break, and a failed run leaves the database as it was and can simply run again.
/// False when it failed (the user was told with "Msgbox13" and the log has a line); the start
/// goes on then.
bool Datenbank_aktualisieren(QSqlDatabase& db);

/// Next key of this station for key column `spalte` of `tabelle`: the highest key of the
/// station (Stationsnummer followed by a 6-digit counter) plus 1, or Stationsnummer followed by
/// 000001. nullopt when the query fails, a name is not a plain identifier, or the station's
/// counter is used up (999999 rows). Call it inside a Transaktion that also holds the insert,
/// so that no other writer gets the same key.
std::optional<qint64> Stationsschluessel(QSqlDatabase& db, const QString& tabelle, const QString& spalte);
/// The same for an explicit station number (six digits, leading zeros allowed).
std::optional<qint64> Stationsschluessel(QSqlDatabase& db, const QString& tabelle, const QString& spalte,
                                         const QString& stationsnummer);

/// Current date and time as the database stores it: "yyyy-MM-dd HH:mm:ss".
QString DB_Jetzt();

/// SQL expression for the maker of a type row joined with its maker by a LEFT JOIN: the
/// maker's name (oemmodell.bez), or, for a type whose maker has no row (a placeholder taken
/// from a chip card), its OEM code as three digits; empty when the type names no maker.
/// `typen` and `hersteller` are the names (or aliases) of the two tables in the query.
QString DB_Hersteller(const QString& typen = QStringLiteral("geraetetypen"),
                      const QString& hersteller = QStringLiteral("oemmodell"));

/// A column's text; an empty text for Null.
inline QString DB_Text(const QVariant& wert)
{
    return wert.isNull() ? QString() : wert.toString();
}

/// Prepares q with sql, binds werte in order and runs it; false (and the error in fehler) when
/// the statement cannot be prepared or fails.
inline bool DB_ausfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte, QSqlError* fehler = nullptr)
{
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& w : werte)
            q.addBindValue(w);
        ok = q.exec();
    }
    if (!ok && fehler)
        *fehler = q.lastError();
    return ok;
}

/// Runs a read-only query with its bound values and turns each row into a Zeile with `lesen`;
/// nullopt (and the error in fehler) when the query cannot be prepared or fails.
template <typename Zeile, typename Lesen>
std::optional<QVector<Zeile>> DB_Zeilen(QSqlDatabase& db, const QString& sql, const QVariantList& werte,
                                        QSqlError* fehler, Lesen lesen)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!DB_ausfuehren(q, sql, werte, fehler))
        return std::nullopt;
    QVector<Zeile> zeilen;
    while (q.next())
        zeilen.push_back(lesen(q));
    return zeilen;
}
