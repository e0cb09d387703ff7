#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// The whole database schema in one place: every table of the program with its columns,
// keys and lookup indexes. Ids are whole numbers of up to 12 digits (INTEGER), Yes/No
// columns hold 0/1 (INTEGER), dates and times are ISO text "yyyy-MM-dd HH:mm:ss".
// Text columns with a size are declared VARCHAR(n): SQLite does not enforce the size, but
// windows that limit typing read it with Schema::spaltengroesse.
namespace Schema {

struct Spalte
{
    QString name;
    QString typ; // "INTEGER", "REAL", "TEXT", "VARCHAR(50)", optionally with " DEFAULT 0"
};

struct Tabelle
{
    QString name;
    QList<Spalte> spalten;           // in table order (some windows read columns by position)
    QStringList primaerschluessel;   // empty: no key of its own
    QList<QStringList> indizes;      // lookup indexes, each a list of columns
};

/// Every table of the program.
const QList<Tabelle>& tabellen();
/// The definition of one table (name compared without regard to case), nullptr when unknown.
const Tabelle* tabelle(const QString& name);

/// Creates the tables, columns and indexes that the database lacks; never drops or changes
/// anything that exists. Runs no transaction of its own (the caller may hold one).
/// Returns the error of the first failing statement (not isValid() on success).
QSqlError anlegen(QSqlDatabase& db);

/// True when the database has every table, column and index of the schema; reads only.
bool vollstaendig(QSqlDatabase& db);

/// Column names of a table as the database has them, in table order; empty when the table
/// does not exist.
QStringList vorhandeneSpalten(QSqlDatabase& db, const QString& tabelle);
/// Declared type of a column as the database has it ("VARCHAR(250)"), empty when missing.
QString deklarierterTyp(QSqlDatabase& db, const QString& tabelle, const QString& spalte);
/// Declared size of a text column (the n of VARCHAR(n)); 0 when the column has none.
int spaltengroesse(QSqlDatabase& db, const QString& tabelle, const QString& spalte);
/// Size of a text column as this program defines it (the n of VARCHAR(n) in tabellen()), not as
/// a database file declares it; 0 when the column has no size or is unknown.
int definierteGroesse(const QString& tabelle, const QString& spalte);

/// True for a plain SQL identifier (letters, digits, underscore; not starting with a digit).
/// Table and column names that code passes into SQL text are checked with it.
bool istBezeichner(const QString& name);

/// Rebuilds a table with the columns of its current definition inside the caller's
/// transaction, copying every row: columns that the definition lacks are kept with their
/// data. Used where a column's declaration changes. Returns the error (not isValid() on success).
QSqlError neuAufbauen(QSqlDatabase& db, const QString& tabelle);

} // namespace Schema

/// Gives a profile whose every text (ProfilesSP) is in a language that table Sprachen does not
/// hold (a profile made before any language was known, spid 0) that text in each language of
/// Sprachen, so that the profile windows, which list the texts of the current language, show it.
/// Profiles with a text in a known language are left alone; without languages nothing changes,
/// and nothing is written when there is nothing to give. False (and the error) when it failed.
bool Profiltexte_ergaenzen(QSqlDatabase& db, QSqlError* fehler = nullptr);
