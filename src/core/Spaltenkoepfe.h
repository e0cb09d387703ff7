#pragma once

#include <QObject>

#include <vector>

class QString;
class QTreeView;
class QTreeWidget;

/// Sorts a list by a click on a column head: the first click on a head sorts by it ascending,
/// another click on the same head flips the order, and the head shows the sort mark. Owned by
/// the list.
class Kopfsortierung : public QObject
{
public:
    explicit Kopfsortierung(QTreeWidget* liste);

    /// A click on the head of column `spalte`.
    void geklickt(int spalte);
    /// The list was filled anew unsorted: no mark shows, and the next click sorts ascending.
    void vergessen();

private:
    QTreeWidget* m_liste;
    int m_spalte = -1;
    Qt::SortOrder m_ordnung = Qt::AscendingOrder;
};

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
