#pragma once

#include <QString>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// What the subsystems may ask of the main window: menu entries, tool-bar buttons, the psi check
// mark, the closing flags, commands behind entries, and where child windows are shown. The
// application frame implements it and registers its main window at start.
class Hauptfensterdienst
{
public:
    virtual ~Hauptfensterdienst() = default;

    /// The main window as a widget (parent of child windows and messages).
    virtual QWidget* widget() = 0;
    /// The action of a menu entry by its member name (mnuFileOpen ...); nullptr when unknown.
    virtual QAction* Eintrag(const QString& name) const = 0;
    /// The action of the tool-bar button at a position 1 to 15 (separators included).
    virtual QAction* TbarKnopf(int position) const = 0;
    /// The MDI area that holds the child windows.
    virtual QMdiArea* mdiBereich() const = 0;
    /// True while the main window asks its child windows to close.
    virtual bool schliesstGerade() const = 0;
    /// A child refused to close while the main window closed: close once more without asking.
    virtual void NochmalBeenden_setzen() = 0;
    /// Puts a command behind a menu entry and its tool-bar button; it runs after the entry's
    /// rights test, `vorRechtepruefung` before that test.
    virtual void setBefehl(const QString& name, std::function<void()> befehl,
                           std::function<void()> vorRechtepruefung = {}) = 0;
    /// The last section that puts off a quit has ended (see Beenden_aufschieben): a quit the user
    /// confirmed meanwhile is carried out now.
    virtual void Aufschub_beendet() = 0;
    /// Whether the tool bar is shown.
    virtual bool Tbar_sichtbar() const = 0;
    /// Shows or hides the tool bar (the View menu's check mark follows).
    virtual void Tbar_zeigen(bool an) = 0;
    /// Sets every menu caption again from its text key (after the language changed).
    virtual void Menu_Uebersetzen() = 0;

    /// Tool-bar positions of the settings and calibration buttons.
    static constexpr int TbEinstellungen = 10;
    static constexpr int TbKalib = 11;

protected:
    Hauptfensterdienst() = default;
};

/// Registers the program's main window (the application frame calls it when it creates one,
/// nullptr when it is gone).
void Hauptfensterdienst_setzen(Hauptfensterdienst* f);

/// The main window the subsystems attach to: the registered one, unless another was set.
Hauptfensterdienst* Messhauptfenster();
/// The widget of that main window; nullptr when there is none.
QWidget* Messhauptfenster_widget();
/// Attaches the subsystems to another main window (nullptr: back to the registered one).
void Messhauptfenster_setzen(Hauptfensterdienst* f);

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

/// While one of these lives, a quit of the main window that the user confirms is put off: a
/// measurement window is being prepared, or a bench device waits with the event loop running,
/// and closing the windows under it would pull them away. When the last one ends, the main
/// window carries the quit out (without asking again).
class Beenden_aufschieben
{
public:
    Beenden_aufschieben();
    ~Beenden_aufschieben();
    Beenden_aufschieben(const Beenden_aufschieben&) = delete;
    Beenden_aufschieben& operator=(const Beenden_aufschieben&) = delete;
};
/// True while a Beenden_aufschieben lives.
bool Beenden_aufgeschoben();

/// Shows a child window of the main window (in its MDI area), or as a window of its own
/// when there is no main window.
void Kindfenster_zeigen(QWidget* w);
/// Gives the Close of the frame's system menu Ctrl+F4 and no other key (Kindfenster_zeigen does
/// it for every frame it makes). Ctrl+W stays the Web Browser entry's.
void Rahmen_schliesstaste_setzen(QMdiSubWindow* sub);
/// Keeps a child window shown by Kindfenster_zeigen at its own size and place: the MDI area
/// maximizes a window that comes to the front after a maximized one (as measurement windows
/// are), and this one goes back to normal. Nothing for a window outside the area.
void Kindfenster_nie_maximiert(QWidget* w);
/// Makes the window the active one (MDI child or top-level).
void Fenster_aktivieren(QWidget* w);
/// True when the activation of the top-level window that holds w activates w itself: w is that
/// window, or an MDI child whose frame is the active one of its area. (The main window's
/// activation reaches every child window alike.)
bool Aktivierung_gilt(const QWidget* w);
/// Hides the window with its MDI frame; it stays loaded as it is.
void Fenster_verbergen(QWidget* w);
/// Closes the window as its close box would (through its MDI frame when it has one).
/// Returns true when it closed.
bool Fenster_entladen(QWidget* w);
