/*
 * Builds the frames of the synthetic breathing curve: fuellen turns the values of Atemkurve or
 * Ruhewerte into words with the default scalings, then laufend and abfrage set the frame length
 * and which sensor words the frame carries.
 */
#include "devices/TornavixKurve.h"

#include "platform/Atemsimulation.h"

#include <algorithm>
#include <cmath>

namespace TornavixKurve {

namespace {

int16_t wort(double wert, double faktor)
{
    // Rounds to whole counts and clamps to the int16 range, so 1.0 l at 0.000080173 l per count
    // gives 12473 counts, and anything past 32767 stays 32767.
    const double w = std::round(wert / faktor);
    return static_cast<int16_t>(std::clamp(w, -32768.0, 32767.0));
}

void fuellen(FrameParser::Messtelegramm& t, const Atemwerte& w, int64_t k)
{
    t.volumen = wort(w.volumen, kVolumenFaktor);
    t.volumenU = static_cast<uint16_t>(t.volumen);
    t.atem = wort(w.atem, kAtemFaktor);
    // 37 mod 11 is not 0, so the ripple of neighbouring frames never repeats within 11 frames.
    t.mittel = static_cast<int16_t>(wort(w.mittel, kMittelFaktor) + static_cast<int>((k * 37) % 11) - 5);
    t.flasche = static_cast<uint8_t>(std::clamp(std::round(w.flasche / kFlascheFaktor + kFlascheNull), 0.0, 255.0));
}

} // namespace

FrameParser::Messtelegramm laufend(int64_t k, double periode, double hub)
{
    FrameParser::Messtelegramm t;
    fuellen(t, Atemkurve(static_cast<double>(k), periode, hub), k);
    t.laenge = 8;
    // Even frames alternate their sensor: k 2, 6, 10 give selector 1 with sensor 5, k 4, 8 give
    // selector 2 with sensor 6.
    if (k % 2 == 0) {
        t.laenge = 11;
        t.selektor = (k / 2) % 2 == 0 ? 2 : 1;
        t.sensor = t.selektor == 1 ? kSensor5 : kSensor6;
    }
    return t;
}

FrameParser::Messtelegramm abfrage(int64_t k)
{
    FrameParser::Messtelegramm t;
    fuellen(t, Ruhewerte(), k);
    t.laenge = 14;
    t.selektor = 1;
    t.sensor = kSensor5;
    t.selektor2 = 2;
    t.sensor6 = kSensor6;
    return t;
}

} // namespace TornavixKurve
