#include "core/Globals.h"

#include "core/Nachbardienste.h"

#include <vector>

namespace {
AppState g_state;

std::vector<std::function<void()>>& resets()
{
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

AppState& G()
{
    return g_state;
}

void resetState()
{
    g_state = AppState{};
    Nachbardienste::zuruecksetzen();
    for (const auto& r : resets())
        r();
}

void Zuruecksetzen_anmelden(std::function<void()> reset)
{
    resets().push_back(std::move(reset));
}
