#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// What the windows of stored inspections read: the runs of a regulator, the resume point of one
// run, and one run with its regulator, owner and steps as the view shows them. Every statement
// binds its values.
namespace Pergansicht {

/// One stored run of a regulator, as the list shows it.
struct Pergzeile
{
    qint64 PergID = 0;
    QString Datum;       // the run's creation time as the system's general date and time
    QString Endergebnis; // "" when Null (a run never finished)
};

/// The runs of a regulator, newest first; nullopt when the query failed.
std::optional<QVector<Pergzeile>> Pergs(QSqlDatabase& db, qint64 GeraeteID, QSqlError* fehler = nullptr);

/// The resume point of a run.
struct Pergstatus
{
    bool vorhanden = false;         // false: no such run (deleted meanwhile)
    std::optional<qint64> status;   // -1 finished, else the PrID of the step reached; Null never closed
};

/// The resume point of a run; nullopt when the query failed.
std::optional<Pergstatus> Status(QSqlDatabase& db, qint64 PergID, QSqlError* fehler = nullptr);

/// The header of a stored run. A regulator, type or owner row that is gone leaves its boxes
/// empty; the run and its steps are still shown.
struct Pergkopf
{
    bool vorhanden = false; // false: no such run
    QString ChipID, typbez, SerienNr, Name;
    QString SNr1, typbez1, Datum;
};

/// The header of a run; nullopt when the query failed.
std::optional<Pergkopf> Kopf(QSqlDatabase& db, qint64 PergID, QSqlError* fehler = nullptr);

/// Columns of the view's step grid.
constexpr int kSpalten = 17;
constexpr int kSchritt = 2;
constexpr int kR3 = 10;
constexpr int kMethodenid = 15;
constexpr int kMessid = 16;

/// The statement that reads a run's steps for the grid (one bound value: the PergID). A step
/// with a measurement shows "*" after its step text.
extern const QString PergSQL;

using Schrittzeile = std::array<QString, kSpalten>;
/// The steps of a run in step order, their columns as text (Null as ""); nullopt on failure.
std::optional<QVector<Schrittzeile>> Schritte(QSqlDatabase& db, qint64 PergID, QSqlError* fehler = nullptr);

/// The values of a stored measurement for the view's boxes txtMessung(0..8).
struct Messwerte
{
    bool vorhanden = false;       // false: no such measurement, every box empty
    std::array<QString, 9> txt;   // index = box number
    QString Sensor3;              // caption of the third sensor: "name [unit]"
};

/// A measurement's boxes with the pressures and the cracking point in the display unit
/// (times einheitenfaktor); a value that is Null or no number leaves its box empty.
/// nullopt when the query failed.
std::optional<Messwerte> Messung(QSqlDatabase& db, qint64 MessID, float einheitenfaktor,
                                 QSqlError* fehler = nullptr);

} // namespace Pergansicht
