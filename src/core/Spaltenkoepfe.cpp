#include "core/Spaltenkoepfe.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

void Spalten_an_Koepfe_anpassen(QTreeView* liste)
{
    if (!liste || !liste->model())
        return;
    QHeaderView* h = liste->header();
    const int rand = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
    // A list sorted by a click on a head shows the sort mark in that head.
    const int marke = h->isSortIndicatorShown() || h->sectionsClickable()
                          ? h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 4
                          : 0;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString text = liste->model()->headerData(i, Qt::Horizontal).toString();
        const int noetig = h->fontMetrics().horizontalAdvance(text) + rand + marke;
        if (h->sectionSize(i) < noetig)
            h->resizeSection(i, noetig);
    }
}
