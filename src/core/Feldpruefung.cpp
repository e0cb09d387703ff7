#include "core/Feldpruefung.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

Feldpruefung::Feldpruefung(QWidget* feld, std::function<bool()> pruefen)
    : QObject(feld)
    , m_feld(feld)
    , m_pruefen(std::move(pruefen))
{
    qApp->installEventFilter(this);
}

bool Feldpruefung::pruefen()
{
    // A message box of the check takes the focus; its events must not start the check again.
    if (m_laeuft || !m_pruefen)
        return true;
    m_laeuft = true;
    const bool ok = m_pruefen();
    m_laeuft = false;
    return ok;
}

bool Feldpruefung::eventFilter(QObject* ziel, QEvent* e)
{
    if (m_laeuft || !m_feld->hasFocus())
        return false;
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        auto* w = qobject_cast<QWidget*>(ziel);
        if (!w || w == m_feld || m_feld->isAncestorOf(w) || w->window() != m_feld->window())
            return false;
        // Only a control that takes the focus by a click leaves the field.
        QWidget* nimmt = w;
        while (nimmt && !(nimmt->focusPolicy() & Qt::ClickFocus) && !nimmt->isWindow())
            nimmt = nimmt->parentWidget();
        if (!nimmt || !(nimmt->focusPolicy() & Qt::ClickFocus) || !nimmt->isEnabled())
            return false;
        return !pruefen();
    }
    if (e->type() == QEvent::KeyPress && ziel == m_feld) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            return !pruefen();
    }
    return false;
}
