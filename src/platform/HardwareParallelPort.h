#pragma once

#include "platform/ParallelPort.h"

#include <QString>

#include <memory>

// The port registers at their I/O address, through ioperm/inb/outb (x86 Linux; needs root or
// CAP_SYS_RAWIO).
class HardwareParallelPort final : public ParallelPort
{
public:
    /// Gains access to the three registers at `base`; nullptr with the reason in `error` on failure.
    static std::unique_ptr<HardwareParallelPort> open(uint16_t base, QString* error);
    ~HardwareParallelPort() override;

    void write(int offset, uint8_t value) override;
    uint8_t read(int offset) override;

private:
    explicit HardwareParallelPort(uint16_t base) : m_base(base) {}
    uint16_t m_base;
};
