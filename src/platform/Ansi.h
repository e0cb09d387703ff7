#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 ("ANSI") text, the code page of the settings and language files
// and of every byte string the system exchanges with files and devices.
namespace Ansi {

/// Decodes Windows-1252 bytes; the five undefined codes map to U+FFFD-free Latin-1 fallbacks.
QString decode(const QByteArray& bytes);

/// Encodes to Windows-1252; characters without a code become '?'.
QByteArray encode(const QString& text);
/// True when every character of the text has a Windows-1252 code (encode loses nothing).
bool darstellbar(const QString& text);

/// Byte string helpers: one character per byte, code = byte value (0..255).
QString fromBytes(const QByteArray& bytes);
QByteArray toBytes(const QString& text);

} // namespace Ansi
