#include "app/Einzelinstanz.h"
#include "app/frmMain.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "devices/MessVariablen.h"
#include "devices/Umio.h"
#include "measure/Bankgeraet.h"
#include "measure/Geraetefabrik.h"
#include "platform/Clock.h"
#include "platform/SimulatedParallelPort.h"
#include "regulators/Leserpruefung.h"

#include "support/MessGeraetProtokoll.h"
#include "support/ManualClock.h"
#include "support/TestHome.h"

#include <QLockFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every process-wide object is set to something a later test must not see; one resetState()
// must bring each back to its fresh-start value. A reset that misses one lets a test's clock,
// fake device or main window leak into the next test, and the instance lock of one test's
// folder warn when the folder is gone.
TEST(Zuruecksetzen, ResetStateResetsEveryProcessWideObject)
{
    TestHome home;
    // Without this the reset port would be the hardware registers.
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Parallelport"), QStringLiteral("Simulation"));

    ManualClock uhr;
    MessVariablen w;
    auto haupt = std::make_unique<frmMain>();
    ParallelPort* gesetzterPort = nullptr;
    const QString sperre = home.file(QStringLiteral("zembra.lock"));

    struct Zeile
    {
        const char* name;
        std::function<void()> setzen;
        std::function<bool()> frisch;
    };
    const Zeile zeilen[] = {
        {"shared state", [] { G().ablauf.debugModus = true; }, [] { return !G().ablauf.debugModus; }},
        {"clock", [&] { Clock::setCurrent(&uhr); }, [&] { return &Clock::current() != &uhr; }},
        {"dialog script",
         [] {
             Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
             Dialoge::MsgBox(QStringLiteral("asked"));
         },
         [] {
             const bool leer = Dialoge::aufrufe().empty();
             // A queued answer left over would answer the next test's question.
             return leer && Dialoge::MsgBox(QStringLiteral("?"), Dialoge::Knoepfe::YesNo) == Dialoge::Antwort::No;
         }},
        {"text cache", [] { Sprachtext(QStringLiteral("NoSuchKeyAnywhere")); },
         [] { return Sprache::fehlendeTexte() == 0; }},
        {"main window",
         [&] {
             Hauptfensterdienst_setzen(haupt.get());
             Messhauptfenster_setzen(haupt.get());
         },
         [] { return Messhauptfenster() == nullptr; }},
        {"neighbouring services", [] { Nachbardienste::registriert().Analyse_erzeugen = [] { return nullptr; }; },
         [] { return !Nachbardienste::registriert().Analyse_erzeugen; }},
        {"parallel port",
         [&] {
             auto p = std::make_unique<SimulatedParallelPort>(Clock::current(), 10);
             gesetzterPort = p.get();
             Umio::setPort(std::move(p));
         },
         [&] {
             // The settings choose again; the set port is gone (its address may be reused, so the
             // test asks for the simulated converter of the other width the settings name).
             G().mess.DAWandlerTyp = 8;
             ParallelPort* p = Umio::port();
             auto* sim = dynamic_cast<SimulatedParallelPort*>(p);
             const bool neu = sim && sim->rohwert(5.0) > 1023; // 12 bits
             Umio::setPort(nullptr);
             G().mess.DAWandlerTyp = 0;
             return neu;
         }},
        {"device factory",
         [] { MessGeraet_Fabrik_setzen([](MessVariablen&, QWidget*) { return std::make_unique<MessGeraetProtokoll>(); }); },
         [&] { return dynamic_cast<Bankgeraet*>(MessGeraet_erzeugen(w, nullptr).get()) != nullptr; }},
        {"chip card reader search",
         [] { Leserpruefung::suche_setzen([](int) { return Leserpruefung::Suche::Gefunden; }); },
         [] { return Leserpruefung::Chipkartenleser_suchen(1) == Leserpruefung::Suche::KeinLeser; }},
        {"instance lock",
         [&] { EXPECT_TRUE(Einzelinstanz::beanspruchen(home.path(), {})); },
         [&] {
             QLockFile andere(sperre);
             return andere.tryLock(0);
         }},
    };
    for (const Zeile& z : zeilen)
        z.setzen();
    {
        QLockFile andere(sperre);
        EXPECT_FALSE(andere.tryLock(0)) << "the instance lock was not taken";
    }
    resetState();
    G().Programmpfad = home.path() + u'/';
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        EXPECT_TRUE(z.frisch());
    }
    EXPECT_NE(gesetzterPort, nullptr);
}

} // namespace
