#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The print service's queues (CUPS): a finished PDF file is handed to a queue as one job, and
// the service says whether it took it; afterwards the states of the queue and of the jobs it
// took can be read. The service's library is loaded when first needed; a system without it has
// no queues to hand jobs to.
namespace Druckwarteschlange {

using Optionen = QList<QPair<QByteArray, QByteArray>>;

/// Whether the print service's library is there to hand jobs to.
bool verfuegbar();

/// Why a job was not taken or a state not read. `dienst` is the print service's own text
/// (English, for the log); the caller names the reason to the user in the user's language.
struct Fehler
{
    enum class Grund { KeinDienst, KeinDrucker, Abgelehnt, NimmtKeineAuftraege };
    Grund grund;
    QString dienst;
    QString meldung = {}; // NimmtKeineAuftraege: the reason the queue gives for it (may be empty)
};

/// Hands the PDF file to the queue `drucker` (a name without instance) as one job named `titel`,
/// with the job options (name, value). nullopt when the service took the job, else why not; the
/// job's id goes to `auftrag` when given. A service that cannot be reached is told by its status
/// code (KeinDienst), a queue that does not accept jobs is NimmtKeineAuftraege (with the queue's
/// state message as its reason), a queue it does not have or another job it refuses is Abgelehnt.
std::optional<Fehler> senden(const QString& drucker, const QString& pdfDatei, const QString& titel,
                             const Optionen& optionen, int* auftrag = nullptr);

/// A job's state as the service names it (the values are the service's own numbers).
enum class Auftragsstand {
    Unbekannt = 0,
    Wartet = 3,
    Zurueckgehalten = 4,
    Laeuft = 5,
    Angehalten = 6,
    Storniert = 7,
    Abgebrochen = 8,
    Fertig = 9,
};

struct Auftrag
{
    int id = 0;
    Auftragsstand stand = Auftragsstand::Unbekannt;
    QString meldung; // the job's state message, else the printer's message kept for the job; may be empty
    QString gruende; // the job's state reasons other than "none", joined by ", "
};

/// The state of a queue and of some of its jobs.
struct Zustand
{
    bool angehalten = false;    // the queue is stopped
    bool nimmtAuftraege = true; // the queue accepts jobs
    QString meldung;            // the queue's state message, may be empty
    QString gruende;            // the queue's state reasons other than "none", joined by ", "
    QList<Auftrag> auftraege;   // in the order asked for; a job the service no longer knows: Unbekannt
};

/// Reads the state of the queue `drucker` and of the jobs `auftraege` from the service; nullopt
/// (and why in `fehler`) when the service could not be reached or does not have the queue.
/// Each read is a short request to the local service.
std::optional<Zustand> zustand(const QString& drucker, const QList<int>& auftraege, Fehler* fehler = nullptr);

/// The service the library talks to, as "host:port"; empty: the system's own again.
void dienstSetzen(const QString& server);

} // namespace Druckwarteschlange
