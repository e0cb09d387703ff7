#pragma once

#include "archive/Messungsuche.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class Reglerlistenmodell;
class Reglersuche;

// The window of stored inspections: finds regulators by parts of chip id, serial number and
// type name, lists the stored runs of the chosen one newest first with their final result, and
// opens one: a finished run in the view, an unfinished one resumed in the inspection window.
// A top-level window loaded once; Cancel and Open only hide it, so texts, lists and choice stay
// for the next showing.
class frmPergOeffnen : public QDialog
{
    Q_OBJECT
public:
    explicit frmPergOeffnen(QWidget* parent = nullptr);
    ~frmPergOeffnen() override;

    /// Runs the search of the three boxes.
    void CmdSearch_Click();
    /// Fills the regulator list with the regulators that match (empty texts: all of a known
    /// type); empties the run list and disables Open.
    void ReglerlisteFuellen(const Messungsuche::Suchtexte& s);
    /// Lists the stored runs of a regulator, newest first; none is chosen afterwards.
    void Pergs_anzeigen(double GeraeteID);
    /// Hides the window and opens the chosen run by its state.
    void CmdOpen_Click();

    /// PergID of the chosen run; 0 when none is chosen.
    double Gewaehlte_PergID() const { return m_Gewaehlte_PergID; }

    QLabel* Label1 = nullptr;
    QLineEdit* txtFindeChipid = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFindeSerienNr = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtFindeReglertyp = nullptr;
    QPushButton* CmdSearch = nullptr;
    QTreeView* Geraeteliste = nullptr; // over Reglerlistenmodell
    QLabel* Label4 = nullptr;
    QTreeWidget* Messungenliste = nullptr;
    QPushButton* CmdAbbrechen = nullptr;
    QPushButton* CmdOpen = nullptr;

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void reglerGewaehlt(int zeile);
    void pergGewaehlt(QTreeWidgetItem* item);
    void sucheAlsStandard(bool suche);
    void fehler(const QSqlError& e);
    /// Resumes an unfinished run in a new inspection window.
    void fortsetzen(double PergID);

    QString m_verbindung;
    QSqlDatabase m_db;
    Reglersuche* m_suche = nullptr;
    Reglerlistenmodell* m_regler = nullptr;
    double m_Gewaehlte_PergID = 0;
};

/// The window when it is loaded, else nullptr.
frmPergOeffnen* frmPergOeffnen_offen();
/// Shows the window modeless, loading it on first use.
frmPergOeffnen* frmPergOeffnen_zeigen();
/// Unloads the window when it is loaded (its column widths are kept).
void frmPergOeffnen_entladen();
