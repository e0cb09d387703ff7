/*
 * Turns a test's wishes into command-line options for ftpserver.py and reads the server's event
 * lines back through the shared Python server runner.
 */
#include "support/Testftpserver.h"

bool Testftpserver::starten(const QList<Benutzer>& benutzer, quint16 port, const QStringList& abweisen, int langsam,
                            const QStringList& anhalten)
{
    QStringList args{QStringLiteral("--port"), QString::number(port), QStringLiteral("--home"), ordner()};
    // Each user becomes one --user option with name, password and permission letters joined by
    // colons, e.g. --user u:pw:elr.
    for (const Benutzer& b : benutzer)
        args << QStringLiteral("--user") << b.name + u':' + b.kennwort + u':' + b.rechte;
    for (const QString& a : abweisen)
        args << QStringLiteral("--refuse") << a;
    for (const QString& a : anhalten)
        args << QStringLiteral("--stop-at") << a;
    if (langsam > 0)
        args << QStringLiteral("--slow") << QString::number(langsam);
    return m_server.starten(QStringLiteral("ftpserver.py"), args);
}

QStringList Testftpserver::empfangen()
{
    QStringList namen;
    for (const QString& z : m_server.zeilen())
        if (z.startsWith(QStringLiteral("RECEIVED ")))
            namen << z.mid(9);
    return namen;
}
