#pragma once

#include <QString>

#include <vector>

// The translators' file Zembra.mls in the program directory: section AllLanguages lists the
// languages ("1" = "D Deutsch" ...: a one-character code, a separator, the name), and one
// section per language, named by its code, holds the texts by text key. The program's own
// texts come from the per-language files; nothing here touches those.
namespace Uebersetzungsdatei {

/// One entry of AllLanguages.
struct Sprache
{
    int nr = 0;
    QString code; // one character
    QString name;
};

/// Path of the translation file in the program directory (letter case of the name on disk is found
/// when the file is read or written).
QString pfad();

/// AllLanguages 1, 2, 3 ... up to the first missing or empty number (values cut to 63 characters
/// and trimmed). Empty when the file is missing.
std::vector<Sprache> sprachen(const QString& datei);

/// The text of a key in a language's section, trimmed, at most 511 characters; empty when missing.
QString text(const QString& datei, const QString& code, const QString& schluessel);

/// Whether a text key can be written without changing anything else in the file: not empty and
/// free of "=", brackets, ";" at its start and line breaks.
bool schluesselGueltig(const QString& schluessel);

/// Writes the text of the key into the language's section; every other line of the file keeps
/// its bytes. False when the key or code is not usable or the file cannot be written.
bool schreiben(const QString& datei, const QString& code, const QString& schluessel, const QString& text);

} // namespace Uebersetzungsdatei
