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

// One save of a recorded sweep as the Save button makes it: 12,000 samples of 4 channels to
// the buffer file, the curve picture drawn and encoded, the loop picture taken over, the row
// and the regulator's date in one transaction, every file on the local disk and synced.
void BM_SaveMeasurement(benchmark::State& state)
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

        const int m = 12000;
        std::vector<std::vector<float>> k(4, std::vector<float>(m));
        for (int i = 0; i < m; ++i) {
            const float t = static_cast<float>(i);
            k[0][i] = 8.0f * std::sin(t / 2400.0f * 6.2831853f);
            k[1][i] = 9.5f + 0.001f * static_cast<float>(i % 50);
            k[2][i] = 200.0f - t * 0.001f;
            k[3][i] = static_cast<float>((i / 1200) % 2);
        }
        QImage schleife(600, 400, QImage::Format_RGB32);
        schleife.fill(Qt::white);
        const QByteArray schleifenbild = jpeg(schleife);
        qint64 letzte = 0;
        for (auto _ : state) {
            Messdatensatz s;
            s.GeraeteID = 7;
            s.Datum = QDateTime::currentDateTime();
            s.ergebnisse = {-3.5f, 4.2f, 9.1f, 9.8f, 3.4f, 200.f};
            s.Atemarbeit = 1.2;
            std::vector<Bufferdatei::Schreibkanal> kanaele;
            for (const auto& w : k)
                kanaele.push_back({QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), w});
            s.Bufferdatei = Bufferdatei::schreiben(kanaele, m, 0.001f, s.Datum);
            QImage kurve(800, 300, QImage::Format_RGB32);
            kurve.fill(Qt::white);
            {
                QPainter p(&kurve);
                for (int i = 1; i < m; i += 15)
                    p.drawLine(i / 15 - 1, 150 - static_cast<int>(k[0][i - 1] * 15), i / 15,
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
BENCHMARK(BM_SaveMeasurement)->Unit(benchmark::kMillisecond);

} // namespace
