/*
 * Connects the measurement family to its main window, which can be replaced by a set frmMain. The
 * helpers find menu entries and toolbar buttons on that window; each does nothing, or returns
 * false, when the window or the entry is missing. Showing, activating and unloading go through the
 * MDI subwindow whenever the widget sits in one.
 */
#include "measure/Hauptfenster_Anbindung.h"

#include "app/Start.h"
#include "app/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

QPointer<frmMain>& anderes()
{
    static QPointer<frmMain> f;
    return f;
}
bool& gesetzt()
{
    static bool g = false;
    return g;
}

QAction* menue(const QString& name)
{
    frmMain* f = Messhauptfenster();
    return f ? f->Eintrag(name) : nullptr;
}

QAction* knopf(int position)
{
    frmMain* f = Messhauptfenster();
    return f ? f->TbarKnopf(position) : nullptr;
}

} // namespace

frmMain* Messhauptfenster()
{
    // Once a window has been set, its destruction gives nullptr here rather than Hauptfenster();
    // only setting nullptr switches back.
    return gesetzt() ? anderes().data() : Hauptfenster();
}

void Messhauptfenster_setzen(frmMain* f)
{
    anderes() = f;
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
    frmMain* f = Messhauptfenster();
    return f && f->schliesstGerade();
}

void NochmalBeenden_setzen()
{
    if (frmMain* f = Messhauptfenster())
        f->NochmalBeenden = true;
}

void Kindfenster_zeigen(QWidget* w)
{
    if (!w)
        return;
    frmMain* f = Messhauptfenster();
    if (f && f->mdi) {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // The widget's maximised state is carried over to its subwindow.
        const bool maximiert = w->windowState() & Qt::WindowMaximized;
        // A widget that already sits in a subwindow reuses it; otherwise it is added to the MDI
        // area.
        if (!sub)
            sub = f->mdi->addSubWindow(w);
        if (maximiert)
            sub->showMaximized();
        else
            sub->show();
        w->show();
        return;
    }
    // Without a main window or an MDI area, the widget is shown as a window of its own.
    w->show();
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

bool Fenster_entladen(QWidget* w)
{
    // A null widget counts as unloaded.
    if (!w)
        return true;
    // The subwindow is closed rather than the widget, so the frame goes too; the result is false
    // when the close is refused.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub->close();
    return w->close();
}
