#pragma once

class frmMain;

/// Puts the measurement commands behind the main window's entries: new measurement (ordinary
/// and long-term), close, save and detailed analysis of the active measurement window.
void Messbefehle_anbinden(frmMain& f);
