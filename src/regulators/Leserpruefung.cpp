#include "regulators/Leserpruefung.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"

namespace Leserpruefung {

namespace {

std::function<Suche(int)>& suche()
{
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
    return Suche::KeinLeser;
}

void suche_setzen(std::function<Suche(int port)> f)
{
    suche() = std::move(f);
}

bool Leser_pruefen()
{
    if (!G().cfg.Chipkarte_aktiv)
        return false;
    const Suche s = Chipkartenleser_suchen(G().cfg.ChipkartenPort);
    if (s == Suche::Gefunden)
        return true;
    Dialoge::MsgBox(Sprachtext(s == Suche::NichtGefunden ? QStringLiteral("Msgbox12") : QStringLiteral("Msgbox9")));
    G().cfg.Chipkarte_aktiv = false;
    Menue_aktivieren(QStringLiteral("mnuMessungChipkarte"), false);
    Menue_aktivieren(QStringLiteral("mnuRevisionNeuChipkarte"), false);
    return false;
}

} // namespace Leserpruefung
