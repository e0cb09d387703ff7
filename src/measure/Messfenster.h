#pragma once

#include "devices/MessVariablen.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <utility>

/// The states of a measurement window (propZustand).
constexpr int16_t Zustand_Bereit = 0;           // ready: live values, nothing recorded
constexpr int16_t Zustand_Gemessen = -1;        // a sweep is in the buffers, the live loop stopped
constexpr int16_t Zustand_Geladen = 2;          // read from a buffer file, no stored measurement id
constexpr int16_t Zustand_Geladen_Auswahl = 3;  // read from a buffer file after a channel choice, id kept

class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class Zeichenflaeche;
struct Messpuffer;

// What every measurement window (ordinary, long-term, older) offers other windows: the shared
// public variables, the shared public procedures in their order, and the controls that other
// windows read and set by name. Windows of other subsystems work with a measurement window only
// through this.
class Messfenster : public QWidget, public MessVariablen
{
    Q_OBJECT
public:
    ~Messfenster() override;

    // --- the shared public procedures, in their order ---
    virtual void TVWerte() = 0;
    virtual void TVinit() = 0;
    virtual void anzeige() = 0;
    virtual void CmdNullabgleich_Click() = 0;
    virtual void Messen() = 0;
    virtual void pause_Click() = 0;
    virtual void start_Click() = 0;
    /// Limit lines of a regulator type; 0 takes the type shown in txtReglertyp (and returns it).
    virtual void Grenzlinien_setzen(double& Reglertyp) = 0;
    virtual void mess_init() = 0;
    /// Hands out a full copy of the five sample buffers.
    virtual void Messpuffer_uebergeben(Messpuffer& kopie) const = 0;
    /// Takes over a full copy of five sample buffers, bounds included; imax, t, t_max stay.
    virtual void Messpuffer_uebernehmen(const Messpuffer& kopie) = 0;
    /// Zeroes samples 1 .. imax and sets t to 0.
    virtual void buffer_init() = 0;
    /// Resamples the recorded sweep onto a 1-ms grid (then sr = 1, imax = iv).
    virtual void Buffer_konvert() = 0;
    /// Reads a buffer file into the window (Neu -1: from Datei); Fehler -1 when nothing was read.
    virtual void oeffnen(int16_t Neu, const QString& Datei, int16_t& Fehler) = 0;
    /// Stores the measurement; Fehler -1 when nothing was saved.
    virtual void Speichern(const QString& Alter_BFS_File, int16_t& Fehler) = 0;
    virtual void Funktionsgen() = 0;
    /// Shows type name and maker of a regulator type in the regulator frame; typid is not changed.
    virtual void Regtyp_Hersteller_Suchen(double& typid) = 0;
    virtual void Anzeigewerte_aktualisieren() = 0;
    /// New sweep length ivl and sample period SRate (ms, as typed); MWL receives iv / sr as text.
    virtual void ivl_aendern(QString& ivl, QString& MWL, QString& SRate) = 0;
    /// Window state: 0 ready, -1 recorded, 2 or 3 loaded from a file.
    virtual void Zustand(int16_t i) = 0;
    virtual void Messung_anzeigen_aus_buffer() = 0;
    /// Opens the serial port of the Tornavix electronics; true when it is open.
    virtual bool ComportInit() = 0;
    virtual void Weiter_Messen() = 0;
    virtual void Cpoint_anzeigen() = 0;
    virtual void Chipkarte_Messwerte_beschreiben() = 0;
    /// A copy of the four sensor values of the electronics (volume, bottle pressure, sensors 5, 6).
    virtual void TvWerteuebergabe(std::array<float, 4>& tvSenslokal) = 0;
    virtual void TVMessen() = 0;
    /// Live smoothing of one raw value of sensor 0 .. 5.
    virtual float TVMW(int16_t Sensor, float Wert) = 0;
    /// Recording smoothing of one converted value at index t (0 a, 1 b, 2 v, 3 c).
    virtual float TVMW1(int16_t Sensor, float Wert) = 0;
    virtual void AWBild_speichern() = 0;
    /// Reads the converter calibration and the measurement settings into the shared state and the
    /// window; a window that reads them only while it loads ignores it.
    virtual void Kalibrierwerte_einlesen();
    /// Enables or disables the regulator button of the regulator frame (an inspection step
    /// keeps the regulator of its run); a window without one ignores it.
    virtual void Reglerknopf_aktivieren(bool an);

    // --- the controls other windows use by name (created and owned by the window) ---
    QLabel* lblMDINr = nullptr;  // the window's number as text; "MDINr" when it has none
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
    QGroupBox* FraRegler = nullptr;    // Tag: GeraeteID of the regulator, empty for none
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

    /// Name of the third sensor (the title of Frame3); empty when the window has none.
    QString Sensor3Name() const;
    /// Unit of the third sensor (Label2); empty when the window has none.
    QString Sensor3Einheit() const;
    /// True when the third sensor's frame is shown.
    bool Sensor3Sichtbar() const;
    /// Names the third sensor (frame title and unit label).
    void Sensor3Setzen(const QString& name, const QString& einheit);
    /// The curve picture stored with a measurement (the respiratory pressure chart); null when none.
    virtual QImage Kurvenbild() const;
    /// True for the long-term family: its sweep stays as recorded (sr ms per sample) when it is
    /// analysed and stored, and it has analysis windows of its own.
    virtual bool langzeit() const { return false; }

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

protected:
    explicit Messfenster(QWidget* parent = nullptr);
    /// True while verwerfen() closes the window.
    bool wirdVerworfen() const { return m_verwerfen; }
    void anBlattGemeldetSetzen() { m_anBlattGemeldet = true; }

private:
    bool m_verwerfen = false;
    bool m_anBlattGemeldet = false;
    std::pair<bool, bool> m_antriebKnoepfe{true, true}; // start and pause as the start-up found them
};

/// The Tag of a control (a free text a window keeps with it); empty when none was set.
QString Tag(const QObject* steuerelement);
void Tag_setzen(QObject* steuerelement, const QString& wert);
