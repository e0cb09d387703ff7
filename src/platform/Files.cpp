/*
 * Helpers for paths stored in Windows style: backslashes become slashes and drive letters are
 * dropped. A missing name can be looked up without regard to case in its folder, and errno can be
 * turned into words.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace Files {

QString findNoCase(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
    const QDir dir = fi.dir();
    if (!dir.exists())
        return path;
    const QString name = fi.fileName();
    // Only the last component is matched without case; the folder itself must exist as written.
    // The first match in the listing wins.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return path;
}

QString nativePath(const QString& stored)
{
    QString p = stored;
    p.replace(u'\\', u'/');
    return p;
}

QString aufloesen(const QString& stored, const QString& basis)
{
    QString p = nativePath(stored.trimmed());
    // Example: "C:\Daten\x.bfs" with basis "/srv" gives "/srv/Daten/x.bfs", and "sub\a.txt" gives
    // "/srv/sub/a.txt".
    const bool laufwerk = p.size() >= 2 && p[1] == u':' && p[0].isLetter();
    if (laufwerk)
        p = p.mid(2);
    if (laufwerk || QDir::isRelativePath(p))
        return QDir::cleanPath(basis + u'/' + p);
    return QDir::cleanPath(p);
}

QString letzterFehler()
{
    // errno is copied first, before any other call can change it.
    const int e = errno;
    return e == 0 ? QStringLiteral("unknown reason") : QString::fromLocal8Bit(std::strerror(e));
}

} // namespace Files
