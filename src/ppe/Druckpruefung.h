#pragma once

#include "devices/MessVariablen.h"
#include "devices/Tornavix.h"
#include "ppe/Atemschutzpruefung.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

/// The pressure-test dialogs of the respiratory-protection sheet.
enum class Druckpruefungsart { Unterdruck, Ueberdruck, HDDichtpr, HDMano };
constexpr int kDruckpruefungsarten = 4;

/// What sets one dialog of the family apart from the others.
struct Druckpruefungsdaten
{
    const char* objektname;  // name the dialog is found by
    const char* titel;
    const char* knopfStart;  // cmdpkf
    const char* knopfDruck;  // cmdMaske
    const char* knopfHalten; // cmdverizu
    int druckOben, druckHoehe, haltenOben; // cmdMaske's top and height, cmdverizu's top (twips)
    const char* druckname;   // label of the test pressure
    const char* pruefdruck, *grenze, *dauer; // design values
    const char* einheit;     // of the pressure, the limit and the display
    int nachCC;              // wait after "CC!1", ms
    int zeile;               // row of the sheet the verdict goes into
    bool drittkanal;         // shows the bench's third channel (bar) and has no pressure build-up
};

const Druckpruefungsdaten& Druckpruefung_daten(Druckpruefungsart art);

// A pressure test at the bench: its own port to the Tornavix electronics (or the converter of
// a bench without them), a start sequence that prepares the electronics, the live pressure, the
// build-up of the test pressure and a timed hold whose measured change gives the verdict (the
// rules in Atemschutzpruefung::Druckhaltung). The phases run on timers; starting another phase, a new start sequence or a verdict ends the one
// that runs. A verdict goes into the dialog's row of the sheet and hides the dialog, which keeps
// its entries for the next time; its close box ends it.
class Druckpruefung final : public QWidget
{
    Q_OBJECT
public:
    /// Times of the dialogs, ms (tests shorten them).
    struct Zeiten
    {
        int takt = 250;              // live display
        int sekunde = 1000;          // one count of the hold
        int anzeige = 2000;          // display of the live pressure
        int anzeigeDrittkanal = 1000;// display of the third channel, and of the pressure while it is built up and held
        // The start sequence; nachCC is the wait of the dialogs that wait the shorter time after
        // "CC!1", the others wait twice as long.
        Startsequenz::Zeiten start;
    };
    static Zeiten& zeiten();

    enum class Phase { Ruhe, Startsequenz, Druckaufbau, Halten };

    explicit Druckpruefung(Druckpruefungsart art, QWidget* parent = nullptr);
    ~Druckpruefung() override;

    Druckpruefungsart art() const { return m_art; }
    const Druckpruefungsdaten& daten() const { return Druckpruefung_daten(m_art); }
    Phase phase() const { return m_phase; }

    /// Reads the measurement settings (and refreshes the program's shared copies of them).
    void Kalibrierwerte_einlesen();
    /// Opens the dialog's port; false (after the message "Mess_Msgbox8") when it cannot, also
    /// while measurement window 1 holds it.
    bool ComportInit();
    /// One tick of the live display.
    void Messen();
    /// What the sheet does before it shows the dialog for a new test.
    void vorbereiten();

    void cmdpkf_Click();
    void cmdMaske_Click();
    void cmdverizu_Click();
    void Command1_Click();
    void Command2_Click();

    Tornavix& tornavix() { return m_tv; }
    MessVariablen& variablen() { return m_mv; }

    QLabel* Label1 = nullptr;
    QPushButton* cmdpkf = nullptr;
    QPushButton* cmdMaske = nullptr;
    QPushButton* cmdverizu = nullptr;
    QLabel* Text = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Dauer = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Pruefdruck = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Grenze = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Atem = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Uhr = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* Command1 = nullptr; // passed
    QPushButton* Command2 = nullptr; // failed
    QTimer Timer1;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    using Eingaben = Atemschutzpruefung::Druckhaltung::Vorgaben;
    std::optional<Eingaben> eingabenPruefen();
    /// Takes the typed values over and ends the running phase; false (the refused field named)
    /// when one of them is no number.
    bool eingabenUebernehmen();
    /// Which of the three operating buttons (start, build-up, hold) can be pressed.
    void bedienung(bool pkf, bool maske, bool verizu);
    void startBeendet(const Geraeteergebnis& e);
    void phaseBeenden();
    void halteSekunde();
    void halteEnde();
    void melden(bool bestanden);
    void bestandenZuruecknehmen();
    bool kanalAn() const;
    QString wertText(float wert) const;

    Druckpruefungsart m_art;
    MessVariablen m_mv;
    Tornavix m_tv;
    Startsequenz m_start;
    QTimer m_halteuhr;
    Phase m_phase = Phase::Ruhe;

    int32_t m_proben = 0;                     // live samples since the last start sequence
    std::optional<int64_t> m_letzteProbe;     // ms
    std::optional<int64_t> m_letzteAnzeige;   // ms
    bool m_wertUngueltig = false;             // the third channel's source selects no value
    Atemschutzpruefung::Druckhaltung m_haltung;

    // The hold that runs.
    double m_zaehler = 0;
    Eingaben m_eingaben;
};

/// The dialog of `art`: created on first use, shown (or brought to the front) as it was left.
Druckpruefung& Druckpruefung_zeigen(Druckpruefungsart art);
/// The dialog of `art` while it exists (shown or hidden), else nullptr.
Druckpruefung* Druckpruefung_offen(Druckpruefungsart art);
