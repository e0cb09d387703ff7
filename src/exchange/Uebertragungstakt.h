#pragma once

#include "core/Fensterbau.h"
#include "core/Globals.h"

#include <QTimer>

#include <functional>

/// The worker's interval and the time-out of a transfer window (ms), process-wide: tests shorten
/// them, and every resetState() puts back the window's standard values. `Fenster` keeps the
/// values of two windows apart.
template <class Fenster, int TaktStandard, int ZeitlimitStandard>
class Uebertragungstakt
{
public:
    static void setTakt(int ms) { werte().takt = ms; }
    static int takt() { return werte().takt; }
    static void setZeitlimit(int ms) { werte().zeitlimit = ms; }
    static int zeitlimit() { return werte().zeitlimit; }

protected:
    /// The window's worker: its single-shot timer "Timer1", whose every run calls tick.
    static QTimer* arbeiter(QWidget* fenster, std::function<void()> tick)
    {
        QTimer* t = Fensterbau::element<QTimer>(fenster, "Timer1");
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, fenster, std::move(tick));
        return t;
    }

private:
    struct Werte
    {
        int takt = TaktStandard;
        int zeitlimit = ZeitlimitStandard;
    };

    static Werte& werte()
    {
        static Werte w = [] {
            Zuruecksetzen_anmelden([] { werte() = Werte{}; });
            return Werte{};
        }();
        return w;
    }
};
