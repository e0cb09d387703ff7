#pragma once

#include <QMainWindow>

class QAction;
class QMdiArea;
class QToolBar;

// The main window: MDI parent of the measurement and record windows, menus and tool bar.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    QMdiArea* mdi = nullptr;
    QToolBar* Tbar = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuMessungDetailanalyse = nullptr;
    QAction* mnuMessungChipkarte = nullptr;
    QAction* mnuRevisionNeuChipkarte = nullptr;
    QAction* mnuOptionenPSI = nullptr;
    bool NochmalBeenden = false;
};
