#include "analysis/atemarbeit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

/// A 12,000-sample sweep on the 1-ms grid with five 2400-ms breathing cycles: a sine of breathing
/// pressure, a triangular volume and a drive-position pulse of 12 ms at every half-cycle (the
/// step is then 10 samples; a narrower first pulse makes the step, and the pass, proportionally
/// finer).
struct Sweep
{
    std::vector<int32_t> ti;
    std::vector<float> a;
    std::vector<float> v;
};

Sweep sweep(Atemmodus modus)
{
    const int32_t tMax = 12000;
    Sweep s;
    s.ti.resize(tMax + 1);
    s.a.resize(tMax + 1);
    s.v.resize(tMax + 1);
    for (int32_t k = 0; k <= tMax; ++k) {
        const int32_t phase = k % 2400;
        s.ti[k] = k;
        s.a[k] = 6.0f * std::sin(static_cast<float>(k) / 2400.0f * 6.2831853f);
        if (modus == Atemmodus::Volumen)
            s.v[k] = phase < 1200 ? phase / 1200.f * 2.5f : (2400 - phase) / 1200.f * 2.5f;
        else if (modus == Atemmodus::Antriebsposition)
            s.v[k] = (phase % 1200) < 12 && k > 0 ? 1.f : 0.f;
    }
    return s;
}

void BM_Atemarbeit(benchmark::State& state)
{
    const auto modus = static_cast<Atemmodus>(state.range(0));
    const Sweep s = sweep(modus);
    AtemarbeitEingabe e;
    e.ti = s.ti;
    e.a = s.a;
    e.v = s.v;
    e.modus = modus;
    e.t_max = 12000;
    e.schleifenBreite = 6015;
    for (auto _ : state) {
        AtemarbeitErgebnisse r = Atemarbeit_berechnen(e);
        benchmark::DoNotOptimize(r.gesamt);
        benchmark::DoNotOptimize(r.pvl.data());
    }
    state.SetLabel(modus == Atemmodus::Volumen ? "Vol." : modus == Atemmodus::Antriebsposition ? "CDPos." : "pressure");
}

} // namespace

BENCHMARK(BM_Atemarbeit)
    ->Arg(static_cast<int>(Atemmodus::Volumen))
    ->Arg(static_cast<int>(Atemmodus::Antriebsposition))
    ->Arg(static_cast<int>(Atemmodus::Druck))
    ->Unit(benchmark::kMicrosecond);
