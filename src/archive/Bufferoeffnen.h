#pragma once

#include "core/Nachbardienste.h"

#include <QString>

#include <cstdint>

class Hauptfensterdienst;
class Messfenster;

// Reading a buffer file into a measurement window that its caller has just created for it.

/// Reads a buffer file into w. Neu non-zero: the file Datei with the channel picker (state 3);
/// Neu 0 with a Datei: without the picker, its first three channels (state 2), for the bulk
/// import, which takes any error from fehlertext (no message is shown); Neu 0 without a Datei:
/// the file dialog, then the picker (state 2), Datei then holds the chosen path. When nothing
/// was read, Fehler is -1 and w is discarded; a refused file is reported and logged on the
/// picker and file-dialog roads, a cancel or a file not named .bfs ends silently. regeln: how
/// the window's family keeps, shows and draws the samples (the long-term window passes its own).
void Bufferdatei_oeffnen(Messfenster& w, int16_t Neu, QString& Datei, int16_t& Fehler, QString* fehlertext = nullptr,
                         const Nachbardienste::Oeffnungsregeln& regeln = {});

/// Import of one buffer file into a new measurement window through the file dialog.
void Datei_importieren();
