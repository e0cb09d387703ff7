/*
 * Times creating and resuming an inspection run through PergRepository on generated checklist rows
 * and stored runs. Pruefungen, built once by daten(), writes methods, instructions, checklist
 * rows, runs with their steps, one regulator and one measurement in one transaction, and keeps its
 * connection open for both benchmarks. BM_InspectionCreate calls anlegen and then schritte, and
 * deletes the new run untimed. BM_InspectionResume reads the head, the steps and a measurement of
 * the last stored run.
 */
#include "benchprogramm.h"
#include "inspection/PergRepository.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// With 60 rows per type, type 777 covers i = 46,560 to 46,619, which is PrID 46,561 to 46,620.
constexpr qint64 kTyp = 777;

// 60,000 checklist rows over 1,000 types (60 steps each; OEM rows: every other one, and all of type 777), the methods and
// instructions in language 2 on bench 1, and 100,000 stored runs of 20 steps each but the
// last, which has the 60 steps of type 777 and a measurement on step 30. Built once per process.
struct Pruefungen : Benchprogramm
{
    Pruefungen()
        : Benchprogramm("inspection_bench")
    {
        QSqlQuery q(db);
        Transaktion t(db);
        for (int m = 1; m <= 12; ++m) {
            // Each method 1 to 12 gets a language-2 name and a place on bench 1; arg fills both %1
            // with the same number.
            q.exec(QStringLiteral("insert into Methoden (methodenid) values (%1)").arg(m));
            q.exec(QStringLiteral("insert into MethodenSP (methodenid, spid, bez, zs_param1) values (%1, 2, 'Method %1', "
                                  "'Pressure')")
                       .arg(m));
            q.exec(QStringLiteral("insert into BaenkeMethoden (bankid, methodenid) values (1, %1)").arg(m));
        }
        for (int a = 1; a <= 100; ++a) {
            q.exec(QStringLiteral("insert into Anweisungen (AnweisungsID) values (%1)").arg(a));
            q.exec(QStringLiteral("insert into AnweisungenSP (AnweisungsID, spid, bez) values (%1, 2, 'Instruction %1')")
                       .arg(a));
        }
        QSqlQuery p(db);
        p.prepare(QStringLiteral("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, MethodenID, "
                                 "AnweisungsID) values (?, ?, ?, ?, 2.5, ?, ?)"));
        for (int i = 0; i < 60000; ++i) {
            const qint64 typ = i / 60 + 1;
            p.addBindValue(i + 1);
            // For odd i the condition is true, so odd rows and every row of kTyp get owner 200000
            // and the rest get the station 100001.
            p.addBindValue(typ == kTyp || i % 2 ? 200000 : 100001);
            p.addBindValue(typ);
            // Step numbers are stored as text, 1 to 60. Methods cycle through 1 to 12 and
            // instructions through 1 to 100, so every row refers to a seeded method and
            // instruction.
            p.addBindValue(QString::number(i % 60 + 1));
            p.addBindValue(i % 12 + 1);
            p.addBindValue(i % 100 + 1);
            p.exec();
        }
        QSqlQuery r(db);
        // Both statements are prepared once and rebound for each of the 100,000 runs and their
        // steps.
        r.prepare(QStringLiteral("insert into Perg (PergID, GeraeteID, Datum, status) values (?, 1, '2026-01-01', ?)"));
        QSqlQuery s(db);
        s.prepare(QStringLiteral("insert into Pergschritte (PergID, PrID, Schritt, bez, Methodenid, Messid) "
                                 "values (?, ?, ?, 'step', 2, ?)"));
        for (qint64 i = 1; i <= 100000; ++i) {
            const qint64 id = 100001000000LL + i;
            const bool letzte = i == 100000;
            r.addBindValue(id);
            // Every run but the last has status -1.
            r.addBindValue(letzte ? 46620 + 40 : -1);
            r.exec();
            for (int k = 1; k <= (letzte ? 60 : 20); ++k) {
                s.addBindValue(id);
                s.addBindValue(letzte ? 46620 + k : k);
                s.addBindValue(QString::number(k));
                // Only step 30 of the last run points to a measurement, the one inserted below;
                // every other step stores 0.
                s.addBindValue(letzte && k == 30 ? 100001000555LL : 0LL);
                s.exec();
            }
        }
        // All runs refer to GeraeteID 1, so this one regulator of type 777 serves every run.
        q.exec(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID) values (1, 'SN', 777, 0)"));
        q.exec(QStringLiteral("insert into Messung (MessID, GeraeteID, Datum, Atemweg_min) values (100001000555, 1, "
                              "'2026-01-01 10:00:00', '-5')"));
        t.commit();
    }
};

Pruefungen& daten()
{
    static Pruefungen p;
    return p;
}

// What Access(1) asks of the database: the run row and its 60 steps, then the steps read for the grid.
void BM_InspectionCreate(benchmark::State& state)
{
    Pruefungen& d = daten();
    PergRepository repo(d.db);
    // The values 100001, 2 and 1 match the station number, the language of the SP rows and the
    // bench of BaenkeMethoden seeded above.
    const Checklistenfilter f{kTyp, 100001, 2, 1};
    for (auto _ : state) {
        const Expansion e = repo.anlegen(1, Checkliste::OEM, f, QDateTime::currentDateTime());
        const auto s = repo.schritte(e.PergID);
        benchmark::DoNotOptimize(s);
        // The check and the cleanup are untimed. Removing the new run and its steps keeps the
        // tables the same size, so each timed anlegen starts from the same data.
        state.PauseTiming();
        if (e.schritte != 60 || !s || s->size() != 60)
            state.SkipWithError("not the 60 OEM steps of the type");
        repo.Perg_loeschen(e.PergID);
        QSqlQuery q(d.db);
        // The run's Pergschritte rows are also deleted here directly, by PergID.
        q.prepare(QStringLiteral("delete from Pergschritte where PergID = ?"));
        q.addBindValue(e.PergID);
        q.exec();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InspectionCreate)->Unit(benchmark::kMillisecond);

// What a resume reads: the regulator of the run, its 60 steps and the last measurement.
void BM_InspectionResume(benchmark::State& state)
{
    Pruefungen& d = daten();
    PergRepository repo(d.db);
    // 100001000000 + 100000 is the last seeded run, the one with 60 steps and the measurement on
    // step 30.
    const qint64 id = 100001100000LL;
    for (auto _ : state) {
        const auto k = repo.kopf(id);
        const auto s = repo.schritte(id);
        const auto m = repo.messung(100001000555LL);
        benchmark::DoNotOptimize(m);
        // The check sits inside the timed loop, so its cost counts toward each resume.
        if (!k || !s || s->size() != 60 || !m)
            state.SkipWithError("run not read");
    }
}
BENCHMARK(BM_InspectionResume)->Unit(benchmark::kMillisecond);

} // namespace
