#include "bench/Kalibrierfenster.h"

#include "bench/KaliM.h"
#include "bench/KalibTV.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QApplication>
#include <QCloseEvent>

void Kalibrierung_zeigen()
{
    const int16_t banktyp = G().cfg.Banktyp;
    if (banktyp != 0 && banktyp != 1)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if ((w->objectName() == QLatin1String("KaliM") || w->objectName() == QLatin1String("KalibTV"))
            && w->isVisible()) {
            w->raise();
            w->activateWindow();
            return;
        }
    }

    // The calibration works on the ordinary window 1, also while the next window to open would
    // be a long-term one. It is opened before the calibration window shows, so that its ready
    // state (which closes the calibration windows) is behind it.
    if (G().ablauf.MessFenster_offen == 0 || !Messfenster_Nr(1)) {
        Neue_Messung_starten(Messfamilie::Gewoehnlich, 0, 0);
    }
    Messfenster* w1 = Messfenster_Nr(1);
    if (!w1) {
        Log_schreiben(QStringLiteral("Calibration: measurement window 1 is not open"));
        return;
    }
    Hauptfensterdienst* h = Messhauptfenster();
    QWidget* eltern = h ? h->widget() : nullptr;
    QWidget* f = banktyp == 0 ? static_cast<QWidget*>(new KaliM(w1, eltern)) : new KalibTV(w1, eltern);
    Menue_aktivieren(QStringLiteral("mnuOptionenSettings"), false);
    f->show();
}

Kalibrierfenster::Kalibrierfenster(Messfenster* fenster1, const char* name, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_w1(fenster1)
{
    setObjectName(QLatin1String(name));
    setAttribute(Qt::WA_DeleteOnClose);
}

Kalibrierfenster::~Kalibrierfenster()
{
    // Destroyed without a close only with its owner, the main window: the menu is going too.
    m_leihe.reset();
}

void Kalibrierfenster::closeEvent(QCloseEvent* e)
{
    if (!schliessenMoeglich()) {
        e->ignore();
        return;
    }
    anhalten();
    if (!m_aufgeraeumt) {
        m_aufgeraeumt = true;
        m_leihe.reset();
        zurueckgeben();
        Menue_aktivieren(QStringLiteral("mnuOptionenSettings"), true);
    }
    QWidget::closeEvent(e);
}
