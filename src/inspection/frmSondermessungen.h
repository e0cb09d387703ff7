#pragma once

#include "inspection/Schrittdialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The vacuum test of the electronics bench, as a step of method 12 or from the measurement
// menu, with the calibration run that measures the offset later runs subtract ([Tornavix]
// UnterdruckKalibrierung). Outside an inspection, window 1 closes with the dialog.
class frmSondermessungen final : public Schrittdialog
{
    Q_OBJECT
public:
    explicit frmSondermessungen(QWidget* parent = nullptr);

    /// Loads the dialog: window 1 opened or its electronics started, sampling held, the offset read.
    void laden();
    const Unterdruckpruefung& pruefung() const { return m_pruefung; }

    QLabel* lblUeberschrift = nullptr;
    QLineEdit* txtDauer = nullptr; // shows "60"; nothing reads it
    QLabel* lblStatus = nullptr;
    QLabel* lblCounter = nullptr;
    QPushButton* CmdUnterdruck = nullptr;
    QPushButton* CmdKalibrierung = nullptr;
    QPushButton* cmdclose = nullptr;
    QWidget* Picture1 = nullptr;   // traffic panel, shown with the command line "debug"
    QPlainTextEdit* txtCom = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CmdUnterdruck_Click();
    void CmdKalibrierung_Click();
    void Timer1_Timer();
    void ausfuehrenUndZeigen(const Schrittaktion& a);
    void groesseSetzen();
    void anzeigen();

    Unterdruckpruefung m_pruefung;
};

/// Where the vacuum test is opened: from the measurement menu or by an inspection step of
/// method 12, the only road that writes into the inspection.
enum class Sondermessung_Aufruf { Menue, Schritt };

/// Shows the vacuum test (a new instance; an earlier one is closed).
frmSondermessungen* frmSondermessungen_zeigen(Sondermessung_Aufruf aufruf = Sondermessung_Aufruf::Menue);
