#pragma once

#include "measure/Messfenster.h"

#include <QString>

#include <cstdint>

class QPushButton;
struct LzOptionenWerte;

// The long-term measurement window: three charts over a sweep of minutes, sampled every sr ms,
// with the type's limit lines and values, the regulator under test and the command buttons.
// Window number 1 is the live window that owns the bench; numbers 2 and up show stored
// measurements. Created by the window registry. What it adds to the family: the sweep timing
// of [LzMessung] (sample k at k x sr, not resampled to 1 ms), its recording on a precise timer, the
// long-term limits and charts, its own analysis and table, and its settings button.
class frmLZMessung : public Messfenster
{
    Q_OBJECT
public:
    /// Loads the window. The registry sets LzMessFensterNr to the window's number before.
    explicit frmLZMessung(QWidget* parent = nullptr);

    /// The interface's form: the buffers sized anew for iv and sr (the values typed are not
    /// taken here; the long-term settings set iv and sr first). ivl and SRate receive iv and
    /// sr, MWL iv / sr.
    void ivl_aendern(QString& ivl, QString& MWL, QString& SRate) override;
    /// Sizes the buffers anew for the sweep of iv ms at sr ms; their contents are lost, t = 0.
    void ivl_aendern();
    void TVMessen() override;
    /// Takes what the long-term settings accepted: the limits (times the unit factor, the third
    /// sensor only with a psi unit), iv, tiv, sr, then new buffers and a new chart.
    void optionenUebernehmen(const LzOptionenWerte& w);

    QPushButton* CmdTabelle = nullptr;
    QPushButton* CmdEinstellungen = nullptr;

protected:
    /// The limits of [LzMessung] where the type has none.
    std::array<float, 6> grenzvorgaben(bool psi3) const override;
    /// The sweep on its precise timer (LzAufnahme), put onto its sr grid when late readings gave
    /// slots up (Sweep_auf_Raster), then a beep.
    int32_t sweepAufnehmen(int16_t banktyp) override;
    /// The window's own sweep timing back, the buffers emptied, its analysis and table closed.
    void bereitLeeren() override;
    /// The long-term analysis.
    void analyseZeigen() override;
    /// The charts make room for the comment box and are drawn anew.
    void bemerkungenZeigen(bool an) override;
    /// The regulator window without a regulator chosen.
    void CmdRegler_Click() override;
    /// The report of this window and its own analysis.
    void CmdDrucken_Click() override;
    void showEvent(QShowEvent* e) override;

private:
    void gestalten();
    void laden();
    void einstellungenLesen();
    /// Places the frames for the comment box shown or hidden.
    void anordnen(bool bemerkungen);
    /// The sweep length and sample period the window was set up with, when they differ.
    void sweepZeitenZurueck();
    /// Live window 1 closes its analysis and table.
    void begleiterSchliessen();

    int32_t m_sweepIv = 0; // sweep length and sample period of the window's sweeps (ms), as the
    int16_t m_sweepSr = 0; // load or the settings last set them
    bool m_platziert = false;
};

/// Creates a long-term window for the registry (which has set its number).
Messfenster* frmLZMessung_erzeugen();
