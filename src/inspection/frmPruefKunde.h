#pragma once

#include "inspection/Pruefvorlauf.h"

#include <array>

class Kopfsortierung;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The inspection wizard that picks a customer through the address search and then one of the
// customer's regulators from its list.
class frmPruefKunde final : public Pruefvorlauf
{
    Q_OBJECT
public:
    explicit frmPruefKunde(QWidget* parent = nullptr);

    /// Shows the address of a customer; Forward waits for a new choice of regulator.
    void Adresse_anzeigen(double AddressId);
    /// Lists the regulators of an owner (those whose type row exists), in the order read.
    void ReglerlisteFuellen(double EigentuemerID);
    void CmdSearch_Click();
    void Geraeteliste_ColumnClick(int spalte);
    void Geraeteliste_ItemClick(QTreeWidgetItem* item);

    QGroupBox* FraAdresse = nullptr;
    QPushButton* CmdSearch = nullptr;
    std::array<QLineEdit*, 19> txtfields{}; // 3, 4, 6-11, 17, 18 used
    std::array<QLabel*, 14> lbllabels{};    // 0, 3, 4, 6, 7, 9, 10, 12, 13 used
    QTreeWidget* Geraeteliste = nullptr;
    QLineEdit* txtChipcardid = nullptr;     // hidden

protected:
    QGroupBox* Auswahlseite() const override { return FraAdresse; }
    void Auswahl() override;
    QString Chipid() const override;
    QString Besitzername() const override;
    void closeEvent(QCloseEvent* e) override;

private:
    void suchen();
    Kopfsortierung* m_sortierung = nullptr;
};

/// Shows the customer wizard (one instance) as a child window of the main window.
frmPruefKunde* frmPruefKunde_zeigen();
