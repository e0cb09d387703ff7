#pragma once

#include "platform/Mail.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

/// The letter merged with one row: every "{{Feld}}" whose name is a column of the row (in any
/// letter case) becomes the row's value, HTML-escaped; other text stays as it is.
QString Brief_mischen(const QString& vorlage, const QHash<QString, QString>& zeile);

struct Serienbriefauftrag
{
    QString vorlage;       // the HTML letter template's text
    QString betreff;
    QString absender;      // [Mail] From
    bool senden = false;   // false: one draft file per row into `entwurfsordner`
    QString entwurfsordner;
    Mail::Server server;   // for sending
    QDateTime jetzt;       // the mails' date
};

struct Serienbriefergebnis
{
    int geschafft = 0;           // drafts written or mails sent
    QStringList fehlgeschlagen;  // one line per failed row: who, and why
    QString fehler;              // the rows could not be read: nothing was done
};

/// One merged mail per row of Temp_Mailing whose SendMail is "*", in the list's order; an
/// unticked row gives nothing. A row whose address is missing, holds CR or LF or more than one
/// address is refused and never reaches a header; a failed row does not stop the others.
/// `senden` (when given) carries out the send, so that it can run off the window's thread.
Serienbriefergebnis Serienbrief_ausfuehren(
    QSqlDatabase& db, const Serienbriefauftrag& auftrag,
    const std::function<Curl::Ergebnis(const QString& an, const QByteArray& nachricht)>& senden = {});
