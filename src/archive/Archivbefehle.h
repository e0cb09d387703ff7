#pragma once

class Hauptfensterdienst;

/// Registers the archive's services (opening a buffer file into a measurement window, and the
/// save of every measurement window: Messung_speichern, long-term windows included) and puts its
/// commands behind the main window's entries; settles saves cut off at the last run.
void Archiv_anbinden(Hauptfensterdienst& f);
