#pragma once

#include "core/Messergebnis.h"
#include "core/Nachbardienste.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "devices/Tornavix.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

/// The states of a measurement window (propZustand).
constexpr int16_t Zustand_Bereit = 0;           // ready: live values, nothing recorded
constexpr int16_t Zustand_Gemessen = -1;        // a sweep is in the buffers, the live loop stopped
constexpr int16_t Zustand_Geladen = 2;          // read from a buffer file, no stored measurement id
constexpr int16_t Zustand_Geladen_Auswahl = 3;  // read from a buffer file after a channel choice, id kept

class Liveschleife;
class MessGeraet;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class Wartewaechter;
class Zeichenflaeche;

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

// The base of every measurement window (ordinary, long-term, older). It holds what they all
// have: the shared public variables and procedures other subsystems call, the controls they
// read and set by name, the sample buffers, the share of the bench device, the live loop and
// the guard of device waits, the close and activate rules, and the recording as one sequence
// (drive, wait for data, record, evaluate, show) in which a window supplies only its own
// recording step. A window of the family creates its controls (steuerelementeAnlegen gives the
// shared ones), places them and sets what differs in its Art. The results of the sweep shown
// are a value (ergebnis(), see Messergebnis), taken when an evaluation ends, a buffer file is
// shown or the cracking point is evaluated again: the save, the chip card and the inspection's
// measurement step read it, not the captions. Windows are created only by the registry's
// factory (Messfenster_erzeugen); the bench is reached through Messplatz and its lease.
class Messfenster : public QWidget, public MessVariablen
{
    Q_OBJECT
public:
    ~Messfenster() override;

    // --- the shared public procedures, in their order ---
    virtual void TVWerte();
    virtual void TVinit();
    virtual void anzeige();
    virtual void CmdNullabgleich_Click();
    virtual void Messen();
    virtual void pause_Click();
    virtual void start_Click();
    /// Limit lines of a regulator type; 0 takes the type shown in txtReglertyp (and returns it).
    virtual void Grenzlinien_setzen(double& Reglertyp);
    virtual void mess_init();
    /// Hands out a full copy of the five sample buffers.
    virtual void Messpuffer_uebergeben(Messpuffer& kopie) const;
    /// Takes over a full copy of five sample buffers, bounds included; imax, t, t_max stay.
    virtual void Messpuffer_uebernehmen(const Messpuffer& kopie);
    /// Zeroes samples 1 .. imax and sets t to 0.
    virtual void buffer_init();
    /// Resamples the recorded sweep onto a 1-ms grid (then sr = 1, imax = iv).
    virtual void Buffer_konvert();
    /// Reads a buffer file into the window (Neu -1: from Datei); Fehler -1 when nothing was read.
    virtual void oeffnen(int16_t Neu, const QString& Datei, int16_t& Fehler);
    /// Stores the measurement; Fehler -1 when nothing was saved.
    virtual void Speichern(const QString& Alter_BFS_File, int16_t& Fehler);
    virtual void Funktionsgen();
    /// Shows type name and maker of a regulator type in the regulator frame; typid is not changed.
    virtual void Regtyp_Hersteller_Suchen(double& typid);
    virtual void Anzeigewerte_aktualisieren();
    /// New sweep length ivl and sample period SRate (ms, as typed); MWL receives iv / sr as text.
    virtual void ivl_aendern(QString& ivl, QString& MWL, QString& SRate);
    /// Window state: 0 ready, -1 recorded, 2 or 3 loaded from a file.
    virtual void Zustand(int16_t i);
    virtual void Messung_anzeigen_aus_buffer();
    /// Opens the serial port of the Tornavix electronics; true when it is open.
    virtual bool ComportInit();
    virtual void Weiter_Messen();
    virtual void Cpoint_anzeigen();
    virtual void Chipkarte_Messwerte_beschreiben();
    /// A copy of the four sensor values of the electronics (volume, bottle pressure, sensors 5, 6).
    virtual void TvWerteuebergabe(std::array<float, 4>& tvSenslokal);
    virtual void TVMessen();
    /// Live smoothing of one raw value of sensor 0 .. 5.
    virtual float TVMW(int16_t Sensor, float Wert);
    /// Recording smoothing of one converted value at index t (0 a, 1 b, 2 v, 3 c).
    virtual float TVMW1(int16_t Sensor, float Wert);
    virtual void AWBild_speichern();
    /// Reads the converter calibration and the measurement settings into the shared state and the
    /// window; a window that reads them only while it loads ignores it.
    virtual void Kalibrierwerte_einlesen();
    /// Enables or disables the regulator button of the regulator frame (an inspection step
    /// keeps the regulator of its run).
    virtual void Reglerknopf_aktivieren(bool an);

    // --- window events ---
    /// Makes this window the current one of its family, and its family the one activated last,
    /// and mirrors its buttons into the main window's menu (Fenstereintraege_setzen).
    void Form_Activate();
    /// Decides whether the window may close; true = refuse. vomHauptfenster: the main window is closing.
    bool QueryUnload(bool vomHauptfenster);

    /// What follows the end of a recorded sweep (samples 1 .. t, started at the ms stamp start):
    /// t_max = t and the slots after it 0 again, the converter's drive off, the charts anew with
    /// the recording's time base, every sample evaluated and drawn, and the last values and the
    /// extremes shown ("#,##0.0") and coloured by the limits; the recording's date into Label5.
    void Sweep_abschliessen(int32_t start);

    /// The results of the sweep the window shows (see Messergebnis).
    const Messergebnis& ergebnis() const { return m_ergebnis; }
    /// The date and time of the recording the window shows, to the minute; none before one
    /// was set. Label5 shows it.
    const std::optional<Wandzeit>& messdatum() const { return m_messdatum; }
    /// Keeps t to the minute as the recording's date and time and shows it in Label5 (short
    /// date and hh:nn). The results take it when they are next taken.
    void messdatumSetzen(const Wandzeit& t);
    /// Why the sweep the window holds may not be stored as a measurement, as the user reads it;
    /// empty when it may: a curve made without a bench, or a recording a live sample reached.
    QString Speichern_verweigert() const;
    /// True while the window holds the demonstration curve a recording without a bench made.
    bool ohneBank() const { return m_ohneBank; }
    /// Counts the sweeps the buffers took in (a recording, a test curve, a file, the ready
    /// state): a companion window tells by it whether the sweep it shows is still there.
    int aufnahmeNr() const { return m_aufnahmeNr; }
    /// Takes the results as the window shows them now: at the end of an evaluation, of a
    /// buffer file read in, and of a cracking point evaluated again.
    void ergebnisFestlegen();
    /// Result label f shows the number x (display unit) formatted with muster; the number as
    /// the caption rounds it is kept for the results.
    void ergebnisZeigen(Ergebnisfeld f, double x, const QString& muster);
    /// Result label f shows caption, which shows the number gezeigt (display unit, rounded as
    /// shown); kept for the results.
    void ergebnisBeschriften(Ergebnisfeld f, double gezeigt, const QString& caption);
    /// The label of result f.
    QLabel* ergebnislabel(Ergebnisfeld f) const;

    /// The window's number in its family (1: the live window); none before the registry numbers
    /// it and once its close let the number go.
    std::optional<int> nummer() const { return m_nummer; }
    /// Numbers the window (or takes its number); lblMDINr shows it, "MDINr" for none.
    void nummerSetzen(std::optional<int> n);
    /// GeraeteID of the window's regulator; empty for none.
    const QString& regler() const { return m_regler; }
    /// Sets the window's regulator; the Tag of FraRegler shows it.
    void reglerSetzen(const QString& geraeteId);
    /// Makes this window the caller of the regulator register (Regler_Aufrufer "Messung"): the
    /// register opens on its regulator, and its take-over goes to this window's family; with
    /// vomSpeichern (its Save needs a regulator) to this window itself while it is open.
    void alsReglerAufruferSetzen(bool vomSpeichern = false);

    /// The bench device of this window (window 1: the bench's; others: a stand-in of their own).
    MessGeraet& geraet() { return *m_geraet; }
    /// The sample buffers, read-only (other windows take copies through Messpuffer_uebergeben).
    const Messpuffer& puffer() const { return m_puffer; }

    // --- the controls other windows use by name (created and owned by the window) ---
    QLabel* lblMDINr = nullptr;  // shows nummer(); "MDINr" when it has none
    QLabel* lblLufkor = nullptr;
    QLabel* lblMessID = nullptr;
    QLabel* AtO = nullptr;
    QLabel* ATU = nullptr;
    QLabel* Mio = nullptr;
    QLabel* Miu = nullptr;
    QLabel* cp = nullptr;
    QLabel* Label4 = nullptr;    // unit of the breathing pressure ("mbar", "mpsi")
    QLabel* Label11 = nullptr;   // unit of the middle pressure ("bar", "psi")
    QLabel* Temp = nullptr;
    QLabel* Label5 = nullptr;    // date and time of the recording
    QPlainTextEdit* txtBemerkungen = nullptr;
    QLineEdit* txtOEM = nullptr;
    QLineEdit* txtReglertyp = nullptr; // Tag: typid
    QLineEdit* txtReglertypS1 = nullptr;
    QLineEdit* txtRegChipkarte = nullptr;
    QLineEdit* txtRegEig = nullptr;
    QLineEdit* txtRegSerienNr = nullptr;
    QLineEdit* txtRegSerienNr1 = nullptr;
    QGroupBox* FraRegler = nullptr;    // Tag: regler(), the GeraeteID of the regulator, empty for none
    std::array<QLabel*, 10> lbllabels{}; // [9]: caption of txtReglertyp
    QLabel* Label6 = nullptr;          // caption of txtOEM
    QLabel* Label12 = nullptr;         // caption of txtRegChipkarte
    QLabel* Label14 = nullptr;         // caption of txtRegSerienNr
    QLabel* Label15 = nullptr;         // caption of txtRegEig
    QTimer* Timer2 = nullptr;          // drives the live loop of window 1
    QPushButton* start = nullptr;      // the breathing button
    QPushButton* pause = nullptr;      // the button that records a sweep

    QGroupBox* Frame1 = nullptr;       // respiratory pressure
    QGroupBox* Frame2 = nullptr;       // middle pressure
    QGroupBox* Frame3 = nullptr;       // third sensor: its name is the title; hidden when off
    Zeichenflaeche* Picture1 = nullptr; // respiratory pressure curve
    Zeichenflaeche* Picture2 = nullptr; // middle pressure curve
    Zeichenflaeche* Picture3 = nullptr; // third sensor curve
    QLabel* Atem = nullptr;            // current respiratory pressure
    QLabel* Mittel = nullptr;          // current middle pressure
    QLabel* Label2 = nullptr;          // unit of the third sensor
    QLabel* Label7 = nullptr;          // unit of ATU
    QLabel* Label8 = nullptr;          // unit of Miu

    QLabel* Label1 = nullptr;  // "Max.:" channel a
    QLabel* Label3 = nullptr;  // "Min.:" channel a
    QLabel* Label13 = nullptr; // "Max.:" channel b
    QLabel* Label10 = nullptr; // "Min.:" channel b
    QLabel* lblBemerkungen = nullptr;
    QLabel* lbllogon = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblOnlinesr = nullptr;
    QLineEdit* dt = nullptr;
    QToolButton* CmdRegler = nullptr;
    QPushButton* CmdNullabgleich = nullptr;
    QPushButton* Command1 = nullptr;   // Analysis
    QPushButton* CmdDrucken = nullptr;
    QPushButton* CmdSpeichern = nullptr;
    QPushButton* CmdBemerkungen = nullptr;
    QLabel* lblOhneBank = nullptr;     // on the respiratory chart: the curve is a demonstration

    /// Name of the third sensor (the title of Frame3); empty when the window has none.
    QString Sensor3Name() const;
    /// Unit of the third sensor (Label2); empty when the window has none.
    QString Sensor3Einheit() const;
    /// True when the third sensor's frame is shown.
    bool Sensor3Sichtbar() const;
    /// Names the third sensor (frame title and unit label). `umgerechnet`: its values are shown
    /// multiplied by the psi factor (a sweep stored in bar, shown in psi); without it, when the
    /// unit is "psi". Its limit lines follow.
    void Sensor3Setzen(const QString& name, const QString& einheit, std::optional<bool> umgerechnet = {});
    /// The psi switch: the ready live window takes the new units (Einheiten_uebernehmen); any
    /// other window, one holding a recording too, keeps the units its numbers are shown in.
    void PSI_umgeschaltet();
    /// True when the third channel's values, its limit lines and its chart's range are shown
    /// multiplied by the psi factor.
    bool Kanal3_umgerechnet() const;
    /// The psi factor the window shows its pressures in: that of its unit labels (a window the
    /// psi switch left alone keeps its own), before they are set the display's. Long-term windows
    /// follow the display's.
    float Anzeigefaktor() const;
    /// The curve picture stored with a measurement (the respiratory pressure chart); null when none.
    virtual QImage Kurvenbild() const;
    /// True for the long-term family: its sweep stays as recorded (sr ms per sample) when it is
    /// analysed and stored, and it has analysis windows of its own.
    bool langzeit() const { return m_art.langzeit; }

    // --- what the bench device shows in the window while it works ---
    /// The electronics' start-up: the drive buttons off (true) and back as they were (false).
    virtual void Antrieb_sperren(bool gesperrt);
    /// The drive has stopped: the breathing button's idle caption, the record button back on.
    virtual void Antrieb_gestoppt();
    /// The diagnostic frame rate of the electronics (debug mode).
    virtual void Rate_anzeigen(const QString& text);

    /// Path of the buffer file last chosen in the window's own file dialog; empty when none.
    QString Importdatei;

    /// Closes a window whose measurement could not be loaded. It never held a measurement nor
    /// the bench, so its close leaves the live window, its loop and its drive alone.
    void verwerfen();
    /// True once the recorded sweep went to the respiratory-protection sheet instead of the
    /// database: closing the window does not offer to save it.
    bool anBlattGemeldet() const { return m_anBlattGemeldet; }

    /// What differs between the windows of the family beyond their own recording step.
    struct Art
    {
        bool langzeit = false;
        /// The third sensor's limits are in psi when Label2 says so (else by the setting).
        bool psiAmLabel2 = true;
        /// Measure hides the third sensor's frame when its channel is off.
        bool frame3Verbergen = false;
        /// Caption of Measure while the test curve is built.
        QString testkurvenText;
        Rasterwahl raster;
        Nachbardienste::Oeffnungsregeln oeffnen;
    };

    /// The window's device: window 1 of its family (nummer) attaches to the bench; any other
    /// keeps a stand-in of its own, and one with eigenerPort opens a port of its own. variante:
    /// the dialect of its electronics.
    struct Geraetewahl
    {
        bool live = false;
        bool eigenerPort = false;
        std::optional<Tornavix::Variante> variante;
    };


protected:
    Messfenster(QWidget* parent, const Art& art, const Geraetewahl& geraet);
    /// A window without a device of its own (a plain window of the family, tests): it never
    /// attaches to the bench.
    explicit Messfenster(QWidget* parent = nullptr);

    /// Creates the controls every window of the family has, with their names and design
    /// captions; the window places them. The point sizes of the current values (Atem, Mittel),
    /// of the extremes and of the third sensor's value.
    void steuerelementeAnlegen(double wertPunkte, double ergebnisPunkte, double sensorPunkte);
    /// Connects the shared buttons and the live loop's timer to the window.
    void verbinden();
    /// The window's own connection to the database, opened for its look-ups.
    void datenbankOeffnen(const char* fenstername);
    /// Units by the main window's psi choice and the captions every family window has.
    void beschriften();
    /// The unit labels of the display now: mbar or mpsi, bar or psi, the third sensor's unit.
    void Einheiten_beschriften();
    /// The new unit labels, the limit lines set again in them (of the type shown) and a new sweep
    /// drawn against them.
    void Einheiten_uebernehmen();
    /// Live window 1 sets up its bench: the converter's port and drive off, and the
    /// drive-position channel ("CDPos.") on a bench whose name holds "Talvex Bench"; or the
    /// electronics' port and their start-up ("Vol.").
    void bankEinrichten();
    /// The end of the load: the charts' ranges (the respiratory pressure up to atemOben mbar,
    /// the middle pressure up to mittelOben bar), the third sensor's frame, empty values, sample
    /// index, extremes, the date, and the first time stamp, which starts the live sweep.
    void liveAnfang(float atemOben, float mittelOben);

    /// The tick of Timer2: the live loop's passes.
    virtual void Timer2_Timer();
    /// The default limit lines a_min .. c_max where the regulator type has none; psi3: the
    /// third sensor's are in psi.
    virtual std::array<float, 6> grenzvorgaben(bool psi3) const;

    /// True when this window's states 0 and -1 switch its controls, the bench's entries of the
    /// main window and the live loop: the live window, whichever window is current.
    virtual bool schaltetLive() const { return m_live; }
    /// True while this window is the one the main window's Save, Print and Detailanalyse act
    /// on: the measurement window activated last, of either family.
    bool istAktuell() const;
    /// True when channel 1..3 shows no value (a converter channel whose calibration is unusable).
    virtual bool ohneKalibrierung(int kanal) const;
    /// Records one sweep on the bench that is ready for it (banktyp 1: the electronics sent
    /// their first data) into the buffers; returns the start stamp of the sweep. A window
    /// without a recording of its own records no sample.
    virtual int32_t sweepAufnehmen(int16_t banktyp);
    /// After a recording that no inspection step took over, before the state is set.
    virtual void nachAufnahme() {}
    /// Just before an inspection step's recording turns the window ready again.
    virtual void vorMessschrittBereit(int16_t) {}
    /// What the ready state clears for the next sweep.
    virtual void bereitLeeren();
    /// The analysis of the window's family opens (or comes up) on the window.
    virtual void analyseZeigen() {}
    /// Places the frames for the comment band shown or hidden.
    virtual void bemerkungenZeigen(bool an);
    /// The regulator window comes up to choose the window's regulator.
    virtual void CmdRegler_Click();
    virtual void CmdSpeichern_Click();
    virtual void CmdDrucken_Click() {}
    void CmdBemerkungen_Click();

    /// Runs a device call that waits with the event loop running; a close asked for meanwhile
    /// is carried out afterwards, so that the window and its device outlive the call.
    void geraetWarten(const std::function<void()>& aufruf);
    /// The Measure button recorded nothing: the live display on again (with meldung, a
    /// Tornavix bench whose electronics are not ready says so first).
    void liveWiederAn(bool meldung);
    /// Empties the extremes and the cracking point (AtO, ATU, Mio, Miu, cp), turns the extremes
    /// green and resets the running extremes.
    void extremeLeeren();
    /// Back to ready for the next regulator: the previous sweep's extremes go with it.
    void bereitOhneWerte();
    /// The cracking point into `cp` and the two charts; `fehlerMelden`: an evaluation that failed
    /// shows its error number and text (the window goes on either way).
    void cpointZeigen(bool fehlerMelden);
    void cpointAuswerten(bool fehlerMelden);
    /// The zero adjust; true when the converter calibration changed.
    bool nullabgleich();
    /// Shows a value of channel `kanal` with `muster`; no value while it has none.
    void wertZeigen(QLabel* l, int kanal, float wert, const QString& muster);

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool wirdVerworfen() const { return m_verwerfen; }
    void anBlattGemeldetSetzen() { m_anBlattGemeldet = true; }
    const Art& art() const { return m_art; }

    Messpuffer m_puffer;
    std::shared_ptr<MessGeraet> m_geraet;
    QString m_db;                            // name of the window's own database connection
    Liveschleife* m_schleife = nullptr;      // the live loop's passes
    std::unique_ptr<Wartewaechter> m_warten; // device calls that run the event loop
    std::optional<int32_t> m_letzteAnzeige;  // ms stamp of the last refresh of the live labels
    bool m_live = false;                     // window 1 of its family, the live window
    bool m_eigenerPort = false;              // the window's device opens a port of its own
    bool m_geladen = false;
    bool m_geschlossen = false;              // the close went through; the window is on its way out
    bool m_bemerkungenAn = false;            // the comment band is shown
    std::optional<float> m_beschriftungsfaktor; // the psi factor the unit labels were set for
    QString m_beschriftung3;                 // the third sensor's unit they were set for
    bool m_kanal3Umgerechnet = false;        // see Kanal3_umgerechnet

private:
    void aufnehmen();
    void zustandLive(bool bereit);
    void zustandGeladen(int16_t i);
    bool messschrittUebernehmen(int16_t banktyp);
    void neueMessungAnbieten();
    std::optional<int32_t> diagrammeEinrichten();
    bool schliessenVerweigern(bool vomHauptfenster);
    void alsLivefensterBleiben();
    void schliessenAufraeumen();
    void testkurve();
    /// The buffers hold another sweep: ohneBank, the demonstration curve of a recording without
    /// a bench; no live sample has reached it.
    void neueAufnahme(bool ohneBank);

    Art m_art;
    Messergebnis m_ergebnis;
    std::optional<Wandzeit> m_messdatum;      // see messdatum()
    /// Per result label the number the window drew into it and the caption it drew.
    std::array<std::pair<double, QString>, 6> m_gezeigt{};
    bool m_verwerfen = false;
    std::optional<int> m_nummer;              // see nummer()
    QString m_regler;                         // see regler()
    bool m_weiter = false;                    // the record button continues after a recording ("Mess_Weiter")
    bool m_anBlattGemeldet = false;
    bool m_generiert = false;                 // Funktionsgen is filling the buffers
    bool m_imAnlauf = false;                  // TVinit is running
    bool m_ohneBank = false;                  // the sweep is the demonstration curve without a bench
    bool m_liveInAufnahme = false;            // a live sample was written into the recording
    int m_aufnahmeNr = 0;
    std::pair<bool, bool> m_antriebKnoepfe{true, true}; // start and pause as the start-up found them
};

/// The Tag of a control (a free text a window keeps with it); empty when none was set.
QString Tag(const QObject* steuerelement);
void Tag_setzen(QObject* steuerelement, const QString& wert);

/// The default comment of a new measurement: [Desktop] St, each "\/" in it a line break (CR LF).
QString Standardbemerkung();
/// Window n of the ordinary (or, with lz, long-term) family; nullptr when there is none.
Messfenster* Messfenster_Nr(int n, bool lz = false);
/// The measurement window activated last, of either family (its analysis or table window
/// counts for it); nullptr when there is none (see Fensterregister::zuletztAktiviert).
Messfenster* Messfenster_zuletzt_aktiviert();
/// The main window's Save, Print and Detailanalyse take the state of the window they act on
/// (Messfenster_zuletzt_aktiviert): that of its own Save, Print and Analysis buttons; off when
/// there is none. Called whenever that window may have changed or changed its buttons.
void Fenstereintraege_setzen();
/// Brings up the analysis window of the ordinary measurement window MessFensterNr.
void Analyse_anzeigen();
/// Makes w the active window and the current one of its family: the window that received a
/// file stays in front, whichever window came up while it loaded.
void Messfenster_nach_vorn(Messfenster& w);

/// Opens the new-measurement dialog when a recording goes on (Weiter_Messen); `danach` runs
/// once the dialog has gone. Set by the dialog's own code; without it the window is ready at once.
void Neue_Messung_anbieten_setzen(std::function<bool(QWidget* fenster, std::function<void()> danach)> anbieten);
