/*
 * Queries for the chip card window over a connection held by value: the list of regulator types, a
 * maker's name, an owner's name and the regulator of a chip id. Misses and failures come back as
 * nullopt or an empty string; only typen can report the reason.
 */
#include "regulators/ChipcardRepository.h"

#include "core/Einzelwert.h"

#include <QSqlError>
#include <QSqlQuery>

ChipcardRepository::ChipcardRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<QVector<ChipcardRepository::Typ>> ChipcardRepository::typen(QString* fehler) const
{
    QSqlQuery q(m_db);
    // The type list needs no bound value, so the statement is executed directly.
    if (!q.exec(QStringLiteral("select typid, typbez from geraetetypen order by typbez"))) {
        if (fehler)
            *fehler = q.lastError().text();
        return std::nullopt;
    }
    QVector<Typ> t;
    while (q.next())
        t.push_back({q.value(0), q.value(1).toString()});
    return t;
}

std::optional<QString> ChipcardRepository::Herstellername(qint64 oemid) const
{
    // A closed connection answers nullopt without running a query.
    if (!m_db.isOpen())
        return std::nullopt;
    const auto bez = DB_Wert(m_db, QStringLiteral("select bez from oemmodell where oemid=?"), {oemid});
    return bez ? std::optional<QString>(bez->toString()) : std::nullopt;
}

QString ChipcardRepository::Eigentuemername(double adressid) const
{
    QSqlQuery q(m_db);
    // A failed query, no row, or a Null or empty surname all give an empty name; a Null first name
    // becomes empty, so only "Meier" is left after trimming.
    if (DB_ausfuehren(q, QStringLiteral("select Vorname, Name from Adresse where AdressID=?"), {adressid}) && q.next() && !q.value(1).isNull() && !q.value(1).toString().isEmpty())
        return (q.value(0).toString() + u' ' + q.value(1).toString()).trimmed();
    return {};
}

std::optional<qint64> ChipcardRepository::GeraeteID(const QString& chipid) const
{
    const auto id = DB_Wert(m_db, QStringLiteral("select geraeteid from geraete where chipid=?"), {chipid});
    return id ? std::optional<qint64>(id->toLongLong()) : std::nullopt;
}
