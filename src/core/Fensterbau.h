#pragma once

#include "core/Zeichenflaeche.h"

#include <QColor>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>

class QMdiSubWindow;

// Small builders the windows make their controls with. A control gets its name as object name:
// tests, the print control files and the window code find it by that name.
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

/// A control of type T on eltern with its name.
template <class T>
T* element(QWidget* eltern, const QString& name)
{
    auto* e = new T(eltern);
    e->setObjectName(name);
    return e;
}

template <class T>
T* element(QWidget* eltern, const char* name)
{
    return element<T>(eltern, QLatin1String(name));
}

/// A control array: every empty element but those in `ohne` becomes a T on eltern, and every
/// element made or set before is named name[i].
template <class T, std::size_t N>
void reihe(std::array<T*, N>& a, QWidget* eltern, const char* name, std::initializer_list<std::size_t> ohne = {})
{
    for (std::size_t i = 0; i < N; ++i) {
        if (std::find(ohne.begin(), ohne.end(), i) != ohne.end())
            continue;
        if (!a[i])
            a[i] = new T(eltern);
        a[i]->setObjectName(QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i));
    }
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
void farbe(QLabel* l, const QColor& c);

/// A rectangle given in twips (left, top, width, height), in pixels.
QRect twips(int links, int oben, int breite, int hoehe);
/// Places w at x, y with the given width and height, all in twips.
void platzieren(QWidget* w, int x, int y, int breite, int hoehe);

/// Sets up w as a window of fixed size (width and height in twips) with its object name and
/// caption; it is deleted when it closes.
void festesFenster(QWidget* w, const QString& name, const QString& titel, int breite, int hoehe);

/// A timer of eltern with its name and interval (ms), not started.
QTimer* takt(QObject* eltern, const char* name, int ms);

/// Connects the click of each button to its member function of fenster.
template <class F>
void klicks(F* fenster, std::initializer_list<std::pair<QAbstractButton*, void (F::*)()>> knoepfe)
{
    for (const auto& [knopf, aufruf] : knoepfe)
        QObject::connect(knopf, &QAbstractButton::clicked, fenster, aufruf);
}

/// A row of buttons: those of `links` at the left, a stretch, those of `rechts` at the right.
QHBoxLayout* knopfleiste(std::initializer_list<QWidget*> links, std::initializer_list<QWidget*> rechts);
/// A row with the controls in its middle.
QHBoxLayout* mittig(std::initializer_list<QWidget*> elemente);

/// When w is an MDI child: its frame takes a fixed dialog border as large as w (no minimise or
/// maximise button), is deleted when it closes, and is shown. The frame; nullptr when w has none.
QMdiSubWindow* festerRahmen(QWidget* w);

/// A control of type T on eltern with its name, placed at x, y with the given width and height
/// (twips).
template <class T>
T* platziert(QWidget* eltern, const char* name, int x, int y, int breite, int hoehe)
{
    T* e = element<T>(eltern, name);
    platzieren(e, x, y, breite, hoehe);
    return e;
}

/// A button with its name that never becomes the default button: Return in a grid or box of
/// the window does not press it.
QPushButton* knopfOhneVorgabe(QWidget* eltern, const char* name);

} // namespace Fensterbau
