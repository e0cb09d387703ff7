#pragma once

// A synthetic breathing curve for the bench simulators (serial electronics and parallel-port
// converter): one breath per period, inhalation first.
struct Atemwerte
{
    double atem = 0;    // breathing (airway) pressure, mbar
    double mittel = 0;  // middle pressure, bar
    double flasche = 0; // bottle pressure, bar
    double volumen = 0; // volume moved by the drive, l
};

/// Values `zeit` ms after the drive started, for a breathing cycle of `periode` ms and a
/// stroke volume of `hub` litres.
Atemwerte Atemkurve(double zeit, double periode, double hub);

/// Values of the bench at rest (drive off).
Atemwerte Ruhewerte();
