// Throughput of the Tornavix frame parser: frames per second over a recorded sweep.
// The electronics sends 1000 frames per second; the parser should manage a thousand times that.
#include "devices/FrameParser.h"
#include "devices/TornavixKurve.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<uint8_t> sweep(int frames)
{
    std::vector<uint8_t> d;
    for (int k = 1; k <= frames + 1; ++k) {
        const auto f = FrameParser::bauen(TornavixKurve::laufend(k, 2400, 2.5));
        d.insert(d.end(), f.begin(), f.end());
    }
    return d;
}

void BM_RecordingWalk(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const std::vector<uint8_t> d = sweep(frames);
    int64_t gelesen = 0;
    for (auto _ : state) {
        FrameParser::Strom s(d);
        FrameParser::Messtelegramm t;
        int64_t n = 0;
        while (s.weiter(t) == FrameParser::Strom::Schritt::Telegramm) {
            n += FrameParser::plausibel(t.atem, t.mittel, 0.03f, 0.0073f);
            benchmark::DoNotOptimize(t);
        }
        gelesen += n;
    }
    state.SetItemsProcessed(gelesen);
}
BENCHMARK(BM_RecordingWalk)->Arg(12000)->Arg(32000);

void BM_LiveSearch(benchmark::State& state)
{
    const std::vector<uint8_t> d = sweep(1);
    for (auto _ : state) {
        auto f = FrameParser::liveSuchen(d, true);
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveSearch);

} // namespace
