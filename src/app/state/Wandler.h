#pragma once

#include <array>
#include <cstdint>

/// Record filled by Zeitstempel: the third Long receives the millisecond clock.
struct Zeitmessung
{
    int32_t Start = 0;
    int32_t Dauer = 0;
    int32_t Jetzt = 0; // ms, set by every Zeitstempel; wraps after about 49.7 days
};

// Shared values of the parallel-port converter of a bench without electronics.
struct Wandler
{
    int16_t PortBasis = 0;      // I/O address of the data register; status register at +1
    int16_t DAWandlerTyp = 4;   // 4 10-bit, 8 12-bit, 0 test mode without hardware
    int16_t Portsteuerbyte = 0; // control byte last set for the data register
    // Two-point calibration t1..t12 ([Kalib]): volts t1/t2 at t7/t8 mbar (channel 1),
    // t3/t4 at t9/t10 bar (channel 2), t5/t6 at t11/t12 (channel 3).
    std::array<double, 12> Kalibrierwerte{4.847, 6.463, 0.088, 6.021, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210};
    ::Zeitmessung Zeitmessung;
};
