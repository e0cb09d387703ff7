#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Holds a window disabled while work runs that processes no events, such as a sweep of the bench.
// Clicks and keys aimed at the window meanwhile wait in the window system's queue; without care
// they would be carried out as soon as the window is enabled again (a click on Close would land
// on the fresh result). While the lock holds, input to the window (and to the frame of an MDI
// window around it) is dropped; releasing it first lets the queue drain into that filter and only
// then enables the window. Keys typed meanwhile are dropped anywhere in the same top-level
// window, since the focus left the window when it was disabled. A busy cursor shows for as long
// as the lock holds.
class Eingabesperre : public QObject
{
    Q_OBJECT
public:
    explicit Eingabesperre(QWidget* fenster);
    ~Eingabesperre() override;
    Eingabesperre(const Eingabesperre&) = delete;
    Eingabesperre& operator=(const Eingabesperre&) = delete;

    /// Drops the input still queued for the window, enables it and restores the cursor. A second
    /// call does nothing.
    void freigeben();

    /// True when an event of this type is user input (mouse, key, wheel, touch, tablet, context
    /// menu, shortcut).
    static bool istEingabe(QEvent::Type typ);

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override;

private:
    bool betrifftFenster(QObject* ziel) const;

    QPointer<QWidget> m_fenster;
    QPointer<QWidget> m_rahmen; // the MDI frame around the window, when there is one
    bool m_aktiv = false;
};
