#pragma once

#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

// A fresh program directory per test: ZEMBRA_HOME and the per-user store point into a
// temporary folder, the shared state and the dialog script are reset.
class TestHome
{
public:
    /// withDefaults: copy the shipped settings and language files into the folder.
    explicit TestHome(bool withDefaults = true);
    ~TestHome();

    QString path() const;                 // without trailing "/"
    QString file(const QString& name) const;
    /// Writes a file in Windows-1252 with CRLF line ends (text given with "\n").
    void writeAnsi(const QString& name, const QString& text) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

/// Runs the event loop until the condition holds or the deadline passes; true when it held.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
