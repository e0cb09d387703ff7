#pragma once

#include "core/Einzelfenster.h"

class QPushButton;
class QWidget;

// The windows of the respiratory-protection sheet are child windows of the main window with a
// fixed size and neither minimise nor maximise button.
namespace Fensterhilfe {

/// The verdict buttons of a test dialog in one row at `oben`, both `breite` wide (twips):
/// "Bestanden" (Command1) at the left margin and "Nicht Bestanden" (Command2) at `rechts`.
void urteilsknoepfe(QWidget* w, QPushButton*& bestanden, QPushButton*& nicht, int oben, int breite, int rechts);

/// Shows w as such a child window (a window of its own when there is no main window), at its
/// own size, never maximized.
void zeigen(QWidget* w);

/// The one instance of window T when it is loaded, else nullptr; a reset of the program's state
/// deletes it.
template <class T>
T* offen()
{
    return Einzelfenster::instanzMitZuruecksetzen<T>().data();
}

/// Shows the one instance of window T as such a child window, made first when none is loaded.
template <class T>
T& einziges_zeigen()
{
    QPointer<T>& f = Einzelfenster::instanzMitZuruecksetzen<T>();
    if (!f)
        f = new T;
    zeigen(f);
    return *f;
}

} // namespace Fensterhilfe
