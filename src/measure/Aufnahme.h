#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class MessGeraet;
struct MessVariablen;
struct Messpuffer;

/// Runs a device call that waits with the event loop running; the window passes its own guard
/// (which carries out a close asked for meanwhile afterwards), a plain call will do elsewhere.
using Geraetewarten = std::function<void(const std::function<void()>& aufruf)>;

/// Free breathing on: the converter's drive output on (0), or, on the electronics while they
/// are ready (tvmess), 16000 cycles ("CC!", "CS!0", a pause, "SR!"). False when nothing was
/// switched (the electronics are not ready, or no bench).
bool Antrieb_ein(MessVariablen& w, MessGeraet& g, int16_t banktyp, const Geraetewarten& warten);
/// Free breathing off: the converter's drive output off (1), or "SE!" to the ready electronics,
/// 0.3 s with events, and the device watches for the stop. False when nothing was switched.
bool Antrieb_aus(MessVariablen& w, MessGeraet& g, int16_t banktyp, const Geraetewarten& warten);
/// The drive for one sweep: the electronics run iv / tiv cycles; the converter output on.
void Antrieb_fuer_Sweep(MessVariablen& w, MessGeraet& g, int16_t banktyp, const Geraetewarten& warten);

// The recording of one sweep on the converter bench, over a measurement window's variables,
// buffers and bench device, so that every window of the family records the same way. None of
// these processes events: no click, menu command or timer runs while the converter settles,
// while the trigger is awaited or while the sweep is sampled.

/// Waits `ms` on the program's clock, sleeping between looks, without processing events.
void Wandler_beruhigen(int64_t ms);

/// A converter voltage of a sweep, V. Only a sweep without a bench (BankID 0) starts while the
/// converter cannot be read (Pause_geklickt), and its generated curve replaces these samples:
/// such a reading gives 0.
float Sweepspannung(MessGeraet& g, int kanal);
/// Reads converter sample i of a sweep into p: the voltages of the channels w.atd, w.mit, w.tem
/// switch on (calibrated after the sweep) and, when `position`, the drive position.
void Wandlerprobe(const MessVariablen& w, Messpuffer& p, MessGeraet& g, size_t i, bool position);
/// The calibrated pressure of converter channel `kanal` now (the trigger's reading); 0 while
/// its calibration is unusable or the converter cannot be read.
float Triggerdruck(MessGeraet& g, int kanal);

/// Waits for the breathing trigger on channel 1: the pressure fell through zero (above 0 twenty
/// readings ago, 0 or below now; one reading every 5 ms); at the latest after 6 s.
void Auf_Atemtrigger_warten(MessGeraet& g);

/// Waits until `ziel` (a stamp of the converter's time measurement) has come.
void Wandler_warten_bis(int32_t ziel);

/// Samples one sweep into p: sample k is due at the sweep's start + k * sr ms (absolute
/// deadlines; the wait sleeps until the next one, and deadlines already past when a sample ends
/// are skipped), channels as w.atd, w.mit, w.tem say, the drive position when w.vInfo is
/// "CDPos.". Each sample keeps its true time in ti (ms since the start). Ends after imax samples
/// or after the first sample later than iv. Afterwards w.t is the number of samples; returns
/// the start stamp.
int32_t Wandler_abtasten(MessVariablen& w, Messpuffer& p, MessGeraet& g);

/// Turns the recorded samples 1 .. t_max into values and the sweep's extremes (amax .. cmin from
/// -9999 / 9999): on the converter bench (banktyp 0) the voltages become pressures by the
/// calibration, or, without a bench (bankid 0), the synthetic curve (a sine of 6 mbar, 8 bar,
/// 180); the electronics' values stay. `jeProbe` runs after each sample with w.t on it (the
/// window draws it); afterwards w.t = w.t_max.
void Aufnahme_auswerten(MessVariablen& w, Messpuffer& p, int16_t banktyp, int32_t bankid,
                        const std::function<void()>& jeProbe = {});
