#pragma once

#include "core/Wartungsdatum.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <array>

#include <optional>

struct Wartungsliste
{
    int zeilen = 0;       // rows now in Temp_Mailing
    QString fehler;       // Temp_Mailing could not be rebuilt: nothing changed
    QString dateifehler;  // Sbriefsource.txt could not be written: the rows are there all the same
};

/// Rebuilds Temp_Mailing in one transaction with the regulators whose maintenance falls due
/// (the date of Wartung_faellig) from `von` to `bis` (both days inside): those inspected,
/// whatever benachrichtigt holds, and those never inspected by their creation date while
/// benachrichtigt is false; only regulators with an owner row, ordered by the owner's name. Then writes the rows into Sbriefsource.txt
/// in `datenverzeichnis`, which is left as it was when no row was found.
Wartungsliste Wartungsliste_erstellen(QSqlDatabase& db, const QDate& von, const QDate& bis,
                                      const QString& datenverzeichnis);

/// The bytes of Sbriefsource.txt for the rows of Temp_Mailing: the column names, then one line
/// per row, every value followed by a TAB, Null as nothing, a line break or TAB inside a value
/// as one blank, Windows-1252 (Ansiform::kodieren), CR LF. nullopt (and the error) when the
/// table cannot be read.
std::optional<QByteArray> Sbriefsource(QSqlDatabase& db, QString* fehler = nullptr);

/// A row of Temp_Mailing as the mailing window lists it.
struct Mailingzeile
{
    qint64 rowid = 0;
    bool senden = false;            // SendMail is "*"
    std::array<QString, 4> spalten; // geraeteid, SerienNr, eMail, Kontakt (Null as "")
};

/// The rows of Temp_Mailing in their order; nullopt when the table cannot be read.
std::optional<QVector<Mailingzeile>> Mailingliste_lesen(QSqlDatabase& db);
/// Ticks (SendMail "*") or unticks (SendMail "") the row with that rowid; all rows when rowid is
/// nullopt. False when the statement failed.
bool Mailing_waehlen(QSqlDatabase& db, std::optional<qint64> rowid, bool senden);
