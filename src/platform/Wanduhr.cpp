/*
 * Keeps the wall clock as a global pointer that defaults to a static system clock; setCurrent
 * swaps it, and null restores the default.
 */
#include "platform/Wanduhr.h"

namespace {

class Systemwanduhr final : public Wanduhr
{
public:
    QDateTime jetzt() const override { return QDateTime::currentDateTime(); }
};

Systemwanduhr g_systemwanduhr;
Wanduhr* g_wanduhr = &g_systemwanduhr;

} // namespace

Wanduhr& Wanduhr::current()
{
    return *g_wanduhr;
}

void Wanduhr::setCurrent(Wanduhr* u)
{
    g_wanduhr = u ? u : &g_systemwanduhr;
}
