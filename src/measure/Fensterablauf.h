#pragma once

#include "measure/Livewerte.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class MessGeraet;
class Messfenster;
class Messplatz;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
struct MessVariablen;
struct Messpuffer;

// The roads every measurement window with a live window 1 goes alike (the ordinary and the
// long-term one): the live loop's passes, the device waits that outlive a close, the close
// rules and what a close clears, the live sample, the chart backgrounds, the cracking point and
// the test curve. Each window calls them with its own buffers, device and registry family.

/// The live loop of window 1. Timer2 ticks every 500 ms; a tick of window 1 starts passes on a
/// timer of their own, one live sample each (Messen) while Liveanzeige_aktiv is on, so that the
/// program handles its events between samples without spinning. When Messschleife_aktiv is
/// cleared the passes end: with the family's live window still open Timer2 ticks again,
/// otherwise the window unloads.
class Liveschleife : public QObject
{
public:
    /// offen: the flag that the family's live window exists (MessFenster_offen, LzMessFenster_offen).
    Liveschleife(Messfenster& w, int16_t& (*offen)());
    /// The tick of Timer2.
    void Timer2_Timer();
    /// True while passes run.
    bool laeuft() const { return m_laeuft; }
    /// Stops the passes and Timer2 (the window closes).
    void anhalten();

private:
    void durchlauf();

    Messfenster& m_w;
    int16_t& (*m_offen)();
    QTimer* m_schleife = nullptr;
    bool m_laeuft = false;
};

/// Device calls that run the event loop (start-up, drive waits): a close asked for meanwhile is
/// carried out once the call is over, so that the window and its device outlive it; a quit of
/// the main window confirmed meanwhile waits as well.
class Wartewaechter
{
public:
    explicit Wartewaechter(QWidget& fenster)
        : m_fenster(fenster)
    {
    }
    void operator()(const std::function<void()>& aufruf);
    /// True while such a call runs; the window's close then calls spaeterSchliessen.
    bool wartet() const { return m_wartet > 0; }
    void spaeterSchliessen() { m_schliessenNachWarten = true; }

private:
    QWidget& m_fenster;
    int m_wartet = 0;
    bool m_schliessenNachWarten = false;
};

/// The close of a measurement window (its QueryUnload); true refuses it. An unsaved recording is
/// offered for saving first and a save that stored nothing keeps the window. While the family's
/// live window exists (offen), closing any window of the family ends the live loop: the flags go
/// off, the window's number goes, and a window in its ready state refuses this close (with the
/// main window closing, the quit is asked again later); the end of the loop then unloads live
/// window 1, which passes here a second time. A window discarded after a failed load leaves the
/// live window alone. entladen unloads the live window later when its loop is not running.
bool Schliessen_verweigern(Messfenster& w, int16_t& offen, bool vomHauptfenster, bool verworfen, bool schleifeLaeuft,
                           const std::function<void()>& entladen);

/// What a close clears once it is let through: the ready state, the bench's drive off (or the
/// electronics to standby) and the bench dialogs, the import mark, the window's analysis and
/// table (of the long-term lists with lz), the New entry, and the family's current window
/// number. g: the bench device of the window; nullptr for a window that does not own the bench,
/// which leaves the drive and the bench dialogs alone. A discarded window only gives its number
/// back.
void Schliessen_aufraeumen(Messfenster& w, MessGeraet* g, bool lz, bool verworfen);

/// One pass of the live loop at the ms stamp jetzt: a sample when one is due (the electronics
/// read once on a ready Tornavix bench, the converter's calibrated channels otherwise), drawn,
/// and the value labels refreshed every 2 s while the breathing drive is off; a sweep whose time
/// is over starts anew. rate: the diagnostic label of the drive position (nullptr for none);
/// wertZeigen shows a value of channel 1..3 in a label.
void Live_messen(Messfenster& w, Messpuffer& p, MessGeraet& g, int32_t jetzt, QLabel* rate,
                 std::optional<int32_t>& letzteAnzeige,
                 const std::function<void(QLabel* l, int kanal, float wert)>& wertZeigen);

/// The grid values of a window's charts: respiratory and middle pressure, metric and in psi.
struct Rasterwahl
{
    struct Werte
    {
        float von, bis, schritt;
    };
    Werte atemMetrisch{-20, 20, 5}, atemPsi{-250, 250, 100};
    Werte mittelMetrisch{0, 15, 2.5f}, mittelPsi{0, 200, 50};
    QColor farbe;   // grid and time lines
};

/// Clears the three charts of the channels shown and draws their backgrounds: grid, scale
/// labels, limit lines (GWL), time lines every tiv up to iv on the two pressures; the third
/// sensor's grid and range from its Sensor3Einheiten row (its chart maximum into Frame3's Tag).
/// db: the window's connection. Returns the y of the respiratory chart's last grid line.
std::optional<int32_t> Diagramme_einrichten(Messfenster& w, const Rasterwahl& r, const QString& db);

/// The cracking point of the recorded sweep into `cp` and the green marks on the two pressure
/// charts; fehlerMelden: an evaluation that failed shows its number and text.
void Cpoint_zeigen(Messfenster& w, const Messpuffer& p, bool fehlerMelden);

/// How a window shows the test curve.
struct Testkurvenart
{
    QString pauseText;        // caption of the Measure button while the curve is built
    bool psiAmLabel2 = true;  // the third sensor's value in psi when Label2 says so (else the setting)
};

/// Fills the buffers with the test curve of the generator dialog's boxes (one sample every 10 ms,
/// never beyond the buffers), draws it sample by sample with the events handled between them,
/// shows values and extremes coloured by the limits, and enters the recorded state. laeuft
/// guards against a second start meanwhile; nothing happens when the dialog's boxes hold an
/// amplitude that is no number.
void Testkurve_erzeugen(Messfenster& w, Messpuffer& p, bool& laeuft, const Testkurvenart& art);

/// Live window 1 sets up its bench: the converter's port and drive off, and the drive-position
/// channel ("CDPos.") on a bench whose name holds "Talvex Bench"; or the electronics' port and
/// their start-up ("Vol."). db: the window's connection.
void Bank_einrichten(Messfenster& w, MessGeraet& g, const QString& db);

/// The window was activated: the family's current number (nr) becomes its number, and the main
/// window's Save, Analysis and Print entries follow its buttons.
void Fenster_aktiviert(Messfenster& w, int16_t& nr, const QPushButton* speichern, const QPushButton* analyse,
                       const QPushButton* drucken);

/// Shows type and maker of a regulator type in the regulator frame; nothing when the type is unknown.
void Typ_und_Hersteller_zeigen(Messfenster& w, const QString& db, double typid);

/// The buffers of a window taken over from a copy; arrays of different lengths are refused with
/// a message over `eltern`.
void Puffer_uebernehmen(Messpuffer& p, const Messpuffer& kopie, QWidget* eltern);
/// Zeroes samples 1 .. imax (with mitNull slot 0 too, the live sweep's start stamp) and sets t
/// to 0; imax beyond the buffers is refused with a message.
void Puffer_leeren(MessVariablen& w, Messpuffer& p, QWidget* eltern, bool mitNull);
/// Resamples the recorded sweep onto the 1-ms grid (sr 1, imax iv afterwards).
void Puffer_konvertieren(MessVariablen& w, Messpuffer& p);

/// The buttons of a window that its states switch.
struct Zustandsknoepfe
{
    QPushButton* drucken = nullptr;
    QPushButton* analyse = nullptr;
    QPushButton* speichern = nullptr;
    QPushButton* nullabgleich = nullptr;
    QToolButton* regler = nullptr;
};

/// The window's state i: in the live window (live) 0 ready and -1 recorded switch the buttons,
/// the main window's entries and the live loop's flags, the ready state puts the comment
/// template back and runs `bereit` (what the window clears for the next sweep); 2 and 3 (read
/// from a file) enable printing, analysis and saving and disable the drive buttons, 2 also
/// forgets the MessID. propZustand becomes i.
void Zustand_schalten(Messfenster& w, int16_t i, bool live, const Zustandsknoepfe& k, const std::function<void()>& bereit);

/// The zero adjust: on a Tornavix bench the electronics' start-up again; on the converter bench
/// the voltages of channel 1's two calibration points moved so that its present voltage reads
/// 0 mbar, written to [Kalib] t1 and t2 (refused with a message when both points have one
/// pressure). True when the converter calibration changed.
bool Nullabgleich_ausfuehren(Messfenster& w, MessGeraet& g);

/// The Breathing button: its caption is the drive's state. Off: the caption for on, the drive on
/// (on the electronics only while they are ready; Measure waits for the stop then). On: the
/// drive off (the converter's caption at once, the electronics' when they report the stop).
void Beatmung_umschalten(Messfenster& w, MessGeraet& g,
                         const std::function<void(const std::function<void()>&)>& warten);

/// Tells the bench that window w records a sweep, for as long as it lives (only when w is the
/// window attached to the bench), whichever road ends the recording.
class Aufnahmemeldung
{
public:
    explicit Aufnahmemeldung(const Messfenster& w);
    ~Aufnahmemeldung();
    Aufnahmemeldung(const Aufnahmemeldung&) = delete;
    Aufnahmemeldung& operator=(const Aufnahmemeldung&) = delete;

private:
    QPointer<Messplatz> m_platz;
};

/// Empties the extremes and the cracking point (AtO, ATU, Mio, Miu, cp), turns the extremes
/// green and resets the running extremes.
void Extreme_leeren(Messfenster& w);
/// The live display on again when no sweep is recorded: with meldung, a Tornavix bench whose
/// electronics are not ready says so first; then mess_init, the extremes emptied, the live timer
/// running and the window ready.
void Live_wieder_an(Messfenster& w, bool meldung);
/// The Pause button: the third sensor's frame named from the settings and shown when it is on
/// (frame3Verbergen: hidden when it is off); Continue after a recording; otherwise the live
/// display toggled off records a sweep (aufnehmen) on a bench that can (a converter bench only
/// while g can read its converter), any other goes live again.
void Pause_geklickt(Messfenster& w, MessGeraet& g, bool frame3Verbergen, const std::function<void()>& aufnehmen);
/// Back to ready for the next regulator: the previous sweep's extremes go with it.
void Bereit_ohne_Werte(Messfenster& w);

/// The end of a recorded sweep that started at the ms stamp start (its samples 1 .. w.t in p):
/// t_max = t and the slots after it 0 again (the live display wrote into them before), the
/// converter's drive off, the Breathing caption back, the charts anew with the recording's time
/// base, every sample evaluated (the converter's voltages calibrated, or the test curve without
/// a bench row) and drawn, and the last values and the extremes shown ("#,##0.0") and coloured
/// by the limits; the recording's date into Label5. ohneWert: channels whose calibration is
/// unusable (their labels stay empty); may be empty.
void Sweep_auswerten(Messfenster& w, Messpuffer& p, MessGeraet& g, int32_t start, const std::function<bool(int)>& ohneWert);

/// Units by the main window's psi choice (Einheitenfaktor and the four unit labels) and the
/// captions of the frames, value and regulator labels and drive buttons every family window has.
void Einheiten_und_Rahmen_beschriften(Messfenster& w);

/// The recording of an inspection's measurement step: the user is asked whether to keep it and
/// it is saved on Yes; either way the window is ready again for a repeat, its regulator button
/// off (the run keeps the regulator). vorBereit runs just before the window turns ready. False,
/// doing nothing, while no measurement step of a run is current.
bool Messschritt_uebernehmen(Messfenster& w, const std::function<void()>& vorBereit = {});

/// Goes on after a shown recording (the Measure button's "continue"): an unsaved recording is
/// offered for saving (a save that stored nothing keeps it, and the next click asks again); an
/// Octopus linked to the regulator can be taken over from the register; then the new-measurement
/// dialog (unless the automatic procedure runs without chip cards), and the window is ready.
/// db: the window's connection.
void Weiter_messen(Messfenster& w, const QString& db);
