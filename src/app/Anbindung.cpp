#include "app/Anbindung.h"

#include "app/frmMain.h"
#include "measure/Messbefehle.h"
#include "regulators/Reglerbefehle.h"

void Subsysteme_anbinden(frmMain& f)
{
    Messbefehle_anbinden(f);
    Reglerbefehle_anbinden(f);
}
