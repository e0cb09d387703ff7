#pragma once

#include <QString>

// The settings file ZEMBRA.INI in the program directory.

/// Path of the settings file.
QString Einstellungsdatei();

/// Reads a key; at most 511 characters; a missing key or empty value yields `Standard`. Never fails.
QString INI_lesen(const QString& Abschnitt, const QString& Schluessel, const QString& Standard);
/// Writes a key (creating file and section as needed); false when the file could not be written,
/// with the reason (the system's, such as a full disk) in `Fehler` when given.
bool INI_schreiben(const QString& Abschnitt, const QString& Schluessel, const QString& Wert, QString* Fehler = nullptr);

/// A direct read with a buffer of `puffer` characters including the terminator (the start's reads):
/// returns what was read, cut to puffer-1 characters, empty when missing.
QString INI_direkt(const QString& Abschnitt, const QString& Schluessel, int puffer);

/// The whole value of a key, however long (paths); empty when missing.
QString INI_ganz(const QString& Abschnitt, const QString& Schluessel);

/// A number for the settings file: written with a decimal point, whatever the locale.
QString INI_zahl(double wert);
/// A single-precision value as its shortest text (4.847f gives "4.847", not the digits of the
/// nearest double), so that calibration values read back exactly as they were typed.
QString INI_zahl(float wert);
inline QString INI_zahl(int wert)
{
    return INI_zahl(static_cast<double>(wert));
}
/// A number typed or shown in a box, as the settings file keeps numbers: in plain digits with a
/// decimal point (INI_zahl) when it reads as one (Zahlen::parse, so also a regional text with
/// digits of its own), any other text as it stands.
QString INI_zahltext(const QString& text);
/// A Boolean for the settings file: "-1" or "0".
QString INI_bool(bool wert);
