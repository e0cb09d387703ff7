/*
 * Reads and writes keys of ZEMBRA.INI in the program directory through ProfileFile, and formats
 * numbers and flags for it.
 */
#include "app/Einstellungsdatei.h"

#include "app/Globals.h"
#include "app/Zahlen.h"
#include "platform/ProfileFile.h"

QString Einstellungsdatei()
{
    // Relies on G().Programmpfad already ending in "/".
    return G().Programmpfad + QStringLiteral("ZEMBRA.INI");
}

QString INI_lesen(const QString& Abschnitt, const QString& Schluessel, const QString& Standard)
{
    return ProfileFile::read(Einstellungsdatei(), Abschnitt, Schluessel, Standard, 512);
}

bool INI_schreiben(const QString& Abschnitt, const QString& Schluessel, const QString& Wert)
{
    return ProfileFile::write(Einstellungsdatei(), Abschnitt, Schluessel, Wert);
}

QString INI_direkt(const QString& Abschnitt, const QString& Schluessel, int puffer)
{
    return ProfileFile::readRaw(Einstellungsdatei(), Abschnitt, Schluessel, puffer);
}

QString INI_zahl(double wert)
{
    return Zahlen::text(wert);
}

QString INI_bool(bool wert)
{
    // Flags are stored as -1 for true and 0 for false, so INI_bool(true) writes "-1".
    return wert ? QStringLiteral("-1") : QStringLiteral("0");
}
