/*
 * Reads and writes the translation file through ProfileFile: the language list comes key by key
 * from AllLanguages, texts by language code and key. Writes are checked first, so that a key or
 * code cannot change the file's structure.
 */
#include "app/Uebersetzungsdatei.h"

#include "core/Globals.h"
#include "platform/ProfileFile.h"

namespace Uebersetzungsdatei {

namespace {

const QString kAlle = QStringLiteral("AllLanguages");

} // namespace

QString pfad()
{
    return G().Programmpfad + QStringLiteral("Zembra.mls");
}

std::vector<Sprache> sprachen(const QString& datei)
{
    std::vector<Sprache> out;
    // The numbering must have no gaps: with keys 1, 2 and 4, only the first two languages are
    // returned.
    for (int n = 1;; ++n) {
        const QString wert = ProfileFile::readRaw(datei, kAlle, QString::number(n), 64).trimmed();
        if (wert.isEmpty())
            break;
        // For "D Deutsch" this gives code "D" and name "Deutsch"; index 1, the separator, is
        // skipped.
        out.push_back({n, wert.left(1), wert.mid(2)});
    }
    return out;
}

QString text(const QString& datei, const QString& code, const QString& schluessel)
{
    if (code.trimmed().isEmpty() || schluessel.trimmed().isEmpty())
        return {};
    return ProfileFile::readRaw(datei, code, schluessel, 512).trimmed();
}

bool schluesselGueltig(const QString& schluessel)
{
    const QString s = schluessel.trimmed();
    if (s.isEmpty() || s.startsWith(u';') || s.startsWith(u'['))
        return false;
    for (QChar c : s)
        if (c == u'=' || c == u'\r' || c == u'\n')
            return false;
    return true;
}

bool schreiben(const QString& datei, const QString& code, const QString& schluessel, const QString& text)
{
    const QString c = code.trimmed();
    // A bracket in the code could not stand in a section header.
    if (!schluesselGueltig(schluessel) || c.isEmpty() || c.contains(u']') || c.contains(u'['))
        return false;
    return ProfileFile::write(datei, c, schluessel.trimmed(), text);
}

} // namespace Uebersetzungsdatei
