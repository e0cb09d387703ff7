#pragma once

#include <cstdint>

struct Messpuffer;

/// What Sweep_auf_Raster did.
struct Rasterergebnis
{
    int32_t t_max = 0;      // slot of the last sample afterwards
    bool gerastert = false; // false: every sample lay in its own slot and nothing changed
};

/// A long-term sweep samples every sr ms on a timer; a sample read after the next deadline
/// gives that slot up and keeps its true time in ti. The stored sweep and everything drawn or
/// evaluated from it read sample k at k x sr, so a sweep with slots given up is put onto that
/// grid here by its true times:
/// - sample i (1 .. proben) goes, its values unchanged, into slot ti(i) / sr rounded down, at
///   least 1 and at most imax; a later sample in a slot already filled overwrites it;
/// - slots between two samples take values interpolated linearly between them, except the
///   drive-position bit (antriebsbit), which keeps the earlier sample's value;
/// - slots before the first sample take its values;
/// - every slot k up to the last one filled holds ti(k) = k x sr; slots after it up to proben
///   hold 0, as an emptied buffer does.
/// A sweep in which every sample k lies in its own slot (k x sr <= ti(k) < (k + 1) x sr) is
/// left exactly as it is. Slot 0 and the buffers' size never change.
Rasterergebnis Sweep_auf_Raster(Messpuffer& p, int32_t proben, int32_t imax, int16_t sr, bool antriebsbit);
