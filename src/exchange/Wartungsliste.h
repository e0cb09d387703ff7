#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

/// The day a regulator's maintenance falls due: its last inspection (else its creation date)
/// plus Checkintervall months of 30.5 days. `geprueft` and `erstellt` are read as stored (ISO
/// text or a typed date such as "01.02.2020"); nullopt without a date or an interval.
std::optional<QDate> Wartung_faellig(const QVariant& geprueft, const QVariant& erstellt, const QVariant& Checkintervall);

struct Wartungsliste
{
    int zeilen = 0;       // rows now in Temp_Mailing
    QString fehler;       // Temp_Mailing could not be rebuilt: nothing changed
    QString dateifehler;  // Sbriefsource.txt could not be written: the rows are there all the same
};

/// Rebuilds Temp_Mailing in one transaction with the regulators whose maintenance falls due
/// from `von` to `bis` (both days inside): those inspected, whatever benachrichtigt holds, and
/// those never inspected by their creation date while benachrichtigt is false; only regulators
/// with an owner row, ordered by the owner's name. Then writes the rows into Sbriefsource.txt
/// in `datenverzeichnis`, which is left as it was when no row was found.
Wartungsliste Wartungsliste_erstellen(QSqlDatabase& db, const QDate& von, const QDate& bis,
                                      const QString& datenverzeichnis);

/// The bytes of Sbriefsource.txt for the rows of Temp_Mailing: the column names, then one line
/// per row, every value followed by a TAB, Null as nothing, Windows-1252, CR LF. nullopt (and
/// the error) when the table cannot be read.
std::optional<QByteArray> Sbriefsource(QSqlDatabase& db, QString* fehler = nullptr);
