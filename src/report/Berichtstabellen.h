#pragma once

#include "report/Steuerdatei.h"

#include <optional>

/// The built-in tables of the reports: "Adressliste", "Reglerliste", "Wartungsliste" and
/// "Pruefschritte" (the steps of the stored checklist PergID); names compared with letter case.
std::optional<Tabellendefinition> Berichtstabelle(const QString& name, double PergID);
