/*
 * Serves the search's regulator rows to Qt views as a read-only, three-column table without
 * per-cell items. setzen swaps a whole row set in inside a model reset, and data and headerData
 * read straight from the stored vector and the caption list. sort reorders the vector in place and
 * moves every persistent index (selection, current row) to its row's new position. kopfGeklickt
 * keeps the sort column and order that callers read back, so a later fill can ask the query for
 * rows already in the list's order.
 */
#include "archive/Reglerlistenmodell.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int Spalten = 3;

// Maps a column to its text: 0 chip id, 1 serial number, any other value the type name. It returns
// a reference so the sort comparisons below copy no strings.
const QString& zelle(const Messungsuche::Geraetezeile& z, int spalte)
{
    switch (spalte) {
    case 0:
        return z.ChipID;
    case 1:
        return z.SerienNr;
    default:
        return z.typbez;
    }
}

} // namespace

Reglerlistenmodell::Reglerlistenmodell(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void Reglerlistenmodell::setzen(QVector<Messungsuche::Geraetezeile> zeilen)
{
    beginResetModel();
    // The swap happens between begin and end of the reset, so no view ever sees a half-replaced
    // row set.
    m_zeilen.swap(zeilen);
    endResetModel();
    // The old rows are freed here, after the views have let go of them.
}

void Reglerlistenmodell::leeren()
{
    // An empty vector goes through the same reset path, which drops the selection and current row
    // with the rows.
    setzen({});
}

void Reglerlistenmodell::setKopf(const QStringList& texte)
{
    m_kopf = texte;
    // All three columns are announced even when fewer captions are given; headerData falls back to
    // the base class for any section past the list's end.
    emit headerDataChanged(Qt::Horizontal, 0, Spalten - 1);
}

int Reglerlistenmodell::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, so views never look for children.
    return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int Reglerlistenmodell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Spalten;
}

QVariant Reglerlistenmodell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_zeilen.size() || index.column() >= Spalten)
        return {};
    const Messungsuche::Geraetezeile& z = m_zeilen[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return zelle(z, index.column());
    // UserRole gives the row's GeraeteID whatever the column, so a caller can take it from any
    // selected cell.
    case Qt::UserRole:
        return z.GeraeteID;
    default:
        return {};
    }
}

QVariant Reglerlistenmodell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_kopf.size())
        return m_kopf[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags Reglerlistenmodell::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable: the cells show the search's rows and cannot be changed in the view.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void Reglerlistenmodell::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column, such as -1 from a header that sorts by nothing, leaves the order as
    // it is.
    if (column < 0 || column >= Spalten)
        return;
    // Announced before any row moves, so the views and proxies can take stock of their persistent
    // indexes first.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // folge is a permutation: after sorting, folge[i] is the old row shown at new row i. Example:
    // texts "B", "A", "C" ascending give folge {1, 0, 2}.
    std::vector<int> folge(static_cast<size_t>(m_zeilen.size()));
    std::iota(folge.begin(), folge.end(), 0);
    const auto text = [&](int i) -> const QString& { return zelle(m_zeilen[i], column); };
    if (order == Qt::AscendingOrder)
        std::stable_sort(folge.begin(), folge.end(),
                         [&](int a, int b) { return QString::compare(text(a), text(b), Qt::CaseSensitive) < 0; });
    else
        std::stable_sort(folge.begin(), folge.end(),
                         [&](int a, int b) { return QString::compare(text(b), text(a), Qt::CaseSensitive) < 0; });

    QVector<Messungsuche::Geraetezeile> neu;
    neu.reserve(m_zeilen.size());
    // neueZeile is the inverse permutation, old row to new row; for folge {1, 0, 2} it is {1, 0,
    // 2} as well.
    std::vector<int> neueZeile(folge.size());
    for (size_t i = 0; i < folge.size(); ++i) {
        neu.push_back(std::move(m_zeilen[folge[i]]));
        neueZeile[static_cast<size_t>(folge[i])] = static_cast<int>(i);
    }
    m_zeilen.swap(neu);

    // The persistent indexes still carry the old row numbers; each is sent through neueZeile to
    // the row now holding the same data, keeping its column.
    const QModelIndexList alt = persistentIndexList();
    QModelIndexList ziel;
    ziel.reserve(alt.size());
    for (const QModelIndex& i : alt)
        ziel << index(neueZeile[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(alt, ziel);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void Reglerlistenmodell::kopfGeklickt(int spalte)
{
    if (spalte < 0 || spalte >= Spalten)
        return;
    // Only a second click on the current column flips the order; a new column always starts
    // ascending.
    if (spalte == m_sortSpalte)
        m_sortOrdnung = m_sortOrdnung == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_sortOrdnung = Qt::AscendingOrder;
    m_sortSpalte = spalte;
    sort(spalte, m_sortOrdnung);
}
