/*
 * Builds a station database of 100,000 regulators with their rights rows. It then times two
 * actions in the regulator window: opening it and stepping to the last record, and saving a newly
 * added record. Setup and checks run with the timer paused, so each figure covers only the loading
 * or the update click.
 */
#include "benchprogramm.h"
#include "regulators/frmRegulators.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

// A program directory whose database holds `anzahl` regulators of this station, each with its
// station rights row, and a user with right 13. Built once per process.
struct Register : Benchprogramm
{
    explicit Register(int anzahl)
        : Benchprogramm("regulators_bench")
    {
        G().cfg.Pufferverzeichnis = G().Programmpfad + QStringLiteral("BUFFER");
        G().ident.EigeneOEM = QStringLiteral("ZEM");
        G().benutzer.Rechte = QStringLiteral("#13#");

        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        // Every regulator below is stored as type 11 with stage type 12; the two types differ in
        // stufe.
        q.exec(QStringLiteral("insert into geraetetypen (typid, oemid, typbez, stufe) values (11, 1, 'A-200', 2), "
                              "(12, 1, 'A-1', 1)"));
        Transaktion t(db);
        QSqlQuery g(db);
        g.prepare(QStringLiteral("insert into geraete (geraeteid, seriennr, chipid, typid, typid1, eigentuemerid, "
                                 "erstellt, checkintervall) values (?, ?, ?, 11, 12, 0, '2004-12-31', 12)"));
        QSqlQuery r(db);
        r.prepare(QStringLiteral("insert into geraeterechte (geraeteid, adressid, reid) values (?, 100001, 4)"));
        for (int i = 1; i <= anzahl; ++i) {
            const qint64 id = 100001000000LL + i;
            g.addBindValue(id);
            // Serial numbers are scattered over 0 to anzahl - 1: i = 1 gives SN007919 and i =
            // anzahl gives SN000000.
            g.addBindValue(QStringLiteral("SN%1").arg((i * 7919) % anzahl, 6, 10, QLatin1Char('0')));
            g.addBindValue(QStringLiteral("ZEM%1").arg(i, 10, 10, QLatin1Char('0')));
            g.exec();
            r.addBindValue(id);
            r.exec();
        }
        t.commit();
        schliessen();
    }
};

Register& hunderttausend()
{
    static Register r(100000);
    return r;
}

void BM_RegulatorWindowOpen(benchmark::State& state)
{
    hunderttausend();
    for (auto _ : state) {
        frmRegulators* w = frmRegulators_laden();
        w->cmdLast->click();
        benchmark::DoNotOptimize(w->lblStatus->text());
        state.PauseTiming();
        // With all 100,000 rows loaded, the status label must read 100000/ 100000; any other text
        // marks the run failed.
        if (w->lblStatus->text() != QStringLiteral("100000/ 100000"))
            state.SkipWithError("not on the last row");
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegulatorWindowOpen)->Unit(benchmark::kMillisecond);

void BM_RegulatorSave(benchmark::State& state)
{
    hunderttausend();
    frmRegulators* w = frmRegulators_laden();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->cmdAdd_Click();
        // A distinct serial on each iteration (NEU1, NEU2 and so on) keeps each new record apart
        // from the earlier saves.
        w->txtfields[8]->setText(QStringLiteral("NEU%1").arg(++n));
        w->ComTypen->setCurrentIndex(0);
        state.ResumeTiming();
        w->cmdUpdate_Click();
        state.PauseTiming();
        // If the window still reports a new record after the update click, the save did not go
        // through. Each successful save adds one row, so later iterations work on a slightly
        // larger table.
        if (w->Neuanlage())
            state.SkipWithError("not saved");
        state.ResumeTiming();
    }
    delete w;
}
BENCHMARK(BM_RegulatorSave)->Unit(benchmark::kMillisecond);

} // namespace
