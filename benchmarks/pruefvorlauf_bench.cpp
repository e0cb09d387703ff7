/*
 * Builds, once per process, a database of 100,000 regulators, one in fifty of them owned by a
 * single customer. It then times how the customer wizard refills its regulator list for that
 * customer.
 */
#include "benchprogramm.h"
#include "inspection/frmPruefKunde.h"

#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// This is the address id of the listed customer; the address loop below creates it at i = 777.
constexpr qint64 kKunde = 100001000777;

// 100,000 regulators over 20 types and 1,000 owners; the customer 100001000777 owns 2,000 of
// them. Built once per process.
struct Reglerbestand : Benchprogramm
{
    Reglerbestand()
        : Benchprogramm("pruefvorlauf_bench")
    {
        Transaktion t(db);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        q.prepare(QStringLiteral("insert into geraetetypen (typid, oemid, typbez) values (?, 1, ?)"));
        for (int i = 1; i <= 20; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Type-%1").arg(i));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into adresse (adressid, name) values (?, ?)"));
        for (int i = 0; i < 1000; ++i) {
            q.addBindValue(100001000000LL + i);
            q.addBindValue(QStringLiteral("Customer %1").arg(i));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into geraete (geraeteid, chipid, seriennr, typid, eigentuemerid) "
                                 "values (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 100000; ++i) {
            // every 50th regulator is the customer's, the others spread over the other owners
            const qint64 eigentuemer = i % 50 == 0 ? kKunde : 100001000000LL + i % 1000 % 777;
            q.addBindValue(100001000000LL + i);
            q.addBindValue(QStringLiteral("012%1").arg(i, 10, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("SN-%1").arg(i));
            q.addBindValue(i % 20 + 1);
            q.addBindValue(eigentuemer);
            q.exec();
        }
        t.commit();
        schliessen();
    }
};

Reglerbestand& bestand()
{
    static Reglerbestand b;
    return b;
}

// The customer wizard lists the regulators of the chosen customer.
void BM_InspectionCustomerList(benchmark::State& state)
{
    bestand();
    // The window is made once and refilled on every iteration, so the check after the loop also
    // fails if a refill leaves earlier rows in the list.
    auto* w = new frmPruefKunde;
    for (auto _ : state) {
        w->ReglerlisteFuellen(static_cast<double>(kKunde));
        benchmark::DoNotOptimize(w->Geraeteliste->topLevelItemCount());
    }
    // 100,000 regulators divided by 50 gives the 2,000 rows expected.
    if (w->Geraeteliste->topLevelItemCount() != 2000)
        state.SkipWithError("the customer's list does not hold its 2,000 regulators");
    delete w;
}
BENCHMARK(BM_InspectionCustomerList)->Unit(benchmark::kMillisecond);

} // namespace
