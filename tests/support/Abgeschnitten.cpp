/*
 * Finds the texts a window's controls cut, so layout tests can list them. Each control kind gets
 * its own loop over the window's descendants that are visible within it, skipping empty texts, and
 * compares an estimate of the width a text needs, from the control's font metrics plus fixed pixel
 * allowances for frames, margins, icons and sort marks, with the control's width. Word-wrapped
 * labels and wrapping column heads are checked for height as well. Each hit becomes "objectName:
 * \"text\"".
 */
#include "support/Abgeschnitten.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

QString ohneKuerzel(QString t)
{
    // Removes each "&" not followed by another "&", so "&Datei" becomes "Datei" and "A&&B" becomes
    // "A&B", measuring the text as drawn with its mnemonic marker gone.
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
        // Rich-text labels are skipped.
        if (!l->isVisibleTo(fenster) || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        // A wrapped label cuts the lines that do not fit under each other.
        if (l->wordWrap() ? l->heightForWidth(l->width()) > l->height() : l->sizeHint().width() > l->width())
            r << name(l, l->text());
    }
    for (const QAbstractButton* b : fenster->findChildren<QAbstractButton*>()) {
        // Only check boxes and option buttons are measured here, by their size hint; push buttons
        // have their own loop below.
        if ((!qobject_cast<const QCheckBox*>(b) && !qobject_cast<const QRadioButton*>(b)) || !b->isVisibleTo(fenster)
            || b->text().isEmpty())
            continue;
        if (b->sizeHint().width() > b->width())
            r << name(b, b->text());
    }
    for (const QGroupBox* g : fenster->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(fenster) || g->title().isEmpty())
            continue;
        // A frame title needs its text width plus 16 pixels.
        if (g->fontMetrics().horizontalAdvance(ohneKuerzel(g->title())) + 16 > g->width())
            r << name(g, g->title());
    }
    for (const QPushButton* b : fenster->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(fenster) || b->text().isEmpty())
            continue;
        // A push button needs its text plus 8 pixels, and its icon width plus 4 more when it has
        // an icon; e.g. 60 px of text with a 16 px icon needs 88 px.
        int noetig = b->fontMetrics().horizontalAdvance(ohneKuerzel(b->text())) + 8;
        if (!b->icon().isNull())
            noetig += b->iconSize().width() + 4;
        if (noetig > b->width())
            r << name(b, b->text());
    }
    for (const QLineEdit* e : fenster->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(fenster) || e->text().isEmpty())
            continue;
        // Text, the frame (the one of a spin box's field is the box's) and the margins the line
        // edit keeps on both sides.
        const int noetig = e->fontMetrics().horizontalAdvance(e->text()) + (e->hasFrame() ? 2 * 2 : 0) + 2 * 2
                           + e->textMargins().left() + e->textMargins().right();
        if (noetig > e->width())
            r << name(e, e->text());
    }
    for (const QAbstractItemView* v : fenster->findChildren<QAbstractItemView*>()) {
        if (!v->isVisibleTo(fenster) || !v->model())
            continue;
        // Only tree and table views with a shown header are checked; any other item view, or a
        // hidden header, is skipped.
        const QHeaderView* h = nullptr;
        if (const auto* baum = qobject_cast<const QTreeView*>(v))
            h = baum->isHeaderHidden() ? nullptr : baum->header();
        else if (const auto* tabelle = qobject_cast<const QTableView*>(v))
            h = tabelle->horizontalHeader()->isHidden() ? nullptr : tabelle->horizontalHeader();
        if (!h)
            continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i))
                continue;
            const QString text = v->model()->headerData(i, Qt::Horizontal).toString();
            if ((h->defaultAlignment() & Qt::TextWordWrap) != 0) {
                // A head that wraps is whole when its widest word fits the section and its lines
                // fit the head's height.
                const QRect platz(0, 0, h->sectionSize(i) - 8, 10000);
                const QRect belegt = h->fontMetrics().boundingRect(platz, Qt::TextWordWrap, text);
                if (belegt.width() > platz.width() || belegt.height() > h->height())
                    r << name(v, text);
                continue;
            }
            // A head needs its text plus 8 pixels, and the style's mark size plus 4 more on the
            // section that shows the sort indicator.
            int noetig = h->fontMetrics().horizontalAdvance(text) + 8;
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                noetig += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 4;
            // The style's own measure of the head, where it is the smaller, rounds as it draws.
            noetig = std::min(noetig, h->sectionSizeHint(i));
            if (noetig > h->sectionSize(i))
                r << name(v, text);
        }
    }
    return r;
}
