#pragma once

#include "platform/Clock.h"

#include <cstdint>

/// A clock that a test moves by hand.
class ManualClock final : public Clock
{
public:
    int64_t ms() const override { return m_ms; }
    void advance(int64_t d) { m_ms += d; }
    void set(int64_t v) { m_ms = v; }

private:
    int64_t m_ms = 0;
};
