/*
 * Registers the long-term window's constructor as the registry's long-term window factory.
 */
#include "longterm/Lzbefehle.h"

#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"

void Lzbefehle_anbinden()
{
    LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
}
