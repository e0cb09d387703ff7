#include "devices/Messpuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

/// A recorded 12,000-ms sweep sampled every 1 to 3 ms (irregular, as the live loop samples),
/// with a breathing-like respiratory curve and slowly moving other channels.
Messpuffer sweep(int32_t iv, int32_t& tMax)
{
    Messpuffer p;
    p.dimensionieren(iv + 10);
    int32_t zeit = 0;
    int32_t i = 0;
    while (zeit < iv && i < iv) {
        ++i;
        p.ti[i] = zeit;
        p.a[i] = 8.0f * std::sin(static_cast<float>(zeit) / 2400.0f * 6.2831853f);
        p.b[i] = 9.5f + 0.001f * static_cast<float>(i % 50);
        p.c[i] = 200.0f - static_cast<float>(zeit) * 0.001f;
        p.v[i] = static_cast<float>((zeit / 1200) % 2);
        zeit += 1 + (i % 3);
    }
    tMax = i;
    return p;
}

void BM_Buffer_konvert(benchmark::State& state)
{
    const int32_t iv = 12000;
    int32_t tMax = 0;
    const Messpuffer vorlage = sweep(iv, tMax);
    for (auto _ : state) {
        state.PauseTiming();
        Messpuffer p = vorlage;
        Pufferzaehler z{tMax, iv + 10, 1, iv};
        state.ResumeTiming();
        Buffer_konvert(p, z);
        benchmark::DoNotOptimize(p.a.data());
        benchmark::DoNotOptimize(z.t_max);
    }
    state.SetItemsProcessed(state.iterations() * tMax);
}

void BM_Buffer_konvert_schon_im_Raster(benchmark::State& state)
{
    // The second call on a sweep that is already on the grid (analysis, then saving).
    const int32_t iv = 12000;
    int32_t tMax = 0;
    Messpuffer p = sweep(iv, tMax);
    Pufferzaehler z{tMax, iv + 10, 1, iv};
    Buffer_konvert(p, z);
    for (auto _ : state) {
        Buffer_konvert(p, z);
        benchmark::DoNotOptimize(p.a.data());
    }
    state.SetItemsProcessed(state.iterations() * z.t_max);
}

} // namespace

BENCHMARK(BM_Buffer_konvert);
BENCHMARK(BM_Buffer_konvert_schon_im_Raster);
