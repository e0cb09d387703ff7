#pragma once

#include "core/Messbilder.h"
#include "core/Messergebnis.h"

#include "core/Wandzeit.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// Storing a measurement for good: its Messung row, its buffer file, its two pictures and the
// regulator's inspection date, all or nothing. Everything is computed before the write
// transaction starts; inside it the files are written under temporary names, the rows are
// written, the files get their names and the transaction commits. Any failure rolls back and
// removes what was written.

/// Everything a save writes, computed beforehand.
struct Messdatensatz
{
    qint64 GeraeteID = 0;
    Wandzeit Datum; // the recording's date and time on the wall clock
    int32_t tiv = 0;
    bool LzMessung = false;           // a long-term measurement
    QString Benutzer;                 // first 50 characters are stored
    std::array<float, 6> ergebnisse{}; // results 1 .. 6 in base units
    std::optional<double> Atemarbeit, AtemarbeitEin, AtemarbeitAus; // none after a failed analysis
    QString Bemerkungen, Sensor3bez, Sensor3Einheit;
    QByteArray Bufferdatei;   // the .BFS bytes, or the import file's bytes
    bool Importkopie = false; // the bytes are a copied import file: stored as M<id>.bfs
    QByteArray Kurvenbild;    // JPEG of the respiratory-pressure curve; empty: none
    QByteArray Schleifenbild; // JPEG of the pressure-volume loops; empty: none
    /// Runs inside the transaction after the row was written, with its key (the inspection
    /// step that takes the measurement); false fails the save.
    std::function<bool(QSqlDatabase& db, qint64 Messid)> imSatz;
};

/// What keeps a record from being stored.
enum class Speicherhindernis {
    Keines,
    Platzhalter, // a result 1 to 4 is the start value of the extremes' search (9999, -9999)
    OhneProben,  // the buffer file holds no sample: the measurement could never be opened again
};

/// Nothing that was not measured is stored: the reason a record must not be, or Keines.
Speicherhindernis Messdatensatz_pruefen(const Messdatensatz& m);

/// Where a save can be made to fail in tests.
enum class Speicherschritt { Dateien, Zeile, Umbenennen, Commit, Abschluss };

struct Speicherergebnis
{
    qint64 Messid = 0; // the committed key; 0 when nothing was stored
    QString fehler;    // why not
    Speicherhindernis hindernis = Speicherhindernis::Keines; // the record itself was refused
    QString ordner;    // the data folder that could not be written, when that was the cause
};

/// The key the next save of the station gets: the highest key of its rows plus 1, passing over
/// keys whose files lie in the data directory without a row (left by an older version or a
/// restored backup; each is logged), so that a save never meets another measurement's files.
/// nullopt when the query fails or the station's keys are used up.
std::optional<qint64> Naechste_Messid(QSqlDatabase& db, const QString& stationsnummer, const QString& pufferverzeichnis);

/// Stores the measurement in one transaction (see above). stoerung, when set, is asked before
/// each step and fails it when it answers true.
Speicherergebnis Messung_ablegen(QSqlDatabase& db, const Messdatensatz& m, const QString& stationsnummer,
                                 const QString& pufferverzeichnis,
                                 const std::function<bool(Speicherschritt)>& stoerung = {});

/// Settles the saves that were cut off (the program killed, the machine off) after their files
/// had started to get their final names: a save whose row was committed keeps its files and
/// loses the files it replaced; one whose row was not gets back the state before it. Runs at
/// start, before any key is handed out.
void Abgebrochene_Speicherungen_abschliessen(QSqlDatabase& db, const QString& pufferverzeichnis);

/// Removes temporary files that an interrupted save left in the data directory.
void Temporaere_Speicherdateien_entfernen(const QString& pufferverzeichnis);

/// Suffix of the temporary files of a save.
inline constexpr const char* kTempEndung = ".speichern~";
