#pragma once

#include "archive/Messungsuche.h"

#include <QAbstractTableModel>
#include <QStringList>

// The regulator list of the window of stored measurements: the rows as the search read them,
// shown without copying them into items (a search without criteria lists every regulator).
// Columns: chip id, serial number, type name. Qt::UserRole of any cell is the row's GeraeteID.
class Reglerlistenmodell : public QAbstractTableModel
{
public:
    explicit Reglerlistenmodell(QObject* parent = nullptr);

    /// Replaces every row (the views' selection and current row go with them).
    void setzen(QVector<Messungsuche::Geraetezeile> zeilen);
    void leeren();
    void setKopf(const QStringList& texte);
    const Messungsuche::Geraetezeile& zeile(int i) const { return m_zeilen[i]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Sorts the rows by the texts of a column, code unit by code unit and case sensitive; equal
    /// texts keep their order. Selection and current row stay on their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    /// A click on a column head: on the column the list is sorted by it flips the order, on
    /// another it sorts ascending by that one.
    void kopfGeklickt(int spalte);
    /// The column and order the rows are sorted by (the chip id ascending until a head is clicked).
    int sortSpalte() const { return m_sortSpalte; }
    Qt::SortOrder sortOrdnung() const { return m_sortOrdnung; }

private:
    QVector<Messungsuche::Geraetezeile> m_zeilen;
    QStringList m_kopf;
    int m_sortSpalte = 0;
    Qt::SortOrder m_sortOrdnung = Qt::AscendingOrder;
};
