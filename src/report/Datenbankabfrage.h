#pragma once

#include "report/Pr.h"

/// Runs a report table's query on a connection of its own to the program's database, its
/// values bound in order, and reads every row.
Abfrageergebnis Datenbankabfrage(const QString& sql, const QVariantList& werte);
