#pragma once

#include "devices/Chipkartensatz.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Taking a regulator's chip card into the register: the regulator is found by its chip id or,
// after asking, created; the card's type, serial number, manufacturing date and owner go into
// its row. Every question is asked before anything is written; the rows then go in one
// transaction.
namespace Kartenimport {

struct Ergebnis
{
    enum class Art {
        Importiert,
        Lesefehler,        // the card could not be read (no message)
        Pruefsumme,        // check number does not match (Kartenpruefung::Satz_pruefen told why)
        OhneKennung,       // no OEM code or card number ("Regulator_Msgbox3")
        FremdOhneTyp,      // another maker's card without a type ("Pruefchip_Msgbox10")
        Abgelehnt,         // the user did not want the regulator created
        Datenbankfehler    // reported with "Mess_Fehlermeldung"; nothing written
    };
    Art art = Art::Lesefehler;
    qint64 geraeteid = 0;
    QString ChipID;
    bool neu = false;                 // the regulator was created
    bool Karte_neu_schreiben = false; // the card is to be written with the register's identity
    QString fehler;
};

/// Imports the card record `d`; an empty `d` is read from the card in the reader first (and
/// holds the bytes read afterwards). `station`: the installation's six digits.
Ergebnis Karte_lesen(QSqlDatabase db, const QString& station, QByteArray& d);

/// The maker's name (oemmodell.bez) of an OEM code; empty when the code is no number or unknown.
QString Herstellername(QSqlDatabase db, const QString& oem);

/// The register's identity of a regulator as it goes onto its card.
struct Identitaet
{
    QString OEM;
    QString RevisorID;     // the installation's station number
    QString NameCC;        // the owner's first name and surname
    QString SNR2;          // serial number of the second stage
    QString Chipnummer;
    QString EigentuemerID;
    QString typid;
    QString Kaufdatum;     // dd.mm.yyyy or empty
};

/// The record to write onto a card: the card as read, with the identity in its fields, record
/// mark "e" and version 1. The result block, its date, Rest and the third sensor's unit and
/// name stay byte for byte as read.
Chipkartensatz Identitaet_einsetzen(const Chipkartensatz& gelesen, const Identitaet& id);

} // namespace Kartenimport
