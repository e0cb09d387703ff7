/*
 * Times writing and reading the buffer file of a four-channel measurement. kanaele makes the
 * samples and datei packs them with Bufferdatei::schreiben, using a 0.001 step and the current
 * wall time. The read benchmark turns each channel of Bufferdatei::lesen's result back into values
 * and millisecond times. Both count four channels times the sample count as the items of one
 * iteration.
 */
#include "core/Bufferdatei.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

/// Four channels of m samples of a breathing-like sweep on the 1-ms grid.
std::vector<std::vector<float>> kanaele(int64_t m)
{
    std::vector<std::vector<float>> k(4, std::vector<float>(static_cast<size_t>(m)));
    for (int64_t i = 0; i < m; ++i) {
        const auto j = static_cast<size_t>(i);
        const float zeit = static_cast<float>(i);
        // The channels differ in shape. The first is a sine of amplitude 8 with a 2400-sample
        // period, the second is 9.5 with a ripple repeating every 50 samples, the third falls from
        // 200 by 0.001 per sample, and the fourth toggles every 1200 samples (i = 1300 gives 1).
        k[0][j] = 8.0f * std::sin(zeit / 2400.0f * 6.2831853f);
        k[1][j] = 9.5f + 0.001f * static_cast<float>(i % 50);
        k[2][j] = 200.0f - zeit * 0.001f;
        k[3][j] = static_cast<float>((i / 1200) % 2);
    }
    return k;
}

QByteArray datei(const std::vector<std::vector<float>>& k)
{
    std::vector<Bufferdatei::Schreibkanal> s;
    for (const auto& werte : k)
        s.push_back({QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), werte});
    // The sample count comes from the first channel, and kanaele makes all channels the same
    // length.
    return Bufferdatei::schreiben(s, static_cast<int32_t>(k.front().size()), 0.001f, Wandzeit::jetzt());
}

// Writing a measurement's file: 4 channels of state.range(0) samples (12,000 for a sweep,
// 32,000 for a long-term measurement).
void BM_BfsWrite(benchmark::State& state)
{
    const auto k = kanaele(state.range(0));
    for (auto _ : state) {
        QByteArray d = datei(k);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetItemsProcessed(state.iterations() * 4 * state.range(0));
}

// Reading it: the checks, the headers and every sample as value and time.
void BM_BfsRead(benchmark::State& state)
{
    const QByteArray d = datei(kanaele(state.range(0)));
    // The file is built once, outside the loop, so each iteration times only the reading of this
    // byte view.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(d.constData()), static_cast<size_t>(d.size()));
    std::vector<float> werte(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> zeiten(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const auto r = Bufferdatei::lesen(bytes);
        for (const Bufferdatei::Kanal& k : r.inhalt->kanaele) {
            const float schritt = Bufferdatei::Schritt_lesen(k.kopf);
            // The loop reads range(0) samples from every channel and fills buffers sized once
            // before timing, which matches the length datei wrote.
            for (size_t i = 0; i < werte.size(); ++i) {
                werte[i] = Bufferdatei::Wert(k.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(k, i));
                zeiten[i] = Bufferdatei::Zeit_ms(static_cast<int64_t>(i) + 1, k.kopf.Startindex, k.kopf.xSchritt);
            }
            benchmark::DoNotOptimize(werte.data());
            benchmark::DoNotOptimize(zeiten.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 4 * state.range(0));
}

} // namespace

BENCHMARK(BM_BfsWrite)->Arg(12000)->Arg(32000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BfsRead)->Arg(12000)->Arg(32000)->Unit(benchmark::kMicrosecond);
