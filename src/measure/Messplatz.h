#pragma once

#include "devices/Geraetemeldung.h"

#include <QObject>
#include <QPointer>

#include <memory>

class MessGeraet;
class Messfenster;
class QSerialPort;
class Tornavix;
struct MessVariablen;

// The bench: the one device that live measurement window 1 works with (the Tornavix electronics
// or the converter, made by the device factory) and the one place that opens the electronics'
// port. Owned by the window registry (Messplatz_holen). A dialog that talks to the bench borrows
// it through a lease that keeps window 1's live loop off the port and gives it back when the
// lease ends, whichever way the dialog ends.
class Messplatz : public QObject
{
    Q_OBJECT
public:
    /// How a lease keeps window 1 off the port.
    enum class Sperre {
        Liveanzeige, // Liveanzeige_aktiv 0: the live loop takes no samples (vacuum, leak, flow tests)
        tvmess,      // window 1's tvmess 0: the live loop reads nothing from the electronics (calibration)
        Keine        // window 1 shows a measurement and samples nothing: the device, nothing cleared
    };

    // A borrowed bench. While it exists window 1 leaves the port alone; ending it (destroying
    // it, zurueckgeben, the dialog it was taken for closing, hiding or being destroyed) restores
    // the flag it cleared.
    class Leihe : public QObject
    {
    public:
        ~Leihe() override;
        /// The bench device of window 1 (sending and reading the electronics); nullptr when the
        /// lease was given back or there is no window 1.
        MessGeraet* geraet() const;
        /// The electronics of window 1; nullptr when window 1 has none (a converter bench, a
        /// stand-in device, no window 1).
        Tornavix* tornavix() const;
        /// The serial port of the electronics; nullptr as for tornavix().
        QSerialPort* port() const;
        /// True until the lease was given back.
        bool gehalten() const { return m_gehalten; }
        /// Gives the bench back now (a second call does nothing).
        void zurueckgeben();

    protected:
        bool eventFilter(QObject* o, QEvent* e) override;

    private:
        friend class Messplatz;
        Leihe(Messplatz& platz, Sperre sperre, QObject* halter);

        QPointer<Messplatz> m_platz;
        Sperre m_sperre;
        int16_t m_vorher = 0;
        bool m_gehalten = true;
    };

    // Keeps the live loops off the port while it lives: while the electronics start up, and
    // while window 1 is prepared for a new measurement. No live loop samples or polls then,
    // whatever its flags say (mess_init sets Liveanzeige_aktiv again, e.g. on a resize), and
    // window 1's return to ready leaves the live-loop flags as they are. Holds may nest.
    class Halt
    {
    public:
        explicit Halt(Messplatz& platz);
        ~Halt();
        Halt(const Halt&) = delete;
        Halt& operator=(const Halt&) = delete;

    private:
        QPointer<Messplatz> m_platz;
    };

    Messplatz();
    ~Messplatz() override;

    /// Makes the bench device for the live window w (its variables and the parent of its
    /// messages); a device another window held before is let go. The window keeps the returned
    /// pointer; the bench drops its own share when the window leaves (trennen).
    std::shared_ptr<MessGeraet> anschliessen(Messfenster& w);
    /// Window w leaves the bench (when it is the one attached): the device goes with its last holder.
    void trennen(const Messfenster& w);
    /// The live window attached; nullptr when none.
    Messfenster* fenster() const { return m_fenster; }
    /// The device of the live window; nullptr when none.
    MessGeraet* geraet() const { return m_geraet.get(); }
    /// True while window 1's electronics hold the serial port open.
    bool portGehalten() const;

    /// Opens the electronics' serial port for window 1 (the only place that does); false and a
    /// message over the window when it cannot.
    bool ComportInit();

    /// Borrows the bench for the dialog `halter`: the lease ends at the latest when halter is
    /// closed, hidden or destroyed. A lease taken while another is held clears its flag again and
    /// restores it in the reverse order.
    std::unique_ptr<Leihe> ausleihen(Sperre sperre, QObject* halter = nullptr);
    /// True while a lease keeps window 1 off the port (a lease of Sperre::Keine does not).
    bool verliehen() const { return m_leihen > 0; }

    /// Opens the port of a pressure-test dialog's own electronics `eigene` on the electronics'
    /// COM number with their line settings; refused with "Mess_Msgbox8" while window 1 holds
    /// the port, as a second port on it would only disturb window 1's reads.
    Geraeteergebnis elektronikOeffnen(Tornavix& eigene) const;

    /// Window 1 tells the bench that a recording started (true) or ended (false).
    void Aufnahme_melden(bool laeuft);
    /// True while window 1 records a sweep.
    bool nimmtAuf() const { return m_aufnahme; }

    /// True while a Halt keeps the live loops off the port.
    bool gehalten() const { return m_halte > 0; }

signals:
    /// A recording of window 1 started (true) or ended (false).
    void Aufnahmezustand(bool laeuft);
    /// A lease that keeps window 1 off the port was taken (true) or the last one given back (false).
    void Verliehen(bool verliehen);

private:
    QPointer<Messfenster> m_fenster;
    std::shared_ptr<MessGeraet> m_geraet;
    int m_leihen = 0;
    int m_halte = 0;
    bool m_aufnahme = false;
};

/// The bench of the window registry.
Messplatz& Messplatz_holen();
