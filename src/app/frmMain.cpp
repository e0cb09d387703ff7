#include "app/frmMain.h"

#include "app/Start.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Programmtitel());
    mdi = new QMdiArea(this);
    setCentralWidget(mdi);
    Tbar = addToolBar(QStringLiteral("Tbar"));
    mnuFileNew = new QAction(this);
    mnuFileSave = new QAction(this);
    mnuFilePrint = new QAction(this);
    mnuMessungDetailanalyse = new QAction(this);
    mnuMessungChipkarte = new QAction(this);
    mnuRevisionNeuChipkarte = new QAction(this);
    mnuOptionenPSI = new QAction(this);
    mnuOptionenPSI->setCheckable(true);
    resize(1024, 700);
}
