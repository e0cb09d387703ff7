#include "regulators/Reglerbefehle.h"

#include "core/Hauptfenster.h"
#include "regulators/frmRegulators.h"

void Reglerbefehle_anbinden(Hauptfensterdienst& f)
{
    f.setBefehl(QStringLiteral("mnuDatenbankRegler"), frmRegulators_zeigen);
}
