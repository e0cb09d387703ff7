#include "benchprogramm.h"
#include "exchange/Wartungsliste.h"

#include "core/Format.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 20,000 owners with 100,000 regulators: inspected ones (ISO dates), never inspected ones (some
// with the typed creation date of a chip card import), owners told and not told; about one in
// twelve falls due in the month asked for.
struct Bestand : Benchprogramm
{
    Bestand()
        : Benchprogramm("wartungsliste_bench")
    {
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Adresse (AdressID, Firma, Anrede, Vorname, Name, email, strasse, plz, ort) "
                                 "values (?, ?, 'Herr', 'Max', ?, 'kunde@example.org', 'Hafenweg 1', '20457', 'Hamburg')"));
        for (int i = 1; i <= 20000; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Tauchbasis %1").arg(i));
            q.addBindValue(QStringLiteral("Müller %1").arg(i % 997));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, ChipID, EigentuemerID, geprueft, erstellt, "
                                 "Checkintervall, benachrichtigt) values (?, ?, 'ABC0000001', ?, ?, ?, 12, ?)"));
        const QDate basis(2025, 1, 1);
        for (int i = 1; i <= 100000; ++i) {
            const QDate d = basis.addDays(i % 365);
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("SN-%1").arg(i));
            q.addBindValue(1 + i % 20000);
            q.addBindValue(i % 3 == 0 ? QVariant() : QVariant(d.toString(QStringLiteral("yyyy-MM-dd 10:00:00"))));
            q.addBindValue(i % 6 == 0 ? d.toString(QStringLiteral("dd.MM.yyyy")) : d.toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(i % 2);
            q.exec();
        }
        db.commit();
    }
};

Bestand& bestand()
{
    static Bestand b;
    return b;
}

void BM_Wartungsliste(benchmark::State& state)
{
    Bestand& b = bestand();
    int zeilen = 0;
    for (auto _ : state) {
        const Wartungsliste w = Wartungsliste_erstellen(b.db, QDate(2026, 3, 1), QDate(2026, 3, 31), b.dir.path());
        if (!w.fehler.isEmpty())
            state.SkipWithError(w.fehler.toStdString().c_str());
        zeilen = w.zeilen;
    }
    state.counters["rows"] = zeilen;
    // The same list as ever: its rows, and one due date (inspected 1 Mar 2025 at 10:00, due 366
    // days later), written as the regional short date.
    if (zeilen != 7078)
        state.SkipWithError(("expected 7078 rows, got " + std::to_string(zeilen)).c_str());
    QSqlQuery q(b.db);
    q.exec(QStringLiteral("select Wartungsdatum from Temp_Mailing where geraeteid = 59"));
    const QString soll = Format(QDate(2026, 3, 2), QStringLiteral("Short Date"));
    if (!q.next() || q.value(0).toString() != soll)
        state.SkipWithError(("device 59 is not due on " + soll.toStdString()).c_str());
}
BENCHMARK(BM_Wartungsliste)->Unit(benchmark::kMillisecond);

} // namespace
