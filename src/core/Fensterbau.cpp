#include "core/Fensterbau.h"

#include "core/Twips.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QPalette>

#include <algorithm>

namespace Fensterbau {

void farbe(QLabel* l, const QColor& c)
{
    if (!l)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

QRect twips(int links, int oben, int breite, int hoehe)
{
    return {Twips::px(links), Twips::px(oben), Twips::px(breite), Twips::px(hoehe)};
}

void platzieren(QWidget* w, int x, int y, int breite, int hoehe)
{
    // A size that a computation left below nothing is none.
    w->setGeometry(twips(x, y, std::max(0, breite), std::max(0, hoehe)));
}

void festesFenster(QWidget* w, const QString& name, const QString& titel, int breite, int hoehe)
{
    w->setObjectName(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(titel);
    w->setFixedSize(Twips::px(breite), Twips::px(hoehe));
}

QTimer* takt(QObject* eltern, const char* name, int ms)
{
    auto* t = new QTimer(eltern);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
}

QHBoxLayout* knopfleiste(std::initializer_list<QWidget*> links, std::initializer_list<QWidget*> rechts)
{
    auto* leiste = new QHBoxLayout;
    for (QWidget* w : links)
        leiste->addWidget(w);
    leiste->addStretch(1);
    for (QWidget* w : rechts)
        leiste->addWidget(w);
    return leiste;
}

QHBoxLayout* mittig(std::initializer_list<QWidget*> elemente)
{
    auto* reihe = new QHBoxLayout;
    reihe->addStretch();
    for (QWidget* w : elemente)
        reihe->addWidget(w);
    reihe->addStretch();
    return reihe;
}

QPushButton* knopfOhneVorgabe(QWidget* eltern, const char* name)
{
    QPushButton* b = knopf(eltern, name);
    b->setAutoDefault(false);
    return b;
}

} // namespace Fensterbau

namespace Fensterbau {

QMdiSubWindow* festerRahmen(QWidget* w)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub)
        return nullptr;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->show();
    // Over a maximised window the area maximises the new frame too; a fixed frame cannot fill
    // it and would draw small in its corner: it opens at its design size.
    if (sub->isMaximized())
        sub->showNormal();
    // The window sits inside the frame's border and below its title bar.
    sub->layout()->activate();
    const QPoint innen = w->pos();
    sub->setFixedSize(w->width() + 2 * innen.x(), w->height() + innen.y() + innen.x());
    return sub;
}

} // namespace Fensterbau
