// Rendering one page of a print control file on the preview: the file is read from its first
// line at every paging, so a page must come out well inside a click.
#include "benchprogramm.h"

#include "core/Druckdialog.h"
#include "report/Malflaeche.h"
#include "report/Messgraph.h"
#include "report/Seitenansicht.h"
#include "report/Steuerdateien.h"
#include "report/frmSeitenansicht.h"

#include <QSqlQuery>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

// Answers the report interpreter's questions with fixed values: an empty data directory, texts
// returned unchanged, no window open and no field values. Every message is kept in meldungen, so
// the benchmark can fail on the first one.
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
        // Each page starts with four lines, its header and three set-up lines, and is then filled
        // up to a multiple of 100: page 1 goes from 4 to 100 lines and page 2 from 104 to 200.
        zeilen += 4;
        int n = 0;
        while (zeilen < seite * 100) {
            // n restarts on each page. Every tenth line sets the font size to 8 + n % 4 (n = 0
            // gives 8, n = 10 gives 10). The other lines print a long text at x = n % 3 * 60 and y
            // = n * 2.5, so n = 1 lands at 60, 2.5.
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
    programm.schliessen();
    const QByteArray datei = dreihundertZeilen();
    Umgebung u;
    Vorschauflaeche vorschau;
    Pr pr;
    pr.Ansicht = &vorschau;
    Seitenansicht interpreter(pr, u);
    Seitenzustand z;
    // The page label names page 3, the last of the three pages in the file.
    z.lblSeite = QStringLiteral("3");
    for (auto _ : state) {
        interpreter.rendern(QStringLiteral("Bench.prt"), datei, z);
        benchmark::DoNotOptimize(vorschau.bild().constBits());
    }
    // Any message collected by u during the runs fails the benchmark, with the first message given
    // as the error.
    if (!u.meldungen.isEmpty())
        state.SkipWithError(u.meldungen.first().toStdString().c_str());
}
BENCHMARK(BM_Steuerdatei_Seite)->Unit(benchmark::kMillisecond);

// A program with n customer addresses and the shipped control files in its data directory.
void adressen(Benchprogramm& p, int n)
{
    // The control files are set up in the data directory that the program was pointed at on the
    // line above.
    G().cfg.Pufferverzeichnis = p.dir.path() + QStringLiteral("/BUFFER");
    Steuerdateien_einrichten(G().cfg.Pufferverzeichnis);
    // All n inserts go into one transaction, which is committed before schliessen() is called.
    p.db.transaction();
    QSqlQuery q(p.db);
    q.prepare(QStringLiteral("INSERT INTO Adresse (AdressID, Firma, Anrede, Vorname, Name, strasse, plz, ort, "
                             "Televw, Telelokal, email) VALUES (?, ?, 'Herr', 'Jan', ?, ?, '12345', 'Ort', '0421', ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        // Ids start at 1000001. Firm names are padded to five digits (i = 7 gives Firma 00007), so
        // the names compare in the same order as i.
        q.addBindValue(1000000 + i);
        q.addBindValue(QStringLiteral("Firma %1").arg(i, 5, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Kunde %1").arg(i));
        q.addBindValue(QStringLiteral("Weg %1").arg(i));
        q.addBindValue(QString::number(5500 + i));
        q.addBindValue(QStringLiteral("kunde%1@example.org").arg(i));
        q.exec();
    }
    p.db.commit();
    p.schliessen();
}

// Page 1 of the address list over 20,000 addresses: the query and the layout of the page.
void BM_Adressliste_Seite(benchmark::State& state)
{
    Benchprogramm programm("report_bench");
    adressen(programm, 20000);
    // The preview is opened once, outside the loop. Each iteration renders its current page again,
    // and the dialog check afterwards fails the run on the first recorded call, giving that call's
    // text.
    Seitenansicht_zeigen(QStringLiteral("AdresslisteEN.prt"), false);
    frmSeitenansicht& f = frmSeitenansicht::instanz();
    for (auto _ : state) {
        f.Seitenansicht_rendern();
        benchmark::DoNotOptimize(f.seitenbild().constBits());
    }
    if (!Dialoge::aufrufe().empty())
        state.SkipWithError(Dialoge::aufrufe().front().text.toStdString().c_str());
    f.close();
}
BENCHMARK(BM_Adressliste_Seite)->Unit(benchmark::kMillisecond);

// 20 pages of the address list printed into one PDF file.
void BM_Liste_PDF(benchmark::State& state)
{
    Benchprogramm programm("report_bench");
    // With 800 addresses, the list must reach at least 20 pages to pass the check after the loop.
    adressen(programm, 800);
    Seitenansicht_zeigen(QStringLiteral("AdresslisteEN.prt"), false);
    frmSeitenansicht& f = frmSeitenansicht::instanz();
    // Paging to the last page happens once, before timing; the check after the loop reads MaxSeite
    // from the window's state.
    f.cmdLast_Click();
    const QString pdf = programm.dir.path() + QStringLiteral("/liste.pdf");
    for (auto _ : state) {
        // Each print click is preceded by its own print choice: the PDF path and the range 1 to
        // 20.
        Dialoge::naechsterDruck(Dialoge::Druckwahl{pdf, {}, 1, 20});
        f.CmdDrucken_Click();
    }
    if (f.zustand().MaxSeite < 20 || !Dialoge::aufrufe().empty())
        state.SkipWithError("fewer than 20 pages or a message");
    f.close();
}
BENCHMARK(BM_Liste_PDF)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A curve box of a 12,000-sample sweep on the preview: row 0 the breathing pressure, row 1 the
// middle pressure, row 2 the loops of every sample.
void BM_Messgraph(benchmark::State& state)
{
    Benchprogramm programm("report_bench"); // the preview measures its texts with the application's fonts
    // The argument picks the curve type by index (0 AWD, 1 MD, 2 PVL), matching the three
    // registered arguments.
    static const char* typen[] = {"AWD", "MD", "PVL"};
    const QString typ = QString::fromLatin1(typen[state.range(0)]);
    constexpr int32_t n = 12000;
    Messgraphdaten d;
    d.puffer.dimensionieren(n);
    Schleifendaten l;
    // The loop arrays get n + 1 entries because samples are filled from index 1 to n; index 0
    // keeps its initial value.
    l.pvl.assign(n + 1, 0);
    l.pvc.assign(n + 1, 255);
    l.pvt.assign(n + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        // One cycle every 2400 samples gives five cycles over 12,000 samples. a stays within -15
        // to 15, inside the -20 to 20 scale, and b stays within 8 to 10, inside 0 to 15.
        const double phase = i * 2 * M_PI / 2400;
        d.puffer.ti[i] = i;
        d.puffer.a[i] = static_cast<float>(15 * std::sin(phase));
        d.puffer.b[i] = static_cast<float>(9 + std::sin(phase));
        l.pvl[i] = static_cast<float>(0.5 + 0.3 * std::cos(phase));
        l.pvt[i] = i;
    }
    d.schleifen = std::move(l);
    d.w.samin = -20, d.w.samax = 20, d.w.sbmin = 0, d.w.sbmax = 15;
    d.w.a_min = -10, d.w.a_max = 10, d.w.b_min = 5, d.w.b_max = 12;
    d.w.iv = n, d.w.tiv = 2400, d.w.t_max = n;
    d.GWL = true;
    d.einheitA = QStringLiteral("mbar");
    d.einheitB = QStringLiteral("bar");
    Vorschauflaeche vorschau;
    Pr pr;
    pr.Ansicht = &vorschau;
    pr.Seitengroesse_festlegen(297, 210);
    pr.Seitenraender_einstellen(20, 15, 15, 15);
    for (auto _ : state) {
        // A returned error marks the run failed and stops the loop at once.
        if (auto e = Messgraph_zeichnen(pr, typ, 18, 122, 40, 155, true, d)) {
            state.SkipWithError(e->Beschreibung.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(vorschau.bild().constBits());
    }
    state.SetLabel(typ.toStdString());
}
BENCHMARK(BM_Messgraph)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
