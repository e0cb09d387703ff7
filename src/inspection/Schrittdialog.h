#pragma once

#include "core/Einzelfenster.h"
#include "inspection/Schrittpruefungen.h"
#include "measure/Messfenster.h"
#include "measure/Messplatz.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class MessGeraet;
class Messfenster;
class QLabel;
class QPushButton;
class QTimer;

// What the step dialogs share: a fixed dialog over the main window without minimise and
// maximise buttons, the clock, the bench lease, live window 1 and carrying out the actions of
// their state machines.
class Schrittdialog : public QDialog
{
    Q_OBJECT
public:
    QTimer* Timer1 = nullptr; // the dialog's clock; off while a message box is open

    /// The dialog was opened outside an inspection step (the vacuum test from the menu): it
    /// writes into no run.
    void ohneSchritt() { m_fuerSchritt = false; }

protected:
    explicit Schrittdialog(QWidget* parent);

    /// Live window 1; opened with Neue_Messung_starten(0, 0) when there is none.
    static Messfenster* Fenster1_holen();
    /// Live window 1 when it exists; nullptr otherwise.
    static Messfenster* Fenster1();
    /// Empties window 1's value labels, colours the extremes green and starts its sweep anew.
    static void Fenster1_vorbereiten();
    /// Window 1's captions the dialogs read.
    static Fensterwerte Fenster1_werte();
    /// How a timed step's loading begins: the clock off, window 1 fetched and prepared.
    void ladenBeginnen();

    /// Borrows the bench until the dialog closes; by default keeping window 1's live loop off
    /// the port.
    void bankAusleihen(Messplatz::Sperre sperre = Messplatz::Sperre::Liveanzeige);
    /// The bench device to talk to: the lent one; nullptr without a lease.
    MessGeraet* geraet() const;
    /// What the electronics sent since the last call; empty without electronics.
    QByteArray empfangen();

    /// Carries out an action in its order, with the clock off; a question's answer goes to `antworten`, and the
    /// action it returns is carried out in turn. `kalibrierungSpeichern` stores a new offset.
    void ausfuehren(const Schrittaktion& a, const std::function<Schrittaktion(bool)>& antworten = {},
                    const std::function<void(double)>& kalibrierungSpeichern = {});
    /// The clock runs (again) while `an` and the dialog is open.
    void taktSetzen(bool an);
    /// Centres the dialog on its screen.
    void zentrieren();
    /// Centres the dialog on the main window (on its screen when there is none).
    void aufHauptfensterZentrieren();

    /// The controls of a timed step: the elapsed seconds (`dauer`) and a pressure (`druck`, its
    /// caption and unit) in framed value labels, the dialog's note below them and Cancel
    /// (`Command1`) at the foot; the dialog is fixed at its size hint, at least `mindestens`.
    void rahmenBauen(QLabel*& dauer, QLabel*& druck, QPushButton*& Command1, const QString& druckText,
                     const QString& einheit, QWidget* hinweis, QSize mindestens);

    /// True once the dialog was closed.
    bool geschlossen() const { return m_geschlossen; }

    /// The run whose step the dialog belongs to while that step runs; nullptr otherwise, and
    /// always for a dialog opened outside a step, whatever inspection runs meanwhile.
    Pruefungslauf* lauf() const;

    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<Messplatz::Leihe> m_leihe;
    bool m_geschlossen = false;
    bool m_fuerSchritt = true;
};

/// A new instance of the step dialog T; one still loaded from before is closed and deleted first.
template <class T>
T* Schrittdialog_neu()
{
    QPointer<T>& einziger = Einzelfenster::instanz<T>();
    if (einziger) {
        einziger->close();
        delete einziger.data();
    }
    einziger = new T;
    return einziger.data();
}
