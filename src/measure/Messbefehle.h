#pragma once

class Hauptfensterdienst;

/// Puts the measurement commands behind the main window's entries: new measurement (ordinary
/// and long-term), close, save and detailed analysis of the active measurement window.
void Messbefehle_anbinden(Hauptfensterdienst& f);

/// Offers a new measurement: the new-measurement dialog chooses the regulator type; until that
/// dialog exists a new measurement starts without a type.
void NeuMessungDlg_zeigen();
