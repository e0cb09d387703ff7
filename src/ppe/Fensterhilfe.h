#pragma once

#include "core/Globals.h"

#include <QPointer>

class QWidget;

// The windows of the respiratory-protection sheet are child windows of the main window with a
// fixed size and neither minimise nor maximise button.
namespace Fensterhilfe {

/// Shows w as such a child window (a window of its own when there is no main window).
void zeigen(QWidget* w);
/// Hides w with its frame; it keeps its state for the next zeigen.
void verbergen(QWidget* w);

/// The one instance of window T; a reset of the program's state deletes it.
template <class T>
QPointer<T>& einziger()
{
    static QPointer<T> f;
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] { delete f.data(); });
        return true;
    }();
    (void)angemeldet;
    return f;
}

} // namespace Fensterhilfe
