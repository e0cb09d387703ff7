#include "core/Programmverzeichnis.h"

#include "platform/Files.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// The shipped defaults are compiled into the core library; a static library must register
// its resources itself.
static void ressourcenAnmelden()
{
    static const bool einmal = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)einmal;
}

namespace {

// A language file from an earlier version lacks the keys added since; they are appended from
// the shipped file. Texts the installation already has are never changed.
bool sprachdateiErgaenzen(const QString& quelle, const QString& ziel)
{
    QFile q(quelle);
    QFile z(ziel);
    if (!q.open(QIODevice::ReadOnly) || !z.open(QIODevice::ReadOnly))
        return false;
    const ProfileDocument neu = ProfileDocument::parse(q.readAll());
    const QByteArray altBytes = z.readAll();
    z.close();
    // A file in another encoding is the user's: it is reported at start, never rewritten.
    if (!ProfileFile::foreignEncoding(altBytes).isEmpty())
        return true;
    ProfileDocument alt = ProfileDocument::parse(altBytes);
    bool geaendert = false;
    for (const QString& abschnitt : neu.sections())
        for (const QString& schluessel : neu.keys(abschnitt))
            if (!alt.value(abschnitt, schluessel)) {
                alt.setValue(abschnitt, schluessel, neu.value(abschnitt, schluessel).value_or(QString()));
                geaendert = true;
            }
    if (!geaendert)
        return true;
    QSaveFile out(ziel);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(alt.serialize());
    return out.commit();
}

} // namespace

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
    // The directory holds the settings (the service key) and the database (the password
    // hashes): one the program creates is for its own account only.
    const bool neu = !QFileInfo::exists(verzeichnis);
    if (!QDir().mkpath(verzeichnis)) {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(verzeichnis), Files::letzterFehler());
        return false;
    }
    if (neu)
        QFile::setPermissions(verzeichnis, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool ok = true;
    QDirIterator it(QStringLiteral(":/defaults"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = src.mid(QStringLiteral(":/defaults/").size());
        const QString dst = verzeichnis + u'/' + rel;
        // Files copied from an existing installation may differ in letter case (zembra.ini):
        // they are the ones the program reads, so no default is put beside them.
        const QString vorhanden = Files::findNoCase(dst);
        if (QFileInfo::exists(vorhanden)) {
            if (rel.endsWith(QStringLiteral(".MLS"), Qt::CaseInsensitive) && !sprachdateiErgaenzen(src, vorhanden)) {
                ok = false;
                if (fehler)
                    *fehler = QStringLiteral("Cannot update %1").arg(dst);
            }
            continue;
        }
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile q(src);
        if (!q.copy(dst)) {
            ok = false;
            if (fehler)
                *fehler = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dst), q.errorString());
            continue;
        }
        // The settings file holds the service key.
        const bool privat = rel.compare(QStringLiteral("ZEMBRA.INI"), Qt::CaseInsensitive) == 0;
        QFile::setPermissions(dst, privat ? QFile::ReadOwner | QFile::WriteOwner
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return ok;
}

} // namespace Programmverzeichnis
