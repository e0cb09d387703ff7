#include "benchprogramm.h"

#include "app/frmMain.h"
#include "archive/Archivbefehle.h"
#include "archive/Bufferoeffnen.h"
#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Hauptfenster.h"
#include "exchange/Austausch.h"
#include "exchange/frmMassenimport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kDateien = 100;
constexpr int kProben = 12000;

// An old installation's tree in the data directory: ten maker folders of ten files, each of
// 12,000 samples in three channels, ten measurements per regulator.
struct Altbestand : Benchprogramm
{
    Altbestand()
        : Benchprogramm("massenimport_bench")
    {
        G().cfg.Pufferverzeichnis = dir.path() + QStringLiteral("/BUFFER");
        std::vector<std::vector<float>> k(3, std::vector<float>(kProben));
        for (int i = 0; i < kProben; ++i) {
            const auto j = static_cast<size_t>(i);
            k[0][j] = 8.0f * std::sin(static_cast<float>(i) / 2400.0f * 6.2831853f);
            k[1][j] = 9.5f + 0.001f * static_cast<float>(i % 50);
            k[2][j] = 200.0f - static_cast<float>(i) * 0.001f;
        }
        const std::vector<Bufferdatei::Schreibkanal> kanaele{{QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), k[0]},
                                                             {QStringLiteral("Mitteldruck"), QStringLiteral("bar"), k[1]},
                                                             {QStringLiteral("Hochdruck"), QStringLiteral("bar"), k[2]}};
        for (int n = 0; n < kDateien; ++n) {
            const QString ordner = G().cfg.Pufferverzeichnis + QStringLiteral("/Hersteller%1").arg(n / 10);
            QDir().mkpath(ordner);
            QFile f(ordner + QStringLiteral("/SN%1-m%2.bfs").arg(n / 10).arg(n % 10));
            f.open(QIODevice::WriteOnly);
            f.write(Bufferdatei::schreiben(kanaele, kProben, 0.001f,
                                           Wandzeit{QDate(2019, 5, 1 + n % 28), QTime(8 + n / 28, n % 60)}));
        }
        schliessen();
        // Never destroyed, like the application: a window torn down among the exit handlers,
        // after Qt's own global objects, crashes the process at its end.
        haupt = new frmMain;
        Messhauptfenster_setzen(haupt);
        Archiv_anbinden(*haupt);
        // The explanation is answered as it comes up.
        auto* weiter = new QTimer;
        weiter->setInterval(0);
        QObject::connect(weiter, &QTimer::timeout, [] {
            if (auto* f = qobject_cast<frmMassenimport*>(QApplication::activeModalWidget()); f && f->isVisible())
                f->CmdWeiter->click();
        });
        weiter->start();
    }

    /// One run from the question on.
    static void importieren()
    {
        Dialoge::leeren();
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        Massenimport_ausfuehren();
    }

    /// Forgets what a run stored: rows, regulators, types and the copied files.
    void vergessen()
    {
        EigeneVerbindung v;
        QSqlQuery q(v.db());
        for (const char* t : {"Messung", "Geraete", "Geraeterechte", "Geraetetypen"})
            q.exec(QStringLiteral("delete from ") + QLatin1String(t));
        QDir(G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen")).removeRecursively();
        QDir(G().cfg.Pufferverzeichnis + QStringLiteral("/Messbilder")).removeRecursively();
    }

    int gespeichert()
    {
        EigeneVerbindung v;
        QSqlQuery q(v.db());
        return q.exec(QStringLiteral("select count(*) from Messung")) && q.next() ? q.value(0).toInt() : -1;
    }

    frmMain* haupt = nullptr;
};

Altbestand& bestand()
{
    static Altbestand* b = new Altbestand;
    return *b;
}

// Argument 0: the tree into a fresh database (each file read through its window and saved with
// its copy). Argument 1: a second run over the same tree, every file skipped by its heads.
// Items are files: the time per file is the iteration's time / 100.
void BM_BulkImport(benchmark::State& state)
{
    Altbestand& b = bestand();
    const bool zweiter = state.range(0) != 0;
    b.vergessen();
    if (zweiter)
        b.importieren();
    for (auto _ : state) {
        if (!zweiter) {
            state.PauseTiming();
            b.vergessen();
            state.ResumeTiming();
        }
        b.importieren();
    }
    if (b.gespeichert() != kDateien)
        state.SkipWithError("the import did not store every file");
    state.SetItemsProcessed(state.iterations() * kDateien);
    // Seconds per file ("45m" reads 45 ms).
    state.counters["s_per_file"] = benchmark::Counter(static_cast<double>(state.iterations() * kDateien),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulkImport)->ArgName("second_run")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
