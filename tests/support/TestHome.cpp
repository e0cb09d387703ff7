#include "support/TestHome.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Programmverzeichnis.h"
#include "platform/Ansi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QThread>

TestHome::TestHome(bool withDefaults)
{
    qputenv("ZEMBRA_HOME", m_dir.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/.config"));
    resetState();
    Dialoge::leeren();
    // No test may block on a real dialog, whatever the test before it switched.
    Dialoge::skripten(true);
    if (withDefaults)
        Programmverzeichnis::einrichten(m_dir.path());
    G().Programmpfad = m_dir.path() + u'/';
    G().cfg.DBVerbindung = G().Programmpfad + QStringLiteral("ZEMBRA.db");
    G().cfg.Pufferverzeichnis = G().Programmpfad + QStringLiteral("BUFFER");
}

TestHome::~TestHome()
{
    // Process-wide objects that live in the folder (the instance lock) go while it still exists.
    resetState();
    Dialoge::leeren();
    // A test that looked at unscripted dialogs leaves none for the next test in the process.
    Dialoge::skripten(true);
    qunsetenv("ZEMBRA_HOME");
}

QString TestHome::path() const
{
    return m_dir.path();
}

QString TestHome::file(const QString& name) const
{
    return m_dir.path() + u'/' + name;
}

void TestHome::writeAnsi(const QString& name, const QString& text) const
{
    QFile f(file(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString t = text;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    f.write(Ansi::encode(t));
}

QByteArray TestHome::read(const QString& name) const
{
    QFile f(file(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
