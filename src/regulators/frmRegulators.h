#pragma once

#include "core/Datensatzeditor.h"
#include "regulators/ReglerRepository.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Datensatzleiste;
class Datumsfeld;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The regulator register: one regulator at a time, moving through all of them, a new one with
// Save and Cancel, Delete, the owner and the type lists. A change to a shown regulator is written
// when the window moves off it. One instance (frmRegulators_laden), a top-level window.
class frmRegulators : public QWidget
{
    Q_OBJECT
public:
    explicit frmRegulators(QWidget* parent = nullptr);
    ~frmRegulators() override;

    /// Loads the window: rights test (right 13), rows, type lists, captions, the reader probe and
    /// the mode of Regler_Aufrufer. False when the user lacks the right (the window is not shown).
    bool laden();

    /// The regulator shown when New was pressed (a GeraeteID); Cancel returns to it. The
    /// measurement window sets it before it opens this window.
    QVariant ReglerIdBookmark;

    /// Shows the regulator with that id; when there is none, no regulator is shown.
    void suchen(double GeraeteID);
    /// Shows the owner of the shown regulator; first moves its rights row when an owner picker
    /// has just answered "OK".
    void Username_suchen();
    /// Sets which fields may be edited for the shown regulator (empty chipid: its own ChipID).
    void Felder_sperren(const QString& chipid = {});
    /// True disables every field and the record buttons but New, Close, Search and moving.
    void AlleFelderSperren(bool janein);
    /// Brings the rights rows of the shown regulator into order (station, owner).
    void Geraeterechte_eintragen();
    /// Moves the owner's rights row from Alter_Eigentuemer to the shown owner.
    void Geraeterechte_aendern();
    /// Rewrites the card in the reader with the shown regulator's identity when the regulator
    /// belongs to it and has changed (Karte_neu_schreiben); runs before its row is written.
    void Chipkarte_aktualisieren();
    /// Takes the card record `d` into the register (empty: the card in the reader is read and
    /// its bytes are left in `d`) and shows the regulator; asks what it must first.
    void Karte_lesen(QByteArray& d);

    // The chip card panel's state: the card read last (empty when none or it left the reader).
    const QString& Karten_Chipnummer() const { return m_Karten_Chipnummer; }
    const QString& Karten_OEM() const { return m_Karten_OEM; }
    bool Karte_neu_schreiben() const { return m_Karte_neu_schreiben; }
    bool Chippanel_offen() const { return m_Chippanel_offen; }

    /// Hands the shown regulator to the caller of Regler_Aufrufer and closes the window; a record
    /// that cannot be saved keeps the window open with the reason shown.
    void CmdTakeRegulator_Click();
    /// Gives every Octopus of the shown regulator the owner at once (the address picker calls it
    /// after it wrote the owner field).
    void SetNewOctopusOwner(double AdressID);
    void CmdOctopus_zuweisen_Click();
    void CmdOctopusStatus_aufheben_Click();

    /// What the Octopus button does for the shown record.
    enum class Octopusmodus { Zuweisen, ZumOctopus, ZumHauptregler };
    Octopusmodus octopusmodus() const { return m_Octopusmodus; }

    /// What the chip-card inspection wizard hands over before it opens the window with
    /// "Pruefchipid" or "Newchipid": the card's chip id and the owner's AdressID ("0" for none).
    QString Pruefchip_Chipid;
    QString Pruefchip_UserID = QStringLiteral("0");
    /// What Take hands to the chip-card inspection wizard.
    struct Pruefchip_Regler
    {
        QString ChipID;
        QString typid;                // bound value of ComTypen
        QString Regler;               // serial number, ", " and the shown type
        QString SNr2;
        QString GeraeteID;
        QString UserID;
        std::optional<QString> Name;  // the owner's first name and name; nullopt: no address row
    };
    /// Receives Take for "Pruefchipid" and "Newchipid" (set by the wizard that opened the window).
    std::function<void(const Pruefchip_Regler&)> anPruefchip;

    Datensatzeditor& editor() { return *m_editor; }
    ReglerRepository& repository() { return *m_repo; }
    bool Neuanlage() const { return m_Neuanlage; }
    bool Tabelle_leer() const { return m_Tabelle_leer; }

    // Controls (indexes as the record's field list has them).
    std::array<QLineEdit*, 12> txtfields{};
    QComboBox* ComTypen = nullptr;
    QComboBox* Comtypen1 = nullptr;
    QCheckBox* chkbenachrichtigt = nullptr;
    QLineEdit* TxtUserFirma = nullptr;
    QLineEdit* txtUsername = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* CmdSearch = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* CmdCustomerselect = nullptr;
    QPushButton* cmdNewCustomer = nullptr;
    QPushButton* CmdTakeRegulator = nullptr;
    QPushButton* CmdChipkarte = nullptr;
    QPushButton* CmdOctopus_zuweisen = nullptr;
    QPushButton* CmdOctopusStatus_aufheben = nullptr;
    QLabel* lblOctopus = nullptr;
    QLabel* lblOcRegler = nullptr;
    QLabel* lblOcStatus = nullptr;
    QLabel* lblOctopusID = nullptr;
    std::array<QLabel*, 17> lblLabels{};
    QLabel* LabelStern = nullptr;

    // The chip card panel below the record (lblLabels[0] labels txtchipcardOEM).
    QWidget* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* LabelSt = nullptr;
    QPushButton* CmdReadChipcard = nullptr;
    QPushButton* CmdTakeChipcardNr = nullptr;
    QPushButton* CmdWritechipcard = nullptr;
    QPushButton* CmdChipkartenNrLoeschen = nullptr;
    QLineEdit* txtchipcardOEM = nullptr;
    QLabel* lblmanu = nullptr;
    QLabel* lblRevisor = nullptr;
    QLabel* lblchiptext = nullptr;
    QLabel* LblRest = nullptr;
    /// The reader poll, 500 ms, running while the panel is open.
    QTimer* Timer1 = nullptr;

    /// The two date fields (txtfields[5] and [6]).
    Datumsfeld* datumsfeld(int index) const;

public slots:
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void CmdSearch_Click();
    void CmdCustomerselect_Click();
    void cmdNewCustomer_Click();
    void CmdChipkarte_Click();
    void CmdReadChipcard_Click();
    void CmdTakeChipcardNr_Click();
    void CmdWritechipcard_Click();
    void CmdChipkartenNrLoeschen_Click();
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void aufbauen();
    void beschriften();
    /// Opens a modal window (`zeigen`) that answers through the owner field; `aufrufer` holds
    /// `tag` while it is open, so that the window knows who asks.
    void eigentuemerErfragen(QString& aufrufer, const QString& tag, const std::function<void()>& zeigen);
    void Buttons_setzen(bool anzeigen);
    bool Pflichtfelder_pruefen();
    /// Saves the new regulator; false (with the message shown) when it was not saved.
    bool speichern();
    /// Take for the chip-card inspection wizard.
    void anPruefchipUebergeben();
    void nachBewegung();
    void ersteAenderung();
    void statusZeigen();
    void modusLaden();
    void messfensterLeeren(qint64 geloeschteId);
    void Octopus_Zeilen(qint64 geraeteid, const QVariant& hauptreglerid);
    qint64 eigentuemerFeld() const;
    bool typlisteVerlassen(QComboBox* liste);
    void Octopus_Typ_uebernehmen();
    void octopusModusSetzen(Octopusmodus m);
    void panelAufbauen();
    void panelBeschriften();
    void panelSchliessen();
    /// Shows the reader's text for a result code in LabelSt.
    void Chipkartenfehler_anzeigen(int32_t code);
    /// Forgets the card read last: its number, maker, and what the panel showed of it.
    void kartenwerteLeeren();
    /// Notes a read of the card in the reader: its result code decides whether Write may run.
    void leseergebnis(int32_t code);
    /// Reads the card in the reader into `d` and notes the read; a failure is shown in the status
    /// and gives false with `d` empty.
    bool karteEinlesen(QByteArray& d);
    /// Writes the shown regulator's identity onto its own card; false when nothing was written.
    bool Karte_schreiben();

    QString m_verbindung;
    std::unique_ptr<ReglerRepository> m_repo;
    Datensatzeditor* m_editor = nullptr;
    Datensatzleiste* m_leiste = nullptr;
    bool m_Neuanlage = false;
    bool m_Tabelle_leer = false;
    bool m_Standardgeraet_gesperrt = false;
    bool m_Typ1_geaendert = false;
    bool m_Karte_neu_schreiben = false;
    double m_Alter_Eigentuemer = 0;
    QString m_Karten_OEM;
    QString m_Karten_Chipnummer;
    // The record a write that did not finish was to leave on the card in the reader, while the
    // user's Yes to writing it again waits for the card's one write; empty otherwise.
    QByteArray m_unterbrochenerSatz;
    bool m_Chippanel_offen = false;
    QString m_Letzter_Kartenstatus;
    bool m_Karte_gelesen = false; // the card now in the reader was read with result 0
    bool m_schliesstGeprueft = false;
    Octopusmodus m_Octopusmodus = Octopusmodus::Zuweisen;
};

/// The one regulator window, loaded on first use; nullptr when the user lacks the right.
frmRegulators* frmRegulators_laden();
/// The window when it is open, else nullptr.
frmRegulators* frmRegulators_offen();
/// Opens (or brings forward) the regulator window without blocking, as the menu entry does.
void frmRegulators_zeigen();
/// Opens the regulator window for the chip-card inspection wizard (Regler_Aufrufer "Pruefchipid"
/// or "Newchipid", set by the caller): a window open from elsewhere closes first; the new one is
/// loaded with the card's chip id and owner and hands a taken regulator to `an`. With `modal`
/// the call returns when the window has closed. nullptr when no window could be loaded.
frmRegulators* frmRegulators_fuerPruefchip(const QString& chipid, const QString& userid,
                                           std::function<void(const frmRegulators::Pruefchip_Regler&)> an,
                                           bool modal);
