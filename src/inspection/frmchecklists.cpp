/*
 * Edits the checklist of one type: a combo picks the type, and a grid lists its steps with step
 * text, up to four parameters, a method and an instruction, followed by an empty new-entry line.
 * Typing or choosing on the new-entry line first asks the repository for a new step key and
 * appends the step to m_Werte, whose indices match the grid rows above that line; cell editors
 * then write into that step when they are committed. Saving runs on a change of type, on the save
 * and delete buttons, on close and, if the window goes without a close event, in the destructor; a
 * step whose method or instruction has no text in the language is never written. m_Gesperrt keeps
 * the grid read-only until a type is chosen, while m_typSetzen and m_uebernimmt stop re-entry
 * while the type combo is set from code or an edit is being taken.
 */
#include "inspection/frmchecklists.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Feldpruefung.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Texttabelle.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "inspection/Checklistenfenster.h"
#include "inspection/Fensterlage.h"
#include "inspection/frmAnweisungen.h"
#include "inspection/frmMethoden.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

using Fensterbau::platzieren;
using Sprache::t;

namespace {

// Section of the settings file under which the column widths and the window size are kept.
const QString Abschnitt = QStringLiteral("frmchecklists");

// Design size and the margins the grid leaves (twips).
constexpr int Breite = 10470;
constexpr int Hoehe = 6375;
constexpr int RandBreite = 260;
constexpr int RandHoehe = 1480;
constexpr int RasterLinks = 120;
constexpr int RasterOben = 600;
// Height of the button bar Picture1 at the bottom of the window.
constexpr int Leiste = 600;
constexpr int Zeilenhoehe = 500;
// Width of the marker column 0, the only column width not read from the settings file.
constexpr int Spalte0 = 400;

constexpr int IdRolle = Qt::UserRole;

QColor grau()
{
    // The system colour of tooltip backgrounds marks a parameter the method does not have.
    return QApplication::palette().color(QPalette::ToolTipBase);
}

} // namespace

// --- the grid and its editors ---

// The grid: typing on a cell starts its editor as the window's key rules say.
class frmchecklists::Raster : public QTableWidget
{
public:
    Raster(frmchecklists* f, QWidget* parent)
        : QTableWidget(parent)
        , m_f(f)
    {
    }

protected:
    // Printable characters above the space, typed without Ctrl or Alt, are handed on so they start
    // the editor with that character. Return, Enter, Backspace and Space open it with the loaded
    // value. These keys are swallowed even on a cell that may not be edited, so they never reach
    // the table's own handling; arrows and other keys go to QTableWidget.
    void keyPressEvent(QKeyEvent* e) override
    {
        const QModelIndex i = currentIndex();
        const QString text = e->text();
        const bool zeichen = !text.isEmpty() && text.at(0).unicode() > 32 && text.at(0).isPrint()
                             && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool oeffnen = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Backspace
                             || e->key() == Qt::Key_Space;
        if (i.isValid() && (zeichen || oeffnen)) {
            if (m_f->editierbar(i.row(), i.column()))
                m_f->tasteImRaster(i.row(), i.column(), zeichen ? text : QString());
            e->accept();
            return;
        }
        QTableWidget::keyPressEvent(e);
    }

private:
    frmchecklists* m_f;
};

// The editors over the cells: a text box for the label and the parameters, a combo for the
// method and the instruction. They load the row's values, take the edit when the cell is left,
// and follow the window's keys.
class frmchecklists::Zellen : public QStyledItemDelegate
{
public:
    explicit Zellen(frmchecklists* f)
        : QStyledItemDelegate(f)
        , m_f(f)
    {
    }

    QWidget* offen() const { return m_editor; }

    // Kind-1 columns get a combo listing m_Methoden or m_Anweisungen, with each entry's id as item
    // data; the list is read when the editor is built, so a list reloaded later shows only in
    // editors opened after it. Other columns get a frameless, right-aligned line edit. The editor
    // is remembered in m_editor, a QPointer, so offen() yields null once it is deleted.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QWidget* w = nullptr;
        if (frmchecklists::Art(index.column()) == 1) {
            auto* c = new QComboBox(parent);
            c->setObjectName(QStringLiteral("ComKombifeld(%1)").arg(index.column()));
            if (index.column() == SpalteMethode) {
                for (const Checklisten::Methode& m : m_f->m_Methoden)
                    c->addItem(m.Methode, m.methodenid);
            } else {
                for (const Checklisten::Anweisung& a : m_f->m_Anweisungen)
                    c->addItem(a.bez, a.anweisungsid);
            }
            w = c;
        } else {
            auto* e = new QLineEdit(parent);
            e->setObjectName(QStringLiteral("txtEdit"));
            e->setFrame(false);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            w = e;
        }
        m_editor = w;
        return w;
    }

    // Forgets the remembered editor only if it is the one being destroyed, so a newer editor stays
    // known.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (m_editor == editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Loads the row's value once, when the editor opens; later changes of the cell (a new step
    // made from the new-entry line) leave what the user has chosen or typed.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Qt calls setEditorData again whenever the cell's data changes; the "geladen" property on
        // the editor makes every call after the first return at once.
        if (editor->property("geladen").toBool())
            return;
        editor->setProperty("geladen", true);
        const int zeile = index.row();
        const int spalte = index.column();
        const bool neu = m_f->istNeueZeile(zeile);
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // On the new-entry line the id is 0, so findData finds no item unless an entry carries
            // id 0, and the combo then starts with no current item.
            qint64 id = 0;
            if (!neu)
                id = spalte == SpalteMethode ? m_f->m_Werte[zeile].MethodenID : m_f->m_Werte[zeile].AnweisungsID;
            c->setCurrentIndex(c->findData(id));
            // The signal is connected only after the index is set, so loading the row's value
            // reports no change; each later choice with an index of 0 or more goes to
            // kombiGeaendert with the item's id.
            QObject::connect(c, &QComboBox::currentIndexChanged, m_f, [f = m_f, c, spalte](int i) {
                if (i >= 0)
                    f->kombiGeaendert(spalte, c->itemData(i).toLongLong());
            });
            return;
        }
        auto* e = static_cast<QLineEdit*>(editor);
        if (neu)
            e->clear();
        else if (frmchecklists::Art(spalte) == 2) {
            // A parameter cell shows its value dressed by the label, so the editor takes the raw
            // number from m_Werte instead; columns 5 to 8 map to Param[0] to Param[3].
            const std::optional<double>& p = m_f->m_Werte[zeile].Param[spalte - 5];
            e->setText(p ? Checklisten::zahlText(*p) : QString());
        } else {
            e->setText(index.data().toString());
        }
        // Everything is selected so that a first keystroke replaces the value.
        e->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The commit goes to the window's uebernehmen, which writes the step in m_Werte and the
        // cell text itself.
        m_f->uebernehmen(editor, index.row(), index.column());
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    // The delegate filters the key events of its editors. Return, Enter, Right and Tab commit and
    // move one column right; Up and Down commit and move one row; Escape closes. Each of these
    // returns true, so the editor never sees them.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        auto* editor = qobject_cast<QWidget*>(obj);
        if (editor && ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            const QModelIndex i = m_f->PruefListe->currentIndex();
            const bool kombi = qobject_cast<QComboBox*>(editor) != nullptr;
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Right:
            case Qt::Key_Tab:
                // In the last column the combo stays open.
                if (i.column() < Spalten - 1)
                    m_f->verlassen(editor, 0, 1, true);
                return true;
            case Qt::Key_Up:
                m_f->verlassen(editor, -1, 0, true);
                return true;
            case Qt::Key_Down:
                m_f->verlassen(editor, 1, 0, true);
                return true;
            case Qt::Key_Escape:
                // The method combo keeps its choice; the instruction combo and the text box drop it.
                m_f->verlassen(editor, 0, 0, kombi && i.column() == SpalteMethode);
                return true;
            default:
                // Any other key with text on the new-entry line first makes the step, so the
                // commit that follows has a place in m_Werte. Once Neue_Zeile has added a line
                // below, this row is no longer the new-entry line and later keys make no further
                // step.
                if (!k->text().isEmpty() && i.isValid() && m_f->istNeueZeile(i.row()))
                    m_f->Neue_Zeile(kombi && i.column() == SpalteMethode);
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(obj, ev);
    }

private:
    frmchecklists* m_f;
    mutable QPointer<QWidget> m_editor;
};

// --- the window ---

int frmchecklists::Art(int spalte)
{
    // Parameters in columns 5 to 8 are kind 2, the method and instruction columns kind 1 and take
    // a combo, and every other column is kind 0 and takes a text box.
    if (spalte >= 5 && spalte <= 8)
        return 2;
    if (spalte == SpalteMethode || spalte == SpalteAnweisung)
        return 1;
    return 0;
}

frmchecklists::frmchecklists(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmchecklists"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Repository on the window's database with station number, language and bench from the global
    // settings; every load and save below goes through it.
    m_repo = std::make_unique<Checklisten::Repository>(m_db, G().ident.Stationsnummer, G().cfg.SprachID,
                                                       G().cfg.BankID);

    // Column widths: the hidden key columns stay closed; the others from the settings file.
    m_Breite.fill(0);
    m_Breite[0] = Spalte0;
    // Columns from 1 up to SpalteSchritt − 1 keep the 0 from fill and stay hidden. A stored width
    // that does not parse, or is negative, falls back to 1000 twips; a stored 0 is kept and hides
    // the column, which is how speichernBeimSchliessen records a hidden column.
    for (int c = SpalteSchritt; c < Spalten; ++c) {
        const QString w = INI_lesen(Abschnitt, QStringLiteral("Spbreite%1").arg(c), QStringLiteral("1000"));
        const std::optional<double> z = Zahlen::parse(w);
        m_Breite[c] = z && *z >= 0 ? static_cast<int>(Zahlen::runden(*z)) : 1000;
    }

    // aufbauen comes first: resizeEvent and the fills below use the widgets it creates.
    aufbauen();
    resize(Twips::px(Breite), Twips::px(Hoehe));
    Fensterlage::Groesse_lesen(this, Abschnitt);

    QSqlError f;
    // On a database failure the error is shown and the type combo stays empty.
    const auto typen = m_repo->typen(&f);
    if (!typen)
        datenbankfehler(f);
    // m_typSetzen keeps typGewaehlt from running while the combo is filled and left with no
    // current item, so no checklist loads before the user picks a type.
    m_typSetzen = true;
    for (const Checklisten::Regtyp& r : typen.value_or(QVector<Checklisten::Regtyp>{}))
        ComTyp->addItem(r.Regtyp, r.typid);
    ComTyp->setCurrentIndex(-1);
    m_typSetzen = false;

    // With the method and instruction columns headed at 9 and 10, these calls load m_Methoden and
    // m_Anweisungen, the lists the combo editors offer.
    Kombi_aktualisieren(9);
    Kombi_aktualisieren(10);
    Pruefliste_formatieren();
    m_Aktueller_Typ = -1;
    // With no type the grid holds only the new-entry line. Pruefliste_fuellen clears m_Gesperrt,
    // so the lock has to be set after it: nothing can be edited until typGewaehlt loads a type.
    Pruefliste_fuellen(-1);
    m_Gesperrt = true;
    texteSetzen();
}

frmchecklists::~frmchecklists()
{
    // The program ends with the window open: the checklist is kept all the same (an open edit
    // too); there is no one left to ask, so a failure goes to the log. The grid goes first, so
    // that no editor of it reports to a window half gone.
    if (!m_geschlossen)
        offeneBearbeitungUebernehmen();
    delete PruefListe;
    PruefListe = nullptr;
    // m_geschlossen is set only after closeEvent has saved, so this runs only when the window went
    // without a close event. A step without text in the language is logged by its row and nothing
    // is written; any other failure logs the database error text.
    if (!m_geschlossen && m_Geaendert && m_Aktueller_Typ > -1) {
        QSqlError f;
        const std::optional<Checklisten::Ungelistet> u = m_repo->ungelistet(m_Werte, &f);
        if (u && u->index >= 0)
            Log_schreiben(QStringLiteral("frmchecklists: ") + ungelistetText(u->index, u->ohneMethode));
        else if (!u || !m_repo->speichern(static_cast<qint64>(m_Aktueller_Typ), m_Werte, &f))
            Log_schreiben(QStringLiteral("frmchecklists: ") + f.text());
    }
}

void frmchecklists::aufbauen()
{
    Label1 = Fensterbau::element<QLabel>(this, "Label1");
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ComTyp = Fensterbau::element<QComboBox>(this, "ComTyp");
    connect(ComTyp, &QComboBox::currentIndexChanged, this, &frmchecklists::typGewaehlt);

    // Raster is the grid subclass whose key handling calls back into this window.
    auto* raster = new Raster(this, this);
    PruefListe = raster;
    PruefListe->setObjectName(QStringLiteral("PruefListe"));
    PruefListe->setColumnCount(Spalten);
    PruefListe->verticalHeader()->hide();
    PruefListe->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PruefListe->setSelectionMode(QAbstractItemView::NoSelection);
    // No built-in edit triggers: editors open only from the clicked handler below and from
    // Raster's key handling, both of which check editierbar first.
    PruefListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PruefListe->setWordWrap(true);
    m_zellen = new Zellen(this);
    PruefListe->setItemDelegate(m_zellen);
    connect(PruefListe, &QTableWidget::clicked, this, [this](const QModelIndex& i) {
        if (editierbar(i.row(), i.column()))
            PruefListe->edit(i);
    });
    // A hidden column stays closed when the user drags it open.
    connect(PruefListe->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int neu) {
        if (c > 0 && c < Spalten && m_Breite[c] == 0 && neu > 0)
            PruefListe->setColumnHidden(c, true);
    });

    lblWarnung = Fensterbau::element<QLabel>(this, "lblWarnung");

    Picture1 = Fensterbau::element<QWidget>(this, "Picture1");
    CmdMethods = Fensterbau::knopfOhneVorgabe(Picture1, "CmdMethods");
    CmdAnweisungen = Fensterbau::knopfOhneVorgabe(Picture1, "CmdAnweisungen");
    CmdSave = Fensterbau::knopfOhneVorgabe(Picture1, "CmdSave");
    Cmddelete = Fensterbau::knopfOhneVorgabe(Picture1, "Cmddelete");
    CmdClose = Fensterbau::knopfOhneVorgabe(Picture1, "CmdClose");
    // Nothing opens the method list from here.
    CmdMethods->hide();
    Fensterbau::klicks(this, {{CmdMethods, &frmchecklists::CmdMethods_Click},
                              {CmdAnweisungen, &frmchecklists::CmdAnweisungen_Click},
                              {CmdSave, &frmchecklists::CmdSave_Click},
                              {Cmddelete, &frmchecklists::Cmddelete_Click}});
    // Close goes through close(), so closeEvent saves first and can keep the window open.
    connect(CmdClose, &QPushButton::clicked, this, &frmchecklists::close);
}

void frmchecklists::texteSetzen()
{
    Fensterbau::texte({{this, "Checklists_frmBearbeiten"}, {Label1, "Checklists_Label1"},
                       {CmdMethods, "Checklists_Methoden"}, {CmdAnweisungen, "Checklists_Anweisungen"},
                       {CmdSave, "Checklists_Speichern"}, {Cmddelete, "Checklists_Loeschen"},
                       {CmdClose, "Checklists_Schliessen"}, {lblWarnung, "Checklists_Warnung"}});
}

void frmchecklists::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int w = Twips::twips(width());
    const int h = Twips::twips(height());
    // At the design size of 10470 by 6375 twips the grid gets 10470 − 260 = 10210 by 6375 − 1480 =
    // 4895 twips; std::max keeps a very small window from giving negative sizes.
    const int rb = std::max(0, w - RandBreite);
    const int rh = std::max(0, h - RandHoehe);
    platzieren(PruefListe, RasterLinks, RasterOben, rb, rh);
    // Label and type combo hang from the grid's right edge: at the design width the combo starts
    // at 120 + 10210 − 2775 = 7555 twips and the label at 120 + 10210 − 5440 = 4890.
    platzieren(Label1, std::max(0, RasterLinks + rb - 5440), 150, 2600, 315);
    platzieren(ComTyp, std::max(0, RasterLinks + rb - 2775), 120, 2775, 375);
    // The warning line sits 60 twips under the grid; at the design height that is 600 + 4895 + 60
    // = 5555, above the button bar at 6375 − 600 = 5775.
    platzieren(lblWarnung, RasterLinks, RasterOben + rh + 60, std::max(0, rb), 255);
    platzieren(Picture1, 0, std::max(0, h - Leiste), w, Leiste);
    const int y = 120;
    // Button positions are inside Picture1. The left buttons are fixed; Save, Delete and Close
    // hang from the right edge 1920 twips apart (1800 width plus a 120 gap), Close ending 240
    // twips before it.
    platzieren(CmdAnweisungen, 120, y, 2200, 375);
    platzieren(CmdMethods, 2440, y, 1800, 375);
    platzieren(CmdSave, std::max(0, w - 5880), y, 1800, 375);
    platzieren(Cmddelete, std::max(0, w - 3960), y, 1800, 375);
    platzieren(CmdClose, std::max(0, w - 2040), y, 1800, 375);
}

// Any index other than the method or instruction column does nothing. On failure the list keeps
// what it held and the error is shown.
void frmchecklists::Kombi_aktualisieren(int index)
{
    QSqlError f;
    if (index == SpalteMethode) {
        if (auto m = m_repo->methoden(&f))
            m_Methoden = *m;
        else
            datenbankfehler(f);
    } else if (index == SpalteAnweisung) {
        if (auto a = m_repo->anweisungen(&f))
            m_Anweisungen = *a;
        else
            datenbankfehler(f);
    }
}

void frmchecklists::Pruefliste_formatieren()
{
    // Headings of columns 0 to 8 are fixed and not translated; the method and instruction headings
    // come from the language table.
    static const char* const titel[] = {"", "PrID", "Adressid", "TypID", "Schritt", "Param. 1", "Param. 2",
                                        "Param. 3", "Param. 4"};
    QStringList kopf;
    for (const char* k : titel)
        kopf << QString::fromLatin1(k);
    kopf << t("Checklists_Methoden") << t("Checklists_Anweisungen");
    PruefListe->setHorizontalHeaderLabels(kopf);
    // A shown column is at least as wide as its heading.
    for (int c = 0; c < Spalten; ++c) {
        // A stored width of 0 hides the column; a shown one is never narrower than its heading
        // needs.
        PruefListe->setColumnHidden(c, m_Breite[c] == 0);
        if (m_Breite[c] > 0)
            PruefListe->setColumnWidth(
                c, std::max(Twips::px(m_Breite[c]), PruefListe->horizontalHeader()->sectionSizeHint(c)));
    }
    PruefListe->verticalHeader()->setDefaultSectionSize(Twips::px(Zeilenhoehe));
}

bool frmchecklists::istNeueZeile(int zeile) const
{
    // The last grid row is always the new-entry line; it has no entry in m_Werte, whose indices
    // otherwise match the grid rows.
    return zeile == PruefListe->rowCount() - 1;
}

bool frmchecklists::editierbar(int zeile, int spalte) const
{
    // Column 0, hidden key columns and every cell of a locked grid never open an editor. Otherwise
    // the item's editable flag decides, which parameterzellen clears for a parameter the method
    // does not have.
    if (m_Gesperrt || zeile < 0 || spalte <= 0 || PruefListe->isColumnHidden(spalte))
        return false;
    const QTableWidgetItem* i = PruefListe->item(zeile, spalte);
    return i && (i->flags() & Qt::ItemIsEditable);
}

void frmchecklists::bankmarker(int zeile, bool aufBank)
{
    // The marker shows the 1-based row number with "*" appended when aufBank is false; the third
    // row off the bench reads "3*".
    PruefListe->item(zeile, 0)->setText(QString::number(zeile + 1) + (aufBank ? QString() : QStringLiteral("*")));
}

void frmchecklists::parameterzellen(int zeile)
{
    const bool neu = istNeueZeile(zeile);
    // For each of the four parameter columns the label decides: without a parameter the cell is
    // greyed, emptied and read-only; with one it becomes editable and shows the stored value
    // dressed by the label, or the label with an empty value when none is stored.
    for (int n = 0; n < 4; ++n) {
        QTableWidgetItem* i = PruefListe->item(zeile, 5 + n);
        const QString label = neu ? QString() : m_Werte[zeile].Label[n];
        if (!Checklisten::hatParameter(label)) {
            i->setBackground(grau());
            i->setFlags(Qt::ItemIsEnabled);
            i->setText(QString());
        } else {
            i->setBackground(QBrush());
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
            const std::optional<double>& p = m_Werte[zeile].Param[n];
            i->setText(Checklisten::parameterText(label, p ? Checklisten::zahlText(*p) : QString()));
        }
    }
}

void frmchecklists::leereZeile(int zeile)
{
    for (int c = 0; c < Spalten; ++c) {
        // Every cell gets a fresh item, so nothing an older item held survives; column 0 is
        // coloured like a button and is never editable.
        auto* i = new QTableWidgetItem;
        if (c == 0) {
            i->setFlags(Qt::ItemIsEnabled);
            i->setBackground(QApplication::palette().color(QPalette::Button));
            i->setTextAlignment(Qt::AlignCenter);
        } else {
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        }
        PruefListe->setItem(zeile, c, i);
    }
    // The new-entry line carries a lone "*" until Neue_Zeile numbers it.
    PruefListe->item(zeile, 0)->setText(QStringLiteral("*"));
    parameterzellen(zeile);
}

void frmchecklists::Pruefliste_fuellen(double typid)
{
    QVector<Checklisten::Schritt> schritte;
    // A typid of -1 means no type and skips the database; a failed load shows the error and leaves
    // only the new-entry line.
    if (typid > -1) {
        QSqlError f;
        if (auto s = m_repo->schritte(static_cast<qint64>(typid), &f))
            schritte = *s;
        else
            datenbankfehler(f);
    }
    PruefListe->setUpdatesEnabled(false);
    // Dropping all rows first discards the old checklist's items; the count is then steps plus
    // one, so 3 steps give rows 0 to 2 for the steps and row 3 as the new-entry line.
    PruefListe->setRowCount(0);
    m_Werte = schritte;
    PruefListe->setRowCount(static_cast<int>(schritte.size()) + 1);
    for (int r = 0; r < PruefListe->rowCount(); ++r)
        leereZeile(r);
    for (int r = 0; r < static_cast<int>(schritte.size()); ++r) {
        const Checklisten::Schritt& s = schritte[r];
        bankmarker(r, s.aufBank);
        PruefListe->item(r, 1)->setText(QString::number(s.PrID));
        PruefListe->item(r, 2)->setText(QString::number(s.AdressID));
        PruefListe->item(r, 3)->setText(QString::number(s.typid));
        PruefListe->item(r, SpalteSchritt)->setText(s.Schritt);
        parameterzellen(r);
        PruefListe->item(r, SpalteMethode)->setText(s.Methode);
        PruefListe->item(r, SpalteAnweisung)->setText(s.Anweisung);
    }
    PruefListe->setCurrentCell(0, 1);
    PruefListe->setUpdatesEnabled(true);
    // Filling unlocks the grid and marks the shown checklist as unchanged.
    m_Gesperrt = false;
    m_Geaendert = false;
}

void frmchecklists::typGewaehlt(int index)
{
    // Ignores choices made from code under m_typSetzen and the cleared state with index -1.
    if (m_typSetzen || index < 0)
        return;
    const QVariant id = ComTyp->itemData(index);
    // The shown checklist is saved before another loads; with no type shown (-1) there is nothing
    // to save.
    if (m_Aktueller_Typ > -1 && !Daten_Speichern()) {
        // The shown checklist could not be kept: it stays, and so does its type.
        m_typSetzen = true;
        // Restoring the previous entry under m_typSetzen keeps this handler from running again for
        // it.
        ComTyp->setCurrentIndex(ComTyp->findData(static_cast<qint64>(m_Aktueller_Typ)));
        m_typSetzen = false;
        return;
    }
    // The type is kept as a double; any value above -1 means a checklist is shown.
    m_Aktueller_Typ = static_cast<double>(id.toLongLong());
    Pruefliste_fuellen(m_Aktueller_Typ);
    PruefListe->setFocus();
}

QWidget* frmchecklists::offenerEditor() const
{
    return m_zellen->offen();
}

// Pushes an open editor's value through commitData, which reaches uebernehmen via setModelData,
// then closes the editor, so m_Werte is current before a save or delete. The result is true with
// or without an editor.
bool frmchecklists::offeneBearbeitungUebernehmen()
{
    QWidget* e = m_zellen->offen();
    if (!e)
        return true;
    emit m_zellen->commitData(e);
    emit m_zellen->closeEditor(e, QAbstractItemDelegate::NoHint);
    return true;
}

void frmchecklists::tasteImRaster(int zeile, int spalte, const QString& text)
{
    const QModelIndex i = PruefListe->model()->index(zeile, spalte);
    // A character typed on the new-entry line outside the combo columns first makes the step; if
    // that fails (no type or a database error) no editor opens. Combos make the step when a choice
    // is made, in kombiGeaendert.
    if (!text.isEmpty() && Art(spalte) != 1 && istNeueZeile(zeile) && !Neue_Zeile(false))
        return;
    PruefListe->edit(i);
    // In a line edit the typed character replaces the selected, loaded value, and end(false) puts
    // the cursor after it without a selection. For Return, Enter, Backspace or Space the text is
    // empty and the loaded value stays selected.
    if (auto* e = qobject_cast<QLineEdit*>(m_zellen->offen()); e && !text.isEmpty()) {
        // The typed character starts a new label or value.
        e->setText(text);
        e->end(false);
    }
}

void frmchecklists::verlassen(QWidget* editor, int zeilen, int spalten, bool nehmen)
{
    // nehmen chooses between committing and RevertModelCache. Focus returns to the grid so Raster
    // sees the next key. The target is clamped to existing rows and to columns 1 up to the last,
    // so Up in row 0 stays put; only a real move changes the current cell.
    const QModelIndex i = PruefListe->currentIndex();
    if (nehmen)
        emit m_zellen->commitData(editor);
    emit m_zellen->closeEditor(editor, nehmen ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
    PruefListe->setFocus();
    const int zeile = std::clamp(i.row() + zeilen, 0, PruefListe->rowCount() - 1);
    const int spalte = std::clamp(i.column() + spalten, 1, Spalten - 1);
    if (zeile != i.row() || spalte != i.column())
        PruefListe->setCurrentCell(zeile, spalte);
}

void frmchecklists::uebernehmen(QWidget* editor, int zeile, int spalte)
{
    // A message box shown while taking moves the focus, which would take the edit once more.
    if (m_uebernimmt || zeile < 0 || istNeueZeile(zeile) || zeile >= m_Werte.size())
        return;
    m_uebernimmt = true;
    // The new-entry line and rows beyond m_Werte were skipped above: a value typed there counts
    // only once Neue_Zeile has turned the line into a step.
    Checklisten::Schritt& w = m_Werte[zeile];
    QTableWidgetItem* zelle = PruefListe->item(zeile, spalte);
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // A combo with no current item leaves the step as it was. Both the id and the shown text
        // are stored, and m_Geaendert marks the checklist for saving.
        if (c->currentIndex() >= 0) {
            const qint64 id = c->currentData().toLongLong();
            (spalte == SpalteMethode ? w.MethodenID : w.AnweisungsID) = id;
            if (spalte == SpalteMethode)
                w.Methode = c->currentText();
            else
                w.Anweisung = c->currentText();
            zelle->setText(c->currentText());
            m_Geaendert = true;
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        const QString text = e->text();
        // The cell shows the trimmed text as typed, dressed by the label, while Param holds the
        // number Zahlen::parse read from it; text that does not parse leaves the stored value and
        // shows the message.
        if (Art(spalte) == 2) {
            // An emptied value keeps the stored one; what is taken is the number the check read.
            if (!text.trimmed().isEmpty()) {
                if (const std::optional<double> z = Zahlen::parse(text)) {
                    w.Param[spalte - 5] = *z;
                    zelle->setText(Checklisten::parameterText(w.Label[spalte - 5], text.trimmed()));
                    m_Geaendert = true;
                } else {
                    // The parameter's own name, else its column's heading.
                    const QTableWidgetItem* kopf = PruefListe->horizontalHeaderItem(spalte);
                    const QString name = Feldpruefung::feldname(
                        {w.Label[spalte - 5].isEmpty() && kopf ? kopf->text() : w.Label[spalte - 5]});
                    Dialoge::MsgBox(Feldpruefung::keineZahl(name), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {},
                                    this);
                }
            }
        } else if (spalte == SpalteSchritt) {
            w.Schritt = text;
            zelle->setText(text);
            m_Geaendert = true;
        }
    }
    m_uebernimmt = false;
}

void frmchecklists::kombiGeaendert(int spalte, qint64 id)
{
    // Runs on each combo choice; the row is the grid's current row.
    const int zeile = PruefListe->currentRow();
    if (zeile < 0)
        return;
    // Choosing a method or an instruction on the new-entry line makes it a step.
    if (istNeueZeile(zeile) && !Neue_Zeile(spalte == SpalteMethode))
        return;
    // An instruction choice only makes the step here; its id and text are written when the combo
    // is committed in uebernehmen.
    if (spalte == SpalteMethode)
        Methode_aendern(id);
}

void frmchecklists::Methode_aendern(qint64 methodenid)
{
    const int zeile = PruefListe->currentRow();
    if (zeile < 0 || zeile >= m_Werte.size())
        return;
    // An id not in m_Methoden leaves the step and its cells unchanged. Otherwise all four values
    // are cleared and the labels taken from the method, so values of the old method never carry
    // over.
    const auto m = std::find_if(m_Methoden.cbegin(), m_Methoden.cend(),
                                [methodenid](const Checklisten::Methode& x) { return x.methodenid == methodenid; });
    if (m == m_Methoden.cend())
        return;
    Checklisten::Schritt& w = m_Werte[zeile];
    for (int n = 0; n < 4; ++n) {
        w.Param[n].reset();
        w.Label[n] = m->ZS_Param[n];
    }
    parameterzellen(zeile);
    QSqlError f;
    // A failed bench query shows the error and marks the row as off the bench.
    const std::optional<bool> bank = m_repo->aufBank(methodenid, &f);
    if (!bank)
        datenbankfehler(f);
    bankmarker(zeile, bank.value_or(false));
}

bool frmchecklists::Neue_Zeile(bool methodeWirdGewaehlt)
{
    const int zeile = PruefListe->currentRow();
    // Only the new-entry line of a shown type can become a step; callers check the result before
    // treating the row as a step.
    if (zeile < 0 || !istNeueZeile(zeile) || m_Aktueller_Typ <= -1)
        return false;
    QSqlError f;
    // The key comes from the repository before anything changes in the window; on failure the row
    // stays the new-entry line.
    const std::optional<qint64> key = m_repo->neuerSchritt(static_cast<qint64>(m_Aktueller_Typ), &f);
    if (!key) {
        datenbankfehler(f);
        return false;
    }
    Checklisten::Schritt s;
    s.PrID = *key;
    s.AdressID = m_repo->adressId();
    s.typid = static_cast<qint64>(m_Aktueller_Typ);
    // resize then push_back puts the step at index zeile, in line with the grid row: with 3 steps
    // the new-entry line is row 3 and the step becomes m_Werte[3].
    m_Werte.resize(zeile);
    m_Werte.push_back(s);

    PruefListe->setUpdatesEnabled(false);
    PruefListe->item(zeile, 1)->setText(QString::number(s.PrID));
    PruefListe->item(zeile, 2)->setText(QString::number(s.AdressID));
    PruefListe->item(zeile, 3)->setText(QString::number(s.typid));
    PruefListe->item(zeile, SpalteMethode)->setText(QString());
    PruefListe->item(zeile, SpalteAnweisung)->setText(QString());
    // A step started from its label or instruction has method 0 and its parameter cells; a
    // method being chosen lays them out itself right after.
    if (!methodeWirdGewaehlt)
        Methode_aendern(0);
    // The bench marker comes once a method is chosen.
    PruefListe->item(zeile, 0)->setText(QString::number(zeile + 1));
    // A fresh empty row below takes over the new-entry role, so istNeueZeile is false for this row
    // from now on.
    PruefListe->insertRow(zeile + 1);
    leereZeile(zeile + 1);
    PruefListe->setUpdatesEnabled(true);
    return true;
}

bool frmchecklists::Daten_Speichern()
{
    // True only when the checklist was written or there was nothing to write.
    return speichern(-1) == Speicherung::Gespeichert;
}

frmchecklists::Speicherung frmchecklists::speichern(int ausser)
{
    // The open edit is taken first so the save includes it; taking it may itself set m_Geaendert.
    offeneBearbeitungUebernehmen();
    if (!m_Geaendert || m_Aktueller_Typ <= -1)
        return Speicherung::Gespeichert;
    QVector<Checklisten::Schritt> schritte = m_Werte;
    // ausser leaves one step out of the copy, the step about to be deleted; m_Werte itself keeps
    // it.
    if (ausser >= 0 && ausser < schritte.size())
        schritte.remove(ausser);
    QSqlError f;
    // A step whose method or instruction has no text in the language would vanish from this
    // grid at the next fill and from every inspection: it is not written as it stands.
    const std::optional<Checklisten::Ungelistet> u = m_repo->ungelistet(schritte, &f);
    if (!u) {
        datenbankfehler(f);
        return Speicherung::Fehler;
    }
    if (u->index >= 0) {
        // The index refers to the shortened copy, so it is shifted back past the left-out row:
        // with ausser 2 and index 2 the grid row is 3.
        const int zeile = u->index + (ausser >= 0 && u->index >= ausser ? 1 : 0);
        // The cell of the missing method or instruction becomes current, and the message names
        // that row.
        PruefListe->setCurrentCell(zeile, u->ohneMethode ? SpalteMethode : SpalteAnweisung);
        Dialoge::MsgBox(ungelistetText(zeile, u->ohneMethode), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {},
                        this);
        return Speicherung::Abgelehnt;
    }
    // Fehler and Abgelehnt differ for the caller: closing goes on after a database failure but not
    // after a refusal.
    if (!m_repo->speichern(static_cast<qint64>(m_Aktueller_Typ), schritte, &f)) {
        datenbankfehler(f);
        return Speicherung::Fehler;
    }
    return Speicherung::Gespeichert;
}

QString frmchecklists::ungelistetText(int zeile, bool ohneMethode) const
{
    // The message gets the 1-based row number and the step text; an index outside m_Werte gives an
    // empty step text.
    const QString schritt = zeile >= 0 && zeile < m_Werte.size() ? m_Werte[zeile].Schritt : QString();
    return t(ohneMethode ? "Checklists_OhneMethode" : "Checklists_OhneAnweisung").arg(zeile + 1).arg(schritt);
}

void frmchecklists::datenbankfehler(const QSqlError& f)
{
    Checklistenfenster::datenbankfehler(this, f);
}

void frmchecklists::CmdSave_Click()
{
    // The confirmation appears only after a successful save.
    if (!Daten_Speichern())
        return;
    Dialoge::MsgBox(t("frmchecklists_Msgbox"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
}

void frmchecklists::Cmddelete_Click()
{
    if (Dialoge::MsgBox(t("Checklists_Msgbox1"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    // An empty current cell, such as those of the new-entry line past the marker, deletes nothing
    // and shows a message instead.
    const QModelIndex i = PruefListe->currentIndex();
    const QTableWidgetItem* zelle = i.isValid() ? PruefListe->item(i.row(), i.column()) : nullptr;
    if (!zelle || zelle->text().isEmpty()) {
        Dialoge::MsgBox(t("frm_Checklist"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    offeneBearbeitungUebernehmen();
    PruefListe->setCurrentCell(i.row(), 1);
    // The step key is read from column 1; a row whose key is 0 is saved in full, nothing is
    // deleted and only the grid is reloaded.
    const qint64 key = PruefListe->item(i.row(), 1)->text().toLongLong();
    // The step that goes is not held to the listing rule: deleting is the way out of it.
    if (speichern(key != 0 ? i.row() : -1) != Speicherung::Gespeichert)
        return;
    QSqlError f;
    // Deleting follows only a successful save that left this step out; the grid is reloaded from
    // the database whether the delete worked or not.
    if (key != 0 && !m_repo->loeschen(key, &f))
        datenbankfehler(f);
    Pruefliste_fuellen(m_Aktueller_Typ);
}

void frmchecklists::CmdAnweisungen_Click()
{
    frmAnweisungen* a = frmAnweisungen_zeigen();
    if (!a)
        return;
    // If a later click returns the same window, dropping this window's earlier connection first
    // means the list is reloaded once per close, not once per click. Combo editors opened
    // afterwards show the reloaded list; one open at that moment keeps its items.
    disconnect(a, &frmAnweisungen::geschlossen, this, nullptr);
    connect(a, &frmAnweisungen::geschlossen, this, [this] { Kombi_aktualisieren(SpalteAnweisung); });
}

void frmchecklists::CmdMethods_Click()
{
    frmMethoden_zeigen();
}

bool frmchecklists::speichernBeimSchliessen()
{
    // A step that cannot be kept as typed keeps the window open with it; a database that
    // fails does not hold the window.
    if (speichern(-1) == Speicherung::Abgelehnt)
        return false;
    for (int c = 0; c < Spalten; ++c) {
        // A width the user left as it was keeps its twips (pixels would round it down each time).
        const int px = PruefListe->isColumnHidden(c) ? 0 : PruefListe->columnWidth(c);
        const int twips = px == Twips::px(m_Breite[c]) ? m_Breite[c] : Twips::twips(px);
        INI_schreiben(Abschnitt, QStringLiteral("Spbreite%1").arg(c), QString::number(twips));
    }
    Fensterlage::Groesse_schreiben(this, Abschnitt);
    return true;
}

void frmchecklists::closeEvent(QCloseEvent* e)
{
    // m_geschlossen is set after the first successful save, so later close events pass straight
    // through and the destructor does not save a second time.
    if (!m_geschlossen) {
        if (!speichernBeimSchliessen()) {
            // Ignoring the event keeps the window open on the refused step.
            e->ignore();
            return;
        }
        m_geschlossen = true;
    }
    e->accept();
}

// --- the one instance ---

frmchecklists* frmchecklists_offen()
{
    // Returns the open instance from Einzelfenster, if there is one.
    return Einzelfenster::offen<frmchecklists>();
}

frmchecklists* frmchecklists_zeigen()
{
    // The lambda builds the window when Einzelfenster needs a new one; it is parented to the main
    // window yet stands on its own through the Qt::Window flag set in the constructor.
    return Einzelfenster::zeigen<frmchecklists>([] {
        auto* w = new frmchecklists(Einzelfenster::Hauptfenster());
        // A window of its own: in the middle of the screen, not at its corner over the menu.
        Einzelfenster::bildschirmmitte(w);
        return w;
    });
}
