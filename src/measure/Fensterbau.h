#pragma once

#include "core/Globals.h"
#include "core/Zeichenflaeche.h"
#include "devices/Umio.h"

#include <QColor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

// Small builders the measurement family's windows make their controls with, and the two
// helpers their timers and labels share.
namespace Fensterbau {

/// Turns a click on a control (a label) into a call; owned by the control.
class Klick final : public QObject
{
public:
    Klick(QObject* eltern, std::function<void()> aufruf)
        : QObject(eltern)
        , m_aufruf(std::move(aufruf))
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            m_aufruf();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_aufruf;
};

/// A click on w calls aufruf.
inline void beiKlick(QWidget* w, std::function<void()> aufruf)
{
    w->installEventFilter(new Klick(w, std::move(aufruf)));
}

inline QLabel* label(QWidget* eltern, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, eltern);
    l->setObjectName(QLatin1String(name));
    return l;
}

inline QPushButton* knopf(QWidget* eltern, const char* name, const QString& text = {})
{
    auto* b = new QPushButton(text, eltern);
    b->setObjectName(QLatin1String(name));
    return b;
}

inline QGroupBox* rahmen(QWidget* eltern, const char* name, const QString& titel = {})
{
    auto* g = new QGroupBox(titel, eltern);
    g->setObjectName(QLatin1String(name));
    return g;
}

inline Zeichenflaeche* bild(QWidget* eltern, const char* name)
{
    auto* f = new Zeichenflaeche(eltern);
    f->setObjectName(QLatin1String(name));
    return f;
}

/// The text colour of a label; nothing without one.
inline void farbe(QLabel* l, const QColor& c)
{
    if (!l)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

/// A time stamp of the window in ms (32-bit, as the sample times are held); the result of
/// Zeitstempel goes into rco.
inline int32_t stempel(int16_t& rco)
{
    Zeitmessung& z = G().wandler.Zeitmessung;
    rco = Zeitstempel(z);
    return z.Jetzt;
}

} // namespace Fensterbau
