#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class Messfenster;
class Messplatz;
class QTimer;
class QWidget;

// Small parts of a measurement window beside its base class: the live loop's passes, the guard
// of device calls that run the event loop, and the bench's notice of a recording.

/// The live loop of window 1. Timer2 ticks every 500 ms; a tick of window 1 starts passes on a
/// timer of their own, one live sample each (Messen) while Liveanzeige_aktiv is on and the bench
/// is not held (Messplatz::Halt), so that the program handles its events between samples without
/// spinning. When Messschleife_aktiv is cleared, or while the window holds a recording, the
/// passes end: with the family's live window still open Timer2 ticks again, otherwise the
/// window unloads.
class Liveschleife : public QObject
{
public:
    /// offen: the flag that the family's live window exists (MessFenster_offen, LzMessFenster_offen).
    Liveschleife(Messfenster& w, std::function<int16_t&()> offen);
    /// The tick of Timer2.
    void Timer2_Timer();
    /// True while passes run.
    bool laeuft() const { return m_laeuft; }
    /// Stops the passes and Timer2 (the window closes).
    void anhalten();

private:
    void durchlauf();

    Messfenster& m_w;
    std::function<int16_t&()> m_offen;
    QTimer* m_schleife = nullptr;
    bool m_laeuft = false;
};

/// Device calls that run the event loop (start-up, drive waits): a close asked for meanwhile is
/// carried out once the call is over, so that the window and its device outlive it; a quit of
/// the main window confirmed meanwhile waits as well.
class Wartewaechter
{
public:
    explicit Wartewaechter(QWidget& fenster)
        : m_fenster(fenster)
    {
    }
    void operator()(const std::function<void()>& aufruf);
    /// True while such a call runs; the window's close then calls spaeterSchliessen.
    bool wartet() const { return m_wartet > 0; }
    void spaeterSchliessen() { m_schliessenNachWarten = true; }

private:
    QWidget& m_fenster;
    int m_wartet = 0;
    bool m_schliessenNachWarten = false;
};

/// Tells the bench that window w records a sweep, for as long as it lives (only when w is the
/// window attached to the bench), whichever road ends the recording.
class Aufnahmemeldung
{
public:
    explicit Aufnahmemeldung(const Messfenster& w);
    ~Aufnahmemeldung();
    Aufnahmemeldung(const Aufnahmemeldung&) = delete;
    Aufnahmemeldung& operator=(const Aufnahmemeldung&) = delete;

private:
    QPointer<Messplatz> m_platz;
};
