#pragma once

#include "support/Testpythonserver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's pyftpdlib on 127.0.0.1, started by a test and ended when the test ends. It stores into
// a temporary folder and tells which files it received, in order.
class Testftpserver
{
public:
    struct Benutzer
    {
        QString name;
        QString kennwort;
        QString rechte; // pyftpdlib's permission letters: "elradfmw" may write, "elr" only read
    };

    /// Empty when Debian's python3 with pyftpdlib is there; otherwise why the tests skip.
    static QString fehlt() { return Testpythonserver::fehlt(QStringLiteral("pyftpdlib"), QStringLiteral("python3-pyftpdlib")); }
    static quint16 freierPort() { return Testpythonserver::freierPort(); }

    /// Starts the server (port 0: a free one); false when it did not come up.
    /// `langsam`: uploads are read at most this many bytes a second (0: at full speed).
    /// `anhalten`: file names at whose upload the server ends at once, as one that goes away.
    bool starten(const QList<Benutzer>& benutzer, quint16 port = 0, const QStringList& abweisen = {}, int langsam = 0,
                 const QStringList& anhalten = {});
    void beenden() { m_server.beenden(); }

    quint16 port() const { return m_server.port(); }
    /// The folder the users log in to.
    QString ordner() const { return m_ordner.path(); }
    /// The names of the stored files, in the order they arrived.
    QStringList empfangen();

private:
    Testpythonserver m_server;
    QTemporaryDir m_ordner;
};
