#include "core/Eingabesperre.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>

Eingabesperre::Eingabesperre(QWidget* fenster)
    : m_fenster(fenster)
{
    if (!fenster)
        return;
    m_rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
    m_aktiv = true;
    qApp->installEventFilter(this);
    fenster->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Eingabesperre::~Eingabesperre()
{
    freigeben();
}

void Eingabesperre::freigeben()
{
    if (!m_aktiv)
        return;
    // Whatever the user did during the work arrives now and goes into the filter.
    QCoreApplication::processEvents();
    m_aktiv = false;
    qApp->removeEventFilter(this);
    if (m_fenster)
        m_fenster->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

bool Eingabesperre::istEingabe(QEvent::Type typ)
{
    switch (typ) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

bool Eingabesperre::betrifftFenster(QObject* ziel) const
{
    auto* w = qobject_cast<QWidget*>(ziel);
    if (!w)
        return false;
    for (QWidget* f : {m_fenster.data(), m_rahmen.data()})
        if (f && (w == f || f->isAncestorOf(w)))
            return true;
    return false;
}

bool Eingabesperre::eventFilter(QObject* ziel, QEvent* e)
{
    if (!m_aktiv || !istEingabe(e->type()))
        return QObject::eventFilter(ziel, e);
    if (betrifftFenster(ziel))
        return true;
    // Keys typed during the work were meant for the window, but its focus left it when it was
    // disabled: they are dropped wherever in the same top-level window they would land now.
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        if (auto* w = qobject_cast<QWidget*>(ziel); w && m_fenster && w->window() == m_fenster->window())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(ziel, e);
}
