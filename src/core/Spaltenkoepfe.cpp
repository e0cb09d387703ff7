/*
 * Connects a list's column heads to sorting and sizes its columns. A Kopfsortierung is parented to
 * its QTreeWidget and keeps the last sorted column and order between clicks; vergessen resets that
 * state when the list is refilled. The free functions set up a report-style list, pick its
 * background by row count, widen columns to fit their head texts, and load or save column widths
 * in twips through the settings file under numbered keys.
 */
#include "core/Spaltenkoepfe.h"

#include "core/Einstellungsdatei.h"
#include "core/Twips.h"
#include "core/Zahlen.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

Kopfsortierung::Kopfsortierung(QTreeWidget* liste)
    : QObject(liste)
    , m_liste(liste)
{
    connect(liste->header(), &QHeaderView::sectionClicked, this, &Kopfsortierung::geklickt);
}

void Kopfsortierung::geklickt(int spalte)
{
    // The order flips only on a repeated click on the column that is sorted ascending; any other
    // click sorts ascending. Clicks on columns 2, 2, 2, 3 give ascending, descending, ascending,
    // ascending.
    m_ordnung = spalte == m_spalte && m_ordnung == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_spalte = spalte;
    m_liste->header()->setSortIndicatorShown(true);
    m_liste->header()->setSortIndicator(spalte, m_ordnung);
    m_liste->sortItems(spalte, m_ordnung);
}

void Kopfsortierung::vergessen()
{
    m_spalte = -1;
    // Turning off the widget's own sorting keeps newly filled rows in their fill order, and
    // m_spalte -1 makes the next click on any column count as a first click.
    m_liste->setSortingEnabled(false);
    m_liste->header()->setSortIndicatorShown(false);
}

void Spalten_an_Koepfe_anpassen(QTreeView* liste)
{
    if (!liste || !liste->model())
        return;
    QHeaderView* h = liste->header();
    // Room for the margin on both sides of the text plus 4 pixels; with a margin metric of 4 this
    // is 12 pixels.
    const int rand = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
    // A list sorted by a click on a head shows the sort mark in that head.
    const int marke = h->isSortIndicatorShown() || h->sectionsClickable()
                          ? h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 4
                          : 0;
    for (int i = 0; i < h->count(); ++i) {
        // A column of width 0 counts as hidden and is skipped, so this function never makes it
        // visible again.
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString text = liste->model()->headerData(i, Qt::Horizontal).toString();
        const int noetig = h->fontMetrics().horizontalAdvance(text) + rand + marke;
        // Columns are only ever widened, never narrowed.
        if (h->sectionSize(i) < noetig)
            h->resizeSection(i, noetig);
    }
}

void Listenansicht_einrichten(QTreeView* liste, const QString& name)
{
    liste->setObjectName(name);
    liste->setRootIsDecorated(false);
    liste->setUniformRowHeights(true);
    liste->setAllColumnsShowFocus(true);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->header()->setStretchLastSection(false);
}

void Listenhintergrund(QTreeView* liste)
{
    // The same role is set on the viewport, because the viewport paints the area the rows cover.
    const QPalette::ColorRole r = liste->model()->rowCount() == 0 ? QPalette::Button : QPalette::Base;
    liste->setBackgroundRole(r);
    liste->viewport()->setBackgroundRole(r);
}

void Spaltenbreiten_lesen(QTreeView* liste, const QString& abschnitt, const QString& schluessel,
                          const std::vector<int>& design)
{
    for (size_t i = 0; i < design.size(); ++i) {
        const QString wert = INI_lesen(abschnitt, schluessel + QString::number(i + 1), QString()).trimmed();
        const auto w = Zahlen::parse(wert);
        // A stored value is used only if it parses and lies in 0..99999 twips, and it is rounded
        // first; an empty, non-numeric or negative entry gives design[i]. The length of design
        // sets how many columns are read.
        const int tw = (w && *w >= 0 && *w < 100000) ? static_cast<int>(Zahlen::runden(*w)) : design[i];
        liste->setColumnWidth(static_cast<int>(i), Twips::px(tw));
    }
}

void Spaltenbreiten_schreiben(const QTreeView* liste, const QString& abschnitt, const QString& schluessel)
{
    // Every model column is written, which may be more or fewer than the design widths that
    // Spaltenbreiten_lesen reads back.
    for (int i = 0; i < liste->model()->columnCount(); ++i)
        INI_schreiben(abschnitt, schluessel + QString::number(i + 1), QString::number(Twips::twips(liste->columnWidth(i))));
}
