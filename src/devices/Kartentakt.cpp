/*
 * Starts a card-poll tick: while a modal dialog is open it restarts the timer and defers,
 * otherwise it searches the configured port and reports a failed search.
 */
#include "devices/Kartentakt.h"

#include "core/Globals.h"
#include "devices/Chipkarte.h"

#include <QApplication>
#include <QTimer>

namespace Chipkarte {

Takt Takt_beginnen(QTimer& timer, int32_t& suche)
{
    if (QApplication::activeModalWidget()) {
        timer.start();
        return Takt::Spaeter;
    }
    suche = Suchen(G().cfg.ChipkartenPort);
    if (Suche_gescheitert(suche)) {
        Suche_fehlgeschlagen(suche);
        return Takt::LeserWeg;
    }
    return Takt::Weiter;
}

} // namespace Chipkarte
