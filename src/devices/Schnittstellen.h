#pragma once

#include <QString>

class QSerialPort;

// Serial ports by their COM numbers. A COM number maps to a device path by the settings file,
// section [Ports], key COM<n> (for example COM1=/dev/ttyUSB0); without a key COM n is /dev/ttyS<n-1>.

/// Device path of COM `nummer`; empty when the number is below 1.
QString Comport_Pfad(int nummer);

/// Applies a settings text "baud,parity,data bits,stop bits" such as "115200,n,8,1"
/// (parity n, e, o, m or s; stop bits 1, 1.5 or 2) and no flow control.
/// False with a reason in `fehler` when the text is malformed or the port refuses a value.
bool Seriell_einstellen(QSerialPort& port, const QString& einstellungen, QString* fehler = nullptr);
