/*
 * Finds the program directory and fills it with the default files compiled into the resources.
 * pfad prefers ZEMBRA_HOME, then XDG_DATA_HOME/zembra, then ~/.local/share/zembra. einrichten
 * copies each file under :/defaults that the directory does not have yet.
 */
#include "app/Programmverzeichnis.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The shipped defaults are compiled into the core library; a static library must register
// its resources itself.
static void ressourcenAnmelden()
{
    // The static initializer runs Q_INIT_RESOURCE once per process, however often einrichten is
    // called.
    static const bool einmal = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)einmal;
}

namespace Programmverzeichnis {

QString pfad()
{
    const QByteArray home = qgetenv("ZEMBRA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/zembra"));
}

bool einrichten(const QString& verzeichnis, QString* fehler)
{
    ressourcenAnmelden();
    if (!QDir().mkpath(verzeichnis)) {
        if (fehler)
            *fehler = QStringLiteral("Cannot create %1").arg(verzeichnis);
        return false;
    }
    bool ok = true;
    QDirIterator it(QStringLiteral(":/defaults"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // Example: :/defaults/hilfe/index.htm gives rel hilfe/index.htm, copied to
        // <dir>/hilfe/index.htm.
        const QString rel = src.mid(QStringLiteral(":/defaults/").size());
        const QString dst = verzeichnis + u'/' + rel;
        // Existing files are never overwritten, so changes made to them survive later starts.
        if (QFileInfo::exists(dst))
            continue;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        // A failed copy does not stop the loop; fehler keeps only the last path that failed.
        if (!QFile::copy(src, dst)) {
            ok = false;
            if (fehler)
                *fehler = QStringLiteral("Cannot create %1").arg(dst);
            continue;
        }
        QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return ok;
}

} // namespace Programmverzeichnis
