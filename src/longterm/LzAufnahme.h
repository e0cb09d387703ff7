#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>

class Messfenster;
class MessGeraet;
class QEventLoop;
class QTimer;
class Status;
struct Messpuffer;

// The recording of one long-term sweep: the drive, the trigger, one sample every sr ms with its
// true time, until the sweep's time is over or its slots are full. A sweep lasts minutes, so its
// steps run on a precise timer inside a local event loop that keeps user input out: windows
// paint, the port is read and the progress window shows the minutes, but nothing the user does
// acts until the sweep is over.
class LzAufnahme : public QObject
{
public:
    using Warten = std::function<void(const std::function<void()>&)>;

    /// w and p: the window and its buffers; g: its bench device; warten runs device calls that
    /// process events (the window's guard).
    LzAufnahme(Messfenster& w, Messpuffer& p, MessGeraet& g, Warten warten);
    ~LzAufnahme() override;

    /// Records the sweep. False when nothing was recorded (the electronics sent no data); the
    /// window's t is then the number of samples, and the returned start is in startStempel().
    bool ausfuehren();
    /// The ms stamp of the sweep's start.
    int32_t startStempel() const { return m_start; }

    /// ms of the sweep so far, for the progress shown (and tests).
    int32_t vergangen() const { return m_vergangen; }

private:
    enum class Schritt { Beruhigen, Trigger, Position, Abtasten, Fertig };
    void takt();
    void abtasten();
    void beginnen();
    void fortschritt();
    int32_t jetzt();

    Messfenster& m_w;
    Messpuffer& m_p;
    MessGeraet& m_g;
    Warten m_warten;
    QTimer* m_takt = nullptr;
    QEventLoop* m_schleife = nullptr;
    QPointer<Status> m_status;
    Schritt m_schritt = Schritt::Beruhigen;
    int32_t m_schrittBeginn = 0;   // stamp at which the current step began
    int32_t m_ziel = 0;            // stamp the position wait waits for
    std::array<float, 21> m_trigger{};
    int m_lesungen = 0;
    int32_t m_letzteLesung = 0;
    int32_t m_start = 0;           // stamp of the sweep's start
    int64_t m_faellig = 0;         // ms after the start at which the next sample is due
    int32_t m_grenze = 0;          // last slot a sample may take
    int32_t m_vergangen = 0;
    int32_t m_letzterFortschritt = 0;
};
