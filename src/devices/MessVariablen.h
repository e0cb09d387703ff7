#pragma once

#include <QString>

#include <cstdint>
#include <limits>

/// The y of a chart pen that has no previous point yet: the first point of its trace only
/// places it, so a new window's first trace does not start with a line from the chart's corner.
inline constexpr int32_t kStiftOhnePunkt = std::numeric_limits<int32_t>::min();

/// The start values of the search for a sweep's smallest and largest value: a channel whose
/// extremes still hold them has no sample.
inline constexpr float kMinimumStart = 9999.0f;
inline constexpr float kMaximumStart = -9999.0f;

// The public variables that every measurement window (ordinary, long-term, older) shares, in
// their declared order. VB Booleans are int16_t holding -1 (true) or 0.
struct MessVariablen
{
    double Messid = 0;           // MessID of the stored measurement; 0 = not saved
    int16_t Import = 0;          // -1 while holding a buffer file not yet in the database
    int16_t propZustand = 0;     // 0 ready/live, -1 recorded, 2 or 3 loaded from a file
    float tvniedrig = 0;         // last live respiratory pressure, mbar
    float tvmittel = 0;          // last live middle pressure, bar
    int16_t tvmess = 0;          // Tornavix initialised and delivering values
    float tvt1 = 0, tvt2 = 0, tvt3 = 0, tvt4 = 0, tvt5 = 0, tvt6 = 0;
    float tvt4b = 0, tvt5b = 0, tvt6b = 0, tvtCO = 0, tvtCV = 0;
    int16_t tvSensor3 = 0;       // source of the third chart channel on a Tornavix bench
    int16_t tvMotorlaeuft = 0;   // breathing drive of the Tornavix electronics runs
    QString vInfo;               // name of channel 4: "Vol.", "CDPos." or empty
    float samax = 0, samin = 0, sbmax = 0, sbmin = 0, scmax = 0, scmin = 0; // chart ranges, base units
    float a_max = 0, a_min = 0, b_max = 0, b_min = 0, c_max = 0, c_min = 0; // limit lines, display units
    int16_t rco = 0;             // result of every time stamp (always 0)
    int16_t atd = 0, mit = 0, tem = 0; // channels a, b, c shown
    int32_t imax = 0;            // sample slots of one sweep, iv / sr
    int16_t sr = 1;              // sample period, ms
    int32_t iv = 12000;          // sweep length, ms
    int32_t tiv = 2400;          // breathing cycle and time grid, ms
    float amax = -9999, amin = 9999, bmax = -9999, bmin = 9999, cmax = -9999, cmin = 9999; // running extremes
    int32_t t = 0;               // index of the current sample
    int32_t dtn = 0;             // ms between the last two live samples
    int32_t t_max = 0;           // index of the last recorded sample
    int32_t tialt = 0;           // time stamp (ms) of the previous live sample
    int32_t trh = 0;             // ms since the start of the current sweep
    int32_t ax = 0, ay = 0, axalt = 0, ayalt = kStiftOhnePunkt; // chart pens of channel a
    int32_t bx = 0, by = 0, bxalt = 0, byalt = kStiftOhnePunkt; // channel b
    int32_t cx = 0, cy = 0, cxalt = 0, cyalt = kStiftOhnePunkt; // channel c
};
