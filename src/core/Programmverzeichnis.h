#pragma once

#include <QString>

namespace Programmverzeichnis {

/// $ZEMBRA_HOME when set, else $XDG_DATA_HOME/zembra (~/.local/share/zembra); without trailing "/".
QString pfad();

/// Creates the directory and copies every shipped default that is missing there
/// (settings file, language files, start picture, help page). Existing files are left alone.
bool einrichten(const QString& verzeichnis, QString* fehler = nullptr);

} // namespace Programmverzeichnis
