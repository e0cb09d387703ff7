#pragma once

#include "core/Globals.h"

#include <QPointer>

class QWidget;

// The windows the program shows once at a time keep their one instance here, and the few steps
// the showing of a top-level window takes.
namespace Einzelfenster {

/// The place of the one instance of window T; empty while none is loaded. A deleted window
/// leaves it empty by itself.
template <class T>
QPointer<T>& instanz()
{
    static QPointer<T> f;
    return f;
}

/// The same place, whose window a reset of the program's state (Zuruecksetzen) deletes.
template <class T>
QPointer<T>& instanzMitZuruecksetzen()
{
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { delete instanz<T>().data(); });
        return true;
    }();
    (void)angemeldet;
    return instanz<T>();
}

/// The one instance of T when it is loaded, else nullptr.
template <class T>
T* offen()
{
    return instanz<T>().data();
}

/// Forgets w as T's instance when it is that: a window that closes and is deleted later is no
/// longer the one the next showing finds.
template <class T>
void vergessen(const T* w)
{
    if (instanz<T>() == w)
        instanz<T>() = nullptr;
}

/// The one instance of T, made by erzeugen (returning T*) when none is loaded.
template <class T, class Erzeugen>
T* laden(Erzeugen erzeugen)
{
    QPointer<T>& f = instanz<T>();
    if (!f)
        f = erzeugen();
    return f.data();
}

/// Shows a top-level window in front of the others and gives it the focus.
void nachVorn(QWidget* w);

/// Shows T's one instance in front of the others, made by erzeugen first when none is loaded.
template <class T, class Erzeugen>
T* zeigen(Erzeugen erzeugen)
{
    T* w = laden<T>(erzeugen);
    nachVorn(w);
    return w;
}

/// The main window as the parent of a top-level window of the program; nullptr without one.
QWidget* Hauptfenster();
/// Moves a top-level window into the middle of the screen's free area, its top left corner
/// never off the screen.
void bildschirmmitte(QWidget* w);
/// Places a top-level window not placed yet over the middle of its parent window, wholly on the
/// parent's screen with the frame the window manager adds, and no larger than that screen's free
/// area. (Centred over a main window that reaches below the screen, it hung over the edge.)
void ueberEltern(QWidget* w);

} // namespace Einzelfenster
