#pragma once

#include <QString>

// Rules of the bulk import of old buffer-file trees.

/// The regulator's serial number in an import file's name: "Name-m1.bfs" and "Name-M2.BFS" give
/// "Name" (the part before the first "-m", trimmed, when a number stands between it and the
/// extension); any other name loses only its last four characters ("Name.bfs" gives "Name",
/// "Name-mx.bfs" gives "Name-mx").
QString Massenimport_Seriennummer(const QString& dateiname);
