#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Values of the measurement settings that every measurement window and the bench dialogs share.
struct MessGemeinsam
{
    /// Two-point calibration of the converter channels, t1 .. t12 (index 0 unused): t1/t2 volts
    /// for the pressures t7/t8 of channel 1, t3/t4 for t9/t10 of channel 2, t5/t6 for t11/t12 of channel 3.
    std::array<double, 13> Kalibrierwerte{0, 4.847, 6.463, 0.088, 6.021, 1.885, 8.149, -10, 15, 0, 9.4, 0, 210};
    int16_t PortBasis = 632;    // base address of the parallel port
    int16_t DAWandlerTyp = 4;   // converter type
    int16_t GWL = 0;            // limit lines on (-1) or off
    int16_t EPVL = 0;
    int16_t oskala = 0;
    QString Sensor3bez = QStringLiteral("High Pressure~bar"); // name of the third sensor
    QString Sensor3Einheit;     // unit of the third sensor
    QString AtemarbeitErgebnis; // text of the last total breathing work
};
