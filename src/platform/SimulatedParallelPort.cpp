#include "platform/SimulatedParallelPort.h"

#include "platform/Atemsimulation.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace {

// Sensor characteristics of the bench (the shipped two-point calibration): volts at two pressures.
struct Kennlinie { double va, vb, pa, pb; };
constexpr Kennlinie kSensoren[3] = {
    {4.847, 6.463, -10, 15}, // breathing pressure, mbar
    {0.088, 6.021, 0, 9.4},  // middle pressure, bar
    {1.885, 8.149, 0, 210},  // bottle pressure, bar
};

} // namespace

SimulatedParallelPort::SimulatedParallelPort(const Clock& clock, int bits, double periode, double hub)
    : m_clock(clock), m_bits(bits == 12 ? 12 : 10), m_periode(periode), m_hub(hub)
{
}

double SimulatedParallelPort::spannung(int kanal) const
{
    if (kanal < 1 || kanal > 3)
        return 0.0;
    const Atemwerte w = antriebAn() ? Atemkurve(static_cast<double>(m_clock.ms() - m_antriebStart), m_periode, m_hub)
                                    : Ruhewerte();
    const double p = kanal == 1 ? w.atem : kanal == 2 ? w.mittel : w.flasche;
    const Kennlinie& k = kSensoren[kanal - 1];
    return k.va + (p - k.pa) * (k.vb - k.va) / (k.pb - k.pa);
}

int SimulatedParallelPort::rohwert(double volt) const
{
    if (m_bits == 12)
        return std::clamp(static_cast<int>(std::lround(volt * 2048.0 / 10.0)) + 2048, 0, 4095);
    return std::clamp(static_cast<int>(std::lround(volt * 1024.0 / 10.0)), 0, 1023);
}

bool SimulatedParallelPort::positionsschalter() const
{
    if (!antriebAn())
        return false;
    // The cam closes the switch for the last 40 ms of each inhalation (the suction half of the
    // cycle), where a drive's switch sits: the recording starts half a cycle after it, at the
    // next inhalation. 40 ms is short enough that the drive-period measurement's 100-ms pause
    // passes it, long enough for a few readings.
    const double lage = std::fmod(static_cast<double>(m_clock.ms() - m_antriebStart), m_periode);
    return lage >= m_periode / 2 - 40 && lage < m_periode / 2;
}

void SimulatedParallelPort::write(int offset, uint8_t value)
{
    if (offset != 0)
        return;
    const uint8_t alt = m_daten;
    m_daten = value;
    if (!(alt & 0x20) && (value & 0x20))
        m_antriebStart = m_clock.ms();
    const int kanal = (value & 0x07) + 1;
    const bool startFaellt = (alt & 0x10) && !(value & 0x10);
    const bool taktSteigt = !(alt & 0x08) && (value & 0x08);
    if (m_bits == 10) {
        if (startFaellt) {
            m_bit = 0;
            m_schiebe = m_letzter;
        }
        if (taktSteigt && ++m_bit >= 10) {
            m_letzter = rohwert(spannung(kanal));
            m_schiebe = m_letzter;
            m_bit = 0;
        }
    } else {
        if (startFaellt) {
            m_bit = 0;
            m_schiebe = rohwert(spannung(kanal));
        }
        if (taktSteigt)
            ++m_bit;
    }
}

uint8_t SimulatedParallelPort::read(int offset)
{
    if (offset == 0)
        return m_daten;
    if (offset != 1)
        return 0;
    bool bit = false;
    if (m_bits == 10)
        bit = m_bit < 10 && ((m_schiebe >> (9 - m_bit)) & 1);
    else if (m_bit >= 1 && m_bit <= 2)
        bit = true; // leading bits, masked off by the reader
    else if (m_bit >= 3 && m_bit <= 14)
        bit = (m_schiebe >> (14 - m_bit)) & 1;
    return static_cast<uint8_t>((bit ? 0x00 : 0x80) | (positionsschalter() ? 0x40 : 0x00));
}
