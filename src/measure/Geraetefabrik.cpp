/*
 * Creates a window's bench device through a replaceable factory held in a local static; while the
 * factory is empty, including after a reset, a Bankgeraet is made.
 */
#include "measure/Geraetefabrik.h"

#include "core/Globals.h"
#include "devices/MessVariablen.h"
#include "measure/Bankgeraet.h"

namespace {
MessGeraet_Fabrik& fabrik()
{
    static MessGeraet_Fabrik f = [] {
        Zuruecksetzen_anmelden([] { fabrik() = {}; });
        return MessGeraet_Fabrik{};
    }();
    return f;
}
} // namespace

std::unique_ptr<MessGeraet> MessGeraet_erzeugen(MessVariablen& w, QWidget* fenster)
{
    if (fabrik())
        return fabrik()(w, fenster);
    return std::make_unique<Bankgeraet>(w, fenster);
}

void MessGeraet_Fabrik_setzen(MessGeraet_Fabrik f)
{
    fabrik() = std::move(f);
}
