#pragma once

class Hauptfensterdienst;

/// Puts the regulator window behind the main window's Regulators entry and the customer window
/// behind its Customers entry (after their rights tests), and registers the regulator picker of
/// the new-measurement dialog and the import of a chip card read by that dialog.
void Reglerbefehle_anbinden(Hauptfensterdienst& f);
