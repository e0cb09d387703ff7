/*
 * Pure computation of the generator's test curves. Generator_Wert sums the switched-on waves at a
 * time in ms. Generator_Kurve samples that sum every Generatortakt ms into vectors indexed from 1,
 * together with each channel's extremes, and Generator_Punkte sizes such a sweep.
 * Vmuster_schreiben writes the fixed step pattern. The dialog sets the parameter source, and a
 * reset clears it back to the defaults.
 */
#include "measure/Funktionsgenerator.h"

#include "core/Globals.h"

#include <algorithm>
#include <cmath>

namespace {

// The curves are computed with pi as 3.14159, so that they match the curves of older
// installations sample for sample.
constexpr float kPi = 3.14159f;

float vorzeichen(double x)
{
    // At a zero of the sine, for example at time 0, this returns 0, so the square wave is 0 there
    // and not ±A2.
    return x > 0 ? 1.f : (x < 0 ? -1.f : 0.f);
}

} // namespace

int32_t Generator_Punkte(int32_t iv, int32_t obergrenze)
{
    // The rounding follows the current rounding mode, which by default rounds halves to even: 1005
    // ms gives 100.5, which becomes 100, and 1015 ms gives 102. A negative bound is treated as 0.
    const auto n = static_cast<int32_t>(std::nearbyint(static_cast<double>(iv) / Generatortakt));
    return std::clamp(n, 0, std::max(obergrenze, 0));
}

float Generator_Wert(const Generatorparameter& p, int32_t zeit)
{
    float s = 0;
    if (p.sinus) {
        // This is the angular frequency in radians per ms, because zeit is in ms.
        const float ws = p.fSinus * 2 * kPi / 1000;
        s = p.A0 * static_cast<float>(std::sin(static_cast<double>(ws) * zeit));
    }
    if (p.rampe) {
        // A frequency of 0 gives a period of 1 ms and no rise: the ramp is the constant -O. A
        // frequency above 2000 Hz would round the period to 0 ms; it is held at 1 ms too.
        const float periode = p.fRampe != 0 ? 1000 / p.fRampe : 1.f;
        // At 0.2083 Hz the period is 1000 / 0.2083 ≈ 4800.8 ms, rounded to 4801. With A1 = 6 and O
        // = 3, the ramp rises from -3 at the period start to about 3 at its end.
        const auto P = std::max<long long>(1, std::llabs(static_cast<long long>(std::nearbyint(periode))));
        const float r = p.fRampe / 1000;
        s = p.A1 * (static_cast<float>(zeit % P) * r) + s - p.O;
    }
    if (p.rechteck) {
        const float wq = p.fRechteck * 2 * kPi / 1000;
        s = p.A2 * vorzeichen(std::sin(static_cast<double>(wq) * zeit)) + s;
    }
    return s;
}

Generatorkurve Generator_Kurve(const Generatorparameter& p, int32_t n, float b2, float c3)
{
    Generatorkurve k;
    // A negative count gives an empty sweep whose vectors hold only the unused element 0.
    n = std::max(n, 0);
    k.n = n;
    const auto groesse = static_cast<size_t>(n) + 1;
    k.ti.assign(groesse, 0);
    k.a.assign(groesse, 0.f);
    k.b.assign(groesse, 0.f);
    k.c.assign(groesse, 0.f);
    for (int32_t t = 1; t <= n; ++t) {
        const auto i = static_cast<size_t>(t);
        const int32_t zeit = Generatortakt * t;
        const float s = Generator_Wert(p, zeit);
        k.ti[i] = zeit;
        k.a[i] = s;
        k.b[i] = b2;
        k.c[i] = c3;
        // The extremes start at ±9999, so a sweep with n = 0 returns them unchanged.
        k.amax = std::max(k.amax, s);
        k.amin = std::min(k.amin, s);
        k.bmax = std::max(k.bmax, b2);
        k.bmin = std::min(k.bmin, b2);
        k.cmax = std::max(k.cmax, c3);
        k.cmin = std::min(k.cmin, c3);
    }
    return k;
}

int32_t Vmuster_schreiben(std::vector<float>& v)
{
    // An empty v gives ende = -1, so the loop does not run and the function returns 0.
    const int32_t ende = std::min<int32_t>(Vmuster_Laenge, static_cast<int32_t>(v.size()) - 1);
    for (int32_t i = 1; i <= ende; ++i)
        v[static_cast<size_t>(i)] = ((i - 1) % 2400) + 1 <= 2390 ? 5.0f : 3.0f;
    return std::max(ende, 0);
}

namespace {

std::function<std::optional<Generatorparameter>()>& quelle()
{
    // The function object is allocated once and kept for the run; a reset empties it, so
    // Generator_parameter falls back to the defaults.
    static auto* q = [] {
        auto* f = new std::function<std::optional<Generatorparameter>()>;
        Zuruecksetzen_anmelden([f] { *f = nullptr; });
        return f;
    }();
    return *q;
}

} // namespace

std::optional<Generatorparameter> Generator_parameter()
{
    if (quelle())
        return quelle()();
    return Generatorparameter{};
}

void Generator_quelle_setzen(std::function<std::optional<Generatorparameter>()> q)
{
    quelle() = std::move(q);
}
