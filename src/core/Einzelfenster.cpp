#include "core/Einzelfenster.h"

#include "core/Hauptfenster.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Einzelfenster {

QWidget* Hauptfenster()
{
    Hauptfensterdienst* f = Messhauptfenster();
    return f ? f->widget() : nullptr;
}

void nachVorn(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

void bildschirmmitte(QWidget* w)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!w || !s)
        return;
    const QRect frei = s->availableGeometry();
    const QPoint ecke = frei.center() - w->rect().center();
    w->move(std::max(ecke.x(), frei.left()), std::max(ecke.y(), frei.top()));
}

} // namespace Einzelfenster
