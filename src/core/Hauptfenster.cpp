#include "core/Hauptfenster.h"

#include "core/Globals.h"
#include "core/Log.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// A main window is held with a guard on its widget, so that a deleted window is never reached.
struct Halter
{
    Hauptfensterdienst* dienst = nullptr;
    QPointer<QWidget> widget;

    Hauptfensterdienst* get() const { return widget ? dienst : nullptr; }
    void set(Hauptfensterdienst* f)
    {
        dienst = f;
        widget = f ? f->widget() : nullptr;
    }
};

Halter& registriert()
{
    static Halter h;
    return h;
}
Halter& anderes()
{
    static Halter h;
    return h;
}
bool& gesetzt()
{
    static bool g = false;
    return g;
}

QAction* menue(const QString& name)
{
    Hauptfensterdienst* f = Messhauptfenster();
    return f ? f->Eintrag(name) : nullptr;
}

QAction* knopf(int position)
{
    Hauptfensterdienst* f = Messhauptfenster();
    return f ? f->TbarKnopf(position) : nullptr;
}

} // namespace

void Hauptfensterdienst_setzen(Hauptfensterdienst* f)
{
    registriert().set(f);
}

Hauptfensterdienst* Messhauptfenster()
{
    return gesetzt() ? anderes().get() : registriert().get();
}

QWidget* Messhauptfenster_widget()
{
    Hauptfensterdienst* f = Messhauptfenster();
    return f ? f->widget() : nullptr;
}

void Messhauptfenster_setzen(Hauptfensterdienst* f)
{
    anderes().set(f);
    gesetzt() = f != nullptr;
}

void Menue_aktivieren(const QString& name, bool an)
{
    if (QAction* a = menue(name))
        a->setEnabled(an);
}

bool Menue_aktiviert(const QString& name)
{
    QAction* a = menue(name);
    return a && a->isEnabled();
}

void Werkzeugknopf_aktivieren(int position, bool an)
{
    if (QAction* a = knopf(position))
        a->setEnabled(an);
}

bool Werkzeugknopf_aktiviert(int position)
{
    QAction* a = knopf(position);
    return a && a->isEnabled();
}

bool PSI_angehakt()
{
    QAction* a = menue(QStringLiteral("mnuOptionenPSI"));
    return a && a->isChecked();
}

bool Hauptfenster_schliesst()
{
    Hauptfensterdienst* f = Messhauptfenster();
    return f && f->schliesstGerade();
}

void NochmalBeenden_setzen()
{
    if (Hauptfensterdienst* f = Messhauptfenster())
        f->NochmalBeenden_setzen();
}

Beenden_aufschieben::Beenden_aufschieben()
{
    ++G().ablauf.Beenden_Aufschub;
}

Beenden_aufschieben::~Beenden_aufschieben()
{
    int& n = G().ablauf.Beenden_Aufschub;
    // A reset of the shared state in between leaves the count at 0: never below.
    if (n > 0 && --n == 0) {
        if (Hauptfensterdienst* f = Messhauptfenster())
            f->Aufschub_beendet();
    }
}

bool Beenden_aufgeschoben()
{
    return G().ablauf.Beenden_Aufschub > 0;
}

void Rahmen_schliesstaste_setzen(QMdiSubWindow* sub)
{
    QMenu* menue = sub ? sub->systemMenu() : nullptr;
    if (!menue)
        return;
    // Qt gives the frame's Close the close keys of the platform's key scheme: Ctrl+F4 and Ctrl+W
    // on the offscreen platform, Ctrl+W alone in the X11, KDE and GNOME schemes. Ctrl+W is the
    // main window's Web Browser entry, and on both neither would run while a child window is
    // active; taking it away left no key on a Linux desktop. So the Close gets Ctrl+F4 alone,
    // whatever the scheme gave, and is found by its name, not by its keys.
    const QString schliessen = QMdiSubWindow::tr("&Close");
    for (QAction* a : menue->actions())
        if (!a->isSeparator() && a->text() == schliessen) {
            // Its shortcut context stays Qt's: the keys reach only the active child window.
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
            return;
        }
    Log_schreiben(QStringLiteral("Hauptfenster: the system menu of the frame of \"%1\" has no Close").arg(sub->windowTitle()));
}

void Kindfenster_zeigen(QWidget* w)
{
    if (!w)
        return;
    Hauptfensterdienst* f = Messhauptfenster();
    if (f && f->mdiBereich()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        const bool maximiert = w->windowState() & Qt::WindowMaximized;
        if (!sub) {
            // A window that gave itself a size keeps it: the frame goes around it. (A window
            // without a layout has no size hint, and the frame would shrink it to a title bar.)
            const QSize eigen = w->testAttribute(Qt::WA_Resized) ? w->size() : QSize();
            sub = f->mdiBereich()->addSubWindow(w);
            Rahmen_schliesstaste_setzen(sub);
            if (eigen.isValid()) {
                const QSize rahmen = sub->size() - sub->contentsRect().size();
                sub->resize(eigen + rahmen);
            }
        }
        if (maximiert)
            sub->showMaximized();
        else
            sub->show();
        w->show();
        return;
    }
    w->show();
}

void Kindfenster_nie_maximiert(QWidget* w)
{
    auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (!sub)
        return;
    static const char* const kMerker = "zembra_nie_maximiert";
    if (!sub->property(kMerker).toBool()) {
        sub->setProperty(kMerker, true);
        // After the area's own handling of the activation has ended: it would maximize it again.
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates neu) {
            if (neu & Qt::WindowMaximized)
                QTimer::singleShot(0, sub, [sub] {
                    if (sub->isMaximized())
                        sub->showNormal();
                });
        });
    }
    if (sub->isMaximized())
        sub->showNormal();
}

void Fenster_aktivieren(QWidget* w)
{
    if (!w)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (QMdiArea* mdi = sub->mdiArea())
            mdi->setActiveSubWindow(sub);
        w->setFocus();
        return;
    }
    w->activateWindow();
    w->setFocus();
}

bool Aktivierung_gilt(const QWidget* w)
{
    const auto* sub = w ? qobject_cast<const QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (!sub)
        return w != nullptr;
    const QMdiArea* mdi = sub->mdiArea();
    return mdi && mdi->activeSubWindow() == sub;
}

void Fenster_verbergen(QWidget* w)
{
    if (!w)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->hide();
    else
        w->hide();
}

bool Fenster_entladen(QWidget* w)
{
    if (!w)
        return true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub->close();
    return w->close();
}
