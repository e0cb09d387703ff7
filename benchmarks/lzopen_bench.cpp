#include "benchprogramm.h"

#include "app/frmMain.h"
#include "archive/Archivbefehle.h"
#include "archive/BI.h"
#include "archive/Bufferoeffnen.h"
#include "core/Bufferdatei.h"
#include "core/Hauptfenster.h"
#include "core/Messbilder.h"
#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A stored long-term measurement of m samples in 4 channels (10 minutes at 100 ms for 6,000,
// at 1 ms for 600,000), with its regulator, owner and type.
struct LzBestand : Benchprogramm
{
    LzBestand()
        : Benchprogramm("lzopen_bench")
    {
        G().cfg.Pufferverzeichnis = dir.path() + QStringLiteral("/BUFFER");
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into oemmodell (oemid, bez) values (7, 'Tauchwerk')"));
        q.exec(QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (57, 'TW 300', 7)"));
        q.exec(QStringLiteral("insert into Adresse (AdressID, Firma) values (100001000001, 'Tauchbasis')"));
        q.exec(QStringLiteral("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                              "values (100001000002, 'TW1', 'SN-2', 57, 100001000001)"));
        for (const int m : {6000, 600000}) {
            q.prepare(QStringLiteral("insert into Messung (MessID, GeraeteID, LzMessung, typid_SNr1) values (?, ?, 1, '2400')"));
            q.addBindValue(static_cast<double>(m));
            q.addBindValue(100001000002.0);
            q.exec();
            std::vector<std::vector<float>> k(4, std::vector<float>(static_cast<size_t>(m)));
            for (int i = 0; i < m; ++i) {
                const auto j = static_cast<size_t>(i);
                const float t = static_cast<float>(i) / static_cast<float>(m);
                k[0][j] = 8.0f * std::sin(t * 6.2831853f * 250.0f);
                k[1][j] = 9.5f + 0.5f * t;
                k[2][j] = 200.0f - 20.0f * t;
                k[3][j] = static_cast<float>((i / 120) % 2);
            }
            const std::vector<Bufferdatei::Schreibkanal> kanaele{{QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), k[0]},
                                                                 {QStringLiteral("Mitteldruck"), QStringLiteral("bar"), k[1]},
                                                                 {QStringLiteral("Hochdruck"), QStringLiteral("bar"), k[2]},
                                                                 {QStringLiteral("Vol."), QStringLiteral("ltr."), k[3]}};
            const QString pfad = Messdatei_Pfad(G().cfg.Pufferverzeichnis, m, true);
            QDir().mkpath(QFileInfo(pfad).path());
            QFile f(pfad);
            f.open(QIODevice::WriteOnly);
            f.write(Bufferdatei::schreiben(kanaele, m, m == 6000 ? 0.1f : 0.001f, Wandzeit::jetzt()));
        }
        schliessen();
        // Never destroyed, like the application: a window torn down among the exit handlers,
        // after Qt's own global objects, crashes the process at its end.
        haupt = new frmMain;
        Messhauptfenster_setzen(haupt);
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        Archiv_anbinden(*haupt);
        // The channel picker is read as it comes up.
        auto* leser = new QTimer;
        leser->setInterval(0);
        QObject::connect(leser, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* bi = qobject_cast<BI*>(w); bi && bi->isVisible())
                    bi->Command1->click();
        });
        leser->start();
    }

    frmMain* haupt = nullptr;
};

LzBestand& bestand()
{
    static LzBestand b;
    return b;
}

// Messung_laden of a stored long-term measurement into a new long-term window: the file read
// and checked, the picker, 4 channels decoded into the buffers, the curves drawn, the labels;
// the start-index question of the long file answered 0 by the dialog script.
void BM_LzOpen(benchmark::State& state)
{
    bestand();
    const int m = static_cast<int>(state.range(0));
    G().fenster.Langzeitmodus = -1;
    bool geladen = true;
    for (auto _ : state) {
        Dialoge::leeren();
        Dialoge::naechsteEingabe(QStringLiteral("0"));
        Messung_laden(static_cast<double>(m));
        state.PauseTiming();
        auto* w = G().fenster.LzMessFenster.value(G().fenster.LzMessFensterAnzahl).data();
        geladen = geladen && w && w->imax == m;
        delete w;
        state.ResumeTiming();
    }
    if (!geladen)
        state.SkipWithError("the measurement did not open");
    state.SetLabel(std::to_string(m) + " samples");
}
BENCHMARK(BM_LzOpen)->Arg(6000)->Arg(600000)->Unit(benchmark::kMillisecond);

} // namespace
