#include "archive/Messungspeichern.h"
#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Globals.h"
#include "core/Programmverzeichnis.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

QByteArray jpeg(const QImage& bild)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    bild.save(&b, "JPG");
    return bytes;
}

// One save of a recorded sweep as the Save button makes it: m samples of 4 channels at xSchritt
// seconds to the buffer file, the curve picture drawn and encoded, the loop picture taken over,
// the row and the regulator's date in one transaction, every file on the local disk and synced.
void speichern(benchmark::State& state, int m, float xSchritt, bool langzeit)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "speichern_bench";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    QTemporaryDir dir;
    qputenv("ZEMBRA_HOME", dir.path().toLocal8Bit());
    resetState();
    Programmverzeichnis::einrichten(dir.path());
    G().Programmpfad = dir.path() + u'/';
    G().cfg.DBVerbindung = G().Programmpfad + QStringLiteral("ZEMBRA.db");
    const QString daten = G().Programmpfad + QStringLiteral("BUFFER");
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("bench"));
        Datenbank_aktualisieren(db);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into Geraete (GeraeteID, geprueft) values (7, '2020-01-01 00:00:00')"));

        // Breathing by a 2.4-s cycle, whatever the sample period.
        const float proZyklus = 2.4f / xSchritt;
        std::vector<std::vector<float>> k(4, std::vector<float>(static_cast<size_t>(m)));
        for (int i = 0; i < m; ++i) {
            const float t = static_cast<float>(i);
            k[0][i] = 8.0f * std::sin(t / proZyklus * 6.2831853f);
            k[1][i] = 9.5f + 0.001f * static_cast<float>(i % 50);
            k[2][i] = 200.0f - t * 0.001f;
            k[3][i] = static_cast<float>((i / 1200) % 2);
        }
        QImage schleife(600, 400, QImage::Format_RGB32);
        schleife.fill(Qt::white);
        const QByteArray schleifenbild = jpeg(schleife);
        // The chart is 800 pixels wide: one line per pixel column.
        const int schritt = std::max(1, m / 800);
        qint64 letzte = 0;
        for (auto _ : state) {
            Messdatensatz s;
            s.GeraeteID = 7;
            s.Datum = Wandzeit::jetzt();
            s.tiv = 2400;
            s.LzMessung = langzeit;
            s.ergebnisse = {-3.5f, 4.2f, 9.1f, 9.8f, 3.4f, 200.f};
            s.Atemarbeit = 1.2;
            std::vector<Bufferdatei::Schreibkanal> kanaele;
            for (const auto& w : k)
                kanaele.push_back({QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), w});
            s.Bufferdatei = Bufferdatei::schreiben(kanaele, m, xSchritt, s.Datum);
            QImage kurve(800, 300, QImage::Format_RGB32);
            kurve.fill(Qt::white);
            {
                QPainter p(&kurve);
                for (int i = schritt; i < m; i += schritt)
                    p.drawLine(i / schritt - 1, 150 - static_cast<int>(k[0][i - schritt] * 15), i / schritt,
                               150 - static_cast<int>(k[0][i] * 15));
            }
            s.Kurvenbild = jpeg(kurve);
            s.Schleifenbild = schleifenbild;
            letzte = Messung_ablegen(db, s, QStringLiteral("000001"), daten).Messid;
            benchmark::DoNotOptimize(letzte);
        }
        if (letzte == 0)
            state.SkipWithError("save failed");
    }
    DB_schliessen(QStringLiteral("bench"));
}

void BM_SaveMeasurement(benchmark::State& state)
{
    speichern(state, 12000, 0.001f, false);
}
BENCHMARK(BM_SaveMeasurement)->Unit(benchmark::kMillisecond);

// A ten-minute long-term sweep as recorded: the argument is its number of samples (6,000 at
// 100 ms, 600,000 at 1 ms).
void BM_LzSave(benchmark::State& state)
{
    const auto m = static_cast<int>(state.range(0));
    speichern(state, m, 600.0f / static_cast<float>(m), true);
}
BENCHMARK(BM_LzSave)->Arg(6000)->Arg(600000)->Unit(benchmark::kMillisecond);

} // namespace
