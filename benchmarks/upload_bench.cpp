/*
 * Sets up a database once per process with changed addresses, regulators with their rights and
 * measurements, then times the upload export for station 100001 from a fixed cut-off date. The
 * fill runs in the constructor of the function-local static reached through bestand(), so it
 * happens on the first benchmark call, before the timed loop starts. The database handle comes
 * from the Benchprogramm base. Each iteration writes the whole export anew. An export that reports
 * an error skips the run with its text, and the byte count of the last export is reported as a
 * counter.
 */
#include "benchprogramm.h"
#include "exchange/Uploadexport.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// 5,000 changed addresses, 5,000 changed regulators with two rights each and 20,000 changed
// measurements of station 100001, all after the cut-off.
struct Bestand : Benchprogramm
{
    Bestand()
        : Benchprogramm("upload_bench")
    {
        // One transaction around all 35,000 inserts, committed at the end of the constructor.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Adresse (AdressID, Firma, Name, Vorname, strasse, plz, ort, email, "
                                 "created_date, updated_date) values (?, ?, ?, 'Max', 'Hafenstraße 1', '20457', "
                                 "'Hamburg', 'kunde@example.org', '2026-11-01 08:00:00', '2026-12-11 08:00:00')"));
        // Addresses get the ids 100001000001 to 100001005000, the same ids the regulators use as
        // owners.
        for (qint64 i = 1; i <= 5000; ++i) {
            q.addBindValue(100001000000 + i);
            q.addBindValue(QStringLiteral("Tauchbasis %1").arg(i));
            q.addBindValue(QStringLiteral("Müller %1").arg(i));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID, geprueft, "
                                 "Checkintervall, created_date, updated_date) values (?, ?, 7, ?, "
                                 "'2026-12-11 09:00:00', 12, '2026-11-01 08:00:00', '2026-12-11 09:00:00')"));
        QSqlQuery r(db);
        r.prepare(QStringLiteral("insert into Geraeterechte (GeraeteID, AdressID, reid) values (?, ?, ?)"));
        for (qint64 i = 1; i <= 5000; ++i) {
            q.addBindValue(100001000000 + i);
            q.addBindValue(QStringLiteral("SN-%1").arg(i));
            q.addBindValue(100001000000 + i);
            q.exec();
            // Each regulator gets two rights: one for address 100001 with reid 4, and one for its
            // own owner address with reid 1.
            for (const auto& [adresse, reid] : {std::pair<qint64, int>{100001, 4}, {100001000000 + i, 1}}) {
                r.addBindValue(100001000000 + i);
                r.addBindValue(adresse);
                r.addBindValue(reid);
                r.exec();
            }
        }
        q.prepare(QStringLiteral("insert into Messung (MessID, GeraeteID, Datum, LzMessung, typid_SNr1, SNr1, "
                                 "Atemweg_min, Atemweg_max, Mitteldruck_min, Mitteldruck_max, Flaschendruck, cpoint, "
                                 "Atemarbeit, AtemarbeitEin, AtemarbeitAus, Bemerkungen, Sensor3bez, Sensor3Einheit, "
                                 "updated_date, created_date) values (?, ?, '2026-12-11 10:00', 0, '2400', 'Revisor', "
                                 "'-2,5', '3,1', '9,2', '9,8', '200', '-1,9', '1,12', '0,61', '0,51', 'ohne Befund', "
                                 "'Flasche', 'bar', '2026-12-11 10:00:30', '2026-12-11 10:00:30')"));
        for (qint64 i = 1; i <= 20000; ++i) {
            q.addBindValue(100001000000 + i);
            // (i % 5000) + 1 spreads the 20,000 measurements over the 5,000 regulators, four each.
            // For example i = 4999 gives regulator 100001005000, and i = 5000 wraps to
            // 100001000001.
            q.addBindValue(100001000000 + (i % 5000) + 1);
            q.exec();
        }
        db.commit();
    }
};

Bestand& bestand()
{
    // Built on first use only, so every benchmark in the process shares one filled database.
    static Bestand b;
    return b;
}

void BM_UploadExport(benchmark::State& state)
{
    Bestand& b = bestand();
    // The cut-off of 1 Dec 2026 lies before every created and updated date written above, so all
    // rows count as changed.
    const QDateTime stichtag(QDate(2026, 12, 1), QTime(0, 0));
    // A fixed "now" makes every iteration export the same content.
    const QDateTime jetzt(QDate(2026, 12, 13), QTime(10, 0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const Uploadexport e = Uploadexport_schreiben(b.db, stichtag, QStringLiteral("100001"), jetzt);
        if (!e.ok())
            state.SkipWithError(e.fehler.toStdString().c_str());
        // Only the size of the last iteration's export is kept for the counter.
        bytes = e.daten.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UploadExport)->Unit(benchmark::kMillisecond);

} // namespace
