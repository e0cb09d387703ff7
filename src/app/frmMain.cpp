#include "app/frmMain.h"

#include "app/Start.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Programmtitel());
    mdi = new QMdiArea(this);
    setCentralWidget(mdi);
    mnuMessungChipkarte = new QAction(this);
    mnuRevisionNeuChipkarte = new QAction(this);
    mnuOptionenPSI = new QAction(this);
    mnuOptionenPSI->setCheckable(true);
    resize(1024, 700);
}
