#pragma once

#include "support/TestHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Another process that holds a serial port, as a second program on the machine would: the test
// program started again with "--hold-serial-port" (see tests/main.cpp). It lets the port go when
// this object goes.
class Porthalter
{
public:
    ~Porthalter()
    {
        if (m_prozess.state() == QProcess::NotRunning)
            return;
        m_prozess.closeWriteChannel();
        if (!m_prozess.waitForFinished(5000)) {
            m_prozess.kill();
            m_prozess.waitForFinished(5000);
        }
    }

    /// Opens `pfad` in the other process; fails when that process does not hold it.
    ::testing::AssertionResult halten(const QString& pfad)
    {
        m_prozess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-serial-port"), pfad});
        if (!m_prozess.waitForStarted(5000))
            return ::testing::AssertionFailure() << "port holder did not start";
        if (!waitUntil([&] { return m_prozess.canReadLine() || m_prozess.state() == QProcess::NotRunning; }, 10000))
            return ::testing::AssertionFailure() << "port holder said nothing";
        const QByteArray zeile = m_prozess.readLine().trimmed();
        if (zeile != "held")
            return ::testing::AssertionFailure() << "port holder: " << m_prozess.readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }

private:
    QProcess m_prozess;
};
