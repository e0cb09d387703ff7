#pragma once

#include "devices/Geraetemeldung.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

struct MessVariablen;

/// The sample arrays of a measurement window, seen for one call (they may be re-dimensioned
/// between calls). All five have the same length; index 0 is the sweep start.
struct PufferSicht
{
    std::span<int32_t> ti;
    std::span<float> a, b, c, v;
};

/// Progress of the start-up handshake, for the window's progress display.
struct Anlauffortschritt
{
    enum class Phase {
        Beginn,       // the electronics are being asked: show the progress window
        Version,      // `version` holds the version text the electronics sent
        Vorbereitung, // the electronics prepare: `schritt` of `schritte`
        Ende          // the start-up is over (whatever its result): close the progress window
    };
    Phase phase = Phase::Beginn;
    QString version;
    int schritt = 0;
    int schritte = 0;
};

/// The [Tornavix] section of the settings file as the start-up uses it; a key that is missing
/// or not a number stays empty (the start-up then keeps the window's value or its default).
struct TornavixEinstellungen
{
    std::optional<float> t1, t2, t3, t4, t4b, t5, t5b, t6, t6b, CO; // scalings of the sensors
    std::optional<int16_t> Sensor3;                                 // kind of the third sensor
    std::optional<float> CV;                                        // breathing volume, l

    /// Reads them from the settings file (each start-up reads them afresh).
    static TornavixEinstellungen lesen();
};

/// What the device code needs of the window that holds it; every hook may stay empty.
struct TornavixAnbindung
{
    std::function<void(bool gesperrt)> bedienungSperren; // start-up: Options menu and drive buttons off/back
    std::function<void(const Anlauffortschritt&)> anlauf; // start-up progress
    std::function<void()> antriebGestoppt;               // the drive has stopped (idle caption, Measure on)
    std::function<void(const QString&)> rateAnzeigen;    // diagnostic frame rate (debug)
    std::function<void(bool)> luftfalleAnzeigen;         // air-trap correction notice (debug)
    std::function<void()> sweepGelesen;                  // the bytes of a recording are in (the window beeps)
};

// The Tornavix electronics of a measurement window: the serial port Com, the start-up
// handshake, the live parser and the recording of one sweep. Works on the window's public
// variables; the window forwards its procedures of the same names here.
class Tornavix
{
public:
    /// Waits of the protocol, ms. Tests shorten them; the electronics needs the defaults.
    struct Zeiten
    {
        int pause = 500;            // between start-up commands
        int versionWarten = 1000;   // for the reply to "VE?"
        int bereitLimit = 20000;    // for "READY" after "SP!"
        int bereitLimitAelter = 10000; // the same for the older start-up
        int fortschritt = 500;      // per step of the progress bar
        int ersteDatenLimit = 5000; // for the first frames after "SR!"
        int startPause = 1000;      // between "CS!0" and "SR!"
        int stoppLimit = 2800;      // the drive counts as stopped this long after "SE!"
        int abfrageAbstand = 100;   // between polls with "CM?"
        int abfrageAbstandLangzeit = 10; // the same for the long-term window
    };

    /// The dialects of the start-up and the live parser. The older one (the older measurement
    /// window) sends "CI!" once, asks no version, shows no progress, waits neither after "CV!" nor
    /// after "SP!", gives "READY" 10 s, and reads each poll answer as one 14-byte frame. The
    /// long-term window's is the older one that polls with "CM?" every 10 ms while the motor is off.
    enum class Variante { Aktuell, Aelter, Langzeit };

    explicit Tornavix(MessVariablen& mv, Variante variante = Variante::Aktuell);
    ~Tornavix();
    Tornavix(const Tornavix&) = delete;
    Tornavix& operator=(const Tornavix&) = delete;

    void setAnbindung(TornavixAnbindung a) { m_anbindung = std::move(a); }
    void setZeiten(const Zeiten& z) { m_zeiten = z; }
    Variante variante() const { return m_variante; }
    void setVariante(Variante v) { m_variante = v; }

    /// Opens Com on the port of [AD] Com with [Tornavix] Settings; on failure the message
    /// "Mess_Msgbox8" (an error; in debug mode the failing step instead).
    Geraeteergebnis ComportInit();
    /// Start-up handshake; tvmess becomes -1 when the electronics reported ready, else 0 and the
    /// warning "Tornavix_Msgbox2" (pressure fault) or "Tornavix_Msgbox1" (no answer).
    Geraeteergebnis TVinit();
    /// The start-up with the given settings (TVinit reads them from the settings file first).
    Geraeteergebnis TVinit(const TornavixEinstellungen& e);
    /// One step of the live parser: reads what arrived, parses at most one frame, polls with "CM?".
    /// Does nothing while TVinit runs: the port's replies are the start-up's then.
    void TVWerte();
    /// Copy of the last live values: 0 volume (l), 1 bottle pressure (bar), 2 sensor 5, 3 sensor 6.
    void TvWerteuebergabe(std::array<float, 4>& tvSenslokal) const;
    /// Records one sweep of iv ms (one frame per ms) into the buffers; afterwards t = iv.
    void TVMessen(PufferSicht p);
    /// The parse half of TVMessen: turns the bytes of one sweep into samples 1..iv.
    void TVMessen_auswerten(std::span<const uint8_t> r, PufferSicht p);
    /// Live smoothing of one raw value (counts); Sensor is the column 0..5 of the ring.
    float TVMW(int Sensor, float Wert);
    /// Recording smoothing of one converted value at index t; Sensor 0 a, 1 b, 2 v, 3 c.
    float TVMW1(int Sensor, float Wert, PufferSicht p);

    /// Sends a command followed by a carriage return; false when the port is not open.
    bool senden(const QByteArray& befehl);
    /// Everything received so far (and taken off the port).
    QByteArray allesLesen();
    /// True when received bytes are waiting.
    bool datenWarten();

    /// Starts the drive for `zyklen` breathing cycles: "CC!", "CS!0", a pause, "SR!"; sets tvMotorlaeuft.
    void antriebStarten(const QByteArray& zyklen);
    /// Waits (processing events) for the first frames after the drive started. On time-out it
    /// stops the drive, clears tvMotorlaeuft and fails with the warning "Tornavix_Msgbox3".
    Geraeteergebnis aufErsteDatenWarten();
    /// The drive was asked to stop with "SE!" now; TVWerte watches for "STOP" or the time-out.
    void stoppAnfordern();
    /// Sends "SB!" (errors ignored) and closes the port.
    void schliessen();

    QSerialPort Com;

    /// Bytes for the live parser as if they had arrived on the port; the next TVWerte parses
    /// them (feeds the live path without a port, e.g. in a benchmark).
    void empfangen(const QByteArray& daten) { m_empfangspuffer += daten; }

    // Private state of the window that the protocol keeps; readable for the window and tests.
    const QByteArray& empfangspuffer() const { return m_empfangspuffer; }
    int ringzeiger() const { return m_ringzeiger; }
    bool luftfalle() const { return m_luftfalle; }
    bool stoppanforderung() const { return m_stoppanforderung; }
    /// Version text of the last start-up, as shown in the progress window.
    const QString& version() const { return m_version; }
    /// Frames the live parser took as plausible since the device was made; a caller that
    /// compares two readings knows whether a measured value came in between them.
    int64_t angenommeneTelegramme() const { return m_angenommen; }

    /// Takes the scalings that the settings hold; a scaling that is then 0 gets its default.
    void scalingsUebernehmen(const TornavixEinstellungen& e);

private:
    void pausieren(int ms);
    void antriebStoppErkennen();
    float ringMittel(int spalte, int zeilen) const;

    MessVariablen& m_mv;
    Variante m_variante;
    TornavixAnbindung m_anbindung;
    Zeiten m_zeiten;
    QByteArray m_empfangspuffer;
    std::array<float, 4> m_sensorwerte{};
    bool m_stoppanforderung = false;
    int64_t m_stoppzeit = 0;
    int64_t m_abfragezeit = 0;
    int m_ringzeiger = 0;
    int m_flaschenzeiger = 0;
    int64_t m_letztesTelegramm = 0;
    int64_t m_letzteRateAnzeige = 0;
    std::vector<std::array<float, 6>> m_glaettungsring;
    bool m_luftfalle = false;
    QString m_version;
    int64_t m_angenommen = 0;
    bool m_imAnlauf = false; // TVinit is running
};

// The short start-up of the pressure-test dialogs on their own Tornavix port: "CI!", "CC!1",
// "CP!" with the cycle length, "CV!" with the stroke volume, "SP!", then "READY" or
// "PREASURE=-" awaited for a limited time. Runs on timers: the caller's event loop goes on and
// abbrechen() ends it between two steps.
class Startsequenz : public QObject
{
    Q_OBJECT
public:
    /// Waits after each command and for the reply, ms (tests shorten them).
    struct Zeiten
    {
        int nachCI = 500;
        int nachCC = 500;      // 1000 for the dialogs that let the electronics settle longer
        int nachCP = 1000;
        int nachCV = 1000;
        int bereitLimit = 10000;
        int lesen = 20;        // spacing of the looks at the port while waiting for the reply
    };

    Startsequenz(Tornavix& tv, MessVariablen& mv, QObject* parent = nullptr);

    /// Starts the sequence with the scalings `e`; one that runs is ended first.
    void starten(const Zeiten& z, const TornavixEinstellungen& e);
    /// Ends a running sequence without a result.
    void abbrechen();
    bool laeuft() const { return m_schritt >= 0; }

signals:
    /// The sequence is over: ok ("READY"), a warning "Tornavix_Msgbox2" (pressure fault) or
    /// "Tornavix_Msgbox1" (no reply in time), or an error when a command could not be sent.
    void beendet(const Geraeteergebnis& ergebnis);

private:
    void weiter();
    void warten(int ms);
    void ende(Geraeteergebnis e);

    Tornavix& m_tv;
    MessVariablen& m_mv;
    Zeiten m_zeiten;
    TornavixEinstellungen m_einstellungen;
    QTimer m_timer;
    int m_schritt = -1;
    QByteArray m_antwort;
    int64_t m_bereitEnde = 0;
};
