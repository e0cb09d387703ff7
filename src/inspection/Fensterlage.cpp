#include "inspection/Fensterlage.h"

#include "core/Einstellungsdatei.h"
#include "core/Hauptfenster.h"
#include "core/Twips.h"
#include "core/Zahlen.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <optional>

namespace Fensterlage {

namespace {

/// The frame a window is shown in: its MDI frame, or the window itself.
QWidget* rahmen(const QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return const_cast<QWidget*>(w);
}

} // namespace

void setzen(QWidget* w, int breiteTwips, int hoeheTwips, const QWidget* an)
{
    if (!w)
        return;
    QWidget* r = rahmen(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(r);
    if (sub) {
        // A window laid out by design: a frame of fixed size without a maximize button.
        constexpr Qt::WindowFlags art =
            Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (sub->windowFlags() != art) {
            const bool sichtbar = sub->isVisible();
            sub->setWindowFlags(art);
            if (sichtbar)
                sub->show();
        }
        // Measurement window 1 is maximized: this one keeps its place and size.
        Kindfenster_nie_maximiert(w);
    }
    // What the frame, back to normal above, adds around the window; a frame shown at its
    // smallest has not laid out its window yet.
    if (r->layout())
        r->layout()->activate();
    const QSize deko = r->size() - w->size();
    // The controls' right and bottom edges, with the margin they keep from the left and top.
    const QRect kinder = w->childrenRect();
    const QSize noetig(kinder.right() + 1 + std::max(kinder.left(), 0),
                       kinder.bottom() + 1 + std::max(kinder.top(), 0));
    const QSize aussen(std::max(Twips::px(breiteTwips), noetig.width() + deko.width()),
                       std::max(Twips::px(hoeheTwips), noetig.height() + deko.height()));
    if (sub)
        sub->setFixedSize(aussen);
    else
        r->resize(aussen);

    // A hidden window keeps its place: a wizard that hid itself still says where it stood.
    if (an && an != w && rahmen(an)->parentWidget() == r->parentWidget()) {
        r->move(rahmen(an)->pos());
        return;
    }
    QRect flaeche;
    if (sub && sub->mdiArea())
        flaeche = sub->mdiArea()->viewport()->rect();
    else if (Hauptfensterdienst* f = Messhauptfenster(); f && f->widget() && f->widget() != r)
        flaeche = f->widget()->geometry();
    if (flaeche.isValid())
        r->move(flaeche.x() + std::max(0, (flaeche.width() - aussen.width()) / 2),
                flaeche.y() + std::max(0, (flaeche.height() - aussen.height()) / 2));
}

void Groesse_lesen(QWidget* w, const QString& abschnitt)
{
    const std::optional<double> weite = Zahlen::parse(INI_lesen(abschnitt, QStringLiteral("Weite"), QString()));
    const std::optional<double> hoehe = Zahlen::parse(INI_lesen(abschnitt, QStringLiteral("Hoehe"), QString()));
    w->resize(weite && *weite > 0 ? Twips::px(static_cast<int>(*weite)) : w->width(),
              hoehe && *hoehe > 0 ? Twips::px(static_cast<int>(*hoehe)) : w->height());
}

void Groesse_schreiben(const QWidget* w, const QString& abschnitt)
{
    INI_schreiben(abschnitt, QStringLiteral("Weite"), QString::number(Twips::twips(w->width())));
    INI_schreiben(abschnitt, QStringLiteral("Hoehe"), QString::number(Twips::twips(w->height())));
}

} // namespace Fensterlage
