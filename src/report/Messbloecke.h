#pragma once

#include "report/Pr.h"
#include "report/Steuerdatei.h"

#include <functional>

/// Runs a query with its values bound in order and reads every row.
using Berichtsabfrage = std::function<Abfrageergebnis(const QString& sql, const QVariantList& werte)>;

/// Lays out the measurement blocks of the checklist `PergID` on the current page of `z`: one
/// block per measured step (title, stored results, loop picture Messbilder/M<id>.jpg of the data
/// directory, remark), as many as fit, skipping those laid out on earlier pages. `yStart` is the
/// y in mm from the paper's top where the first block may start; 0 or less clears the preview and
/// starts at the top margin. The page's count in BloeckeJeSeite is set (the list grows to the
/// page); when blocks are left over, one further page is announced unless the user pages back.
/// Fails without block counts (not a checklist report, or its count query failed) and on an
/// error of a query.
Ergebnis Messbloecke_drucken(Pr& pr, float yStart, Seitenzustand& z, double PergID, const QString& Pufferverzeichnis,
                             const Berichtsabfrage& abfrage);

/// Sets the block count of the current page to 0 (a page whose step table runs over lays out
/// no blocks); the list grows to the page. No-op without block counts.
void Messbloecke_keine(Seitenzustand& z);
