#include "inspection/frmPergOeffnen.h"

#include "archive/Reglerlistenmodell.h"
#include "archive/Reglersuche.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Rechte.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "inspection/Pergansicht.h"
#include "inspection/frmPerg.h"
#include "inspection/frmPruef.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>

#include <vector>

using Fensterbau::twips;
using Sprache::t;

namespace {

const QString kAbschnitt = QStringLiteral("frmPergOeffnen");
const std::vector<int> GlisteBreiten{2300, 2440, 2200};
const std::vector<int> MlisteBreiten{2700, 4240};

} // namespace

frmPergOeffnen::frmPergOeffnen(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPergOeffnen"));
    static int zaehler = 0;
    m_verbindung = QStringLiteral("frmPergOeffnen_%1").arg(++zaehler);
    m_db = DB_oeffnen(m_verbindung); // a connection that failed shows up as a failed search

    m_suche = new Reglersuche(this, QStringLiteral("frmPergOeffnen"));
    Label1 = m_suche->Label1;
    txtFindeChipid = m_suche->txtFindeChipid;
    Label2 = m_suche->Label2;
    txtFindeSerienNr = m_suche->txtFindeSerienNr;
    Label3 = m_suche->Label3;
    txtFindeReglertyp = m_suche->txtFindeReglertyp;
    CmdSearch = m_suche->CmdSearch;
    Geraeteliste = m_suche->Geraeteliste;
    m_regler = m_suche->modell;
    Geraeteliste->setGeometry(twips(120, 840, 7140, 2775));

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twips(120, 3720, 7140, 255));
    Messungenliste = new QTreeWidget(this);
    Listenansicht_einrichten(Messungenliste, QStringLiteral("Messungenliste"));
    Messungenliste->setGeometry(twips(120, 3975, 7140, 2055));
    Messungenliste->setColumnCount(2);
    Messungenliste->header()->setSectionsClickable(false); // newest first, always

    CmdOpen = new QPushButton(this);
    CmdOpen->setObjectName(QStringLiteral("CmdOpen"));
    CmdOpen->setGeometry(twips(4485, 6180, 1335, 375));
    CmdOpen->setEnabled(false);
    CmdAbbrechen = new QPushButton(this);
    CmdAbbrechen->setObjectName(QStringLiteral("CmdAbbrechen"));
    CmdAbbrechen->setGeometry(twips(5925, 6180, 1335, 375));
    for (QPushButton* b : {CmdOpen, CmdAbbrechen})
        b->setAutoDefault(false);

    setWindowTitle(t("PergOeff_Titel"));
    Label1->setText(t("PergOeff_Label1"));
    Label2->setText(t("PergOeff_Label2"));
    Label3->setText(t("PergOeff_Label3"));
    CmdSearch->setText(t("PergOeff_Suchen"));
    Label4->setText(t("PergOeff_Label4"));
    CmdAbbrechen->setText(t("PergOeff_Abbrechen"));
    CmdOpen->setText(t("PergOeff_Oeffnen"));
    m_regler->setKopf({t("RegSearch_lblChipid"), t("RegSearch_lblSnr"), t("RegSearch_lblRegtype")});
    Messungenliste->setHeaderLabels({t("PergOeff_Datum"), t("PergOeff_Bestanden")});
    Spaltenbreiten_lesen(Geraeteliste, kAbschnitt, QStringLiteral("GlisteSpbreite"), GlisteBreiten);
    Spaltenbreiten_lesen(Messungenliste, kAbschnitt, QStringLiteral("MlisteSpbreite"), MlisteBreiten);
    Spalten_an_Koepfe_anpassen(Geraeteliste);
    Spalten_an_Koepfe_anpassen(Messungenliste);
    Listenhintergrund(Geraeteliste);
    Listenhintergrund(Messungenliste);

    connect(CmdSearch, &QPushButton::clicked, this, &frmPergOeffnen::CmdSearch_Click);
    connect(CmdOpen, &QPushButton::clicked, this, &frmPergOeffnen::CmdOpen_Click);
    connect(CmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_suche, &Reglersuche::gewaehlt, this, &frmPergOeffnen::reglerGewaehlt);
    connect(m_suche, &Reglersuche::suchfeldBetreten, this, [this] { sucheAlsStandard(true); });
    connect(Messungenliste, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto s = Messungenliste->selectedItems();
        if (!s.isEmpty())
            pergGewaehlt(s.front());
    });

    setFixedSize(Twips::px(7380), Twips::px(6675));
    Einzelfenster::bildschirmmitte(this);
    sucheAlsStandard(true);
}

frmPergOeffnen::~frmPergOeffnen()
{
    m_db = QSqlDatabase();
    DB_schliessen(m_verbindung);
}

void frmPergOeffnen::sucheAlsStandard(bool suche)
{
    CmdSearch->setDefault(suche);
    CmdOpen->setDefault(!suche);
}

void frmPergOeffnen::fehler(const QSqlError& e)
{
    const QString text = e.text().isEmpty() ? m_db.lastError().text() : e.text();
    Log_schreiben(QStringLiteral("frmPergOeffnen: ") + text);
    Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, isVisible() ? this : nullptr);
}

void frmPergOeffnen::CmdSearch_Click()
{
    ReglerlisteFuellen(m_suche->texte());
    Geraeteliste->setFocus();
    sucheAlsStandard(false);
}

void frmPergOeffnen::ReglerlisteFuellen(const Messungsuche::Suchtexte& s)
{
    {
        const QSignalBlocker sperre(Messungenliste);
        Messungenliste->clear();
    }
    Listenhintergrund(Messungenliste);
    CmdOpen->setEnabled(false);
    m_Gewaehlte_PergID = 0;
    m_suche->fuellen(m_db, s);
}

void frmPergOeffnen::reglerGewaehlt(int zeile)
{
    Pergs_anzeigen(static_cast<double>(m_suche->GeraeteID(zeile)));
}

void frmPergOeffnen::Pergs_anzeigen(double GeraeteID)
{
    {
        const QSignalBlocker sperre(Messungenliste);
        Messungenliste->clear();
    }
    CmdOpen->setEnabled(false);
    m_Gewaehlte_PergID = 0;

    QSqlError e;
    const auto zeilen = Pergansicht::Pergs(m_db, static_cast<qint64>(GeraeteID), &e);
    if (!zeilen) {
        fehler(e);
        Listenhintergrund(Messungenliste);
        return;
    }
    const QIcon symbol = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    QList<QTreeWidgetItem*> items;
    items.reserve(zeilen->size());
    for (const Pergansicht::Pergzeile& z : *zeilen) {
        auto* i = new QTreeWidgetItem({z.Datum, z.Endergebnis});
        i->setIcon(0, symbol);
        i->setData(0, Qt::UserRole, QStringLiteral("M%1").arg(z.PergID));
        items << i;
    }
    const QSignalBlocker sperre(Messungenliste);
    Messungenliste->addTopLevelItems(items);
    Listenhintergrund(Messungenliste);
}

void frmPergOeffnen::pergGewaehlt(QTreeWidgetItem* item)
{
    m_Gewaehlte_PergID = item->data(0, Qt::UserRole).toString().mid(1).toDouble();
    CmdOpen->setEnabled(true);
    sucheAlsStandard(false);
}

void frmPergOeffnen::CmdOpen_Click()
{
    if (m_Gewaehlte_PergID <= 0)
        return;
    hide();
    const double id = m_Gewaehlte_PergID;
    QSqlError e;
    const auto s = Pergansicht::Status(m_db, static_cast<qint64>(id), &e);
    if (!s) {
        fehler(e);
        return;
    }
    if (!s->vorhanden) {
        // Deleted meanwhile: said, and the list shows what is there now.
        Dialoge::MsgBox(t("PergOeffnen_Geloescht"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info);
        if (const int z = m_suche->gewaehlteZeile(); z >= 0)
            reglerGewaehlt(z);
        show();
        return;
    }
    if (s->status && *s->status == -1) {
        frmPerg* f = frmPerg_laden();
        Fenster_aktivieren(f);
        f->Perg_oeffnen(id);
        return;
    }
    if (G().ablauf.PruefStatus == 1) {
        Dialoge::MsgBox(t("PergOeffnen_Msgbox2"), Dialoge::Knoepfe::Ok);
        return;
    }
    // Going on with a run records and stores measurements: that takes the right to inspect.
    if (!ZutrittCheck(6, 0, 0, false))
        return;
    fortsetzen(id);
}

void frmPergOeffnen::fortsetzen(double PergID)
{
    // An inspection window still loaded holds a run that ended or went: its close stores an
    // ended run's result, and the resume gets a window of its own.
    if (frmPruef* alt = frmPruef_offen())
        Fenster_entladen(alt);
    frmPruef* f = frmPruef_laden();
    f->Pruefbericht_aufrufen(PergID);
}

void frmPergOeffnen::hideEvent(QHideEvent* e)
{
    // Hidden is how the window ends in use: the widths are kept at every hiding.
    Spaltenbreiten_schreiben(Geraeteliste, kAbschnitt, QStringLiteral("GlisteSpbreite"));
    Spaltenbreiten_schreiben(Messungenliste, kAbschnitt, QStringLiteral("MlisteSpbreite"));
    QDialog::hideEvent(e);
}

frmPergOeffnen* frmPergOeffnen_offen()
{
    return Einzelfenster::offen<frmPergOeffnen>();
}

frmPergOeffnen* frmPergOeffnen_zeigen()
{
    return Einzelfenster::zeigen<frmPergOeffnen>([] { return new frmPergOeffnen(nullptr); });
}

void frmPergOeffnen_entladen()
{
    if (frmPergOeffnen* w = frmPergOeffnen_offen()) {
        w->hide();
        delete w;
    }
}
