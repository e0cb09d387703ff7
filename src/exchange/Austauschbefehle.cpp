#include "exchange/Austauschbefehle.h"

#include "core/Hauptfenster.h"
#include "exchange/Austausch.h"

void Austauschbefehle_anbinden(Hauptfensterdienst& f)
{
    f.setBefehl(QStringLiteral("mnuInternetDatenupdate"), [] { Basisdaten_einlesen(true); });
    f.setBefehl(QStringLiteral("mnuDatenbankWebDownload"), [] { Basisdaten_einlesen(false); });
}
