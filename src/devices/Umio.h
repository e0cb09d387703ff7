#pragma once

#include "devices/Geraetemeldung.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class ParallelPort;
struct Zeitmessung;

// The parallel-port converter of a bench without electronics: three channels of a serial 10- or
// 12-bit converter read bit by bit, the breathing-drive output and the drive-position input.
// Port base, converter type, control byte and calibration are the shared values G().wandler.

/// The port that [AD] Parallelport selects: "Hardware" (default; the registers at PortBasis) or
/// "Simulation" (a simulated converter with a breathing curve). nullptr with a reason on failure.
std::unique_ptr<ParallelPort> Parallelport_erzeugen(QString* fehler = nullptr);

namespace Umio {
/// Uses `port` from now on (tests: a recording port); nullptr makes the next access create one.
void setPort(std::unique_ptr<ParallelPort> port);
/// The port in use, created on first use; nullptr when it could not be opened (logged, and
/// its message kept for meldungAbholen, once).
ParallelPort* port();
/// The message of a port that could not be opened ("Umio_Msgbox1" and the reason), once: the
/// window that made the call shows it.
std::optional<Geraetemeldung> meldungAbholen();
/// Makes the port one that could not be opened, for `grund` (tests: a bench whose port is not
/// there, which no machine running the tests as root can be relied on to have).
void nichtErreichbar(const QString& grund);
} // namespace Umio

/// Nothing while the converter's channels can be read (its port is open, or the test mode needs
/// none); else the message why not ("Umio_Msgbox1" and the reason). The port is opened for it
/// when it is not yet.
std::optional<Geraetemeldung> Wandler_pruefen();

/// Sets the control byte for the converter type (drive bit on) and writes it; nothing in test mode.
void Port_init();
/// aus = 0 switches the breathing drive on, any other value off; nothing in test mode.
void Ausgang_setzen(int aus);
/// The drive-position input: 1 when status bit 0x40 is set.
int Eingang_lesen();
/// One conversion of channel 1..3 by the 10-bit converter (0..1023).
int AD10_lesen(int Kanal);
/// One conversion of channel 1..3 by the 12-bit converter (0..4095).
int AD12_lesen(int Kanal);
/// Voltage of channel 1..3, V: 5.0 in test mode, 0..9.990234375 (10-bit), -10..9.9951171875 (12-bit);
/// nullopt while the port cannot be opened (without it every bit would read as set: full scale).
std::optional<double> Kanal_Spannung(int Kanal);
/// The converter's settling pause: about 21 microseconds, without processing events.
void Kurz_warten();
/// Waits for the drive-position input (two tries of 5 s, processing events); the ms stamp of
/// the reading that completed the wait, or 0.
int32_t Auf_Eingang_warten();
/// Stores the millisecond clock in z.Jetzt; always 0.
int16_t Zeitstempel(Zeitmessung& z);
/// spaeter - frueher in ms, right also across the 32-bit wrap of the stamps.
int32_t Zeitspanne(int32_t spaeter, int32_t frueher);
/// Pressure of a channel voltage by its two calibration points; nullopt when the two calibration
/// voltages are equal (a calibration error: no pressure can be derived).
std::optional<double> Zweipunktkalibrierung(int Kanal, double Spannung);
/// Nothing when the calibration of channels 1..3 is usable, else the message naming the channels.
std::optional<QString> Kalibrierung_pruefen();
