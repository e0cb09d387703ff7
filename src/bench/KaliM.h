#pragma once

#include "bench/Kalibrierfenster.h"

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The calibration window of a converter bench: the three channels by two points each, taken from
// their live voltages, the zero of the respiratory channel, and the sweep timing of window 1
// (with the drive period measured on benches that report the drive position). Modeless; works
// beside live window 1, which goes on sampling.
class KaliM : public Kalibrierfenster
{
    Q_OBJECT
public:
    /// Loads the window over the ordinary window 1 `fenster1` (which must be open).
    explicit KaliM(Messfenster* fenster1, QWidget* parent = nullptr);
    ~KaliM() override;

    /// The live tick: voltages of the channels window 1 shows, and the values the fields give.
    void Timer1_Timer();
    void CmdNullabgleich_Click();
    void CmdDefault_Click();
    void CmdSUdefault_Click();
    /// Measures the period of the breathing drive into txtSU (and the sweep into txtiv).
    void CmdSecProU_Click();
    /// Saves the calibration and the timing and closes; refuses while a timing field is refused.
    void Speichern_Click();
    void CmdAbbrechen_Click();

    /// The last voltage read of channel 1..3 (index 0..2), V; none while the converter cannot be read.
    std::array<std::optional<float>, 3> LetzteSpannung{0.0f, 0.0f, 0.0f};

    // --- controls ---
    std::array<QLineEdit*, 13> Text{}; // Text[1] .. Text[12]; [0] unused
    QPushButton* CmdAwd1 = nullptr;
    QPushButton* CmdAwd2 = nullptr;
    QPushButton* CmdMwd1 = nullptr;
    QPushButton* CmdMwd2 = nullptr;
    QPushButton* CmdSens31 = nullptr;
    QPushButton* CmdSens32 = nullptr;
    QLabel* lblAtemwegssensor = nullptr;
    QLabel* lblMitteldrucksensor = nullptr;
    QLabel* LblSensor3bez = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    std::array<QLabel*, 2> lblSensor3Einheit{};
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* lblSecProU = nullptr;
    QLabel* lblAktWert = nullptr;
    QLabel* lblIntervall = nullptr;
    QLineEdit* txtSU = nullptr;
    QLineEdit* txtiv = nullptr;
    QPushButton* CmdNullabgleich = nullptr;
    QPushButton* CmdDefault = nullptr;
    QPushButton* CmdSUdefault = nullptr;
    QPushButton* CmdSecProU = nullptr;
    QPushButton* Speichern = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QTimer* Timer1 = nullptr;

private:
    bool schliessenMoeglich() override;
    void anhalten() override;
    void zurueckgeben() override;
    void steuerelementeAnlegen();
    void laden();
    /// The check on leaving a timing field; false (and the field's message) when it is refused.
    bool zeitfeldPruefen(QLineEdit* feld);
    /// The name of calibration field Text[i] in a message: channel, point and unit.
    QString feldname(int i) const;
    /// Calibration field Text[i] must hold a number; else a message naming it.
    bool kalibfeldPruefen(int i);

    bool m_misst = false;            // the drive period is being measured
    bool m_schliessenDanach = false; // a close came during the measurement
};
