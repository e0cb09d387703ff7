#pragma once

#include "core/Datensatzeditor.h"
#include "regulators/AdressenRepository.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

class Datensatzleiste;
class Datumsfeld;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The customer addresses: one address at a time with the regulators it owns, moving through
// them, a new one with Save and Cancel, Delete, the address picker, and handing the shown address
// back to the window that opened it (AdressenAufrufer). A change to a shown address is written
// when the window moves off it. One instance; modal when a window opens it to pick a customer.
class frmAdressen : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdressen(QWidget* parent = nullptr);
    ~frmAdressen() override;

    /// Loads the rows, captions, list heads and widths; starts a new address for "NewFromRegulator".
    void laden();

    /// Applies the read-only rule to the shown address and lists the regulators of `eigentuemerid`.
    void ReglerlisteFuellen(double eigentuemerid);
    /// Shows the address with that id (from the first row on) and its regulators; false (with
    /// the reason shown) when the shown row's change could not be written.
    bool Adresse_positionieren(double AdressID);

    /// What the chip-id inspection wizard takes for "newPruefchip": the shown AdressID and Name.
    std::function<void(const QString& AdressID, const QString& Name)> anPruefchip;

    Datensatzeditor& editor() { return *m_editor; }
    bool Neuanlage() const { return m_Neuanlage; }
    double Gewaehlte_GeraeteID() const { return m_Gewaehlte_GeraeteID; }

    // Controls (indexes as the record's field list has them; txtfields[1] is the several-line
    // comment field txtBemerkungen, so its place here stays empty).
    std::array<QLineEdit*, 23> txtfields{};
    QPlainTextEdit* txtBemerkungen = nullptr;
    QComboBox* ComAnrede = nullptr;
    std::array<QLabel*, 18> lbllabels{};
    QTreeWidget* Geraeteliste = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* CmdDelete = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* CmdTakeAddress = nullptr;
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;
    QLabel* lblStatus = nullptr;

    /// The customer-since field txtfields[5].
    Datumsfeld* datumsfeld() const;

public slots:
    void cmdAdd_Click();
    void CmdSave_Click();
    void cmdCancel_Click();
    void CmdDelete_Click();
    void cmdRefresh_Click();
    void Command1_Click();
    void CmdTakeAddress_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void aufbauen();
    void beschriften();
    void Buttons_setzen(bool anzeigen);
    void nachBewegung();
    void statusZeigen();
    void sperren(bool gesperrt);
    void laengePruefen(QLineEdit* feld, const QString& spalte);
    void anredeGetippt(const QString& text);
    void listeFuerGezeigte();
    QString gezeigteId() const;
    void breitenSpeichern();

    QString m_verbindung;
    std::unique_ptr<AdressenRepository> m_repo;
    Datensatzeditor* m_editor = nullptr;
    Datensatzleiste* m_leiste = nullptr;
    bool m_Neuanlage = false;
    QVariant m_Lesezeichen;
    double m_Gewaehlte_GeraeteID = 0;
    bool m_gesperrt = false;
    bool m_geschlossen = false;
};

/// The window while it is open, else nullptr.
frmAdressen* frmAdressen_offen();
/// Opens (or brings forward) the window without blocking and without a caller tag, as the
/// main window's customer entry does.
void frmAdressen_zeigen();
/// Opens the window modally for the caller of AdressenAufrufer (the caller set it) and returns
/// when it closes. `anPruefchip` takes the address for "newPruefchip".
void frmAdressen_modal(QWidget* parent,
                       std::function<void(const QString& AdressID, const QString& Name)> anPruefchip = {});
