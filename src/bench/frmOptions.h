#pragma once

#include "bench/Bankrepository.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class Messfenster;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// The workstation's settings dialog, modal: language, chip card reader, display switches, the
// bench in use with its row in Baenke, the sweep timing of live window 1 and the default limit
// lines. Most controls act on the live state when they change; Apply writes the settings file
// and the bench row and becomes the point Cancel returns to; OK applies and closes window 1.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    /// Loads the dialog (clears the live flags and opens window 1 when it is missing).
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    /// First-run mode: OK and Cancel both close measurement window 1. Set before showing.
    bool mnuErstesMal = false;

    /// Shows the row of a bench on the Sensors page; a bench without a row changes nothing.
    void Bank_anzeigen(double bankid);
    /// Writes the Sensors page into the row of a bench.
    void Bank_updaten(double bankid);

    /// The bench the Sensors page shows (0 before one is shown).
    double angezeigteBank() const { return m_bank; }

    // --- controls ---
    QTabWidget* tabs = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    // page 1
    QComboBox* Combo1 = nullptr;
    QCheckBox* ChkChipkarte = nullptr;
    QGroupBox* FraCCComport = nullptr; // the chip card reader: simulated or PC/SC
    std::array<QRadioButton*, 2> OptLeser{}; // 0 simulated reader, 1 PC/SC reader
    QLineEdit* txtKartenordner = nullptr;     // folder of the simulated reader's card files
    QToolButton* CmdKartenordner = nullptr;
    QLineEdit* txtPcscLeser = nullptr;        // part of the PC/SC reader's name
    QCheckBox* Check3 = nullptr; // single P-V loop
    QCheckBox* Check4 = nullptr; // scaling lines
    QCheckBox* Check6 = nullptr; // tool bar
    QCheckBox* Check5 = nullptr; // cracking point
    QCheckBox* Check2 = nullptr; // limit lines
    QCheckBox* ChkMessAutomatik = nullptr;
    // page 2
    QComboBox* ComBaenke = nullptr;
    std::array<QRadioButton*, 2> Typ{};
    std::array<QCheckBox*, 3> Check1{};
    QLineEdit* Text1 = nullptr; // description of the third sensor
    QComboBox* Text2 = nullptr; // unit of the third sensor
    QGroupBox* FraDAWandler = nullptr;
    std::array<QRadioButton*, 3> DAWAndler{};
    QGroupBox* FraLPT = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    QGroupBox* FraCom = nullptr;
    QComboBox* ComboPort = nullptr;
    // page 3
    QLineEdit* ivl = nullptr;
    QLineEdit* txttiv = nullptr;
    QLineEdit* SRate = nullptr;
    QLabel* MWL = nullptr;
    QLineEdit* txta_min = nullptr;
    QLineEdit* txta_max = nullptr;
    QLineEdit* txtb_min = nullptr;
    QLineEdit* txtb_max = nullptr;
    QLineEdit* txtc_min = nullptr;
    QLineEdit* txtc_max = nullptr;
    QLabel* lblE1 = nullptr;
    QLabel* lblE2 = nullptr;
    QLabel* lblE3 = nullptr;
    QLabel* lblSensor3 = nullptr;
    QLineEdit* txtbuffer = nullptr;
    QToolButton* CmdBuffer = nullptr;

public slots:
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Rueckkehrpunkt;

    void steuerelementeAnlegen();
    void verbinden();
    void laden();
    void Rueckkehrpunkt_nehmen();
    void Grenzen_fuellen();
    void Sprachliste_fuellen();
    void Listen_fuellen();
    /// Checks a timing field on leaving it; false when it was refused (the focus goes back).
    bool feldVerlassen(QLineEdit* feld);
    void Zeitraster_zuruecksetzen();
    void ivlAendern(const QString& sweep);
    void Typ_Click(int index);
    void ComBaenke_Change();
    void Text1_Change();
    void Grenze_Change(QLineEdit* feld);
    /// The name of a default limit field in a message: its row, column and unit.
    QString grenzname(const QLineEdit* feld) const;
    /// A default limit field must hold a number; else a message naming it.
    bool grenzePruefen(QLineEdit* feld);
    /// All six default limits before Apply; false when one was refused (its page and field shown).
    bool grenzenPruefen();
    void Leser_zeigen();
    void Port_Change(QComboBox* liste, int16_t& ziel);
    void fehler(const QString& was, const QString& grund);
    /// The ordinary live window 1, or nullptr when there is none.
    Messfenster* fenster1() const;

    QPointer<Messfenster> m_w1;
    std::unique_ptr<Rueckkehrpunkt> m_zurueck;
    QString m_db;
    std::unique_ptr<Bankrepository> m_repo;
    QButtonGroup* m_typen = nullptr;
    QButtonGroup* m_wandler = nullptr;
    QButtonGroup* m_lpt = nullptr;
    QButtonGroup* m_leser = nullptr;
    std::array<QLabel*, 3> m_grenzzeilen{}; // row captions of the default limits
    QLabel* m_lblBeschreibung = nullptr;
    QLabel* m_lblEinheit = nullptr;
    QLabel* m_lblSRate = nullptr;
    QLabel* m_lblSRateEinheit = nullptr;
    double m_bank = 0;
    bool m_laedt = false;         // the loading mark
    bool m_grenzenFuellen = false; // the limit fields are being filled, not typed
    bool m_fehlerGesagt = false;   // a database failure was already shown once
    bool m_beendet = false;        // OK or Cancel ran
};

/// Opens the settings dialog modally over the main window (the menu's Settings entry).
void frmOptions_zeigen();
/// The first run: the settings dialog in first-run mode, modal.
void frmOptions_ErstesMal_zeigen();
