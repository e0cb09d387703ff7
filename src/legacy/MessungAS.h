#pragma once

#include "measure/Messung.h"

// The older measurement window: the controls, variables and procedures of the measurement window,
// with the older start-up and live parser of the Tornavix electronics, a Save that always stores,
// a traced live-loop tick and a cracking point that reports a failed evaluation. It is never
// entered in the window registry: its number label keeps "MDINr", so its live loop stops at its
// first tick, and it starts its device at load only while window number 1 is current.
class MessungAS : public Messung
{
    Q_OBJECT
public:
    explicit MessungAS(QWidget* parent = nullptr);

    /// The older start-up: "CI!" once, no version query and no progress window, 10 s for "READY".
    void TVinit() override;
    /// The older live parser: a poll answer is read only as a whole 14-byte frame.
    void TVWerte() override;
    /// The cracking point as the measurement window finds it; a failed evaluation shows its
    /// error number and text, and the window goes on.
    void Cpoint_anzeigen() override;

    // Click of the Save button and tick of the live loop; public here, since nothing in the
    // program opens this window and only their callers from outside (tests) trigger them.
    /// Stores the measurement (database, buffer file, pictures) whatever the respiratory-protection
    /// panel is doing: this window hands nothing to the panel.
    void CmdSpeichern_Click() override;
    /// Writes a trace entry, then runs the measurement window's tick.
    void Timer2_Timer() override;

protected:
    /// The older window switches with its states 0 and -1 only while number 1 is current.
    bool schaltetLive() const override;

private:
    void aelterSprechen();
};

/// Creates an older measurement window as a child of the main window, outside the registry.
MessungAS* MessungAS_erzeugen();
