#pragma once

#include <QString>

class frmMain;
class QSqlDatabase;

// The commands of the main window's own entries: the psi display, the log viewer, the vacuum
// test and calibration switches, the generator, and, for every entry whose window belongs to a
// part of the program that is not there yet, the message that names that window. Wired before
// the subsystems, so that a subsystem's own command replaces the message.
void Menuebefehle_anbinden(frmMain& f);

/// Units after the psi display was switched on (an) or off.
struct PSI_Einheiten
{
    float Einheitenfaktor = 1.0f;
    QString Sensor3Einheit;   // the third sensor's unit afterwards
    bool geaendert = false;   // the unit changed and is written to the settings and the bench row
};
/// Switching psi on turns a third-sensor unit of exactly "bar" into "psi", off turns "psi" back
/// into "bar" unless psi is the sensor's own unit (`eigeneEinheit`, from its name in the
/// settings); any other unit stays. The pressure factor is 14.5038 psi per bar or 1.
PSI_Einheiten PSI_Einheiten_bestimmen(bool an, const QString& Sensor3Einheit, const QString& eigeneEinheit = {});

/// The psi switch after its check mark was toggled: factor, unit of the third sensor in the
/// settings file and in the bench row of BankID (through db), and [Desktop] PSI. Window 1, when
/// it is ready and live, takes the new unit labels, sets its limit lines in them and starts its
/// sweep again; one that holds a recording is left alone and takes them at its next ready state.
/// When the bench row cannot be written the unit stays as it was everywhere.
void PSI_umschalten(bool an, QSqlDatabase db);

/// Shows Zembra.Log of the program directory in the program's text viewer.
void Logdatei_anzeigen();
