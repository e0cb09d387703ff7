/*
 * Builds the regulator record window: an editor binds its fields to the columns of a regulator
 * repository, a record bar does moving, new and cancel, and an Octopus panel shows linked
 * regulators. The window has its own database connection. laden checks the rights, opens the rows,
 * binds the fields, applies the field rules and lets modusLaden place the window according to
 * G().ablauf.Regler_Aufrufer. The editor's hooks tie the parts together: after a move,
 * nachBewegung clears the card panel and reapplies the field rules; on the first edit,
 * ersteAenderung stamps the row; before writing, the chip card is updated. A new regulator runs
 * from cmdAdd_Click to speichern or cancel, while an edited existing row is written by the editor
 * and on close. One instance is registered through Einzelfenster; frmRegulators_fuerPruefchip
 * opens a fresh one for a chip id and can block until it hides or is destroyed.
 */
#include "regulators/frmRegulators.h"

#include "core/Datenbank.h"
#include "core/Datensatzleiste.h"
#include "core/Datumsfeld.h"
#include "core/Dialoge.h"
#include "core/Einzelfenster.h"
#include "core/Feldpruefung.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Nachbardienste.h"
#include "core/Rechte.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "devices/Chipkarte.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "platform/Files.h"
#include "regulators/Feldregeln.h"
#include "regulators/Leserpruefung.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulatorSearch.h"
#include "regulators/frmSearchadress.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using Fensterbau::element;
using Fensterbau::knopf;
using Fensterbau::label;
using Fensterbau::reihe;

namespace {

// Column names used in several places.
const QString kGeraeteID = QStringLiteral("GeraeteID");
const QString kEigentuemerID = QStringLiteral("EigentuemerID");
const QString kChipID = QStringLiteral("ChipID");

} // namespace

frmRegulators::frmRegulators(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmRegulators"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The connection name for this window alone. The destructor closes it only after the editor
    // and the repository are gone.
    m_verbindung = QStringLiteral("frmRegulators");
    m_repo = std::make_unique<ReglerRepository>(DB_oeffnen(m_verbindung), G().ident.Stationsnummer);
    m_editor = new Datensatzeditor(*m_repo, QStringLiteral("%1/ %2"), this);
    // The hooks run this window's steps after a move, on the first change of a row and before a
    // row is written.
    m_editor->nachBewegung = [this] { nachBewegung(); };
    m_editor->ersteAenderung = [this] { ersteAenderung(); };
    m_editor->vorSchreiben = [this] { Chipkarte_aktualisieren(); };
    aufbauen();
}

frmRegulators::~frmRegulators()
{
    // A window that goes without its close (the program ends with it open) still keeps the
    // change of the shown regulator; there is no one left to ask, so a failure goes to the log.
    // Nor is the card written now: no one would see its messages.
    if (m_Karte_neu_schreiben && m_editor && m_editor->geaendert())
        Log_schreiben(QStringLiteral("frmRegulators: chip card not rewritten: ") + m_editor->wert(kChipID).toString());
    m_Karte_neu_schreiben = false;
    // A new, unsaved row is not written here; only an existing row's change is.
    if (m_editor && !m_editor->istNeu() && !m_editor->schreiben())
        Log_schreiben(QStringLiteral("frmRegulators: ") + m_editor->fehler().text());
    // The editor uses the repository; both go before the connection is removed.
    delete m_editor;
    m_editor = nullptr;
    m_repo.reset();
    DB_schliessen(m_verbindung);
}

Datumsfeld* frmRegulators::datumsfeld(int index) const
{
    // Valid only for indexes 5 and 6, the two fields aufbauen creates as Datumsfeld. at() throws
    // for an index outside the array.
    return static_cast<Datumsfeld*>(txtfields.at(index));
}

void frmRegulators::aufbauen()
{
    // The two date fields exist before reihe handles the array, and datumsfeld() relies on them
    // being Datumsfeld.
    for (int i : {5, 6})
        txtfields[i] = new Datumsfeld(Datumsmaske::vierstellig(), QStringLiteral("frm_Regulators3"), this);
    reihe(txtfields, this, "txtfields");
    reihe(lblLabels, this, "lblLabels");
    for (int i : {8, 4, 2, 11})
        txtfields[i]->setMaxLength(50);
    // The description field takes up to 250 characters; the serial numbers, the chip id and
    // HauptreglerID take up to 50 each.
    txtfields[1]->setMaxLength(250);
    // The chip id cannot be typed; cmdAdd_Click sets it for a "Newchipid" caller.
    txtfields[2]->setReadOnly(true);
    {
        // The interval in months: the setting's digits are typed, but no group separator, which
        // would let "1.000" through as 1000 where the stored number reads it as 1.
        auto* monate = new QIntValidator(0, 9999, txtfields[9]);
        QLocale l = monate->locale();
        l.setNumberOptions(l.numberOptions() | QLocale::RejectGroupSeparator);
        monate->setLocale(l);
        txtfields[9]->setValidator(monate);
    }
    // These fields stay hidden but are bound in laden: EigentuemerID (0), GeraeteID (7),
    // created_date (3), updated_date (10) and HauptreglerID (11). Code reads them, as
    // Username_suchen does with field 0.
    for (int i : {0, 7, 3, 10, 11})
        txtfields[i]->hide();

    // Editable lists that never insert what is typed. Typing offers case-insensitive matches on
    // the start of an entry, and typlisteVerlassen refuses text that matches no entry.
    const auto typliste = [this](const char* name) {
        auto* c = element<QComboBox>(this, name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
        c->completer()->setFilterMode(Qt::MatchStartsWith);
        c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        c->setMinimumContentsLength(24);
        return c;
    };
    ComTypen = typliste("ComTypen");
    Comtypen1 = typliste("Comtypen1");
    chkbenachrichtigt = element<QCheckBox>(this, "chkbenachrichtigt");
    TxtUserFirma = element<QLineEdit>(this, "TxtUserFirma");
    txtUsername = element<QLineEdit>(this, "txtUsername");
    // Filled only by Username_suchen from the owner key, never typed.
    for (QLineEdit* e : {TxtUserFirma, txtUsername}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    cmdAdd = knopf(this, "cmdAdd");
    cmdDelete = knopf(this, "cmdDelete");
    CmdSearch = knopf(this, "CmdSearch");
    cmdUpdate = knopf(this, "cmdUpdate");
    cmdCancel = knopf(this, "cmdCancel");
    cmdClose = knopf(this, "cmdClose");
    CmdCustomerselect = knopf(this, "CmdCustomerselect");
    cmdNewCustomer = knopf(this, "cmdNewCustomer");
    CmdTakeRegulator = knopf(this, "CmdTakeRegulator");
    CmdChipkarte = knopf(this, "CmdChipkarte");
    CmdOctopus_zuweisen = knopf(this, "CmdOctopus_zuweisen");
    CmdOctopusStatus_aufheben = knopf(this, "CmdOctopusStatus_aufheben");
    // The record bar works on the editor, so it is built after it.
    m_leiste = Datensatzleiste::fuer(*this, *m_editor);
    lblOctopus = label(this, "lblOctopus");
    lblOctopus->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000"));
    lblOcRegler = label(this, "lblOcRegler");
    lblOcStatus = label(this, "lblOcStatus");
    lblOctopusID = label(this, "lblOctopusID");
    lblOctopusID->hide();
    LabelStern = label(this, "LabelStern");

    // Layout: the record in a grid, the owner and Octopus lines below it, then moving and the
    // record buttons.
    auto* g = new QGridLayout;
    g->addWidget(lblLabels[8], 0, 0);
    g->addWidget(txtfields[8], 0, 1);
    g->addWidget(lblLabels[9], 0, 2);
    g->addWidget(ComTypen, 0, 3);
    g->addWidget(lblLabels[13], 1, 0);
    g->addWidget(txtfields[4], 1, 1);
    g->addWidget(lblLabels[12], 1, 2);
    g->addWidget(Comtypen1, 1, 3);
    g->addWidget(lblLabels[1], 2, 0);
    g->addWidget(txtfields[1], 2, 1, 1, 3);
    g->addWidget(lblLabels[2], 3, 0);
    g->addWidget(txtfields[2], 3, 1);
    g->addWidget(lblLabels[5], 4, 0);
    g->addWidget(txtfields[5], 4, 1);
    g->addWidget(lblLabels[6], 4, 2);
    g->addWidget(txtfields[6], 4, 3);
    auto* intervall = new QHBoxLayout;
    intervall->addWidget(txtfields[9]);
    intervall->addWidget(lblLabels[15]);
    txtfields[9]->setMaximumWidth(60);
    g->addWidget(lblLabels[14], 5, 0);
    g->addLayout(intervall, 5, 1);
    g->addWidget(lblLabels[16], 5, 2);
    g->addWidget(chkbenachrichtigt, 5, 3);
    g->addWidget(lblLabels[4], 6, 0);
    g->addWidget(TxtUserFirma, 6, 1, 1, 2);
    g->addWidget(CmdCustomerselect, 6, 3);
    g->addWidget(lblLabels[11], 7, 0);
    g->addWidget(txtUsername, 7, 1, 1, 2);
    g->addWidget(cmdNewCustomer, 7, 3);
    auto* octopus = new QGridLayout;
    octopus->addWidget(lblOctopus, 0, 0);
    octopus->addWidget(lblOcRegler, 1, 0);
    octopus->addWidget(lblOcStatus, 1, 1, 2, 1);
    octopus->addWidget(CmdOctopus_zuweisen, 0, 2);
    octopus->addWidget(CmdOctopusStatus_aufheben, 1, 2);
    octopus->setColumnStretch(1, 1);
    g->addLayout(octopus, 8, 0, 1, 4);
    g->addWidget(LabelStern, 9, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    txtfields[5]->setMaximumWidth(110);
    txtfields[6]->setMaximumWidth(110);

    QHBoxLayout* knoepfe = Fensterbau::knopfleiste(
        {cmdAdd, cmdUpdate, cmdCancel, cmdDelete, CmdSearch, CmdChipkarte, CmdTakeRegulator}, {cmdClose});

    // Builds Frame1, which the layout below adds, so it must run first.
    panelAufbauen();

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(Frame1);
    v->addStretch(1);
    v->addLayout(m_leiste->reihe());
    v->addLayout(knoepfe);

    // Tab order follows the record: second stage, first stage, description, dates, interval.
    setTabOrder(txtfields[8], ComTypen);
    setTabOrder(ComTypen, txtfields[4]);
    setTabOrder(txtfields[4], Comtypen1);
    setTabOrder(Comtypen1, txtfields[1]);
    setTabOrder(txtfields[1], txtfields[5]);
    setTabOrder(txtfields[5], txtfields[6]);
    setTabOrder(txtfields[6], txtfields[9]);
    setTabOrder(txtfields[9], chkbenachrichtigt);

    // Save and Cancel appear only for a new regulator. laden shows Take only when a caller tag is
    // set, and Felder_sperren decides on the Octopus lift button.
    cmdUpdate->hide();
    cmdCancel->hide();
    CmdTakeRegulator->hide();
    CmdOctopusStatus_aufheben->hide();
    lblOctopus->hide();

    Fensterbau::klicks(this, {{cmdAdd, &frmRegulators::cmdAdd_Click}, {cmdUpdate, &frmRegulators::cmdUpdate_Click},
                              {cmdCancel, &frmRegulators::cmdCancel_Click},
                              {cmdDelete, &frmRegulators::cmdDelete_Click},
                              {CmdSearch, &frmRegulators::CmdSearch_Click},
                              {CmdCustomerselect, &frmRegulators::CmdCustomerselect_Click},
                              {cmdNewCustomer, &frmRegulators::cmdNewCustomer_Click},
                              {CmdChipkarte, &frmRegulators::CmdChipkarte_Click},
                              {CmdTakeRegulator, &frmRegulators::CmdTakeRegulator_Click},
                              {CmdOctopus_zuweisen, &frmRegulators::CmdOctopus_zuweisen_Click},
                              {CmdOctopusStatus_aufheben, &frmRegulators::CmdOctopusStatus_aufheben_Click}});
    // Close goes through closeEvent, which checks the dates and writes or asks.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Every change of the owner field, also by code, shows the owner (and moves its rights row
    // when a picker wrote it).
    connect(txtfields[0], &QLineEdit::textChanged, this, [this] { Username_suchen(); });

    // The type lists stamp the row at every change the user makes.
    for (QComboBox* c : {ComTypen, Comtypen1})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // Changes made by code under a CodeSperre, such as filling the lists in laden, do not
            // stamp the row, and nothing is stamped without a current row.
            if (!m_editor->durchCode() && m_editor->aufZeile())
                m_editor->setzen(QStringLiteral("updated_date"), DB_Jetzt());
        });
    // A first-stage type the user chose reaches the first Octopus at once.
    connect(Comtypen1, &QComboBox::activated, this, [this] {
        m_Typ1_geaendert = true;
        Octopus_Typ_uebernehmen();
    });

    // Checks before the focus leaves a field.
    new Feldpruefung(txtfields[8], [this] {
        if (m_Neuanlage || !txtfields[8]->text().isEmpty())
            return true;
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox8")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
        txtfields[8]->setFocus();
        return false;
    });
    // A manufacture date on a row whose chip id fremdeKarte flags for the own OEM needs a Yes; No
    // keeps the focus in the field.
    datumsfeld(5)->nachPruefung = [this] {
        if (!datumsfeld(5)->datum() || !fremdeKarte(m_editor->wert(kChipID).toString(), G().ident.EigeneOEM))
            return true;
        return Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox16")), Dialoge::Knoepfe::YesNo,
                               Dialoge::Symbol::Frage, {}, this)
            == Dialoge::Antwort::Yes;
    };
    new Feldpruefung(ComTypen, [this] { return typlisteVerlassen(ComTypen); });
    new Feldpruefung(Comtypen1, [this] { return typlisteVerlassen(Comtypen1); });
    // Cancel drops the new row with whatever was typed into it: no field check may hold it up.
    Feldpruefung::ohnePruefung(cmdCancel);
}

// Empty text passes. Otherwise the text must equal an entry, ignoring case, and that entry is
// selected: typing "abc" selects an entry "ABC". Text that matches no entry shows a message, takes
// the focus back and refuses.
bool frmRegulators::typlisteVerlassen(QComboBox* liste)
{
    const QString t = liste->currentText();
    if (t.isEmpty())
        return true;
    const int i = liste->findText(t, Qt::MatchFixedString);
    if (i >= 0) {
        if (i != liste->currentIndex())
            liste->setCurrentIndex(i);
        return true;
    }
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Msgbox6")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    liste->setFocus();
    return false;
}

void frmRegulators::beschriften()
{
    Fensterbau::texte({{this, "Regulators_Caption"}, {cmdAdd, "Regulators_Neu"}, {cmdDelete, "Regulators_Loeschen"},
                       {CmdSearch, "Regulators_Suchen"}, {cmdUpdate, "Regulators_Speichern"},
                       {cmdCancel, "Regulators_Abbrechen"}, {cmdClose, "Regulators_Schliessen"},
                       {CmdCustomerselect, "Regulators_Kunde_Auswaehlen"}, {cmdNewCustomer, "Regulators_Neuer_Kunde"},
                       {CmdTakeRegulator, "Regulators_Regler_uebernehmen"}, {CmdChipkarte, "Regulators_Chipkarte"},
                       {CmdOctopusStatus_aufheben, "Regulators_Octopusstatus_aufheben"},
                       {lblOctopus, "Regulators_Octopus"}, {lblLabels[12], "Regulators_Regulatortyp"},
                       {lblLabels[13], "Regulators_Seriennummer_1Stufe"}, {lblLabels[1], "Regulators_Beschreibung"},
                       {lblLabels[5], "Regulators_Herstellungsdatum"}, {lblLabels[6], "Regulators_Letzter_Check"},
                       {lblLabels[4], "Regulators_Besitzer_Firma"}, {lblLabels[11], "Regulators_Besitzer_Name"},
                       {lblLabels[14], "Regulators_Checkintervall"}, {lblLabels[15], "Regulators_Jahre"},
                       {lblLabels[16], "Regulators_benachrichtigt"}, {lblLabels[2], "Regulators_ChipkartenNr"},
                       {lblLabels[0], "Regulators_Oem"}, {lblLabels[3], "Regulators_Erstellungsdatum"},
                       {LabelStern, "Regulators_Stern"}});
    // The two fields a new regulator needs are marked.
    lblLabels[8]->setText(Sprache::t("Regulators_Seriennummer_ZweiteStufe") + u'*');
    lblLabels[9]->setText(Sprache::t("Regulators_Regulatortyp") + u'*');
    // Reapplies the Octopus mode so that its captions are set once the texts exist.
    octopusModusSetzen(m_Octopusmodus);
    panelBeschriften();
    // The labels of the hidden fields are hidden too.
    lblLabels[3]->hide();
    for (int i : {7, 10})
        lblLabels[i]->hide();
    lblOcRegler->clear();
    lblOcStatus->clear();
}

// Returns false only when the rights check fails, and the callers then delete the window. A table
// that cannot be read still returns true, with every field locked.
bool frmRegulators::laden()
{
    // Size and place: centred on the main window.
    resize(Twips::px(9600), Twips::px(5295));
    // Resets the flag that marks a first-stage type chosen by the user.
    m_Typ1_geaendert = false;

    // Rights test.
    if (!ZutrittCheck(13, 0, 0, false))
        return false;

    // The rows; a table that cannot be read leaves the window empty and locked.
    const bool offen = m_editor->oeffnen();

    // Fields bound to the row; the type lists.
    {
        // Under the lock, adding list items and binding fields do not count as user changes (see
        // the type-list handler).
        Datensatzeditor::CodeSperre sperre(*m_editor);
        // Each entry shows tbez and keeps typid as its data.
        for (const auto& typ : m_repo->typen(false))
            ComTypen->addItem(typ.tbez, typ.typid);
        for (const auto& typ : m_repo->typen(true))
            Comtypen1->addItem(typ.tbez, typ.typid);
        // Field index → column. Indexes 5 and 6 are bound through datumsfeld as date fields, the
        // rest as plain boxes.
        const std::array<std::pair<int, const char*>, 12> spalten{{{8, "SerienNr"},
                                                                   {4, "SerienNr1"},
                                                                   {2, "ChipID"},
                                                                   {1, "bez"},
                                                                   {9, "Checkintervall"},
                                                                   {0, "EigentuemerID"},
                                                                   {7, "GeraeteID"},
                                                                   {3, "created_date"},
                                                                   {10, "updated_date"},
                                                                   {11, "HauptreglerID"},
                                                                   {5, "erstellt"},
                                                                   {6, "geprueft"}}};
        for (const auto& [i, spalte] : spalten) {
            if (i == 5 || i == 6)
                m_editor->binden(datumsfeld(i), QLatin1String(spalte));
            else
                m_editor->binden(txtfields[i], QLatin1String(spalte));
        }
        m_editor->binden(chkbenachrichtigt, QStringLiteral("benachrichtigt"));
        m_editor->binden(ComTypen, QStringLiteral("typid"));
        m_editor->binden(Comtypen1, QStringLiteral("typid1"));
    }

    // The field rules of the current row; an empty table locks every field.
    Felder_sperren();
    // cmdAdd_Click unlocks the fields again for the first new row.
    m_Tabelle_leer = !offen || m_editor->anzahl() == 0;
    if (m_Tabelle_leer)
        AlleFelderSperren(true);

    // Captions.
    beschriften();

    // The chip card reader probe.
    CmdChipkarte->setEnabled(G().cfg.Chipkarte_aktiv);
    // When the card feature is on but the reader probe fails, the card button stays disabled.
    if (G().cfg.Chipkarte_aktiv && !Leserpruefung::Leser_pruefen())
        CmdChipkarte->setEnabled(false);

    // The caller's mode.
    if (!G().ablauf.Regler_Aufrufer.isEmpty())
        CmdTakeRegulator->show();
    // Runs after the captions and bindings, because it may search, move or start a new row.
    modusLaden();

    // Show the current row; a search that found nothing leaves the window on the last row.
    if (!m_Neuanlage) {
        // letzte() moves the editor, whose nachBewegung hook is this window's nachBewegung. When
        // no move happens it is called directly, so the status and the field rules match the shown
        // row.
        if (!m_editor->aufZeile() && m_editor->anzahl() > 0)
            m_editor->letzte();
        else
            nachBewegung();
    }

    if (!m_Neuanlage && txtfields[8]->isEnabled())
        txtfields[8]->setFocus();
    // Centred on the main measurement window when there is one, else left where it was placed.
    if (QWidget* haupt = Messhauptfenster() ? Messhauptfenster()->widget() : nullptr) {
        const QRect r = haupt->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    return true;
}

void frmRegulators::modusLaden()
{
    QString& aufrufer = G().ablauf.Regler_Aufrufer;
    // Moves to the first regulator with that chip id. With none, it goes to position anzahl() and
    // returns false.
    const auto chipSuchen = [this](const QString& chipid) -> bool {
        if (const QVariant id = m_repo->ersterMitChipid(chipid); id.isValid())
            return m_editor->suchen(id);
        m_editor->gehe(m_editor->anzahl());
        return false;
    };
    if (aufrufer == QLatin1String("Pruefchipid")) {
        // Without a chip id the tag is cleared and the window stays on the current row.
        if (Pruefchip_Chipid.isEmpty())
            aufrufer.clear();
        else
            chipSuchen(Pruefchip_Chipid);
    } else if (aufrufer == QLatin1String("Newchipid")) {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        // An unknown chip id starts a new regulator, and cmdAdd_Click fills it with the chip id
        // and owner.
        if (!chipSuchen(Pruefchip_Chipid))
            cmdAdd_Click();
    } else if (aufrufer == QLatin1String("Messung")) {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        // The regulator of the window that asked; without one, of its family's current window.
        const auto& f = G().fenster;
        const auto& frage = G().ablauf.Regler_Frage;
        // The asking window and its long-term flag come from Regler_Frage when set. Otherwise the
        // current window of the long-term or normal family is used, depending on Langzeitmodus.
        const bool lz = frage ? frage->langzeit : f.Langzeitmodus != 0;
        Messfenster* w = frage ? frage->fenster.data() : nullptr;
        if (!w)
            w = Messfenster_Nr(lz ? f.LzMessFensterNr : f.MessFensterNr, lz);
        if (w) {
            const QString tag = w->regler();
            // The window's regulator tag is taken as a key; an empty tag leaves the current row.
            if (!tag.isEmpty())
                suchen(tag.toDouble());
        }
    } else if (aufrufer == QLatin1String("PruefRegler")) {
        // Opens the regulator picker at once.
        CmdSearch_Click();
    } else {
        // With no mode, the current row's owner is shown.
        Username_suchen();
    }
}

// --- moving and the status line ---

void frmRegulators::nachBewegung()
{
    // A card rewrite marked by ersteAenderung belongs to the row just left.
    m_Karte_neu_schreiben = false;
    // What the panel showed of a card belongs to the regulator it was imported into.
    lblmanu->clear();
    lblRevisor->clear();
    txtchipcardOEM->clear();
    lblchiptext->clear();
    statusZeigen();
    Felder_sperren();
}

void frmRegulators::statusZeigen()
{
    // A new row shows a fixed text, not the editor's position.
    if (m_Neuanlage)
        lblStatus->setText(Sprachtext(QStringLiteral("Regulators_nds")));
    else
        lblStatus->setText(m_editor->statusText());
}

void frmRegulators::ersteAenderung()
{
    m_editor->setzen(QStringLiteral("updated_date"), DB_Jetzt());
    // A card is marked for rewriting when its OEM and chip number, joined, equal the row's ChipID:
    // OEM "X" with chip "123" matches ChipID "X123".
    if (G().cfg.Chipkarte_aktiv && !m_Karten_Chipnummer.isEmpty()
        && m_Karten_OEM + m_Karten_Chipnummer == m_editor->wert(kChipID).toString())
        m_Karte_neu_schreiben = true;
}

void frmRegulators::suchen(double GeraeteID)
{
    // An empty table has nothing to search.
    if (m_Tabelle_leer)
        return;
    Datensatzeditor::CodeSperre sperre(*m_editor);
    // The bar shows an error only when the search failed with a database error and a row is still
    // shown.
    if (!m_editor->suchen(static_cast<qint64>(GeraeteID)) && m_editor->fehler().isValid() && m_editor->aufZeile())
        m_leiste->fehler(m_editor->fehler());
}

// --- new, save, cancel, delete ---

void frmRegulators::Buttons_setzen(bool anzeigen)
{
    // anzeigen true is browsing; false is the new-row state, with only Save and Cancel and the
    // owner buttons disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd, cmdDelete, cmdClose, CmdSearch, CmdChipkarte})
        w->setVisible(anzeigen);
    m_leiste->setEnabled(anzeigen);
    for (QWidget* w : std::initializer_list<QWidget*>{CmdOctopus_zuweisen, CmdCustomerselect, cmdNewCustomer})
        w->setEnabled(anzeigen);
    cmdUpdate->setVisible(!anzeigen);
    cmdCancel->setVisible(!anzeigen);
    // A new regulator is not left for a card import until it is saved or cancelled.
    CmdReadChipcard->setEnabled(anzeigen && m_Letzter_Kartenstatus == QLatin1String(Kartenleser::Aktiv));
    // The Take button is touched only when a caller tag was set, the same condition laden uses to
    // show it.
    if (!G().ablauf.Regler_Aufrufer.isEmpty())
        CmdTakeRegulator->setVisible(anzeigen);
}

void frmRegulators::cmdAdd_Click()
{
    // The first row of an empty table needs unlocked fields.
    if (m_Tabelle_leer)
        AlleFelderSperren(false);
    // Remembers the shown key, so Cancel returns to it.
    if (m_editor->aufZeile() && !m_Neuanlage)
        ReglerIdBookmark = m_editor->schluessel();
    // When the record bar refuses a new row, nothing else changes.
    if (!m_leiste->neu(m_Neuanlage))
        return;
    statusZeigen();
    AlleFelderSperren(false);
    Buttons_setzen(false);
    lblOcRegler->clear();
    lblOcStatus->clear();

    // The key shown now is what the station's next key is; Save allocates it for good.
    if (const auto k = m_repo->naechsterSchluessel())
        m_editor->setzen(kGeraeteID, *k);
    // Defaults of a new row: no owner, a 12-month interval and no types.
    m_editor->setzen(kEigentuemerID, 0);
    m_editor->setzen(QStringLiteral("Checkintervall"), 12);
    m_editor->setzen(QStringLiteral("typid"), 0);
    m_editor->setzen(QStringLiteral("typid1"), 0);
    // A "Newchipid" caller gives the card's chip id and owner; an owner that is not a number
    // becomes 0.
    if (G().ablauf.Regler_Aufrufer == QLatin1String("Newchipid")) {
        m_editor->setzen(kChipID, Pruefchip_Chipid);
        m_editor->setzen(kEigentuemerID, Ganzzahl(Pruefchip_UserID).value_or(0));
    }
    Felder_sperren();
    txtfields[8]->setFocus();
}

bool frmRegulators::Pflichtfelder_pruefen()
{
    // The second-stage serial number and a type with text are required.
    if (!txtfields[8]->text().isEmpty() && ComTypen->currentIndex() >= 0 && !ComTypen->currentText().isEmpty())
        return true;
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox8")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                    {}, this);
    return false;
}

bool frmRegulators::speichern()
{
    if (!Pflichtfelder_pruefen())
        return false;
    // A type typed but not yet taken from the list counts as chosen.
    typlisteVerlassen(ComTypen);
    // created_date is the moment of saving, not of starting the row.
    m_editor->setzen(QStringLiteral("created_date"), DB_Jetzt());
    // The row and its rights rows go in one transaction, with the key allocated inside it.
    if (!m_editor->neuSpeichern()) {
        m_leiste->speicherfehler(m_editor->fehler());
        return false;
    }
    // After the first save, the table is no longer empty.
    m_Tabelle_leer = m_editor->anzahl() == 0;
    m_Neuanlage = false;
    Buttons_setzen(true);
    statusZeigen();
    Felder_sperren();
    return true;
}

void frmRegulators::cmdUpdate_Click()
{
    speichern();
}

void frmRegulators::cmdCancel_Click()
{
    // Cancelling the first row of an empty table locks it again.
    if (m_Tabelle_leer)
        AlleFelderSperren(true);
    Buttons_setzen(true);
    m_Neuanlage = false;
    // The bar drops the new row and returns to the key remembered in cmdAdd_Click.
    m_leiste->verwerfen(ReglerIdBookmark);
}

void frmRegulators::cmdDelete_Click()
{
    const auto t = [](const char* k) { return Sprachtext(QLatin1String(k)); };
    // Without a current row, the delete stops with a message.
    if (m_Tabelle_leer || !m_editor->aufZeile()) {
        Dialoge::MsgBox(t("Adresse_Msgbox1"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    if (Dialoge::MsgBox(t("Regulators_Msgbox"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    const QVariant idWert = m_editor->schluessel();
    // A null key or key 0 is not deleted.
    if (idWert.isNull() || idWert.toLongLong() == 0) {
        Dialoge::MsgBox(t("Adresse_Msgbox1"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    const qint64 id = idWert.toLongLong();

    // The row to show afterwards: the previous one, else the second, else the first.
    const int pos = m_editor->position();
    // From pos 3 the neighbour is 2. From pos 0 with 5 rows it is 1, which becomes the first row
    // once row 0 is gone. From pos 0 with 1 row, ziel equals pos, so no key is passed.
    int ziel = pos - 1;
    if (ziel < 0)
        ziel = m_editor->anzahl() > 1 ? 1 : 0;
    const QVariant nachbar = ziel != pos ? m_editor->schluesselAn(ziel) : QVariant();

    // The row goes first; its files only once the row is gone, so a refused delete leaves the
    // regulator whole. Its measurement rows and rights rows stay.
    if (const QSqlError f = m_repo->loeschen(id); f.isValid()) {
        // A refused delete reports the error and leaves the files untouched.
        m_leiste->speicherfehler(f);
        return;
    }
    const QString daten = G().cfg.Pufferverzeichnis;
    // For each measurement of the regulator, its data file, loop image and curve image in the
    // buffer directory are removed. findNoCase finds each file whatever the letter case of its
    // name.
    for (const qint64 messid : m_repo->messungen(id)) {
        for (const QString& datei : {Messdatei_Pfad(daten, messid, true), Schleifenbild_Pfad(daten, messid),
                                     Kurvenbild_Pfad(daten, messid)}) {
            const QString pfad = Files::findNoCase(datei);
            if (QFile::exists(pfad))
                QFile::remove(pfad);
        }
    }
    // Reads the rows again, placed on the neighbour's key.
    m_leiste->neuLesen(nachbar);
    // A measurement caller's window may show the regulator just deleted.
    if (G().ablauf.Regler_Aufrufer == QLatin1String("Messung"))
        messfensterLeeren(id);
    // Deleting the last row locks the window like an empty table.
    if (m_editor->anzahl() == 0) {
        m_Tabelle_leer = true;
        AlleFelderSperren(true);
    }
}

void frmRegulators::messfensterLeeren(qint64 geloeschteId)
{
    // Only measurement window 1 is looked at; it is cleared only when its regulator tag is
    // numerically the deleted key.
    Messfenster* w = Messfenster_Nr(1);
    if (!w)
        return;
    bool ok = false;
    const double tag = w->regler().toDouble(&ok);
    if (!ok || static_cast<qint64>(tag) != geloeschteId)
        return;
    w->txtRegEig->clear();
    w->txtRegChipkarte->clear();
    w->txtRegSerienNr->clear();
    // Clears the window's regulator tag too, so the deleted key is no longer referenced.
    w->reglerSetzen(QString());
}

// --- owner and rights ---

qint64 frmRegulators::eigentuemerFeld() const
{
    // Owner key from the hidden field; empty or not a number gives 0.
    return Ganzzahl(txtfields[0]->text()).value_or(0);
}

void frmRegulators::Username_suchen()
{
    auto& a = G().ablauf;
    // A picker that answered "OK" wrote a new owner, so the rights rows move from the old owner.
    // Both tags are cleared so this happens only once.
    if (a.AdressSucheAufrufer == QLatin1String("OK") || a.AdressenAufrufer == QLatin1String("OK")) {
        Geraeterechte_aendern();
        a.AdressSucheAufrufer.clear();
        a.AdressenAufrufer.clear();
    }
    const auto owner = Ganzzahl(txtfields[0]->text());
    if (!owner) {
        // A regulator without an owner shows none, not the owner of the one shown before.
        TxtUserFirma->clear();
        txtUsername->clear();
        return;
    }
    // The address may have been written a moment ago over another connection; SQLite shows
    // committed rows to every connection at once, so one look-up suffices.
    const auto e = m_repo->eigentuemer(*owner);
    TxtUserFirma->setText(e ? e->Firma : QString());
    txtUsername->setText(e ? e->Name2 : QString());
}

// Adds rights rows for the current owner; it needs a numeric GeraeteID and shows a failed write
// through the bar.
void frmRegulators::Geraeterechte_eintragen()
{
    const auto id = Ganzzahl(txtfields[7]->text());
    if (!id)
        return;
    if (const QSqlError f = m_repo->Geraeterechte_eintragen(*id, eigentuemerFeld()); f.isValid())
        m_leiste->speicherfehler(f);
}

void frmRegulators::Geraeterechte_aendern()
{
    const auto id = Ganzzahl(txtfields[7]->text());
    // Skipped for a new row, and when the key is missing. The old owner is the one
    // eigentuemerErfragen took before the picker opened.
    if (!id || m_Neuanlage)
        return;
    // Its only caller passes over errors; the rights rows then stay as they were.
    m_repo->Geraeterechte_aendern(*id, static_cast<qint64>(m_Alter_Eigentuemer), eigentuemerFeld());
}

void frmRegulators::CmdSearch_Click()
{
    // The result is not used here; with no other caller tag, the picker's Goto moves this window
    // to the picked key itself.
    frmRegulatorSearch_modal();
}

void frmRegulators::eigentuemerErfragen(QString& aufrufer, const QString& tag, const std::function<void()>& zeigen)
{
    // The tag must be set before the picker runs, and the old owner taken before the picker
    // changes the owner field, since Username_suchen moves the rights rows away from it.
    aufrufer = tag;
    m_Alter_Eigentuemer = static_cast<double>(eigentuemerFeld());
    // Blocks until the picker closes.
    zeigen();
    activateWindow();
    // The owner field took the answer when it changed; an answer left over does not linger.
    aufrufer.clear();
}

void frmRegulators::CmdCustomerselect_Click()
{
    // The "geraete" tag marks this window as the caller of the address search.
    eigentuemerErfragen(G().ablauf.AdressSucheAufrufer, QStringLiteral("geraete"), [this] { frmSearchadress_modal(this); });
}

void frmRegulators::cmdNewCustomer_Click()
{
    // With "NewFromRegulator", the addresses window starts a new address.
    eigentuemerErfragen(G().ablauf.AdressenAufrufer, QStringLiteral("NewFromRegulator"), [this] { frmAdressen_modal(this); });
}

// --- field rules ---

void frmRegulators::AlleFelderSperren(bool janein)
{
    // janein true locks everything, false unlocks everything.
    const bool an = !janein;
    for (QLineEdit* f : txtfields)
        f->setEnabled(an);
    for (QWidget* w : std::initializer_list<QWidget*>{ComTypen, Comtypen1, chkbenachrichtigt, cmdDelete,
                                                     CmdCustomerselect, cmdNewCustomer, CmdOctopus_zuweisen,
                                                     CmdOctopusStatus_aufheben, CmdTakeRegulator, TxtUserFirma,
                                                     txtUsername})
        w->setEnabled(an);
    // The card button changes only while the card feature is on.
    if (G().cfg.Chipkarte_aktiv)
        CmdChipkarte->setEnabled(an);
}

void frmRegulators::Felder_sperren(const QString& chipid)
{
    // Does nothing without a current row.
    if (!m_editor->aufZeile())
        return;
    const QVariant id = m_editor->wert(kGeraeteID);
    const QVariant haupt = m_editor->wert(QStringLiteral("HauptreglerID"));
    const QString chip = chipid.isEmpty() ? m_editor->wert(kChipID).toString() : chipid;
    // Feldregeln decides from the key, the chip id (the argument when one is given, else the
    // row's), HauptreglerID, whether a manufacture date is set and the own OEM.
    const Feldfreigabe f = Feldregeln(id, chip, haupt, datumsfeld(5)->datum().has_value(), G().ident.EigeneOEM);
    // A fully locked row is remembered, so the next row that is not locked first unlocks
    // everything before its own rules apply.
    if (f.alleGesperrt) {
        CmdOctopusStatus_aufheben->hide();
        AlleFelderSperren(true);
        m_Standardgeraet_gesperrt = true;
        return;
    }
    if (m_Standardgeraet_gesperrt) {
        AlleFelderSperren(false);
        m_Standardgeraet_gesperrt = false;
    }
    CmdOctopusStatus_aufheben->setVisible(f.octopusAufheben);
    // During a new row the owner buttons stay as Buttons_setzen left them.
    if (!m_Neuanlage) {
        CmdCustomerselect->setEnabled(f.eigentuemerKnoepfe);
        cmdNewCustomer->setEnabled(f.eigentuemerKnoepfe);
    }
    txtfields[8]->setEnabled(f.SerienNr);
    ComTypen->setEnabled(f.typ);
    txtfields[4]->setEnabled(f.SerienNr1);
    Comtypen1->setEnabled(f.typ1);
    txtfields[5]->setEnabled(f.erstellt);
    // The Octopus panel follows the same row.
    Octopus_Zeilen(id.toLongLong(), haupt);
}

void frmRegulators::Octopus_Zeilen(qint64 geraeteid, const QVariant& hauptreglerid)
{
    lblOctopusID->clear();
    // Two lines joined by CR LF: the second-stage serial number, then the type with its OEM in
    // brackets.
    const auto status = [](const ReglerRepository::Verwandter& v) {
        return Sprachtext(QStringLiteral("Regulators_Seriennummer_ZweiteStufe")) + QStringLiteral(": ") + v.SerienNr
            + QStringLiteral("\r\n") + Sprachtext(QStringLiteral("Regulators_Regulatortyp")) + QStringLiteral(": ")
            + v.typbez + QStringLiteral(" (") + v.OEM + u')';
    };
    const auto leer = [this] {
        octopusModusSetzen(Octopusmodus::Zuweisen);
        lblOcRegler->clear();
        lblOcStatus->clear();
    };
    bool istZahl = false;
    // HauptreglerID " 42 " trims to 42. Text that is not a number falls through to the second case
    // below.
    const double haupt = hauptreglerid.toString().trimmed().toDouble(&istZahl);
    // A row with a numeric HauptreglerID shows the regulator that id names, in the ZumHauptregler
    // mode; a missing one shows the assign mode.
    if (!hauptreglerid.isNull() && istZahl) {
        lblOctopus->show();
        if (const auto v = m_repo->hauptregler(static_cast<qint64>(haupt))) {
            octopusModusSetzen(Octopusmodus::ZumHauptregler);
            lblOcRegler->setText(Sprachtext(QStringLiteral("Regulators_Oc1")));
            lblOcStatus->setText(status(*v));
        } else {
            leer();
        }
        return;
    }
    // Otherwise a row with a positive key shows its first Octopus from erstesOctopus and keeps
    // that key in the hidden lblOctopusID. With neither, only lblOctopusID is cleared.
    if (geraeteid > 0) {
        lblOctopus->hide();
        if (const auto v = m_repo->erstesOctopus(geraeteid)) {
            octopusModusSetzen(Octopusmodus::ZumOctopus);
            lblOcRegler->setText(Sprachtext(QStringLiteral("Regulators_Oc2")));
            lblOcStatus->setText(status(*v));
            lblOctopusID->setText(QString::number(v->geraeteid));
        } else {
            leer();
        }
    }
}

// --- closing ---

void frmRegulators::closeEvent(QCloseEvent* e)
{
    // A half-typed date would be written as no date: the close box checks it as leaving would.
    for (int i : {5, 6}) {
        const auto v = Datumsmaske::verlassen(datumsfeld(i)->maske(), datumsfeld(i)->text());
        // A rejected or reset date whose check fails keeps the window open.
        if ((v == Datumsmaske::Verlassen::Ablehnen || v == Datumsmaske::Verlassen::Zuruecksetzen)
            && !datumsfeld(i)->pruefen()) {
            e->ignore();
            return;
        }
    }
    if (m_Neuanlage) {
        // A new regulator is saved only as Save would save it: checked, with its rights rows.
        const auto a = Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Frage_Speichern")),
                                       Dialoge::Knoepfe::YesNoCancel, Dialoge::Symbol::Frage, {}, this);
        // Cancel keeps the window open, and so does Yes when the save fails.
        if (a == Dialoge::Antwort::Cancel || (a == Dialoge::Antwort::Yes && !speichern())) {
            e->ignore();
            return;
        }
        // Only after No is the new row still open, and then it is dropped.
        if (m_Neuanlage) {
            m_Neuanlage = false;
            m_editor->neuVerwerfen();
        }
    } else if (!m_editor->schreiben()) {
        const QSqlError f = m_editor->fehler();
        Dialoge::MsgBox(QStringLiteral("%1: %2").arg(f.nativeErrorCode(), f.text()), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
    }
    // The caller tag and the open question end with the window.
    G().ablauf.Regler_Aufrufer.clear();
    G().ablauf.Regler_Frage.reset();
    e->accept();
}

// --- the one instance ---

frmRegulators* frmRegulators_offen()
{
    // The registered instance, or nullptr.
    return Einzelfenster::offen<frmRegulators>();
}

frmRegulators* frmRegulators_laden()
{
    if (frmRegulators* w = frmRegulators_offen())
        return w;
    auto* w = new frmRegulators(Einzelfenster::Hauptfenster());
    // A window whose laden fails is deleted and never registered.
    if (!w->laden()) {
        delete w;
        return nullptr;
    }
    // Registered only after a successful laden.
    Einzelfenster::instanz<frmRegulators>() = w;
    return w;
}

void frmRegulators_zeigen()
{
    if (frmRegulators* w = frmRegulators_laden())
        Einzelfenster::nachVorn(w);
}

frmRegulators* frmRegulators_fuerPruefchip(const QString& chipid, const QString& userid,
                                           std::function<void(const frmRegulators::Pruefchip_Regler&)> an,
                                           bool modal)
{
    // The window loads its mode with the card's chip id: one open from elsewhere closes first
    // (which writes its change); when it refuses to close, it stays and nothing opens.
    if (frmRegulators* alt = frmRegulators_offen()) {
        const QString tag = G().ablauf.Regler_Aufrufer;
        alt->close();
        // Closing clears Regler_Aufrufer in closeEvent, so the tag is saved first and set again.
        G().ablauf.Regler_Aufrufer = tag;
        // Runs pending deferred deletions, so a window that accepted its close is gone. A window
        // still reported open means its closeEvent refused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (frmRegulators_offen())
            return nullptr;
    }
    auto* w = new frmRegulators(Einzelfenster::Hauptfenster());
    w->Pruefchip_Chipid = chipid;
    // An empty user id becomes "0", so the owner of a new row falls to 0.
    w->Pruefchip_UserID = userid.isEmpty() ? QStringLiteral("0") : userid;
    w->anPruefchip = std::move(an);
    if (!w->laden()) {
        delete w;
        return nullptr;
    }
    Einzelfenster::instanz<frmRegulators>() = w;
    if (!modal) {
        Einzelfenster::nachVorn(w);
        return w;
    }
    // Modal: the call returns when the window is gone or hidden (Take hides it before it closes).
    QPointer<frmRegulators> p(w);
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop schleife;
    // The loop ends when the window is destroyed…
    QObject::connect(w, &QObject::destroyed, &schleife, &QEventLoop::quit);
    struct Verborgen final : QObject
    {
        QEventLoop* s;
        explicit Verborgen(QEventLoop* e) : s(e) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            // …or hidden. Returning false lets the hide go ahead.
            if (e->type() == QEvent::Hide)
                s->quit();
            return false;
        }
    } filter(&schleife);
    w->installEventFilter(&filter);
    w->show();
    w->raise();
    w->activateWindow();
    schleife.exec();
    if (p) {
        // When the window survives, the filter is removed before the local filter object goes out
        // of scope, and the modality is reset.
        p->removeEventFilter(&filter);
        p->setWindowModality(Qt::NonModal);
    }
    // nullptr when the window was destroyed, otherwise the hidden window.
    return p.data();
}
