#pragma once

#include "platform/Druckwarteschlange.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What became of the jobs a print handed to the print service's queue: the states the service
// gives for the queue and the jobs, read again for a few seconds after the last page, turned into
// what the user is told (in the user's language) and what the log keeps.
namespace Druckauftraege {

/// The print service as a print uses it; the page view gives the real one, tests a stand-in.
struct Dienst
{
    /// Hands one page (a PDF file) to the queue as a job named `titel`; the job's id to `auftrag`.
    std::function<std::optional<Druckwarteschlange::Fehler>(const QString& pdfDatei, const QString& titel, int* auftrag)>
        senden;
    /// The states of the queue and of the jobs.
    std::function<std::optional<Druckwarteschlange::Zustand>(const QList<int>& auftraege, Druckwarteschlange::Fehler* fehler)>
        zustand;
};

/// What went wrong, for the user and for the log.
struct Befund
{
    QString text;      // in the user's language
    QString protokoll; // the service's words, for the log
};

/// What the states say about the jobs, of which the i-th printed page `seiten[i]` (in the order
/// of `z.auftraege`): the pages whose job stopped, was held, aborted or cancelled, with the job's
/// message (else the queue's, else the job's reasons); a stopped queue or one that accepts no jobs
/// while jobs wait in it; and, when `zeitUm` and a job failed, the pages still waiting as not
/// confirmed. nullopt while nothing of that holds.
std::optional<Befund> befund(const QString& drucker, const Druckwarteschlange::Zustand& z, const QList<int>& seiten,
                             bool zeitUm = false);

/// Reads the states every `abstandMs` ms (events run in between) until every job has finished or
/// failed, the queue stops or refuses jobs while jobs wait in it, or `fristMs` ms have passed; what
/// went wrong, if anything. A job once failed stays failed when the service later forgets it. A
/// state that cannot be read ends the following and goes to the log.
std::optional<Befund> verfolgen(const Dienst& dienst, const QString& drucker, const QList<int>& auftraege,
                                const QList<int>& seiten, int64_t fristMs = 5000, int64_t abstandMs = 250);

/// Page numbers for a message, runs joined: "1-3, 5".
QString seitenliste(QList<int> seiten);

} // namespace Druckauftraege
