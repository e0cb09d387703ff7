#pragma once

#include <cstdint>

// A parallel printer port seen as its registers: offset 0 data, 1 status, 2 control.
class ParallelPort
{
public:
    virtual ~ParallelPort() = default;
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;

    /// Writes one register (offset 0 to 2 from the port base).
    virtual void write(int offset, uint8_t value) = 0;
    /// Reads one register (offset 0 to 2 from the port base).
    virtual uint8_t read(int offset) = 0;

protected:
    ParallelPort() = default;
};
