#pragma once

#include <functional>

// The chip card reader probe a window makes when it loads: the search command for the reader
// on the configured port, and the one rule when it fails.
namespace Leserpruefung {

enum class Suche {
    Gefunden,
    NichtGefunden, // the reader answered the search with 4104
    KeinDienst,    // the service the reader is reached through is not running
    KeinLeser      // the reader cannot be called at all
};

/// Sends "Device,SearchComPort,<port>" to the reader that the settings name.
Suche Chipkartenleser_suchen(int port);

/// Replaces the search (tests); an empty function puts the reader's own search back.
void suche_setzen(std::function<Suche(int port)> f);

/// With chip cards on, searches the reader on ChipkartenPort. When the search fails: the
/// message of Chipkarte::Suche_fehlgeschlagen, chip cards off for
/// the rest of the run and the main window's two chip card entries disabled. Returns whether
/// chip cards are usable afterwards.
bool Leser_pruefen();

} // namespace Leserpruefung
