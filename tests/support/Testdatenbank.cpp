/*
 * Runs SQL statements for tests on a given connection and lists the files below a folder. binden
 * prepares a statement, binds the values by position in list order, and executes it. sqlAusfuehren
 * turns the outcome into a gtest result that names the failing statement, while sqlWert keeps only
 * the first column of the first row.
 */
#include "support/Testdatenbank.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool binden(QSqlQuery& q, const QString& sql, const QVariantList& werte)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant& w : werte)
        q.addBindValue(w);
    return q.exec();
}

} // namespace

::testing::AssertionResult sqlAusfuehren(QSqlDatabase& db, const QString& sql, const QVariantList& werte)
{
    QSqlQuery q(db);
    if (binden(q, sql, werte))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant sqlWert(QSqlDatabase& db, const QString& sql, const QVariantList& werte)
{
    QSqlQuery q(db);
    // An empty QVariant comes back both when the statement fails and when it finds no row, so
    // callers cannot tell these two cases apart.
    if (!binden(q, sql, werte) || !q.next())
        return {};
    return q.value(0);
}

QStringList dateienUnter(const QString& ordner)
{
    QStringList l;
    QDirIterator it(ordner, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << QDir(ordner).relativeFilePath(it.next());
    // The paths are sorted so that comparisons do not depend on the order the filesystem lists
    // them in.
    l.sort();
    return l;
}
