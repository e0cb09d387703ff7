#pragma once

#include <cstdint>

class QTimer;

namespace Chipkarte {

/// How a tick of a window's card poll goes on.
enum class Takt {
    Spaeter,  // a dialog is open over the program: it is answered first, the card is taken at a
              // later tick (the timer runs again)
    LeserWeg, // the search for the reader failed: told as every window tells it, the poll ends
    Weiter,   // the reader answered the search; the tick goes on with its result
};

/// The start of a tick of a window's card poll, whose timer was stopped for the tick: a dialog
/// open over the program defers the card (timer started again), a failed search is told
/// (Suche_fehlgeschlagen). `suche` gets the search's result.
Takt Takt_beginnen(QTimer& timer, int32_t& suche);

} // namespace Chipkarte
