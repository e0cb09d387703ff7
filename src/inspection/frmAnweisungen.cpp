/*
 * Shows and edits the instruction texts in a three-column grid whose key and language columns are
 * hidden, writing through a Checklisten::AnweisungenRepository on the window's own connection. The
 * last row is a blank one: the first keystroke typed into it makes the repository create a key,
 * and then a fresh blank row is appended. Keys with changed text collect in m_offen. They are
 * written when their row is left, when the window closes, or from the destructor if no close
 * happened. m_fuellt silences the item and current-cell handlers while the code itself changes the
 * grid.
 */
#include "inspection/frmAnweisungen.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Texttabelle.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "inspection/Checklistenfenster.h"
#include "inspection/Fensterlage.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

using Fensterbau::platzieren;
using Sprache::t;

namespace {

const QString kAbschnittAnweisungen = QStringLiteral("frmAnweisungen");

// Design width and height of the window and height of the button strip, all in twips.
constexpr int kBreiteAnweisungen = 8280;
constexpr int kHoeheAnweisungen = 4725;
constexpr int kLeisteAnweisungen = 600;

} // namespace

// The text editor of a row: its first change gives a new instruction its key.
class frmAnweisungen::Zellen : public QStyledItemDelegate
{
public:
    explicit Zellen(frmAnweisungen* f)
        : QStyledItemDelegate(f)
        , m_f(f)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only line-edit editors are hooked. textEdited fires for typing but not for text set by
        // code, so opening an editor alone makes no key.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const int zeile = index.row();
            // The row is captured when the editor opens. The window is the context object, so the
            // connection also ends when the window goes.
            QObject::connect(e, &QLineEdit::textEdited, m_f, [f = m_f, zeile] { f->zelleGeaendert(zeile); });
        }
        return w;
    }

private:
    frmAnweisungen* m_f;
};

frmAnweisungen::frmAnweisungen(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAnweisungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    // m_db is declared before m_repo, so the window's own connection already exists here.
    m_repo = std::make_unique<Checklisten::AnweisungenRepository>(m_db, G().ident.Stationsnummer, G().cfg.SprachID);

    DataGrid1 = Fensterbau::element<QTableWidget>(this, "DataGrid1");
    DataGrid1->setColumnCount(3);
    DataGrid1->verticalHeader()->hide();
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start an edit directly in the blank row, which is what gives a new
    // instruction its key.
    DataGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                               | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DataGrid1->setWordWrap(true);
    m_zellen = new Zellen(this);
    DataGrid1->setItemDelegate(m_zellen);
    Label1 = Fensterbau::element<QLabel>(this, "Label1");
    Label1->hide();
    Label2 = Fensterbau::element<QLabel>(this, "Label2");
    Label2->setStyleSheet(QStringLiteral("color: #800000"));
    Label2->setWordWrap(true);
    Picture1 = Fensterbau::element<QWidget>(this, "Picture1");
    CmdInsert = Fensterbau::knopfOhneVorgabe(Picture1, "CmdInsert");
    CmdInsert->hide();
    Cmddel = Fensterbau::knopfOhneVorgabe(Picture1, "Cmddel");
    CmdClose = Fensterbau::knopfOhneVorgabe(Picture1, "CmdClose");
    Fensterbau::klicks(this, {{Cmddel, &frmAnweisungen::Cmddel_Click}, {CmdClose, &frmAnweisungen::CmdClose_Click}});
    // Only column 1 holds text; committed edits there mark the row as changed.
    connect(DataGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!m_fuellt && i->column() == 1)
            textGeaendert(i->row());
    });
    // A row's changed text is written when the row is left.
    connect(DataGrid1, &QTableWidget::currentCellChanged, this, [this](int zeile, int, int vorher, int) {
        // vorher is -1 when there was no current cell. Moving within the same row writes nothing.
        if (!m_fuellt && vorher >= 0 && vorher != zeile)
            zeileSchreiben(vorher);
    });

    resize(Twips::px(kBreiteAnweisungen), Twips::px(kHoeheAnweisungen));
    // The grid is filled before Datagrid_formatieren sets captions, hidden columns and widths.
    fuellen();
    Datagrid_formatieren();
    Fensterbau::texte({{this, "Anweis_Anweisungen"}, {Label1, "Anweis_Text1"}, {Label2, "Anweis_Text2"},
                       {CmdInsert, "Anweis_Einf\xc3\xbcgen"}, {CmdClose, "Anweis_Schliessen"}, {Cmddel, "Anweis_del"}});
    Fensterlage::Groesse_lesen(this, kAbschnittAnweisungen);
}

frmAnweisungen::~frmAnweisungen()
{
    // Runs only when closeEvent never ran. An open editor is committed first so that its text
    // reaches the item before rows are written.
    if (!m_geschlossen) {
        if (QWidget* e = DataGrid1->indexWidget(DataGrid1->currentIndex())) {
            emit m_zellen->commitData(e);
            emit m_zellen->closeEditor(e, QAbstractItemDelegate::NoHint);
        }
    }
    if (!m_geschlossen && !m_offen.isEmpty()) {
        for (int r = 0; r < DataGrid1->rowCount(); ++r) {
            QSqlError f;
            // Failures are logged instead of shown, since the window is being destroyed.
            if (m_offen.contains(schluessel(r)) && !m_repo->textSchreiben(schluessel(r), DataGrid1->item(r, 1)->text(), &f))
                Log_schreiben(QStringLiteral("frmAnweisungen: ") + f.text());
        }
    }
    // The grid goes first, so that no editor of it reports to a window half gone.
    m_fuellt = true;
    delete DataGrid1;
    DataGrid1 = nullptr;
}

void frmAnweisungen::fuellen()
{
    QSqlError f;
    const auto liste = m_repo->liste(&f);
    // A failed read reports the error and still leaves a grid holding only the blank row.
    if (!liste)
        datenbankfehler(f);
    m_fuellt = true;
    DataGrid1->setRowCount(0);
    for (const Checklisten::Anweisung& a : liste.value_or(QVector<Checklisten::Anweisung>{})) {
        const int r = DataGrid1->rowCount();
        DataGrid1->insertRow(r);
        DataGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(a.anweisungsid)));
        DataGrid1->setItem(r, 1, new QTableWidgetItem(a.bez));
        // The language column gets the SprachID the repository was created with.
        DataGrid1->setItem(r, 2, new QTableWidgetItem(QString::number(G().cfg.SprachID)));
    }
    neueLeereZeile();
    m_fuellt = false;
}

void frmAnweisungen::neueLeereZeile()
{
    // Restores the caller's m_fuellt instead of clearing it, so fuellen can call this while its
    // own flag is still set.
    const bool vorher = m_fuellt;
    m_fuellt = true;
    const int r = DataGrid1->rowCount();
    DataGrid1->insertRow(r);
    for (int c = 0; c < 3; ++c)
        DataGrid1->setItem(r, c, new QTableWidgetItem);
    m_fuellt = vorher;
}

void frmAnweisungen::Datagrid_formatieren()
{
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("Anweisungsid"), t("Anweis_Anweisungen"), QStringLiteral("spid")});
    DataGrid1->setColumnHidden(0, true);
    DataGrid1->setColumnHidden(2, true);
    // Only the text column's width is stored. When no width is stored, that column stretches to
    // fill the grid.
    const std::optional<double> w = Zahlen::parse(INI_lesen(kAbschnittAnweisungen, QStringLiteral("Spbreite1"), QString()));
    if (w && *w > 0)
        DataGrid1->setColumnWidth(1, Twips::px(static_cast<int>(*w)));
    else
        DataGrid1->horizontalHeader()->setStretchLastSection(true);
    DataGrid1->verticalHeader()->setDefaultSectionSize(Twips::px(404));
}

qint64 frmAnweisungen::schluessel(int zeile) const
{
    const QTableWidgetItem* i = DataGrid1->item(zeile, 0);
    // A row without a key item, or with empty or non-numeric key text, counts as 0, like the blank
    // row.
    return i ? i->text().toLongLong() : 0;
}

void frmAnweisungen::zelleGeaendert(int zeile)
{
    // Only the last row gets a key, and only while it has none; later keystrokes there, or any in
    // other rows, return at once.
    if (zeile != DataGrid1->rowCount() - 1 || schluessel(zeile) != 0)
        return;
    QSqlError f;
    const std::optional<qint64> key = m_repo->neu(&f);
    if (!key) {
        datenbankfehler(f);
        return;
    }
    // The flag keeps the handlers quiet while the key and language are written into the row.
    m_fuellt = true;
    DataGrid1->item(zeile, 0)->setText(QString::number(*key));
    DataGrid1->item(zeile, 2)->setText(QString::number(G().cfg.SprachID));
    m_fuellt = false;
    // The key is marked open before any text is committed, so leaving the row writes whatever it
    // then holds.
    m_offen.insert(*key);
    neueLeereZeile();
}

void frmAnweisungen::textGeaendert(int zeile)
{
    const qint64 key = schluessel(zeile);
    // In the blank row, zelleGeaendert has already given a key on the first keystroke, before the
    // edit reached the item, so 0 means a row with no instruction.
    if (key == 0)
        return;
    m_offen.insert(key);
    // The editor was closed by moving to another row: that row has been left already.
    if (zeile != DataGrid1->currentRow())
        zeileSchreiben(zeile);
}

bool frmAnweisungen::zeileSchreiben(int zeile)
{
    const qint64 key = schluessel(zeile);
    // Unchanged rows and the blank row count as success, so a false result means a real write
    // failure.
    if (key == 0 || !m_offen.contains(key))
        return true;
    QSqlError f;
    if (!m_repo->textSchreiben(key, DataGrid1->item(zeile, 1)->text(), &f)) {
        datenbankfehler(f);
        // The key stays in m_offen, so a later leave, close or destruction tries the write again.
        return false;
    }
    m_offen.remove(key);
    return true;
}

bool frmAnweisungen::offeneZeilenSchreiben()
{
    // An edit still open is taken first.
    if (QWidget* e = DataGrid1->indexWidget(DataGrid1->currentIndex())) {
        emit m_zellen->commitData(e);
        emit m_zellen->closeEditor(e, QAbstractItemDelegate::NoHint);
    }
    bool ok = true;
    for (int r = 0; r < DataGrid1->rowCount(); ++r)
        ok = zeileSchreiben(r) && ok;
    return ok;
}

void frmAnweisungen::Cmddel_Click()
{
    if (Dialoge::MsgBox(t("Anweis_Msgbox1"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    const int zeile = DataGrid1->currentRow();
    // With no current row, or on the blank row, the key is 0 and nothing is deleted.
    const qint64 key = zeile >= 0 ? schluessel(zeile) : 0;
    if (key == 0)
        return;
    QSqlError f;
    // When the instruction is still in use, the row stays and only a warning is shown.
    switch (m_repo->loeschen(key, &f)) {
    case Checklisten::AnweisungenRepository::Loeschung::Verwendet:
        Dialoge::MsgBox(t("Anweis_Verwendet"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
        return;
    case Checklisten::AnweisungenRepository::Loeschung::Fehler:
        datenbankfehler(f);
        return;
    case Checklisten::AnweisungenRepository::Loeschung::Geloescht:
        break;
    }
    // An edit open in the deleted row goes with it.
    if (QWidget* e = DataGrid1->indexWidget(DataGrid1->currentIndex()))
        emit m_zellen->closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    m_offen.remove(key);
    m_fuellt = true;
    // The flag stops currentCellChanged from writing the removed row while Qt moves the current
    // cell.
    DataGrid1->removeRow(zeile);
    m_fuellt = false;
    // Selects the text cell of the row that moved up into place; removing row 2 of 4 selects the
    // new row 2. The blank row stays last, so the index stays in range.
    DataGrid1->setCurrentCell(std::min(zeile, DataGrid1->rowCount() - 1), 1);
}

void frmAnweisungen::CmdClose_Click()
{
    close();
    // With WA_DeleteOnClose the deletion is deferred, so the signal is still sent from a live
    // window.
    emit geschlossen();
}

void frmAnweisungen::datenbankfehler(const QSqlError& f)
{
    Checklistenfenster::datenbankfehler(this, f);
}

void frmAnweisungen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int w = Twips::twips(width());
    const int h = Twips::twips(height());
    // Offsets are twips taken from the current size. The grid leaves 1635 twips at the bottom for
    // the note label and the button strip.
    platzieren(DataGrid1, 120, 120, w - 345, h - 1635);
    platzieren(Label2, 120, std::max(0, h - 1635 + 180), w - 345, 435);
    platzieren(Picture1, 0, std::max(0, h - kLeisteAnweisungen), w, kLeisteAnweisungen);
    platzieren(CmdInsert, 120, 120, 1500, 375);
    platzieren(Cmddel, std::max(0, w - 3360), 120, 1500, 375);
    platzieren(CmdClose, std::max(0, w - 1740), 120, 1500, 375);
}

void frmAnweisungen::closeEvent(QCloseEvent* e)
{
    // m_geschlossen makes the saving run once even if close is repeated, and it tells the
    // destructor that nothing is left to write.
    if (!m_geschlossen) {
        offeneZeilenSchreiben();
        Fensterlage::Groesse_schreiben(this, kAbschnittAnweisungen);
        // Stored in twips under Spbreite1, the key Datagrid_formatieren reads back.
        INI_schreiben(kAbschnittAnweisungen, QStringLiteral("Spbreite1"), QString::number(Twips::twips(DataGrid1->columnWidth(1))));
        m_geschlossen = true;
    }
    e->accept();
}

frmAnweisungen* frmAnweisungen_offen()
{
    return Einzelfenster::offen<frmAnweisungen>();
}

frmAnweisungen* frmAnweisungen_zeigen()
{
    return Einzelfenster::zeigen<frmAnweisungen>([] { return new frmAnweisungen(Einzelfenster::Hauptfenster()); });
}
