#pragma once

#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// The Tornavix simulator as serial tests run it: its process, the pseudo-terminal it opened and
// the log of the commands it received.
class TornavixSimProzess
{
public:
    ~TornavixSimProzess() { beenden(); }

    /// Starts the simulator with its command log `log`, the preparation time `vorbereitungMs`
    /// and further options; fails when it does not come up with its pseudo-terminal.
    ::testing::AssertionResult starten(const QString& log, int vorbereitungMs, const QStringList& optionen = {})
    {
        m_log = log;
        m_prozess.start(QStringLiteral(ZEMBRA_TORNAVIX_SIM),
                        optionen + QStringList{QStringLiteral("--log"), m_log, QStringLiteral("--prepare-ms"),
                                               QString::number(vorbereitungMs)});
        if (!m_prozess.waitForStarted(5000))
            return ::testing::AssertionFailure() << "simulator did not start";
        if (!waitUntil([&] { return m_prozess.canReadLine(); }, 5000))
            return ::testing::AssertionFailure() << "simulator named no pseudo-terminal";
        m_pty = QString::fromLocal8Bit(m_prozess.readLine()).trimmed();
        if (!m_pty.startsWith(QStringLiteral("/dev/")))
            return ::testing::AssertionFailure() << "simulator named " << m_pty.toStdString();
        return ::testing::AssertionSuccess();
    }

    /// Ends the simulator and reaps it; true when it is no longer running.
    bool beenden()
    {
        if (m_prozess.state() != QProcess::NotRunning) {
            m_prozess.terminate();
            m_prozess.waitForFinished(5000);
        }
        const bool beendet = m_prozess.state() == QProcess::NotRunning;
        m_prozess.close();
        return beendet;
    }

    /// The commands the simulator received so far, in order.
    QStringList befehle() const
    {
        QStringList b = protokoll();
        b.removeIf([](const QString& z) { return z.startsWith(QStringLiteral("> ")); });
        return b;
    }

    /// The simulator's log in order: the commands it received and, started with
    /// "--log-replies", its delayed replies as "> REPLY" when they went out.
    QStringList protokoll() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    /// Per start-up in the log from line `ab` on that ended with "READY": the polls ("CM?") the
    /// simulator received between its first "CI!" and that reply. Needs "--log-replies".
    std::vector<int> abfragenImAnlauf(qsizetype ab = 0) const
    {
        std::vector<int> anlaeufe;
        int abfragen = -1; // counting since a "CI!"; -1 outside a start-up
        const QStringList p = protokoll();
        for (qsizetype i = ab; i < p.size(); ++i) {
            if (p[i] == QLatin1String("CI!") && abfragen < 0)
                abfragen = 0;
            else if (p[i] == QLatin1String("CM?") && abfragen >= 0)
                ++abfragen;
            else if (p[i] == QLatin1String("> READY") && abfragen >= 0) {
                anlaeufe.push_back(abfragen);
                abfragen = -1;
            }
        }
        return anlaeufe;
    }

    /// Path of the simulator's pseudo-terminal (empty before it started).
    const QString& pty() const { return m_pty; }

    /// How many descriptors of this process are open on the pseudo-terminal.
    int offeneDeskriptoren() const
    {
        if (m_pty.isEmpty())
            return 0;
        int n = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QFileInfo& fi : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fi.symLinkTarget() == m_pty)
                ++n;
        return n;
    }

private:
    QProcess m_prozess;
    QString m_pty;
    QString m_log;
};
