#include "core/Globals.h"

#include "core/Dialoge.h"
#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "platform/Clock.h"
#include "platform/Wanduhr.h"

#include <utility>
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
    // The layers above first: their objects (an open port, the instance lock) may still use
    // the shared state while they go.
    for (const auto& r : resets())
        if (r)
            r();
    g_state = AppState{};
    Nachbardienste::zuruecksetzen();
    Hauptfensterdienst_setzen(nullptr);
    Messhauptfenster_setzen(nullptr);
    Clock::setCurrent(nullptr);
    Wanduhr::setCurrent(nullptr);
    Dialoge::leeren();
    Sprache::zwischenspeicherLeeren();
}

void Zuruecksetzen_anmelden(std::function<void()> ruecksetzen)
{
    resets().push_back(std::move(ruecksetzen));
}
