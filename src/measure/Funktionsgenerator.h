#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Synthetic test curves for a measurement window: channel 1 as a sum of a sine, a ramp that
// restarts every period and a square wave, channels 2 and 3 held constant, one sample every
// 10 ms; and the fixed step pattern of the fifth buffer. No widgets: the generator dialog
// reads its boxes into Generatorparameter and the window takes the result.

/// The generator's settings as the dialog holds them.
struct Generatorparameter
{
    bool sinus = true;
    bool rampe = false;
    bool rechteck = false;
    float A0 = 6;          // sine amplitude, mbar
    float A1 = 6;          // ramp amplitude (multiplier), mbar
    float O = 3;           // ramp offset, mbar: half the ramp amplitude box read as a leading number
    float A2 = 6;          // square amplitude, mbar
    float fSinus = 0.2083f;    // Hz
    float fRampe = 0.2083f;    // Hz
    float fRechteck = 0.2083f; // Hz
};

/// A generated sweep: element i (1 .. n) of each vector is sample i; element 0 is unused.
struct Generatorkurve
{
    std::vector<int32_t> ti{0}; // ms since the sweep start, 10 * i
    std::vector<float> a{0.f};
    std::vector<float> b{0.f};
    std::vector<float> c{0.f};
    float amax = -9999, amin = 9999, bmax = -9999, bmin = 9999, cmax = -9999, cmin = 9999;
    int32_t n = 0; // samples
};

/// Interval between two generated samples, ms.
constexpr int32_t Generatortakt = 10;

/// Number of samples of a sweep of iv ms (iv / 10, rounded to a whole number), never more than
/// the buffers hold (obergrenze) and never below 0.
int32_t Generator_Punkte(int32_t iv, int32_t obergrenze);

/// Channel 1 at time ms of the sweep, the sum of the waves that are switched on.
float Generator_Wert(const Generatorparameter& p, int32_t zeit);

/// The whole sweep of n samples: channel 1 from the waves, channel 2 the constant b2 and
/// channel 3 the constant c3, with the extremes of each channel.
Generatorkurve Generator_Kurve(const Generatorparameter& p, int32_t n, float b2, float c3);

/// Samples of the step pattern: 5 periods of 2400 samples.
constexpr int32_t Vmuster_Laenge = 12000;

/// Writes the step pattern into elements 1 .. 12000 of v (5.0, the last 10 samples of every
/// 2400 3.0), as far as v reaches. Returns the last element written (0 when v has none).
int32_t Vmuster_schreiben(std::vector<float>& v);

/// The parameters of the generator dialog in force: its boxes read as the generator takes them
/// (nullopt, after telling the user, when an amplitude is not a number); the defaults while the
/// dialog has not been shown.
std::optional<Generatorparameter> Generator_parameter();
/// The dialog gives where its parameters come from when it is made.
void Generator_quelle_setzen(std::function<std::optional<Generatorparameter>()> quelle);
