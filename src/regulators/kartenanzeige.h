#pragma once

#include "devices/Chipkartensatz.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What the chip card window shows of a card record, and the record it writes back from what it
// shows. Pressures go onto the card in mbar and bar and are shown in the display unit
// (Einheitenfaktor); numbers go onto the card with a decimal comma.
namespace Kartenanzeige {

/// A number as a box shows or the user types it: a decimal point or comma alone ("145,0",
/// "10.5"), or with group separators ("1.450,4", "1,450.4"); nullopt when the text is no
/// number (Zahlen::parse).
std::optional<double> Anzeigezahl(const QString& text);

/// A card's pressure (mbar, bar) for a box: the number times faktor in "#,##0.0"; a text that is
/// no number is shown as it stands.
QString Druck_anzeigen(const QString& karte, double faktor);
/// A box's pressure for the card: the number divided by faktor in "#,##0.0" with a decimal comma;
/// a text that is no number goes as it stands.
QString Druck_schreiben(const QString& box, double faktor);
/// A box's number that is stored unconverted (third sensor, breathing work): its digits with a
/// decimal comma and without group separators; a text that is no number goes as it stands.
QString Zahl_schreiben(const QString& box);

/// The caption of the third sensor's label: the name filled with blanks to 13 characters, then
/// " [", the unit and "]".
QString Sensor3_beschriftung(const QString& name, const QString& einheit);
/// The date and time as the card's Datum field holds it (17 characters).
QString Kartendatum(const QDateTime& zeit);

/// The card's fields as the window shows them.
struct Anzeige
{
    QString OEM, RevisorID, NameCC, SNR2, Kaufdatum;
    QString Atemmin, Atemmax, Mittelmin, Mittelmax, Flasche, Arbeit, Cpoint, Datum;
    QString Chipnummer, EigentuemerID, typid, Sensor3Einheit, Pruefsumme;
    QString Sensor3bez;   // caption of the third sensor's label
    QString Rest;         // shown only; the bytes on the card are written back from the record
    QString ChipID;       // OEM followed by the card number
};
Anzeige anzeigen(const Chipkartensatz& satz, double faktor);

/// What the window's boxes and labels hold when it writes.
struct Eingaben
{
    QString NameCC, SNR2, Kaufdatum;
    QString Atemmin, Atemmax, Mittelmin, Mittelmax, Flasche, Arbeit, Cpoint;
    QString EigentuemerID, typid, Sensor3Einheit;
    QString Sensor3bez;   // the label's caption; its first 13 characters are the name
};

/// The record to write: OEM, card number and Rest byte for byte from the record last read,
/// RevisorID = station, Datum = zeit, every other field from the boxes; check number computed.
Chipkartensatz Satz_bauen(const Chipkartensatz& gelesen, const Eingaben& e, const QString& station,
                          const QDateTime& zeit, double faktor);

} // namespace Kartenanzeige
