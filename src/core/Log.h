#pragma once

#include <QString>

/// Appends one line to Zembra.Log in the program directory: the date and time in the locale's
/// general form, a blank and the message, ended by CR LF (UTF-8). The file is opened and closed
/// for each line and created when missing. A log that cannot be written never stops the
/// caller: the result is false then.
bool Log_schreiben(const QString& Meldung);

/// Path of the log file.
QString Logdatei();
