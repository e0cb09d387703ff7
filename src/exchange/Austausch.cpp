#include "exchange/Austausch.h"

#include "bench/frmOptions.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "exchange/frmBasisDownload.h"

void Massenimport_ausfuehren()
{
    // The first run of an installation: the workstation is set up before anything else.
    if (INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Update"), {}) == QStringLiteral("2")) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("frmMassenimport_Msgbox9")), Dialoge::Knoepfe::Ok);
        frmOptions_ErstesMal_zeigen();
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Update"), QStringLiteral("1"));
        return;
    }
    Log_schreiben(QStringLiteral("Bulk import of old buffer files is not available in this version"));
}

void Basisdaten_einlesen(bool nurDateiEinlesen)
{
    Hauptfensterdienst* haupt = Messhauptfenster();
    frmBasisDownload w(haupt ? haupt->widget() : nullptr);
    w.NurDateiEinlesen = nurDateiEinlesen;
    w.anzeigen();
}
