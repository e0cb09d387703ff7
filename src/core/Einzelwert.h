#pragma once

#include "core/Datenbank.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

/// The first column of the first row that a query with its bound values yields; nullopt when
/// it yields no row, or when it cannot be prepared or fails (then the error is in fehler).
inline std::optional<QVariant> DB_Wert(const QSqlDatabase& db, const QString& sql, const QVariantList& werte,
                                       QSqlError* fehler = nullptr)
{
    QSqlQuery q(db);
    if (!DB_ausfuehren(q, sql, werte, fehler) || !q.next())
        return std::nullopt;
    return q.value(0);
}
