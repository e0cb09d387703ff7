#pragma once

#include "regulators/Suchdialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The address picker: finds customers by part of company or surname and hands the chosen one
// to the caller of AdressSucheAufrufer ("address", "geraete", "pruefkunde", "chipcard").
class frmSearchadress : public Suchdialog
{
    Q_OBJECT
public:
    explicit frmSearchadress(QWidget* parent = nullptr);

    void CmdSearch_Click();
    void cmdGotoAddress_Click();

    /// AdressID of the row chosen since the last search; -1 for none.
    double Gewaehlte_AdressID = -1;
    /// What the customer inspection wizard does with a pick for "pruefkunde": show the address and
    /// list its regulators.
    std::function<void(double AdressID)> anPruefkunde;

    QLineEdit* txtFields1 = nullptr;
    QLabel* lbName = nullptr;
    QPushButton* CmdSearch = nullptr;
    QTreeWidget* Adressliste = nullptr;
    QPushButton* cmdGotoAddress = nullptr;
    QPushButton* cmdclose = nullptr;

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    void Adressliste_fuellen();
    void breitenSpeichern();
};

/// Shows the address picker modally (the caller set AdressSucheAufrufer) and returns when it closes.
/// `anPruefkunde` takes a pick for "pruefkunde".
void frmSearchadress_modal(QWidget* parent = nullptr, std::function<void(double AdressID)> anPruefkunde = {});
/// The picker while it is shown, else nullptr.
frmSearchadress* frmSearchadress_offen();
