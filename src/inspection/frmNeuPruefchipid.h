#pragma once

#include "inspection/Pruefvorlauf.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The inspection wizard that starts from the regulator's chip card: on its card page it polls the
// reader once a second, takes a card put in (its last result, its owner, its regulator and,
// when needed, a placeholder type) and hands the regulator to the inspection window.
class frmNeuPruefchipid final : public Pruefvorlauf
{
    Q_OBJECT
public:
    explicit frmNeuPruefchipid(QWidget* parent = nullptr);
    ~frmNeuPruefchipid() override;

    int Access(int Schritt) override;

    /// Reads the card in the reader and takes it: its result block into the boxes, its owner,
    /// regulator and type found or created, the hand-over fields filled.
    void CmdReadChipcard_Click();
    /// Opens the regulator register on the card's regulator (not modal); a regulator taken there
    /// fills the hand-over fields.
    void cmdChangeData_Click();
    /// The reader poll.
    void Timer1_Timer();

    // Fields of the card read last.
    QString SNR2;
    double cctypid = 0;
    QString ChipcardNr;
    QString AdressID; // the revisor's station
    QString FirmaCC;
    QString AdressIDCC;
    QString OEM;
    QString Revi;
    QString NameCC;

    QGroupBox* FraChipkarte = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* CmdReadChipcard = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* LabelSt = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtChipcardid = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* txt1Reg = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdChangeData = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Atemmin = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Atemmax = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Mittelmin = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Mittelmax = nullptr;
    QLabel* lblSensor3Bez = nullptr;
    QLineEdit* Flasche = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* Cpoint = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Arbeit = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Datum = nullptr;
    QLabel* lblSensor3Einheit = nullptr;
    QLabel* LblRest = nullptr;
    QTimer* Timer1 = nullptr;

    /// The maker's name of the card read last.
    const QString& Hersteller() const { return m_Hersteller; }

protected:
    QGroupBox* Auswahlseite() const override { return FraChipkarte; }
    void Auswahl() override;
    QString Chipid() const override;
    QString Besitzername() const override;
    void closeEvent(QCloseEvent* e) override;

private:
    void aufbauen();
    void beschriften();
    /// Shows the reader's text for a result code in LabelSt.
    void Chipkartenfehler_anzeigen(int32_t code);
    /// Forward once chip id, regulator and type are known.
    void weiterSetzen();
    /// The rest of the import once the card's fields are shown: owner, regulator, type.
    void kartenzeilen();
    /// Opens the regulator register for the card with Regler_Aufrufer already set.
    void registerOeffnen(bool modal);
    /// No owner: "0" and "Default".
    void ohneEigentuemer();
    void hinweis(const QString& text);

    QByteArray m_satz;         // the 200-byte record read last
    QString m_Hersteller;      // the maker's name of its OEM code
    QString m_letzterStatus;   // the reader's last status text
};

/// Shows the chip card wizard (one instance) as a child window of the main window.
frmNeuPruefchipid* frmNeuPruefchipid_zeigen();
