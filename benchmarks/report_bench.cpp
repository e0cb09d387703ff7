// Rendering one page of a print control file on the preview: the file is read from its first
// line at every paging, so a page must come out well inside a click.
#include "benchprogramm.h"

#include "report/Malflaeche.h"
#include "report/Steuerdatei.h"

#include <benchmark/benchmark.h>

namespace {

class Umgebung final : public Berichtsumgebung
{
public:
    QString Pufferverzeichnis() const override { return {}; }
    QString Text(const QString& s) const override { return s; }
    void Meldung(const QString& t) override { meldungen << t; }
    bool offen(Fenster) const override { return false; }
    std::optional<QString> Feld(Fenster, const QString&) const override { return std::nullopt; }
    std::optional<int32_t> Feldfarbe(Fenster, const QString&) const override { return std::nullopt; }
    QStringList meldungen;
};

// Three pages of 100 lines each: page set-up, a grid, fonts and wrapped texts.
QByteArray dreihundertZeilen()
{
    QByteArray d;
    int zeilen = 0;
    for (int seite = 1; seite <= 3; ++seite) {
        d += "Seite " + QByteArray::number(seite) + "\r\n";
        d += "Seitengroesse_festlegen 297,210\r\nSeitenraender_einstellen 20,20,15,15\r\nRaster 5,5\r\n";
        zeilen += 4;
        int n = 0;
        while (zeilen < seite * 100) {
            if (n % 10 == 0)
                d += "Schrift Arial," + QByteArray::number(8 + n % 4) + ",True,0,0,0\r\n";
            else
                d += "Drucken \"Zeile " + QByteArray::number(n)
                     + " mit einem Text, der sich ueber mehrere Zeilen der schmalen Spalte umbricht\","
                     + QByteArray::number(n % 3 * 60) + "," + QByteArray::number(n * 2.5) + ",0,1\r\n";
            ++n;
            ++zeilen;
        }
    }
    return d;
}

void BM_Steuerdatei_Seite(benchmark::State& state)
{
    Benchprogramm programm("report_bench");
    const QByteArray datei = dreihundertZeilen();
    Umgebung u;
    Vorschauflaeche vorschau;
    Pr pr;
    pr.Ansicht = &vorschau;
    Seitenansicht interpreter(pr, u);
    Seitenzustand z;
    z.lblSeite = QStringLiteral("3");
    for (auto _ : state) {
        interpreter.rendern(QStringLiteral("Bench.prt"), datei, z);
        benchmark::DoNotOptimize(vorschau.bild().constBits());
    }
    if (!u.meldungen.isEmpty())
        state.SkipWithError(u.meldungen.first().toStdString().c_str());
}
BENCHMARK(BM_Steuerdatei_Seite)->Unit(benchmark::kMillisecond);

} // namespace
