#pragma once

class Hauptfensterdienst;

/// Puts the data exchange behind the main window's Internet entries (their rights test is the
/// frame's): the basis-data file, the basis-data download, the upload and the maintenance mailing;
/// the bulk import behind the Measurement menu's Import all, which has none; and registers the
/// directory picker for the windows below.
void Austauschbefehle_anbinden(Hauptfensterdienst& f);
