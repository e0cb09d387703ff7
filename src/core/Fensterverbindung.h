#pragma once

#include "core/Datenbank.h"

#include <QSqlDatabase>
#include <QString>

/// A window's own database connection: opened under a name of its own when the window is made,
/// closed when the window goes. A connection that failed to open shows up when it is used.
/// As a member it is declared before every member that holds a copy of db() (a repository), so
/// that those go first.
class Fensterverbindung
{
public:
    explicit Fensterverbindung(const QString& fenster)
        : m_name(DB_Fenstername(fenster))
        , m_db(DB_oeffnen(m_name))
    {
    }

    ~Fensterverbindung()
    {
        m_db = QSqlDatabase();
        DB_schliessen(m_name);
    }

    Fensterverbindung(const Fensterverbindung&) = delete;
    Fensterverbindung& operator=(const Fensterverbindung&) = delete;

    QSqlDatabase& db() { return m_db; }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QSqlDatabase m_db;
};
