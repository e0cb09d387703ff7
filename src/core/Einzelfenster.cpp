/*
 * Helpers for top-level windows: finding the main window, bringing a window to the front and
 * placing it on the screen. ueberEltern measures the frame the window manager draws around the
 * parent and shrinks the window to the screen's free area minus that frame. It then centres the
 * window over the parent and clamps it so that window and frame stay on that screen.
 */
#include "core/Einzelfenster.h"

#include "core/Hauptfenster.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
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
    // With a free area of 1920×1040 at 0,0 and an 800×600 window, the corner is (959,519) −
    // (399,299) = (560,220). A window larger than the area gets a negative corner, which std::max
    // pulls back to the top left.
    const QPoint ecke = frei.center() - w->rect().center();
    w->move(std::max(ecke.x(), frei.left()), std::max(ecke.y(), frei.top()));
}

void ueberEltern(QWidget* w)
{
    // A window that has already been moved keeps its place.
    if (!w || w->testAttribute(Qt::WA_Moved))
        return;
    const QWidget* eltern = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const QScreen* s = eltern && eltern->screen() ? eltern->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect frei = s->availableGeometry();
    // The frame the window manager puts around the main window; before that is known, a title bar.
    QMargins rahmen;
    if (eltern && eltern->isVisible()) {
        const QRect aussen = eltern->frameGeometry();
        const QRect innen = eltern->geometry();
        rahmen = QMargins(innen.left() - aussen.left(), innen.top() - aussen.top(), aussen.right() - innen.right(),
                          aussen.bottom() - innen.bottom());
    }
    // The margins are null when the parent is hidden or has no frame; then a title bar's height
    // above is assumed.
    if (rahmen.isNull())
        rahmen.setTop(w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
    const QSize platz = frei.size().shrunkBy(rahmen);
    // The size is invalid when the frame is larger than the free area, and then the window is left
    // as it is.
    if (!platz.isValid())
        return;
    const QSize groesse = w->size().boundedTo(platz);
    if (groesse != w->size())
        w->resize(groesse);
    QRect r(QPoint(), groesse);
    r.moveCenter(eltern ? eltern->geometry().center() : frei.center());
    // With a free area from 0 to 1919, side frames of 8 and a width of 800, x is clamped to the
    // range 8 to 1112, so the frame never leaves the screen.
    const int x = std::clamp(r.left(), frei.left() + rahmen.left(), frei.right() - rahmen.right() - r.width() + 1);
    const int y = std::clamp(r.top(), frei.top() + rahmen.top(), frei.bottom() - rahmen.bottom() - r.height() + 1);
    // A window's position is that of its frame.
    w->move(x - rahmen.left(), y - rahmen.top());
}

} // namespace Einzelfenster
