#include "exchange/Austausch.h"

#include "bench/frmOptions.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Log.h"
#include "core/Sprache.h"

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
    Log_schreiben(nurDateiEinlesen ? QStringLiteral("Reading a basis-data file is not available in this version")
                                   : QStringLiteral("Basis-data download is not available in this version"));
    // The user asked for it: say that nothing was read rather than go on as if it had been.
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
}
