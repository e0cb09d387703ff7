#pragma once

#include "platform/Curl.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Mails of our own: an HTML letter as an RFC 5322 message (UTF-8), saved as a draft file that
// a mail program opens, or sent through an SMTP server on the libcurl layer.
namespace Mail {

struct Nachricht
{
    QString von;      // may be empty for a draft
    QString an;       // exactly one address
    QString betreff;
    QString html;     // the body
    QDateTime datum;
    bool entwurf = false; // marked as not yet sent, so that a mail program opens it as a draft
};

/// True for exactly one plain address "local@domain": no CR, LF, blank, comma, semicolon or angle
/// bracket, one "@". Anything else could add headers or recipients.
bool adresseGueltig(const QString& adresse);

/// The message's bytes: headers (the subject encoded as UTF-8 words), a base64 HTML body, CR LF.
/// The addresses must have passed adresseGueltig().
QByteArray nachricht(const Nachricht& n);

/// How to reach the SMTP server. With a password the connection is encrypted (port 465: TLS
/// from the start; otherwise STARTTLS, required) and the server's certificate is checked.
struct Server
{
    Curl::Zugang zugang;
    QString zertifikate; // a file of trusted certificates (PEM) besides the system's; empty: the system's
};

/// Sends the message to one recipient. The error names the server's reply.
Curl::Ergebnis senden(const Server& server, const QString& von, const QString& an, const QByteArray& nachricht);

} // namespace Mail
