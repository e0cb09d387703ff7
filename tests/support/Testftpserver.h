#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's pyftpdlib, started by a test as a process of its own on 127.0.0.1 and ended by its
// process id when the test ends. It stores into a temporary folder and tells which files it
// received, in order.
class Testftpserver
{
public:
    struct Benutzer
    {
        QString name;
        QString kennwort;
        QString rechte; // pyftpdlib's permission letters: "elradfmw" may write, "elr" only read
    };

    Testftpserver();
    ~Testftpserver();

    /// Empty when Debian's python3 with pyftpdlib is there; otherwise why the tests skip.
    static QString fehlt();
    /// A port of 127.0.0.1 that nobody listens on right now.
    static quint16 freierPort();

    /// Starts the server (port 0: a free one); false when it did not come up.
    bool starten(const QList<Benutzer>& benutzer, quint16 port = 0, const QStringList& abweisen = {});
    void beenden();

    quint16 port() const { return m_port; }
    /// The folder the users log in to.
    QString ordner() const { return m_ordner.path(); }
    /// The names of the stored files, in the order they arrived.
    QStringList empfangen();

private:
    QProcess m_prozess;
    QTemporaryDir m_ordner;
    quint16 m_port = 0;
    QStringList m_empfangen;
    QByteArray m_rest;
};
