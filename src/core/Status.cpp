/*
 * Builds the fixed-size progress window with two progress bars and a label overlaid on the first
 * one, all placed by design coordinates in twips that are converted to pixels. The window deletes
 * itself when closed and reverses any attempt to minimise it.
 */
#include "core/Status.h"

#include "core/Einzelfenster.h"
#include "core/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

Status::Status(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Status"));
    setWindowTitle(QStringLiteral("Status"));
    // Closing deletes the window, so a caller must not use its pointer after close().
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);

    // Places from the design, in twips; the label lies over Gauge1 (callers hide one of them).
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setGeometry(Twips::px(120), Twips::px(0), Twips::px(4575), Twips::px(375));
    Label->hide();
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(Twips::px(120), Twips::px(120), Twips::px(4575), Twips::px(210));
    Gauge2 = new QProgressBar(this);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    Gauge2->setGeometry(Twips::px(120), Twips::px(480), Twips::px(4575), Twips::px(210));
    // Both bars count from 0 to 100 and show no percentage text.
    for (QProgressBar* g : {Gauge1, Gauge2}) {
        g->setRange(0, 100);
        g->setValue(0);
        g->setTextVisible(false);
    }
    setFixedSize(Twips::px(4800), Twips::px(840));
    Einzelfenster::bildschirmmitte(this);
}

void Status::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The restore is queued with a zero timer so it runs after the state change has been fully
    // processed; setting the state inside the handler itself could be overridden by that change.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
}
