#pragma once

#include "platform/ParallelPort.h"

#include <cstdint>

class Clock;

// A converter board on a parallel port, simulated bit by bit: a serial 10-bit or 12-bit
// converter on three channels (breathing, middle and bottle pressure sensors of a synthetic
// breathing curve), the drive output (data bit 0x20) and the drive-position input (status 0x40).
//
// 10-bit: a start pulse (0x10 high, then low) puts out the previous conversion most significant
// bit first, one bit per clock (0x08) rising edge; the tenth clock converts the selected channel,
// whose bits follow. 12-bit: 0x10 falling converts; after each clock rising edge two leading
// bits and then the twelve data bits appear. Data out reaches status bit 0x80 inverted.
class SimulatedParallelPort final : public ParallelPort
{
public:
    /// bits: 10 or 12. The curve runs on `clock` (ms) while the drive is on.
    SimulatedParallelPort(const Clock& clock, int bits, double periode = 2400, double hub = 2.5);

    void write(int offset, uint8_t value) override;
    uint8_t read(int offset) override;

    /// Voltage of a sensor now (channel 1 to 3), V.
    double spannung(int kanal) const;
    /// Raw converter value of a voltage for this converter's bit count.
    int rohwert(double volt) const;
    bool antriebAn() const { return (m_daten & 0x20) != 0; }

private:
    bool positionsschalter() const;

    const Clock& m_clock;
    int m_bits;
    double m_periode;
    double m_hub;
    uint8_t m_daten = 0;
    int64_t m_antriebStart = 0;
    int m_bit = 0;
    int m_schiebe = 0;
    int m_letzter = 0;
};
