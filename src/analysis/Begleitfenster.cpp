/*
 * Handles activation of a companion window. A number from its hidden label that parses and fits
 * int16 becomes its family's current measurement window, and then the main window's entries are
 * refreshed.
 */
#include "analysis/Begleitfenster.h"

#include "core/Globals.h"
#include "measure/Messfenster.h"

#include <cstdint>
#include <limits>

void Begleitfenster::Form_Activate()
{
    bool ok = false;
    const int n = nummer()->text().toInt(&ok);
    if (!ok || n < 0 || n > std::numeric_limits<int16_t>::max())
        return;
    (m_lz ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr) = static_cast<int16_t>(n);
    G().fenster.zuletztLangzeit = m_lz;
    Fenstereintraege_setzen();
}
