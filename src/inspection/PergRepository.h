#pragma once

#include "core/Pruefungslauf.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <array>
#include <optional>

// The stored inspections: one Perg row per run and one Pergschritte row per step, whose columns
// in table order are the step grid's column indexes 0..19. Every statement binds its values;
// the run row and its steps are written in one transaction.

/// One step of a run as the grid shows it: the row's SQLite rowid (Pergschritte has no key)
/// and its twenty columns as text (Null as "").
struct Pergschritt
{
    qint64 rowid = 0;
    std::array<QString, Pruefung::kSpalten> spalten;
};

/// Which checklist of the type a run is expanded from.
enum class Checkliste {
    OEM,    // every owner's checklist but this installation's
    Eigene, // the installation's own checklist (owner = Stationsnummer)
};

/// What selects the checklist steps of a run.
struct Checklistenfilter
{
    qint64 typid = 0;
    qint64 Stationsnummer = 0;
    int SprachID = 0; // language of the method and instruction texts
    int BankID = 0;   // bench in use: only its methods (BaenkeMethoden)
};

/// Outcome of an expansion.
struct Expansion
{
    bool ok = false;      // the statements ran (false: fehler says why, nothing was written)
    int schritte = 0;     // steps written; 0: the run was not kept
    Checkliste gewaehlt = Checkliste::OEM; // Eigene also when an empty OEM checklist fell back to it
    qint64 PergID = 0;    // the run's key (0 when no run is kept)
    QString fehler;
};

/// The regulator of a stored run, as a resume reads it.
struct Pergkopf
{
    QString ChipID, EigentuemerID, Name, GeraeteID, typid, SerienNr;
    std::optional<qint64> status; // Null when the run was never closed
};

/// Values of a stored measurement for the "Last measurement" boxes 1..8.
struct Messwerte
{
    std::array<QString, 9> txt; // index = box number; 0 unused
};

class PergRepository
{
public:
    explicit PergRepository(QSqlDatabase db);

    /// Creates the run of a regulator and its steps from the checklist in one transaction.
    /// When the checklist yields no step nothing stays (result schritte 0, PergID 0).
    Expansion anlegen(qint64 GeraeteID, Checkliste wahl, const Checklistenfilter& f, const QDateTime& jetzt);
    /// Replaces the steps of a run by those of another checklist in one transaction; when that
    /// checklist yields no step, the run row goes as well (PergID 0).
    Expansion wechseln(qint64 PergID, Checkliste wahl, const Checklistenfilter& f);
    /// The steps of a run in step order.
    std::optional<QVector<Pergschritt>> schritte(qint64 PergID, QString* fehler = nullptr);
    /// Sets columns of one step row (the statement runs on db, which may be inside a transaction).
    static bool Spalten_schreiben(QSqlDatabase& db, qint64 rowid, const Pruefungslauf::Spaltenwerte& werte,
                                  QString* fehler = nullptr);
    /// Stores the final result (the save button).
    bool Endergebnis_speichern(qint64 PergID, const QString& ergebnis);
    /// Stores the final result and the resume point (-1 finished, else the PrID of the step).
    bool Abschluss_speichern(qint64 PergID, const QString& ergebnis, qint64 status);
    /// Deletes the run row; its step rows stay.
    bool Perg_loeschen(qint64 PergID);
    /// Deletes the measurements of the run (rows and their files but the curve picture A<id>.jpg);
    /// the step rows keep their Messid. Failures are passed over; their texts come back.
    QStringList Messungen_loeschen(qint64 PergID, const QString& pufferverzeichnis);
    /// The regulator and resume point of a stored run; nullopt when there is no such run (or no
    /// regulator row).
    std::optional<Pergkopf> kopf(qint64 PergID);
    /// The boxes of a stored measurement; nullopt when there is no such row.
    std::optional<Messwerte> messung(qint64 messid);

    QString letzterFehler() const { return m_fehler; }

private:
    /// Prepares q with sql, binds werte and runs it; false (the reason in letzterFehler) when
    /// that failed.
    bool ausfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte);
    /// Inserts the steps of the checklist; -1 on failure.
    int ausdehnen(qint64 PergID, Checkliste& wahl, const Checklistenfilter& f);
    /// The expansion e, failed for the reason in letzterFehler.
    Expansion gescheitert(Expansion e) const;

    QSqlDatabase m_db;
    QString m_fehler;
};
