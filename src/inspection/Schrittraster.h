#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// A read-only grid of step rows as text cells, with one caption per column: what the inspection
// window and the stored-inspection view show their steps in. A subclass keeps its rows and
// gives their count and cells.
class Schrittraster : public QAbstractTableModel
{
    Q_OBJECT
public:
    Schrittraster(int spalten, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    /// A cell's text; empty outside the grid.
    QString text(int zeile, int spalte) const;
    /// The caption of one column (ignored outside the grid).
    void setTitel(int spalte, const QString& titel);

protected:
    virtual int zeilenzahl() const = 0;
    /// The cell of a row and column inside the grid.
    virtual QString zelle(int zeile, int spalte) const = 0;
    /// Every caption at once (missing ones empty).
    void titelSetzen(const QVector<QString>& titel);

private:
    int m_spalten;
    QVector<QString> m_titel;
};
