#pragma once

class Hauptfensterdienst;

/// Puts the regulator window behind the main window's Regulators entry (after its rights test).
void Reglerbefehle_anbinden(Hauptfensterdienst& f);
