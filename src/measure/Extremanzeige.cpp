/*
 * Writes a sweep's current values and extremes into a measurement window's labels and colours the
 * result labels by their limits. Extreme_zeigen reads the sample at a.probe and scales it by the
 * window's display factor. It clears the labels of channels that got no sample or that the
 * caller's ohneWert marks empty. When the global GWL is non-zero, it colours limit violations red.
 * Grenzfarben_erneuern repeats this for the results the window currently shows, on a copy of its
 * variables and with a default Extremanzeige.
 */
#include "measure/Extremanzeige.h"

#include "core/Format.h"
#include "core/Globals.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "measure/Fensterbau.h"
#include "measure/Livewerte.h"
#include "measure/Messfenster.h"

#include <QLabel>

#include <algorithm>
#include <array>

using namespace Fensterbau;

void Extreme_zeigen(Messfenster& w, const MessVariablen& v, const Messpuffer& p, const Extremanzeige& a)
{
    const float e = w.Anzeigefaktor();
    // A channel that got no sample (a converter that cannot be read) still holds the start
    // values of its extremes: it shows nothing rather than them.
    const std::array<bool, 4> ohneProbe{false, v.amax == kMaximumStart && v.amin == kMinimumStart,
                                        v.bmax == kMaximumStart && v.bmin == kMinimumStart,
                                        v.cmax == kMaximumStart && v.cmin == kMinimumStart};
    const auto leer = [&](int kanal) {
        return (a.ohneWert && a.ohneWert(kanal)) || ohneProbe[static_cast<size_t>(kanal)];
    };
    const auto wert = [&](QLabel* l, int kanal, float x, const QString& muster) {
        if (!l)
            return;
        if (leer(kanal))
            l->clear();
        else
            l->setText(Format(x, muster));
    };
    // A result label keeps the number it shows with the window's results.
    const auto ergebnis = [&](Ergebnisfeld f, int kanal, float x, const QString& muster) {
        // A missing label is skipped, an empty channel's label is cleared, and otherwise
        // ergebnisZeigen writes the value.
        if (QLabel* l = w.ergebnislabel(f); l && leer(kanal))
            l->clear();
        else if (l)
            w.ergebnisZeigen(f, x, muster);
    };
    // A probe outside the buffer skips the values, but the limit colouring below still runs.
    if (a.probe && *a.probe >= 0 && *a.probe <= p.obergrenze()) {
        const auto i = static_cast<size_t>(*a.probe);
        if (v.atd || a.jederKanal) {
            wert(w.Atem, 1, e * p.a[i], a.muster);
            ergebnis(Ergebnisfeld::AtO, 1, e * v.amax, a.muster);
            ergebnis(Ergebnisfeld::ATU, 1, e * v.amin, a.muster);
        }
        if (v.mit || a.jederKanal) {
            wert(w.Mittel, 2, e * p.b[i], a.muster);
            ergebnis(Ergebnisfeld::Mio, 2, e * v.bmax, a.muster);
            ergebnis(Ergebnisfeld::Miu, 2, e * v.bmin, a.muster);
        }
        if (v.tem || a.jederKanal)
            ergebnis(Ergebnisfeld::Temp, 3, w.Kanal3_umgerechnet() ? e * p.c[i] : p.c[i], a.muster3);
    }
    // With GWL at 0 the labels keep whatever colours they have.
    if (G().mess.GWL == 0)
        return;
    // The psi choice comes from the window's conversion or from the global sensor-3 unit read as
    // "psi" after trimming.
    const bool psi3 = a.psiAmLabel2 ? w.Kanal3_umgerechnet() : G().mess.Sensor3Einheit.trimmed() == QLatin1String("psi");
    const Grenzverletzungen g = Grenzen_pruefen(v, e, psi3);
    const QColor rot(255, 0, 0);
    const QColor gruen(0, 128, 0);
    const auto zeigen = [&](QLabel* l, bool an, bool verletzt) {
        if (!an)
            return;
        // A violation turns the label red; an unviolated label turns green only with gruenZurueck,
        // and a channel that is off is left untouched.
        if (verletzt)
            farbe(l, rot);
        else if (a.gruenZurueck)
            farbe(l, gruen);
    };
    zeigen(w.AtO, v.atd, g.AtO);
    zeigen(w.ATU, v.atd, g.ATU);
    zeigen(w.Mio, v.mit, g.Mio);
    zeigen(w.Miu, v.mit, g.Miu);
    zeigen(w.Temp, v.tem, g.Temp);
}

void Grenzfarben_erneuern(Messfenster& w)
{
    const auto& gezeigt = w.ergebnis().gezeigt;
    const auto zeigt = [&](Ergebnisfeld f) { return gezeigt[static_cast<size_t>(f)].has_value(); };
    // Works on a copy so that switching atd and mit here leaves the window's own variables as they
    // were.
    MessVariablen v = w;
    // A channel counts as on (-1) when either of its result labels shows a number.
    v.atd = zeigt(Ergebnisfeld::AtO) || zeigt(Ergebnisfeld::ATU) ? -1 : 0;
    v.mit = zeigt(Ergebnisfeld::Mio) || zeigt(Ergebnisfeld::Miu) ? -1 : 0;
    // The third sensor's limits are no type's: its colour stays as the sweep set it.
    v.tem = 0;
    Extreme_zeigen(w, v, w.puffer(), Extremanzeige{});
}
