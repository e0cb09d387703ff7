/*
 * Each pass of the live loop runs three steps in order. Livetakt_pruefen decides from the ms
 * stamps whether a sample is due and claims its slot. Probe_speichern then writes the channel
 * values into that slot t and widens the extremes. At the sweep's end, Grenzen_pruefen compares
 * those extremes with the lines Grenzlinien_bestimmen derived, and both scale by the same factor e
 * and psi3 rule.
 */
#include "measure/Livewerte.h"

#include "devices/Messpuffer.h"
#include "devices/Umio.h"

#include <algorithm>

Livetakt Livetakt_pruefen(MessVariablen& w, Messpuffer& p, int32_t jetzt)
{
    w.trh = Zeitspanne(jetzt, p.ti[0]);
    const int32_t seitLetzter = Zeitspanne(jetzt, w.tialt);
    // Example: sr 20, tialt 1000, jetzt 1015 gives 15 < 20, so the pass waits and leaves tialt
    // unchanged.
    if (seitLetzter < w.sr)
        return Livetakt::Warten;
    if (w.t >= w.iv || w.t >= p.obergrenze())
        // Without a free slot no sample can end the sweep, so its time alone does.
        return w.trh >= w.iv ? Livetakt::Sweepende : Livetakt::Warten;
    // t advances before the store, so slot 0 keeps the sweep start and samples fill slots 1 to iv.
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

Grenzverletzungen Grenzen_pruefen(const MessVariablen& w, float e, bool psi3)
{
    // In single precision, as the values and lines are held.
    const float e3 = psi3 ? e : 1.0f;
    Grenzverletzungen g;
    if (w.atd) {
        g.AtO = e * w.amax > w.a_max;
        // Written as a negated >=, so a NaN minimum also counts as a broken lower line.
        g.ATU = !(e * w.amin >= w.a_min);
    }
    if (w.mit) {
        g.Mio = e * w.bmax > w.b_max;
        g.Miu = !(e * w.bmin >= w.b_min);
    }
    if (w.tem)
        g.Temp = e3 * w.cmax > w.c_max || e3 * w.cmin < w.c_min;
    return g;
}

Grenzlinien Grenzlinien_bestimmen(const std::vector<std::array<double, 3>>& typgrenzen, float e, bool psi3,
                                 float a_min, float a_max, float b_min, float b_max, float c_min, float c_max)
{
    Grenzlinien g;
    bool atem = false;
    bool mittel = false;
    // A later row with the same paramid overwrites an earlier one.
    for (const auto& [paramid, min, max] : typgrenzen) {
        if (paramid == 1) {
            g.a_min = static_cast<float>(e * min);
            g.a_max = static_cast<float>(e * max);
            atem = true;
        } else if (paramid == 2) {
            g.b_min = static_cast<float>(e * min);
            g.b_max = static_cast<float>(e * max);
            mittel = true;
        }
    }
    if (!atem) {
        g.a_min = a_min * e;
        g.a_max = a_max * e;
    }
    if (!mittel) {
        g.b_min = b_min * e;
        g.b_max = b_max * e;
    }
    // The type's rows never supply the third sensor's lines.
    g.c_min = psi3 ? c_min * e : c_min;
    g.c_max = psi3 ? c_max * e : c_max;
    return g;
}
