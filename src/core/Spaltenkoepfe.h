#pragma once

class QTreeView;

/// Widens every shown column of the list that is narrower than its head text (with room for
/// the sort mark where the list is sorted by its heads), so that no head is cut in either language. Hidden
/// columns and columns wide enough keep their widths.
void Spalten_an_Koepfe_anpassen(QTreeView* liste);
