#pragma once

#include "measure/Funktionsgenerator.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The test-signal generator's parameter dialog: three waves for channel 1 of measurement
// window 1, and a button that writes the step pattern into the active window's fifth buffer.
// It is only ever hidden, so its values stay for the rest of the run.
class Funktgen final : public QDialog
{
    Q_OBJECT
public:
    explicit Funktgen(QWidget* parent = nullptr);

    /// The boxes read as the generator takes them; nullopt (after telling the user) when the
    /// amplitude of a switched-on wave is not a number.
    std::optional<Generatorparameter> parameter() const;

    /// Check1(0) sine, Check1(1) square, Check1(2) ramp.
    std::array<QCheckBox*, 3> Check1{};
    /// Text1(0..2) amplitudes of sine, ramp, square; Text1(3..5) frequencies of square, ramp, sine.
    std::array<QLineEdit*, 6> Text1{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr; // Cancel
    QPushButton* Command2 = nullptr; // Generate
    QPushButton* Cmdvgen = nullptr;  // step pattern of the fifth buffer

private:
    void Command2_Click();
    void Cmdvgen_Click();
};

/// Shows the one generator dialog of the run (created on first use), modeless.
Funktgen& Funktgen_zeigen();
/// The one generator dialog, nullptr before its first use.
Funktgen* Funktgen_Fenster();
/// The parameters of the generator dialog; its defaults while it has not been shown.
std::optional<Generatorparameter> Funktgen_parameter();
