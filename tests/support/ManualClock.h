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

/// A clock that moves on by a fixed step whenever it is read, so that waits and sample loops that
/// read the clock without processing events pass at once and give the same times on every run.
class SchrittUhr final : public Clock
{
public:
    explicit SchrittUhr(int64_t schritt, int64_t start = 1000000) : m_schritt(schritt), m_ms(start) {}
    int64_t ms() const override { return m_ms += m_schritt; }

private:
    int64_t m_schritt;
    mutable int64_t m_ms;
};

/// Makes c the process clock for its lifetime.
struct UhrTausch
{
    explicit UhrTausch(Clock* c) { Clock::setCurrent(c); }
    ~UhrTausch() { Clock::setCurrent(nullptr); }
    UhrTausch(const UhrTausch&) = delete;
    UhrTausch& operator=(const UhrTausch&) = delete;
};
