#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

/// Acts on the next modal dialog of type D once it shows (polled every 5 ms while the event loop
/// runs, also inside the dialog's own loop). The timer belongs to kontext and goes with it.
template <class D>
void sobaldModal(QObject* kontext, std::function<void(D&)> mitDialog)
{
    auto* t = new QTimer(kontext);
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, kontext, [t, mitDialog = std::move(mitDialog)] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        t->stop();
        t->deleteLater();
        mitDialog(*d);
    });
    t->start();
}
