#pragma once

#include "measure/NeuMessungRepository.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The small modal dialog before every new measurement: the maker and type of the regulator
// from two lists (a maker or type not yet known is added), or from the regulator's chip card,
// which the dialog reads while it is open. Start prepares measurement window 1 for the type,
// once an unsaved recording there was offered for saving.
class frmNeuMessungDlg final : public QDialog
{
    Q_OBJECT
public:
    /// Loads the dialog; check geladen() (false when the user lacks right 6).
    explicit frmNeuMessungDlg(QWidget* parent = nullptr);
    ~frmNeuMessungDlg() override;

    bool geladen() const { return m_geladen; }

    /// Reads the card in the reader: 1 when the card is defective or its regulator was not
    /// taken over, 0 otherwise.
    int16_t Karte_lesen();

    /// Opened by the Weiter of measurement window `fenster`, which has just asked about its
    /// recording: Cancel repeats its measurement (Mess_Wiederholen), and Start does not ask
    /// about that recording again.
    void nachWeiter(QWidget* fenster);

    /// The key (oemid, typid) of the row a box shows; empty when its text matches no row.
    QString Schluessel(const QComboBox* box) const;
    /// Selects the row with that key; a key not in the list leaves the box empty.
    void Schluessel_setzen(QComboBox* box, const QString& schluessel);

    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* ComOEM = nullptr;
    QComboBox* ComRegulator = nullptr;
    QLabel* lblChipkartenstatus = nullptr;
    QPushButton* SmdSelect = nullptr;
    QPushButton* CmdSearchRegulator = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* FindTimer = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void laden();
    void herstellerLesen();
    void typenLesen(int oemid);
    /// Presets maker and type from the card's typid; `neuLesen` reads both lists again first.
    void kartentypSetzen(const QString& typ, bool neuLesen);
    void ComOEM_Change();
    void tasteLosgelassen(QComboBox* box, int taste);
    void FindTimer_Timer();
    void Eintrag_suchen();
    void Timer1_Timer();
    void SmdSelect_Click();
    void CmdSearchRegulator_Click();
    /// True when window 1 of the family Start prepares may be replaced: its recording is saved,
    /// or was never to be (see Aufnahme_vor_Neustart_sichern).
    bool aufnahmeGesichert() const;
    void kartenzeile();
    void kartenwerteLeeren();
    void ausfall(int32_t code);
    void entladen();

    QString m_db;
    bool m_geladen = false;
    int m_typenVon = -1;   // maker whose types the type box lists; -1 none
    int m_letzteTaste = 0; // key released last in a box

    // Values of the last chip card
    QString m_oem;
    QString m_chipnummer;
    QString m_name;
    QString m_seriennr;
    double m_eigentuemerID = 0;
    int16_t m_pruefsumme = 0;
    QString m_reglerID;
    QString m_letzterStatus;
    QPointer<QWidget> m_weiterVon; // see nachWeiter
};

/// Opens the new-measurement dialog modal to the program (it returns at once; the dialog closes
/// itself). nullptr when the user lacks right 6.
frmNeuMessungDlg* NeuMessungDlg_oeffnen();

/// Lets a measurement window whose recording goes on offer this dialog: its Cancel caption
/// repeats the measurement, and the window turns ready once the dialog has gone.
void NeuMessungDlg_anbinden();
