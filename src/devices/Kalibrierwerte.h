#pragma once

#include <QString>

struct MessVariablen;

/// What reading the measurement settings found.
struct KalibLesung
{
    int kalibGelesen = 0;      // how many of [Kalib] t1 .. t12 were read before the first bad one
    QString abbruchSchluessel; // the [Messung]/[AD] key that ended the reading; empty when all were read
    bool srAbgelehnt = false;  // [Messung] sr would have been below 1 ms and was refused
    QString srText;            // the refused value as it stands in the settings file
};

/// Reads the converter calibration [Kalib] t1 .. t12 and the measurement settings of [Messung]
/// and [AD] into the shared state and into the window's variables w. The first calibration key
/// that is missing, empty or not a number stops the calibration reading (later values keep their
/// defaults); the first measurement number that is missing, empty, not a number or out of range
/// ends the whole reading. `ereignisse` runs pending events where the window lets them run.
KalibLesung Kalibrierwerte_lesen(MessVariablen& w, void (*ereignisse)() = nullptr);
