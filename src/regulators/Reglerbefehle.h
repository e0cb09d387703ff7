#pragma once

class Hauptfensterdienst;

/// Puts the regulator window behind the main window's Regulators entry (after its rights test)
/// and registers the import of a chip card read by the new-measurement dialog.
void Reglerbefehle_anbinden(Hauptfensterdienst& f);
