/*
 * Shows one stored inspection run in a single child window of the main window. aufbauen places
 * every control from twip coordinates and beschriften gives them their texts. Perg_oeffnen then
 * fills the header boxes from Pergansicht::Kopf and the grid's model from Pergansicht::Schritte
 * over the window's own connection m_db. Choosing a grid row reads that row's measurement id and
 * shows the measurement in the lower boxes; a double-click passes the id to Messung_laden instead.
 * Closing the window stores the grid's column widths under kAbschnitt and drops the instance from
 * Einzelfenster.
 */
#include "inspection/frmPerg.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Texttabelle.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "measure/Messfensterregister.h"

#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using Fensterbau::platziert;
using Fensterbau::platzieren;
using Sprache::t;

namespace {

// The settings section for this window: Schrittgitter gets it, and closeEvent writes the column
// widths under it.
const QString kAbschnitt = QStringLiteral("frmPerg");

// The design width of a grid column in twips; the key columns and the second result column
// never show.
int designbreite(int n)
{
    // Width 0 hides a column. Otherwise the step column gets 900, columns up to 6 get 1300, column
    // 7 gets 1800 and the rest get 1250; for example n = 5 gives 1300 and n = 9 gives 1250, unless
    // n is one of the named columns.
    if (n == 0 || n == 1 || n == Pergansicht::kR3 || n == Pergansicht::kMethodenid || n == Pergansicht::kMessid)
        return 0;
    return n == Pergansicht::kSchritt ? 900 : n <= 6 ? 1300 : n == 7 ? 1800 : 1250;
}

} // namespace

// --- frmPerg ---

frmPerg* frmPerg_offen()
{
    return Einzelfenster::offen<frmPerg>();
}

frmPerg* frmPerg_laden()
{
    // An open view is reused, so a second call neither builds nor repositions anything.
    if (frmPerg* w = frmPerg_offen())
        return w;
    auto* f = new frmPerg;
    Kindfenster_zeigen(f);
    // 10470 by 6810 twips with its frame, centred in the main window's area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()); sub && sub->mdiArea()) {
        sub->resize(Twips::px(10470), Twips::px(6810));
        const QRect r = sub->mdiArea()->viewport()->rect();
        // Clamped at 0 so a viewport smaller than the window keeps its top-left corner visible; a
        // 1000 px wide viewport and a 700 px window give x = 150.
        sub->move(QPoint(qMax(0, (r.width() - sub->width()) / 2), qMax(0, (r.height() - sub->height()) / 2)));
    }
    return f;
}

frmPerg::frmPerg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPerg"));
    // The window is deleted when closed, so closeEvent has to unregister it first.
    setAttribute(Qt::WA_DeleteOnClose);
    aufbauen();
    beschriften();
    DataGrid1->formatieren();
    // Registered only once fully built, so frmPerg_offen never returns a half-made window.
    Einzelfenster::instanz<frmPerg>() = this;
}

void frmPerg::aufbauen()
{
    resize(Twips::px(10350), Twips::px(6300));
    QFont fett = font();
    fett.setBold(true);

    // Captions are 255 twips high. The boxes made by feld are 315 high and read-only, because the
    // view only displays data.
    const auto beschriftung = [this](QLabel*& l, const char* name, int x, int y, int b) {
        l = platziert<QLabel>(this, name, x, y, b, 255);
    };
    const auto feld = [this](QLineEdit*& e, const QString& name, int x, int y, int b) {
        e = Fensterbau::element<QLineEdit>(this, name);
        e->setReadOnly(true);
        platzieren(e, x, y, b, 315);
    };

    // Header: the regulator on the left, the run on the right.
    beschriftung(Label2, "Label2", 120, 90, 4500);
    Label2->setFont(fett);
    beschriftung(Label1, "Label1", 120, 435, 1900);
    feld(txtChipcardid, QStringLiteral("txtChipcardid"), 2040, 405, 2900);
    beschriftung(Label5, "Label5", 120, 795, 1900);
    feld(txtRegulatortyp, QStringLiteral("txtRegulatortyp"), 2040, 765, 2900);
    beschriftung(lbl1, "lbl1", 120, 1155, 1900);
    feld(txtSNr2, QStringLiteral("txtSNr2"), 2040, 1125, 2900);
    beschriftung(Label4, "Label4", 120, 1515, 1900);
    feld(txtName, QStringLiteral("txtName"), 2040, 1485, 2900);

    // The lblmessung labels that the following lines place come from this call, so it must run
    // before them.
    Fensterbau::reihe(lblmessung, this, "lblmessung");
    beschriftung(Label3, "Label3", 5280, 90, 4500);
    Label3->setFont(fett);
    platzieren(lblmessung[9], 5280, 435, 2100, 255);
    feld(txtPerg[0], QStringLiteral("txtPerg[0]"), 7380, 405, 2850);
    beschriftung(LblMessungA, "LblMessungA", 5280, 795, 2100);
    feld(txtPerg[1], QStringLiteral("txtPerg[1]"), 7380, 765, 2850);
    platzieren(lblmessung[13], 5280, 1155, 2100, 255);
    feld(txtPerg[2], QStringLiteral("txtPerg[2]"), 7380, 1125, 2850);

    m_modell = new Pergschrittmodell(this);
    DataGrid1 = new Schrittgitter(m_modell, kAbschnitt, designbreite, this);
    platzieren(DataGrid1, 120, 1935, 10110, 2235);
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { zeileGewaehlt(i.row()); });
    connect(DataGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doppelklick(i.row()); });

    // The chosen step's measurement: its key and date in one line, then the values with their
    // captions above them.
    platzieren(lblmessung[12], 120, 4215, 4500, 255);
    // Each box is named txtMessung[n], since the checklist report looks the boxes up by name.
    const auto box = [this, &feld](int n, int x, int y, int b) {
        feld(txtMessung[static_cast<size_t>(n)], QStringLiteral("txtMessung[%1]").arg(n), x, y, b);
    };
    lblmessung[0]->setText(QStringLiteral("ID:"));
    platzieren(lblmessung[0], 120, 4605, 500, 255);
    box(0, 660, 4575, 1620);
    platzieren(lblmessung[1], 2400, 4605, 700, 255);
    box(1, 3120, 4575, 2280);
    platzieren(lblmessung[10], 120, 4980, 2900, 255);
    platzieren(lblmessung[11], 3120, 4980, 2900, 255);
    struct Box
    {
        int n;
        const char* beschriftung;
        int x, breite;
    };
    // Boxes 2 to 8 sit in one row with their captions above them. The 60 twips taken off each
    // width leave the gap: Min at x 120 with width 1440 is drawn 1380 wide, and the next box
    // starts at 1560. Entries without a caption keep the text that beschriften sets.
    const Box boxen[] = {{2, "Min:", 120, 1440},  {3, "Max:", 1560, 1440}, {4, "Min:", 3120, 1440},
                         {5, "Max:", 4560, 1440}, {6, nullptr, 6120, 1320}, {7, nullptr, 7500, 1140},
                         {8, nullptr, 8700, 1530}};
    for (const Box& b : boxen) {
        QLabel* l = lblmessung[static_cast<size_t>(b.n)];
        if (b.beschriftung)
            l->setText(QLatin1String(b.beschriftung));
        platzieren(l, b.x, 5235, b.breite - 60, 255);
        box(b.n, b.x, 5490, b.breite - 60);
    }

    cmdDrucken = platziert<QPushButton>(this, "cmdDrucken", 7380, 5880, 1380, 375);
    start = platziert<QPushButton>(this, "start", 8850, 5880, 1380, 375);
    connect(cmdDrucken, &QPushButton::clicked, this, &frmPerg::cmdDrucken_Click);
    // Close only unloads the window; closeEvent still runs and saves the widths.
    connect(start, &QPushButton::clicked, this, [this] { Fenster_entladen(this); });
}

void frmPerg::beschriften()
{
    // The window's own text uses the same key as Label3.
    Fensterbau::texte({{this, "Perg_Label3"}, {Label3, "Perg_Label3"}, {Label2, "Perg_Label2"}, {Label1, "Perg_Label1"},
                       {Label5, "Perg_Label5"}, {lblmessung[9], "Perg_lblmessung"}, {LblMessungA, "Perg_lblmessunga"},
                       {lbl1, "Perg_lbl1"}, {Label4, "Perg_Label4"}, {lblmessung[13], "Perg_lblmessung1"},
                       {lblmessung[12], "Perg_lblmessung2"}, {lblmessung[1], "Perg_lblmessung6"},
                       {lblmessung[6], "Perg_lblmessung11"}, {lblmessung[7], "Perg_lblmessung12"},
                       {lblmessung[8], "Perg_lblmessungen13"}, {cmdDrucken, "Perg_Drucken"},
                       {start, "Perg_Schliessen"}});
    // Only a factor of exactly 1 counts as bar; any other factor shows psi. With bar the captions
    // end in "[mbar]" and "[bar]".
    const QString u = G().cfg.Einheitenfaktor == 1.0f ? QStringLiteral("bar") : QStringLiteral("psi");
    lblmessung[10]->setText(t("Perg_lblmessung3") + QStringLiteral(" [m") + u + u']');
    lblmessung[11]->setText(t("Perg_lblmessung4") + QStringLiteral(" [") + u + u']');
    // Titles are set for columns 2 to 14 only; the others keep no title.
    for (int n = 2; n < 15; ++n)
        m_modell->setTitel(n, Sprachtext(QLatin1String("Perg_Sp") + QString::number(n)));
}

void frmPerg::fehler(const QSqlError& e)
{
    // Falls back to the connection's last error when the given error carries no text.
    const QString text = e.text().isEmpty() ? m_db.lastError().text() : e.text();
    Log_schreiben(QStringLiteral("frmPerg: ") + text);
    Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
}

void frmPerg::Perg_oeffnen(double id)
{
    PergID = id;
    // The id is truncated toward zero for the queries.
    const auto pid = static_cast<qint64>(id);
    // Everything is cleared first, so a failed read leaves empty boxes rather than the previous
    // run.
    for (QLineEdit* e : {txtPerg[0], txtPerg[1], txtPerg[2], txtRegulatortyp, txtChipcardid, txtName, txtSNr2})
        e->clear();
    for (QLineEdit* e : txtMessung)
        e->clear();

    QSqlError e;
    if (const auto k = Pergansicht::Kopf(m_db, pid, &e)) {
        txtPerg[0]->setText(k->SNr1);
        txtPerg[1]->setText(k->typbez1);
        txtPerg[2]->setText(k->Datum);
        txtRegulatortyp->setText(k->typbez);
        txtChipcardid->setText(k->ChipID);
        txtName->setText(k->Name);
        txtSNr2->setText(k->SerienNr);
    } else {
        fehler(e);
    }

    PergSQL = Pergansicht::PergSQL;
    auto s = Pergansicht::Schritte(m_db, pid, &e);
    // A failed step query is reported, and the grid is still emptied with an empty row list.
    if (!s)
        fehler(e);
    {
        // Blocks currentRowChanged while the rows are replaced, so the reset does not load a
        // measurement part-way through.
        const QSignalBlocker sperre(DataGrid1->selectionModel());
        m_modell->setzen(s.value_or(QVector<Pergansicht::Schrittzeile>{}));
    }
    DataGrid1->formatieren();
}

std::optional<double> frmPerg::messid(int zeile) const
{
    // A missing id, blank text or non-numeric text gives nullopt, so selecting or double-clicking
    // that row does nothing.
    return Zahlen::parse(m_modell->text(zeile, Pergansicht::kMessid).trimmed());
}

void frmPerg::zeileGewaehlt(int zeile)
{
    if (const auto id = messid(zeile))
        Messung_anzeigen(*id);
}

void frmPerg::doppelklick(int zeile)
{
    if (const auto id = messid(zeile))
        Messung_laden(*id);
}

void frmPerg::Messung_anzeigen(double MessID)
{
    for (QLineEdit* e : txtMessung)
        e->clear();
    QSqlError e;
    // The unit factor goes to the query, so the values come back already in the shown unit.
    const auto m = Pergansicht::Messung(m_db, static_cast<qint64>(MessID), G().cfg.Einheitenfaktor, &e);
    if (!m) {
        // A failed query is only logged, with no dialog, and the boxes stay empty.
        Log_schreiben(QStringLiteral("frmPerg: ") + e.text());
        return;
    }
    // A measurement that does not exist leaves the boxes cleared and lblmessung[6] unchanged.
    if (!m->vorhanden)
        return;
    for (size_t n = 0; n < txtMessung.size(); ++n)
        txtMessung[n]->setText(m->txt[n]);
    lblmessung[6]->setText(m->Sensor3);
}

void frmPerg::cmdDrucken_Click()
{
    // The report reads this window while it builds: it stays open.
    Nachbardienste::Seitenansicht_nichtmodal(QStringLiteral("checklist") + G().cfg.Sprache.trimmed()
                                             + QStringLiteral(".prt"));
}

void frmPerg::closeEvent(QCloseEvent* e)
{
    // Every column's width is saved in twips as Spbreite0, Spbreite1 and so on, hidden columns
    // included.
    for (int n = 0; n < Pergansicht::kSpalten; ++n)
        INI_schreiben(kAbschnitt, QStringLiteral("Spbreite%1").arg(n),
                      QString::number(Twips::twips(DataGrid1->columnWidth(n))));
    // Unregistering comes before the base handler, because the close deletes the window.
    Einzelfenster::vergessen(this);
    QWidget::closeEvent(e);
}
