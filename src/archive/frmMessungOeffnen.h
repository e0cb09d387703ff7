#pragma once

#include "archive/Ablagefenster.h"

// The window of stored measurements: finds regulators by parts of chip id, serial number and
// type name, lists the stored measurements of the chosen one with their extremes, breathing
// work and cracking point in the display unit, shows the two pictures of the chosen
// measurement (a double-click enlarges them), opens it into a new measurement window or
// deletes it with its files. One instance; Open only hides it, so texts, lists and choice stay
// for the next showing; Cancel, Esc or the close box end it and store the column widths.
class frmMessungOeffnen : public Ablagefenster
{
    Q_OBJECT
public:
    frmMessungOeffnen();

    /// Runs the search of the three boxes; with all three empty the list stays where it was.
    void CmdSearch_Click() override;
    /// Fills the regulator list with the regulators that match; empties everything below it.
    void ReglerlisteFuellen(const Messungsuche::Suchtexte& s) override;
    /// Lists the stored measurements of a regulator; no measurement is chosen afterwards.
    void Messungen_anzeigen(double GeraeteID);
    /// Loads the two pictures of the chosen measurement (an empty image when a file is missing).
    void Bild_anzeigen();
    /// Hides the window and opens the chosen measurement in a new measurement window.
    void CmdOpen_Click() override;
    /// Deletes the chosen measurement with its files after asking.
    void CmdDelete_Click();

    /// messid of the chosen measurement; 0 when none is chosen.
    double AktMessID() const { return gewaehlteID(); }

    QLabel* lblKunde = nullptr;
    QLineEdit* txtKunde = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* ImgAwkurve = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* pbox = nullptr;
    QPushButton* CmdDelete = nullptr;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reglerGewaehlt(int zeile) override;
    void eintragGewaehlt() override;

private:
    void bilderLeeren();
};

/// The window when it is loaded, else nullptr.
frmMessungOeffnen* frmMessungOeffnen_offen();
/// Shows the window modally, loading it on first use; returns when it is hidden or closed.
void frmMessungOeffnen_zeigen();
/// Unloads the window when it is loaded (the next showing starts with empty lists).
void frmMessungOeffnen_entladen();
