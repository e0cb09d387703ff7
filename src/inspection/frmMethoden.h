#pragma once

#include "core/Datenbank.h"

#include <QSqlDatabase>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// The test methods in the current language, read-only. Top-level, one instance.
class frmMethoden : public QWidget
{
    Q_OBJECT
public:
    explicit frmMethoden(QWidget* parent = nullptr);

    void Datagrid_formatieren();

    QTableWidget* DataGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CmdInsert = nullptr;
    QPushButton* CmdClose = nullptr;

private:
    /// A double-click on a row (and Insert) takes nothing into the checklist.
    void DataGrid1_DblClick() {}

    EigeneVerbindung m_verbindung{QStringLiteral("frmMethoden")};
    QSqlDatabase m_db = m_verbindung.db();
};

/// The one window when it is open, else nullptr.
frmMethoden* frmMethoden_offen();
/// Shows the window, or brings it to the front when it is already open.
frmMethoden* frmMethoden_zeigen();
