/*
 * Drives an AD converter on a parallel port: control bytes go to the data register and bits come
 * back on the status register. The port is opened lazily by port() and kept in one static holder;
 * it is opened again when PortBasis changes, and the first opening failure is logged and kept
 * until meldungAbholen takes it. On top of this sit the serial clocking of the 10-bit and 12-bit
 * converters, the voltage conversion, a wait for the digital input and the two-point calibration.
 */
#include "devices/Umio.h"

#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "platform/Clock.h"
#include "platform/HardwareParallelPort.h"
#include "platform/ParallelPort.h"
#include "platform/SimulatedParallelPort.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <chrono>
#include <utility>

namespace {

constexpr int kDaten = 0;
constexpr int kStatus = 1;

// The port together with its failure state; basis is the PortBasis the port was last opened for.
struct PortHalter
{
    std::unique_ptr<ParallelPort> port;
    bool eingesetzt = false;  // given by setPort: never replaced by the settings
    bool gemeldet = false;    // an opening failure was reported
    std::optional<Geraetemeldung> meldung; // its message, until a window takes it
    std::optional<Geraetemeldung> fehler;  // the opening failure, while there is no port
    int16_t basis = 0;
};

// The reset is registered once, when the first call creates the holder.
PortHalter& halter()
{
    static PortHalter h = [] {
        // A port opened (or set) in one test must not answer in the next.
        Zuruecksetzen_anmelden([] { halter() = PortHalter{}; });
        return PortHalter{};
    }();
    return h;
}

MessGemeinsam& m()
{
    return G().mess;
}

Wandler& w()
{
    return G().wandler;
}

void schreiben(int c)
{
    if (ParallelPort* p = Umio::port())
        p->write(kDaten, static_cast<uint8_t>(c));
}

int statusLesen()
{
    ParallelPort* p = Umio::port();
    return p ? p->read(kStatus) : 0;
}

// One bit of converter data: status bit 0x80 is inverted by the port.
int bitLesen(int wert)
{
    // Shifts the bits gathered so far left and appends one; a status bit 0x80 that reads 0 counts
    // as a 1.
    wert *= 2;
    if (!(statusLesen() & 0x80))
        wert += 1;
    return wert;
}

int steuerwert(int Kanal)
{
    // Keeps the upper five bits of the control byte and puts Kanal - 1 into the low three: with
    // 0xE0 and channel 3 this gives 0xE2.
    return (w().Portsteuerbyte & 0xF8) + Kanal - 1;
}

} // namespace

std::unique_ptr<ParallelPort> Parallelport_erzeugen(QString* fehler)
{
    const QString art = INI_lesen(QStringLiteral("AD"), QStringLiteral("Parallelport"), QStringLiteral("Hardware"));
    // A simulated port delivers 12-bit values for converter type 8 and 10-bit values otherwise.
    if (art.trimmed().compare(QStringLiteral("Simulation"), Qt::CaseInsensitive) == 0)
        return std::make_unique<SimulatedParallelPort>(Clock::current(), m().DAWandlerTyp == 8 ? 12 : 10);
    const int16_t basis = m().PortBasis != 0 ? m().PortBasis : 888;
    return HardwareParallelPort::open(static_cast<uint16_t>(basis), fehler);
}

namespace Umio {

void setPort(std::unique_ptr<ParallelPort> port)
{
    PortHalter& h = halter();
    h.eingesetzt = port != nullptr;
    h.port = std::move(port);
    h.gemeldet = false;
    h.meldung.reset();
    h.fehler.reset();
}

void nichtErreichbar(const QString& grund)
{
    PortHalter& h = halter();
    h.port.reset();
    h.eingesetzt = true;
    h.gemeldet = true;
    h.fehler = Geraetemeldung{Geraetemeldung::Art::Fehler, QStringLiteral("Umio_Msgbox1"), grund, {}};
    h.meldung = h.fehler;
}

ParallelPort* port()
{
    PortHalter& h = halter();
    // A port set from outside is never reopened, even when it is null.
    if (h.eingesetzt)
        return h.port.get();
    if (h.port && h.basis == m().PortBasis)
        return h.port.get();
    // A failure already reported for this basis is not retried on every call; only a change of
    // PortBasis opens the port again.
    if (!h.port && h.gemeldet && h.basis == m().PortBasis)
        return nullptr;
    h.basis = m().PortBasis;
    QString fehler;
    h.port = Parallelport_erzeugen(&fehler);
    h.fehler.reset();
    if (!h.port) {
        h.fehler = Geraetemeldung{Geraetemeldung::Art::Fehler, QStringLiteral("Umio_Msgbox1"), fehler, {}};
        // Only the first failure becomes the message; later ones just refresh fehler.
        if (!h.gemeldet) {
            h.gemeldet = true;
            Log_schreiben(QStringLiteral("Parallel port not available: %1").arg(fehler));
            h.meldung = h.fehler;
        }
    }
    return h.port.get();
}

std::optional<Geraetemeldung> meldungAbholen()
{
    // Hands the message over once; the next call returns nothing until a new failure is reported.
    return std::exchange(halter().meldung, std::nullopt);
}

} // namespace Umio

void Port_init()
{
    MessGemeinsam& e = m();
    // Types 4 and 8 get their control byte; any other positive type keeps the current one.
    if (e.DAWandlerTyp <= 0)
        return;
    if (e.PortBasis == 0)
        e.PortBasis = 888;
    if (e.DAWandlerTyp == 4)
        w().Portsteuerbyte = 0x60;
    else if (e.DAWandlerTyp == 8)
        w().Portsteuerbyte = 0xE0;
    schreiben(w().Portsteuerbyte);
}

void Ausgang_setzen(int aus)
{
    Wandler& x = w();
    if (m().DAWandlerTyp <= 0)
        return;
    // Bit 0x20 ends up set when aus is 0 and cleared otherwise.
    x.Portsteuerbyte = static_cast<int16_t>(x.Portsteuerbyte | 0x20);
    if (aus != 0)
        x.Portsteuerbyte = static_cast<int16_t>(x.Portsteuerbyte & ~0x20);
    schreiben(x.Portsteuerbyte);
}

int Eingang_lesen()
{
    return (statusLesen() & 0x40) ? 1 : 0;
}

int AD10_lesen(int Kanal)
{
    const int c = steuerwert(Kanal);
    schreiben(c);
    Kurz_warten();
    schreiben(c + 0x10);
    schreiben(c);
    Kurz_warten();
    // The first ten bits are the previous conversion; the converter converts on the tenth clock.
    int wert = 0;
    for (int i = 0; i < 10; ++i) {
        wert = bitLesen(wert);
        // Pulsing 0x08 clocks the next bit out; here the bit is read before each pulse.
        schreiben(c + 0x08);
        schreiben(c);
    }
    Kurz_warten();
    wert = 0;
    for (int i = 0; i < 10; ++i) {
        wert = bitLesen(wert);
        schreiben(c + 0x08);
        schreiben(c);
    }
    return wert;
}

int AD12_lesen(int Kanal)
{
    const int c = steuerwert(Kanal);
    schreiben(c + 0x10);
    Kurz_warten();
    schreiben(c);
    int wert = 0;
    // Fourteen clocks with the bit read while the clock is high; the mask keeps the last twelve.
    for (int i = 0; i < 14; ++i) {
        schreiben(c + 0x08);
        wert = bitLesen(wert);
        schreiben(c);
    }
    schreiben(c + 0x10);
    return wert & 0xFFF;
}

std::optional<Geraetemeldung> Wandler_pruefen()
{
    if (m().DAWandlerTyp == 0 || Umio::port())
        return std::nullopt;
    const PortHalter& h = halter();
    return h.fehler ? h.fehler
                    : Geraetemeldung{Geraetemeldung::Art::Fehler, QStringLiteral("Umio_Msgbox1"), {}, {}};
}

std::optional<double> Kanal_Spannung(int Kanal)
{
    const int16_t typ = m().DAWandlerTyp;
    if (typ == 0)
        return 5.0;
    // Without a port every status bit would read as 0, that is every data bit as 1: a full-scale
    // value that looks measured.
    if (!Umio::port())
        return std::nullopt;
    if (typ == 4)
        return static_cast<int16_t>(AD10_lesen(Kanal) * 10) / 1024.0;
    // 12 bits over -10..10 V around 2048: count 3072 gives 10240 / 2048 = 5.0 V, count 0 gives
    // -10.0 V.
    return static_cast<int16_t>((AD12_lesen(Kanal) - 2048) * 10) / 2048.0;
}

void Kurz_warten()
{
    // Far below the millisecond clock's resolution, so it waits on the steady clock directly.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::microseconds(21);
    while (std::chrono::steady_clock::now() < ende) {
    }
}

int16_t Zeitstempel(Zeitmessung& z)
{
    // Keeps only the low 32 bits of the millisecond clock; the result is always 0.
    z.Jetzt = static_cast<int32_t>(static_cast<uint32_t>(Clock::current().ms()));
    return 0;
}

int32_t Zeitspanne(int32_t spaeter, int32_t frueher)
{
    // Subtracting as unsigned keeps the span right across a wrap: spaeter INT32_MIN minus frueher
    // INT32_MAX gives 1.
    return static_cast<int32_t>(static_cast<uint32_t>(spaeter) - static_cast<uint32_t>(frueher));
}

int32_t Auf_Eingang_warten()
{
    // verlauf holds the newest readings with index 0 the latest. The first attempt returns once
    // the latest and the one three readings back are both 1, the second needs only the latest two.
    // Each attempt gives up 5 s after its start, and the function then returns 0.
    std::array<float, 4> verlauf{};
    Zeitmessung& z = w().Zeitmessung;
    for (int versuch = 0; versuch < 2; ++versuch) {
        const int d = versuch == 0 ? 3 : 1;
        Zeitstempel(z);
        const int32_t t0 = z.Jetzt;
        int32_t letzte = t0;
        for (;;) {
            if (verlauf[0] == 1 && verlauf[static_cast<std::size_t>(d)] == 1)
                return letzte;
            // A new reading is taken only when more than 1 ms has passed since the last.
            if (Zeitspanne(z.Jetzt, letzte) > 1) {
                QCoreApplication::processEvents();
                for (int i = d; i > 0; --i)
                    verlauf[static_cast<std::size_t>(i)] = verlauf[static_cast<std::size_t>(i - 1)];
                verlauf[0] = static_cast<float>(Eingang_lesen());
                letzte = z.Jetzt;
            }
            if (Zeitspanne(letzte, t0) > 5000)
                break;
            QThread::usleep(200); // readings every millisecond or two; the core sleeps between
            Zeitstempel(z);
        }
    }
    return 0;
}

std::optional<double> Zweipunktkalibrierung(int Kanal, double Spannung)
{
    if (Kanal < 1 || Kanal > 3)
        return std::nullopt;
    const auto& k = m().Kalibrierwerte; // t1..t12 at indexes 1..12
    const auto i = static_cast<std::size_t>(Kanal - 1);
    // Channel n has its voltages at 2n-1 and 2n and its pressures at 2n+5 and 2n+6: channel 1 uses
    // t1, t2 and t7, t8.
    const double va = k[1 + 2 * i], vb = k[2 + 2 * i];
    const double pa = k[7 + 2 * i], pb = k[8 + 2 * i];
    if (vb == va)
        return std::nullopt;
    // Straight line through both points: va 1, vb 5, pa 0, pb 10 and 3 V give 5.
    return pa + (Spannung - va) * (pb - pa) / (vb - va);
}

std::optional<QString> Kalibrierung_pruefen()
{
    QStringList kanaele;
    for (int kanal = 1; kanal <= 3; ++kanal)
        if (!Zweipunktkalibrierung(kanal, 0.0))
            kanaele << QString::number(kanal);
    if (kanaele.isEmpty())
        return std::nullopt;
    return Sprachtext(QStringLiteral("Kalib_Fehler")).arg(kanaele.join(QStringLiteral(", ")));
}
