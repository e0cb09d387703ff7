#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A test server written in Python, run by Debian's own /usr/bin/python3 as a process of its own
// and ended by its process id. The script prints "PORT n" once it listens, then one line per
// event; the lines are collected in order.
class Testpythonserver
{
public:
    Testpythonserver() = default;
    ~Testpythonserver();

    /// Empty when /usr/bin/python3 can import the module; otherwise why the tests skip.
    static QString fehlt(const QString& modul, const QString& paket);
    /// A port of 127.0.0.1 that nobody listens on right now.
    static quint16 freierPort();

    /// Starts the script (a file of tests/support) with its arguments; false when it did not come up.
    bool starten(const QString& skript, const QStringList& argumente);
    void beenden();

    quint16 port() const { return m_port; }
    /// The event lines printed so far, in order, once the server has been quiet for 0.4 s.
    QStringList zeilen();

private:
    QProcess m_prozess;
    quint16 m_port = 0;
    QStringList m_zeilen;
    QByteArray m_rest;
};
