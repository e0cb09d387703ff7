#include "archive/frmMessungOeffnen.h"
#include "benchprogramm.h"

#include <QLineEdit>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTreeView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// A program directory whose database holds 20,000 regulators of 20 types and 100,000 stored
// measurements, five per regulator. Built once per process.
struct Archiv : Benchprogramm
{
    Archiv()
        : Benchprogramm("archive_bench")
    {
        Transaktion t(db);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        q.prepare(QStringLiteral("insert into geraetetypen (typid, oemid, typbez, stufe) values (?, 1, ?, 2)"));
        for (int i = 1; i <= 20; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Type-%1").arg(i));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into adresse (adressid, firma, name, uartid) values (?, ?, ?, 0)"));
        for (int i = 1; i <= 2000; ++i) {
            q.addBindValue(100001000000LL + i);
            q.addBindValue(QStringLiteral("Diveshop %1").arg(i));
            q.addBindValue(QStringLiteral("Customer%1").arg(i));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into geraete (geraeteid, seriennr, chipid, typid, eigentuemerid) "
                                 "values (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 20000; ++i) {
            q.addBindValue(100001000000LL + i);
            q.addBindValue(QStringLiteral("SN%1").arg(i * 7919 % 20000, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("ZEM%1").arg(i, 10, 10, QLatin1Char('0')));
            q.addBindValue(i % 20 + 1);
            q.addBindValue(100001000000LL + i % 2000 + 1);
            q.exec();
        }
        // Measurements in the order they were taken: the five of a regulator lie far apart.
        q.prepare(QStringLiteral("insert into messung (messid, geraeteid, datum, atemweg_min, atemweg_max, "
                                 "mitteldruck_min, mitteldruck_max, atemarbeit, cpoint) "
                                 "values (?, ?, ?, '-3.5', '12', '8.2', '9', '1.23', '3.4')"));
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        for (int i = 1; i <= 100000; ++i) {
            q.addBindValue(100001000000LL + i);
            q.addBindValue(100001000000LL + (i * 7) % 20000 + 1);
            q.addBindValue(start.addSecs(i * 600LL).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.exec();
        }
        t.commit();
        schliessen();
    }
};

Archiv& archiv()
{
    static Archiv a;
    return a;
}

// The Open Measurement window's search as the user runs it: part of a serial number typed,
// Search clicked (regulator list filled and sorted), the first regulator found chosen (its
// measurements listed with their values in the display unit, its owner shown). Arg 0: part of
// a serial number; arg 1: all boxes empty, which lists every regulator.
void BM_MeasurementSearch(benchmark::State& state)
{
    archiv();
    const bool alle = state.range(0) == 1;
    frmMessungOeffnen w;
    int n = 0;
    int64_t gefunden = 0;
    for (auto _ : state) {
        w.txtFindeSerienNr->setText(alle ? QString() : QString::number(1000 + (n++ * 37) % 9000));
        w.CmdSearch_Click();
        if (w.Geraeteliste->model()->rowCount() > 0) {
            w.Geraeteliste->selectionModel()->select(w.Geraeteliste->model()->index(0, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
            gefunden += w.Messungenliste->topLevelItemCount();
        }
        benchmark::DoNotOptimize(gefunden);
    }
    state.SetLabel(alle ? "every regulator listed" : "part of a serial number");
    state.counters["measurements listed"] = benchmark::Counter(static_cast<double>(gefunden), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeasurementSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
