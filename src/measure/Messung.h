#pragma once

#include "devices/Tornavix.h"
#include "measure/Messfenster.h"

#include <QString>

#include <cstdint>

// The ordinary measurement window: three charts of one measurement with their values, the
// regulator under test, a comment and the command buttons, sized with the main window. Window
// number 1 is the live window that owns the bench; numbers 2 and up show stored measurements.
// Created by the window registry. What it adds to the family: sweeps on the 1-ms grid of
// [Messung], the converter's calibration shown per channel, the ordinary analysis, and the
// respiratory-protection sheet's dynamic breathing test behind Save.
class Messung : public Messfenster
{
    Q_OBJECT
public:
    /// Loads the window. The registry sets MessFensterNr to the window's number before.
    explicit Messung(QWidget* parent = nullptr);

    void ivl_aendern(QString& ivl, QString& MWL, QString& SRate) override;
    void Kalibrierwerte_einlesen() override;
    void CmdNullabgleich_Click() override;
    void start_Click() override;

protected:
    /// A window outside the registry with a device of its own, whose electronics speak
    /// `variante`: it never attaches to the bench, and its ComportInit opens its own port.
    Messung(QWidget* parent, Tornavix::Variante variante);

    /// Save hands the sweep to the respiratory-protection sheet while its test runs.
    void CmdSpeichern_Click() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The recording: the converter's waits and sweep or the electronics' block, the cracking
    // point after it, and the channels whose calibration is unusable shown without a value.
    int32_t sweepAufnehmen(int16_t banktyp) override;
    void nachAufnahme() override;
    bool ohneKalibrierung(int kanal) const override;
    void vorMessschrittBereit(int16_t banktyp) override;
    void bereitLeeren() override;
    // The buttons.
    void analyseZeigen() override;
    void bemerkungenZeigen(bool an) override;
    void CmdDrucken_Click() override;

    void anlegen();
    void platzieren();
    void laden();
    void pufferPassend();
    /// Marks the value labels of the channels whose calibration is unusable and reports a new fault.
    void kalibrierungZeigen();
    /// The dynamic breathing test of the respiratory-protection sheet: the values go to the
    /// sheet, nothing is stored.
    void anBlattMelden();

    QString m_srGemeldet;   // the refused [Messung] iv and sr last reported
    QString m_kalibGemeldet; // the channels with an unusable calibration last reported
};
