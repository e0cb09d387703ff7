#pragma once

class Hauptfensterdienst;

/// Puts the measurement commands behind the main window's entries: new measurement (ordinary
/// and long-term), close, save and detailed analysis of the active measurement window.
void Messbefehle_anbinden(Hauptfensterdienst& f);

/// Offers a new measurement: opens the new-measurement dialog, which chooses the regulator type
/// and prepares window 1 (it returns at once; the dialog is modal to the program).
void NeuMessungDlg_zeigen();
