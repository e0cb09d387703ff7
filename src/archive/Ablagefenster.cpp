/*
 * Builds and runs the shared part of a record window: a search row of three boxes, a regulator
 * list over Reglerlistenmodell, and a record list whose rows derived windows supply. A derived
 * constructor must call listeAnlegen, knoepfeAnlegen and texteSetzen before einrichten, because
 * texteSetzen and einrichten use Label4, Messungenliste, CmdOpen and CmdAbbrechen, which stay null
 * until those builders run. A search fills the regulator list. A selected regulator row calls
 * reglerGewaehlt, and the derived class fills the records with listeLeeren and listeFuellen. A
 * selected record stores its key and calls eintragGewaehlt.
 */
#include "archive/Ablagefenster.h"

#include "archive/Reglerlistenmodell.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Log.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

using Fensterbau::twips;
using Sprache::t;

Ablagefenster::Ablagefenster(const QString& name, Qt::WindowFlags art)
    : QDialog(nullptr, art | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_name(name)
{
    setObjectName(name);
    // The connection name is kept so the destructor can close the same connection after m_db has
    // been released.
    m_verbindung = DB_Fenstername(name);
    m_db = DB_oeffnen(m_verbindung); // a connection that failed shows up as a failed search

    // Each caption sits above its box at the same left edge. With a width of 1815 twips, the
    // columns at 120, 2055 and 3990 leave a 120-twip gap (120 + 1815 + 120 = 2055). The event
    // filter lets focus in a box make Search the default button.
    const auto feld = [&](QLineEdit*& f, QLabel*& l, const char* feldname, const char* label, int links) {
        l = Fensterbau::label(this, label);
        l->setGeometry(twips(links, 120, 1815, 255));
        f = Fensterbau::element<QLineEdit>(this, feldname);
        f->setGeometry(twips(links, 375, 1815, 315));
        f->installEventFilter(this);
    };
    feld(txtFindeChipid, Label1, "txtFindeChipid", "Label1", 120);
    feld(txtFindeSerienNr, Label2, "txtFindeSerienNr", "Label2", 2055);
    feld(txtFindeReglertyp, Label3, "txtFindeReglertyp", "Label3", 3990);

    CmdSearch = Fensterbau::knopf(this, "CmdSearch");
    CmdSearch->setGeometry(twips(5925, 255, 1335, 435));
    CmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // No auto-default, so Enter reaches only the button that sucheAlsStandard made default.
    CmdSearch->setAutoDefault(false);

    Geraeteliste = new QTreeView(this);
    Listenansicht_einrichten(Geraeteliste, QStringLiteral("Geraeteliste"));
    m_regler = new Reglerlistenmodell(Geraeteliste);
    Geraeteliste->setModel(m_regler);
    Geraeteliste->header()->setSectionsClickable(true);
    Geraeteliste->header()->setSortIndicatorShown(true);
    // The indicator starts on the first column, ascending, before any head is clicked.
    Geraeteliste->header()->setSortIndicator(0, Qt::AscendingOrder);
}

Ablagefenster::~Ablagefenster()
{
    // The handle is dropped first, so this window holds no copy of the connection when it is
    // closed by name.
    m_db = QSqlDatabase();
    DB_schliessen(m_verbindung);
}

void Ablagefenster::listeAnlegen(const QRect& titel, const QRect& liste, int spalten)
{
    Label4 = Fensterbau::label(this, "Label4");
    Label4->setGeometry(titel);
    Messungenliste = new QTreeWidget(this);
    Listenansicht_einrichten(Messungenliste, QStringLiteral("Messungenliste"));
    Messungenliste->setGeometry(liste);
    Messungenliste->setColumnCount(spalten);
    // With the heads not clickable, nothing can reorder the rows in the order listeFuellen added
    // them.
    Messungenliste->header()->setSectionsClickable(false); // newest first, always
}

void Ablagefenster::knoepfeAnlegen(int x, int y)
{
    CmdOpen = Fensterbau::knopf(this, "CmdOpen");
    CmdOpen->setGeometry(twips(x, y, 1335, 375));
    CmdOpen->setEnabled(false);
    CmdAbbrechen = Fensterbau::knopf(this, "CmdAbbrechen");
    CmdAbbrechen->setGeometry(twips(x + 1440, y, 1335, 375));
    for (QPushButton* b : {CmdOpen, CmdAbbrechen})
        b->setAutoDefault(false);
}

void Ablagefenster::texteSetzen(const std::array<const char*, 8>& schluessel, const QStringList& koepfe)
{
    setWindowTitle(t(schluessel[0]));
    Label1->setText(t(schluessel[1]));
    Label2->setText(t(schluessel[2]));
    Label3->setText(t(schluessel[3]));
    CmdSearch->setText(t(schluessel[4]));
    Label4->setText(t(schluessel[5]));
    CmdAbbrechen->setText(t(schluessel[6]));
    CmdOpen->setText(t(schluessel[7]));
    // The regulator list's heads come from fixed keys, not from schluessel.
    m_regler->setKopf({t("RegSearch_lblChipid"), t("RegSearch_lblSnr"), t("RegSearch_lblRegtype")});
    Messungenliste->setHeaderLabels(koepfe);
}

void Ablagefenster::einrichten(const std::vector<int>& reglerbreiten, const std::vector<int>& listenbreiten)
{
    // Each list's widths are stored under its own key in the section named m_name.
    Spaltenbreiten_lesen(Geraeteliste, m_name, QStringLiteral("GlisteSpbreite"), reglerbreiten);
    Spaltenbreiten_lesen(Messungenliste, m_name, QStringLiteral("MlisteSpbreite"), listenbreiten);
    Spalten_an_Koepfe_anpassen(Geraeteliste);
    Spalten_an_Koepfe_anpassen(Messungenliste);
    Listenhintergrund(Geraeteliste);
    Listenhintergrund(Messungenliste);

    connect(CmdSearch, &QPushButton::clicked, this, &Ablagefenster::CmdSearch_Click);
    connect(CmdOpen, &QPushButton::clicked, this, &Ablagefenster::CmdOpen_Click);
    connect(CmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // A choice is a selected row (by mouse or keys); the current row the list sets by itself when
    // it gets the focus is no choice.
    connect(Geraeteliste->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int z = gewaehlteZeile();
        if (z >= 0)
            reglerGewaehlt(z);
    });
    connect(Geraeteliste->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        m_regler->kopfGeklickt(spalte);
        // The model decides the new column and order from the click; the indicator is then read
        // back from it, so the header and the sort always agree.
        Geraeteliste->header()->setSortIndicator(m_regler->sortSpalte(), m_regler->sortOrdnung());
    });
    connect(Messungenliste, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto s = Messungenliste->selectedItems();
        if (s.isEmpty())
            return;
        // The key was stored as "M" plus the id, so mid(1) drops the letter: "M42" gives 42.0.
        m_gewaehlt = s.front()->data(0, Qt::UserRole).toString().mid(1).toDouble();
        CmdOpen->setEnabled(true);
        eintragGewaehlt();
    });
    // Search starts as the default button until focus or a search moves it.
    sucheAlsStandard(true);
}

void Ablagefenster::breitenSpeichern()
{
    Spaltenbreiten_schreiben(Geraeteliste, m_name, QStringLiteral("GlisteSpbreite"));
    Spaltenbreiten_schreiben(Messungenliste, m_name, QStringLiteral("MlisteSpbreite"));
}

void Ablagefenster::sucheAlsStandard(bool suche)
{
    CmdSearch->setDefault(suche);
    CmdOpen->setDefault(!suche);
}

void Ablagefenster::CmdSearch_Click()
{
    ReglerlisteFuellen(suchtexte());
    Geraeteliste->setFocus();
    // After a search the list has the focus and Open becomes the default button.
    sucheAlsStandard(false);
}

void Ablagefenster::ReglerlisteFuellen(const Messungsuche::Suchtexte& s)
{
    // The records of the previously chosen regulator go before the new search.
    listeLeeren();
    {
        // Blocked, so clearing the model does not count as a choice.
        const QSignalBlocker sperre(Geraeteliste->selectionModel());
        m_regler->leeren();
    }
    QSqlError e;
    // The sort column and direction are passed to the query, so the rows arrive already in the
    // list's order.
    auto zeilen = Messungsuche::Regler(m_db, s, m_regler->sortSpalte(), m_regler->sortOrdnung() == Qt::DescendingOrder,
                                       &e);
    // On failure the model is already empty and e carries the error for fehler.
    if (!zeilen) {
        fehler(e);
        Listenhintergrund(Geraeteliste);
        return;
    }
    // The rows come in the list's sort order already and are shown as they were read.
    const QSignalBlocker sperre(Geraeteliste->selectionModel());
    m_regler->setzen(std::move(*zeilen));
    Listenhintergrund(Geraeteliste);
}

Messungsuche::Suchtexte Ablagefenster::suchtexte() const
{
    return {txtFindeChipid->text(), txtFindeSerienNr->text(), txtFindeReglertyp->text()};
}

int Ablagefenster::gewaehlteZeile() const
{
    const QModelIndexList s = Geraeteliste->selectionModel()->selectedIndexes();
    // selectedIndexes holds one index per selected cell; the row of the first one stands for the
    // choice.
    return s.isEmpty() ? -1 : s.front().row();
}

qint64 Ablagefenster::GeraeteID(int zeile) const
{
    return m_regler->zeile(zeile).GeraeteID;
}

bool Ablagefenster::eventFilter(QObject* o, QEvent* e)
{
    // Only the three search boxes are watched, and the event is passed on, not consumed.
    if (e->type() == QEvent::FocusIn && (o == txtFindeChipid || o == txtFindeSerienNr || o == txtFindeReglertyp))
        sucheAlsStandard(true);
    return QDialog::eventFilter(o, e);
}

void Ablagefenster::listeLeeren()
{
    {
        // Blocked, so clearing the list does not run the record-choice handler.
        const QSignalBlocker sperre(Messungenliste);
        Messungenliste->clear();
    }
    Listenhintergrund(Messungenliste);
    CmdOpen->setEnabled(false);
    // 0 is the key value for "no record chosen", as gewaehlteID reports.
    m_gewaehlt = 0;
}

void Ablagefenster::listeFuellen(const QList<std::pair<QStringList, qint64>>& zeilen, const QIcon& symbol)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(zeilen.size());
    for (const auto& [zellen, id] : zeilen) {
        auto* i = new QTreeWidgetItem(zellen);
        i->setIcon(0, symbol);
        // The key is stored as text in column 0 and is read back by the selection handler in
        // einrichten.
        i->setData(0, Qt::UserRole, QStringLiteral("M%1").arg(id));
        items << i;
    }
    // Adding rows is not a choice, so no selection signal may reach eintragGewaehlt.
    const QSignalBlocker sperre(Messungenliste);
    Messungenliste->addTopLevelItems(items);
    Listenhintergrund(Messungenliste);
}

void Ablagefenster::fehler(const QSqlError& e)
{
    // When the query error has no text, the connection's last error is shown instead.
    const QString text = e.text().isEmpty() ? m_db.lastError().text() : e.text();
    Log_schreiben(m_name + QStringLiteral(": ") + text);
    // A hidden window is not used as the parent of the message box.
    Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, isVisible() ? this : nullptr);
}
