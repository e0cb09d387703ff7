/*
 * The vacuum calibration dialog: it borrows the measuring bench and window 1, loads the stored
 * calibration value from the settings file and hands control to the step logic in m_pruefung.
 * Button clicks and Timer1 ticks each return a step action, which ausfuehrenUndZeigen carries out
 * and then shows the new state; the answer of a yes/no question goes back to the step logic and a
 * calibration value is written to the Tornavix section. Received device text is echoed to a
 * traffic panel shown only in debug mode. Closing outside an inspection unloads window 1.
 */
#include "inspection/frmSondermessungen.h"

#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "measure/Messfenster.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Sprache::t;

namespace {

const QString kTornavixAbschnitt = QStringLiteral("Tornavix");
const QString kSchluessel = QStringLiteral("UnterdruckKalibrierung");

} // namespace

frmSondermessungen::frmSondermessungen(QWidget* parent)
    : Schrittdialog(parent)
{
    setObjectName(QStringLiteral("frmSondermessungen"));
    setWindowTitle(t("Sondermess_Titel"));

    lblUeberschrift = Fensterbau::label(this, "lblUeberschrift", t("Sondermess_Ueberschrift"));
    QFont f = lblUeberschrift->font();
    f.setPointSize(12);
    f.setBold(true);
    lblUeberschrift->setFont(f);
    txtDauer = Fensterbau::element<QLineEdit>(this, "txtDauer");
    // The duration is fixed at 60 seconds and shown read-only.
    txtDauer->setText(QStringLiteral("60"));
    txtDauer->setReadOnly(true);
    txtDauer->setMaxLength(2);
    txtDauer->setFixedWidth(40);
    txtDauer->setAlignment(Qt::AlignRight);
    lblStatus = Fensterbau::label(this, "lblStatus");
    lblStatus->setWordWrap(true);
    lblCounter = Fensterbau::label(this, "lblCounter");
    lblCounter->setMinimumWidth(60);
    QFont fc = lblCounter->font();
    fc.setPointSizeF(9.75);
    fc.setBold(true);
    lblCounter->setFont(fc);
    Fensterbau::farbe(lblCounter, QColor(0xC0, 0, 0));
    CmdUnterdruck = Fensterbau::knopf(this, "CmdUnterdruck", t("Sondermess_Vorbereiten"));
    CmdKalibrierung = Fensterbau::knopf(this, "CmdKalibrierung", t("Sondermess_Kalibrierung"));
    cmdclose = Fensterbau::knopf(this, "cmdclose", t("Sondermess_Schliessen"));
    Picture1 = Fensterbau::element<QWidget>(this, "Picture1");
    txtCom = Fensterbau::element<QPlainTextEdit>(Picture1, "txtCom");
    txtCom->setReadOnly(true);
    txtCom->setFrameStyle(QFrame::NoFrame);
    txtCom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* pl = new QVBoxLayout(Picture1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(txtCom);
    // The panel height is the difference of the two window heights, 3765-2175=1590 twips, so
    // showing it grows the window from the normal height to the debug height.
    Picture1->setFixedHeight(Twips::px(3765 - 2175));
    Picture1->hide();

    auto* oben = new QGridLayout;
    oben->addWidget(lblUeberschrift, 0, 0, 1, 4);
    oben->addWidget(new QLabel(t("Schritt_Dauer"), this), 1, 0);
    auto* dauerZeile = new QHBoxLayout;
    dauerZeile->addWidget(txtDauer);
    dauerZeile->addWidget(new QLabel(QStringLiteral("[s]"), this));
    dauerZeile->addStretch();
    oben->addLayout(dauerZeile, 1, 1);
    oben->addWidget(lblCounter, 1, 2);
    oben->addWidget(lblStatus, 2, 0, 1, 4);
    QHBoxLayout* knoepfe = Fensterbau::knopfleiste({CmdUnterdruck, CmdKalibrierung}, {cmdclose});
    auto* v = new QVBoxLayout(this);
    v->addLayout(oben);
    v->addStretch();
    v->addLayout(knoepfe);
    v->addWidget(Picture1);
    // Only column 3 stretches, so the caption, duration and counter columns stay compact at the
    // left.
    oben->setColumnStretch(3, 1);

    groesseSetzen();

    connect(Timer1, &QTimer::timeout, this, &frmSondermessungen::Timer1_Timer);
    Fensterbau::klicks(this, {{CmdUnterdruck, &frmSondermessungen::CmdUnterdruck_Click},
                              {CmdKalibrierung, &frmSondermessungen::CmdKalibrierung_Click}});
    connect(cmdclose, &QPushButton::clicked, this, &QWidget::close);
}

void frmSondermessungen::laden()
{
    lblStatus->clear();
    // Placed before the first message of the loading, which stands over the main window too.
    aufHauptfensterZentrieren();
    if (Messfenster* w = Fenster1()) {
        // Window 1 is busy with a measurement: the bench is borrowed without a lock and the user
        // gets a message instead of a reinitialised window.
        if (w->propZustand != Zustand_Bereit) {
            // Window 1 shows a measurement: its loop samples nothing anyway and is left alone;
            // the device is still borrowed.
            bankAusleihen(Messplatz::Sperre::Keine);
            ausfuehren({.meldung = t("frm_Sondermessungen2")});
        } else {
            bankAusleihen();
            // During an inspection window 1 is not reinitialised.
            if (G().ablauf.PruefStatus != 1)
                w->TVinit();
        }
    } else {
        // With no window 1 yet, loading it starts the electronics, so the bench is borrowed
        // afterwards.
        Fenster1_holen(); // its load starts the electronics
        bankAusleihen();
    }

    groesseSetzen();

    const QString gespeichert = INI_lesen(kTornavixAbschnitt, kSchluessel, QString());
    // The stored value is parsed first; an empty or unreadable entry reaches the step logic as no
    // value.
    const Schrittaktion a = m_pruefung.laden(Zahlen::parse(gespeichert));
    anzeigen();
    // The first action comes from the load itself and is carried out at once.
    ausfuehren(a);
}

void frmSondermessungen::groesseSetzen()
{
    // The traffic panel only with the command line "debug".
    const bool debug = G().ablauf.debugModus;
    Picture1->setVisible(debug);
    // The limits are reset so the fixed size can shrink as well as grow when debug mode changes;
    // the window is at least 9480 by 2175 twips, or 3765 high with the panel.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(sizeHint().expandedTo(QSize(Twips::px(9480), Twips::px(debug ? 3765 : 2175))));
}

void frmSondermessungen::CmdUnterdruck_Click()
{
    ausfuehrenUndZeigen(m_pruefung.knopfKlick());
}

void frmSondermessungen::CmdKalibrierung_Click()
{
    ausfuehrenUndZeigen(m_pruefung.kalibrierKlick());
}

void frmSondermessungen::Timer1_Timer()
{
    // The timer is stopped before the action runs, so no tick interrupts it; taktSetzen at the end
    // decides whether it runs again.
    Timer1->stop();
    const QByteArray neu = empfangen();
    // Bytes are read as Latin-1 and carriage returns dropped so each line break shows once.
    if (!neu.isEmpty())
        txtCom->appendPlainText(QString::fromLatin1(neu).remove(u'\r'));
    ausfuehrenUndZeigen(m_pruefung.takt(neu, lauf()));
}

void frmSondermessungen::ausfuehrenUndZeigen(const Schrittaktion& a)
{
    anzeigen();
    // The first callback hands a yes/no answer back to the step logic; the second stores a new
    // calibration value, where a failed write is only logged and the dialog goes on.
    ausfuehren(
        a, [this](bool ja) { return m_pruefung.antwort(ja); },
        [this](double wert) {
            QString fehler;
            if (!INI_schreiben(kTornavixAbschnitt, kSchluessel, INI_zahl(wert), &fehler))
                Log_schreiben(QStringLiteral("UnterdruckKalibrierung not stored: ") + fehler);
        });
    // The action may close the dialog; its widgets and timer are then left untouched.
    if (geschlossen())
        return;
    // Shown again because the action may have moved the step logic on.
    anzeigen();
    taktSetzen(m_pruefung.taktLaeuft());
}

void frmSondermessungen::anzeigen()
{
    CmdUnterdruck->setText(Sprachtext(m_pruefung.knopfSchluessel()));
    CmdUnterdruck->setEnabled(m_pruefung.knopfAn());
    CmdKalibrierung->setEnabled(m_pruefung.kalibrierAn());
    lblStatus->setText(m_pruefung.status());
    lblCounter->setText(m_pruefung.zaehler());
}

void frmSondermessungen::closeEvent(QCloseEvent* e)
{
    Schrittdialog::closeEvent(e);
    // Outside an inspection the test borrowed window 1 for itself: it goes with the dialog.
    if (G().ablauf.PruefStatus != 1) {
        // During an inspection window 1 belongs to the run and stays open.
        if (Messfenster* w = Fenster1())
            Fenster_entladen(w);
    }
}

frmSondermessungen* frmSondermessungen_zeigen(Sondermessung_Aufruf aufruf)
{
    frmSondermessungen* d = Schrittdialog_neu<frmSondermessungen>();
    // A call from the menu runs without an inspection step, which must be set before laden reads
    // it.
    if (aufruf == Sondermessung_Aufruf::Menue)
        d->ohneSchritt();
    // laden runs before show so size and position are set when the dialog appears.
    d->laden();
    d->show();
    return d;
}
