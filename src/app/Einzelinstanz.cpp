#include "app/Einzelinstanz.h"

#include "core/Globals.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

struct Instanz
{
    std::unique_ptr<QLockFile> sperre;
    std::unique_ptr<QLocalServer> server;
};

Instanz& instanz()
{
    static Instanz i;
    return i;
}

// Asks the running program to come to the front. It may still be starting and not yet listen:
// try for a moment.
bool bittenNachVorne(const QString& name)
{
    for (int versuch = 0; versuch < 10; ++versuch) {
        QLocalSocket s;
        s.connectToServer(name, QIODevice::WriteOnly);
        if (s.waitForConnected(200)) {
            s.write("front\n");
            s.waitForBytesWritten(500);
            s.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace

namespace Einzelinstanz {

QString servername(const QString& verzeichnis)
{
    const QFileInfo fi(verzeichnis);
    const QString pfad = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    // A short name: the socket lands in the temporary folder, whose paths have a length limit.
    return QStringLiteral("zembra-")
           + QString::fromLatin1(QCryptographicHash::hash(pfad.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

bool beanspruchen(const QString& verzeichnis, std::function<void()> nachVorne, QString* fehler)
{
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden(&freigeben);
        return true;
    }();
    (void)angemeldet;
    freigeben();
    // The program directory is made here first: for the program's own account only (it will
    // hold the settings with the service key and the database with the password hashes).
    errno = 0;
    QString grund;
    if (!QFileInfo::exists(verzeichnis)) {
        if (QDir().mkpath(verzeichnis))
            QFile::setPermissions(verzeichnis, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            grund = Files::letzterFehler();
    }
    auto sperre = std::make_unique<QLockFile>(QDir(verzeichnis).filePath(QStringLiteral("zembra.lock")));
    // A lock is stale only when the program that took it is gone, never by its age.
    sperre->setStaleLockTime(0);
    const QString name = servername(verzeichnis);
    if (grund.isEmpty())
        errno = 0;
    if (!sperre->tryLock(0)) {
        const QString datei = QDir(verzeichnis).filePath(QStringLiteral("zembra.lock"));
        if (sperre->error() != QLockFile::LockFailedError) {
            if (grund.isEmpty())
                grund = Files::letzterFehler();
            std::fprintf(stderr, "Zembra-Control: cannot create %s: %s\n", qPrintable(datei), qPrintable(grund));
            if (fehler)
                *fehler = QDir::toNativeSeparators(datei) + QStringLiteral(": ") + grund;
        } else if (!bittenNachVorne(name))
            std::fprintf(stderr, "Zembra-Control: a running start holds %s but does not answer\n", qPrintable(datei));
        return false;
    }
    auto server = std::make_unique<QLocalServer>();
    // With the lock held, a socket of that name is left over from a program that ended abruptly.
    QLocalServer::removeServer(name);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(name)) {
        QLocalServer* s = server.get();
        QObject::connect(s, &QLocalServer::newConnection, s, [s, nachVorne = std::move(nachVorne)] {
            while (QLocalSocket* c = s->nextPendingConnection()) {
                QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
                c->disconnectFromServer();
                if (nachVorne)
                    nachVorne();
            }
        });
    } else {
        // The program runs on; a later start still ends at the lock, it just cannot bring this
        // one to the front.
        std::fprintf(stderr, "Zembra-Control: %s\n", qPrintable(server->errorString()));
    }
    instanz().sperre = std::move(sperre);
    instanz().server = std::move(server);
    return true;
}

void freigeben()
{
    Instanz& i = instanz();
    if (i.server)
        i.server->close();
    i.server.reset();
    if (i.sperre)
        i.sperre->unlock();
    i.sperre.reset();
}

bool gehalten()
{
    return instanz().sperre && instanz().sperre->isLocked();
}

} // namespace Einzelinstanz
