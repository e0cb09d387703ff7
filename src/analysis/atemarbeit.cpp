#include "analysis/atemarbeit.h"

#include "core/Format.h"
#include "core/Zahlen.h"

#include <algorithm>
#include <cmath>

Atemmodus Atemmodus_aus(const QString& vInfo)
{
    if (vInfo == QLatin1String("Vol."))
        return Atemmodus::Volumen;
    if (vInfo == QLatin1String("CDPos."))
        return Atemmodus::Antriebsposition;
    return Atemmodus::Druck;
}

float CV_bestimmen(Atemmodus modus, float tvtCV, const QString& iniCV)
{
    if (modus != Atemmodus::Volumen)
        return 2.5f;
    if (tvtCV != 0.f)
        return tvtCV;
    const std::optional<double> wert = Zahlen::parse(iniCV);
    return wert ? static_cast<float>(*wert) : 2.5f;
}

uint32_t Palettenfarbe(int index)
{
    static constexpr std::array<uint32_t, 16> palette{
        RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
        RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
        RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};
    return palette[static_cast<size_t>(std::clamp(index, 0, 15))];
}

Gesamtfarbe Gesamtfarbe_fuer(float gesamt)
{
    if (gesamt <= 1.4f)
        return Gesamtfarbe::Gruen;
    if (gesamt <= 3.0f)
        return Gesamtfarbe::Blau;
    return Gesamtfarbe::Rot;
}

uint32_t Gesamtfarbe_rgb(Gesamtfarbe f)
{
    switch (f) {
    case Gesamtfarbe::Gruen:
        return RGB(0, 128, 0);
    case Gesamtfarbe::Blau:
        return RGB(0, 0, 255);
    case Gesamtfarbe::Rot:
        return RGB(255, 0, 0);
    case Gesamtfarbe::Keine:
        break;
    }
    return RGB(0, 0, 0);
}

QString Fehlertext_Schluessel(AtemarbeitFehler f)
{
    switch (f) {
    case AtemarbeitFehler::SchrittNull:
        return QStringLiteral("Ana_Zu_kurz");
    case AtemarbeitFehler::Zykluslaenge:
        return QStringLiteral("Ana_Zykluslaenge");
    case AtemarbeitFehler::PufferZuKurz:
        return QStringLiteral("Ana_Puffer");
    case AtemarbeitFehler::ZuVieleZyklen:
        return QStringLiteral("Ana_Zu_viele_Zyklen");
    case AtemarbeitFehler::Keiner:
    case AtemarbeitFehler::KeineProben:
        break;
    }
    return {};
}

QString Ohne_Ergebnis_Schluessel(const AtemarbeitErgebnisse& r)
{
    if (r.fehler != AtemarbeitFehler::Keiner || r.gesamt)
        return {};
    return r.marken.empty() ? QStringLiteral("Ana_Keine_Zyklen") : QStringLiteral("Ana_Kein_voller_Zyklus");
}

AtemarbeitErgebnisse Atemarbeit_berechnen(const AtemarbeitEingabe& e)
{
    AtemarbeitErgebnisse r;
    r.Stellen = e.debug ? 3 : 2;
    r.Anzeigeformat = e.debug ? QStringLiteral("#0.000") : QStringLiteral("#0.00");
    // The half-cycle arrays: half-cycle 0 before the first mark and two per cycle.
    const int letzterHalbzyklus = 2 * std::max(e.maxZyklen, 1);
    r.HZ_Arbeit.assign(static_cast<size_t>(letzterHalbzyklus) + 1, 0.f);
    r.HZ_Punkte.assign(static_cast<size_t>(letzterHalbzyklus) + 1, 0.f);
    r.HZ_Injektor.assign(static_cast<size_t>(letzterHalbzyklus) + 1, 0.f);

    const int32_t tMax = e.t_max;
    if (tMax < 0) {
        r.fehler = AtemarbeitFehler::KeineProben;
        return r;
    }
    const int64_t oben = static_cast<int64_t>(std::min({e.ti.size(), e.a.size(), e.v.size()})) - 1;
    if (tMax > oben) {
        r.fehler = AtemarbeitFehler::PufferZuKurz;
        return r;
    }
    if (e.tiv <= 0) {
        r.fehler = AtemarbeitFehler::Zykluslaenge;
        return r;
    }
    // A long-term sweep shorter than one breathing cycle cannot hold one.
    if (e.jedeProbe && (tMax < 1 || static_cast<int64_t>(e.ti[tMax]) - e.ti[1] < e.tiv)) {
        r.fehler = AtemarbeitFehler::SchrittNull;
        return r;
    }
    const auto& ti = e.ti;
    const auto& a = e.a;
    const auto& v = e.v;
    const bool vol = e.modus == Atemmodus::Volumen;
    const bool cd = e.modus == Atemmodus::Antriebsposition;

    // The step: about 600 steps a sweep (1200 with a measured volume). A long-term sweep takes
    // every sample: its samples lie a whole sample period apart already.
    int64_t schritt = e.jedeProbe ? 1 : Zahlen::runden(static_cast<double>(tMax - 1) / (vol ? 1200.0 : 600.0));
    if (cd && !e.jedeProbe) {
        // About two thirds of the first drive-position pulse, so that no pulse is stepped over.
        int32_t i = 0;
        while (static_cast<double>(v[i]) <= 0.95 && i != tMax)
            ++i;
        const int32_t start = i;
        while (v[i] != 0.f && i != tMax)
            ++i;
        if (i < tMax) {
            const int32_t w = i - start;
            schritt = w > 10 ? 10 : (w / 3 == 0 ? 1 : w - w / 3);
        }
    }
    if (schritt <= 0) {
        r.fehler = AtemarbeitFehler::SchrittNull;
        return r;
    }
    r.Schritt = static_cast<int32_t>(schritt);
    const int64_t s = schritt;

    const auto pvGroesse = static_cast<size_t>(Zahlen::runden(static_cast<double>(tMax) / static_cast<double>(s) + 10.0)) + 1;
    r.pvl.assign(pvGroesse, 0.f);
    r.pvc.assign(pvGroesse, 0);
    r.pvt.assign(pvGroesse, 0);
    r.schleife.reserve(pvGroesse + 1);

    const double W = e.schleifenBreite;
    const double tiv = e.tiv;
    const float CV = e.CV;
    auto& HZ_Arbeit = r.HZ_Arbeit;
    auto& HZ_Punkte = r.HZ_Punkte;
    auto& HZ_Injektor = r.HZ_Injektor;

    int farbindex = 0;
    int H = 0;
    bool gestartet = false;
    bool einatmung = false;
    int64_t cdStart = tMax;
    int32_t tMarke = 0;
    double tStart = 0; // ms of the first mark
    double V = 0;
    bool schleifeAn = false;
    bool schleifeZu = false;
    double pvxAlt = 0;
    float pvpAlt = 0;
    if (e.EPVL) {
        // The single loop starts at the right end of the volume axis on the zero line.
        pvxAlt = 1610.0 / 2000.0 * W;
        schleifeAn = true;
    }

    // Volume at sample t: measured, or a sine of the cycle length that starts at 0 l at the
    // first mark (pi taken as 3.14, as the results on record were computed). Its phase is the
    // sample's time, which on the 1-ms grid is its index.
    auto volumen = [&](int64_t t) -> double {
        if (vol)
            return static_cast<double>(v[t]);
        const double dt = static_cast<double>(ti[t]) - tStart;
        return 1.25 * std::sin(dt * 2.0 * 3.14 / tiv - 3.14 / 2) + 1.25;
    };

    for (int64_t t = 1; t <= tMax; t += s) {
        if (t < s)
            continue;

        // Cycle mark: the start of an inhalation.
        bool marke = false;
        if (t > 5 * s) {
            switch (e.modus) {
            case Atemmodus::Volumen:
                marke = v[t] > v[t - s] && v[t] < 0.5f && static_cast<double>(ti[t]) > tiv - 200 && !einatmung;
                break;
            case Atemmodus::Antriebsposition:
                // Half a cycle after the pulse that started the count.
                marke = static_cast<double>(ti[t]) > tiv / 2 + static_cast<double>(ti[cdStart]);
                break;
            case Atemmodus::Druck:
                marke = a[t] <= 0.f && a[t - s] > 0.f && a[t - 5 * s] > 0.f
                        && static_cast<int64_t>(ti[t]) - tMarke > 1000 && !einatmung;
                break;
            }
        }
        if (marke) {
            if (cd)
                cdStart = tMax;
            if (e.EPVL && gestartet && !schleifeZu) {
                // The single loop closes at the second mark, back on the zero line.
                r.schleife.push_back({pvxAlt, pvpAlt, static_cast<double>(Zahlen::runden(1600.0 / 2000.0 * W)), 0.f,
                                      Palettenfarbe(farbindex)});
                schleifeZu = true;
            }
            farbindex = (farbindex + 1) % 15;
            r.marken.push_back({static_cast<int32_t>(t), ti[t], farbindex});
            tMarke = ti[t];
            if (!gestartet) {
                gestartet = true;
                tStart = static_cast<double>(ti[t]);
            }
            einatmung = true;
            // The integration below then adds nothing for the step that ends at the mark.
            V = volumen(t);
            if (HZ_Punkte[H] > 0)
                HZ_Arbeit[H] = HZ_Arbeit[H] / 10.f / CV;
            if (H >= letzterHalbzyklus) {
                // One cycle more would open a half-cycle past the arrays: the sweep has more cycles than are
                // evaluated, so it gets no result at all rather than a partial one.
                r.fehler = AtemarbeitFehler::ZuVieleZyklen;
                r.Halbzyklus = H;
                return r;
            }
            ++H;
            HZ_Injektor[H] = 0;
            HZ_Punkte[H] = 0;
        }

        // Half-cycle end: from inhalation to exhalation.
        bool ende = false;
        switch (e.modus) {
        case Atemmodus::Volumen:
            ende = v[t] < v[t - s] && v[t] >= 0.5f && einatmung && gestartet;
            break;
        case Atemmodus::Antriebsposition:
            // Three samples back whatever the step; at the very start there is nothing to look
            // back on.
            if (t >= 3) {
                const bool puls = static_cast<double>(v[t]) > 0.95 && static_cast<double>(v[t - 3]) > 0.95;
                if (puls && !gestartet && cdStart == tMax)
                    cdStart = t;
                ende = puls && gestartet && einatmung;
            }
            break;
        case Atemmodus::Druck:
            ende = static_cast<int64_t>(ti[t]) - tMarke >= 1200 && gestartet && einatmung;
            break;
        }
        if (ende) {
            if (HZ_Punkte[H] > 0) {
                HZ_Arbeit[H] = HZ_Arbeit[H] / 10.f / CV;
                HZ_Injektor[H] = HZ_Injektor[H] / 10.f / CV;
            }
            if (cd)
                cdStart = t;
            r.enden.push_back(static_cast<int32_t>(t));
            ++H; // marks and ends alternate: an end never follows the last mark's half-cycle 30
            HZ_Injektor[H] = 0;
            HZ_Punkte[H] = 0;
            tMarke = ti[t];
            einatmung = false;
        }

        if (!gestartet)
            continue;

        // Integration of pressure over volume (mbar l).
        const double Vvorher = V;
        V = volumen(t);
        const double dV = Vvorher - V;
        const double at = static_cast<double>(a[t]);
        if (einatmung) {
            if (a[t] < 0.f)
                HZ_Arbeit[H] = static_cast<float>(static_cast<double>(HZ_Arbeit[H]) + at * dV);
            else
                HZ_Injektor[H] = static_cast<float>(static_cast<double>(HZ_Injektor[H]) - at * dV);
            HZ_Punkte[H] += 1;
        } else if (a[t] > 0.f) {
            HZ_Arbeit[H] = static_cast<float>(static_cast<double>(HZ_Arbeit[H]) + at * dV);
            HZ_Punkte[H] += 1;
        }

        // Loop point: x from the time since the last mark or end (half a cycle is 1200 of 2000),
        // inhalation from 80 % of the width to the left, exhalation from 20.5 % to the right.
        const double tau = static_cast<double>(static_cast<int64_t>(ti[t]) - tMarke) * 2400.0 / tiv;
        const double x = static_cast<double>(
            Zahlen::runden(einatmung ? (1600.0 - tau) / 2000.0 * W : (tau + 410.0) / 2000.0 * W));
        if (!schleifeZu && schleifeAn) {
            const size_t n = static_cast<size_t>(++r.schleifenpunkte);
            if (n < r.pvl.size()) {
                r.pvc[n] = static_cast<int32_t>(Palettenfarbe(farbindex));
                r.pvl[n] = static_cast<float>(x / W);
                r.pvt[n] = static_cast<int32_t>(t);
            }
            r.schleife.push_back({pvxAlt, pvpAlt, x, a[t], Palettenfarbe(farbindex)});
        } else {
            schleifeAn = true;
        }
        pvxAlt = x;
        pvpAlt = a[t];
    }
    r.Halbzyklus = H;

    // Means over the finished half-cycles; the one still running at the end is left out.
    float summeEin = 0, summeAus = 0, summeInjektor = 0;
    int anzahlEin = 0, anzahlAus = 0;
    for (int i = 1; i <= H - 1; ++i) {
        if (i % 2 == 1) {
            summeEin += HZ_Arbeit[i];
            summeInjektor += HZ_Injektor[i];
            ++anzahlEin;
        } else {
            summeAus += HZ_Arbeit[i];
            ++anzahlAus;
        }
    }
    if (anzahlEin > 0) {
        r.mittelEinatmung = Zahlen::runden(static_cast<double>(summeEin / static_cast<float>(anzahlEin)), r.Stellen);
        r.mittelInjektor = Zahlen::runden(static_cast<double>(summeInjektor / static_cast<float>(anzahlEin)), r.Stellen);
        r.Label10 = Format(*r.mittelEinatmung, r.Anzeigeformat);
        if (*r.mittelInjektor != 0.0) {
            r.injektorZeigen = true;
            r.Label14 = Format(*r.mittelInjektor, r.Anzeigeformat);
        }
    }
    if (anzahlAus > 0) {
        r.mittelAusatmung = Zahlen::runden(static_cast<double>(summeAus / static_cast<float>(anzahlAus)), r.Stellen);
        r.Label1 = Format(*r.mittelAusatmung, r.Anzeigeformat);
    }
    if (r.mittelEinatmung && r.mittelAusatmung) {
        r.gesamt = static_cast<float>(*r.mittelEinatmung + *r.mittelAusatmung);
        r.farbe = Gesamtfarbe_fuer(*r.gesamt);
        r.Label12 = Format(static_cast<double>(*r.gesamt), r.Anzeigeformat);
        r.AtemarbeitErgebnis = r.Label12;
    }
    return r;
}
