#pragma once

class Hauptfensterdienst;

/// The respiratory-protection sheet behind the main window's "&Atemschutz" entry (no rights
/// test), and the measurement window's hand-over of the dynamic breathing test to its row.
void Atemschutz_anbinden(Hauptfensterdienst& f);
