#pragma once

#include "devices/MessVariablen.h"

#include <array>
#include <cstdint>
#include <vector>

struct Messpuffer;

// The values of one live sample and the colours of the value labels after a sweep.

/// What one pass of the live loop does at a time stamp.
enum class Livetakt {
    Warten,    // no sample is due yet
    Probe,     // a sample is due: t has advanced and ti(t) holds its time
    Sweepende  // no slot is left for a sample and the sweep's time has passed: start the next sweep
};

/// The time bookkeeping of one pass of the live loop at the ms stamp `jetzt`: trh becomes the
/// time since the sweep start ti(0). A sample is due when at least sr ms have passed since the
/// last one (tialt), t is below iv and the buffers have a slot for it; then t advances,
/// ti(t) = trh, dtn = the time since the last sample and tialt = jetzt. Differences are right
/// across the wrap of the 32-bit stamps.
Livetakt Livetakt_pruefen(MessVariablen& w, Messpuffer& p, int32_t jetzt);

/// Stores the values of sample t for the channels that are shown (a with atd, b with mit, c with
/// tem) and widens the sweep's extremes; the arrays of channels that are off keep their values.
void Probe_speichern(MessVariablen& w, Messpuffer& p, float a, float b, float c);

/// Value of channel 1..3 of a live sample: on the converter bench (banktyp 0) the calibrated
/// pressure of the channel voltage, 0 while its calibration is unusable; on any other bench
/// the value the electronics delivered.
float Kanalwert(int kanal, int16_t banktyp, double spannung, float elektronikwert);

/// The limit lines of a window, in display units.
struct Grenzlinien
{
    float a_min = 0, a_max = 0, b_min = 0, b_max = 0, c_min = 0, c_max = 0;
};

/// Limit lines from the limits of the regulator type (paramid 1 respiratory, 2 middle
/// pressure; others are ignored) and, where the type has none, from the default limits of the
/// settings; all times the unit factor e. The third sensor always comes from the settings, times
/// e only when its unit label reads "psi".
Grenzlinien Grenzlinien_bestimmen(const std::vector<std::array<double, 3>>& typgrenzen, float e, bool psi3,
                                 float a_min, float a_max, float b_min, float b_max, float c_min, float c_max);

/// Which value labels show a broken limit (red) at the end of a sweep.
struct Grenzverletzungen
{
    bool AtO = false, ATU = false, Mio = false, Miu = false, Temp = false;
};

/// Compares the sweep's extremes (amax .. cmin, base units) with the limit lines (a_min ..
/// c_max, display units) for the channels that are shown, both in the display unit: the extremes
/// of the two pressures times the unit factor e, those of the third sensor times e only when its
/// unit is psi, as its limit lines are. A maximum above its upper line or a minimum below its
/// lower line is broken. The live labels, the labels after a recording and generated curves all
/// colour by this one comparison.
Grenzverletzungen Grenzen_pruefen(const MessVariablen& w, float e, bool psi3);
