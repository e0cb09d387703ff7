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
    Frame3->setTitle(G().mess.Sensor3bez.trimmed());
    Label2->setText(G().mess.Sensor3Einheit.trimmed());
    if (tem)
        Frame3->show();
    if (pause->text() == Sprachtext(QStringLiteral("Mess_Weiter"))) {
        Weiter_Messen();
        return;
    }
    Ablauf& a = G().ablauf;
    const bool warLive = a.Liveanzeige_aktiv != 0;
    a.Liveanzeige_aktiv = warLive ? 0 : -1;
    const int16_t banktyp = G().cfg.Banktyp;
    if (warLive && (banktyp == 0 || (banktyp == 1 && tvmess != 0))) {
        aufnehmen();
        return;
    }
    liveWiederAn(true);
}

void Messung::liveWiederAn(bool meldung)
{
    // Only a Tornavix bench has electronics that can be not ready; a converter bench has none.
    if (meldung && G().cfg.Banktyp == 1 && tvmess == 0)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Tornavix_Msgbox1")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
    mess_init();
    extremeLeeren();
    Timer2->start();
    Zustand(0);
}

void Messung::extremeLeeren()
{
    for (QLabel* l : {AtO, ATU, Mio, Miu, cp})
        l->clear();
    for (QLabel* l : {AtO, ATU, Mio, Miu})
        farbeSetzen(l, kGruen);
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;
}

void Messung::bereitOhneWerte()
{
    extremeLeeren();
    Zustand(0);
}

void Messung::aufnehmen()
{
    const int16_t banktyp = G().cfg.Banktyp;
    const Einstellungen& cfg = G().cfg;
    // The bench tells whoever listens that window 1 records, until the sweep ends by any road.
    struct Aufnahmemeldung
    {
        QPointer<Messplatz> platz;
        explicit Aufnahmemeldung(Messung* w)
        {
            if (Messplatz_holen().fenster() == w) {
                platz = &Messplatz_holen();
                platz->Aufnahme_melden(true);
            }
        }
        ~Aufnahmemeldung()
        {
            if (platz)
                platz->Aufnahme_melden(false);
        }
    } aufnahmemeldung(this);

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

    tialt = s;
    t_max = t;
    if (banktyp == 0)
        m_geraet->Ausgang_setzen(1);
    start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));

    mess_init();
    // The recording's times count from its start.
    m_puffer.ti[0] = 0;
    G().ablauf.Liveanzeige_aktiv = 0;
    Aufnahme_auswerten(*this, m_puffer, banktyp, cfg.BankID, [this] { anzeige(); });

    extremeZeigen();
    const QDateTime jetzt = QDateTime::currentDateTime();
    Label5->setText(Format(jetzt, QStringLiteral("Short Date")) + u' ' + Format(jetzt, QStringLiteral("hh:nn")));
    sperre.freigeben();

    if (Pruefung::Messschritt()) {
        // The recording of an inspection's measurement step: saved only on Yes; either way the
        // window is ready again for a repeat, its regulator kept by the run.
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage) == Dialoge::Antwort::Yes) {
            int16_t fehler = 0;
            Speichern(QString(), fehler);
        }
        if (banktyp == 1)
            tvMotorlaeuft = 0;
        Zustand(0);
        Reglerknopf_aktivieren(false);
        return;
    }

    Cpoint_anzeigen();
    if (banktyp == 1)
        tvMotorlaeuft = 0;
    if (cfg.Messautomatik) {
        Weiter_Messen();
        return;
    }
    Zustand(-1);
}

void Messung::extremeZeigen()
{
    Extremanzeige art;
    art.muster = art.muster3 = QStringLiteral("#,##0.0");
    art.gruenZurueck = false;
    art.psiAmLabel2 = false;
    art.probe = std::clamp(t_max, 0, m_puffer.obergrenze());
    art.ohneWert = [this](int kanal) { return ohneKalibrierung(kanal); };
    Extreme_zeigen(*this, *this, m_puffer, art);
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
    if (Messid == 0) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, this)
            == Dialoge::Antwort::Yes) {
            int16_t fehler = 0;
            Speichern(QString(), fehler);
            if (Tag(FraRegler).isEmpty() || fehler == -1 || Messid <= 0) {
                // Nothing was saved: the recording stays, and the next click asks again.
                Zustand(-1);
                return;
            }
        }
    }

    const QString regler = Tag(FraRegler);
    if (Zahlen::parse(regler)) {
        QString fehler;
        const auto octopus = MessungRepository(QSqlDatabase::database(m_db, false)).Octopus(regler, &fehler);
        if (!fehler.isEmpty())
            Log_schreiben(QStringLiteral("Weiter_Messen: ") + fehler);
        if (octopus && Zahlen::parse(octopus->toString())
            && Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox22")), Dialoge::Knoepfe::YesNo,
                               Dialoge::Symbol::Info, {}, this)
                   == Dialoge::Antwort::Yes) {
            // The user takes the Octopus over into this window from the register and records it.
            G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
            Nachbardienste::Regulators_zeigen(octopus->toString());
            bereitOhneWerte();
            return;
        }
    }

    if (!G().cfg.Messautomatik || G().cfg.Chipkarte_aktiv) {
        neueMessungAnbieten();
        return;
    }
    bereitOhneWerte();
}

void Messung::neueMessungAnbieten()
{
    // The dialog's Cancel repeats the measurement of the same regulator; its Start prepares this
    // window for the type chosen. Either way the window is ready once the dialog has gone.
    frmNeuMessungDlg* d = NeuMessungDlg_oeffnen();
    if (!d) {
        bereitOhneWerte();
        return;
    }
    d->CmdAbbrechen->setText(Sprachtext(QStringLiteral("Mess_Wiederholen")));
    QPointer<Messung> fenster(this);
    connect(d, &QDialog::finished, this, [fenster] {
        if (fenster)
            fenster->bereitOhneWerte();
    });
}
