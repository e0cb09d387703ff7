#include "measure/Hauptfenster_Anbindung.h"

#include "app/Start.h"
#include "app/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>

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
    if (!f)
        return nullptr;
    // Entries the main window offers as members first; the others by their object name.
    if (name == QLatin1String("mnuFileNew")) return f->mnuFileNew;
    if (name == QLatin1String("mnuFileSave")) return f->mnuFileSave;
    if (name == QLatin1String("mnuFilePrint")) return f->mnuFilePrint;
    if (name == QLatin1String("mnuMessungDetailanalyse")) return f->mnuMessungDetailanalyse;
    if (name == QLatin1String("mnuOptionenPSI")) return f->mnuOptionenPSI;
    return f->findChild<QAction*>(name);
}

QAction* knopf(int position)
{
    frmMain* f = Messhauptfenster();
    if (!f || !f->Tbar)
        return nullptr;
    const auto aktionen = f->Tbar->actions();
    if (position < 1 || position > aktionen.size())
        return nullptr;
    return aktionen.at(position - 1);
}

} // namespace

frmMain* Messhauptfenster()
{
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
        if (!sub)
            sub = f->mdi->addSubWindow(w);
        sub->show();
        w->show();
        return;
    }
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
    if (!w)
        return true;
    QPointer<QWidget> p = w;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub->close();
    return w->close();
}
