/*
 * Builds the regulator search on a given window and drives its list. The controls are children of
 * the window, the model a child of the tree view, and this object a child of the window. fuellen
 * empties the list, asks Messungsuche::Regler for rows in the model's current sort column and
 * direction, and swaps them in with the selection model's signals blocked. A selection change
 * emits gewaehlt with the first selected row. A head click resorts through the model and then
 * copies the model's column and order onto the header's indicator.
 */
#include "archive/Reglersuche.h"

#include "archive/Reglerlistenmodell.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Log.h"
#include "core/Spaltenkoepfe.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>

using Fensterbau::twips;

Reglersuche::Reglersuche(QWidget* fenster, const QString& name)
    : QObject(fenster)
    , m_fenster(fenster)
    , m_name(name)
{
    // Each caption sits above its box at the same x. Every box gets this object as event filter,
    // so its focus-in can raise suchfeldBetreten.
    const auto feld = [&](QLineEdit*& f, QLabel*& l, const char* feldname, const char* label, int links) {
        l = new QLabel(fenster);
        l->setObjectName(QLatin1String(label));
        l->setGeometry(twips(links, 120, 1815, 255));
        f = new QLineEdit(fenster);
        f->setObjectName(QLatin1String(feldname));
        f->setGeometry(twips(links, 375, 1815, 315));
        f->installEventFilter(this);
    };
    feld(txtFindeChipid, Label1, "txtFindeChipid", "Label1", 120);
    feld(txtFindeSerienNr, Label2, "txtFindeSerienNr", "Label2", 2055);
    feld(txtFindeReglertyp, Label3, "txtFindeReglertyp", "Label3", 3990);

    CmdSearch = new QPushButton(fenster);
    CmdSearch->setObjectName(QStringLiteral("CmdSearch"));
    CmdSearch->setGeometry(twips(5925, 255, 1335, 435));
    CmdSearch->setIcon(fenster->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Not auto-default: which button is the window's default is left to the window, through
    // suchfeldBetreten.
    CmdSearch->setAutoDefault(false);

    Geraeteliste = new QTreeView(fenster);
    Listenansicht_einrichten(Geraeteliste, QStringLiteral("Geraeteliste"));
    modell = new Reglerlistenmodell(Geraeteliste);
    Geraeteliste->setModel(modell);
    Geraeteliste->header()->setSectionsClickable(true);
    Geraeteliste->header()->setSortIndicatorShown(true);
    // Matches the model's starting sort state, column 0 ascending, before any click.
    Geraeteliste->header()->setSortIndicator(0, Qt::AscendingOrder);

    // A choice is a selected row (by mouse or keys); the current row the list sets by itself when
    // it gets the focus is no choice.
    connect(Geraeteliste->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const int z = gewaehlteZeile();
        if (z >= 0)
            emit gewaehlt(z);
    });
    connect(Geraeteliste->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        // The model decides whether the order flips, and the indicator is then set from the model,
        // so header and rows always agree.
        modell->kopfGeklickt(spalte);
        Geraeteliste->header()->setSortIndicator(modell->sortSpalte(), modell->sortOrdnung());
    });
}

bool Reglersuche::eventFilter(QObject* o, QEvent* e)
{
    // Only the three search boxes raise the signal, and the event is never consumed, so the box
    // still gets its focus.
    if (e->type() == QEvent::FocusIn && (o == txtFindeChipid || o == txtFindeSerienNr || o == txtFindeReglertyp))
        emit suchfeldBetreten();
    return QObject::eventFilter(o, e);
}

Messungsuche::Suchtexte Reglersuche::texte() const
{
    return {txtFindeChipid->text(), txtFindeSerienNr->text(), txtFindeReglertyp->text()};
}

bool Reglersuche::fuellen(QSqlDatabase& db, const Messungsuche::Suchtexte& s)
{
    {
        // The reset clears the selection; with the selection model's signals blocked, neither the
        // lambda above nor the view hears of it.
        const QSignalBlocker sperre(Geraeteliste->selectionModel());
        modell->leeren();
    }
    QSqlError fehler;
    // The model's column and direction go into the query, so the rows need no sort after they
    // arrive.
    auto zeilen = Messungsuche::Regler(db, s, modell->sortSpalte(), modell->sortOrdnung() == Qt::DescendingOrder,
                                       &fehler);
    if (!zeilen) {
        // The query's own error text comes first; when it is empty, the connection's last error is
        // shown instead.
        const QString text = fehler.text().isEmpty() ? db.lastError().text() : fehler.text();
        Log_schreiben(m_name + QStringLiteral(": ") + text);
        Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, m_fenster);
        Listenhintergrund(Geraeteliste);
        return false;
    }
    // The rows come in the list's sort order already and are shown as they were read.
    const QSignalBlocker sperre(Geraeteliste->selectionModel());
    modell->setzen(std::move(*zeilen));
    Listenhintergrund(Geraeteliste);
    return true;
}

int Reglersuche::gewaehlteZeile() const
{
    const QModelIndexList s = Geraeteliste->selectionModel()->selectedIndexes();
    // selectedIndexes has one entry per selected cell; the first one's row is taken, and -1 when
    // nothing is selected.
    return s.isEmpty() ? -1 : s.front().row();
}

qint64 Reglersuche::GeraeteID(int zeile) const
{
    // Reads the model's vector directly: zeile must be a valid row, such as one from
    // gewaehlteZeile when that is not -1.
    return modell->zeile(zeile).GeraeteID;
}
