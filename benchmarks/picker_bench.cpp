/*
 * Fills a temporary program database once with 20 types, 20,000 addresses and 100,000 regulators
 * whose owners point at those addresses, then times one search in each of two picker windows. The
 * data is built by the first call to bestand() and kept for the whole process. The windows are
 * made before the timed loop, so only the search and the filling of the list are measured.
 */
#include "benchprogramm.h"
#include "regulators/frmRegulatorSearch.h"
#include "regulators/frmSearchadress.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// A program directory whose database holds 100,000 regulators over 20 types and 20,000
// customer addresses. Built once per process.
struct Bestand : Benchprogramm
{
    Bestand()
        : Benchprogramm("picker_bench")
    {
        Transaktion t(db);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Alpha')"));
        q.prepare(QStringLiteral("insert into geraetetypen (typid, oemid, typbez, stufe) values (?, 1, ?, ?)"));
        for (int i = 1; i <= 20; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Type-%1").arg(i));
            q.addBindValue(i % 2 + 1);
            q.exec();
        }
        q.prepare(QStringLiteral("insert into adresse (adressid, firma, vorname, name, ort, uartid) "
                                 "values (?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 20000; ++i) {
            q.addBindValue(100001000000LL + i);
            // The multiplier scatters firm numbers: i = 1 gives Diveshop 07919 and i = 2 gives
            // Diveshop 15838, so firm order differs from id order.
            q.addBindValue(QStringLiteral("Diveshop %1").arg(i * 7919 % 20000, 5, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Eva"));
            q.addBindValue(QStringLiteral("Customer%1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Kiel"));
            q.addBindValue(i % 2);
            q.exec();
        }
        q.prepare(QStringLiteral("insert into geraete (geraeteid, seriennr, seriennr1, chipid, typid, typid1, "
                                 "eigentuemerid, hauptreglerid) values (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 100000; ++i) {
            q.addBindValue(100001000000LL + i);
            // The first-stage serial is scattered the same way (i = 1 gives SN007919), while the
            // second-stage FS number follows i in order.
            q.addBindValue(QStringLiteral("SN%1").arg(i * 7919 % 100000, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("FS%1").arg(i, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("ZEM%1").arg(i, 10, 10, QLatin1Char('0')));
            q.addBindValue(i % 20 + 1);
            q.addBindValue((i + 1) % 20 + 1);
            // Owners cycle through the 20,000 address ids: i = 1 gives 100001000002, i = 19999
            // gives 100001020000, and i = 20000 wraps to 100001000001.
            q.addBindValue(100001000000LL + i % 20000 + 1);
            // Every 50th regulator names the one inserted just before it as its main regulator;
            // all others have none.
            q.addBindValue(i % 50 == 0 ? QVariant(100001000000LL + i - 1) : QVariant());
            q.exec();
        }
        t.commit();
        schliessen();
    }
};

Bestand& bestand()
{
    static Bestand b;
    return b;
}

// One typed search through each picker window, as the Search button runs it: the query, the
// list filled, the first row picked with its owner shown. Arg 0: regulator picker, part of a
// second-stage serial number; arg 1: address picker, part of a surname.
void BM_PickerSearch(benchmark::State& state)
{
    bestand();
    const bool adressen = state.range(0) == 1;
    frmRegulatorSearch regler;
    frmSearchadress adresse;
    int n = 0;
    for (auto _ : state) {
        // The search text runs from 1000 to 9999 and then repeats, so consecutive iterations never
        // send the same query.
        const QString teil = QString::number(1000 + n++ % 9000);
        if (adressen) {
            // For n = 0 the text is mer100, which the padded surnames Customer10000 to
            // Customer10099 contain.
            adresse.txtFields1->setText(QStringLiteral("mer") + teil.left(3));
            adresse.CmdSearch_Click();
            benchmark::DoNotOptimize(adresse.Adressliste->topLevelItemCount());
        } else {
            regler.txtSnr->setText(teil);
            regler.CmdSearch_Click();
            benchmark::DoNotOptimize(regler.Geraeteliste->topLevelItemCount());
        }
    }
    state.SetLabel(adressen ? "20,000 addresses" : "100,000 regulators");
}
BENCHMARK(BM_PickerSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
