#include "exchange/Austausch.h"

#include "app/Log.h"

void Massenimport_ausfuehren()
{
    Log_schreiben(QStringLiteral("Bulk import of old buffer files is not available in this version"));
}

void Basisdaten_einlesen(bool nurDateiEinlesen)
{
    Log_schreiben(nurDateiEinlesen ? QStringLiteral("Reading a basis-data file is not available in this version")
                                   : QStringLiteral("Basis-data download is not available in this version"));
}
