/*
 * Measures importing a generated basis-data text into the benchmark database, once into emptied
 * tables and once over rows that are already there. basisdatentext builds the text from
 * Basisdaten::tabellen(): a general section with each table's count key, then one section per
 * record. Bestand keeps that text and the database once per process, and leeren empties every
 * listed table. Each timed iteration parses the text into a Basisdatendatei and hands it to
 * Basisdaten::importieren.
 */
#include "benchprogramm.h"
#include "exchange/Basisdaten.h"

#include <QSqlQuery>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// A basis-data text of 20,000 records spread over the 17 tables, every table with its count.
QString basisdatentext()
{
    const auto tabellen = Basisdaten::tabellen();
    // Rounded up so that the tables together reach 20,000. With 17 tables each gets 20000 / 17 + 1
    // = 1177, and the min on the next lines cuts the last table to 20000 - 16 × 1177 = 1168.
    const int jeTabelle = 20000 / int(tabellen.size()) + 1;
    QString allgemein = QStringLiteral("[Allgemein]\r\nDownloadDatum=12.12.2026\r\n");
    QString saetze;
    int gesamt = 0;
    for (const Basisdaten::Tabelle& t : tabellen) {
        const int n = std::min(jeTabelle, 20000 - gesamt);
        gesamt += n;
        // Counts go into the general text and records into a separate string, and the two are
        // joined only at the end, so every count comes before the first record.
        allgemein += QLatin1String(t.countKey) + QStringLiteral("=%1\r\n").arg(n);
        for (int i = 1; i <= n; ++i) {
            saetze += u'[' + QLatin1String(t.name) + QString::number(i) + QStringLiteral("]\r\n");
            for (const Basisdaten::Feld& f : t.felder) {
                QString w;
                // The key field takes the record number, so keys are unique within a table. A
                // second key is fixed at 1, numeric fields get a decimal comma such as "37,5", and
                // text fields carry a comma and a single quote.
                if (qstrcmp(f.name, t.key) == 0)
                    w = QString::number(i);
                else if (t.key2 && qstrcmp(f.name, t.key2) == 0)
                    w = QStringLiteral("1");
                else if (f.zahl)
                    w = QStringLiteral("%1,5").arg(i % 100);
                else
                    w = QStringLiteral("Text %1 mit Komma, und 'Hochkomma'").arg(i);
                saetze += QLatin1String(f.name) + u'=' + w + QStringLiteral("\r\n");
            }
        }
    }
    return allgemein + saetze;
}

struct Bestand : Benchprogramm
{
    Bestand()
        : Benchprogramm("basisdaten_bench")
        , text(basisdatentext())
    {
    }
    // Deletes the rows of every listed table through the open connection, one statement per table
    // and outside any transaction.
    void leeren()
    {
        for (const Basisdaten::Tabelle& t : Basisdaten::tabellen())
            QSqlQuery(db).exec(QStringLiteral("delete from ") + QLatin1String(t.name));
    }
    QString text;
};

Bestand& bestand()
{
    static Bestand b;
    return b;
}

// Range 0: into a fresh database (every record inserted); 1: the same file again (all updates).
void BM_BasisdatenImport(benchmark::State& state)
{
    Bestand& b = bestand();
    const bool erneut = state.range(0) == 1;
    // Both cases start from empty tables. The update case then imports once, untimed, so every
    // timed import finds all of its rows already present.
    b.leeren();
    if (erneut) {
        const Basisdaten::Basisdatendatei datei(b.text);
        if (!Basisdaten::importieren(b.db, datei).erfolg)
            state.SkipWithError("the first import failed");
    }
    for (auto _ : state) {
        if (!erneut) {
            // For the fresh case the emptying is left out of the timing, so each timed import
            // inserts every record.
            state.PauseTiming();
            b.leeren();
            state.ResumeTiming();
        }
        // Parsing the text is part of the timed work, together with the import.
        const Basisdaten::Basisdatendatei datei(b.text);
        const Basisdaten::Ergebnis e = Basisdaten::importieren(b.db, datei);
        if (!e.erfolg)
            state.SkipWithError(e.fehler.toStdString().c_str());
    }
}
BENCHMARK(BM_BasisdatenImport)->ArgName("erneut")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
