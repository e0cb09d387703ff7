#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <QVector>

#include <functional>
#include <utility>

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

/// A Schrittraster over rows of type Zeile that it keeps; a subclass gives their cells.
template <class Zeile>
class Schrittzeilen : public Schrittraster
{
public:
    using Schrittraster::Schrittraster;

    /// Shows these rows in place of the ones before.
    void setzen(QVector<Zeile> zeilen)
    {
        beginResetModel();
        m_zeilen = std::move(zeilen);
        endResetModel();
    }
    const QVector<Zeile>& zeilen() const { return m_zeilen; }

protected:
    int zeilenzahl() const override { return static_cast<int>(m_zeilen.size()); }

    QVector<Zeile> m_zeilen;
};

// The grid a step list shows in: read-only, one whole row chosen at a time, text wrapped in rows
// of two lines. A column whose design width is 0 stays hidden; the others take their width from
// the settings (the window's section, "Spbreite<n>" in twips; the design width when none is
// usable) and store it there when the user changes it.
class Schrittgitter : public QTableView
{
    Q_OBJECT
public:
    /// designbreite gives a column's design width in twips, 0 for a hidden column.
    Schrittgitter(Schrittraster* modell, QString abschnitt, std::function<int(int spalte)> designbreite,
                  QWidget* eltern);

    /// Hides the columns without a design width and gives the others their stored widths.
    void formatieren();

private:
    void breiteGeaendert(int spalte, int alt, int neu);

    QString m_abschnitt;
    std::function<int(int)> m_designbreite;
    bool m_formatieren = false;
};
