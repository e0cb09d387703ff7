#pragma once

#include <cstdint>

/// Record filled by Zeitstempel: the third Long receives the millisecond clock.
struct Zeitmessung
{
    int32_t Start = 0;
    int32_t Dauer = 0;
    int32_t Jetzt = 0; // ms, set by every Zeitstempel; wraps after about 49.7 days
};

// Run-time state of the parallel-port converter. Its settings (PortBasis, DAWandlerTyp,
// Kalibrierwerte) are in MessGemeinsam (G().mess).
struct Wandler
{
    int16_t Portsteuerbyte = 0; // control byte last set for the data register
    ::Zeitmessung Zeitmessung;
};
