#pragma once

#include "core/Wandzeit.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// Rules and database work of the bulk import of old buffer-file trees: one folder per maker
// becomes a regulator type, each file a measurement of the regulator its name gives.

/// The regulator's serial number in an import file's name: "Name-m1.bfs" and "Name-M2.BFS" give
/// "Name" (the part before the first "-m", trimmed, when a number stands between it and the
/// extension); any other name loses only its last four characters ("Name.bfs" gives "Name",
/// "Name-mx.bfs" gives "Name-mx").
QString Massenimport_Seriennummer(const QString& dateiname);

/// The entries of an import root in listing order (by name, ignoring case), hidden ones left
/// out; each with whether it is a maker folder (a folder other than the data directory's own
/// "Messbilder" and "Messungen").
struct Wurzeleintrag
{
    QString name;
    bool herstellerordner = false;
};
QList<Wurzeleintrag> Massenimport_Wurzel(const QString& wurzel);

/// The import files of a maker folder in listing order: plain files, not hidden, whose name
/// ends in "bfs" in any letter case.
QStringList Massenimport_Dateien(const QString& ordner);

/// What the heads of a buffer file tell the duplicate test.
struct Kopfzeit
{
    bool gelesen = false;               // the file header and the last channel's header were read
    std::optional<Wandzeit> aufnahme;   // the last channel's recording time, when it is a valid one
};
Kopfzeit Massenimport_Kopfzeit(const QString& pfad);

/// The database work of one run on its one connection. A statement that fails where the import
/// cannot go on leaves its reason in fehler() and the call answers nullopt.
class Massenimportdaten
{
public:
    Massenimportdaten(QSqlDatabase& db, QString stationsnummer);

    /// One above the highest type id below 1000, or 0 when there is none.
    std::optional<double> naechsteTypid();

    struct Typ
    {
        bool gefunden = false;    // "<folder>_default" exists, or was created now
        QString typid;            // its id as text
    };
    /// The type of a maker folder: "<folder>_default" whatever its id, otherwise a new one with
    /// id naechste (then counted up) and the maker of that name in oemmodell (0 when none). A
    /// failed insert gives a type not found: the folder sits this run out.
    std::optional<Typ> Typ_fuer(const QString& ordner, double& naechste);

    /// The regulator of a serial number and type; 0 when there is none.
    std::optional<qint64> Regler_finden(const QString& seriennummer, const QString& typid);
    /// Creates the regulator with the station's next key and its rights row (the station,
    /// right 4) in one transaction; its key, or 0 with the reason in grund when nothing was
    /// written.
    qint64 Regler_anlegen(const QString& seriennummer, const QString& typid, QString& grund);
    /// Removes a regulator created for a file that did not become a measurement, with its
    /// rights rows, in one transaction; a regulator that holds a measurement stays. False (with
    /// the reason in fehler()) when the rows could not be removed.
    bool Regler_entfernen(qint64 geraeteid);

    /// Whether the regulator has a measurement recorded in the same minute.
    std::optional<bool> schon_importiert(qint64 geraeteid, const Wandzeit& aufnahme);

    QString fehler() const { return m_fehler; }

private:
    QSqlDatabase& m_db;
    QString m_station;
    QString m_fehler;
};
