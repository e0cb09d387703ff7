#pragma once

#include <QString>

/// Copies the shipped print control files into the data directory where a file of that name
/// (in any letter case) is missing; a file already there, edited or not, is left alone.
/// False when one could not be written.
bool Steuerdateien_einrichten(const QString& Pufferverzeichnis);
