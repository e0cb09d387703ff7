/*
 * Provides a read-only table model whose row count and cells come from a subclass through
 * zeilenzahl() and zelle(), while the column captions are kept here, together with the table view
 * that shows such a model. The model answers only for top-level indexes and only for the display
 * and tooltip roles, and both roles get the same cell text. Every cell and caption access is
 * range-checked before it reaches the subclass. The view loads each column's width from its
 * settings section when formatieren() runs, and it stores a column's width back whenever the user
 * resizes it. m_formatieren keeps formatieren's own resizes from being stored.
 */
#include "inspection/Schrittraster.h"

#include "core/Einstellungsdatei.h"
#include "core/Twips.h"
#include "core/Zahlen.h"

#include <QHeaderView>

Schrittraster::Schrittraster(int spalten, QObject* parent)
    : QAbstractTableModel(parent)
    , m_spalten(spalten)
    , m_titel(spalten)
{
}

int Schrittraster::rowCount(const QModelIndex& parent) const
{
    // A flat table has no children, so any valid parent gets zero rows.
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
    // Row headers and roles other than display fall back to the base class, so only horizontal
    // captions come from m_titel.
    if (o == Qt::Vertical || role != Qt::DisplayRole || section < 0 || section >= m_spalten)
        return QAbstractTableModel::headerData(section, o, role);
    return m_titel[section];
}

QString Schrittraster::text(int zeile, int spalte) const
{
    // An index outside the grid never reaches the subclass's zelle().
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

Schrittgitter::Schrittgitter(Schrittraster* modell, QString abschnitt, std::function<int(int)> designbreite,
                             QWidget* eltern)
    : QTableView(eltern)
    , m_abschnitt(std::move(abschnitt))
    , m_designbreite(std::move(designbreite))
{
    setObjectName(QStringLiteral("DataGrid1"));
    setModel(modell);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    verticalHeader()->setDefaultSectionSize(Twips::px(540)); // two lines of wrapped text
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &Schrittgitter::breiteGeaendert);
}

void Schrittgitter::formatieren()
{
    // Set before any hide or setColumnWidth. sectionResized calls breiteGeaendert directly, and
    // without this flag the widths being loaded would be written straight back.
    m_formatieren = true;
    for (int n = 0; n < model()->columnCount(); ++n) {
        const int design = m_designbreite(n);
        if (design <= 0) {
            // Whatever width is stored, these stay out of sight.
            setColumnHidden(n, true);
            continue;
        }
        setColumnHidden(n, false);
        // A missing key reads as an empty string, which parse rejects, so it falls to the design
        // width below.
        const auto w = Zahlen::parse(INI_lesen(m_abschnitt, QStringLiteral("Spbreite%1").arg(n), QString()).trimmed());
        // A missing or unusable width keeps a readable column.
        const int tw = (w && *w > 0 && *w < 100000) ? static_cast<int>(Zahlen::runden(*w)) : design;
        setColumnWidth(n, Twips::px(tw));
    }
    m_formatieren = false;
}

void Schrittgitter::breiteGeaendert(int spalte, int, int neu)
{
    // Skips resizes done by formatieren, a new width of 0, and columns that have no design width,
    // so a column that goes hidden never overwrites its stored width.
    if (m_formatieren || neu <= 0 || m_designbreite(spalte) <= 0)
        return;
    // Converted back to twips, the same unit formatieren reads, so the width round-trips between
    // sessions.
    INI_schreiben(m_abschnitt, QStringLiteral("Spbreite%1").arg(spalte), QString::number(Twips::twips(neu)));
}
