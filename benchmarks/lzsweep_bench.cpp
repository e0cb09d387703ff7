// The end of a long-term sweep: what runs after the beep (calibration, extremes, the whole sweep
// drawn on the three charts, the labels) for ten minutes at 100 ms and at 1 ms.
#include "benchprogramm.h"

#include "core/Einstellungsdatei.h"
#include "devices/Messpuffer.h"
#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

void BM_LzSweepEnd(benchmark::State& state)
{
    Benchprogramm programm("lzsweep_bench");
    programm.schliessen();
    const int32_t sr = static_cast<int32_t>(state.range(0));
    INI_schreiben(QStringLiteral("LzMessung"), QStringLiteral("iv"), QStringLiteral("600000"));
    INI_schreiben(QStringLiteral("LzMessung"), QStringLiteral("sr"), QString::number(sr));
    INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tem"), QStringLiteral("-1"));
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Typ"), QStringLiteral("0"));
    G().cfg.Banktyp = 0;
    G().cfg.BankID = 1;
    G().fenster.LzMessFensterNr = 2; // a window of its own, no bench
    Speicher_verfuegbar_setzen(uint64_t{1} << 40);
    std::unique_ptr<frmLZMessung> w(new frmLZMessung);
    w->resize(w->size());
    const int32_t n = 600000 / sr;
    Messpuffer roh;
    w->Messpuffer_uebergeben(roh);
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k);
        roh.ti[i] = k * sr;
        roh.a[i] = static_cast<float>(5.6 + 0.3 * std::sin(k * sr * 0.0026));
        roh.b[i] = 3.0f;
        roh.c[i] = 4.0f;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w->Messpuffer_uebernehmen(roh);
        w->t = n;
        state.ResumeTiming();
        w->Sweep_abschliessen(0);
        benchmark::DoNotOptimize(w->amax);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LzSweepEnd)->ArgName("sr")->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
