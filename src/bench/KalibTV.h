#pragma once

#include "bench/Kalibrierfenster.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Bankrepository;
class EigeneVerbindung;
class MessGeraet;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The calibration window of a Tornavix bench: the factors and zero counts of the six sensors
// with their live counts and the values the factors give, the pump volume, period and dead
// volume read from the electronics, the source of the third chart channel and the names and
// units of the two auxiliary sensors. Modeless; borrows window 1's electronics through the
// bench's lease and takes everything over into window 1, the settings file and the bench row.
class KalibTV : public Kalibrierfenster
{
    Q_OBJECT
public:
    /// Loads the window over the ordinary window 1 `fenster1` (which must be open).
    explicit KalibTV(Messfenster* fenster1, QWidget* parent = nullptr);
    ~KalibTV() override;

    /// Shows (true) or hides the counts and values of the respiratory and middle-pressure rows.
    void ButtonsSetzen(bool vis);
    /// Refreshes the counts and values of the six rows from window 1.
    void Messwerte_aufnehmen();

    /// The tick: six polls of the electronics' pump values, then live values.
    void Timer1_Timer();
    void CmdTV_Click();
    /// Takes the fields over; false (nothing written) when a factor or zero count is no number.
    bool cmdUebernehmen_Click();
    void Speichern_Click();

    /// Poll counter: 0 .. 5 poll ticks, 6 live.
    int Abfragezaehler = 0;
    /// The source of the third channel: 0 volume, 1 bottle pressure, 2 sensor 5, 3 sensor 6;
    /// another value (from the settings file) chooses none and takes nothing over.
    int Sensor3Wahl = 0;

    // --- controls ---
    std::array<QLineEdit*, 6> txttvt{};   // factors t1 .. t6
    std::array<QLineEdit*, 3> txttvtb{};  // zero counts t4b, t5b, t6b
    std::array<QLineEdit*, 6> txtZaehler{}; // txttvNiedrigC, txttvMittelC, txttvVolC, txttvhochC, txttvSens5C, txttvSens6C
    std::array<QLineEdit*, 6> txtWert{};    // txttvNiedrig, txttvMittel, txttvVol, txttvHoch, txttvSens5, txttvSens6
    std::array<QLabel*, 6> lblKalibrierungsfaktor{};
    std::array<QLabel*, 6> lblCounts{};     // "Counts =" before each counts field
    QLabel* lblAtemwegssensor = nullptr;
    QLabel* lblMitteldrucksensor = nullptr;
    QLabel* lblVolume = nullptr;
    QLabel* lblFlaschendruck = nullptr;
    QLineEdit* txtSensor5bez = nullptr;
    QLineEdit* txtSensor6bez = nullptr;
    QLabel* Label7 = nullptr;           // unit of the respiratory row
    QLabel* Label9 = nullptr;           // unit of the middle-pressure row
    QLabel* lbllitre = nullptr;
    QLabel* lblFdruckEinheit = nullptr;
    QComboBox* ComSensor5Einheit = nullptr;
    QComboBox* ComSensor6Einheit = nullptr;
    QLabel* lbltvt4b = nullptr;
    QLabel* lbltvt5b = nullptr;
    QLabel* lbltvt6b = nullptr;
    QLabel* lblCV = nullptr;
    QLabel* lblCP = nullptr;
    QLabel* lblCO = nullptr;
    std::array<QLabel*, 3> lblPumpe{};  // captions of lblCV, lblCP, lblCO
    std::array<QRadioButton*, 4> OpSens3{};
    QLabel* lblSensor3 = nullptr;       // "als 3. Sensor"
    QPushButton* CmdTV = nullptr;
    QPushButton* Speichern = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void anhalten() override;
    void zurueckgeben() override;
    void steuerelementeAnlegen();
    void laden();
    /// The device that talks to the electronics of window 1; nullptr when there is none.
    MessGeraet* geraet() const;
    /// The check on leaving a factor or zero-count field.
    bool faktorfeldPruefen(QLineEdit* feld);
    /// The name of a factor or zero-count field in a message: its sensor row and caption.
    QString feldname(const QLineEdit* feld) const;

    std::unique_ptr<EigeneVerbindung> m_db;
    std::unique_ptr<Bankrepository> m_repo;
    QButtonGroup* m_wahl = nullptr;
    bool m_elektronikBereit = false; // window 1's electronics had started up when the window opened
    /// CV, CP and CO as the settings file holds them or as the electronics last answered; the
    /// labels only show them. nullopt while neither gave a number.
    std::array<std::optional<float>, 3> m_pumpe{};
};
