/*
 * Splits a print control file's bytes into lines and finds the file in the data directory. Zeilen
 * decodes with Ansi::decode and picks one line end for the whole text: CR if any CR occurs, else
 * LF. Datei_finden tries the exact path first, then walks the name part by part, matching each
 * missing part without regard to letter case.
 */
#include "report/Steuerdatei.h"

#include "platform/Ansi.h"

#include <QDir>
#include <QFileInfo>

namespace Steuerdatei {

QStringList Zeilen(const QByteArray& inhalt)
{
    const QString text = Ansi::decode(inhalt);
    QStringList zeilen;
    // One CR anywhere makes CR the line end for the whole text, so a lone LF in such a file stays
    // inside its line.
    const bool mitCR = text.contains(u'\r');
    QString zeile;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (mitCR ? c == u'\r' : c == u'\n') {
            // CRLF counts as one line end: "a\r\nb" gives "a" and "b", with no empty line between.
            if (mitCR && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            zeilen << zeile;
            zeile.clear();
        } else {
            zeile += c;
        }
    }
    // A last line without a line end is kept, while a trailing line end adds no empty line: "a\n"
    // gives one line.
    if (!zeile.isEmpty())
        zeilen << zeile;
    return zeilen;
}

QString Datei_finden(const QString& verzeichnis, const QString& name)
{
    QString rel = name;
    rel.replace(u'\\', u'/');
    const QString genau = QDir(verzeichnis).filePath(rel);
    if (QFileInfo::exists(genau))
        return genau;
    QString pfad = verzeichnis;
    // Backslashes are already slashes here, so "Sub\X.prt" is looked up as Sub, then X.prt; empty
    // parts from doubled slashes are skipped.
    for (const QString& teil : rel.split(u'/', Qt::SkipEmptyParts)) {
        const QString weiter = QDir(pfad).filePath(teil);
        if (QFileInfo::exists(weiter)) {
            pfad = weiter;
            continue;
        }
        bool gefunden = false;
        for (const QString& e : QDir(pfad).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (e.compare(teil, Qt::CaseInsensitive) == 0) {
                pfad = QDir(pfad).filePath(e);
                gefunden = true;
                break;
            }
        // A part found in no letter case gives back the exact path, which does not exist, so the
        // caller gets a path that fails to open.
        if (!gefunden)
            return genau;
    }
    return pfad;
}

} // namespace Steuerdatei
