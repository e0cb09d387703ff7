#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class Tornavix;
struct MessVariablen;
struct Messpuffer;

// The bench hardware as measurement window 1 sees it: the Tornavix electronics on the serial
// port and the converter on the parallel port. Window 1 makes every device call through this.
class MessGeraet
{
public:
    virtual ~MessGeraet() = default;

    // Tornavix electronics (bench type 1)
    /// Opens the serial port; false when it cannot be opened.
    virtual bool ComportInit(MessVariablen& w) = 0;
    /// Start-up handshake; leaves w.tvmess -1 when the electronics reported ready, else 0.
    virtual void TVinit(MessVariablen& w) = 0;
    /// Parses what the electronics sent into w.tvniedrig (mbar), w.tvmittel (bar) and the sensors.
    virtual void TVWerte(MessVariablen& w) = 0;
    /// A copy of the four sensor values (volume, bottle pressure, sensors 5 and 6).
    virtual void TvWerteuebergabe(MessVariablen& w, std::array<float, 4>& tvSenslokal) = 0;
    /// Records one sweep into p (afterwards w.t = w.iv).
    virtual void TVMessen(MessVariablen& w, Messpuffer& p) = 0;
    /// Live smoothing of one raw value of sensor 0 .. 5.
    virtual float TVMW(MessVariablen& w, int16_t Sensor, float Wert) = 0;
    /// Recording smoothing of one converted value at index w.t (0 a, 1 b, 2 v, 3 c).
    virtual float TVMW1(MessVariablen& w, Messpuffer& p, int16_t Sensor, float Wert) = 0;
    /// Sends a command followed by a carriage return; false when nothing could be sent.
    virtual bool senden(const QByteArray& befehl) = 0;
    /// Everything the electronics sent so far, taken off the port; empty when nothing came or
    /// the device has no electronics.
    virtual QByteArray allesLesen() { return {}; }
    /// True when received bytes are waiting.
    virtual bool datenWarten() { return false; }
    /// Starts the breathing drive for `zyklen` cycles: "CC!" zyklen, "CS!0", a pause of 1 s
    /// (processing events), "SR!"; sets w.tvMotorlaeuft.
    virtual void Antrieb_starten(MessVariablen& w, int zyklen) = 0;
    /// Waits, processing events, until the first frames after the drive start have arrived;
    /// false after a deadline (the drive is stopped and the user told), so that the caller can
    /// return the window to its ready state.
    virtual bool Auf_Daten_warten(MessVariablen& w) = 0;
    /// "SE!" has just been sent: the live parser ends the drive on "STOP" or after 2.8 s.
    virtual void Stopp_anfordern(MessVariablen& w) = 0;

    // Converter on the parallel port (bench type 0)
    virtual void Port_init() = 0;
    /// Sets the drive output; 1 switches the breathing drive off.
    virtual void Ausgang_setzen(int wert) = 0;
    /// True while the converter's channels can be read; otherwise the device has told the user
    /// why (its port cannot be opened).
    virtual bool Wandler_erreichbar() = 0;
    /// Voltage of converter channel 1..3, V; nullopt while the converter cannot be read.
    virtual std::optional<double> Kanal_Spannung(int kanal) = 0;
    /// The drive-position input, 0 or 1.
    virtual int Eingang_lesen() = 0;
    /// Waits (processing events) for the drive-position switch: the ms stamp of the reading that
    /// saw it closed, or 0 after two tries of 5 s.
    virtual int32_t Auf_Eingang_warten() = 0;

    /// The electronics behind this device, for the dialogs that borrow the bench; nullptr when
    /// the device has none (a stand-in).
    virtual Tornavix* elektronik() { return nullptr; }

protected:
    MessGeraet() = default;
};
