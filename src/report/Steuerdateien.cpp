/*
 * Installs the report control files bundled as Qt resources under :/berichte into the data
 * directory. Steuerdateien_einrichten registers the resource once. For each bundled file it looks
 * for a file of that name in any letter case, and copies only when none exists or when the
 * existing one matches a listed earlier shipped file by name and SHA-1 hash.
 */
#include "report/Steuerdateien.h"

#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Shipped files of earlier versions with a fault, by name and SHA-1 of their bytes: the German
// maintenance list's subtitle held a comma, which ends a parameter, so only its first word printed.
struct Frueher
{
    const char* name;
    const char* sha1;
};
// Each entry pairs a file name, compared without regard to letter case, with the hex SHA-1 of the
// whole file; any edited copy hashes differently and is kept.
constexpr Frueher kFehlerhaft[] = {
    {"WartungslisteDE.prt", "781b3549d0a92db5fd351cb3152ac90184271c6c"},
};

bool fehlerhaftAusgeliefert(const QString& pfad)
{
    const QString name = QFileInfo(pfad).fileName();
    for (const Frueher& f : kFehlerhaft) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0)
            continue;
        QFile datei(pfad);
        // An unreadable file counts as no match and is left in place.
        if (!datei.open(QIODevice::ReadOnly))
            return false;
        return QCryptographicHash::hash(datei.readAll(), QCryptographicHash::Sha1).toHex() == f.sha1;
    }
    return false;
}

} // namespace

static void berichteAnmelden()
{
    // The function-local static runs Q_INIT_RESOURCE only on the first call, however often setup
    // runs.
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
        QString ziel = Pufferverzeichnis + u'/' + QFileInfo(quelle).fileName();
        // findNoCase may return a name in other letter case; the replacement is removed and
        // written under that name, so no second copy in another case appears.
        if (const QString da = Files::findNoCase(ziel); QFileInfo::exists(da)) {
            if (!fehlerhaftAusgeliefert(da))
                continue;
            ziel = da;
            // A file that cannot be removed or copied makes the result false, but the remaining
            // files are still handled.
            if (!QFile::remove(ziel)) {
                ok = false;
                continue;
            }
        }
        if (!QFile::copy(quelle, ziel)) {
            ok = false;
            continue;
        }
        // Owner read-write and read for group and others, so the user can edit the installed copy.
        QFile::setPermissions(ziel, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return ok;
}
