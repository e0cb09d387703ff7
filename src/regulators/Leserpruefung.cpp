/*
 * Probes the chip card reader through a search that can be replaced, and turns the reader's code
 * into Suche. Leser_pruefen uses it with the configured port and reports a failure through
 * Chipkarte::Suche_fehlgeschlagen.
 */
#include "regulators/Leserpruefung.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"

namespace Leserpruefung {

namespace {

std::function<Suche(int)>& suche()
{
    // The replacement lives in a function-local static. Its one-time initializer registers a reset
    // that empties it, so after a reset the reader's own search is used again.
    static std::function<Suche(int)> f = [] {
        Zuruecksetzen_anmelden([] { suche() = {}; });
        return std::function<Suche(int)>{};
    }();
    return f;
}

} // namespace

Suche Chipkartenleser_suchen(int port)
{
    if (suche())
        return suche()(port);
    const int32_t code = Chipkarte::Suchen(port);
    // Any code not counted as a failure means found. KeinLeser becomes NichtGefunden, KeinDienst
    // stays KeinDienst, and every other failure becomes KeinLeser.
    if (!Chipkarte::Suche_gescheitert(code))
        return Suche::Gefunden;
    if (code == Kartenleser::KeinLeser)
        return Suche::NichtGefunden;
    return code == Kartenleser::KeinDienst ? Suche::KeinDienst : Suche::KeinLeser;
}

void suche_setzen(std::function<Suche(int port)> f)
{
    suche() = std::move(f);
}

bool Leser_pruefen()
{
    // With chip cards off there is no search and no message.
    if (!G().cfg.Chipkarte_aktiv)
        return false;
    const Suche s = Chipkartenleser_suchen(G().cfg.ChipkartenPort);
    if (s == Suche::Gefunden)
        return true;
    // Suche is mapped back to a reader code; the KeinLeser case is reported as
    // Chipkarte::NichtAufrufbar.
    Chipkarte::Suche_fehlgeschlagen(s == Suche::NichtGefunden ? Kartenleser::KeinLeser
                                    : s == Suche::KeinDienst  ? Kartenleser::KeinDienst
                                                              : Chipkarte::NichtAufrufbar);
    return false;
}

} // namespace Leserpruefung
