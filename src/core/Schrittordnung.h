#pragma once

#include <QString>

/// The order of a checklist's steps wherever they are listed (the checklist window, the run's
/// expansion and grid, the stored run, the printed checklist and its measurement blocks): by
/// label without regard to letter case, steps of the same label by their row key. Labels sort
/// as text ("10" before "2").
inline QString Schrittordnung(const QString& schritt, const QString& schluessel)
{
    return schritt + QStringLiteral(" COLLATE NOCASE, ") + schluessel;
}
