/*
 * Holds the registered inspection window and a count of loaded inspection wizards as file-level
 * state, and hands the run to writers only while a step runs. The first call of fPruefung_setzen
 * registers a reset with Zuruecksetzen_anmelden that clears both. Messung_uebernehmen fills the
 * last-measurement boxes through the run's own virtual setters.
 */
#include "core/Pruefungslauf.h"

#include "core/Globals.h"
#include "core/Messergebnis.h"

#include <QDateTime>

#include <algorithm>

namespace Pruefung {

namespace {
Pruefungslauf* g_lauf = nullptr;
int g_vorlaeufe = 0;
}

void fPruefung_setzen(Pruefungslauf* lauf)
{
    // The lambda runs once per process, so the reset is registered a single time however often a
    // window registers.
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
    // The count never drops below zero: an unload at 0 stays 0, and the next load then makes
    // Vorlauf_geladen true again.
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

void Pruefungslauf::Messung_uebernehmen(const Messergebnis& e, const QString& atemarbeit, const QString& sensor3bez,
                                        const QString& sensor3Einheit)
{
    for (int i = 0; i < 4; ++i)
        Messungsbox_setzen(2 + i, Ergebnistext(e.werte[static_cast<size_t>(i)]));
    Messungsbox_setzen(6, e.sensor3);
    Sensor3_setzen(sensor3bez.leftJustified(13, u' ', true) + QStringLiteral(" [") + sensor3Einheit + u']', sensor3Einheit);
    Messungsbox_setzen(7, Ergebnistext(e.werte[4]));
    Messungsbox_setzen(8, atemarbeit);
    Messungsbox_setzen(1, QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss")));
}
