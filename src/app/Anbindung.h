#pragma once

class frmMain;

/// Wires every subsystem into the program once the main window exists: each registers its
/// services and puts its commands behind the main window's entries.
void Subsysteme_anbinden(frmMain& f);
