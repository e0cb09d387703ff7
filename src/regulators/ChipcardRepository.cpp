#include "regulators/ChipcardRepository.h"

#include <QSqlError>
#include <QSqlQuery>

ChipcardRepository::ChipcardRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<QVector<ChipcardRepository::Typ>> ChipcardRepository::typen(QString* fehler) const
{
    QSqlQuery q(m_db);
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
    if (!m_db.isOpen())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select bez from oemmodell where oemid=?"));
    q.addBindValue(oemid);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return std::nullopt;
}

QString ChipcardRepository::Eigentuemername(double adressid) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select Vorname, Name from Adresse where AdressID=?"));
    q.addBindValue(adressid);
    if (q.exec() && q.next() && !q.value(1).isNull() && !q.value(1).toString().isEmpty())
        return (q.value(0).toString() + u' ' + q.value(1).toString()).trimmed();
    return {};
}

std::optional<qint64> ChipcardRepository::GeraeteID(const QString& chipid) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select geraeteid from geraete where chipid=?"));
    q.addBindValue(chipid);
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}
