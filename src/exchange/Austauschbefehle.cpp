/*
 * Binds the data-exchange calls to the main window's commands by name and registers the directory
 * picker with the neighbour services; the two basis-data entries differ only in the flag that
 * chooses between reading a file and the download.
 */
#include "exchange/Austauschbefehle.h"

#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "exchange/Austausch.h"
#include "exchange/Webupload.h"
#include "exchange/frmMailing.h"
#include "exchange/frmVerzDialog.h"

void Austauschbefehle_anbinden(Hauptfensterdienst& f)
{
    // true makes the basis-data window read a file the user chooses.
    f.setBefehl(QStringLiteral("mnuInternetDatenupdate"), [] { Basisdaten_einlesen(true); });
    f.setBefehl(QStringLiteral("mnuDatenbankWebDownload"), [] { Basisdaten_einlesen(false); });
    f.setBefehl(QStringLiteral("mnuDatenbankWebupload"), [] { Webupload_erstellen(); });
    f.setBefehl(QStringLiteral("mnuDatabaseSerienbrief"), [] { frmMailing_zeigen(); });
    f.setBefehl(QStringLiteral("mnuMessungMassenimport"), Massenimport_ausfuehren);
    Nachbardienste::registriert().VerzDialog_zeigen = frmVerzDialog_zeigen;
}
