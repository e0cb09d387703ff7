#pragma once

#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "devices/Umio.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "messfenster_fixture.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

// Measurement windows in a main window, window 1 on a Tornavix bench whose electronics is the
// simulator on its pseudo-terminal. The tear-down checks that the port was given up.
class SimulatorfensterTest : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        G().cfg.Sprache = QStringLiteral("EN ");
        Simulatorgeraet_einsetzen();
    }

    void TearDown() override
    {
        MessfensterTest::TearDown();
        Umio::setPort(nullptr);
        EXPECT_EQ(m_sim.offeneDeskriptoren(), 0) << "serial port left open";
        EXPECT_TRUE(m_sim.beenden()) << "simulator still running";
    }

    /// Window 1, opened through the registry, whose electronics prepare for `vorbereitungMs`
    /// at every start-up; `optionen` go to the simulator.
    QPointer<Messung> liveFensterAmSimulator(int vorbereitungMs, const QStringList& optionen = {})
    {
        if (!simulatorStarten(vorbereitungMs, optionen))
            return nullptr;
        G().cfg.Banktyp = 1;
        Neue_Messung_starten(0, 0);
        return qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    }

    /// Starts the simulator with `optionen` and points COM1 of a Tornavix bench's settings at it.
    bool simulatorStarten(int vorbereitungMs, const QStringList& optionen = {})
    {
        if (!m_sim.starten(home.file(QStringLiteral("sim.log")), vorbereitungMs, optionen))
            return false;
        einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(m_sim.pty()));
        G().cfg.Banktyp = 1;
        return true;
    }

    bool standbyGesendet() const
    {
        return waitUntil([&] { return m_sim.befehle().contains(QStringLiteral("SB!")); });
    }

    TornavixSimProzess m_sim;
};
