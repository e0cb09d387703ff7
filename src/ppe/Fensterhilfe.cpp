/*
 * Helpers for the sheet's windows: urteilsknoepfe places the two verdict buttons of a test dialog,
 * and zeigen shows a widget as a fixed child window whose frame offers only title, system menu and
 * close box.
 */
#include "ppe/Fensterhilfe.h"

#include "core/Fensterbau.h"
#include "core/Hauptfenster.h"

#include <QMdiSubWindow>

namespace Fensterhilfe {

void urteilsknoepfe(QWidget* w, QPushButton*& bestanden, QPushButton*& nicht, int oben, int breite, int rechts)
{
    bestanden = Fensterbau::knopf(w, "Command1", QStringLiteral("Bestanden"));
    Fensterbau::platzieren(bestanden, 240, oben, breite, 435);
    nicht = Fensterbau::knopf(w, "Command2", QStringLiteral("Nicht Bestanden"));
    Fensterbau::platzieren(nicht, rechts, oben, breite, 435);
}

void zeigen(QWidget* w)
{
    if (!w)
        return;
    constexpr Qt::WindowFlags kRahmen = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowCloseButtonHint;
    // Without a main window the widget stays top level and gets the same reduced frame.
    if (!w->parentWidget())
        w->setWindowFlags(Qt::Window | kRahmen);
    Kindfenster_zeigen(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        // setWindowFlags hides a widget, so the flags are only set when they differ, adjustSize
        // fits the subwindow to the fixed size, and show follows.
        if (sub->windowFlags() != (Qt::SubWindow | kRahmen)) {
            sub->setWindowFlags(Qt::SubWindow | kRahmen);
            sub->adjustSize();
        }
        sub->show();
    }
    // Never maximized, though it comes to the front after a maximized measurement window.
    Kindfenster_nie_maximiert(w);
    w->show();
    Fenster_aktivieren(w);
}

} // namespace Fensterhilfe
