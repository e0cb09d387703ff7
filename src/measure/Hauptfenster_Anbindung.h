#pragma once

#include <QString>

class QMdiArea;
class QWidget;
class frmMain;

// Everything the measurement windows switch on the main window, in one place: menu entries,
// tool-bar buttons, the psi check mark, NochmalBeenden, and where the windows are shown.

/// The main window the measurement windows attach to: the one Main created, unless another was set.
frmMain* Messhauptfenster();
/// Attaches the measurement windows to another main window (nullptr: back to Main's).
void Messhauptfenster_setzen(frmMain* f);

/// Enables or disables a menu entry of the main window by its name ("mnuFileSave" ...);
/// nothing happens when there is no main window or no such entry.
void Menue_aktivieren(const QString& name, bool an);
/// Whether the named entry is enabled (false when there is none).
bool Menue_aktiviert(const QString& name);
/// Enables or disables the tool-bar button at a position (1-based, separators counted).
void Werkzeugknopf_aktivieren(int position, bool an);
bool Werkzeugknopf_aktiviert(int position);
/// The psi display is checked in the main window's menu.
bool PSI_angehakt();
/// True while the main window asks its child windows to close.
bool Hauptfenster_schliesst();
/// Tells the main window to close once more without asking (a measurement window refused).
void NochmalBeenden_setzen();

/// Shows a child window of the main window (in its MDI area), or as a window of its own
/// when there is no main window.
void Kindfenster_zeigen(QWidget* w);
/// Makes the window the active one (MDI child or top-level).
void Fenster_aktivieren(QWidget* w);
/// Closes the window as its close box would (through its MDI frame when it has one).
/// Returns true when it closed.
bool Fenster_entladen(QWidget* w);
