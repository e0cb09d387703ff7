#pragma once

class QString;
class QWidget;

namespace Fensterlage {

/// Gives a child window of the main window its outer size in twips (frame and title bar
/// included), grown where its controls need more, in a frame of that fixed size that never
/// stays maximized, and places it where `an` (another child window, shown or hidden) stands,
/// else centred in the main window's area. Call it once the window is shown in the main window
/// (Kindfenster_zeigen).
void setzen(QWidget* w, int breiteTwips, int hoeheTwips, const QWidget* an = nullptr);

/// Gives a window the size stored in the settings section (Weite, Hoehe in twips); a missing
/// or unusable value keeps that side as it is.
void Groesse_lesen(QWidget* w, const QString& abschnitt);
/// Stores the window's size in the settings section (Weite, Hoehe in twips).
void Groesse_schreiben(const QWidget* w, const QString& abschnitt);

} // namespace Fensterlage
