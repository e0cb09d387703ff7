#pragma once

#include <QString>

#include <cstdint>

class Messfenster;

/// Saves the measurement of a measurement window: the regulator check, the re-save of a stored
/// measurement (comment and regulator only), otherwise the work from the window's own buffers,
/// the results in base units, the buffer file (or the import copy), the pictures and the row,
/// stored all or nothing. Fehler -1 when no regulator is chosen or the data directory is missing.
/// A long-term window (langzeit()) keeps its sweep as recorded: the row is marked LzMessung, the
/// file holds every sample at the window's sample period, its analysis opens anew for the work
/// and the loop picture, and the card's check number is compared as text.
void Messung_speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler);
