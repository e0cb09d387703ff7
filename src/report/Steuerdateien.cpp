#include "report/Steuerdateien.h"

#include "platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

static void berichteAnmelden()
{
    static const bool einmal = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)einmal;
}

bool Steuerdateien_einrichten(const QString& Pufferverzeichnis)
{
    berichteAnmelden();
    if (!QDir().mkpath(Pufferverzeichnis))
        return false;
    bool ok = true;
    QDirIterator it(QStringLiteral(":/berichte"), QDir::Files);
    while (it.hasNext()) {
        const QString quelle = it.next();
        const QString ziel = Pufferverzeichnis + u'/' + QFileInfo(quelle).fileName();
        if (QFileInfo::exists(Files::findNoCase(ziel)))
            continue;
        if (!QFile::copy(quelle, ziel)) {
            ok = false;
            continue;
        }
        QFile::setPermissions(ziel, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return ok;
}
