#include "support/Testpythonserver.h"

#include "support/TestHome.h"

#include <QFileInfo>
#include <QHash>
#include <QTcpServer>

#include <csignal>
#include <sys/types.h>

namespace {

// Debian's own interpreter: another python3 earlier on the PATH does not see Debian's modules.
const QString kPython = QStringLiteral("/usr/bin/python3");

} // namespace

Testpythonserver::~Testpythonserver()
{
    beenden();
}

QString Testpythonserver::fehlt(const QString& modul, const QString& paket)
{
    static QHash<QString, QString> gruende;
    if (const auto it = gruende.constFind(modul); it != gruende.constEnd())
        return *it;
    QString grund;
    if (!QFileInfo(kPython).isExecutable()) {
        grund = QStringLiteral("/usr/bin/python3 is not installed");
    } else {
        QProcess p;
        p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import ") + modul});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            grund = paket + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
    }
    gruende.insert(modul, grund);
    return grund;
}

quint16 Testpythonserver::freierPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool Testpythonserver::starten(const QString& skript, const QStringList& argumente)
{
    m_prozess.setProcessChannelMode(QProcess::SeparateChannels);
    m_prozess.start(kPython, QStringList{QStringLiteral(ZEMBRA_FIXTURES "/../support/") + skript} + argumente);
    if (!m_prozess.waitForStarted(10000))
        return false;
    m_port = 0;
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

void Testpythonserver::beenden()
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

QStringList Testpythonserver::zeilen()
{
    // The server answers its client before it prints the event, so a line can still be on its
    // way when the client is done: read until the pipe has been quiet for a moment.
    m_rest += m_prozess.readAllStandardOutput();
    while (m_prozess.state() == QProcess::Running && m_prozess.waitForReadyRead(400))
        m_rest += m_prozess.readAllStandardOutput();
    qsizetype e;
    while ((e = m_rest.indexOf('\n')) >= 0) {
        m_zeilen << QString::fromUtf8(m_rest.left(e).trimmed());
        m_rest = m_rest.mid(e + 1);
    }
    return m_zeilen;
}
