#include "measure/Liveschleife.h"

#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Zahlen.h"
#include "measure/Messfenster.h"
#include "measure/Messplatz.h"

#include <QLabel>
#include <QTimer>

Liveschleife::Liveschleife(Messfenster& w, std::function<int16_t&()> offen)
    : QObject(&w)
    , m_w(w)
    , m_offen(std::move(offen))
{
    m_schleife = new QTimer(this);
    m_schleife->setInterval(1);
    connect(m_schleife, &QTimer::timeout, this, &Liveschleife::durchlauf);
}

void Liveschleife::Timer2_Timer()
{
    if (m_w.nummer() != 1) {
        m_w.Timer2->stop();
        return;
    }
    m_w.Timer2->stop();
    m_w.lblMessID->setText(Zahlen::text(m_w.Messid));
    m_laeuft = true;
    durchlauf();
    if (m_laeuft)
        m_schleife->start();
}

void Liveschleife::durchlauf()
{
    if (!m_laeuft)
        return;
    const Ablauf& a = G().ablauf;
    // A window that holds a recording takes no live sample, whatever the flags say: the passes
    // end and its timer ticks idly until it is ready again. While the bench is held (the
    // electronics start up) the passes go on without sampling, so that no poll goes out and no
    // read takes the start-up's replies.
    if (a.Messschleife_aktiv == -1 && m_w.propZustand != Zustand_Gemessen) {
        if (a.Liveanzeige_aktiv != 0 && !Messplatz_holen().gehalten())
            m_w.Messen();
        return;
    }
    m_schleife->stop();
    m_laeuft = false;
    if (m_offen())
        m_w.Timer2->start();
    else
        Fenster_entladen(&m_w);
}

void Liveschleife::anhalten()
{
    m_w.Timer2->stop();
    m_schleife->stop();
    m_laeuft = false;
}

void Wartewaechter::operator()(const std::function<void()>& aufruf)
{
    ++m_wartet;
    {
        const Beenden_aufschieben aufschub;
        aufruf();
    }
    if (--m_wartet == 0 && m_schliessenNachWarten) {
        m_schliessenNachWarten = false;
        QWidget* f = &m_fenster;
        QTimer::singleShot(0, f, [f] { Fenster_entladen(f); });
    }
}

Aufnahmemeldung::Aufnahmemeldung(const Messfenster& w)
{
    if (Messplatz_holen().fenster() == &w) {
        m_platz = &Messplatz_holen();
        m_platz->Aufnahme_melden(true);
    }
}

Aufnahmemeldung::~Aufnahmemeldung()
{
    if (m_platz)
        m_platz->Aufnahme_melden(false);
}
