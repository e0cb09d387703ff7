/*
 * Builds and runs the standard-text window: a two-column list of named texts read through
 * Standardtexte::Repository, two boxes to edit the selected name and text, and a composition box
 * whose content Take over writes into a measurement window's comment. The window is either
 * browsing (list enabled) or editing (list off, Save on). Buttons_schalten switches between the
 * two and records the box contents as the baseline that Cancel compares against and restores. Two
 * flags stop signal handlers from acting on the code's own changes: m_fuellt while the list or its
 * checks are set, and m_SetztTexte while the boxes are set. The checked row is the default
 * comment, kept by its key in the settings file.
 */
#include "archive/frmStandardtext.h"

#include "archive/standardtexte.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

using Fensterbau::platzieren;
using Sprache::t;

namespace {

// Settings section where closing stores the key of the checked entry; the constructor reads it
// back.
const QString kStandardtextAbschnitt = QStringLiteral("frmStandardtext");

// Size of the window and the parts of it that the composition box does not take (twips).
constexpr int kBreiteStandardtext = 9000;
constexpr int kHoeheStandardtext = 6600;
constexpr int Rand = 4440;   // height of the window less that of the composition box
constexpr int kLeisteStandardtext = 840;  // button bar and the gap above it
constexpr int Rechts = 4440; // left edge of the name, text and composition boxes

// Column 0 carries both the key and the plain StID; column 1 reuses Qt::UserRole for the full
// stored text, which does not clash because roles are held per column.
constexpr int SchluesselRolle = Qt::UserRole;  // item key "a" & StID (column 0)
constexpr int IdRolle = Qt::UserRole + 1;      // StID (column 0)
constexpr int TextRolle = Qt::UserRole;        // the stored text, CR LF (column 1)

// Buttons made here never become the default when focused, so Enter triggers only cmdClose, which
// steuerelementeAnlegen makes the default.
QPushButton* knopf(QWidget* eltern, const char* name)
{
    QPushButton* b = Fensterbau::knopf(eltern, name);
    b->setAutoDefault(false);
    return b;
}

// Key of a row, for example "a42" for StID 42; empty for nullptr.
QString schluessel(const QTreeWidgetItem* i)
{
    return i ? i->data(0, SchluesselRolle).toString() : QString();
}

/// One line of the list: the line breaks of a text shown as a mark.
QString einzeilig(const QString& text)
{
    // For example "A\r\nB" becomes "A ¶ B", so a text of several lines fits on one list row.
    return Standardtexte::alsZeilen(text).replace(QLatin1Char('\n'), QStringLiteral(" \u00B6 "));
}

} // namespace

frmStandardtext::frmStandardtext(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStandardtext"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Each window gets its own named connection, which the destructor closes.
    m_verbindung = DB_Fenstername(QStringLiteral("frmStandardtext"));

    steuerelementeAnlegen();
    // Read before the list is filled, because filling checks the row whose key matches it.
    m_CheckSchluessel = INI_lesen(kStandardtextAbschnitt, QStringLiteral("Stchecked"), QString());
    // A failed connection shows up as a failed listing.
    m_db = DB_oeffnen(m_verbindung);
    texteSetzen();
    StandardText_fuellen();
    // When a measurement window is active, the composition starts from that window's comment.
    const int nr = G().fenster.MessFensterNr;
    if (nr > 0) {
        if (Messfenster* w = Messfenster_Nr(nr); w && w->txtBemerkungen)
            txt->setPlainText(w->txtBemerkungen->toPlainText());
    }
    // Starts in browsing mode and takes the boxes, still empty, as the Cancel baseline.
    Buttons_schalten(false);
}

frmStandardtext::~frmStandardtext()
{
    // Drops this window's handle on the connection first, so it is no longer held when
    // DB_schliessen runs.
    m_db = QSqlDatabase();
    DB_schliessen(m_verbindung);
}

void frmStandardtext::steuerelementeAnlegen()
{
    setFixedSize(Twips::px(kBreiteStandardtext), Twips::px(kHoeheStandardtext));

    LstStandardtexte = Fensterbau::element<QTreeWidget>(this, "LstStandardtexte");
    // The list runs from the left margin to just before the right column, whose boxes start at
    // Rechts.
    platzieren(LstStandardtexte, 120, 120, Rechts - 240, kHoeheStandardtext - kLeisteStandardtext - 120);
    LstStandardtexte->setColumnCount(2);
    LstStandardtexte->setRootIsDecorated(false);
    LstStandardtexte->setUniformRowHeights(true);
    LstStandardtexte->setAllColumnsShowFocus(true);
    LstStandardtexte->setSortingEnabled(false);
    LstStandardtexte->setColumnWidth(0, Twips::px(1695));

    // The right column: each box under its caption, as wide as the column.
    const auto label = [this](const char* name, int y) {
        QLabel* l = Fensterbau::label(this, name);
        platzieren(l, Rechts, y, kBreiteStandardtext - Rechts - 120, 255);
        return l;
    };
    const auto textfeld = [this](const char* name, int y, int hoehe) {
        auto* f = Fensterbau::element<QPlainTextEdit>(this, name);
        f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        f->setTabChangesFocus(true);
        platzieren(f, Rechts, y, kBreiteStandardtext - Rechts - 120, hoehe);
        return f;
    };
    lblBez = label("lblBez", 120);
    txtSt0 = Fensterbau::element<QLineEdit>(this, "txtSt0");
    txtSt0->setMaxLength(Standardtexte::kNameLaenge);
    platzieren(txtSt0, Rechts, 390, kBreiteStandardtext - Rechts - 120, 315);

    lblTextbaustein = label("lblTextbaustein", 825);
    txtSt1 = textfeld("txtSt1", 1095, 2115);

    lblZusammenstellung = label("lblZusammenstellung", 3330);
    // The composition box is the window height less Rand: 6600 - 4440 = 2160 twips high, with its
    // top at 4440 - 840 = 3600, so its bottom meets the button bar at 5760.
    txt = textfeld("txt", kHoeheStandardtext - kLeisteStandardtext - (kHoeheStandardtext - Rand), kHoeheStandardtext - Rand);

    // The button bar along the bottom edge: the list's buttons left, Cancel and Take over right.
    CmdNeu = knopf(this, "CmdNeu");
    CmdSpeichern = knopf(this, "CmdSpeichern");
    CmdDelete = knopf(this, "CmdDelete");
    CmdAbbrechen = knopf(this, "CmdAbbrechen");
    cmdClose = knopf(this, "cmdClose");
    cmdClose->setDefault(true);
    const int y = kHoeheStandardtext - 495;
    platzieren(CmdNeu, 120, y, 1380, 375);
    platzieren(CmdSpeichern, 1620, y, 1380, 375);
    platzieren(CmdDelete, 3120, y, 1380, 375);
    platzieren(CmdAbbrechen, kBreiteStandardtext - 2880, y, 1380, 375);
    platzieren(cmdClose, kBreiteStandardtext - 1500, y, 1380, 375);
    CmdSpeichern->setEnabled(false);

    // Both signals select a row: currentItemChanged covers keyboard moves, and itemClicked covers
    // a click on the row that is already current, which reloads its saved values into the boxes.
    // Both are ignored while m_fuellt is set.
    connect(LstStandardtexte, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) {
        if (!m_fuellt && i)
            eintragGewaehlt(i);
    });
    connect(LstStandardtexte, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) {
        if (!m_fuellt)
            eintragGewaehlt(i);
    });
    connect(LstStandardtexte, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { eintragDoppelklick(i); });
    // Only check changes in column 0 reach hakenGeaendert, and none that the code makes itself.
    connect(LstStandardtexte, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int spalte) {
        if (!m_fuellt && spalte == 0)
            hakenGeaendert(i);
    });
    connect(txtSt0, &QLineEdit::textChanged, this, [this] { getippt(0); });
    connect(txtSt1, &QPlainTextEdit::textChanged, this, [this] {
        // The text box keeps at most as much as the table column, a line break counted as CR LF.
        if (!m_SetztTexte) {
            const QString ist = txtSt1->toPlainText();
            const QString kurz = Standardtexte::begrenzt(ist, Standardtexte::kTextLaenge);
            // With the limit of 250, a text of 249 characters plus one line break counts 251, so
            // begrenzt cuts before the break. The reset runs under m_SetztTexte, so this handler
            // does not react to its own setPlainText.
            if (kurz.size() < ist.size()) {
                m_SetztTexte = true;
                txtSt1->setPlainText(kurz);
                txtSt1->moveCursor(QTextCursor::End);
                m_SetztTexte = false;
            }
        }
        getippt(1);
    });
    // After New, the caption placed in the name box is selected so that typing replaces it.
    connect(CmdNeu, &QPushButton::clicked, this, [this] {
        CmdNeu_Click();
        txtSt0->setFocus();
        txtSt0->selectAll();
    });
    Fensterbau::klicks(this, {{CmdSpeichern, &frmStandardtext::Speichern},
                                 {CmdDelete, &frmStandardtext::CmdDelete_Click},
                                 {CmdAbbrechen, &frmStandardtext::CmdAbbrechen_Click},
                                 {cmdClose, &frmStandardtext::cmdClose_Click}});
}

void frmStandardtext::texteSetzen()
{
    setWindowTitle(t("frmStandardtext"));
    // The second header keeps its design caption.
    LstStandardtexte->setHeaderLabels({t("frmStandardtext_Spalte1"), QStringLiteral("Eigentlicher Text")});
    LstStandardtexte->setToolTip(t("frmStandardtext_Tiptext1"));
    CmdAbbrechen->setText(t("frmStandardtext_Abbrechen"));
    cmdClose->setText(t("frmStandardtext_Uebernehmen"));
    cmdClose->setToolTip(t("frmStandardtext_Tiptext2"));
    CmdDelete->setText(t("frmStandardtext_Del"));
    CmdNeu->setText(t("frmStandardtext_Neu"));
    CmdSpeichern->setText(t("frmStandardtext_Speichern"));
    lblBez->setText(t("frmStandardtext_Bez") + u':');
    lblTextbaustein->setText(t("frmStandardtext_Textbaustein") + u':');
    lblZusammenstellung->setText(t("frmStandardtext_Zusammenstellung") + u':');
}

void frmStandardtext::StandardText_fuellen()
{
    // m_fuellt keeps currentItemChanged and itemChanged quiet while rows are cleared, added and
    // checked.
    m_fuellt = true;
    LstStandardtexte->clear();
    // m_CheckIndex is the 1-based row of the default entry and 0 when no key matches; with the
    // default in the third row it becomes 3.
    m_CheckIndex = 0;
    QSqlError fehler;
    const auto zeilen = Standardtexte::Repository(m_db).liste(&fehler);
    if (zeilen) {
        QList<QTreeWidgetItem*> items;
        for (const Standardtexte::Eintrag& e : *zeilen) {
            auto* i = new QTreeWidgetItem({e.StBez, einzeilig(e.StText)});
            const QString key = QStringLiteral("a") + QString::number(e.StID);
            i->setData(0, SchluesselRolle, key);
            i->setData(0, IdRolle, e.StID);
            i->setData(1, TextRolle, e.StText);
            i->setToolTip(1, Standardtexte::alsZeilen(e.StText));
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            i->setCheckState(0, key == m_CheckSchluessel ? Qt::Checked : Qt::Unchecked);
            if (key == m_CheckSchluessel)
                m_CheckIndex = static_cast<int>(items.size()) + 1;
            items << i;
        }
        LstStandardtexte->addTopLevelItems(items);
        // No row is current after filling, so a refill never loads a row into the boxes by itself.
        LstStandardtexte->setCurrentItem(nullptr);
    }
    m_fuellt = false;
    // A failed query leaves the list empty; the error is shown only after m_fuellt is cleared.
    if (!zeilen)
        datenbankfehler(QStringLiteral("list"), fehler.text());
}

void frmStandardtext::eintragGewaehlt(QTreeWidgetItem* item)
{
    // Ignored while an edit runs (list disabled), so a selection cannot overwrite unsaved input.
    if (!item || !LstStandardtexte->isEnabled())
        return;
    // The row's name and its stored text, with CR LF turned into \n, become the baseline for
    // Cancel and getippt and are shown in the boxes.
    m_StAlt = {item->text(0), Standardtexte::alsZeilen(item->data(1, TextRolle).toString())};
    boxenSetzen(m_StAlt[0], m_StAlt[1]);
    bool zahl = false;
    // The key "a42" gives 42; a key that does not parse leaves m_AktStID as it was.
    const qint64 id = schluessel(item).mid(1).toLongLong(&zahl);
    if (zahl)
        m_AktStID = id;
}

void frmStandardtext::eintragDoppelklick(QTreeWidgetItem* item)
{
    if (!item || !LstStandardtexte->isEnabled())
        return;
    eintragGewaehlt(item);
    // The double-clicked text goes on a new line. When the composition already has more than four
    // line breaks a warning is shown, but the text is still appended.
    const auto z = Standardtexte::anfuegen(txt->toPlainText(), m_StAlt[1]);
    if (z.warnen)
        Dialoge::MsgBox(t("frmStandardtext_Msgbox4"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    txt->setPlainText(z.text);
    txt->moveCursor(QTextCursor::End);
}

void frmStandardtext::hakenGeaendert(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString key = schluessel(item);
    const bool gesetzt = item->checkState(0) == Qt::Checked;
    // Sets a check without this handler running again for it.
    const auto haken = [this, item](Qt::CheckState s) {
        m_fuellt = true;
        item->setCheckState(0, s);
        m_fuellt = false;
    };
    if (key == m_CheckSchluessel) {
        // The default can be replaced, not removed.
        if (!gesetzt)
            haken(Qt::Checked);
        return;
    }
    // Unchecking a row that is not the default changes nothing.
    if (!gesetzt)
        return;
    if (Dialoge::MsgBox(t("frmStandardtext_Msgbox5"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes) {
        haken(Qt::Unchecked);
        return;
    }
    // For example, the stored "A\r\nB" is written as "A\/B" under [Desktop] St.
    const QString wert = Standardtexte::Vorgabewert(item->data(1, TextRolle).toString());
    if (!INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("St"), wert)) {
        // The mark follows the settings file: new measurements would not take this text.
        haken(Qt::Unchecked);
        datenbankfehler(QStringLiteral("default"), Einstellungsdatei());
        return;
    }
    // Only after the setting has been written is the old default's check removed and the new key
    // taken over; closeEvent later stores that key.
    for (int n = 0; n < LstStandardtexte->topLevelItemCount(); ++n) {
        QTreeWidgetItem* i = LstStandardtexte->topLevelItem(n);
        if (i != item && schluessel(i) == m_CheckSchluessel) {
            m_fuellt = true;
            i->setCheckState(0, Qt::Unchecked);
            m_fuellt = false;
        }
    }
    m_CheckIndex = LstStandardtexte->indexOfTopLevelItem(item) + 1;
    m_CheckSchluessel = key;
}

void frmStandardtext::Buttons_schalten(bool speichern)
{
    // true disables the list, New, Take over and Delete and enables only Save; false reverses
    // this.
    LstStandardtexte->setEnabled(!speichern);
    CmdNeu->setEnabled(!speichern);
    cmdClose->setEnabled(!speichern);
    CmdDelete->setEnabled(!speichern);
    CmdSpeichern->setEnabled(speichern);
    // Leaving edit mode takes the boxes as they now are as the new baseline.
    if (!speichern)
        m_StAlt = {boxText(0), boxText(1)};
}

void frmStandardtext::getippt(int i)
{
    // Ignored while the code sets the boxes or while an edit already runs, so only the first
    // change of an edit acts here.
    if (m_SetztTexte || !LstStandardtexte->isEnabled())
        return;
    // When the box typed into has an empty baseline (nothing selected, or after a delete), the
    // edit starts as a new entry; otherwise it edits the selected row.
    if (!m_StAlt[static_cast<size_t>(i)].isEmpty())
        Buttons_schalten(true);
    else
        CmdNeu_Click();
}

void frmStandardtext::CmdNeu_Click()
{
    // m_NeuModus makes Speichern insert instead of update. The emptied baseline makes Cancel of a
    // new entry return to empty boxes.
    m_NeuModus = true;
    Buttons_schalten(true);
    boxenSetzen(t("frmStandardtext_Bez"), QString());
    m_StAlt = {QString(), QString()};
}

void frmStandardtext::Speichern()
{
    const QString name = txtSt0->text();
    // The text is stored with CR LF line breaks, the form the table keeps.
    const QString text = Standardtexte::alsCrLf(txtSt1->toPlainText());
    if (name.isEmpty() || text.isEmpty()) {
        Dialoge::MsgBox(t("frmStandardtext_Msgbox6"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    Standardtexte::Repository repo(m_db);
    QSqlError fehler;
    // A failed statement keeps the edit open, so that nothing typed is lost.
    if (m_NeuModus) {
        const auto id = repo.einfuegen(name, text, &fehler);
        if (!id) {
            datenbankfehler(QStringLiteral("insert"), fehler.text());
            return;
        }
        // The new StID is kept so the refilled list can select the row, and later saves update it.
        m_AktStID = *id;
        m_NeuModus = false;
    } else if (!repo.aendern(m_AktStID, name, text, &fehler)) {
        datenbankfehler(QStringLiteral("update"), fehler.text());
        return;
    }
    // The refill comes first because Buttons_schalten(false) re-enables the list and takes the
    // boxes as the baseline.
    StandardText_fuellen();
    Buttons_schalten(false);
    // The saved entry stays the selected one (its row may have moved).
    const QString key = QStringLiteral("a") + QString::number(m_AktStID);
    for (int n = 0; n < LstStandardtexte->topLevelItemCount(); ++n) {
        if (QTreeWidgetItem* i = LstStandardtexte->topLevelItem(n); schluessel(i) == key) {
            // m_fuellt stops the reselection from reloading the boxes through currentItemChanged.
            m_fuellt = true;
            LstStandardtexte->setCurrentItem(i);
            m_fuellt = false;
            LstStandardtexte->scrollToItem(i);
        }
    }
}

void frmStandardtext::CmdDelete_Click()
{
    QTreeWidgetItem* item = LstStandardtexte->currentItem();
    if (!item)
        return; // nothing selected: nothing to delete
    // The default entry cannot be deleted; another row has to be checked first.
    if (schluessel(item) == m_CheckSchluessel) {
        Dialoge::MsgBox(t("frmStandardtext_Msgbox3"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    if (Dialoge::MsgBox(t("frmStandardtext_Msgbox1"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    const qint64 id = item->data(0, IdRolle).toLongLong();
    QSqlError fehler;
    if (!Standardtexte::Repository(m_db).loeschen(id, &fehler)) {
        datenbankfehler(QStringLiteral("delete"), fehler.text());
        // After a failed delete the list is refilled to show what the table now holds.
        StandardText_fuellen();
        return;
    }
    // After a successful delete nothing is selected: the StID, the boxes and the baseline are
    // cleared before the refill.
    m_AktStID = 0;
    boxenSetzen(QString(), QString());
    m_StAlt = {QString(), QString()};
    StandardText_fuellen();
}

void frmStandardtext::CmdAbbrechen_Click()
{
    // While browsing, Cancel closes the window; while editing, it only ends the edit.
    if (LstStandardtexte->isEnabled()) {
        Fenster_entladen(this);
        return;
    }
    // Asks only when a box differs from the baseline; No keeps the edit open.
    if (boxText(0) != m_StAlt[0] || boxText(1) != m_StAlt[1]) {
        if (Dialoge::MsgBox(t("frmStandardtext_Msgbox2"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
            != Dialoge::Antwort::Yes)
            return;
    }
    boxenSetzen(m_StAlt[0], m_StAlt[1]);
    Buttons_schalten(false);
    m_NeuModus = false;
}

void frmStandardtext::Ziel_setzen(Messfenster* ziel)
{
    m_ziel = ziel;
    // m_mitZiel still records that a target was given after the QPointer turns null, so a closed
    // target receives nothing rather than the last active window receiving the text.
    m_mitZiel = ziel != nullptr;
}

void frmStandardtext::cmdClose_Click()
{
    // The window that showed the picker for itself, else the ordinary measurement window
    // activated last, at the moment of the click.
    Messfenster* w = nullptr;
    if (m_mitZiel) {
        w = m_ziel.data();
    } else {
        const int nr = G().fenster.MessFensterNr;
        w = nr > 0 ? Messfenster_Nr(nr) : nullptr;
    }
    // With no window to write into, nothing is written and the window stays open.
    if (!w || !w->txtBemerkungen)
        return;
    w->txtBemerkungen->setPlainText(txt->toPlainText());
    Fenster_entladen(this);
}

void frmStandardtext::boxenSetzen(const QString& name, const QString& text)
{
    // m_SetztTexte makes getippt and the length check ignore these changes made by the code.
    m_SetztTexte = true;
    txtSt0->setText(name);
    txtSt1->setPlainText(text);
    m_SetztTexte = false;
}

QString frmStandardtext::boxText(int i) const
{
    // The text box is compared in its \n form, the same form that m_StAlt holds.
    return i == 0 ? txtSt0->text() : Standardtexte::alsZeilen(txtSt1->toPlainText());
}

void frmStandardtext::datenbankfehler(const QString& was, const QString& fehler)
{
    Log_schreiben(QStringLiteral("frmStandardtext (") + was + QStringLiteral("): ") + fehler);
    Dialoge::MsgBox(t("frmStandardtext_Fehler") + u' ' + fehler, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {},
                    this);
}

void frmStandardtext::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The composition box height follows the window height less Rand, and is 0 when the window is
    // smaller than Rand.
    txt->resize(txt->width(), std::max(0, height() - Twips::px(Rand)));
}

void frmStandardtext::closeEvent(QCloseEvent* e)
{
    // Stores the default's key so the next window checks the same row.
    INI_schreiben(kStandardtextAbschnitt, QStringLiteral("Stchecked"), m_CheckSchluessel);
    e->accept();
}

frmStandardtext* frmStandardtext_offen()
{
    return Einzelfenster::offen<frmStandardtext>();
}

frmStandardtext* frmStandardtext_laden()
{
    return Einzelfenster::laden<frmStandardtext>([] {
        Hauptfensterdienst* f = Messhauptfenster();
        // With no MDI area the window becomes a dialog-style child of the main window; with an MDI
        // area it is created without a parent.
        QWidget* eltern = f && !f->mdiBereich() ? f->widget() : nullptr;
        auto* w = new frmStandardtext(eltern);
        if (!f || !f->mdiBereich())
            w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        return w;
    });
}

namespace {

void zeigen(Messfenster* ziel)
{
    // Read before loading, because laden creates the window when none is open.
    const bool neu = !frmStandardtext_offen();
    frmStandardtext* w = frmStandardtext_laden();
    if (!w)
        return;
    // Set on every showing, so a plain showing after a targeted one falls back to the measurement
    // window activated last.
    w->Ziel_setzen(ziel);
    // Only a window created by this call takes the target's comment; an open window keeps its
    // composition.
    if (neu && ziel && ziel->txtBemerkungen)
        w->txt->setPlainText(ziel->txtBemerkungen->toPlainText());
    Kindfenster_zeigen(w);
    // A new window is centred in the MDI viewport, else over its parent, else on the primary
    // screen; max(0, ...) keeps the top-left corner visible when the frame is larger than the
    // viewport.
    if (neu) {
        if (QMdiSubWindow* sub = Fensterbau::festerRahmen(w)) {
            if (QMdiArea* mdi = sub->mdiArea())
                sub->move(std::max(0, (mdi->viewport()->width() - sub->width()) / 2),
                          std::max(0, (mdi->viewport()->height() - sub->height()) / 2));
        } else if (QWidget* p = w->parentWidget()) {
            w->move(p->geometry().center() - w->rect().center());
        } else if (QScreen* s = QApplication::primaryScreen()) {
            w->move(s->availableGeometry().center() - w->rect().center());
        }
    }
    Fenster_aktivieren(w);
}

} // namespace

void frmStandardtext_zeigen()
{
    zeigen(nullptr);
}

void frmStandardtext_zeigen_fuer(Messfenster& ziel)
{
    zeigen(&ziel);
}
