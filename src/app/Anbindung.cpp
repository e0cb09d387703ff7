#include "app/Anbindung.h"

#include "app/frmMain.h"
#include "measure/Messbefehle.h"

void Subsysteme_anbinden(frmMain& f)
{
    Messbefehle_anbinden(f);
}
