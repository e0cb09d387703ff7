#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QSqlDatabase;
struct Messergebnis;

// The inspection in progress as the windows of other subsystems reach it: the inspection window
// registers itself when it loads (fPruefung) and leaves when it goes. Writers (the measurement
// save, the recording, the step dialogs) act only while a step runs (PruefStatus 1) and always
// on the running step of the run, never on a row the user clicked in the grid meanwhile.
class Pruefungslauf
{
public:
    using Spaltenwerte = QList<QPair<int, QString>>; // grid column index 0..19 and its text

    virtual ~Pruefungslauf() = default;

    /// Column n (0..19) of the running step as text; empty when there is none.
    virtual QString Spalte(int n) const = 0;
    /// Sets columns of the running step and stores them at once; false when that failed.
    virtual bool Spalten_setzen(const Spaltenwerte& werte) = 0;
    /// Stores columns of the running step on the caller's connection (inside the caller's
    /// transaction) without showing them; after the commit the caller shows them with
    /// Spalten_anzeigen. False when the statement failed.
    virtual bool Spalten_ablegen(QSqlDatabase& db, const Spaltenwerte& werte) const = 0;
    /// Shows stored columns in the running step.
    virtual void Spalten_anzeigen(const Spaltenwerte& werte) = 0;
    /// The "Last measurement" box txtMessung(n), n 0..8.
    virtual QString Messungsbox(int n) const = 0;
    virtual void Messungsbox_setzen(int n, const QString& text) = 0;
    /// The captions of lblSensor3Bez and lblSensor3Einheit beside box 6.
    virtual QString Sensor3Bez() const = 0;
    virtual QString Sensor3Einheit() const = 0;
    virtual void Sensor3_setzen(const QString& bez, const QString& einheit) = 0;
    /// The measurement step's saved result shown in the "Last measurement" boxes: the save's
    /// time, the four extremes, the third sensor as shown with its name and unit, the cracking
    /// point and the breathing work.
    virtual void Messung_uebernehmen(const Messergebnis& e, const QString& atemarbeit, const QString& sensor3bez,
                                     const QString& sensor3Einheit);
    /// Moves the run to its next step, or ends it after the last one.
    virtual void Datagrid_Naechste_Zeile() = 0;

protected:
    Pruefungslauf() = default;
};

namespace Pruefung {

/// Grid columns every writer and reader uses by index.
constexpr int kPrID = 1;
constexpr int kSchritt = 2;
constexpr int kBez = 7;
constexpr int kR1 = 9;
constexpr int kR2 = 10;
constexpr int kMethodenid = 18;
constexpr int kMessid = 19;
constexpr int kSpalten = 20;

/// Registers the inspection window (nullptr when it goes).
void fPruefung_setzen(Pruefungslauf* lauf);
/// The inspection window, whatever the state of its run; nullptr when none is loaded.
Pruefungslauf* fPruefung();
/// The run while one of its steps runs (PruefStatus 1); nullptr otherwise, so that nothing is
/// written into a run that has ended or into no run at all.
Pruefungslauf* laufend();
/// A step runs and it is a measurement step (column 18 holds 4).
bool Messschritt();

/// An inspection wizard is loaded (true at its load, false at its unload); while one is, hidden
/// ones included, the main window's entry for a new inspection stays off.
void Vorlauf_geladen_setzen(bool geladen);
bool Vorlauf_geladen();

} // namespace Pruefung
