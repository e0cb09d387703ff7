// CPU cost of the live display: one second of frames of the electronics at 1 kHz through the
// live parser, the live values and the charts, and the drawing of one recorded sweep.
// Goals: a live second under 50 ms (5 % of one core); a 12,000-sample sweep under 5 ms.
#include "core/Globals.h"
#include "core/Zeichenflaeche.h"
#include "devices/FrameParser.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "devices/Tornavix.h"
#include "devices/TornavixKurve.h"
#include "measure/Diagramme.h"
#include "measure/Livewerte.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QApplication& anwendung()
{
    // Never destroyed: a QApplication torn down among the exit handlers, after Qt's own global
    // objects, crashes the process at its end.
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "live_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return *qobject_cast<QApplication*>(QApplication::instance());
}

// The three charts of a measurement window maximised on a 1280 x 1024 screen, in pixels.
struct Karten
{
    Karten()
    {
        atem.resize(1040, 230);
        mittel.resize(1040, 230);
        sensor3.resize(780, 230);
    }
    Diagramme diagramme() { return {&atem, &mittel, &sensor3, QColor(0, 128, 64)}; }
    QApplication& app = anwendung(); // before the widgets
    Zeichenflaeche atem, mittel, sensor3;
};

// Window values as the live window holds them after loading: all three channels shown.
void fensterwerte(MessVariablen& w)
{
    w.atd = w.mit = w.tem = -1;
    w.iv = 12000;
    w.sr = 1;
    w.tiv = 2400;
    w.samin = -10;
    w.samax = 10;
    w.sbmin = 5;
    w.sbmax = 12.5f;
    w.scmin = 0;
    w.scmax = 220;
    w.a_min = -5;
    w.a_max = 5;
    w.b_min = 8;
    w.b_max = 11;
    w.c_min = 50;
    w.c_max = 210;
    w.axalt = w.bxalt = w.cxalt = 1;
}

// The grids of the three charts, as each sweep's start draws them.
void gitter(Karten& k, const MessVariablen& w)
{
    Diagrammraster r;
    r.von = -20;
    r.bis = 20;
    r.schritt = 5;
    r.unten = w.samin;
    r.oben = w.samax;
    r.grenzlinien = true;
    r.grenzeMin = w.a_min;
    r.grenzeMax = w.a_max;
    r.einheit = QStringLiteral("mbar");
    r.nullBreit = true;
    r.zeitlinien = true;
    r.tiv = w.tiv;
    r.iv = w.iv;
    Diagramm_zeichnen(k.atem, r);
    r.von = 0;
    r.bis = 15;
    r.schritt = 2.5f;
    r.unten = w.sbmin;
    r.oben = w.sbmax;
    r.grenzeMin = w.b_min;
    r.grenzeMax = w.b_max;
    r.einheit = QStringLiteral("bar");
    r.nullBreit = false;
    Diagramm_zeichnen(k.mittel, r);
    r.von = 100;
    r.bis = 200;
    r.schritt = 100;
    r.unten = w.scmin;
    r.oben = w.scmax;
    r.grenzeMin = w.c_min;
    r.grenzeMax = w.c_max;
    r.zeitlinien = false;
    Diagramm_zeichnen(k.sensor3, r);
}

// The program's clock, moved by the benchmark's own milliseconds, so that the parser's times
// (rate display, polls, the stop of the drive) run with the frames and not with the machine.
class Benchuhr final : public Clock
{
public:
    Benchuhr() { Clock::setCurrent(this); }
    ~Benchuhr() override { Clock::setCurrent(nullptr); }
    int64_t ms() const override { return m_ms; }
    void setzen(int64_t ms) { m_ms = ms; }

private:
    int64_t m_ms = 0;
};

// One iteration is one second of the live window on a running drive: each millisecond a frame
// arrives and is parsed into the live values, a sample is taken into the buffers and drawn; a
// sweep that ends draws the grids of the next one, as in the window. Argument 0: the measurement
// window's parser, 1: the older window's.
void BM_LiveSecond(benchmark::State& state)
{
    Benchuhr uhr;
    Karten k;
    MessVariablen w;
    fensterwerte(w);
    w.tvmess = -1;
    w.tvMotorlaeuft = -1;
    w.tvt1 = static_cast<float>(TornavixKurve::kAtemFaktor);
    w.tvt2 = static_cast<float>(TornavixKurve::kMittelFaktor);
    w.tvt3 = static_cast<float>(TornavixKurve::kVolumenFaktor);
    w.tvt4 = static_cast<float>(TornavixKurve::kFlascheFaktor);
    w.tvt4b = static_cast<float>(TornavixKurve::kFlascheNull);
    w.tvSensor3 = 1;
    Tornavix tv(w, state.range(0) != 0 ? Tornavix::Variante::Aelter : Tornavix::Variante::Aktuell);
    Messpuffer p;
    p.dimensionieren(w.iv + 10);
    p.ti[0] = 0;
    gitter(k, w);

    // Frames of 24 s of breathing, fed round and round (their bytes made once).
    std::vector<QByteArray> frames;
    for (int64_t f = 1; f <= 24000; ++f) {
        const auto b = FrameParser::bauen(TornavixKurve::laufend(f, 2400, 2.5));
        frames.emplace_back(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    }
    int32_t jetzt = 0;
    size_t naechster = 0;
    // The most segments one sweep's curve got. The chart at the end is no measure of it: when
    // the run ends on a sweep's end (iterations a multiple of 12), it holds just the new grids.
    std::size_t segmente = 0;
    const auto neuerSweep = [&] {
        segmente = std::max(segmente, k.mittel.befehlsanzahl());
        gitter(k, w);
        w.axalt = w.bxalt = w.cxalt = 1;
        w.t = 0;
        p.ti[0] = jetzt;
    };
    for (auto _ : state) {
        for (int ms = 0; ms < 1000; ++ms) {
            ++jetzt;
            uhr.setzen(jetzt);
            tv.empfangen(frames[naechster]);
            naechster = (naechster + 1) % frames.size();
            tv.TVWerte();
            switch (Livetakt_pruefen(w, p, jetzt)) {
            case Livetakt::Warten:
                continue;
            case Livetakt::Sweepende:
                neuerSweep();
                continue;
            case Livetakt::Probe:
                break;
            }
            std::array<float, 4> sensoren{};
            tv.TvWerteuebergabe(sensoren);
            Probe_speichern(w, p, w.tvniedrig, w.tvmittel, sensoren[1]);
            Probe_zeichnen(w, p, k.diagramme());
            if (w.trh >= w.iv)
                neuerSweep();
        }
        benchmark::DoNotOptimize(w.ay);
    }
    segmente = std::max(segmente, k.mittel.befehlsanzahl());
    // The frames must have come through as values and segments, or nothing was measured.
    if (w.tvmittel < 5 || segmente < 100)
        state.SkipWithError("the frames gave no live values or no curve");
    state.counters["frames/s"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveSecond)->ArgName("aelter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One recorded 12,000-sample sweep on the 1-ms grid drawn into the three charts from the
// buffers, grids included, offscreen.
void BM_DrawSweep(benchmark::State& state)
{
    Karten k;
    MessVariablen w;
    fensterwerte(w);
    Messpuffer p;
    p.dimensionieren(w.iv);
    for (int32_t i = 1; i <= w.iv; ++i) {
        const auto f = TornavixKurve::laufend(i, 2400, 2.5);
        const auto idx = static_cast<size_t>(i);
        p.ti[idx] = i;
        p.a[idx] = static_cast<float>(f.atem * TornavixKurve::kAtemFaktor);
        p.b[idx] = static_cast<float>(f.mittel * TornavixKurve::kMittelFaktor);
        p.c[idx] = static_cast<float>((f.flasche - TornavixKurve::kFlascheNull) * TornavixKurve::kFlascheFaktor);
    }
    w.t_max = w.iv;
    for (auto _ : state) {
        gitter(k, w);
        w.axalt = w.bxalt = w.cxalt = 1;
        for (w.t = 1; w.t <= w.t_max; ++w.t)
            Probe_zeichnen(w, p, k.diagramme());
        benchmark::DoNotOptimize(k.atem.befehlsanzahl());
    }
    state.SetItemsProcessed(state.iterations() * w.t_max);
}
BENCHMARK(BM_DrawSweep)->Unit(benchmark::kMillisecond);

} // namespace
