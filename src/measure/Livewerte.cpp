#include "measure/Livewerte.h"

#include "measure/Umio.h"

float Kanalwert(int kanal, int16_t banktyp, double spannung, float elektronikwert)
{
    if (banktyp != 0)
        return elektronikwert;
    return static_cast<float>(Zweipunktkalibrierung(kanal, spannung).value_or(0.0));
}

Grenzverletzungen Grenzen_pruefen(const MessVariablen& w)
{
    Grenzverletzungen g;
    if (w.atd) {
        g.AtO = w.amax > w.a_max;
        g.ATU = !(w.amin >= w.a_min);
    }
    if (w.mit) {
        g.Mio = w.bmax > w.b_max;
        g.Miu = !(w.bmin >= w.b_min);
    }
    if (w.tem)
        g.Temp = w.cmax > w.c_max || w.cmin < w.c_min;
    return g;
}
