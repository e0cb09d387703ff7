/*
 * Shows the test methods of the configured language as a read-only four-column list in a window of
 * fixed size. The list is read once, in the constructor, through Checklisten::Methodenliste on the
 * window's own connection. A double-click on a row and the Insert button both call
 * DataGrid1_DblClick, and Close closes the window. A failed read reports the error and leaves the
 * grid with no rows.
 */
#include "inspection/frmMethoden.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "inspection/Checklisten.h"
#include "inspection/Checklistenfenster.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

using Fensterbau::platziert;

frmMethoden::frmMethoden(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // The window does not follow a change of its size.
    Fensterbau::festesFenster(this, QStringLiteral("frmMethoden"), Sprachtext(QStringLiteral("Methoden_Titel")), 8070,
                              3300);

    // Positions and sizes are given in twips, matching the 8070 by 3300 design size passed to
    // festesFenster.
    Label1 = platziert<QLabel>(this, "Label1", 120, 90, 7830, 255);
    DataGrid1 = platziert<QTableWidget>(this, "DataGrid1", 120, 390, 7830, 2190);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CmdInsert = platziert<QPushButton>(this, "CmdInsert", 120, 2760, 1500, 375);
    // Close sits 1620 twips from the window's right edge, so its 1500-twip width leaves a 120-twip
    // margin.
    CmdClose = platziert<QPushButton>(this, "CmdClose", 8070 - 1620, 2760, 1500, 375);
    connect(DataGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DataGrid1_DblClick(); });
    connect(CmdInsert, &QPushButton::clicked, this, [this] { DataGrid1_DblClick(); });
    connect(CmdClose, &QPushButton::clicked, this, &frmMethoden::close);

    QSqlError f;
    // On failure f is filled and zeilen is empty, and the grid is then built from an empty list.
    const auto zeilen = Checklisten::Methodenliste(m_db, G().cfg.SprachID, &f);
    if (!zeilen)
        Checklistenfenster::datenbankfehler(this, f);
    DataGrid1->setColumnCount(4);
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("methodenid"), QStringLiteral("method"), QStringLiteral("unit"),
                                          QStringLiteral("description")});
    const QVector<Checklisten::Methodenzeile> liste = zeilen.value_or(QVector<Checklisten::Methodenzeile>{});
    // The row count is set once, so each row index below already has its place.
    DataGrid1->setRowCount(static_cast<int>(liste.size()));
    for (int r = 0; r < static_cast<int>(liste.size()); ++r) {
        const Checklisten::Methodenzeile& m = liste[r];
        const QString werte[] = {QString::number(m.methodenid), m.method, m.unit, m.description};
        for (int c = 0; c < 4; ++c) {
            auto* i = new QTableWidgetItem(werte[c]);
            // Leaving out ItemIsEditable keeps each cell read-only, on top of NoEditTriggers.
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            DataGrid1->setItem(r, c, i);
        }
    }
    Datagrid_formatieren();

    Label1->setText(Sprachtext(QStringLiteral("Methoden_Label1")));
    CmdInsert->setText(Sprachtext(QStringLiteral("Methoden_Insert")));
    CmdClose->setText(Sprachtext(QStringLiteral("Methoden_Close")));
}

void frmMethoden::Datagrid_formatieren()
{
    // A column is at least as wide as its heading.
    const int breiten[] = {900, 1200, 1200, 4100};
    // Each column takes the larger of its design width and the heading's size hint, so a long
    // caption such as "description" is never cut off.
    for (int c = 0; c < 4; ++c)
        DataGrid1->setColumnWidth(c, std::max(Twips::px(breiten[c]), DataGrid1->horizontalHeader()->sectionSizeHint(c)));
}

frmMethoden* frmMethoden_offen()
{
    return Einzelfenster::offen<frmMethoden>();
}

frmMethoden* frmMethoden_zeigen()
{
    return Einzelfenster::zeigen<frmMethoden>([] { return new frmMethoden(Einzelfenster::Hauptfenster()); });
}
