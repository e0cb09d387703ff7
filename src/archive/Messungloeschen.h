#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Deleting one stored measurement: its Messung row, then its files in the data directory.
// The row goes first and the files only when it is gone, so a row is never left pointing at
// files that no longer exist. Nothing else is touched: inspection steps that name the
// measurement keep its key.

/// The steps of a delete, in their order (a test can make each one fail).
enum class Loeschschritt { Zeile, Schleifenbild, Kurvenbild, Bufferdatei };

struct Loeschergebnis
{
    bool zeileGeloescht = false; // the row is gone (or was not there)
    QString fehler;              // the last failure, empty when every step went through
};

/// Deletes the row of messid from Messung on db and then, only when that succeeded,
/// Messbilder/M<id>.jpg, with mitKurvenbild also Messbilder/A<id>.jpg, and Messungen/M<id>.BFS
/// under pufferverzeichnis (each in any letter case). A file that is not there counts as
/// deleted; a file that cannot be removed is reported and the next file is still tried.
/// stoerung, when set, is asked before each step and fails it when it answers true.
Loeschergebnis Messung_loeschen(QSqlDatabase& db, qint64 messid, const QString& pufferverzeichnis, bool mitKurvenbild,
                                const std::function<bool(Loeschschritt)>& stoerung = {});
