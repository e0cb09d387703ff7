#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Which fields of the regulator window may be edited, from the shown row alone: the default
// regulator (id 0) locks everything; a chip card of another maker locks the serial numbers and
// types (and the date of manufacture once it holds a date); an Octopus keeps its first stage
// and its owner from its main regulator.
struct Feldfreigabe
{
    bool alleGesperrt = false;      // the default regulator: every field and record button
    bool SerienNr = true;           // second stage
    bool typ = true;
    bool SerienNr1 = true;          // first stage
    bool typ1 = true;
    bool erstellt = true;           // date of manufacture
    bool eigentuemerKnoepfe = true; // pick or create the owner
    bool octopusAufheben = false;   // the button that ends the Octopus status is shown
};

/// A field's text or a column's value as a whole number (ids; a fraction is cut off); nullopt for
/// Null and for what is no number.
std::optional<qint64> Ganzzahl(const QVariant& wert);

/// The card's maker is neither this installation (`eigeneOEM`), nor "000", nor absent.
bool fremdeKarte(const QString& chipid, const QString& eigeneOEM);

/// The rules for a row: its GeraeteID, ChipID, HauptreglerID and whether erstellt holds a date.
Feldfreigabe Feldregeln(const QVariant& geraeteid, const QString& chipid, const QVariant& hauptreglerid,
                        bool erstelltGesetzt, const QString& eigeneOEM);
