#include "regulators/Feldregeln.h"

// Pure functions that turn the values of a shown row into the edit permissions of Feldfreigabe.
// Feldregeln checks the default regulator first, then the Octopus status from HauptreglerID, then
// whether the card's maker is foreign by way of fremdeKarte.
std::optional<qint64> Ganzzahl(const QVariant& wert)
{
    if (wert.isNull())
        return std::nullopt;
    bool ok = false;
    // Read through text, so " 5 " gives 5 and "12.7" gives 12; the cast cuts toward zero, so
    // "-3.9" gives -3.
    const double d = wert.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<qint64>(d);
}

bool fremdeKarte(const QString& chipid, const QString& eigeneOEM)
{
    const QString oem = chipid.left(3);
    // The maker is the first three characters: "0001234" starts with "000" and so counts as not
    // foreign.
    return !chipid.isEmpty() && oem != QLatin1String("000") && oem != eigeneOEM;
}

Feldfreigabe Feldregeln(const QVariant& geraeteid, const QString& chipid, const QVariant& hauptreglerid,
                        bool erstelltGesetzt, const QString& eigeneOEM)
{
    Feldfreigabe f;
    bool ok = false;
    const double id = geraeteid.toDouble(&ok);
    // A Null id (a new row) must not count as the default regulator, hence the separate Null check
    // before comparing with 0.
    if (ok && !geraeteid.isNull() && id == 0) {
        f.alleGesperrt = true;
        f.SerienNr = f.typ = f.SerienNr1 = f.typ1 = f.erstellt = f.eigentuemerKnoepfe = false;
        return f;
    }
    bool istZahl = false;
    hauptreglerid.toString().trimmed().toDouble(&istZahl);
    // Any numeric HauptreglerID marks an Octopus: "17" does, an empty text does not.
    const bool octopus = !hauptreglerid.isNull() && istZahl;
    f.octopusAufheben = octopus;
    f.eigentuemerKnoepfe = !octopus;
    if (!fremdeKarte(chipid, eigeneOEM)) {
        // Own or unmarked card: the second stage stays editable, and the first stage only when the
        // row is no Octopus.
        f.SerienNr1 = f.typ1 = !octopus;
        return f;
    }
    f.SerienNr = f.typ = f.SerienNr1 = f.typ1 = false;
    // Foreign card: the date of manufacture stays editable only while it is still empty.
    f.erstellt = !erstelltGesetzt;
    return f;
}
