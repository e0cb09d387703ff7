/*
 * Keeps the one bench device, the live window attached to it, and counts of leases and holds, and
 * decides who may open the electronics' port. anschliessen makes a device for a window, and
 * trennen drops it only for that same window or when none is attached. A Leihe clears a live-loop
 * flag and counts itself when made; zurueckgeben restores both, and the destructor, a
 * non-spontaneous hide of the holder and the holder's destruction all reach it. Messplatz_holen
 * builds the single instance on first call.
 */
#include "measure/Messplatz.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "devices/Schnittstellen.h"
#include "devices/Tornavix.h"
#include "measure/Geraetefabrik.h"
#include "measure/Messfenster.h"

#include <QEvent>
#include <QSerialPort>

Messplatz::Messplatz() = default;

Messplatz::~Messplatz() = default;

std::shared_ptr<MessGeraet> Messplatz::anschliessen(Messfenster& w)
{
    // Assigning replaces the bench's share, so a device made for an earlier window lives on only
    // while that window still holds its pointer.
    m_geraet = std::shared_ptr<MessGeraet>(MessGeraet_erzeugen(w, &w));
    m_fenster = &w;
    return m_geraet;
}

void Messplatz::trennen(const Messfenster& w)
{
    // The early return happens only when a different window is attached; with none attached the
    // reset still runs and ends a reported recording.
    if (m_fenster != &w && m_fenster)
        return;
    m_geraet.reset();
    m_fenster = nullptr;
    // A window leaving mid-recording reports the end, so Aufnahmezustand listeners are not left in
    // the recording state.
    if (m_aufnahme)
        Aufnahme_melden(false);
}

bool Messplatz::portGehalten() const
{
    const Tornavix* t = m_geraet ? m_geraet->elektronik() : nullptr;
    return t && t->Com.isOpen();
}

bool Messplatz::ComportInit()
{
    if (!m_geraet || !m_fenster)
        return false;
    return m_geraet->ComportInit(*m_fenster);
}

std::unique_ptr<Messplatz::Leihe> Messplatz::ausleihen(Sperre sperre, QObject* halter)
{
    return std::unique_ptr<Leihe>(new Leihe(*this, sperre, halter));
}

Geraeteergebnis Messplatz::elektronikOeffnen(Tornavix& eigene) const
{
    if (!portGehalten())
        return eigene.ComportInit();
    Log_schreiben(QStringLiteral("Tornavix port for a dialog not opened: held by measurement window 1"));
    return Geraeteergebnis::fehlschlag({Geraetemeldung::Art::Fehler, QStringLiteral("Mess_Msgbox8"), {}, {}});
}

void Messplatz::Aufnahme_melden(bool laeuft)
{
    // Repeating the current state emits nothing.
    if (m_aufnahme == laeuft)
        return;
    m_aufnahme = laeuft;
    emit Aufnahmezustand(laeuft);
}

// --- the hold of a start-up ---

Messplatz::Halt::Halt(Messplatz& platz)
    : m_platz(&platz)
{
    ++platz.m_halte;
}

Messplatz::Halt::~Halt()
{
    if (m_platz)
        --m_platz->m_halte;
}

// --- the lease ---

Messplatz::Leihe::Leihe(Messplatz& platz, Sperre sperre, QObject* halter)
    : m_platz(&platz), m_sperre(sperre)
{
    if (m_sperre == Sperre::Liveanzeige) {
        m_vorher = G().ablauf.Liveanzeige_aktiv;
        G().ablauf.Liveanzeige_aktiv = 0;
    } else if (Messfenster* w = m_sperre == Sperre::tvmess ? platz.fenster() : nullptr) {
        m_vorher = w->tvmess;
        w->tvmess = 0;
    }
    // Post-increment: only the lease that takes the count from 0 to 1 emits true, and a second
    // lease (1 to 2) does not. Leases of Sperre::Keine are not counted.
    if (m_sperre != Sperre::Keine && platz.m_leihen++ == 0)
        emit platz.Verliehen(true);
    if (halter) {
        // Closing or destroying the dialog ends the lease, also when the dialog forgets to.
        halter->installEventFilter(this);
        connect(halter, &QObject::destroyed, this, [this] { zurueckgeben(); });
    }
}

Messplatz::Leihe::~Leihe()
{
    zurueckgeben();
}

MessGeraet* Messplatz::Leihe::geraet() const
{
    return m_gehalten && m_platz ? m_platz->geraet() : nullptr;
}

Tornavix* Messplatz::Leihe::tornavix() const
{
    if (!m_gehalten || !m_platz || !m_platz->geraet())
        return nullptr;
    return m_platz->geraet()->elektronik();
}

QSerialPort* Messplatz::Leihe::port() const
{
    Tornavix* t = tornavix();
    return t ? &t->Com : nullptr;
}

void Messplatz::Leihe::zurueckgeben()
{
    if (!m_gehalten)
        return;
    // Cleared first, so a later call from the destructor, a hide or destroyed returns at once and
    // the count never drops twice for one lease.
    m_gehalten = false;
    if (m_sperre == Sperre::Liveanzeige)
        G().ablauf.Liveanzeige_aktiv = m_vorher;
    else if (m_sperre == Sperre::tvmess && m_platz && m_platz->fenster())
        m_platz->fenster()->tvmess = m_vorher;
    if (m_sperre != Sperre::Keine && m_platz && --m_platz->m_leihen == 0)
        emit m_platz->Verliehen(false);
}

bool Messplatz::Leihe::eventFilter(QObject* o, QEvent* e)
{
    // A dialog that goes (close box, Cancel, OK, hidden by its owner) is hidden: a close it
    // refuses leaves it shown, and a minimised window is hidden by the system, not by the program.
    if (e->type() == QEvent::Hide && !e->spontaneous())
        zurueckgeben();
    return QObject::eventFilter(o, e);
}

Messplatz& Messplatz_holen()
{
    // Lives to the end of the process; the registry's windows attach to it and leave it.
    static Messplatz* platz = [] {
        auto* p = new Messplatz;
        // The reset detaches whichever window is attached when it runs.
        Zuruecksetzen_anmelden([] {
            if (Messfenster* w = Messplatz_holen().fenster())
                Messplatz_holen().trennen(*w);
        });
        return p;
    }();
    return *platz;
}
