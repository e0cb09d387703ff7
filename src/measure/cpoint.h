#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct Messpuffer;

// The cracking point of a recorded sweep: the airway pressure at which the regulator's second
// stage opens. In each breathing cycle the middle pressure starts to fall clearly faster than it
// drifted in the quiet tail of the cycle before; the respiratory pressure at the first sample of
// the cycle's first second at which it was below zero and rising (or ten samples before the end
// of the steep run) is that cycle's point.

/// One cycle's cracking point.
struct Cpoint
{
    int32_t t = 0;       // sample at which the steep run was confirmed
    int32_t d = 0;       // sample whose respiratory pressure is the point
    float wert = 0;      // that pressure in display units (times the unit factor)
    bool ersatz = false; // no negative, rising pressure came first: d is the sample ten before t
};

/// Result of one evaluation.
struct CpointErgebnis
{
    std::vector<Cpoint> punkte; // in the order found
    float summe = 0;            // sum of the points, display units (single precision, as summed)
    /// The mean of the points so far, display units; 0 when none was found.
    float mittel() const { return punkte.empty() ? 0.f : summe / static_cast<float>(punkte.size()); }
    int32_t tEnde = 0;          // sample counter afterwards: t_max + 1, or the sample at which it ended
    int fehlerNummer = 0;       // 0, or why the evaluation ended early: 6 overflow, 9 index, 11 division by 0
    QString fehlerText;
};

/// Evaluates samples 1 .. t_max of the buffers (ti in ms, a in mbar, b in bar). The sample period
/// is ti(1); a breathing cycle is tiv ms. The five-sample look-ahead of the respiratory pressure
/// reads past t_max into the arrays as they are, and the evaluation ends where an index leaves
/// them, at a sample period of 0 or above 15 ms (no slope window) or at an overflow; the points
/// found until then stand.
CpointErgebnis Cpoint_berechnen(const Messpuffer& p, int32_t t_max, int32_t tiv, float Einheitenfaktor);

/// The caption of the cp label for a result with points: "CP: " and the mean with one decimal,
/// and "*" when the last point was the fallback sample. Empty without points.
QString Cpoint_text(const CpointErgebnis& e);
