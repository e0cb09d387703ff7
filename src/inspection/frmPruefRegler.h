#pragma once

#include "inspection/Pruefvorlauf.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The inspection wizard that picks the regulator from the register through the regulator search.
class frmPruefRegler final : public Pruefvorlauf
{
    Q_OBJECT
public:
    explicit frmPruefRegler(QWidget* parent = nullptr);

    /// Shows the regulator with this id on the regulator page; nothing changes when the regulator,
    /// its owner, its type or its type's maker is not found.
    void Regler_anzeigen(double GeraeteID);
    void CmdSearch_Click();

    QGroupBox* FraRegler = nullptr;
    QPushButton* CmdSearch = nullptr;
    std::array<QLineEdit*, 9> txtfields{}; // 1, 2, 5, 6, 8 used
    std::array<QLabel*, 12> lblLabels{};   // 1, 2, 4, 5, 6, 8, 9, 11 used
    QLineEdit* TxtUserFirma = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtRegler = nullptr;
    QLabel* lblOEM = nullptr;

protected:
    QGroupBox* Auswahlseite() const override { return FraRegler; }
    void Auswahl() override;
    QString Chipid() const override;
    QString Besitzername() const override;

private:
    /// Opens the regulator search modally and takes its pick.
    void suchen();
};

/// Shows the regulator wizard (one instance) as a child window of the main window.
frmPruefRegler* frmPruefRegler_zeigen();
