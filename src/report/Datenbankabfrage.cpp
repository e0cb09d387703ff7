/*
 * Runs one query with positionally bound values on a connection of its own and returns the column
 * names and every row as variants. Failing to open, prepare or execute stops it with an error code
 * and the driver's text, and no rows.
 */
#include "report/Datenbankabfrage.h"

#include "core/Datenbank.h"

#include <QSqlRecord>

Abfrageergebnis Datenbankabfrage(const QString& sql, const QVariantList& werte)
{
    Abfrageergebnis e;
    EigeneVerbindung v;
    if (!v.offen()) {
        e.fehler = Berichtsfehler{3709, v.db().lastError().text()};
        return e;
    }
    QSqlQuery q(v.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        e.fehler = Berichtsfehler{3001, q.lastError().text()};
        return e;
    }
    for (const QVariant& w : werte)
        q.addBindValue(w);
    if (!q.exec()) {
        e.fehler = Berichtsfehler{3001, q.lastError().text()};
        return e;
    }
    // The names come from the record after exec, so a query that returns no rows still lists its
    // columns.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        e.spalten << r.fieldName(i);
    while (q.next()) {
        std::vector<QVariant> zeile;
        zeile.reserve(static_cast<size_t>(r.count()));
        for (int i = 0; i < r.count(); ++i)
            zeile.push_back(q.value(i));
        e.zeilen.push_back(std::move(zeile));
    }
    return e;
}
