#include "longterm/LzAufnahme.h"

#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "core/Status.h"
#include "devices/Kalibrierwerte.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "devices/Umio.h"
#include "measure/Aufnahme.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kBeruhigen = 200;      // ms the converter settles after the drive started
constexpr int32_t kTriggerAbstand = 5;   // ms between two readings of the trigger search
constexpr int32_t kTriggerLimit = 6000;  // ms after which the trigger search gives up

} // namespace

LzAufnahme::LzAufnahme(Messfenster& w, Messpuffer& p, MessGeraet& g, Warten warten)
    : m_w(w)
    , m_p(p)
    , m_g(g)
    , m_warten(std::move(warten))
{
    m_takt = new QTimer(this);
    m_takt->setTimerType(Qt::PreciseTimer);
    m_takt->setSingleShot(true);
    connect(m_takt, &QTimer::timeout, this, &LzAufnahme::takt);
}

LzAufnahme::~LzAufnahme()
{
    if (m_status)
        m_status->close();
}

int32_t LzAufnahme::jetzt()
{
    Zeitmessung& z = G().wandler.Zeitmessung;
    Zeitstempel(z);
    return z.Jetzt;
}

bool LzAufnahme::ausfuehren()
{
    // A quit of the main window asked meanwhile waits for the end of the sweep.
    const Beenden_aufschieben aufschub;
    // A window of the main window: it stays above it for the whole sweep (a click on the main
    // window would otherwise bury it), but not above other programs.
    Hauptfensterdienst* haupt = Messhauptfenster();
    m_status = new Status(haupt ? haupt->widget() : nullptr);
    m_status->setWindowTitle(Sprachtext(QStringLiteral("Mess_Messunglaeuft")));
    m_status->Label->show();
    m_status->Gauge2->hide();
    m_status->show();
    fortschritt();

    const int16_t banktyp = G().cfg.Banktyp;
    m_schrittBeginn = jetzt();
    if (banktyp != 0) {
        beginnen();
    } else if (m_w.vInfo == QLatin1String("CDPos.")) {
        // The drive-position switch, then half a cycle less the time of one reading.
        int32_t e = 0;
        m_warten([&] { e = m_g.Auf_Eingang_warten(); });
        if (e != 0) {
            m_ziel = static_cast<int32_t>(static_cast<uint32_t>(e) + static_cast<uint32_t>(m_w.tiv / 2 - 10));
            m_schritt = Schritt::Position;
            m_takt->start(0);
        } else {
            beginnen();
        }
    } else {
        m_schritt = Schritt::Beruhigen;
        m_takt->start(kBeruhigen);
    }

    QEventLoop schleife;
    m_schleife = &schleife;
    if (m_schritt != Schritt::Fertig)
        schleife.exec(QEventLoop::ExcludeUserInputEvents);
    m_schleife = nullptr;
    if (m_status)
        m_status->close();
    return true;
}

void LzAufnahme::takt()
{
    switch (m_schritt) {
    case Schritt::Beruhigen:
        if (G().cfg.BankID == 0) {
            beginnen();
            return;
        }
        m_schritt = Schritt::Trigger;
        m_schrittBeginn = jetzt();
        m_trigger.fill(0);
        m_lesungen = 0;
        m_takt->start(0);
        return;
    case Schritt::Trigger: {
        // A falling zero crossing of the respiratory pressure: 0 or below now, above 0 twenty
        // readings ago; at the latest after 6 s.
        const int32_t n = jetzt();
        if ((m_trigger[0] <= 0 && m_trigger[20] > 0 && m_lesungen > 1) || Zeitspanne(n, m_schrittBeginn) > kTriggerLimit) {
            beginnen();
            return;
        }
        std::copy_backward(m_trigger.begin(), m_trigger.end() - 1, m_trigger.end());
        m_trigger[0] = Triggerdruck(m_g, 1);
        ++m_lesungen;
        m_takt->start(kTriggerAbstand);
        return;
    }
    case Schritt::Position: {
        const int32_t rest = Zeitspanne(m_ziel, jetzt());
        if (rest > 0) {
            m_takt->start(rest);
            return;
        }
        beginnen();
        return;
    }
    case Schritt::Abtasten:
        abtasten();
        return;
    case Schritt::Fertig:
        return;
    }
}

void LzAufnahme::beginnen()
{
    m_schritt = Schritt::Abtasten;
    m_p.mindestens(m_w.imax);
    m_grenze = std::min(m_w.imax, m_p.obergrenze());
    m_w.t = 0;
    m_p.ti[0] = 0;
    m_start = jetzt();
    m_faellig = std::max<int16_t>(m_w.sr, 1);
    m_vergangen = 0;
    m_takt->start(static_cast<int>(m_faellig));
}

void LzAufnahme::abtasten()
{
    const int32_t periode = std::max<int16_t>(m_w.sr, 1);
    int32_t n = jetzt();
    m_vergangen = Zeitspanne(n, m_start);
    if (m_vergangen < m_faellig) {
        // The timer came early: on to the deadline.
        m_takt->start(static_cast<int>(m_faellig - m_vergangen));
        return;
    }
    const int16_t banktyp = G().cfg.Banktyp;
    ++m_w.t;
    const auto i = static_cast<size_t>(m_w.t);
    if (banktyp != 0) {
        m_w.TVWerte();
        std::array<float, 4> sensoren{};
        m_g.TvWerteuebergabe(m_w, sensoren);
        if (m_w.atd)
            m_p.a[i] = m_w.tvniedrig;
        if (m_w.mit)
            m_p.b[i] = m_w.tvmittel;
        if (m_w.tem)
            m_p.c[i] = sensoren[static_cast<size_t>(std::clamp<int16_t>(m_w.tvSensor3, 0, 3))];
        m_p.v[i] = sensoren[0];
    } else {
        // Voltages now; they are calibrated after the sweep.
        Wandlerprobe(m_w, m_p, m_g, i, m_w.vInfo == QLatin1String("CDPos."));
    }
    // The sample keeps the time it was taken, also when it came late.
    m_p.ti[i] = m_vergangen;
    if (m_p.ti[i] > m_w.iv || m_w.t >= m_grenze) {
        m_schritt = Schritt::Fertig;
        fortschritt();
        if (m_schleife)
            m_schleife->quit();
        return;
    }
    // The next deadline after the reading: a late sample is not followed by a burst of catch-up
    // samples at one and the same time.
    n = jetzt();
    const int32_t nachher = Zeitspanne(n, m_start);
    m_faellig += periode;
    if (m_faellig <= nachher)
        m_faellig = (static_cast<int64_t>(nachher) / periode + 1) * periode;
    if (Zeitspanne(n, m_letzterFortschritt) >= 500)
        fortschritt();
    m_takt->start(static_cast<int>(m_faellig - nachher));
}

void LzAufnahme::fortschritt()
{
    m_letzterFortschritt = jetzt();
    if (!m_status)
        return;
    const double gesamt = std::max(m_w.iv, 1) / 60000.0;
    const double bisher = std::min<double>(m_vergangen, m_w.iv) / 60000.0;
    m_status->Label->setText(Sprachtext(QStringLiteral("Lz_Fortschritt"))
                                 .arg(Format(bisher, QStringLiteral("0.0")), Format(gesamt, QStringLiteral("0.0"))));
    m_status->Gauge1->setValue(static_cast<int>(100.0 * bisher / gesamt));
}
