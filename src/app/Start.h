#pragma once

#include <QString>
#include <QStringList>

class frmMain;

// Start and end of the program.

/// Reads the settings of the start into the shared state (language already chosen).
void Einstellungen_lesen();

/// True when a [Desktop] Userlogin value switches the login on.
bool Userlogin_an(const QString& wert);

/// The installation identity from [Installation]; asks for what is missing and stores it.
/// False when no valid station number could be had.
bool Installation_lesen();

/// The first start of a user: bench defaults (only for keys the settings file lacks), the first
/// Tornavix calibration value, the default regulator row, the optional basis-data import.
void Erster_Start();

/// Reads the psi setting and returns whether the psi display is on (menu checked).
bool PSI_lesen();

/// The caption of the main window: "Zembra-Control <major>.<minor>" ("-<revision>" in debug mode).
QString Programmtitel();
/// "<major>.<minor>" (with "-<revision>" in debug mode).
QString Versionstext();

/// The whole start sequence. Returns the exit code when the program must end before the
/// main window runs (second instance, cancelled login, database failure; what the start had
/// taken is given back then), else -1.
int Main(const QStringList& argumente);

/// The program's run: Main, the event loop while the main window is open, and the end
/// (Programm_abschliessen). Returns the exit code.
int Programm_ausfuehren(const QStringList& argumente);

/// Ends what the run holds: the main window and its database connection, the measurement
/// windows still registered, the single-instance lock.
void Programm_abschliessen();

/// The main window created by Main (null before and after).
frmMain* Hauptfenster();
