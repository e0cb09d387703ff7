/*
 * Builds the progress window: a dialog-style widget with only a caption bar, a hidden label and
 * two bars set to 0 of 100, sized and centred on the primary screen when it is constructed.
 */
#include "app/Status.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

Status::Status(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Status"));
    // Closing the window deletes it, so a caller must drop its pointer once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->hide();
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge2 = new QProgressBar(this);
    Gauge2->setObjectName(QStringLiteral("Gauge2"));
    for (QProgressBar* g : {Gauge1, Gauge2}) {
        g->setRange(0, 100);
        g->setValue(0);
    }
    lay->addWidget(Label);
    lay->addWidget(Gauge1);
    lay->addWidget(Gauge2);
    // The size is set before centring because the offset below is taken from rect().
    resize(400, 120);
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
