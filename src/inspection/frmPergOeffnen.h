#pragma once

#include "archive/Ablagefenster.h"

// The window of stored inspections: finds regulators by parts of chip id, serial number and
// type name, lists the stored runs of the chosen one newest first with their final result, and
// opens one: a finished run in the view, an unfinished one resumed in the inspection window.
// A top-level window loaded once; Cancel and Open only hide it, so texts, lists and choice stay
// for the next showing.
class frmPergOeffnen : public Ablagefenster
{
    Q_OBJECT
public:
    frmPergOeffnen();

    /// Lists the stored runs of a regulator, newest first; none is chosen afterwards.
    void Pergs_anzeigen(double GeraeteID);
    /// Hides the window and opens the chosen run by its state.
    void CmdOpen_Click() override;

    /// PergID of the chosen run; 0 when none is chosen.
    double Gewaehlte_PergID() const { return gewaehlteID(); }

protected:
    void hideEvent(QHideEvent* e) override;
    void reglerGewaehlt(int zeile) override;
    void eintragGewaehlt() override;

private:
    /// Resumes an unfinished run in a new inspection window.
    void fortsetzen(double PergID);
};

/// The window when it is loaded, else nullptr.
frmPergOeffnen* frmPergOeffnen_offen();
/// Shows the window modeless, loading it on first use.
frmPergOeffnen* frmPergOeffnen_zeigen();
/// Unloads the window when it is loaded (its column widths are kept).
void frmPergOeffnen_entladen();
