#pragma once

class QWidget;

// The windows of the respiratory-protection sheet are child windows of the main window with a
// fixed size and neither minimise nor maximise button.
namespace Fensterhilfe {

/// Shows w as such a child window (a window of its own when there is no main window).
void zeigen(QWidget* w);

} // namespace Fensterhilfe
