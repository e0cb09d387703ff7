/*
 * A page preview window for print control files, kept as one lazily created instance, with one
 * printer object shared across prints. Opening reads the window geometry, resets the page state
 * and renders the current page through the Seitenansicht interpreter into an image shown in a
 * scroll area. The navigation buttons change the page caption in the page state and render again.
 * Printing points Pr at a printer surface and renders each chosen page again, sending each as a
 * job or into one PDF, then follows the queued jobs and reports the outcome. A registered reset
 * hook deletes the window and the printer and clears any print-target override.
 */
#include "report/frmSeitenansicht.h"

#include "core/Benutzerspeicher.h"
#include "core/Dialoge.h"
#include "core/Druckdialog.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Textanzeige.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "report/Berichtsbild.h"
#include "report/Berichtstabellen.h"
#include "report/Datenbankabfrage.h"
#include "report/Druckauftraege.h"
#include "platform/Druckwarteschlange.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Application and section names under which the window geometry is kept in the settings store.
const QString kApp = QStringLiteral("Zembra");
const QString kSettings = QStringLiteral("Settings");

// A QPointer reads as null once the window is deleted, so instanz builds a new one.
QPointer<frmSeitenansicht>& fenster()
{
    static QPointer<frmSeitenansicht> f;
    return f;
}

// The printer is kept apart from the window, so the dialog choices carry over from print to print
// until a reset.
std::unique_ptr<QPrinter>& druckerObjekt()
{
    static std::unique_ptr<QPrinter> d;
    return d;
}

// When set, takes the place of the queue-based target that Druckziel_fuer builds; set through
// Druckziel_setzen.
std::function<frmSeitenansicht::Druckziel(QPrinter&)>& druckzielErsatz()
{
    static std::function<frmSeitenansicht::Druckziel(QPrinter&)> f;
    return f;
}

// Registers the hook once per process, on the first call of any function that creates or overrides
// these statics; the hook clears all three.
void zuruecksetzenAnmelden()
{
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] {
            delete fenster().data();
            druckerObjekt().reset();
            druckzielErsatz() = {};
        });
        return true;
    }();
    (void)angemeldet;
}

// The key under which the printer engine of the print service keeps the options chosen on the
// print dialog's job page (name, value, name, value ...).
constexpr auto kDialogoptionen = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The job options the printer's own engine would give the print service for this printer.
Druckwarteschlange::Optionen Auftragsoptionen(const QPrinter& d)
{
    Druckwarteschlange::Optionen o;
    const auto setzen = [&o](const QByteArray& name, const QByteArray& wert) { o.append(qMakePair(name, wert)); };
    const QPageLayout layout = d.pageLayout();
    setzen("media", layout.pageSize().key().toLocal8Bit());
    if (d.copyCount() > 1) {
        setzen("copies", QByteArray::number(d.copyCount()));
        if (d.collateCopies())
            setzen("Collate", "True");
    }
    const bool hoch = layout.orientation() == QPageLayout::Portrait;
    switch (d.duplex()) {
    case QPrinter::DuplexNone: setzen("sides", "one-sided"); break;
    // DuplexAuto picks the binding edge from the orientation: long edge in portrait, short edge in
    // landscape.
    case QPrinter::DuplexAuto: setzen("sides", hoch ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: setzen("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: setzen("sides", "two-sided-short-edge"); break;
    }
    // Landscape is passed as an option with an empty value.
    if (!hoch)
        setzen("landscape", QByteArray(""));
    // The dialog's job-page choices come as a flat name/value list and are appended after the
    // options above; the i + 1 bound drops a trailing name without a value.
    if (const QPrintEngine* e = d.printEngine()) {
        const QStringList dialog = e->property(kDialogoptionen).toStringList();
        for (qsizetype i = 0; i + 1 < dialog.size(); i += 2)
            setzen(dialog[i].toLocal8Bit(), dialog[i + 1].toLocal8Bit());
    }
    return o;
}

int twipsLesen(const char* schluessel, int standard)
{
    // The setting is read as text and parsed, so a missing, empty or non-numeric value falls back
    // to the default.
    const auto z = Zahlen::parse(GetSetting(kApp, kSettings, QLatin1String(schluessel), standard).toString());
    return z ? static_cast<int>(*z) : standard;
}

} // namespace

std::optional<Tabellendefinition> Berichtsfensterumgebung::Tabelle(const QString& name) const
{
    // The stored-checklist window's PergID goes along with the name.
    return Berichtstabelle(name, PergID());
}

frmSeitenansicht& frmSeitenansicht::instanz()
{
    zuruecksetzenAnmelden();
    // Created on first use, or again after the previous window was deleted.
    if (!fenster())
        fenster() = new frmSeitenansicht;
    return *fenster();
}

frmSeitenansicht* frmSeitenansicht::vorhanden()
{
    return fenster().data();
}

QPrinter& frmSeitenansicht::drucker()
{
    zuruecksetzenAnmelden();
    if (!druckerObjekt())
        druckerObjekt() = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *druckerObjekt();
}

frmSeitenansicht::frmSeitenansicht(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSeitenansicht"));
    // Closing hides the window instead of deleting it, so the one instance keeps its page state
    // between showings.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Bildbereich = Fensterbau::element<QScrollArea>(this, "Bildbereich");
    Bildbereich->setBackgroundRole(QPalette::Dark);
    Bildbereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Bildbereich->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Pview = Fensterbau::label(nullptr, "Pview"); // the scroll area takes it
    Pview->setFocusPolicy(Qt::ClickFocus);
    Pview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Bildbereich->setWidget(Pview);
    // Not resizable: the label keeps its pixmap's size, and scroll bars appear when the page is
    // larger than the view.
    Bildbereich->setWidgetResizable(false);
    Pview->setContentsMargins(Twips::px(120), Twips::px(120), Twips::px(120), Twips::px(120));

    Picture1 = Fensterbau::element<QWidget>(this, "Picture1");
    auto knopf = [this](const char* name) {
        QPushButton* b = Fensterbau::knopf(Picture1, name);
        b->setAutoDefault(false);
        return b;
    };
    CmdDrucken = knopf("CmdDrucken");
    CmdDrucken->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    CmdSteuerdatei = knopf("CmdSteuerdatei");
    Cmdaktualisieren = knopf("Cmdaktualisieren");
    cmdFirst = knopf("cmdFirst");
    cmdFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    cmdPrevious = knopf("cmdPrevious");
    cmdPrevious->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    cmdNext = knopf("cmdNext");
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    cmdLast = knopf("cmdLast");
    cmdLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    lblSeite = Fensterbau::label(Picture1, "lblSeite", QStringLiteral("1"));
    lblSeite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSeite->setMinimumWidth(Twips::px(400));
    Label1 = Fensterbau::label(Picture1, "Label1", QStringLiteral("/"));
    lblMaxSeite = Fensterbau::label(Picture1, "lblMaxSeite");
    lblMaxSeite->setMinimumWidth(Twips::px(400));
    cmdClose = knopf("cmdClose");

    auto* leiste = new QHBoxLayout(Picture1);
    leiste->setContentsMargins(4, 4, 4, 4);
    leiste->addWidget(CmdDrucken);
    leiste->addWidget(CmdSteuerdatei);
    leiste->addWidget(Cmdaktualisieren);
    leiste->addSpacing(12);
    leiste->addWidget(cmdFirst);
    leiste->addWidget(cmdPrevious);
    leiste->addWidget(lblSeite);
    leiste->addWidget(Label1);
    leiste->addWidget(lblMaxSeite);
    leiste->addWidget(cmdNext);
    leiste->addWidget(cmdLast);
    leiste->addStretch(1);
    leiste->addWidget(cmdClose);

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);
    haupt->addWidget(Bildbereich, 1);
    haupt->addWidget(Picture1);

    Fensterbau::klicks(this, {{CmdDrucken, &frmSeitenansicht::CmdDrucken_Click},
                                 {CmdSteuerdatei, &frmSeitenansicht::CmdSteuerdatei_Click},
                                 {Cmdaktualisieren, &frmSeitenansicht::Cmdaktualisieren_Click},
                                 {cmdFirst, &frmSeitenansicht::cmdFirst_Click},
                                 {cmdPrevious, &frmSeitenansicht::cmdPrevious_Click},
                                 {cmdNext, &frmSeitenansicht::cmdNext_Click},
                                 {cmdLast, &frmSeitenansicht::cmdLast_Click}});
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Pr draws into the preview surface until a print switches it to the printer surface. The
    // interpreter keeps references to m_pr and m_u, so both must live as long as it does.
    m_pr.Ansicht = &m_vorschau;
    m_pr.Drucker_ON = false;
    m_pr.Meldung = [](const QString& t) { Dialoge::MsgBox(t); };
    m_pr.Bildlader = Berichtsbild_laden;
    m_pr.Abfrage = Datenbankabfrage;
    m_interpreter = std::make_unique<Seitenansicht>(m_pr, m_u);
}

void frmSeitenansicht::zeigen(const QString& datei, bool modal, Messfenster* quelle)
{
    // Compared before the source is replaced, so a change of measurement window reloads even when
    // the file name is the same.
    const bool andereQuelle = quelle != m_u.Messquelle();
    m_u.Messquelle_setzen(quelle);
    if (!datei.isEmpty()) {
        const bool anderer = datei != DruckSteuerdatei;
        DruckSteuerdatei = datei;
        // Another report asked for while the window is open starts on its own page 1.
        if (m_geladen && (anderer || andereQuelle))
            laden();
    }
    // A first showing, or one after closing, loads; an open window asked for the same file and
    // source just comes to the front with its current page.
    if (!m_geladen)
        laden();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
    // A modal call waits in a local event loop until close or destruction quits it; a modal call
    // while one already waits starts no second loop. The QPointer tells whether the window
    // survived the loop before members are touched.
    if (modal && !m_warten) {
        QEventLoop warten;
        QPointer<frmSeitenansicht> selbst(this);
        m_warten = &warten;
        warten.exec();
        if (selbst) {
            m_warten = nullptr;
            setWindowModality(Qt::NonModal);
        }
    }
}

frmSeitenansicht::~frmSeitenansicht()
{
    // Ends a modal wait that is still running, so the caller of zeigen can return.
    if (m_warten)
        m_warten->quit();
}

void frmSeitenansicht::laden()
{
    // 1. Place and size in twips.
    const int links = twipsLesen("SeiteLeft", 1000);
    const int oben = twipsLesen("SeiteTop", 1000);
    // Defaults when no setting is stored: 1000 twips from the left and top, 6500 twips wide and
    // high.
    const int hoehe = twipsLesen("SeiteHeight", 6500);
    const int breite = twipsLesen("SeiteWidth", 6500);
    move(Twips::px(links), Twips::px(oben));
    resize(Twips::px(breite), Twips::px(hoehe));
    // 2.
    m_pr.Drucker_ON = false;
    // Preview rendering: Pr draws only into the preview surface.
    m_pr.Drucker = nullptr;
    // 4. A new loading starts the report afresh: no continuation pages or blocks of another report.
    m_z = Seitenzustand();
    // Zeroed along with the page state, so no value from the previous report carries into the new
    // first page.
    m_pr.modDSAz = 0;
    m_pr.modWechselDS = 0;
    // 6. Measurement blocks per page of a checklist report.
    if (DruckSteuerdatei.startsWith(QStringLiteral("checklist"))) {
        const Abfrageergebnis e = Datenbankabfrage(
            QStringLiteral("select count(messid) as maxi from pergschritte where pergid = ? and messid > 0"),
            {m_u.PergID()});
        if (!e.fehler && !e.zeilen.empty() && !e.zeilen.front().empty()) {
            bool ok = false;
            const int maxi = e.zeilen.front().front().toInt(&ok);
            // Sized to the count of measurement rows plus three, all zero: a count of 5 gives 8
            // entries. An unparsable or negative count gives one entry. A failed or empty query
            // leaves the list empty, which bloecke() grows on demand.
            m_z.BloeckeJeSeite.assign(ok && maxi >= 0 ? static_cast<size_t>(maxi) + 3 : 1, 0.f);
        }
    }
    m_geladen = true;
    // 7.
    Seitenansicht_rendern();
    // 8.
    setWindowTitle(Sprachtext(QStringLiteral("Seitenansicht")));
    CmdDrucken->setText(Sprachtext(QStringLiteral("Seitenansicht_Drucken")));
    Cmdaktualisieren->setText(Sprachtext(QStringLiteral("Seitenansicht_Aktualisieren")));
    CmdSteuerdatei->setText(Sprachtext(QStringLiteral("Seitenansicht_Stdatei")));
    cmdClose->setText(Sprachtext(QStringLiteral("Seitenansicht_Schliessen")));
}

void frmSeitenansicht::closeEvent(QCloseEvent* e)
{
    // Only a loaded window saves geometry and unloads; closing one already closed just accepts.
    if (m_geladen) {
        // A minimized window's geometry is not stored; the last saved place and size stay.
        if (!isMinimized()) {
            const QRect r = geometry();
            SaveSetting(kApp, kSettings, QStringLiteral("SeiteLeft"), QString::number(Twips::twips(r.x())));
            SaveSetting(kApp, kSettings, QStringLiteral("SeiteTop"), QString::number(Twips::twips(r.y())));
            SaveSetting(kApp, kSettings, QStringLiteral("SeiteWidth"), QString::number(Twips::twips(r.width())));
            SaveSetting(kApp, kSettings, QStringLiteral("SeiteHeight"), QString::number(Twips::twips(r.height())));
        }
        m_pr.modDSAz = 0;
        m_pr.modWechselDS = 0;
        // The analysis window of the measurement window printed goes with the report, with its
        // frame when it stands in the main window's area.
        if (QWidget* a = m_u.Analysefenster())
            Fenster_entladen(a);
        // The next zeigen loads again, from the saved geometry and page 1.
        m_geladen = false;
    }
    e->accept();
    // Closing ends a modal wait in zeigen.
    if (m_warten)
        m_warten->quit();
}

int frmSeitenansicht::seite() const
{
    // A caption that does not parse counts as page 1, and a fractional one is rounded: "2.6" gives
    // 3.
    return static_cast<int>(Zahlen::runden(Zahlen::parse(m_z.lblSeite).value_or(1)));
}

void frmSeitenansicht::seiteSetzen(int s)
{
    m_z.lblSeite = QString::number(s);
}

void frmSeitenansicht::Seitenansicht_rendern()
{
    if (const Ergebnis e = m_interpreter->rendern(DruckSteuerdatei, m_z))
        // Debug mode: the error is not trapped by the interpreter; it ends only this rendering.
        Dialoge::MsgBox(QStringLiteral("%1: %2").arg(e->Nummer).arg(e->Beschreibung));
    // Captions and image are refreshed even after an error, showing whatever the rendering drew.
    anzeigen();
}

void frmSeitenansicht::anzeigen()
{
    lblSeite->setText(m_z.lblSeite);
    lblMaxSeite->setText(m_z.lblMaxSeite);
    const QImage& b = m_vorschau.bild();
    // A null preview image clears the label rather than leaving the previous page shown.
    Pview->setPixmap(b.isNull() ? QPixmap() : QPixmap::fromImage(b));
    Pview->adjustSize();
}

void frmSeitenansicht::cmdFirst_Click()
{
    if (m_z.lblSeite == QStringLiteral("1"))
        return;
    seiteSetzen(1);
    Seitenansicht_rendern();
    m_z.Zurueck = true;
}

void frmSeitenansicht::cmdPrevious_Click()
{
    if (seite() == 1)
        return;
    seiteSetzen(seite() - 1);
    m_z.Zurueck = true;
    Seitenansicht_rendern();
}

void frmSeitenansicht::cmdNext_Click()
{
    // Compared as text: the "+" on lblMaxSeite keeps them unequal while a table goes on, so Next
    // still works on the last known page.
    if (m_z.lblMaxSeite == m_z.lblSeite)
        return;
    seiteSetzen(seite() + 1);
    m_z.Zurueck = false;
    Seitenansicht_rendern();
}

void frmSeitenansicht::cmdLast_Click()
{
    // Last does nothing only on the last page of a report with no continuing table.
    if (!m_z.geht_weiter() && m_z.lblMaxSeite == m_z.lblSeite)
        return;
    // Jumps to the highest known page first; its rendering may set "+" again, which the loop below
    // follows page by page.
    seiteSetzen(m_z.MaxSeite);
    m_z.Zurueck = false;
    Seitenansicht_rendern();
    // On while a table goes on, up to the last page the page table holds.
    while (m_z.geht_weiter() && seite() < Seitenzustand::maxSeiten) {
        seiteSetzen(seite() + 1);
        Seitenansicht_rendern();
    }
}

void frmSeitenansicht::Cmdaktualisieren_Click()
{
    Seitenansicht_rendern();
}

void frmSeitenansicht::CmdSteuerdatei_Click()
{
    if (DruckSteuerdatei.isEmpty())
        return;
    // Resolved with Datei_finden, so a name that differs from the file on disk only in letter case
    // still opens.
    Im_Editor_oeffnen(Steuerdatei::Datei_finden(G().cfg.Pufferverzeichnis, DruckSteuerdatei), this);
}

int16_t frmSeitenansicht::Linienstaerke(const QString& druckername)
{
    // A printer name containing "laser" in any letter case uses the laser key and a default of 8;
    // any other name uses the inkjet key and 2.
    const bool laser = druckername.toLower().contains(QStringLiteral("laser"));
    const int standard = laser ? 8 : 2;
    const QString wert = INI_lesen(QStringLiteral("Druck"), laser ? QStringLiteral("LaserDrawWidth")
                                                                   : QStringLiteral("JetDrawWidth"),
                                   QString::number(standard));
    const auto z = Zahlen::parse(wert);
    // A non-number or a value outside the int16_t range falls back to the default: 40000 gives 8
    // on a laser printer.
    if (!z || *z < -32768 || *z > 32767)
        return static_cast<int16_t>(standard);
    return static_cast<int16_t>(Zahlen::runden(*z));
}

frmSeitenansicht::Druckziel frmSeitenansicht::Druckziel_fuer(QPrinter& drucker)
{
    zuruecksetzenAnmelden();
    // An override set through Druckziel_setzen takes the place of the print service.
    if (druckzielErsatz())
        return druckzielErsatz()(drucker);
    const QString name = drucker.printerName();
    // Without a printer name or print service, the target has only a name, with no sender and no
    // tracking.
    if (name.isEmpty() || !Druckwarteschlange::verfuegbar())
        return Druckziel{name, {}, {}};
    // The queue's own name, without the instance that a printer name may carry after a slash.
    const QString queue = name.section(u'/', 0, 0);
    Druckauftraege::Dienst dienst;
    // The options are built at send time from the printer, so they follow its latest dialog
    // choices; the lambda holds a reference, so the printer must outlive the target.
    dienst.senden = [&drucker, queue](const QString& pdfDatei, const QString& titel, int* auftrag) {
        return Druckwarteschlange::senden(queue, pdfDatei, titel, Auftragsoptionen(drucker), auftrag);
    };
    dienst.zustand = [queue](const QList<int>& auftraege, Druckwarteschlange::Fehler* fehler) {
        return Druckwarteschlange::zustand(queue, auftraege, fehler);
    };
    return Warteschlangenziel(name, std::move(dienst));
}

frmSeitenansicht::Druckziel frmSeitenansicht::Warteschlangenziel(const QString& name, Druckauftraege::Dienst dienst)
{
    // Shared by both lambdas: each job number a send returns is appended here, and verfolgen reads
    // them in that order.
    auto auftraege = std::make_shared<QList<int>>();
    Druckziel z{name, {}, {}};
    z.senden = [dienst, auftraege, name](const QString& pdfDatei, const QString& titel) -> std::optional<QString> {
        int auftrag = 0;
        const auto f = dienst.senden(pdfDatei, titel, &auftrag);
        // No error: the job number is kept for tracking.
        if (!f) {
            *auftraege << auftrag;
            return std::nullopt;
        }
        // The user reads the reason in the program's language, the log keeps the service's own.
        Log_schreiben(QStringLiteral("Print service, queue %1, job %2: %3%4")
                          .arg(name, titel, f->dienst,
                               f->meldung.isEmpty() ? QString() : QStringLiteral("; queue: ") + f->meldung));
        using G = Druckwarteschlange::Fehler::Grund;
        if (f->grund == G::NimmtKeineAuftraege) {
            // The reason an administrator gave for closing the queue is the service's message.
            const QString text = Sprachtext(QStringLiteral("Druck_NimmtKeineAuftraege"));
            return f->meldung.isEmpty()
                       ? text
                       : text + QStringLiteral(" (") + Sprachtext(QStringLiteral("Druck_Dienstmeldung")).arg(f->meldung)
                             + u')';
        }
        // Any reason other than a missing service or printer reads as a refusal.
        return Sprachtext(f->grund == G::KeinDienst    ? QStringLiteral("Druck_KeinDienst")
                          : f->grund == G::KeinDrucker ? QStringLiteral("Druck_KeinDrucker")
                                                       : QStringLiteral("Druck_Abgelehnt"));
    };
    // The i-th page in seiten belongs to the i-th job number in auftraege.
    z.verfolgen = [dienst, auftraege, name](const QList<int>& seiten) {
        return Druckauftraege::verfolgen(dienst, name, *auftraege, seiten);
    };
    return z;
}

void frmSeitenansicht::Druckziel_setzen(std::function<Druckziel(QPrinter&)> f)
{
    zuruecksetzenAnmelden();
    druckzielErsatz() = std::move(f);
}

void frmSeitenansicht::CmdDrucken_Click()
{
    QPrinter& d = drucker();
    int von = 0, bis = 0;
    if (!Dialoge::Druckdialog(d, Sprachtext(QStringLiteral("Seitenansicht_Dialog")), von, bis, this))
        return; // cancelled: nothing printed, nothing said
    // Into a PDF file all pages go into the one file; on a printer each page is a job of its own.
    const bool inDatei = !d.outputFileName().isEmpty();
    if (inDatei)
        d.setResolution(600);
    const Druckziel ziel = inDatei ? Druckziel{d.outputFileName(), {}, {}} : Druckziel_fuer(d);
    // Sending a page goes through ziel.senden, which is unset for file output.
    Druckerflaeche flaeche(d, ziel.senden);
    // The printer starts with the font and colour the preview has.
    const Druckflaeche::Schriftart& s = m_vorschau.schrift();
    flaeche.setSchriftname(s.name);
    flaeche.setSchriftgroesse(s.groesse);
    flaeche.setFett(s.fett);
    flaeche.setKursiv(s.kursiv);
    flaeche.setUnterstrichen(s.unterstrichen);
    flaeche.ForeColor = m_vorschau.ForeColor;
    // The page size is passed on only when the report set one, scaled by Pr::Faktor and rounded.
    if (m_pr.SeitenBreite > 0 && m_pr.SeitenHoehe > 0)
        flaeche.setGroesse(std::round(m_pr.SeitenBreite * Pr::Faktor), std::round(m_pr.SeitenHoehe * Pr::Faktor));
    m_pr.Drucker = &flaeche;
    m_pr.Drucker_ON = true;
    // A file gets an empty printer name, so it uses the inkjet setting.
    m_pr.Drucker_Linienstaerke = Linienstaerke(inDatei ? QString() : d.printerName());

    const int maxSeite = m_z.MaxSeite;
    // From- and to-pages outside 1..MaxSeite fall back to 1 and MaxSeite: with MaxSeite 4, from 0
    // to 9 prints pages 1 to 4 in the first loop.
    const int start = von >= 1 && von <= maxSeite ? von : 1;
    const int ende = bis >= 1 && bis <= maxSeite ? bis : maxSeite;
    // A to-page within the known pages ends the print; without one, or with one beyond them, the
    // print goes on while a table goes on (up to that page).
    const int grenze = bis >= 1 && bis <= maxSeite ? 0 : (bis > maxSeite ? std::min(bis, +Seitenzustand::maxSeiten)
                                                                           : Seitenzustand::maxSeiten);
    // Each job is named after the report and its page, so that it can be found in the queue.
    const QString bericht = QFileInfo(DruckSteuerdatei).completeBaseName();
    if (inDatei)
        flaeche.setTitel(bericht);
    std::optional<QString> fehler;
    int fehlseite = 0;
    QList<int> gesendeteSeiten; // on a printer, the i-th job holds the i-th of these pages
    // Renders one page with Pr on the printer and sends it; the first failure is kept with its
    // page number and stops both loops.
    auto drucken = [&](int seite) {
        seiteSetzen(seite);
        if (!inDatei)
            flaeche.setTitel(Sprachtext(QStringLiteral("Seitenansicht_Auftrag")).arg(bericht).arg(seite));
        Seitenansicht_rendern();
        if (const Ergebnis e = m_pr.Druckauftrag_senden()) {
            fehler = e->Beschreibung;
            fehlseite = seite;
        } else {
            gesendeteSeiten << seite;
        }
        return !fehler;
    };
    // Starts as the page shown before printing, so if the first page fails the caption returns
    // there.
    int zuletzt = seite();
    for (int p = start; p <= ende && !fehler; ++p)
        if (drucken(p))
            zuletzt = p;
    // Pages beyond the known ones print while the last rendering left "+" and the limit allows:
    // to-page 9 with MaxSeite 4 may go on to page 9.
    for (int p = ende + 1; !fehler && m_z.geht_weiter() && p <= grenze; ++p)
        if (drucken(p))
            zuletzt = p;
    // Pr goes back to the preview before the surface finishes, so later renderings draw into the
    // preview again.
    m_pr.Drucker_ON = false;
    m_pr.Drucker = nullptr;
    // A failure while finishing counts only when no page failed before.
    if (const auto f = flaeche.abschliessen(); f && !fehler)
        fehler = f;
    // Only the captions are updated here; the page is not rendered again.
    seiteSetzen(zuletzt);
    anzeigen();

    const int gesendet = flaeche.seiten();
    const QString anzahl = Sprachtext(inDatei ? QStringLiteral("Seitenansicht_Gespeichert")
                                              : QStringLiteral("Seitenansicht_Gesendet"))
                               .arg(gesendet)
                               .arg(ziel.name);
    // The queue took the jobs; what the service then did with them is read for a few seconds,
    // so that a stopped queue or a failed job is not reported as printed.
    std::optional<Druckauftraege::Befund> befund;
    // Tracking runs only for printer jobs that were sent, and any finding turns the closing
    // message into an error box.
    if (!inDatei && ziel.verfolgen && gesendet > 0)
        befund = ziel.verfolgen(gesendeteSeiten);
    if (befund)
        Log_schreiben(QStringLiteral("Printing %1 on %2: %3").arg(DruckSteuerdatei, ziel.name, befund->protokoll));
    const QString befundtext = befund ? befund->text + u'\n' : QString();
    if (!fehler) {
        Dialoge::MsgBox(befundtext + anzahl, Dialoge::Knoepfe::Ok,
                        befund ? Dialoge::Symbol::Fehler : Dialoge::Symbol::Info, {}, this);
        return;
    }
    QString text;
    // fehlseite stays 0 when the failure came from finishing the surface rather than from a page.
    if (inDatei || fehlseite == 0) {
        text = Sprachtext(QStringLiteral("Seitenansicht_Druckfehler")) + u' ' + *fehler;
        Log_schreiben(QStringLiteral("Printing %1 into %2 failed: %3").arg(DruckSteuerdatei, ziel.name, *fehler));
    } else {
        // A page the printer did not take ends the print: the pages after it would fare no better.
        text = Sprachtext(QStringLiteral("Seitenansicht_Seitenfehler")).arg(fehlseite).arg(ziel.name, *fehler);
        Log_schreiben(QStringLiteral("Printing %1: page %2 did not reach the printer %3: %4; %5 page(s) were sent")
                          .arg(DruckSteuerdatei)
                          .arg(fehlseite)
                          .arg(ziel.name, *fehler)
                          .arg(gesendet));
    }
    // The error text comes first, then any tracking finding, then the count of pages sent or
    // saved.
    Dialoge::MsgBox(text + u'\n' + befundtext + anzahl, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
}

void Seitenansicht_zeigen(const QString& DruckSteuerdatei, bool modal, Messfenster* quelle)
{
    // Shows through the single instance, which is created if needed.
    frmSeitenansicht::instanz().zeigen(DruckSteuerdatei, modal, quelle);
}

QString Steuerdateiname(const QString& basis)
{
    // Basis "Wartungsliste" with language "DE " gives "WartungslisteDE.prt".
    return basis + G().cfg.Sprache.trimmed() + QStringLiteral(".prt");
}
