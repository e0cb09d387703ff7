#pragma once

#include "core/Globals.h"
#include "core/Wandzeit.h"
#include "platform/Wanduhr.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

/// Sets the process time zone (TZ, e.g. "Europe/Berlin") for its lifetime and restores the
/// previous value on every exit of the test, a failed ASSERT included; a TZ that was unset is
/// unset again, since an empty TZ means UTC. Only while no other thread of the process runs.
class ZeitzoneGesetzt
{
public:
    explicit ZeitzoneGesetzt(const char* zone)
    {
        if (const char* alt = std::getenv("TZ")) {
            m_alt = alt;
            m_gesetzt = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZeitzoneGesetzt()
    {
        if (m_gesetzt)
            ::setenv("TZ", m_alt.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZeitzoneGesetzt(const ZeitzoneGesetzt&) = delete;
    ZeitzoneGesetzt& operator=(const ZeitzoneGesetzt&) = delete;

private:
    std::string m_alt;
    bool m_gesetzt = false;
};

/// True while the local zone skips 02:30 on 29 March 2026, as Europe/Berlin does: proof that
/// ZeitzoneGesetzt("Europe/Berlin") is in effect and the zone data is installed.
inline bool berlinerLueckeGilt()
{
    return !QDateTime(QDate(2026, 3, 29), QTime(2, 30)).isValid();
}

/// Sets the default locale and the interface language for its lifetime and restores both.
class RegionGesetzt
{
public:
    explicit RegionGesetzt(const QLocale& locale, const QString& sprache = QStringLiteral("EN "))
        : m_sprache(G().cfg.Sprache)
    {
        QLocale::setDefault(locale);
        G().cfg.Sprache = sprache;
    }
    ~RegionGesetzt()
    {
        QLocale::setDefault(m_locale);
        G().cfg.Sprache = m_sprache;
    }
    RegionGesetzt(const RegionGesetzt&) = delete;
    RegionGesetzt& operator=(const RegionGesetzt&) = delete;

private:
    QLocale m_locale;
    QString m_sprache;
};

/// A wall clock the test sets, the program's for its lifetime.
class GestellteWanduhr final : public Wanduhr
{
public:
    explicit GestellteWanduhr(const QDateTime& lokal) : m_jetzt(lokal) { Wanduhr::setCurrent(this); }
    ~GestellteWanduhr() override { Wanduhr::setCurrent(nullptr); }
    GestellteWanduhr(const GestellteWanduhr&) = delete;
    GestellteWanduhr& operator=(const GestellteWanduhr&) = delete;

    QDateTime jetzt() const override { return m_jetzt; }
    void stellen(const QDateTime& lokal) { m_jetzt = lokal; }
    /// Moves on by s seconds of real time (across a change of the clocks as the zone has it).
    void weiter(qint64 s) { m_jetzt = m_jetzt.addSecs(s); }

private:
    QDateTime m_jetzt;
};

inline void PrintTo(const Wandzeit& t, std::ostream* os)
{
    *os << (t.isValid() ? t.iso().toStdString() : std::string("(no moment)"));
}
