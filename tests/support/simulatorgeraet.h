#pragma once

#include "measure/Bankgeraet.h"
#include "measure/Geraetefabrik.h"
#include "platform/ParallelPort.h"

#include <memory>

// Window 1 gets the real bench device, with the electronics' start-up pauses cut short so that
// a start-up against the simulator takes about as long as the simulator's own preparation.
inline void Simulatorgeraet_einsetzen()
{
    MessGeraet_Fabrik_setzen([](MessVariablen& w, QWidget* f) {
        auto g = std::make_unique<Bankgeraet>(w, f);
        Tornavix::Zeiten z;
        z.pause = 30;
        z.versionWarten = 200;
        z.bereitLimit = 20000; // ends on the simulator's READY
        z.fortschritt = 30;
        g->tornavix().setZeiten(z);
        return g;
    });
}
