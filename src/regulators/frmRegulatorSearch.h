#pragma once

#include "regulators/Suchdialog.h"
#include "regulators/Suche.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The regulator picker: finds regulators by parts of chip id, serial numbers and second-stage
// type, shows the owner of the picked one and hands the pick on by the caller tags
// (Regler_Aufrufer, Octopus_Auswahl). One instance; Goto only hides it, so filters, list and
// pick stay for the next showing; Close or the close box ends it and stores the column widths.
class frmRegulatorSearch : public Suchdialog
{
    Q_OBJECT
public:
    explicit frmRegulatorSearch(QWidget* parent = nullptr);

    /// Runs the search of the four boxes and fills the list; the first row becomes the pick.
    void CmdSearch_Click();
    /// Fills the list with the regulators that pass the filter.
    void ReglerlisteFuellen(const Suche::Reglerfilter& f);
    /// Delivers the pick by the caller tags, then hides the window.
    void cmdGotoAddress_Click();
    void cmdclose_Click();

    /// The picked regulator; GeraeteID 0 with no pick.
    const Suche::Reglerzeile& gewaehlt() const { return m_gewaehlt; }
    bool hatWahl() const { return m_hatWahl; }

    QLabel* lblChipid = nullptr;
    QLineEdit* txtChipid = nullptr;
    QLabel* lblSNr1 = nullptr;
    QLineEdit* txtSNr1 = nullptr;
    QLabel* lblSnr = nullptr;
    QLineEdit* txtSnr = nullptr;
    QLabel* lblRegtype = nullptr;
    QLineEdit* txtTypbez1 = nullptr;
    QPushButton* CmdSearch = nullptr;
    QTreeWidget* Geraeteliste = nullptr;
    QLabel* lblUser = nullptr;
    QLineEdit* txtUsername = nullptr;
    QPushButton* cmdGotoAddress = nullptr;
    QPushButton* cmdclose = nullptr;

signals:
    /// Goto delivered the pick; sent before the window hides.
    void uebernommen(const Suche::Reglerzeile& z);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void waehlen(const Suche::Reglerzeile& z);
    void zeileGeklickt(QTreeWidgetItem* item);
    void breitenSpeichern();

    Suche::Reglerzeile m_gewaehlt;
    bool m_hatWahl = false;
    int m_mindestbreite = 0; // the filter row's width in pixels
};

/// The one picker, created on first use.
frmRegulatorSearch* frmRegulatorSearch_laden();
/// The picker when it exists, else nullptr.
frmRegulatorSearch* frmRegulatorSearch_offen();
/// Shows the picker without blocking (the caller set Regler_Aufrufer).
void frmRegulatorSearch_zeigen();
/// Shows the picker modally and returns when it is hidden or closed: the regulator taken with
/// Goto, nullopt when it was closed without one. The pick comes back here because the modal
/// showing ends the picker itself.
std::optional<Suche::Reglerzeile> frmRegulatorSearch_modal();
