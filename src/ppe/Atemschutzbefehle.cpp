/*
 * Binds the menu command to show the sheet and routes the measurement window's dynamic breathing
 * result into row kZeileDynBeat through Atemschutz_melden.
 */
#include "ppe/Atemschutzbefehle.h"

#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "ppe/Atemschutzpruefung.h"
#include "ppe/frmAtemschutz.h"

void Atemschutz_anbinden(Hauptfensterdienst& f)
{
    f.setBefehl(QStringLiteral("menuAtemschutz"), [] { frmAtemschutz_zeigen(); });
    Nachbardienste::registriert().Atemschutz_Ergebnis = [](const QString& text, bool gruen) {
        Atemschutz_melden(Atemschutzpruefung::kZeileDynBeat, text, gruen);
    };
}
