#pragma once

#include "devices/Chipkartensatz.h"

#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class Hauptfensterdienst;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The chip card window: watches the reader, shows the record of the card in it (pressures in
// the display unit) and reads it again on Read. Its write, owner pick, take-over into live
// window 1 and result fetch from the measurement sit behind buttons that stay hidden.
class chipcard final : public QWidget
{
    Q_OBJECT
public:
    explicit chipcard(QWidget* parent = nullptr);
    ~chipcard() override;

    /// Reads the card in the reader and shows it; true when a record with a matching check
    /// number was read. A failed or refused read clears what the window showed of the card
    /// before, so that nothing of it can go onto another card.
    bool Karte_lesen();
    /// Empties the shown card (the maker's name, the revisor and the hidden labels stay).
    void Felder_Reset();
    /// The owner chosen in the address picker: its name into NameCC, its key into lblAdressid.
    void Eigentuemer_uebernehmen(double adressID);

    /// The presence poll's tick (Timer1).
    void Timer1_Timer();
    /// Command8b(0) closes the window, Command8b(2) writes the shown values onto the card.
    void Command8b_Click(int index);
    void CmdCustomerselect_Click();
    void CmdDateninMessung_Click();
    void CmdGetData_Click();

    /// Bound value of ComTypen: the typid of the type whose name is shown; empty when the text
    /// names no type of the list.
    QString ComTypen_Wert() const;
    /// True while the window holds a successful read of the card now in the reader.
    bool Karte_gelesen() const { return m_gelesen.has_value(); }

    QLabel* lblUeberschrift3 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* ChipcartenNr = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* LabelSt = nullptr;
    std::array<QPushButton*, 1> Command8a{};  // 0 Read
    std::array<QPushButton*, 3> Command8b{};  // 0 Exit, 2 Write (hidden)

    QLabel* lblUeberschrift1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* OEM = nullptr;
    QLabel* Manu = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* SNR2 = nullptr;
    QLabel* lable2 = nullptr;
    QLineEdit* AdressID = nullptr;
    QLabel* Revi = nullptr;
    QLabel* Label12 = nullptr;
    QLineEdit* NameCC = nullptr;
    QPushButton* CmdCustomerselect = nullptr;  // hidden
    QLabel* Label13 = nullptr;
    QComboBox* ComTypen = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Kaufdatum = nullptr;

    QLabel* lblUeberschrift2 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Atemmin = nullptr;   // mbar or mpsi
    QLabel* Label6 = nullptr;
    QLineEdit* Atemmax = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Mittelmin = nullptr; // bar or psi
    QLabel* Label8 = nullptr;
    QLineEdit* Mittelmax = nullptr;
    QLabel* lblSensor3bez = nullptr;
    QLineEdit* Flasche = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Arbeit = nullptr;    // J/l
    QLabel* Label11 = nullptr;
    QLineEdit* Cpoint = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Datum = nullptr;
    QPushButton* CmdDateninMessung = nullptr;  // hidden
    QPushButton* CmdGetData = nullptr;         // hidden

    QLabel* lblAdressid = nullptr;        // hidden: EigentuemerID
    QLabel* LblRest = nullptr;            // hidden: Rest
    QLabel* lblSensor3Einheit = nullptr;  // hidden
    QLabel* lblPruefsumme = nullptr;      // hidden

    QTimer* Timer1 = nullptr;  // presence poll, 200 ms

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void aufbauen();
    void laden();
    void beschriften();
    void typenFuellen();
    /// Status query after a search that returned `suche`; shows the reply in LabelSt.
    QString statusAbfragen(int32_t suche);
    void anzeigen(const Chipkartensatz& satz);
    /// Forgets the card read last: its number, owner, Rest and sensor labels, and Write goes off.
    void kartenstandLoeschen();
    /// Writes the record when the card in the reader is still the one read last; false (after
    /// telling the user) when it was not written as built.
    bool schreiben(const Chipkartensatz& satz);
    void entladen();

    QString m_verbindung;
    QSqlDatabase m_db;
    QString m_Chipnummer;                    // card number of the last successful read
    std::optional<Chipkartensatz> m_gelesen; // record of that read, while the card is in
    QString m_letzteAntwort;                 // the poll's last status reply
    QString m_sensor3Beschriftung;           // caption of lblSensor3bez after the load
    bool m_ladefehler = false;
};

/// The open chip card window, nullptr when there is none.
chipcard* chipcard_offen();
/// Creates the one chip card window when there is none and shows it as a child of the main window.
chipcard* chipcard_zeigen();
/// Puts the chip card window behind the main window's chip card entry.
void chipcard_anbinden(Hauptfensterdienst& f);
