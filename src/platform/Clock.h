#pragma once

#include <cstdint>

// The one monotonic clock of the program. Sample time stamps and wait deadlines read it;
// tests replace it with a clock they move by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start; never jumps back, never wraps at midnight.
    virtual int64_t ms() const = 0;

    /// The clock in use.
    static Clock& current();
    /// Replaces the clock (nullptr restores the system clock). The caller keeps ownership.
    static void setCurrent(Clock* c);

protected:
    Clock() = default;
};
