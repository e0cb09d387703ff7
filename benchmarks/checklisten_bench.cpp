/*
 * Times the checklist window's fill and the saving of one type's checklist against generated test
 * plans. Pruefplaene, built once by pruefplaene(), sets language 2 and bench 0. It writes a maker,
 * types, methods, bench assignments, instructions and checklist rows in one transaction, then
 * releases its connection so the window and the repository open their own. BM_ChecklistFill
 * refills the window for kTyp on each iteration. BM_ChecklistSave opens another connection, reads
 * the type's steps once, changes their first parameter and writes them all back on each iteration.
 */
#include "benchprogramm.h"
#include "inspection/Checklisten.h"
#include "inspection/frmchecklists.h"

#include <QSqlQuery>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

// Type 150 lies in 101 to 200, whose rows belong to owner 100001. That is the station number
// Benchprogramm sets, so these 200 steps are the station's own.
constexpr qint64 kTyp = 150;

// 300 regulator types with 200 steps each, 60,000 checklist rows of three owners, 20 methods of
// which bench 0 runs every other one, 40 instructions; built once per process.
struct Pruefplaene : Benchprogramm
{
    Pruefplaene()
        : Benchprogramm("checklisten_bench")
    {
        // Set before the data, so that language 2 matches the spid of the rows written here and
        // bench 0 matches those in baenkemethoden.
        G().cfg.SprachID = 2;
        G().cfg.BankID = 0;
        Transaktion t(db);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (1, 'Maker')"));
        q.prepare(QStringLiteral("insert into geraetetypen (typid, oemid, typbez, stufe) values (?, 1, ?, 2)"));
        for (int i = 1; i <= 300; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Type-%1").arg(i, 3, 10, QLatin1Char('0')));
            q.exec();
        }
        for (int m = 0; m < 20; ++m) {
            q.prepare(QStringLiteral("insert into methoden (methodenid) values (?)"));
            q.addBindValue(m);
            q.exec();
            q.prepare(QStringLiteral("insert into methodensp (methodenid, spid, bez, einheit, zs_param1, zs_param2) "
                                     "values (?, 2, ?, 'mbar', 'Pressure', ?)"));
            q.addBindValue(m);
            q.addBindValue(QStringLiteral("Method %1").arg(m));
            // Every third method (0, 3, …, 18) gets a second parameter name; the others store
            // null.
            q.addBindValue(m % 3 == 0 ? QVariant(QStringLiteral("Time")) : QVariant());
            q.exec();
            // Only even-numbered methods are on bench 0, which is 10 of the 20.
            if (m % 2 == 0) {
                q.prepare(QStringLiteral("insert into baenkemethoden (bankid, methodenid) values (0, ?)"));
                q.addBindValue(m);
                q.exec();
            }
        }
        for (int a = 0; a < 40; ++a) {
            // Instruction 0 keeps id 0, and the others get 100001000001 to 100001000039. These are
            // the ids the checklist rows refer to further down.
            const qint64 id = a == 0 ? 0 : 100001000000LL + a;
            q.prepare(QStringLiteral("insert into anweisungen (AnweisungsID) values (?)"));
            q.addBindValue(id);
            q.exec();
            q.prepare(QStringLiteral("insert into anweisungensp (AnweisungsID, spid, bez) values (?, 2, ?)"));
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("Instruction %1").arg(a));
            q.exec();
        }
        // The own steps of every type, and makers' steps of the same types under other owners.
        q.prepare(QStringLiteral("insert into pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, Param2, "
                                 "MethodenID, AnweisungsID, created_date) values (?, ?, ?, ?, 2.5, 3, ?, ?, "
                                 "'2026-01-01 10:00:00')"));
        qint64 n = 0;
        for (int typ = 1; typ <= 300; ++typ) {
            for (int s = 0; s < 200; ++s, ++n) {
                // PrID is owner × 1,000,000 + n + 1, with n counting 0 to 59,999, so it stays
                // unique. Type 150, step 0 has n = 149 × 200 = 29,800 and PrID 100001029801.
                const qint64 owner = typ <= 100 ? 200001 : (typ <= 200 ? 100001 : 300001);
                q.addBindValue(owner * 1000000 + n % 1000000 + 1);
                q.addBindValue(owner);
                q.addBindValue(typ);
                q.addBindValue(QString::number(s + 1));
                // Methods cycle through all 20, so steps with an even s use a method on bench 0.
                // Every 40th step refers to instruction 0.
                q.addBindValue(s % 20);
                q.addBindValue(s % 40 == 0 ? 0 : 100001000000LL + s % 40);
                q.exec();
            }
        }
        t.commit();
        schliessen();
    }
};

Pruefplaene& pruefplaene()
{
    static Pruefplaene p;
    return p;
}

// The checklist window's fill of a type with 200 own steps: the query with its joins and bench
// markers, and the grid with its labels and greyed cells.
void BM_ChecklistFill(benchmark::State& state)
{
    pruefplaene();
    frmchecklists w;
    for (auto _ : state) {
        w.Pruefliste_fuellen(kTyp);
        benchmark::DoNotOptimize(w.PruefListe->rowCount());
    }
    // Checked once after timing, so a wrong fill does not change the measured iterations; the grid
    // is expected to hold 201 rows for the 200 steps.
    if (w.PruefListe->rowCount() != 201)
        state.SkipWithError("the checklist did not have its 200 steps");
}
BENCHMARK(BM_ChecklistFill)->Unit(benchmark::kMillisecond);

// Writing back the 200 steps of the shown checklist in one transaction.
void BM_ChecklistSave(benchmark::State& state)
{
    pruefplaene();
    // A connection of its own, since the seed connection was released. The inner block ends the
    // repository before the handle is dropped and the connection is closed.
    QSqlDatabase db = DB_oeffnen(QStringLiteral("speichern"));
    {
        Checklisten::Repository repo(db, G().ident.Stationsnummer, G().cfg.SprachID, G().cfg.BankID);
        // A failed read yields an empty vector, which the size check below reports.
        QVector<Checklisten::Schritt> schritte = repo.schritte(kTyp).value_or(QVector<Checklisten::Schritt>{});
        if (schritte.size() != 200)
            state.SkipWithError("the checklist did not have its 200 steps");
        for (Checklisten::Schritt& s : schritte)
            s.Param[0] = 7.5;
        for (auto _ : state) {
            if (!repo.speichern(kTyp, schritte))
                state.SkipWithError("the save failed");
        }
    }
    db = QSqlDatabase();
    DB_schliessen(QStringLiteral("speichern"));
}
BENCHMARK(BM_ChecklistSave)->Unit(benchmark::kMillisecond);

} // namespace
