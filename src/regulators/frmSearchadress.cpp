/*
 * Lets the user find customer addresses by a typed text and passes the chosen address ID to the
 * window that the global AdressSucheAufrufer tag names. frmSearchadress_modal builds the dialog on
 * its own stack frame, records it in g_adresspicker and runs it modally. CmdSearch_Click refills
 * the list through Suche::adressen, a change of the current row sets Gewaehlte_AdressID, and
 * cmdGotoAddress_Click hands that ID on, sets or clears the tag and accepts. Column widths are
 * read in the constructor and written back in done, so both accept and reject store them.
 */
#include "regulators/frmSearchadress.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "regulators/Suche.h"
#include "regulators/chipcard.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulators.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <array>

using Sprache::t;

namespace {

// Points at the picker only while frmSearchadress_modal runs it; being a QPointer, it turns null
// when that stack object is destroyed, and frmSearchadress_offen then returns nullptr.
QPointer<frmSearchadress> g_adresspicker;
const QString kAdresssucheAbschnitt = QStringLiteral("Searchadress");
const QString kAdresssucheBreiten = QStringLiteral("Spbreite"); // the column widths' keys Spbreite1..3 (twips)

} // namespace

frmSearchadress::frmSearchadress(QWidget* parent)
    : Suchdialog("frmSearchadress", parent)
{

    txtFields1 = Fensterbau::element<QLineEdit>(this, "txtFields1");
    lbName = Fensterbau::element<QLabel>(this, "lbName");
    CmdSearch = Fensterbau::element<QPushButton>(this, "CmdSearch");
    CmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Adressliste = Fensterbau::element<QTreeWidget>(this, "Adressliste");
    Adressliste->setRootIsDecorated(false);
    Adressliste->setAllColumnsShowFocus(true);
    Adressliste->setColumnCount(3);
    Adressliste->header()->setSectionsClickable(true);
    Adressliste->setBackgroundRole(QPalette::Button);
    Adressliste->viewport()->setBackgroundRole(QPalette::Button);
    cmdGotoAddress = Fensterbau::element<QPushButton>(this, "cmdGotoAddress");
    cmdclose = Fensterbau::element<QPushButton>(this, "cmdclose");
    knoepfe(CmdSearch, cmdGotoAddress);

    // The search text sits above the label in column 0, the search button spans both rows beside
    // them, the list runs across both columns below, and the button row is at the bottom.
    auto* raster = new QGridLayout(this);
    raster->addWidget(txtFields1, 0, 0);
    raster->addWidget(CmdSearch, 0, 1, 2, 1);
    raster->addWidget(lbName, 1, 0);
    raster->addWidget(Adressliste, 2, 0, 1, 2);
    raster->addLayout(Fensterbau::knopfleiste({}, {cmdGotoAddress, cmdclose}), 3, 0, 1, 2);

    Fensterbau::texte({{this, "Searchadress_caption"}, {lbName, "Searchadress_ListeSP2"}, {CmdSearch, "RegSearch_Suchen"},
                       {cmdclose, "Searchadress_Schliessen"}});
    CmdSearch->setToolTip(t("RegSearch_Suchen"));
    const QString& aufrufer = G().ablauf.AdressSucheAufrufer;
    // For callers that take the pick into their own window (geraete, pruefkunde, chipcard) the
    // button reads as taking it; for "address" and any other tag it reads as going to the address.
    cmdGotoAddress->setText(aufrufer == QLatin1String("geraete") || aufrufer == QLatin1String("pruefkunde")
                                    || aufrufer == QLatin1String("chipcard")
                                ? t("Searchadress_Nehme")
                                : t("Searchadress_Gehezu"));
    Adressliste->setHeaderLabels({t("Searchadress_ListeSP1"), t("Searchadress_ListeSP2"), t("Searchadress_ListeSP3")});
    Spaltenbreiten_lesen(Adressliste, kAdresssucheAbschnitt, kAdresssucheBreiten, {1500, 1275, 1440});

    Fensterbau::klicks(this, {{CmdSearch, &frmSearchadress::CmdSearch_Click},
                              {cmdGotoAddress, &frmSearchadress::cmdGotoAddress_Click}});
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtFields1, &QLineEdit::textEdited, this, [this] { sucheAlsStandard(true); });
    // The item's UserRole holds "A" followed by the ID, as Adressliste_fuellen stores it, so
    // mid(1) drops the "A": "A1000123" gives 1000123. A null current item leaves the previous ID
    // in place.
    connect(Adressliste, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) {
        if (i)
            Gewaehlte_AdressID = i->data(0, Qt::UserRole).toString().mid(1).toDouble();
    });
    // A double-click acts like the take/go-to button on the row the click made current.
    connect(Adressliste, &QTreeWidget::itemDoubleClicked, this, [this] { cmdGotoAddress_Click(); });
    new Kopfsortierung(Adressliste); // owned by the list

    resize(Twips::px(4800), Twips::px(4200));
    sucheAlsStandard(true);
}

void frmSearchadress::CmdSearch_Click()
{
    // Reset here because the list is cleared and refilled with its signals blocked, so no
    // selection change resets the ID; without this, a pick from the previous results could be
    // handed on.
    Gewaehlte_AdressID = -1;
    Adressliste_fuellen();
    sucheAlsStandard(false);
}

void frmSearchadress::Adressliste_fuellen()
{
    QSqlError fehler;
    // An empty result means a database error, with its reason in fehler; an empty list means
    // nothing matched. The two cases are told apart below.
    const auto zeilen = Suche::adressen(m_db, txtFields1->text(), G().ident.Stationsnummer, &fehler);
    {
        // Blocked, so clearing does not fire currentItemChanged. The list is cleared before the
        // checks, so an error or an empty result also leaves it empty.
        const QSignalBlocker sperre(Adressliste);
        Adressliste->clear();
    }
    if (!zeilen) {
        Dialoge::MsgBox(fehler.text(), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    if (zeilen->isEmpty()) {
        Dialoge::MsgBox(t("Searchadress_Msgbox2"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    // The list switches from the button colour it was built with to the normal base colour once
    // there are results; nothing here switches it back.
    Adressliste->setBackgroundRole(QPalette::Base);
    Adressliste->viewport()->setBackgroundRole(QPalette::Base);
    QList<QTreeWidgetItem*> items;
    for (const Suche::Adresszeile& z : *zeilen) {
        auto* i = new QTreeWidgetItem({z.Firma, z.Name2, z.Ort});
        // The ID is stored as text behind an "A"; the selection handler strips the "A" again.
        i->setData(0, Qt::UserRole, QStringLiteral("A%1").arg(z.AdressID));
        items << i;
    }
    // Filling the list picks nothing: only the user's click chooses.
    const QSignalBlocker sperre(Adressliste);
    // With signals blocked, neither adding the rows nor clearing the current item touches
    // Gewaehlte_AdressID, so it stays -1 from CmdSearch_Click until the user picks a row.
    Adressliste->addTopLevelItems(items);
    Adressliste->setCurrentItem(nullptr);
}

void frmSearchadress::cmdGotoAddress_Click()
{
    // Nothing picked since the last search: a message is shown and the dialog stays open.
    if (Gewaehlte_AdressID < 0) {
        Dialoge::MsgBox(t("Searchadress_Msgbox"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    QString& tag = G().ablauf.AdressSucheAufrufer;
    // The ID as a whole number in text, e.g. 1000123.0 becomes "1000123". It is used to compare
    // with and write into the regulator window's first field.
    const QString id = QString::number(static_cast<qint64>(Gewaehlte_AdressID));
    hide();
    // The customer window could not be moved onto the pick: its tag stays as it was.
    bool nichtGenommen = false;
    // If the open customer window cannot be positioned on the pick, nichtGenommen keeps the
    // "address" tag instead of clearing it.
    if (tag == QLatin1String("address")) {
        if (frmAdressen* a = frmAdressen_offen()) {
            a->activateWindow();
            nichtGenommen = !a->Adresse_positionieren(Gewaehlte_AdressID);
        }
    } else if (tag == QLatin1String("geraete")) {
        if (frmRegulators* r = frmRegulators_offen()) {
            r->activateWindow();
            // "OK" tells the caller that a new owner was taken. When the field already held this
            // ID, the tag is cleared instead, yet SetNewOctopusOwner still runs.
            tag = QStringLiteral("OK");
            const bool gleich = r->txtfields[0]->text() == id;
            r->txtfields[0]->setText(id);
            // The same owner again changes nothing; the answer is taken back at once.
            if (gleich)
                tag.clear();
            r->SetNewOctopusOwner(Gewaehlte_AdressID);
        }
        // The customer window, when open, lists its own address's regulators again.
        if (frmAdressen* a = frmAdressen_offen()) {
            bool ok = false;
            const double eigene = a->txtfields[0]->text().toDouble(&ok);
            // If the customer window's first field is not a number, -1 is passed.
            a->ReglerlisteFuellen(ok ? eigene : -1);
        }
    } else if (tag == QLatin1String("chipcard")) {
        if (chipcard* c = chipcard_offen())
            c->Eigentuemer_uebernehmen(Gewaehlte_AdressID);
    } else if (tag == QLatin1String("pruefkunde") && anPruefkunde) {
        // The wizard shows the customer and lists its regulators; the tag says it was taken.
        tag = QStringLiteral("OK");
        anPruefkunde(Gewaehlte_AdressID);
    }
    // The tag that remains is "OK" when a pick was taken, "address" when positioning failed, and
    // empty otherwise. It is also empty for an unknown tag, for "chipcard", for "pruefkunde"
    // without a callback, and for "geraete" without an open regulator window.
    if (!nichtGenommen && tag != QLatin1String("OK"))
        tag.clear();
    accept();
}

void frmSearchadress::breitenSpeichern()
{
    Spaltenbreiten_schreiben(Adressliste, kAdresssucheAbschnitt, kAdresssucheBreiten);
}

void frmSearchadress::showEvent(QShowEvent* e)
{
    // In the middle of the screen, whichever window opened it, at the size it is shown with.
    QDialog::showEvent(e);
    Einzelfenster::bildschirmmitte(this);
}

void frmSearchadress::done(int r)
{
    // Saved before QDialog::done, which both accept and reject reach.
    breitenSpeichern();
    QDialog::done(r);
}

frmSearchadress* frmSearchadress_offen()
{
    return g_adresspicker.data();
}

void frmSearchadress_modal(QWidget* parent, std::function<void(double AdressID)> anPruefkunde)
{
    frmSearchadress p(parent);
    p.anPruefkunde = std::move(anPruefkunde);
    // Registered before exec, so frmSearchadress_offen finds the picker from windows that run
    // while it is shown.
    g_adresspicker = &p;
    p.exec();
}
