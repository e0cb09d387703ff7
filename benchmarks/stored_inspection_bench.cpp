#include "benchprogramm.h"
#include "inspection/frmPerg.h"
#include "inspection/frmPergOeffnen.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kRegler = 100001000250;  // one of 500 regulators, each with 200 runs
constexpr qint64 kLauf = 100001025001;    // one of 50,000 runs, each with 60 steps

// 500 regulators with 200 stored runs each (100,000 runs, taken in turn so that a regulator's
// runs lie far apart), and 3 million step rows: 60 for each of the first 50,000 runs, every
// tenth step with a measurement. Built once per process.
struct Gespeicherte : Benchprogramm
{
    Gespeicherte()
        : Benchprogramm("stored_inspection_bench")
    {
        Transaktion t(db);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        q.exec(QStringLiteral("insert into geraetetypen (typid, oemid, typbez) values (1, 1, 'Type-1')"));
        q.exec(QStringLiteral("insert into adresse (adressid, name) values (100001000001, 'Customer')"));
        q.prepare(QStringLiteral("insert into geraete (geraeteid, seriennr, chipid, typid, eigentuemerid) "
                                 "values (?, ?, ?, 1, 100001000001)"));
        for (int i = 1; i <= 500; ++i) {
            q.addBindValue(100001000000LL + i);
            q.addBindValue(QStringLiteral("SN%1").arg(i));
            q.addBindValue(QStringLiteral("ZEM%1").arg(i, 10, 10, QLatin1Char('0')));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into perg (pergid, geraeteid, datum, endergebnis, status) values (?, ?, ?, 'OK', -1)"));
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        for (int i = 1; i <= 100000; ++i) {
            q.addBindValue(100001000000LL + i);
            q.addBindValue(100001000000LL + i % 500);
            q.addBindValue(start.addSecs(i * 600LL).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into pergschritte (pergid, prid, schritt, param1, bez, r1, methodenid, messid) "
                                 "values (?, ?, ?, 'Pressure: 2.5', 'Method', 'OK', 2, ?)"));
        for (int i = 1; i <= 50000; ++i) {
            for (int k = 1; k <= 60; ++k) {
                q.addBindValue(100001000000LL + i);
                q.addBindValue(k);
                q.addBindValue(QString::number(k));
                q.addBindValue(k % 10 == 0 ? 100001000000LL + k : 0LL);
                q.exec();
            }
        }
        t.commit();
        schliessen();
    }
};

Gespeicherte& daten()
{
    static Gespeicherte g;
    return g;
}

// The list of a chosen regulator's runs, newest first with their results, as the window fills it.
void BM_StoredInspectionList(benchmark::State& state)
{
    daten();
    frmPergOeffnen w;
    for (auto _ : state) {
        w.Pergs_anzeigen(static_cast<double>(kRegler));
        if (w.Messungenliste->topLevelItemCount() != 200)
            state.SkipWithError("not the 200 runs of the regulator");
    }
}
BENCHMARK(BM_StoredInspectionList)->Unit(benchmark::kMillisecond);

// A stored run opened in the view: its header (outer joins) and its 60 steps in the grid.
void BM_StoredInspectionView(benchmark::State& state)
{
    daten();
    frmPerg f;
    for (auto _ : state) {
        f.Perg_oeffnen(static_cast<double>(kLauf));
        if (f.modell().rowCount() != 60 || f.txtChipcardid->text().isEmpty())
            state.SkipWithError("run not read");
    }
}
BENCHMARK(BM_StoredInspectionView)->Unit(benchmark::kMillisecond);

} // namespace
