#pragma once

#include "measure/MessVariablen.h"

#include <array>
#include <cstdint>

// The values of one live sample and the colours of the value labels after a sweep.

/// Value of channel 1..3 of a live sample: on the converter bench (banktyp 0) the calibrated
/// pressure of the channel voltage, 0 while its calibration is unusable; on any other bench
/// the value the electronics delivered.
float Kanalwert(int kanal, int16_t banktyp, double spannung, float elektronikwert);

/// Which value labels show a broken limit (red) at the end of a sweep.
struct Grenzverletzungen
{
    bool AtO = false, ATU = false, Mio = false, Miu = false, Temp = false;
};

/// Compares the sweep's extremes (base units) with the limit lines as they are held
/// (display units), for the channels that are shown.
Grenzverletzungen Grenzen_pruefen(const MessVariablen& w);
