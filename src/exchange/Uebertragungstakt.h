#pragma once

#include "core/Globals.h"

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
