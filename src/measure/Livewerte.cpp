#include "measure/Livewerte.h"

#include "measure/Messpuffer.h"
#include "measure/Umio.h"

#include <algorithm>

Livetakt Livetakt_pruefen(MessVariablen& w, Messpuffer& p, int32_t jetzt)
{
    w.trh = Zeitspanne(jetzt, p.ti[0]);
    const int32_t seitLetzter = Zeitspanne(jetzt, w.tialt);
    if (seitLetzter < w.sr)
        return Livetakt::Warten;
    if (w.t >= w.iv || w.t >= p.obergrenze())
        // Without a free slot no sample can end the sweep, so its time alone does.
        return w.trh >= w.iv ? Livetakt::Sweepende : Livetakt::Warten;
    ++w.t;
    p.ti[static_cast<size_t>(w.t)] = w.trh;
    w.dtn = seitLetzter;
    w.tialt = jetzt;
    return Livetakt::Probe;
}

void Probe_speichern(MessVariablen& w, Messpuffer& p, float a, float b, float c)
{
    const auto i = static_cast<size_t>(w.t);
    if (w.atd) {
        p.a[i] = a;
        w.amax = std::max(w.amax, a);
        w.amin = std::min(w.amin, a);
    }
    if (w.mit) {
        p.b[i] = b;
        w.bmax = std::max(w.bmax, b);
        w.bmin = std::min(w.bmin, b);
    }
    if (w.tem) {
        p.c[i] = c;
        w.cmax = std::max(w.cmax, c);
        w.cmin = std::min(w.cmin, c);
    }
}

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
