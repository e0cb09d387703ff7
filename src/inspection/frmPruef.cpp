/*
 * Drives an inspection run as a two-page wizard. The first page lists the checklist steps in a
 * Schrittmodell grid, with boxes for the last measurement. The second page writes the chip card
 * and stores or deletes the result. Access(step) switches the pages, and step 1 creates the run
 * when PruefStatus is 0. Start runs the current row according to its method id: question steps
 * record a verdict and move on, while other steps open measurement windows, which report back
 * through Spalten_setzen. G().ablauf.PruefStatus is set to 1 while steps run and to 2 once
 * Test_beenden has run. closeEvent stores the result or the resume point, and
 * Pruefbericht_aufrufen resumes a run from it.
 */
#include "inspection/frmPruef.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Texttabelle.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "inspection/Assistentenleiste.h"
#include "inspection/Fensterlage.h"
#include "inspection/FlowTest.h"
#include "inspection/frmSondermessungen.h"
#include "inspection/mBarTest.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using Fensterbau::platziert;
using Fensterbau::platzieren;
using Sprache::t;

using namespace Dialoge;

namespace {

// The settings section handed to Schrittgitter, together with the design widths.
const QString kPruefAbschnitt = QStringLiteral("frmneupruefchipid");

// The design width of a grid column in twips (0: hidden). Together the shown columns leave the
// verdict (column 9) in view at the window's design size.
int pruefDesignbreite(int i)
{
    // Columns 0 and 1 and those above 15 are hidden. Columns 2 to 9 add up to 800 + 4×1140 +
    // 2×1400 + 1150 = 9310 twips, which is within the grid's 9855.
    if (i < 2 || i > 15)
        return 0;
    return i == 2 ? 800 : i <= 6 ? 1140 : i == 7 || i == 8 ? 1400 : 1150;
}

/// A date text of a measurement box ("dd.MM.yy hh:mm:ss" or as stored) in the card's form.
QString kartendatum(const QString& text)
{
    const QString s = text.trimmed();
    // The patterns are tried in order, and the first one that yields a valid date is used.
    for (const QString& muster : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("dd.MM.yy HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("dd.MM.yyyy HH:mm:ss"),
                                  QStringLiteral("dd.MM.yyyy HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        QDateTime d = QDateTime::fromString(s, muster);
        if (d.isValid()) {
            // A two-digit year read as before 1950 is moved a century on. For example, 05.03.24
            // read as 1924 becomes 2024, while 99 stays 1999.
            if (muster.startsWith(QLatin1String("dd.MM.yy ")) && d.date().year() < 1950)
                d = d.addYears(100);
            return d.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
        }
    }
    // Text that matches no pattern goes onto the card trimmed but otherwise as it is.
    return s;
}

/// A measured value of a box as the card stores it (decimal comma, 6 characters); empty stays empty.
QString kartenzahl(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return {};
    // The box's own digits, not rounded: the card keeps what the window shows.
    const auto z = Zahlen::parse(s);
    QString t = z ? Zahlen::text(*z) : s;
    // Characters past the sixth are cut, not rounded. If Zahlen::text gives 12.3456, the card gets
    // 12,345.
    return t.replace(u'.', u',').left(6);
}

} // namespace

// --- Schrittmodell ---

void Schrittmodell::setText(int zeile, int spalte, const QString& text)
{
    // A cell out of range is ignored without any signal.
    if (zeile < 0 || zeile >= m_zeilen.size() || spalte < 0 || spalte >= Pruefung::kSpalten)
        return;
    m_zeilen[zeile].spalten[static_cast<size_t>(spalte)] = text;
    // Only the one changed cell is reported to the view.
    emit dataChanged(index(zeile, spalte), index(zeile, spalte));
}

void Schrittmodell::beschriften()
{
    // Titles 0 and 1 stay empty, matching their hidden columns.
    QVector<QString> titel(Pruefung::kSpalten);
    titel[2] = t("frm_Pruef1");
    for (int i = 1; i <= 4; ++i)
        titel[2 + i] = t("frm_Pruef2") + QStringLiteral(" %1").arg(i);
    titel[7] = t("frm_Pruef3");
    titel[8] = t("frm_Pruef4");
    // The language file keeps no trailing blank: the number follows after one.
    titel[9] = t("frm_Pruef5").trimmed() + QStringLiteral(" 1");
    // Columns 10 to 15 are numbered 2 to 7, continuing the 1 given to column 9.
    for (int i = 2; i <= 7; ++i)
        titel[8 + i] = t("frm_Pruef6").trimmed() + u' ' + QString::number(i);
    titelSetzen(titel);
}

// --- frmPruef ---

frmPruef* frmPruef_offen()
{
    return Einzelfenster::offen<frmPruef>();
}

frmPruef* frmPruef_laden(const QWidget* vorlauf)
{
    // An existing window is returned as it is; the placement against vorlauf applies only on the
    // first load.
    if (frmPruef* w = frmPruef_offen())
        return w;
    auto* f = new frmPruef;
    Kindfenster_zeigen(f);
    Fensterlage::setzen(f, 10640, 6765, vorlauf);
    return f;
}

frmPruef::frmPruef(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPruef"));
    // Closing deletes the window, and the destructor then releases the fPruefung link.
    setAttribute(Qt::WA_DeleteOnClose);
    aufbauen();
    beschriften();
    // Registers the window as the single instance, so frmPruef_offen finds it; closeEvent removes
    // it again.
    Einzelfenster::instanz<frmPruef>() = this;
    Pruefung::fPruefung_setzen(this);
}

frmPruef::~frmPruef()
{
    // The link is cleared only if it still points here, so a newer window's registration is kept.
    if (Pruefung::fPruefung() == this)
        Pruefung::fPruefung_setzen(nullptr);
}

void frmPruef::aufbauen()
{
    resize(Twips::px(10640), Twips::px(6765));
    FraPruefschritte = platziert<QGroupBox>(this, "FraPruefschritte", 30, 0, 10095, 5775);
    // Both frames share one rectangle, and Access shows one at a time.
    fraSpeichern = platziert<QGroupBox>(this, "fraSpeichern", 30, 0, 10095, 5775);
    fraSpeichern->hide();

    Label13 = new QLabel(FraPruefschritte);
    platzieren(Label13, 120, 240, 1500, 255);
    for (int i = 0; i < 2; ++i) {
        Prpl[static_cast<size_t>(i)] = new QRadioButton(FraPruefschritte);
        // Gives Prpl[0] x 1680 and width 2900, and Prpl[1] x 4680 and width 3400.
        platzieren(Prpl[static_cast<size_t>(i)], 1680 + i * 3000, 210, 2900 + i * 500, 300);
    }
    // The third option is hidden and outside the frame; Prpl_Click answers it with a message only.
    Prpl[2] = new QRadioButton(this);
    Prpl[2]->hide();
    Prpl[0]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        Prpl[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Prpl[%1]").arg(i));
        connect(Prpl[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { Prpl_Click(i); });
    }

    m_modell = new Schrittmodell(this);
    DataGrid1 = new Schrittgitter(m_modell, kPruefAbschnitt, pruefDesignbreite, FraPruefschritte);
    // Column heads wrap onto a second line ("Parameter" above its number), so that the columns
    // up to the verdict fit the grid's width.
    QHeaderView* kopf = DataGrid1->horizontalHeader();
    kopf->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Adds one line of height for the wrapped second line of the heads.
    kopf->setMinimumHeight(kopf->sizeHint().height() + kopf->fontMetrics().lineSpacing());
    platzieren(DataGrid1, 120, 600, 9855, 3360);

    // "Last measurement": captions above their boxes
    // The captions above the boxes, and the third sensor's name (from a chip card, "High
    // Pressure [bar]"), wrap onto a second line rather than being cut.
    const auto zweizeilig = [](QLabel* l) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    };
    lblmessung[12] = new QLabel(FraPruefschritte);
    platzieren(lblmessung[12], 120, 4005, 1900, 510);
    zweizeilig(lblmessung[12]);
    QFont fett = lblmessung[12]->font();
    fett.setBold(true);
    lblmessung[12]->setFont(fett);
    lblmessung[10] = new QLabel(FraPruefschritte);
    // Captions 10 and 11 sit at x 2050 and 3950, above the Min/Max pairs 2–3 and 4–5 below.
    platzieren(lblmessung[10], 2050, 4005, 1900, 510);
    zweizeilig(lblmessung[10]);
    lblmessung[11] = new QLabel(FraPruefschritte);
    platzieren(lblmessung[11], 3950, 4005, 1900, 510);
    zweizeilig(lblmessung[11]);
    struct Box
    {
        int n;
        const char* beschriftung;
        int x, breite;
    };
    // Box n gets lblmessung[n] at y 4540 and txtMessung[n] at y 4800. Each edit is 60 twips
    // narrower than its slot to leave a gap.
    const Box boxen[] = {{1, nullptr, 120, 1900}, {2, "Min:", 2050, 900}, {3, "Max:", 2950, 900},
                         {4, "Min:", 3950, 900}, {5, "Max:", 4850, 900}, {6, nullptr, 5850, 1700},
                         {7, nullptr, 7600, 1050}, {8, nullptr, 8700, 1250}};
    // Index 0 gets a hidden label and edit, so each index from 0 to 8 holds a widget.
    lblmessung[0] = new QLabel(QStringLiteral("ID:"), this);
    lblmessung[0]->hide();
    txtMessung[0] = new QLineEdit(this);
    txtMessung[0]->hide();
    for (const Box& b : boxen) {
        auto* l = new QLabel(FraPruefschritte);
        if (b.beschriftung)
            l->setText(QLatin1String(b.beschriftung));
        platzieren(l, b.x, 4540, b.breite, 255);
        lblmessung[static_cast<size_t>(b.n)] = l;
        auto* e = new QLineEdit(FraPruefschritte);
        e->setEnabled(false);
        platzieren(e, b.x, 4800, b.breite - 60, 315);
        txtMessung[static_cast<size_t>(b.n)] = e;
    }
    for (size_t i = 0; i < txtMessung.size(); ++i)
        txtMessung[i]->setObjectName(QStringLiteral("txtMessung[%1]").arg(i));
    // box 6 carries the third sensor's name above it and its unit in a hidden label
    lblSensor3Bez = lblmessung[6];
    lblSensor3Bez->setObjectName(QStringLiteral("lblSensor3Bez"));
    platzieren(lblSensor3Bez, 5850, 4285, 1700, 510);
    zweizeilig(lblSensor3Bez);
    lblmessung[6] = new QLabel(this);
    lblmessung[6]->hide();
    lblmessung[9] = new QLabel(this);
    lblmessung[9]->hide();
    lblSensor3Einheit = Fensterbau::label(this, "lblSensor3Einheit");
    lblSensor3Einheit->hide();

    start = platziert<QPushButton>(FraPruefschritte, "start", 120, 5280, 3400, 375);
    CmdReset = platziert<QPushButton>(FraPruefschritte, "CmdReset", 3640, 5280, 1400, 375);
    // Makes Restart the default button of the steps page.
    CmdReset->setDefault(true);
    lblEndergebnis = platziert<QLabel>(FraPruefschritte, "lblEndergebnis", 5200, 5300, 4700, 330);
    lblEndergebnis->setFont(fett);
    Fensterbau::klicks(this, {{start, &frmPruef::start_Click}, {CmdReset, &frmPruef::CmdReset_Click}});

    // closing page: a large note, hidden until its step is done, beside each action
    QFont gross = font();
    gross.setPointSize(18);
    const auto erledigt = [&](const char* name, int y) {
        auto* l = platziert<QLabel>(fraSpeichern, name, 360, y, 8000, 500);
        l->setFont(gross);
        l->hide();
        return l;
    };
    lblSpeichern[0] = new QLabel(fraSpeichern);
    platzieren(lblSpeichern[0], 360, 600, 6000, 330);
    CmdWritechipcard = platziert<QPushButton>(fraSpeichern, "CmdWritechipcard", 6600, 540, 1500, 420);
    CmdWritechipcard->setFont(fett);
    // The notes are created hidden and are shown by the matching action's handler.
    lblChipkarte_gespeichert = erledigt("lblChipkarte_gespeichert", 1100);
    lblSpeichern[1] = new QLabel(fraSpeichern);
    lblSpeichern[1]->setWordWrap(true);
    platzieren(lblSpeichern[1], 360, 2200, 6000, 600);
    CmdPruefergebnis_speichern =
        platziert<QPushButton>(fraSpeichern, "CmdPruefergebnis_speichern", 6600, 2200, 1500, 420);
    CmdPruefergebnis_speichern->setFont(fett);
    CmdPruefergebnis_loeschen =
        platziert<QPushButton>(fraSpeichern, "CmdPruefergebnis_loeschen", 8200, 2200, 1500, 420);
    // Both notes sit at y 3000. Saving and deleting each disable the other, so only one of them
    // ever shows.
    lblPruefliste_gespeichert = erledigt("lblPruefliste_gespeichert", 3000);
    lblPruefliste_geloescht = erledigt("lblPruefliste_geloescht", 3000);
    Fensterbau::klicks(this, {{CmdWritechipcard, &frmPruef::CmdWritechipcard_Click},
                              {CmdPruefergebnis_speichern, &frmPruef::CmdPruefergebnis_speichern_Click},
                              {CmdPruefergebnis_loeschen, &frmPruef::CmdPruefergebnis_loeschen_Click}});

    // wizard navigation along the bottom
    Assistentenleiste_bauen(this, CmdAbbrechen, CmdZurueck, CmdWeiter, CmdFertig);
    // Next is enabled by Test_beenden, and Finish by saving or deleting.
    CmdWeiter->setEnabled(false);
    CmdFertig->setEnabled(false);

    // hidden fields
    txtName = Fensterbau::element<QLineEdit>(this, "txtName");
    txtChipcardid = Fensterbau::element<QLineEdit>(this, "txtChipcardid");
    lblSNr2 = Fensterbau::element<QLabel>(this, "lblSNr2");
    lblUserID = Fensterbau::element<QLabel>(this, "lblUserID");
    lblGeraeteid = Fensterbau::element<QLabel>(this, "lblGeraeteid");
    lbltypid = Fensterbau::element<QLabel>(this, "lbltypid");
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtName, txtChipcardid, lblSNr2, lblUserID, lblGeraeteid, lbltypid})
        w->hide();
}

void frmPruef::beschriften()
{
    Fensterbau::texte({{this, "frmPruef_Titel"}, {FraPruefschritte, "frmPruef_Schritte"},
                       {fraSpeichern, "frmPruef_Abschluss"}, {Label13, "frmPruef_Auswahl"},
                       {lblmessung[12], "NeupruefChip_Messungen"}, {Prpl[0], "NeupruefChip_OemCheckliste"},
                       {Prpl[1], "NeupruefChip_Gespeicherte_Checkliste"}, {Prpl[2], "NeupruefChip_Individueller_Test"},
                       {lblmessung[1], "NeupruefChip_Datum"}, {lblmessung[7], "Perg_lblmessung12"},
                       {lblmessung[8], "NeupruefChip_Atemarbeit"}, {CmdAbbrechen, "NeupruefChip_Abbruch"},
                       {lblSpeichern[0], "NeupruefChip_Chipkartespeichern"},
                       {lblChipkarte_gespeichert, "NeupruefChip_Chipkartegespeichert"},
                       {lblSpeichern[1], "NeupruefChip_Datenok"},
                       {lblPruefliste_geloescht, "NeupruefChip_Prueflistegeloescht"},
                       {lblPruefliste_gespeichert, "NeupruefChip_Prueflistegespeichert"},
                       {CmdFertig, "NeupruefChip_Fertig"}, {CmdWeiter, "NeupruefChip_Weiter"},
                       {CmdZurueck, "NeupruefChip_Zurueck"}, {CmdPruefergebnis_speichern, "NeupruefChip_Speichern"},
                       {CmdWritechipcard, "NeupruefChip_Speichern"},
                       {CmdPruefergebnis_loeschen, "NeupruefChip_Loeschen"}, {CmdReset, "frmPruef_Neustart"},
                       {start, "frmPruef_Start"}});
    // An Einheitenfaktor of exactly 1.0 means bar; any other value means psi. The breathing
    // pressure shows as m plus the unit.
    const QString u = G().cfg.Einheitenfaktor == 1.0f ? QStringLiteral("bar") : QStringLiteral("psi");
    lblmessung[10]->setText(t("NeupruefChip_Atemdruck") + QStringLiteral(" [m") + u + u']');
    lblmessung[11]->setText(t("NeupruefChip_Mitteldruck") + QStringLiteral(" [") + u + u']');
    lblSensor3Bez->setText(t("NeupruefChip_Flaschendruck"));
    m_modell->beschriften();
}

void frmPruef::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The base event runs first; the check then adjusts the chip card row on each showing.
    vorlaufPruefen();
}

void frmPruef::vorlaufPruefen()
{
    // The wizard's card labels reach the window once the wizard has handed itself over.
    const bool karte = fPruefVorlauf && fPruefVorlauf->objectName() == QLatin1String("frmNeuPruefchipid");
    // The sensor texts are copied only when this state changes, so values later set through
    // Sensor3_setzen survive repeated showings.
    if (karte != Chipkarten_Vorlauf) {
        Chipkarten_Vorlauf = karte;
        if (karte) {
            if (auto* b = fPruefVorlauf->findChild<QLabel*>(QStringLiteral("lblSensor3Bez")))
                lblSensor3Bez->setText(b->text());
            if (auto* e3 = fPruefVorlauf->findChild<QLabel*>(QStringLiteral("lblSensor3Einheit")))
                lblSensor3Einheit->setText(e3->text());
        }
    }
    // The chip card action is offered only after a card wizard.
    lblSpeichern[0]->setVisible(Chipkarten_Vorlauf);
    CmdWritechipcard->setVisible(Chipkarten_Vorlauf);
}

Checklistenfilter frmPruef::filter() const
{
    Checklistenfilter f;
    f.typid = static_cast<qint64>(Zahlen::Val(lbltypid->text()));
    // A station number that is not a number gives 0 through toLongLong.
    f.Stationsnummer = G().ident.Stationsnummer.toLongLong();
    f.SprachID = G().cfg.SprachID;
    f.BankID = G().cfg.BankID;
    return f;
}

Checkliste frmPruef::gewaehlt() const
{
    // Any state other than Prpl[1] checked counts as OEM.
    return Prpl[1]->isChecked() ? Checkliste::Eigene : Checkliste::OEM;
}

void frmPruef::wahlZeigen(Checkliste c)
{
    // The program sets the option; its click must not expand the checklist again.
    const bool bereit = Schritte_bereit;
    // Prpl_Click returns at once while Schritte_bereit is false; the flag's old value is put back
    // afterwards.
    Schritte_bereit = false;
    Prpl[c == Checkliste::Eigene ? 1 : 0]->setChecked(true);
    Schritte_bereit = bereit;
}

void frmPruef::optionenAktivieren(bool an)
{
    for (QRadioButton* p : Prpl)
        p->setEnabled(an);
}

int frmPruef::Access(int step)
{
    // The wizard state is checked again at every step change.
    vorlaufPruefen();
    Schritt = step;
    switch (step) {
    case 0:
        // Step 0 hides the window, or its MDI subwindow when there is one, and brings the
        // hand-over window back.
        if (auto* sub = parentWidget(); sub && sub->inherits("QMdiSubWindow"))
            sub->hide();
        else
            hide();
        if (fPruefVorlauf) {
            Kindfenster_zeigen(fPruefVorlauf);
            Fenster_aktivieren(fPruefVorlauf);
        }
        break;
    case 1: {
        CmdFertig->setEnabled(false);
        CmdZurueck->setEnabled(true);
        CmdWeiter->setEnabled(false);
        fraSpeichern->hide();
        FraPruefschritte->show();
        FraPruefschritte->raise();
        CmdAbbrechen->setEnabled(true);
        Kindfenster_zeigen(this);
        // Returning to step 1 while a run is going or has ended keeps that run; only PruefStatus 0
        // creates a new one.
        if (G().ablauf.PruefStatus != 0)
            break;
        // Set before anlegen, so a later Access(1) during this run never creates a second one.
        G().ablauf.PruefStatus = 1;
        Schritte_bereit = false;
        const Expansion e = PergRepository(m_db).anlegen(static_cast<qint64>(Zahlen::Val(lblGeraeteid->text())),
                                                         gewaehlt(), filter(), QDateTime::currentDateTime());
        // The option shown follows the checklist the repository reports, not necessarily the one
        // asked for.
        wahlZeigen(e.gewaehlt);
        // On failure or an empty checklist, leereCheckliste puts PruefStatus back to 0, so the
        // next Access(1) tries again.
        if (!e.ok) {
            Log_schreiben(e.fehler);
            m_AktPergID = 0;
            leereCheckliste();
            MsgBox(t("frmPruef_Msgbox4") + e.fehler, Knoepfe::Ok, Symbol::Fehler, {}, this);
        } else if (e.schritte == 0) {
            m_AktPergID = 0;
            leereCheckliste();
            MsgBox(t("frmPruef_Msgbox2"), Knoepfe::Ok, Symbol::Keins, {}, this);
        } else {
            m_AktPergID = e.PergID;
            start->setEnabled(true);
            CmdReset->setEnabled(true);
            optionenAktivieren(true);
            binden();
        }
        // Clicks on the options take effect again only after the programmatic choice.
        Schritte_bereit = true;
        if (start->isEnabled()) {
            // Window 1 is prepared with typid 0; if it cannot be prepared here, Start later tries
            // again through Pruefung_starten.
            fenster1Vorbereiten(0);
            start->setFocus();
        }
        break;
    }
    case 2:
        CmdFertig->setEnabled(false);
        CmdZurueck->setEnabled(false);
        CmdWeiter->setEnabled(false);
        CmdAbbrechen->setEnabled(false);
        FraPruefschritte->hide();
        fraSpeichern->show();
        fraSpeichern->raise();
        // The closing page unloads measurement window 1. Finish stays off until the result is
        // saved or deleted.
        if (Messfenster* w = Messfenster_Nr(1))
            Fenster_entladen(w);
        CmdWritechipcard->setFocus();
        break;
    default:
        break;
    }
    // Every step returns 0.
    return 0;
}

void frmPruef::leereCheckliste()
{
    G().ablauf.PruefStatus = 0;
    start->setEnabled(false);
    CmdReset->setEnabled(false);
    optionenAktivieren(false);
    // With the grid emptied and no current row, Start and Restart stay off.
    m_modell->setzen({});
    m_zeile = -1;
}

void frmPruef::binden()
{
    QString fehler;
    const auto s = PergRepository(m_db).schritte(m_AktPergID, &fehler);
    // A failed read is logged, and the grid shows no rows with no current row.
    if (!s)
        Log_schreiben(fehler);
    m_modell->setzen(s.value_or(QVector<Pergschritt>{}));
    m_zeile = m_modell->rowCount() > 0 ? 0 : -1;
    DataGrid1->formatieren();
    zeileZeigen();
}

void frmPruef::zeileZeigen()
{
    if (m_zeile < 0 || m_zeile >= m_modell->rowCount())
        return;
    DataGrid1->selectRow(m_zeile);
    // Column 2 is the first shown column.
    DataGrid1->setCurrentIndex(m_modell->index(m_zeile, 2));
}

void frmPruef::Prpl_Click(int Index)
{
    if (!Schritte_bereit)
        return;
    // The hidden third option only shows a message.
    if (Index == 2) {
        MsgBox(t("frmPruef_Msgbox"), Knoepfe::Ok, Symbol::Keins, {}, this);
        return;
    }
    Schritte_bereit = false;
    const Checkliste wahl = Index == 1 ? Checkliste::Eigene : Checkliste::OEM;
    Expansion e;
    // PergID is 0 after a failed or empty creation, so there is no run to switch.
    if (m_AktPergID == 0) {
        // The run went with an empty checklist: the switch creates it anew.
        e = PergRepository(m_db).anlegen(static_cast<qint64>(Zahlen::Val(lblGeraeteid->text())), wahl, filter(),
                                         QDateTime::currentDateTime());
    } else {
        e = PergRepository(m_db).wechseln(m_AktPergID, wahl, filter());
    }
    wahlZeigen(e.gewaehlt);
    // A failure keeps the previous PergID and its steps.
    if (!e.ok) {
        Log_schreiben(e.fehler);
        MsgBox(t("frmPruef_Msgbox4") + e.fehler, Knoepfe::Ok, Symbol::Fehler, {}, this);
        Schritte_bereit = true;
        return;
    }
    m_AktPergID = e.PergID;
    // leereCheckliste disables the options, which are then turned back on.
    if (e.schritte == 0) {
        leereCheckliste();
        // The options stay usable: another checklist may have steps.
        optionenAktivieren(true);
        Schritte_bereit = true;
        MsgBox(t("frmPruef_Msgbox2"), Knoepfe::Ok, Symbol::Keins, {}, this);
        return;
    }
    // With steps found, the run is marked as going, the grid is loaded, and Restart puts it back
    // to row 0.
    G().ablauf.PruefStatus = 1;
    binden();
    Schritte_bereit = true;
    CmdReset_Click();
}

void frmPruef::CmdReset_Click()
{
    // An empty nextstep makes the next Start begin at row 0 through Pruefung_starten.
    nextstep.clear();
    start->setText(t("frmPruef_Start"));
    m_zeile = m_modell->rowCount() > 0 ? 0 : -1;
    zeileZeigen();
    optionenAktivieren(true);
    // A resumed run keeps Back off, since Fortgesetzt stays set.
    CmdZurueck->setEnabled(!Fortgesetzt);
    // Start stays off without steps: there is nothing to run.
    start->setEnabled(m_zeile >= 0);
    // The run's stored measurements are deleted; with PergID 0 nothing is deleted.
    Messungen_loeschen();
}

bool frmPruef::fenster1Vorbereiten(double typid)
{
    // An inspection measures in the ordinary live window, whatever family is active. An unsaved
    // recording there is offered for saving first; one that could not be saved stays.
    if (!Aufnahme_vor_Neustart_sichern(Messfamilie::Gewoehnlich))
        return false;
    // Window 1 is started afresh for the given typid.
    Neue_Messung_starten(Messfamilie::Gewoehnlich, typid, 0);
    return true;
}

Messfenster* frmPruef::fenster1FuerRegler()
{
    // The typid comes from the hidden label, and window 1 is filled with the regulator's chip id,
    // serial number, device id and name.
    if (!fenster1Vorbereiten(Zahlen::Val(lbltypid->text())))
        return nullptr;
    Messfenster* w = Messfenster_Nr(1);
    if (w) {
        w->txtRegChipkarte->setText(txtChipcardid->text());
        w->txtRegSerienNr->setText(lblSNr2->text());
        w->reglerSetzen(lblGeraeteid->text());
        w->txtRegEig->setText(txtName->text());
    }
    return w;
}

bool frmPruef::Pruefung_starten()
{
    if (!fenster1FuerRegler())
        return false;
    m_zeile = m_modell->rowCount() > 0 ? 0 : -1;
    zeileZeigen();
    Fenster_aktivieren(this);
    // The options are locked while the steps run.
    optionenAktivieren(false);
    CmdZurueck->setEnabled(false);
    return true;
}

void frmPruef::start_Click()
{
    // Start goes off at once; the next-row and failure paths turn it back on.
    start->setEnabled(false);
    if (m_modell->rowCount() == 0)
        return;
    // The run goes on at nextstep, whichever row the user clicked meanwhile.
    if (!nextstep.isEmpty() && m_modell->text(m_zeile, Pruefung::kSchritt) != nextstep) {
        // For example, if nextstep is the step of row 3 and the user selected row 1, m_zeile is
        // set back to 3.
        for (int i = 0; i < m_modell->rowCount(); ++i) {
            if (m_modell->text(i, Pruefung::kSchritt) == nextstep) {
                m_zeile = i;
                break;
            }
        }
    }
    // Window 1 kept a recording that was to be saved and could not be: the run waits for Start.
    if (nextstep.isEmpty() && !Pruefung_starten()) {
        start->setEnabled(true);
        return;
    }
    zeileZeigen();
    ausfuehren();
}

QString frmPruef::frage(const QString& text, const QString& ja, const QString& nein)
{
    // Yes yields ja; every other answer yields nein.
    return MsgBox(text, Knoepfe::YesNo, Symbol::Frage, {}, this) == Antwort::Yes ? ja : nein;
}

void frmPruef::ausfuehren()
{
    // The row's method id selects the action, and its Bez column gives the question text.
    const QString m = m_modell->text(m_zeile, Pruefung::kMethodenid).trimmed();
    const QString frageText = m_modell->text(m_zeile, Pruefung::kBez);
    auto urteil = [&](const QString& r) { Spalten_setzen({{Pruefung::kR1, r}}); };
    if (m == QLatin1String("4")) {
        // Method 4 uses the live window with its regulator button off. If the window cannot be
        // prepared, Start is turned back on.
        if (Messfenster* w = fenster1FuerRegler()) {
            w->Reglerknopf_aktivieren(false);
            Fenster_aktivieren(w);
        } else {
            start->setEnabled(true);
        }
    } else if (m == QLatin1String("2") || m == QLatin1String("5") || m == QLatin1String("8")
               || m == QLatin1String("9")) {
        // The verdict is OK or the Msgbox1 text, and then the run moves to the next row.
        urteil(frage(frageText, QStringLiteral("OK"), t("Msgbox1")));
        Datagrid_Naechste_Zeile();
    } else if (m == QLatin1String("1")) {
        // Methods 1, 3 and 12 open their own windows and do not move the row here.
        mBarTest_zeigen();
    } else if (m == QLatin1String("3")) {
        FlowTest_zeigen();
    } else if (m == QLatin1String("10") || m == QLatin1String("11")) {
        // Methods 10 and 11 ask a fixed question instead of the row's text.
        urteil(frage(t("frmPruef_Msgbox1"), t("Msgbox2"), t("Msgbox3")));
        Datagrid_Naechste_Zeile();
    } else if (m == QLatin1String("7")) {
        urteil(frage(frageText, t("Msgbox2"), t("Msgbox3")));
        Datagrid_Naechste_Zeile();
    } else if (m == QLatin1String("6")) {
        urteil(frage(frageText, t("Msgbox2"), t("Msgbox3")));
        // Method 6 ends the run right after its verdict, even when rows remain.
        Test_beenden();
    } else if (m == QLatin1String("12")) {
        frmSondermessungen_zeigen(Sondermessung_Aufruf::Schritt);
    }
    // Any other method does nothing; Start stays off until Restart.
}

void frmPruef::Datagrid_Naechste_Zeile()
{
    // At the last row the run ends. For example, with 5 rows and m_zeile 4, 4 + 1 ≥ 5.
    if (m_zeile + 1 >= m_modell->rowCount()) {
        Test_beenden();
        start->setFocus();
        return;
    }
    ++m_zeile;
    zeileZeigen();
    // The step name is kept, so Start resumes here even after the user selects another row.
    nextstep = m_modell->text(m_zeile, Pruefung::kSchritt);
    start->setText(t("frmPruef_Startschritt").trimmed() + u' ' + nextstep);
    start->setEnabled(true);
    start->setFocus();
}

void frmPruef::Test_beenden()
{
    // The final result is the verdict of the row the run ended on.
    lblEndergebnis->setText(m_modell->text(m_zeile, Pruefung::kR1));
    CmdReset->setEnabled(false);
    // PruefStatus 2 marks the run as ended; closeEvent then stores status -1 for it.
    G().ablauf.PruefStatus = 2;
    start->setText(t("frmPruef_Ende"));
    start->setEnabled(false);
    CmdWeiter->setEnabled(true);
    CmdZurueck->setEnabled(false);
    CmdAbbrechen->setEnabled(false);
    nextstep.clear();
}

// --- the run as other windows reach it ---

QString frmPruef::Spalte(int n) const
{
    return m_modell->text(m_zeile, n);
}

bool frmPruef::Spalten_setzen(const Spaltenwerte& werte)
{
    // Without a current row nothing is stored or shown.
    if (m_zeile < 0 || m_zeile >= m_modell->rowCount())
        return false;
    // The values are shown even if storing failed; the return value reports only the store.
    const bool ok = Spalten_ablegen(m_db, werte);
    Spalten_anzeigen(werte);
    return ok;
}

bool frmPruef::Spalten_ablegen(QSqlDatabase& db, const Spaltenwerte& werte) const
{
    if (m_zeile < 0 || m_zeile >= m_modell->rowCount())
        return false;
    QString fehler;
    // The database record is the current row's rowid.
    const bool ok = PergRepository::Spalten_schreiben(db, m_modell->zeilen()[m_zeile].rowid, werte, &fehler);
    if (!ok)
        Log_schreiben(fehler);
    return ok;
}

void frmPruef::Spalten_anzeigen(const Spaltenwerte& werte)
{
    for (const auto& [n, text] : werte)
        m_modell->setText(m_zeile, n, text);
}

QString frmPruef::Messungsbox(int n) const
{
    // An index out of range gives an empty text.
    return n >= 0 && n < static_cast<int>(txtMessung.size()) ? txtMessung[static_cast<size_t>(n)]->text() : QString();
}

void frmPruef::Messungsbox_setzen(int n, const QString& text)
{
    if (n >= 0 && n < static_cast<int>(txtMessung.size()))
        txtMessung[static_cast<size_t>(n)]->setText(text);
}

QString frmPruef::Sensor3Bez() const
{
    return lblSensor3Bez->text();
}

QString frmPruef::Sensor3Einheit() const
{
    return lblSensor3Einheit->text();
}

void frmPruef::Sensor3_setzen(const QString& bez, const QString& einheit)
{
    lblSensor3Bez->setText(bez);
    lblSensor3Einheit->setText(einheit);
}

// --- closing page, delete, close, resume ---

void frmPruef::CmdWeiter_Click()
{
    // From step 1, Next leads to the closing page.
    Access(Schritt + 1);
}

void frmPruef::CmdZurueck_Click()
{
    // Back never goes below 0, and from step 1 it returns to the hand-over window.
    if (Schritt > 0)
        --Schritt;
    Access(Schritt);
}

void frmPruef::CmdPruefergebnis_speichern_Click()
{
    // Stores the final result text, and shows the database's last error on failure.
    if (!PergRepository(m_db).Endergebnis_speichern(m_AktPergID, lblEndergebnis->text())) {
        MsgBox(t("frmPruef_Msgbox4") + m_db.lastError().text(), Knoepfe::Ok, Symbol::Fehler, {}, this);
        return;
    }
    lblPruefliste_gespeichert->show();
    CmdFertig->setEnabled(true);
    CmdPruefergebnis_loeschen->setEnabled(false);
    CmdPruefergebnis_speichern->setEnabled(false);
}

void frmPruef::CmdPruefergebnis_loeschen_Click()
{
    // -1 deletes whatever the run's status.
    Pruefergebnis_loeschen(-1);
    lblPruefliste_geloescht->show();
    CmdFertig->setEnabled(true);
    CmdPruefergebnis_loeschen->setEnabled(false);
    CmdPruefergebnis_speichern->setEnabled(false);
}

void frmPruef::Pruefergebnis_loeschen(int Immer)
{
    // With Immer 0, the run is deleted only while it is going.
    if (Immer == 0 && G().ablauf.PruefStatus != 1)
        return;
    // The measurements are removed before the run itself.
    Messungen_loeschen();
    if (m_AktPergID != 0 && !PergRepository(m_db).Perg_loeschen(m_AktPergID))
        Log_schreiben(m_db.lastError().text());
    m_modell->setzen({});
    m_zeile = -1;
    G().ablauf.PruefStatus = 0;
}

void frmPruef::Messungen_loeschen()
{
    // With no run there is nothing to delete.
    if (m_AktPergID == 0)
        return;
    // Each returned text is a failure, and each is logged.
    for (const QString& f : PergRepository(m_db).Messungen_loeschen(m_AktPergID, G().cfg.Pufferverzeichnis))
        Log_schreiben(f);
}

void frmPruef::nebenfensterSchliessen()
{
    if (Messfenster* w = Messfenster_Nr(1))
        Fenster_entladen(w);
    if (G().fenster.AnalyseFenster.size() > 1)
        if (QWidget* a = G().fenster.AnalyseFenster[1].data())
            Fenster_entladen(a);
    // The wizard closes this window in turn when it unloads; it finds it closed already.
    if (QWidget* v = fPruefVorlauf.data()) {
        fPruefVorlauf.clear();
        Fenster_entladen(v);
    }
}

void frmPruef::closeEvent(QCloseEvent* e)
{
    // A second close goes straight through without asking or storing again.
    if (m_geschlossen) {
        QWidget::closeEvent(e);
        return;
    }
    Ablauf& a = G().ablauf;
    if (a.PruefStatus == 1) {
        // Any answer but Yes deletes the run, so nothing is stored for it.
        if (MsgBox(t("Pruefchip_Msgbox12"), Knoepfe::YesNo, Symbol::Frage, {}, this) != Antwort::Yes) {
            Pruefergebnis_loeschen(0);
            a.PruefStatus = 0;
        }
    }
    if (a.PruefStatus != 0 && m_AktPergID != 0) {
        // An ended run stores -1. Otherwise the PrID of the current row becomes the resume point
        // that Pruefbericht_aufrufen searches for.
        const qint64 status =
            a.PruefStatus == 2 ? -1 : static_cast<qint64>(Zahlen::Val(m_modell->text(m_zeile, Pruefung::kPrID)));
        if (!PergRepository(m_db).Abschluss_speichern(m_AktPergID, lblEndergebnis->text(), status))
            Log_schreiben(m_db.lastError().text());
    }
    // PruefStatus is always 0 after a close, so a new run may start.
    a.PruefStatus = 0;
    m_geschlossen = true;
    // A closed window is no longer the loaded one, even before it is deleted.
    Einzelfenster::vergessen(this);
    if (Pruefung::fPruefung() == this)
        Pruefung::fPruefung_setzen(nullptr);
    nebenfensterSchliessen();
    QWidget::closeEvent(e);
}

void frmPruef::Pruefbericht_aufrufen(double PergID)
{
    m_AktPergID = static_cast<qint64>(PergID);
    PergRepository repo(m_db);
    const auto k = repo.kopf(m_AktPergID);
    // Without a run head, only an error message is shown.
    if (k) {
        // Set before Access(1), so Access does not create a new run over the resumed one.
        G().ablauf.PruefStatus = 1;
        txtChipcardid->setText(k->ChipID);
        lblUserID->setText(k->EigentuemerID);
        if (!k->Name.isEmpty())
            txtName->setText(k->Name);
        lblGeraeteid->setText(k->GeraeteID);
        lbltypid->setText(k->typid);
        lblSNr2->setText(k->SerienNr);
        // Access(1) shows the steps page, binden loads the stored steps, and Pruefung_starten
        // prepares window 1.
        Access(1);
        binden();
        Pruefung_starten();

        // Find the stored step; remember the last measurement up to it.
        int gefunden = -1;
        QString messid;
        // Walks the rows up to the resume point, keeping the last non-zero measurement id met on
        // the way, the match included.
        for (int i = 0; i < m_modell->rowCount(); ++i) {
            const QString mid = m_modell->text(i, Pruefung::kMessid);
            if (!mid.isEmpty() && mid != QLatin1String("0"))
                messid = mid;
            // A run never closed has no resume point: it goes on at its first step.
            if (!k->status || m_modell->text(i, Pruefung::kPrID) == QString::number(*k->status)) {
                gefunden = i;
                break;
            }
        }
        if (gefunden < 0) {
            // With no matching row, the message names the PrID that was searched for.
            MsgBox(t("frmPruef_Msgbox3") + QStringLiteral(" (PrID %1)").arg(k->status.value_or(0)), Knoepfe::Ok,
                   Symbol::Fehler, {}, this);
        } else {
            m_zeile = gefunden;
            zeileZeigen();
            // With nextstep set, Start goes on at this row instead of restarting from row 0.
            nextstep = m_modell->text(m_zeile, Pruefung::kSchritt);
            start->setText(t("frmPruef_Startschritt").trimmed() + u' ' + nextstep);
            start->setEnabled(true);
            CmdReset->setEnabled(true);
            if (!messid.isEmpty()) {
                // Boxes 1 to 8 are filled from the last stored measurement.
                if (const auto w = repo.messung(messid.toLongLong()))
                    for (int n = 1; n <= 8; ++n)
                        txtMessung[static_cast<size_t>(n)]->setText(w->txt[static_cast<size_t>(n)]);
            }
        }
    } else {
        MsgBox(t("frmPruef_Msgbox3"), Knoepfe::Ok, Symbol::Fehler, {}, this);
    }
    // Fortgesetzt keeps Back off from now on, including after Restart.
    Fortgesetzt = true;
    CmdZurueck->setEnabled(false);
}

// --- chip card ---

void frmPruef::CmdWritechipcard_Click()
{
    using F = Chipkartensatz::Feld;
    // A run that had ended when another regulator was handed over stays in the window: its
    // results belong to the run's regulator and never go onto another regulator's card.
    if (m_AktPergID != 0) {
        const auto k = PergRepository(m_db).kopf(m_AktPergID);
        // A missing run head or a different device id stops the write.
        if (!k || k->GeraeteID != lblGeraeteid->text()) {
            MsgBox(t("Regulator_Msgbox4"), Knoepfe::Ok, Symbol::Keins, {}, this);
            return;
        }
    }
    QByteArray gelesen;
    // A non-zero code stops the write and shows the card's error text.
    const int32_t code = Chipkarte::Lesen(gelesen);
    if (code != 0) {
        MsgBox(Chipkarte::Fehlertext(code), Knoepfe::Ok, Symbol::Fehler, {}, this);
        return;
    }
    const Chipkartensatz karte = Chipkartensatz::ausBytes(gelesen);
    const QString Karten_Chipnummer = karte.text(F::Chipnummer);
    const QString Karten_OEM = karte.text(F::OEM);
    // A card without a chip number or OEM is refused.
    if (Karten_Chipnummer.isEmpty() || Karten_OEM.isEmpty()) {
        MsgBox(t("Regulator_Msgbox3"), Knoepfe::Ok, Symbol::Keins, {}, this);
        return;
    }
    // The window's chip id must equal the card's OEM followed by its chip number. For example, OEM
    // AB and chip number 123 need AB123.
    if (txtChipcardid->text() != Karten_OEM + Karten_Chipnummer) {
        MsgBox(t("Regulator_Msgbox4"), Knoepfe::Ok, Symbol::Keins, {}, this);
        return;
    }
    // The record is built afresh. Only Rest and Kaufdatum are carried over raw from the card as
    // read; the other fields come from the window.
    Chipkartensatz s;
    s.setText(F::OEM, Karten_OEM);
    s.setText(F::RevisorID, G().ident.Stationsnummer);
    s.setText(F::NameCC, txtName->text());
    s.setText(F::SNR2, lblSNr2->text());
    s.setText(F::Atemmin, kartenzahl(txtMessung[2]->text()));
    s.setText(F::Atemmax, kartenzahl(txtMessung[3]->text()));
    s.setText(F::Mittelmin, kartenzahl(txtMessung[4]->text()));
    s.setText(F::Mittelmax, kartenzahl(txtMessung[5]->text()));
    s.setText(F::Flasche, kartenzahl(txtMessung[6]->text()));
    // Arbeit comes from box 8 and Cpoint from box 7.
    s.setText(F::Arbeit, kartenzahl(txtMessung[8]->text()));
    s.setText(F::Cpoint, kartenzahl(txtMessung[7]->text()));
    s.setText(F::Datum, kartendatum(txtMessung[1]->text()));
    s.setText(F::Chipnummer, Karten_Chipnummer);
    s.setText(F::EigentuemerID, lblUserID->text());
    s.setText(F::typid, lbltypid->text());
    s.setRoh(F::Rest, karte.roh(F::Rest));
    s.setText(F::Sensor3Einheit, lblSensor3Einheit->text());
    s.setText(F::Sensor3bez, lblSensor3Bez->text());
    s.setRoh(F::Kaufdatum, karte.roh(F::Kaufdatum));
    QString grund;
    // Writes and checks the card. On failure the reason is shown, or the code's text when no
    // reason is given.
    const int32_t r = Chipkarte::Schreiben_und_pruefen(s, &grund);
    if (r != 0) {
        MsgBox(grund.isEmpty() ? Chipkarte::Fehlertext(r) : grund, Knoepfe::Ok, Symbol::Fehler, {}, this);
        return;
    }
    // The note appears only after a successful write and check.
    lblChipkarte_gespeichert->show();
}
