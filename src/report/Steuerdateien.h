#pragma once

#include <QString>

/// Copies the shipped print control files into the data directory where a file of that name
/// (in any letter case) is missing; a file already there is left alone, unless it is, byte for
/// byte, a shipped file of an earlier version that printed wrongly, which the mended one
/// replaces (an edited file is never touched). False when one could not be written.
bool Steuerdateien_einrichten(const QString& Pufferverzeichnis);
