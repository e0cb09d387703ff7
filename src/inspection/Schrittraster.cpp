#include "inspection/Schrittraster.h"

Schrittraster::Schrittraster(int spalten, QObject* parent)
    : QAbstractTableModel(parent)
    , m_spalten(spalten)
    , m_titel(spalten)
{
}

int Schrittraster::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : zeilenzahl();
}

int Schrittraster::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_spalten;
}

QVariant Schrittraster::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant Schrittraster::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical || role != Qt::DisplayRole || section < 0 || section >= m_spalten)
        return QAbstractTableModel::headerData(section, o, role);
    return m_titel[section];
}

QString Schrittraster::text(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= zeilenzahl() || spalte < 0 || spalte >= m_spalten)
        return {};
    return zelle(zeile, spalte);
}

void Schrittraster::setTitel(int spalte, const QString& titel)
{
    if (spalte < 0 || spalte >= m_spalten)
        return;
    m_titel[spalte] = titel;
    emit headerDataChanged(Qt::Horizontal, spalte, spalte);
}

void Schrittraster::titelSetzen(const QVector<QString>& titel)
{
    for (int i = 0; i < m_spalten; ++i)
        m_titel[i] = i < titel.size() ? titel[i] : QString();
    emit headerDataChanged(Qt::Horizontal, 0, m_spalten - 1);
}
