#pragma once

#include <QSqlDatabase>
#include <QString>

// The database: one SQLite file in the program directory or at [Desktop] Connect.

/// Path of the database file from [Desktop] Connect (first 63 characters) or the program directory.
QString DBVerbindung_bilden(const QString& connect);

/// Opens a connection to the database file of DBVerbindung under the given name (a new unique
/// name when empty). A missing file is created. Check isOpen() on the result.
QSqlDatabase DB_oeffnen(const QString& name = {});
/// Closes and removes the named connection.
void DB_schliessen(const QString& name);

/// Brings the schema of the connected database up to the current version. False when it failed
/// (the user was told and the log has a line); the program must not go on then.
bool Datenbank_aktualisieren(QSqlDatabase& db);
