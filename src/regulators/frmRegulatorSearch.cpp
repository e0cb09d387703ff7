/*
 * Builds the regulator picker, searches with its four filter boxes and delivers the picked row
 * according to the global caller tags. Suche::regler fills the list. waehlen keeps the pick in
 * m_gewaehlt and m_hatWahl, and both the list signals and the fill reach it. cmdGotoAddress_Click
 * hands the pick on, emits uebernommen and only hides the window. The one instance lives in
 * g_reglerpicker: frmRegulatorSearch_laden creates it, _zeigen shows it without blocking, and
 * _modal runs exec and catches the pick from the signal. Column widths are read from the settings
 * file when the window is built and written back when it closes.
 */
#include "regulators/frmRegulatorSearch.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Hilfsfunktionen.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "regulators/Reglerubergabe.h"
#include "regulators/frmRegulators.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <utility>

using Sprache::t;

using Fensterbau::twips;

namespace {

// A QPointer, so after WA_DeleteOnClose deletes the picker this reads null and the next
// frmRegulatorSearch_laden builds a fresh one.
QPointer<frmRegulatorSearch> g_reglerpicker;

const QString kSucheAbschnitt = QStringLiteral("frmRegulatorsearch");
// Design widths in twips, one for each of the seven columns. A 0 hides the typid and first-stage
// type columns unless the settings store another width: with no Spbreite5 stored, column 4 gets w
// = 0 and stays hidden.
constexpr std::array<int, 7> kSucheDesignbreiten{1500, 1275, 1514, 1000, 0, 0, 500};
constexpr int Spalten = 7;

} // namespace

frmRegulatorSearch::frmRegulatorSearch(QWidget* parent)
    : Suchdialog("frmRegulatorSearch", parent, Qt::Window)
{
    // Only close deletes the window. Goto only hides it, so the filters, the list and the pick
    // survive until then.
    setAttribute(Qt::WA_DeleteOnClose);

    // Builds one label and box pair and installs this window as the box's event filter for the
    // FocusIn rule. Enter in a box searches while CmdSearch is the default button; otherwise it
    // takes the pick, but only while Goto is enabled.
    const auto feld = [this](QLineEdit*& f, QLabel*& l, const char* name, const char* label, QRect fr, QRect lr) {
        l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(label));
        l->setGeometry(lr);
        f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(fr);
        f->installEventFilter(this);
        connect(f, &QLineEdit::returnPressed, this, [this] {
            if (CmdSearch->isDefault())
                CmdSearch_Click();
            else if (cmdGotoAddress->isEnabled())
                cmdGotoAddress_Click();
        });
    };
    // These are only design positions. The filter-row loop below widens each box to its label and
    // moves the boxes along the row.
    feld(txtChipid, lblChipid, "txtChipid", "lblChipid", twips(120, 240, 1215, 285), twips(120, 0, 1575, 255));
    feld(txtSNr1, lblSNr1, "txtSNr1", "lblSNr1", twips(1440, 240, 1335, 285), twips(1440, 0, 1335, 255));
    feld(txtSnr, lblSnr, "txtSnr", "lblSnr", twips(2880, 240, 1335, 285), twips(2880, 0, 1335, 255));
    feld(txtTypbez1, lblRegtype, "txtTypbez1", "lblRegtype", twips(4320, 240, 1215, 285), twips(4320, 0, 1215, 255));

    CmdSearch = Fensterbau::element<QPushButton>(this, "CmdSearch");
    CmdSearch->setGeometry(twips(5640, 60, 735, 480));
    CmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Without auto-default, focus alone does not make the button default; which button is default
    // is set only through sucheAlsStandard.
    CmdSearch->setAutoDefault(false);

    Geraeteliste = Fensterbau::element<QTreeWidget>(this, "Geraeteliste");
    Geraeteliste->setGeometry(twips(120, 600, 6255, 4215));
    Geraeteliste->setRootIsDecorated(false);
    Geraeteliste->setUniformRowHeights(true);
    Geraeteliste->setAllColumnsShowFocus(true);
    Geraeteliste->setColumnCount(Spalten);
    Geraeteliste->header()->setSectionsClickable(true);
    Geraeteliste->header()->setStretchLastSection(false);

    lblUser = Fensterbau::element<QLabel>(this, "lblUser");
    txtUsername = Fensterbau::element<QLineEdit>(this, "txtUsername");
    txtUsername->setReadOnly(true);
    cmdGotoAddress = Fensterbau::element<QPushButton>(this, "cmdGotoAddress");
    // Goto stays disabled until waehlen records a pick.
    cmdGotoAddress->setEnabled(false);
    cmdclose = Fensterbau::element<QPushButton>(this, "cmdclose");
    cmdclose->setAutoDefault(false);
    knoepfe(CmdSearch, cmdGotoAddress);

    // Texts.
    Fensterbau::texte({{this, "Regsearch"}, {lblChipid, "RegSearch_lblChipid"}, {lblSnr, "RegSearch_lblSnr"},
                       {lblSNr1, "RegSearch_lblSnr1"}, {lblRegtype, "RegSearch_lblRegtype"},
                       {cmdGotoAddress, "RegSearch_Adress"}, {cmdclose, "RegSearch_Schliessen"}});
    CmdSearch->setToolTip(t("RegSearch_Suchen"));
    lblUser->setText(Sprachtext(QStringLiteral("MESS_Besitzer")) + u':');
    const QString& aufrufer = G().ablauf.Regler_Aufrufer;
    // For Messung… callers and PruefRegler, Goto is captioned as taking the regulator; the caption
    // the call above set is replaced.
    if (aufrufer.startsWith(QLatin1String("Messung")) || aufrufer == QLatin1String("PruefRegler"))
        cmdGotoAddress->setText(t("Regulators_Regler_uebernehmen"));
    Geraeteliste->setHeaderLabels({t("RegSearch_lblChipid"), t("RegSearch_lblSnr1"), t("RegSearch_lblSnr"),
                                   t("RegSearch_lblRegtype"), QStringLiteral("typid"),
                                   QStringLiteral("Reglertyp 1. Stufe"), QStringLiteral("Oc")});

    // Column widths: stored twips, else the design widths; a width 0 hides the column. A head
    // wider than its column widens it.
    for (int i = 0; i < Spalten; ++i) {
        bool ok = false;
        // Reads Spbreite1…Spbreite7 as twips. A stored "abc" gives ok false, so column 0 falls
        // back to its design width of 1500.
        int w = INI_lesen(kSucheAbschnitt, QStringLiteral("Spbreite%1").arg(i + 1), QString()).trimmed().toInt(&ok);
        if (!ok || w < 0)
            w = kSucheDesignbreiten[static_cast<size_t>(i)];
        Geraeteliste->setColumnWidth(i, Twips::px(w));
        // breitenSpeichern writes 0 for a hidden column, so a column hidden when the window closes
        // is hidden again the next time.
        Geraeteliste->setColumnHidden(i, w == 0);
    }
    Spalten_an_Koepfe_anpassen(Geraeteliste);

    // The filter row: each box as wide as its design or its label, whichever is wider, the
    // search button after the last one.
    int links = Twips::px(120);
    for (auto [f, l] : {std::pair{txtChipid, lblChipid}, std::pair{txtSNr1, lblSNr1}, std::pair{txtSnr, lblSnr},
                        std::pair{txtTypbez1, lblRegtype}}) {
        // The wider of the box and its label's size hint wins and both get it; the next pair
        // starts 105 twips further right.
        const int b = std::max(f->width(), l->sizeHint().width());
        l->setGeometry(links, l->y(), b, l->height());
        f->setGeometry(links, f->y(), b, f->height());
        links += b + Twips::px(105);
    }
    CmdSearch->move(links, CmdSearch->y());
    // Right edge of the search button plus a 105-twip margin: the width the filter row needs.
    m_mindestbreite = CmdSearch->geometry().right() + Twips::px(105);
    // The window opens wide enough for the list's shown columns as well.
    int spalten = 0;
    for (int i = 0; i < Spalten; ++i)
        if (!Geraeteliste->isColumnHidden(i))
            spalten += Geraeteliste->columnWidth(i);
    // The list later gets the window width minus 375 twips (resizeEvent), so adding 375 here, with
    // frames and a scroll bar, keeps every shown column inside the list.
    spalten += 2 * Geraeteliste->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + Twips::px(375);
    m_mindestbreite = std::max(m_mindestbreite, spalten);

    Fensterbau::klicks(this, {{CmdSearch, &frmRegulatorSearch::CmdSearch_Click},
                              {cmdGotoAddress, &frmRegulatorSearch::cmdGotoAddress_Click},
                              {cmdclose, &frmRegulatorSearch::cmdclose_Click}});
    // A click and a keyboard move both go to zeileGeklickt, so the pick always follows the current
    // row.
    connect(Geraeteliste, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { zeileGeklickt(i); });
    connect(Geraeteliste, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* i) { zeileGeklickt(i); });
    // A double click picks the row and takes it at once.
    connect(Geraeteliste, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
        zeileGeklickt(i);
        if (cmdGotoAddress->isEnabled())
            cmdGotoAddress_Click();
    });
    new Kopfsortierung(Geraeteliste); // owned by the list

    // Never narrower than 6480 twips, nor than the filter row and the shown columns need.
    resize(std::max(Twips::px(6480), m_mindestbreite), Twips::px(5700));
    Einzelfenster::bildschirmmitte(this);
    sucheAlsStandard(true);
}

// The filter is installed only on the four filter boxes, so only their focus events arrive here
// with o set to one of them.
bool frmRegulatorSearch::eventFilter(QObject* o, QEvent* e)
{
    // Entering a filter box other than the first-stage one makes Enter search again.
    if (e->type() == QEvent::FocusIn && o != txtSNr1)
        sucheAlsStandard(true);
    // Passes the event on unchanged, so the box still gets its focus.
    return QDialog::eventFilter(o, e);
}

void frmRegulatorSearch::CmdSearch_Click()
{
    // The braces fill Suche::Reglerfilter by position. The on-screen order of the boxes is chip
    // id, SNr1, Snr, type, which is not the order given here.
    ReglerlisteFuellen({txtChipid->text(), txtSnr->text(), txtTypbez1->text(), txtSNr1->text()});
    Geraeteliste->setFocus();
    // Enter no longer searches until a filter box other than txtSNr1 takes the focus again
    // (eventFilter).
    sucheAlsStandard(false);
}

void frmRegulatorSearch::ReglerlisteFuellen(const Suche::Reglerfilter& f)
{
    Geraeteliste->clear();
    QSqlError fehler;
    const auto zeilen = Suche::regler(m_db, f, &fehler);
    // A failed query leaves the list empty and no pick, and it shows the database error. The
    // background roles stay as they were.
    if (!zeilen) {
        m_hatWahl = false;
        cmdGotoAddress->setEnabled(false);
        Dialoge::MsgBox(fehler.text(), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    // An empty result paints the list in the button colour.
    Geraeteliste->setBackgroundRole(zeilen->isEmpty() ? QPalette::Button : QPalette::Base);
    Geraeteliste->viewport()->setBackgroundRole(zeilen->isEmpty() ? QPalette::Button : QPalette::Base);
    // A search without a result leaves no pick: Goto would otherwise hand on a regulator that the
    // list does not show.
    m_hatWahl = false;
    m_gewaehlt = {};
    txtUsername->clear();
    cmdGotoAddress->setEnabled(false);

    QList<QTreeWidgetItem*> items;
    items.reserve(zeilen->size());
    for (const Suche::Reglerzeile& z : *zeilen) {
        auto* i = new QTreeWidgetItem({z.ChipID, z.SerienNr1, z.SerienNr, z.Typbez, QString::number(z.typid),
                                       z.TypbezS1, z.Oc});
        // Column 0 stores the key as "R" followed by GeraeteID, and zeileGeklickt strips the first
        // character. GeraeteID 4711 becomes "R4711", then mid(1) gives "4711", which is 4711.
        i->setData(0, Qt::UserRole, QStringLiteral("R%1").arg(z.GeraeteID));
        items << i;
    }
    // Blocks currentItemChanged while filling, so the first row is picked once through waehlen
    // from the query row, not rebuilt from the item texts.
    const QSignalBlocker sperre(Geraeteliste);
    Geraeteliste->addTopLevelItems(items);
    if (!zeilen->isEmpty()) {
        waehlen(zeilen->front());
        Geraeteliste->setCurrentItem(items.front());
    }
}

void frmRegulatorSearch::waehlen(const Suche::Reglerzeile& z)
{
    m_gewaehlt = z;
    m_hatWahl = true;
    // The owner name is looked up by the regulator's key and shown as the pick's owner.
    txtUsername->setText(Eigentuemer_Name(QString::number(z.GeraeteID), QString(), QString()));
    cmdGotoAddress->setEnabled(true);
}

void frmRegulatorSearch::zeileGeklickt(QTreeWidgetItem* item)
{
    if (!item)
        return;
    Suche::Reglerzeile z;
    // Rebuilds the row from the item. Text that is not a number gives 0 through toLongLong, for
    // the key and for typid.
    z.GeraeteID = item->data(0, Qt::UserRole).toString().mid(1).toLongLong();
    z.ChipID = item->text(0);
    z.SerienNr1 = item->text(1);
    z.SerienNr = item->text(2);
    z.Typbez = item->text(3);
    z.typid = item->text(4).toLongLong();
    z.TypbezS1 = item->text(5);
    z.Oc = item->text(6);
    waehlen(z);
}

void frmRegulatorSearch::cmdGotoAddress_Click()
{
    // Enter or a double click with no pick does nothing.
    if (!m_hatWahl)
        return;
    // Disabled while the pick is delivered, so a second click cannot hand it on twice; it is
    // restored from m_hatWahl after hiding.
    cmdGotoAddress->setEnabled(false);
    auto& a = G().ablauf;
    // A copy taken before any message box runs, so the row delivered is the one picked when Goto
    // was pressed.
    const Suche::Reglerzeile z = m_gewaehlt;
    // In Octopus selection, Yes moves the open regulator window to the pick, and No sets the tag
    // to "Abbrechen". Either way the signal below is still emitted and the window hides.
    if (a.Octopus_Auswahl == QLatin1String("Octopus")) {
        if (Dialoge::MsgBox(t("RegSearch_Msgbox1"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Fehler, {}, this)
            == Dialoge::Antwort::Yes) {
            if (frmRegulators* r = frmRegulators_offen())
                r->suchen(static_cast<double>(z.GeraeteID));
        } else {
            a.Octopus_Auswahl = QStringLiteral("Abbrechen");
        }
    } else if (a.Regler_Aufrufer == QLatin1String("MessungNeu")) {
        // The owner handed to a new measurement is the name the picker shows in txtUsername.
        Reglerubergabe::Regler r;
        r.GeraeteID = QString::number(z.GeraeteID);
        r.typid = static_cast<double>(z.typid);
        r.ChipID = z.ChipID;
        r.SerienNr = z.SerienNr;
        r.SerienNr1 = z.SerienNr1;
        r.TypbezS1 = z.TypbezS1;
        r.Eigentuemer = txtUsername->text();
        Reglerubergabe::fuerNeueMessung(r);
    } else if (a.Regler_Aufrufer == QLatin1String("PruefRegler")) {
        // The inspection wizard takes the pick from the uebernommen signal below.
    } else if (frmRegulators* r = frmRegulators_offen()) {
        // With any other tag, an open regulator window moves to the picked key; without one, only
        // the signal below delivers the pick.
        r->suchen(static_cast<double>(z.GeraeteID));
    }
    // Emitted on every branch and before hide, so frmRegulatorSearch_modal records the pick before
    // exec returns.
    emit uebernommen(z);
    // Hiding does not run reject or closeEvent, so the caller tag stays and the column widths are
    // not stored yet.
    hide();
    cmdGotoAddress->setEnabled(m_hatWahl);
}

void frmRegulatorSearch::cmdclose_Click()
{
    // Close goes through closeEvent, which stores the widths, and the window is then deleted.
    close();
}

void frmRegulatorSearch::reject()
{
    // Closed without a pick (Close button, close box, Escape): a tag the picker's own caller set
    // ends here. The regulator window's tag ("Messung" and the others) stays, since that window is
    // still open and its Take regulator needs it.
    QString& aufrufer = G().ablauf.Regler_Aufrufer;
    // Only the tags of callers that wait on the picker are cleared.
    if (aufrufer == QLatin1String("MessungNeu") || aufrufer == QLatin1String("PruefRegler"))
        aufrufer.clear();
    QDialog::reject();
}

void frmRegulatorSearch::closeEvent(QCloseEvent* e)
{
    // The widths are stored while the list still exists.
    breitenSpeichern();
    QDialog::closeEvent(e);
}

void frmRegulatorSearch::breitenSpeichern()
{
    for (int i = 0; i < Spalten; ++i) {
        // No Spbreite5 is written, so the constructor gives column 4 whatever width is already
        // stored, else its design width.
        if (i == 4) // typid keeps its design width
            continue;
        // Pixels are turned back into twips. A hidden column stores 0, which the constructor reads
        // back as hidden.
        const int w = Geraeteliste->isColumnHidden(i) ? 0 : Twips::twips(Geraeteliste->columnWidth(i));
        INI_schreiben(kSucheAbschnitt, QStringLiteral("Spbreite%1").arg(i + 1), QString::number(w));
    }
}

// Lays the window out in twips. For a window 6480 × 5700 twips, the list is 6105 × 3705 and unten
// is 4305; the owner line sits at 4410 and the buttons at 4770. List sizes never fall below 600
// twips.
void frmRegulatorSearch::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    const int W = Twips::twips(width());
    const int H = Twips::twips(height());
    const int b = std::max(W - 375, 600);
    const int h = std::max(H - 1995, 600);
    Geraeteliste->setGeometry(twips(120, 600, b, h));
    const int unten = 600 + h;
    lblUser->setGeometry(twips(120, unten + 105, 1695, 255));
    txtUsername->setGeometry(twips(1920, unten + 105, std::max(b - 1800, 600), 285));
    // The buttons keep their design widths unless their texts need more.
    const int schliessen = std::max(Twips::px(1215), cmdclose->sizeHint().width());
    const int nehmen = std::max(Twips::px(1575), cmdGotoAddress->sizeHint().width());
    const int y = Twips::px(unten + 465);
    // The right edge sits 225 twips inside the window, but never left of 1800 twips plus the Close
    // width, so a narrow window still keeps room for Goto.
    const int rechts = std::max(width() - Twips::px(225), Twips::px(1800) + schliessen);
    cmdclose->setGeometry(rechts - schliessen, y, schliessen, Twips::px(375));
    // Goto sits 105 twips left of Close and never further left than 120 twips.
    cmdGotoAddress->setGeometry(std::max(rechts - schliessen - Twips::px(105) - nehmen, Twips::px(120)), y, nehmen,
                                Twips::px(375));
}

frmRegulatorSearch* frmRegulatorSearch_offen()
{
    // Null once the picker has been deleted on close.
    return g_reglerpicker.data();
}

frmRegulatorSearch* frmRegulatorSearch_laden()
{
    // Created lazily and without a parent.
    if (!g_reglerpicker)
        g_reglerpicker = new frmRegulatorSearch(nullptr);
    return g_reglerpicker.data();
}

void frmRegulatorSearch_zeigen()
{
    frmRegulatorSearch* p = frmRegulatorSearch_laden();
    // Modality is reset because _modal sets it to ApplicationModal; Qt applies a modality change
    // only to a window that is shown after the change.
    p->setWindowModality(Qt::NonModal);
    p->show();
    p->raise();
    p->activateWindow();
}

std::optional<Suche::Reglerzeile> frmRegulatorSearch_modal()
{
    // A QPointer, because the picker may already be deleted when exec returns.
    QPointer<frmRegulatorSearch> p = frmRegulatorSearch_laden();
    // QDialog::exec deletes a dialog that is deleted on close when its loop ends, also when Goto
    // only hid it: the pick is kept as Goto delivers it, not read from the picker afterwards.
    std::optional<Suche::Reglerzeile> wahl;
    const QMetaObject::Connection c =
        QObject::connect(p, &frmRegulatorSearch::uebernommen, p, [&wahl](const Suche::Reglerzeile& z) { wahl = z; });
    p->setWindowModality(Qt::ApplicationModal);
    p->exec();
    // While the picker still exists, the connection to the local goes and the modality is reset,
    // so later non-blocking showings neither block nor write into a dead variable.
    if (p) {
        QObject::disconnect(c);
        p->setWindowModality(Qt::NonModal);
    }
    // nullopt when the picker closed without Goto.
    return wahl;
}
