#pragma once

#include "core/Datenbank.h"

#include <QDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QString>

// What the regulator and the address picker share: a database connection of their own, named
// after the window and closed with it, and which of their two buttons Enter presses.
class Suchdialog : public QDialog
{
    Q_OBJECT
public:
    ~Suchdialog() override
    {
        m_db = QSqlDatabase();
        DB_schliessen(m_verbindung);
    }

protected:
    /// Names the window and opens its connection; a failed connection shows up as a failed search.
    Suchdialog(const char* name, QWidget* parent, Qt::WindowFlags f = {})
        : QDialog(parent, f)
        , m_verbindung(DB_Fenstername(QLatin1String(name)))
    {
        setObjectName(QLatin1String(name));
        m_db = DB_oeffnen(m_verbindung);
    }

    /// The search button and the button that takes the pick, for sucheAlsStandard().
    void knoepfe(QPushButton* suchen, QPushButton* nehmen)
    {
        m_suchen = suchen;
        m_nehmen = nehmen;
    }
    /// Enter searches (true) or takes the pick (false).
    void sucheAlsStandard(bool suche)
    {
        m_suchen->setDefault(suche);
        m_nehmen->setDefault(!suche);
    }

    QSqlDatabase m_db;

private:
    QString m_verbindung;
    QPushButton* m_suchen = nullptr;
    QPushButton* m_nehmen = nullptr;
};
