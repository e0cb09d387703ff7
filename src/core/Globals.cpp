#include "core/Globals.h"

#include "core/Nachbardienste.h"

namespace {
AppState g_state;
}

AppState& G()
{
    return g_state;
}

void resetState()
{
    g_state = AppState{};
    Nachbardienste::zuruecksetzen();
}
