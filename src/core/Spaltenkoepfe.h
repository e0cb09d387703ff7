#pragma once

#include <vector>

class QString;
class QTreeView;

/// Widens every shown column of the list that is narrower than its head text (with room for
/// the sort mark where the list is sorted by its heads), so that no head is cut in either language. Hidden
/// columns and columns wide enough keep their widths.
void Spalten_an_Koepfe_anpassen(QTreeView* liste);

/// Sets up a list in report style under its object name: no root decoration, rows of one height,
/// whole rows chosen one at a time, the last column not stretched.
void Listenansicht_einrichten(QTreeView* liste, const QString& name);
/// The list's background: the menu colour while it is empty, the window colour with rows.
void Listenhintergrund(QTreeView* liste);
/// Column widths from the settings keys <schluessel>1.. of a section (twips); where a value is
/// no usable number the design width of that column stays.
void Spaltenbreiten_lesen(QTreeView* liste, const QString& abschnitt, const QString& schluessel,
                          const std::vector<int>& design);
/// Writes the widths of every column of the list under the same keys (twips).
void Spaltenbreiten_schreiben(const QTreeView* liste, const QString& abschnitt, const QString& schluessel);
