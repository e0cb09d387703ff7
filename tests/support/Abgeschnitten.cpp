#include "support/Abgeschnitten.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>

namespace {

QString ohneKuerzel(QString t)
{
    return t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

QString name(const QWidget* w, const QString& text)
{
    return w->objectName() + QStringLiteral(": \"") + text + u'"';
}

} // namespace

QStringList abgeschnitteneTexte(const QWidget* fenster)
{
    QStringList r;
    for (const QLabel* l : fenster->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(fenster) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        if (l->sizeHint().width() > l->width())
            r << name(l, l->text());
    }
    for (const QPushButton* b : fenster->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(fenster) || b->text().isEmpty())
            continue;
        int noetig = b->fontMetrics().horizontalAdvance(ohneKuerzel(b->text())) + 8;
        if (!b->icon().isNull())
            noetig += b->iconSize().width() + 4;
        if (noetig > b->width())
            r << name(b, b->text());
    }
    for (const QLineEdit* e : fenster->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(fenster) || e->text().isEmpty())
            continue;
        // Text, the frame and the margins the line edit keeps on both sides.
        const int noetig = e->fontMetrics().horizontalAdvance(e->text()) + 2 * 2 + 2 * 2
                           + e->textMargins().left() + e->textMargins().right();
        if (noetig > e->width())
            r << name(e, e->text());
    }
    for (const QTreeView* v : fenster->findChildren<QTreeView*>()) {
        if (!v->isVisibleTo(fenster) || !v->model())
            continue;
        const QHeaderView* h = v->header();
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString text = v->model()->headerData(i, Qt::Horizontal).toString();
            int noetig = h->fontMetrics().horizontalAdvance(text) + 8;
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                noetig += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 4;
            if (noetig > h->sectionSize(i))
                r << name(v, text);
        }
    }
    return r;
}
