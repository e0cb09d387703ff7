#pragma once

#include <QString>

/// Appends one line "date time message" to Zembra.Log in the program directory.
/// A log that cannot be written never stops the caller.
void Log_schreiben(const QString& Meldung);

/// Path of the log file.
QString Logdatei();
