/*
 * Builds the database file path from the settings, opens named SQLite connections on it and runs
 * the schema upgrade in one transaction. DB_oeffnen reads G().cfg.DBVerbindung, so that value must
 * be set through DBVerbindung_bilden before any connection opens.
 */
#include "app/Datenbank.h"

#include "app/Globals.h"
#include "app/Schema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlQuery>

QString DBVerbindung_bilden(const QString& connect)
{
    // Only the first 63 characters count, and the trim comes after the cut, so a value of blanks
    // falls back to the program directory.
    const QString c = connect.left(63).trimmed();
    if (c.isEmpty())
        return G().Programmpfad + QStringLiteral("ZEMBRA.db");
    return c;
}

QSqlDatabase DB_oeffnen(const QString& name)
{
    static QAtomicInt zaehler;
    // Unnamed calls get distinct names zembra-0, zembra-1 and so on from a process-wide counter,
    // so two of them never share a connection.
    const QString n = name.isEmpty() ? QStringLiteral("zembra-%1").arg(zaehler.fetchAndAddRelaxed(1)) : name;
    QSqlDatabase db = QSqlDatabase::contains(n) ? QSqlDatabase::database(n, false)
                                                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), n);
    db.setDatabaseName(G().cfg.DBVerbindung);
    if (!db.isOpen() && db.open()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    }
    return db;
}

void DB_schliessen(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool Datenbank_aktualisieren(QSqlDatabase& db)
{
    if (!db.isOpen() || !db.transaction())
        return false;
    // Any non-empty result of Schema::anlegen counts as failure and undoes every schema step of
    // the transaction.
    if (!Schema::anlegen(db).isEmpty()) {
        db.rollback();
        return false;
    }
    return db.commit();
}
