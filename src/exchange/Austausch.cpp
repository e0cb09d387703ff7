#include "exchange/Austausch.h"

#include "core/Dialoge.h"
#include "core/Log.h"
#include "core/Sprache.h"

void Massenimport_ausfuehren()
{
    Log_schreiben(QStringLiteral("Bulk import of old buffer files is not available in this version"));
}

void Basisdaten_einlesen(bool nurDateiEinlesen)
{
    Log_schreiben(nurDateiEinlesen ? QStringLiteral("Reading a basis-data file is not available in this version")
                                   : QStringLiteral("Basis-data download is not available in this version"));
    // The user asked for it: say that nothing was read rather than go on as if it had been.
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
}
