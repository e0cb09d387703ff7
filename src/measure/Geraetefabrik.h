#pragma once

#include "measure/MessGeraet.h"

#include <functional>
#include <memory>

class QWidget;
struct MessVariablen;

/// Creates the bench device of a measurement window: w are the window's variables the device
/// works on, fenster the parent of its messages. Without a factory set it is the real bench
/// (Bankgeraet: the Tornavix electronics and the parallel-port converter).
std::unique_ptr<MessGeraet> MessGeraet_erzeugen(MessVariablen& w, QWidget* fenster);

using MessGeraet_Fabrik = std::function<std::unique_ptr<MessGeraet>(MessVariablen& w, QWidget* fenster)>;
/// Replaces the factory (tests); an empty function restores the real bench.
void MessGeraet_Fabrik_setzen(MessGeraet_Fabrik fabrik);
