#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

/// Factor of the check line "PR1=": the moment of writing as a date number (days since
/// 30.12.1899, the time of day as fraction) times this. The receiving side knows it; it is the
/// same in every installation.
inline constexpr double kPruefzeilenfaktor = 7.0;

/// Most rows of one table, or child rows of one child table, that an export holds.
inline constexpr int kUploadHoechstzahl = 32767;

/// A date and time as the upload's prompt writes it: the regional short date and the long time
/// (Regionalformat), which Upload_Datum_lesen reads back. The export writes it so where the
/// code page can (Ansiform).
QString Upload_Datumstext(const QDateTime& d);

/// A date typed by the user or read from a text (Regionaldatum_lesen): never another moment than
/// the one written; nullopt when the text is no date.
std::optional<QDateTime> Upload_Datum_lesen(const QString& text);

/// The cut-off as the settings file keeps it ([Upload] Datum): "yyyy-MM-dd HH:mm:ss" on the wall
/// clock, which no regional setting reads as another moment.
QString Upload_Schluesseltext(const QDateTime& d);

/// What the upload's prompt proposes for the cut-off `moment` read from the key `schluessel`: a
/// key in a regional form as it stands; an ISO key in the present regional form when that reads
/// back as the same moment, otherwise the ISO text itself.
QString Upload_Vorschlag(const QString& schluessel, const QDateTime& moment);

/// The date number of a moment: days since 30.12.1899, the time of day as fraction.
double Datumszahl(const QDateTime& d);

struct Uploadexport
{
    QByteArray daten; // the file's bytes: Windows-1252, every line ending in CR LF
    QString fehler;   // empty when the export succeeded
    bool ok() const { return fehler.isEmpty(); }
};

/// Writes the upload export of the records changed after the minute of `stichtag`: the changed
/// addresses (above 1000000) and regulators (above 100000, with their rights), measurements,
/// finished inspections (with their steps), the station's own checklist steps and all its own
/// instructions (with their texts), then the counts, the station number and the check line
/// computed from `jetzt`. Dates and numbers are in the setting's form, or each of them in the
/// plain form for the whole file where the code page cannot write the setting's (Ansiform).
/// `nachTabelle` (1..6) runs after each table. A failed query or a count above
/// kUploadHoechstzahl gives the error's text and no bytes.
Uploadexport Uploadexport_schreiben(QSqlDatabase& db, const QDateTime& stichtag, const QString& stationsnummer,
                                    const QDateTime& jetzt, const std::function<void(int)>& nachTabelle = {});

/// The messids of the measurements recorded in a later minute than `stichtag`, in the order the
/// database keeps them; nullopt (and the error in `fehler`) when the query fails.
std::optional<QVector<qint64>> Messungen_seit(QSqlDatabase& db, const QDateTime& stichtag, QString* fehler = nullptr);
