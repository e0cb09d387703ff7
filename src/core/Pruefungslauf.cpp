#include "core/Pruefungslauf.h"

#include "core/Globals.h"

#include <algorithm>

namespace Pruefung {

namespace {
Pruefungslauf* g_lauf = nullptr;
int g_vorlaeufe = 0;
}

void fPruefung_setzen(Pruefungslauf* lauf)
{
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] {
            g_lauf = nullptr;
            g_vorlaeufe = 0;
        });
        return true;
    }();
    (void)angemeldet;
    g_lauf = lauf;
}

void Vorlauf_geladen_setzen(bool geladen)
{
    fPruefung_setzen(g_lauf); // registers the reset
    g_vorlaeufe = std::max(0, g_vorlaeufe + (geladen ? 1 : -1));
}

bool Vorlauf_geladen()
{
    return g_vorlaeufe > 0;
}

Pruefungslauf* fPruefung()
{
    return g_lauf;
}

Pruefungslauf* laufend()
{
    return G().ablauf.PruefStatus == 1 ? g_lauf : nullptr;
}

bool Messschritt()
{
    const Pruefungslauf* l = laufend();
    return l && l->Spalte(kMethodenid).trimmed() == QLatin1String("4");
}

} // namespace Pruefung
