#pragma once

#include "ppe/Atemschutzpruefung.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The work sheet of one respiratory-protection inspection: header fields for the technician,
// the product type that decides which single tests are offered, and fifteen rows of test,
// Start, Details and result. While it is open the program is in respiratory-protection mode
// (Atemschutz_aktiv); every way of closing it ends that mode. Its results live on screen only.
class frmAtemschutz final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kZeilen = Atemschutzpruefung::kZeilen;

    explicit frmAtemschutz(QWidget* parent = nullptr);
    ~frmAtemschutz() override;

    /// Shows a result in row `zeile`: the text on green (passed) or red (failed), and enables
    /// the row's Details button. A later result replaces it.
    void Ergebnis_melden(int zeile, const QString& text, bool gruen);

    /// Applies product type k: its rows get Start enabled and Details shown, the others not.
    void Option1_Click(int k);

    QLineEdit* Checker = nullptr;
    QLineEdit* ID = nullptr;
    QLineEdit* Manufactur = nullptr;
    QLineEdit* SerienNr = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QRadioButton*, Atemschutzpruefung::kProduktarten> Option1{};
    std::array<QLabel*, kZeilen> lblStep{};
    std::array<QPushButton*, kZeilen> cmdStart{};
    std::array<QPushButton*, kZeilen> cmdDetails{};
    std::array<QLabel*, kZeilen> lblErg{};
    QPushButton* Command1 = nullptr; // Save (closes; nothing is kept)
    QPushButton* Command2 = nullptr; // Print (no action)
    QPushButton* Command3 = nullptr; // Close

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void cmdStart_Click(int zeile);
    void cmdDetails_Click(int zeile);
    void schliessen();
    void modusBeenden();

    bool m_modusBeendet = false;
};

/// Shows the panel (creating it when none is open) or brings the open one to the front.
frmAtemschutz& frmAtemschutz_zeigen();
/// The open panel, nullptr when none is.
frmAtemschutz* frmAtemschutz_offen();
/// A test reports its result into a row of the panel; a closed panel is opened anew first.
void Atemschutz_melden(int zeile, const QString& text, bool gruen);
