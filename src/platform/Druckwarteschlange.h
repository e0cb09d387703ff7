#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The print service's queues (CUPS): a finished PDF file is handed to a queue as one job, and
// the service says whether it took it. The service's library is loaded when first needed; a
// system without it has no queues to hand jobs to.
namespace Druckwarteschlange {

using Optionen = QList<QPair<QByteArray, QByteArray>>;

/// Whether the print service's library is there to hand jobs to.
bool verfuegbar();

/// Why a job was not taken. `dienst` is the print service's own text (English, for the log);
/// the caller names the reason to the user in the user's language.
struct Fehler
{
    enum class Grund { KeinDienst, KeinDrucker, Abgelehnt };
    Grund grund;
    QString dienst;
};

/// Hands the PDF file to the queue `drucker` (a name without instance) as one job named `titel`,
/// with the job options (name, value). nullopt when the service took the job, else why not.
std::optional<Fehler> senden(const QString& drucker, const QString& pdfDatei, const QString& titel,
                             const Optionen& optionen);

} // namespace Druckwarteschlange
