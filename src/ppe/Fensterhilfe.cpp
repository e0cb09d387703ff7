#include "ppe/Fensterhilfe.h"

#include "core/Hauptfenster.h"

#include <QMdiSubWindow>

namespace Fensterhilfe {

void zeigen(QWidget* w)
{
    if (!w)
        return;
    constexpr Qt::WindowFlags kRahmen = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowCloseButtonHint;
    if (!w->parentWidget())
        w->setWindowFlags(Qt::Window | kRahmen);
    Kindfenster_zeigen(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (sub->windowFlags() != (Qt::SubWindow | kRahmen)) {
            sub->setWindowFlags(Qt::SubWindow | kRahmen);
            sub->adjustSize();
        }
        sub->show();
    }
    w->show();
    Fenster_aktivieren(w);
}

} // namespace Fensterhilfe
