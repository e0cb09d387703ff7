/*
 * Base of the step dialogs: a non-modal dialog, deleted once it closes, that sits over the main
 * measurement window and owns a clock, an optional bench lease and the code that carries out a
 * Schrittaktion. Loading begins with ladenBeginnen, which stops the clock, fetches or opens live
 * window 1 and resets its labels. Each tick, a dialog can read the port with empfangen and hand
 * the state machine's action to ausfuehren, which may close the dialog and move the running step
 * on. Closing marks the dialog closed, stops the clock and returns the lease, so taktSetzen cannot
 * restart the clock afterwards.
 */
#include "inspection/Schrittdialog.h"

#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Sprache.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Sets the label's text colour to a mid green through its palette; a null label is skipped, so
// callers may pass window fields that do not exist.
void gruen(QLabel* l)
{
    if (!l)
        return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 0));
    l->setPalette(p);
}

} // namespace

// Without a parent the dialog hangs under the main measurement window. WA_DeleteOnClose means
// every close also deletes the object later from the event loop.
Schrittdialog::Schrittdialog(QWidget* parent)
    : QDialog(parent ? parent : Messhauptfenster_widget(),
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The interval here comes from the waits in use at construction; taktSetzen applies the
    // current tick length again each time it starts the clock, so a later Schrittzeiten_setzen
    // takes effect.
    Timer1 = Fensterbau::takt(this, "Timer1", Schrittzeiten_holen().takt);
}

Messfenster* Schrittdialog::Fenster1()
{
    // Window 1 is looked up only while the program counts an open measurement window; otherwise
    // the result is nullptr and the register is not asked.
    return G().ablauf.MessFenster_offen != 0 ? Messfenster_Nr(1) : nullptr;
}

Messfenster* Schrittdialog::Fenster1_holen()
{
    // When no window is open, a new ordinary measurement is started and the lookup repeated; the
    // result is still nullptr if that opened none.
    if (Messfenster* w = Fenster1())
        return w;
    // The step dialogs measure in the ordinary live window, whatever family is active.
    Neue_Messung_starten(Messfamilie::Gewoehnlich, 0, 0);
    return Fenster1();
}

void Schrittdialog::ladenBeginnen()
{
    // The clock stops first, so no tick runs while window 1 is being opened and reset.
    taktSetzen(false);
    Fenster1_holen();
    Fenster1_vorbereiten();
}

void Schrittdialog::Fenster1_vorbereiten()
{
    Messfenster* w = Fenster1();
    if (!w)
        return;
    // Emptied captions make Fenster1_werte return empty text until new samples arrive, which
    // Anzeigezahl_lesen reads as no number.
    for (QLabel* l : {w->cp, w->Atem, w->AtO, w->ATU, w->Mittel, w->Mio, w->Miu, w->Temp})
        if (l)
            l->clear();
    // Only the extremes and the temperature are coloured; cp, Atem and Mittel keep their colour.
    for (QLabel* l : {w->AtO, w->ATU, w->Mio, w->Miu, w->Temp})
        gruen(l);
    w->mess_init();
}

Fensterwerte Schrittdialog::Fenster1_werte()
{
    // Without window 1 all four captions stay empty.
    Fensterwerte f;
    if (Messfenster* w = Fenster1()) {
        const auto text = [](const QLabel* l) { return l ? l->text() : QString(); };
        f.Atem = text(w->Atem);
        f.ATU = text(w->ATU);
        f.AtO = text(w->AtO);
        f.Mittel = text(w->Mittel);
    }
    return f;
}

void Schrittdialog::bankAusleihen(Messplatz::Sperre sperre)
{
    // The lease stays in m_leihe until closeEvent gives it back; a second call replaces the
    // earlier lease object.
    m_leihe = Messplatz_holen().ausleihen(sperre, this);
}

MessGeraet* Schrittdialog::geraet() const
{
    return m_leihe ? m_leihe->geraet() : nullptr;
}

QByteArray Schrittdialog::empfangen()
{
    MessGeraet* g = geraet();
    // Reads only when the device reports waiting data. An empty result is what tells
    // Antwortsammler::takt that a whole tick passed quietly.
    return g && g->datenWarten() ? g->allesLesen() : QByteArray();
}

void Schrittdialog::ausfuehren(const Schrittaktion& a, const std::function<Schrittaktion(bool)>& antworten,
                               const std::function<void(double)>& kalibrierungSpeichern)
{
    using namespace Dialoge;
    // The clock is not restarted here; the caller decides with taktSetzen, since the action may
    // have closed the dialog.
    Timer1->stop();
    // A message while the dialog is still loading stands over the window it will stand over.
    QWidget* eltern = isVisible() || !parentWidget() ? this : parentWidget()->window();
    if (!a.meldung.isEmpty())
        MsgBox(a.meldung, Knoepfe::Ok, Symbol::Keins, {}, eltern);
    if (!a.senden.isEmpty()) {
        // Without a lease the command is not sent.
        if (MessGeraet* g = geraet())
            g->senden(a.senden);
    }
    // A question ends this call: the rest of this action is not carried out. The follow-up action
    // runs without an answer callback, so a question inside it is skipped and the chain is at most
    // one question deep.
    if (!a.frage.isEmpty() && antworten) {
        const bool ja = MsgBox(a.frage, Knoepfe::YesNo, Symbol::Frage, {}, eltern) == Antwort::Yes;
        ausfuehren(antworten(ja), {}, kalibrierungSpeichern);
        return;
    }
    if (a.kalibrierung && kalibrierungSpeichern)
        kalibrierungSpeichern(*a.kalibrierung);
    if (!a.spalten.isEmpty()) {
        // Into the running step; when the run has ended or the inspection window has gone
        // meanwhile, nothing is written.
        if (Pruefungslauf* l = lauf())
            l->Spalten_setzen(a.spalten);
    }
    // Closing comes before moving on, so the lease is returned and the clock stopped before the
    // run's next row starts. The object lives until the event loop deletes it, so the lines below
    // still run.
    if (a.schliessen)
        close();
    if (a.weiter) {
        if (Pruefungslauf* l = lauf())
            l->Datagrid_Naechste_Zeile();
    }
}

Pruefungslauf* Schrittdialog::lauf() const
{
    // A dialog marked with ohneSchritt never reaches a run; otherwise the result is whatever run
    // Pruefung::laufend reports at the moment of the call.
    return m_fuerSchritt ? Pruefung::laufend() : nullptr;
}

void Schrittdialog::taktSetzen(bool an)
{
    // m_geschlossen keeps a closed dialog's clock off even when a handler asks to restart it after
    // close().
    if (an && !m_geschlossen) {
        Timer1->setInterval(Schrittzeiten_holen().takt);
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

void Schrittdialog::zentrieren()
{
    // Falls back to the primary screen while the widget has none yet; with no screen at all the
    // dialog stays where it is.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Schrittdialog::aufHauptfensterZentrieren()
{
    const QWidget* h = parentWidget() ? parentWidget()->window() : nullptr;
    if (!h) {
        zentrieren();
        return;
    }
    // frameGeometry includes the main window's frame, and rect() is in local coordinates. For
    // example, a frame centre at (800,450) and a 300×200 dialog, whose rect centre is (149,99),
    // give a move to (651,351).
    move(h->frameGeometry().center() - rect().center());
}

void Schrittdialog::closeEvent(QCloseEvent* e)
{
    // Set before anything else, so a taktSetzen call that comes after close() cannot restart the
    // clock.
    m_geschlossen = true;
    Timer1->stop();
    // The lease is returned on every close, including the title-bar close button.
    if (m_leihe)
        m_leihe->zurueckgeben();
    QDialog::closeEvent(e);
}

void Schrittdialog::rahmenBauen(QLabel*& dauer, QLabel*& druck, QPushButton*& Command1, const QString& druckText,
                                const QString& einheit, QWidget* hinweis, QSize mindestens)
{
    // Right-aligned sunken panels at least 70 px wide keep changing numbers in place.
    const auto wertfeld = [this](const char* name) {
        auto* l = Fensterbau::label(this, name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(70);
        return l;
    };
    dauer = wertfeld("dauer");
    druck = wertfeld("druck");
    Command1 = Fensterbau::knopf(this, "Command1", Sprachtext(QStringLiteral("Schritt_Abbruch")));

    // Four rows: the duration with unit "s", the pressure with its caption and unit, the note
    // across all three columns, and Cancel across columns 1 and 2. Column 1 takes the spare width.
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(Sprachtext(QStringLiteral("Schritt_Dauer")), this), 0, 0);
    g->addWidget(dauer, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("s"), this), 0, 2);
    g->addWidget(new QLabel(druckText, this), 1, 0);
    g->addWidget(druck, 1, 1);
    g->addWidget(new QLabel(einheit, this), 1, 2);
    g->addWidget(hinweis, 2, 0, 1, 3);
    g->addWidget(Command1, 3, 1, 1, 2);
    g->setColumnStretch(1, 1);
    // Each dimension takes the larger of the hint and mindestens; for example, a hint of 260×140
    // with mindestens 320×120 gives 320×140.
    setFixedSize(sizeHint().expandedTo(mindestens));
}
