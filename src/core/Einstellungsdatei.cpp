/*
 * Reads and writes ZEMBRA.INI in the program directory through ProfileFile, and formats numbers
 * and Booleans the way the file keeps them. Reads use a 512-character buffer, the caller's buffer,
 * or an unbounded one. A write logs text that Windows-1252 cannot hold and logs any failure, and a
 * file the write creates gets owner-only permissions.
 */
#include "core/Einstellungsdatei.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/Zahlen.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <limits>

QString Einstellungsdatei()
{
    return G().Programmpfad + QStringLiteral("ZEMBRA.INI");
}

QString INI_lesen(const QString& Abschnitt, const QString& Schluessel, const QString& Standard)
{
    return ProfileFile::read(Einstellungsdatei(), Abschnitt, Schluessel, Standard, 512);
}

bool INI_schreiben(const QString& Abschnitt, const QString& Schluessel, const QString& Wert, QString* Fehler)
{
    // The file keeps the Windows code page; a character outside it is written as "?", which
    // is logged so that the change of the text does not go unnoticed.
    if (!Ansi::darstellbar(Abschnitt + Schluessel + Wert))
        Log_schreiben(QStringLiteral("ZEMBRA.INI [%1] %2: characters outside Windows-1252 written as \"?\": %3")
                          .arg(Abschnitt, Schluessel, Wert));
    QString fehler;
    // The settings file holds the service key: one made here is for the program's account only.
    const bool neu = !QFileInfo::exists(Files::findNoCase(Einstellungsdatei()));
    if (ProfileFile::write(Einstellungsdatei(), Abschnitt, Schluessel, Wert, &fehler)) {
        if (neu)
            QFile::setPermissions(Einstellungsdatei(), QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    Log_schreiben(QStringLiteral("ZEMBRA.INI [%1] %2 not written: %3").arg(Abschnitt, Schluessel, fehler));
    if (Fehler)
        *Fehler = fehler;
    return false;
}

QString INI_direkt(const QString& Abschnitt, const QString& Schluessel, int puffer)
{
    return ProfileFile::readRaw(Einstellungsdatei(), Abschnitt, Schluessel, puffer);
}

QString INI_ganz(const QString& Abschnitt, const QString& Schluessel)
{
    return ProfileFile::readRaw(Einstellungsdatei(), Abschnitt, Schluessel, std::numeric_limits<int>::max());
}

QString INI_zahl(double wert)
{
    return Zahlen::text(wert);
}

QString INI_zahl(float wert)
{
    // Zero and non-finite values take the double path. Other values use std::to_chars on the
    // float, which yields the shortest text that reads back as the same float.
    if (wert == 0.0f || !std::isfinite(wert))
        return Zahlen::text(static_cast<double>(wert));
    char puffer[32];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert);
    // The to_chars output is plain ASCII and not terminated, so its length comes from r.ptr.
    return QString::fromLatin1(puffer, r.ptr - puffer);
}

QString INI_zahltext(const QString& text)
{
    const auto v = Zahlen::parse(text);
    // Text that does not read as a number comes back unchanged, e.g. "abc" stays "abc".
    return v ? INI_zahl(*v) : text;
}

QString INI_bool(bool wert)
{
    return wert ? QStringLiteral("-1") : QStringLiteral("0");
}
