#pragma once

// Calls into the data exchange that the start and the main window make.

/// Bulk import of old buffer files; asks its own questions and may change [Desktop] Update.
void Massenimport_ausfuehren();

/// Shows the basis-data window modal; with nurDateiEinlesen it reads a file chosen by the user.
void Basisdaten_einlesen(bool nurDateiEinlesen);
