#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The statements of the chip card window: the regulator types of its list, the maker's name of
// a card, the owner's name and the regulator of a chip id. Every value is bound.
class ChipcardRepository
{
public:
    explicit ChipcardRepository(QSqlDatabase db);

    struct Typ
    {
        QVariant typid;
        QString typbez;
    };
    /// The regulator types ordered by name; nullopt (and the reason in fehler) when the query fails.
    std::optional<QVector<Typ>> typen(QString* fehler = nullptr) const;
    /// The maker's name of `oemid`; nullopt when there is none or the query fails.
    std::optional<QString> Herstellername(qint64 oemid) const;
    /// First name and surname of an address, trimmed; empty when it has no surname or is not there.
    QString Eigentuemername(double adressid) const;
    /// The regulator that carries `chipid`; nullopt when none does or the query fails.
    std::optional<qint64> GeraeteID(const QString& chipid) const;

private:
    QSqlDatabase m_db;
};
