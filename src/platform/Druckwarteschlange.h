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

/// Hands the PDF file to the queue `drucker` (a name without instance) as one job named `titel`,
/// with the job options (name, value). nullopt when the service took the job, else its reason.
std::optional<QString> senden(const QString& drucker, const QString& pdfDatei, const QString& titel,
                              const Optionen& optionen);

} // namespace Druckwarteschlange
