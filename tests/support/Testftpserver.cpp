#include "support/Testftpserver.h"

#include "support/TestHome.h"

#include <QFileInfo>
#include <QTcpServer>

#include <csignal>
#include <sys/types.h>

namespace {

// Debian's own interpreter: another python3 earlier on the PATH does not see Debian's modules.
const QString kPython = QStringLiteral("/usr/bin/python3");

QString skript()
{
    return QStringLiteral(ZEMBRA_FIXTURES "/../support/ftpserver.py");
}

} // namespace

Testftpserver::Testftpserver() = default;

Testftpserver::~Testftpserver()
{
    beenden();
}

QString Testftpserver::fehlt()
{
    static const QString grund = [] {
        if (!QFileInfo(kPython).isExecutable())
            return QStringLiteral("/usr/bin/python3 is not installed");
        QProcess p;
        p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return QStringLiteral("python3-pyftpdlib is not installed (scripts/install-deps.sh installs it)");
        return QString();
    }();
    return grund;
}

quint16 Testftpserver::freierPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool Testftpserver::starten(const QList<Benutzer>& benutzer, quint16 port, const QStringList& abweisen)
{
    QStringList args{skript(), QStringLiteral("--port"), QString::number(port), QStringLiteral("--home"), ordner()};
    for (const Benutzer& b : benutzer)
        args << QStringLiteral("--user") << b.name + u':' + b.kennwort + u':' + b.rechte;
    for (const QString& a : abweisen)
        args << QStringLiteral("--refuse") << a;
    m_prozess.setProcessChannelMode(QProcess::SeparateChannels);
    m_prozess.start(kPython, args);
    if (!m_prozess.waitForStarted(10000))
        return false;
    const bool ok = waitUntil(
        [&] {
            m_rest += m_prozess.readAllStandardOutput();
            const qsizetype i = m_rest.indexOf("PORT ");
            const qsizetype e = m_rest.indexOf('\n', i);
            if (i < 0 || e < 0)
                return m_prozess.state() == QProcess::NotRunning;
            m_port = static_cast<quint16>(m_rest.mid(i + 5, e - i - 5).trimmed().toUInt());
            m_rest = m_rest.mid(e + 1);
            return true;
        },
        15000);
    return ok && m_port != 0;
}

void Testftpserver::beenden()
{
    if (m_prozess.state() == QProcess::NotRunning)
        return;
    // Ended by its own process id, nothing else.
    ::kill(static_cast<pid_t>(m_prozess.processId()), SIGTERM);
    if (!m_prozess.waitForFinished(5000)) {
        m_prozess.kill();
        m_prozess.waitForFinished(5000);
    }
}

QStringList Testftpserver::empfangen()
{
    m_rest += m_prozess.readAllStandardOutput();
    qsizetype e;
    while ((e = m_rest.indexOf('\n')) >= 0) {
        const QByteArray zeile = m_rest.left(e).trimmed();
        m_rest = m_rest.mid(e + 1);
        if (zeile.startsWith("RECEIVED "))
            m_empfangen << QString::fromUtf8(zeile.mid(9));
    }
    return m_empfangen;
}
