/*
 * Holds the process-wide clock: steady_clock milliseconds by default, behind a pointer that
 * current() dereferences and setCurrent() swaps.
 */
#include "platform/Clock.h"

#include <chrono>

namespace {

class SystemClock final : public Clock
{
public:
    int64_t ms() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemClock g_system;
Clock* g_current = &g_system;

} // namespace

Clock& Clock::current()
{
    return *g_current;
}

void Clock::setCurrent(Clock* c)
{
    g_current = c ? c : &g_system;
}
