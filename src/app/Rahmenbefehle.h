#pragma once

#include <QString>

class frmBrowser;
class Hauptfensterdienst;

// The frame's own windows behind the main window's entries: users and profiles, web browser,
// help, About box and the translators' editor.

/// Puts the frame's commands behind their entries.
void Rahmenbefehle_anbinden(Hauptfensterdienst& f);

/// A new browser window on the address (the Web Browser entry: one more window at each click).
frmBrowser* Browser_neu(const QString& adresse);
/// The one browser window shared by Help and the About box's links, created on first use; an
/// open one goes to the new address.
frmBrowser* Browser_gemeinsam(const QString& adresse);

/// The start page of the help in the program directory.
QString Hilfe_Startseite();

/// The Help entry: the help's start page in the shared browser window.
void Hilfe_zeigen();
/// The About box, modal over the main window; a link chosen there opens in the shared browser.
void About_zeigen();
/// The users and profiles window (one instance; shown again when it is open).
void Profiles_zeigen();
/// The translators' editor (one instance).
void Uebersetzung_zeigen();
