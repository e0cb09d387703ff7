#pragma once

#include "devices/FrameParser.h"

#include <cstdint>

// Frames of the synthetic breathing curve as the Tornavix electronics would send them with its
// default scalings. The simulator streams them; tests compute what a recording must hold.
namespace TornavixKurve {

/// Frame `k` (1 = the first after the drive started, one per ms) of a cycle of `periode` ms and a
/// stroke of `hub` litres. Odd frames are 8 bytes; even frames carry sensor 5 or 6 (11 bytes).
/// The middle-pressure word has a small ripple so that neighbouring frames always differ.
FrameParser::Messtelegramm laufend(int64_t k, double periode, double hub);

/// The answer to a poll with the drive off (14 bytes, sensors 5 and 6).
FrameParser::Messtelegramm abfrage(int64_t k);

// Default scalings the words are made with.
constexpr double kAtemFaktor = 0.03;         // mbar per count
constexpr double kMittelFaktor = 0.0073;     // bar per count
constexpr double kVolumenFaktor = 0.000080173; // l per count
constexpr double kFlascheFaktor = 1.64;      // bar per count
constexpr double kFlascheNull = 23;          // zero count
constexpr int16_t kSensor5 = 215;            // sensor 5 word at rest
constexpr int16_t kSensor6 = 1000;           // sensor 6 word at rest

} // namespace TornavixKurve
