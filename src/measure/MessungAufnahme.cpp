// The Measure and Breathing buttons of measurement window 1: recording one sweep from either
// bench, the free breathing drive, and what follows a recording.

#include "measure/Messung.h"

#include "core/Dialoge.h"
#include "core/Eingabesperre.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Umio.h"
#include "measure/Livewerte.h"
#include "measure/Aufnahme.h"
#include "measure/Extremanzeige.h"
#include "measure/Fensterablauf.h"
#include "measure/MessGeraet.h"
#include "measure/Messplatz.h"
#include "measure/MessungRepository.h"
#include "measure/frmNeuMessungDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QColor kGruen(0, 128, 0);
const QColor kBlau(0, 0, 255);

void farbeSetzen(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

} // namespace

void Messung::pause_Click()
{
    Pause_geklickt(*this, *m_geraet, false, [this] { aufnehmen(); });
}

void Messung::liveWiederAn(bool meldung)
{
    Live_wieder_an(*this, meldung);
}

void Messung::extremeLeeren()
{
    Extreme_leeren(*this);
}

void Messung::bereitOhneWerte()
{
    Bereit_ohne_Werte(*this);
}

void Messung::aufnehmen()
{
    const int16_t banktyp = G().cfg.Banktyp;
    const Einstellungen& cfg = G().cfg;
    // The bench tells whoever listens that window 1 records, until the sweep ends by any road.
    const Aufnahmemeldung aufnahmemeldung(*this);

    // Disabled for the sweep, with a busy cursor: clicks and keys made on the window meanwhile
    // are dropped, not carried out once it is enabled again.
    Eingabesperre sperre(this);
    pause->setText(Sprachtext(QStringLiteral("Mess_Messunglaeuft")));
    QCoreApplication::processEvents();
    start->setEnabled(false);
    for (QLabel* l : {AtO, ATU, Mio, Miu, cp})
        l->clear();
    for (QLabel* l : {AtO, ATU, Mio, Miu})
        farbeSetzen(l, kGruen);
    farbeSetzen(Temp, kBlau);

    // Drive on: the electronics run it for the cycles of one sweep.
    const Geraetewarten warten = [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); };
    Antrieb_fuer_Sweep(*this, *m_geraet, banktyp, warten);
    Timer2->stop();
    QCoreApplication::processEvents();

    // Wait for the start of the sweep.
    if (banktyp == 1) {
        bool daten = false;
        geraetWarten([&] { daten = m_geraet->Auf_Daten_warten(*this); });
        if (!daten) {
            // The electronics sent nothing (the device stopped the drive and told the user):
            // back to the live display without a recording.
            sperre.freigeben();
            start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));
            G().ablauf.Liveanzeige_aktiv = -1;
            liveWiederAn(false);
            return;
        }
    } else if (banktyp == 0) {
        if (vInfo != QLatin1String("CDPos.")) {
            Wandler_beruhigen(200);
            if (cfg.BankID != 0)
                Auf_Atemtrigger_warten(*m_geraet);
        } else {
            int32_t e = 0;
            geraetWarten([&] { e = m_geraet->Auf_Eingang_warten(); });
            if (e != 0) {
                // Half a cycle after the position switch closed, less the time of one reading.
                Wandler_warten_bis(tiv / 2 + e - 10);
            }
        }
    }

    // Sample the sweep.
    m_puffer.ti[0] = 0;
    int32_t s = 0;
    if (banktyp != 0) {
        t = 0;
        Zeitmessung& z = G().wandler.Zeitmessung;
        Zeitstempel(z);
        s = z.Jetzt;
        TVMessen();
    } else {
        s = Wandler_abtasten(*this, m_puffer, *m_geraet);
        QApplication::beep();
    }

    Sweep_auswerten(*this, m_puffer, *m_geraet, s, [this](int kanal) { return ohneKalibrierung(kanal); });
    sperre.freigeben();

    if (Messschritt_uebernehmen(*this, [this, banktyp] {
            if (banktyp == 1)
                tvMotorlaeuft = 0;
        }))
        return;

    Cpoint_anzeigen();
    if (banktyp == 1)
        tvMotorlaeuft = 0;
    if (cfg.Messautomatik) {
        Weiter_Messen();
        return;
    }
    Zustand(-1);
}

void Messung::start_Click()
{
    // The window comes to the middle of the main window's client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* flaeche = sub->mdiArea()) {
            const QSize innen = flaeche->viewport()->size();
            sub->move((innen.width() - sub->width()) / 2, (innen.height() - sub->height()) / 2);
        }

    Beatmung_umschalten(*this, *m_geraet, [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); });
}

void Messung::Weiter_Messen()
{
    Weiter_messen(*this, m_db);
}
