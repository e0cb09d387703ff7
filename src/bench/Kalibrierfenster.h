#pragma once

#include "measure/Messplatz.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class Messfenster;
class QCloseEvent;

// What the converter and the Tornavix calibration windows share: a modeless window over
// window 1 that borrows the bench through its lease while it is open, and on closing stops its
// work, gives the lease back and switches the Settings entry on again.
class Kalibrierfenster : public QWidget
{
    Q_OBJECT
protected:
    Kalibrierfenster(Messfenster* fenster1, const char* name, QWidget* parent);
    ~Kalibrierfenster() override;

    void closeEvent(QCloseEvent* e) override;
    /// False keeps the window open when a close comes (the window closes itself later).
    virtual bool schliessenMoeglich() { return true; }
    /// Stops the window's timer; called at the close, before the lease is given back.
    virtual void anhalten() = 0;
    /// Gives window 1 back what the window took of it; called once, after the lease ended.
    virtual void zurueckgeben() = 0;

    QPointer<Messfenster> m_w1;
    std::unique_ptr<Messplatz::Leihe> m_leihe;

private:
    bool m_aufgeraeumt = false;
};

/// The main window's calibration entry: opens the calibration window of the bench in use
/// (converter or Tornavix) beside the ordinary measurement window 1, which is opened first when
/// it is missing, and switches the Settings entry off until the window closes. A calibration
/// window already open is brought to the front instead.
void Kalibrierung_zeigen();
