/*
 * The customer wizard: it builds an address page whose fields are filled from the modal address
 * search, then lists that customer's regulators, and a click on a regulator copies its ids into
 * the hidden hand-over fields and re-checks Forward. Auswahl and the Search button both go through
 * suchen, whose callback shows the address and refills the list. The regulator list's column
 * widths are read from the settings file's own section when the page is built and written back
 * there when the window closes.
 */
#include "inspection/frmPruefKunde.h"

#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "inspection/VorlaufRepository.h"
#include "regulators/frmSearchadress.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kPruefKundeAbschnitt = QStringLiteral("frmPruefKunde");
} // namespace

frmPruefKunde::frmPruefKunde(QWidget* parent)
    : Pruefvorlauf(QStringLiteral("frmPruefKunde"), parent)
{
    FraAdresse = auswahlseiteBauen("FraAdresse", CmdSearch);
    FraAdresse->setTitle(Sprachtext(QStringLiteral("frmPruefKunde_Adresse")));
    connect(CmdSearch, &QPushButton::clicked, this, &frmPruefKunde::CmdSearch_Click);

    struct Feld
    {
        int label;
        const char* text; // key, or the designed caption after "=" (bold)
        std::array<int, 2> boxen;
        int x, y;
        bool fett = false;
    };
    // Each entry is a label index, a key or a literal caption, the txtfields indices (-1 for no
    // second box), a twips offset of the right column and a row. Example: the PLZ entry puts label
    // 7 at x 240+4900=5140, y 400+1*450=850, with boxes 8 and 7 beside it.
    const Feld felder[] = {{4, "Adresse_KNr", {4, -1}, 0, 0},       {3, "Adresse_Firma", {3, -1}, 0, 1},
                           {12, "=Name:", {17, -1}, 0, 2, true},    {13, "Adresse_Email", {18, -1}, 0, 3, true},
                           {9, "Adresse_Strasse", {9, -1}, 4900, 0}, {7, "Adresse_PLZ", {8, 7}, 4900, 1},
                           {6, "Adresse_Land", {6, -1}, 4900, 2},    {10, "Adresse_Telefon", {11, 10}, 4900, 3}};
    for (const Feld& f : felder) {
        const QString k = QLatin1String(f.text);
        // A text starting with "=" is shown as written without the "=", so "=Name:" shows "Name:"
        // untranslated; any other text is a language key.
        auto* l = new QLabel(k.startsWith(u'=') ? k.mid(1) : Sprachtext(k), FraAdresse);
        if (f.fett) {
            QFont fett = l->font();
            fett.setBold(true);
            l->setFont(fett);
        }
        l->setGeometry(Twips::px(240 + f.x), Twips::px(400 + f.y * 450), Twips::px(1640), Twips::px(300));
        lbllabels[static_cast<size_t>(f.label)] = l;
        const bool zwei = f.boxen[1] >= 0;
        for (int i = 0; i < (zwei ? 2 : 1); ++i) {
            auto* e = new QLineEdit(FraAdresse);
            // The right column ends before the search button in the page's top right corner.
            const int rest = f.x > 0 ? 2400 : 2900;
            // A pair splits the width: the first box gets 900 and the second starts 1000 later
            // with rest-1000. Example for the PLZ pair: box 8 at x 6800, width 900; box 7 at 7800,
            // width 1400.
            const int breite = zwei ? (i == 0 ? 900 : rest - 1000) : rest;
            e->setGeometry(Twips::px(1900 + f.x + i * 1000), Twips::px(360 + f.y * 450), Twips::px(breite),
                           Twips::px(360));
            // The object name keeps the array index so the box stays findable under its designed
            // name.
            e->setObjectName(QStringLiteral("txtfields[%1]").arg(f.boxen[static_cast<size_t>(i)]));
            txtfields[static_cast<size_t>(f.boxen[static_cast<size_t>(i)])] = e;
        }
    }
    lbllabels[0] = new QLabel(Sprachtext(QStringLiteral("frmPruefKunde_Liste")), FraAdresse);
    lbllabels[0]->setGeometry(Twips::px(240), Twips::px(2250), Twips::px(6000), Twips::px(300));
    Geraeteliste = Fensterbau::element<QTreeWidget>(FraAdresse, "Geraeteliste");
    Geraeteliste->setRootIsDecorated(false);
    Geraeteliste->setColumnCount(4);
    Geraeteliste->setHeaderLabels({Sprachtext(QStringLiteral("RegSearch_lblChipid")),
                                   Sprachtext(QStringLiteral("RegSearch_lblSnr")),
                                   Sprachtext(QStringLiteral("RegSearch_lblRegtype")), QStringLiteral("typid")});
    Geraeteliste->setGeometry(Twips::px(240), Twips::px(2580), Twips::px(9600), Twips::px(3000));
    Geraeteliste->header()->setSectionsClickable(true);
    const std::array<int, 4> design{2400, 2400, 3000, 1200};
    for (int i = 0; i < 4; ++i) {
        // Widths are stored as Spbreite1..Spbreite4 in twips; a value is taken only when it parses
        // and lies between 0 and 100000 exclusive, otherwise the design width applies, so an empty
        // or "0" entry for column 1 gives 2400.
        const auto w = Zahlen::parse(INI_lesen(kPruefKundeAbschnitt, QStringLiteral("Spbreite%1").arg(i + 1), QString()).trimmed());
        const int tw = (w && *w > 0 && *w < 100000) ? static_cast<int>(Zahlen::runden(*w)) : design[static_cast<size_t>(i)];
        Geraeteliste->setColumnWidth(i, Twips::px(tw));
    }
    // The sorter keeps the header's sort state; ReglerlisteFuellen resets it with each refill and
    // the column click hands it the column.
    m_sortierung = new Kopfsortierung(Geraeteliste);
    connect(Geraeteliste, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { Geraeteliste_ItemClick(i); });

    // the hidden regulator frame's fields of the hand-over
    txtChipcardid = Fensterbau::element<QLineEdit>(this, "txtChipcardid");
    // The chip id and type id are kept for the hand-over only and are never shown on this page.
    txtChipcardid->hide();
    lbltypid->hide();
    rahmenFertig();
}

void frmPruefKunde::Auswahl()
{
    // The search opens on its own only while both the name box and the company box are empty, so a
    // customer already on the page is kept.
    if (txtfields[17]->text().isEmpty() && txtfields[3]->text().isEmpty())
        suchen();
}

void frmPruefKunde::CmdSearch_Click()
{
    suchen();
}

void frmPruefKunde::suchen()
{
    // The caller marker is set before the modal search opens.
    G().ablauf.AdressSucheAufrufer = QStringLiteral("pruefkunde");
    QPointer<frmPruefKunde> selbst(this);
    frmSearchadress_modal(this, [selbst](double AdressID) {
        // The search is modal and this window may have gone meanwhile; the guarded pointer is then
        // null and the pick is dropped.
        if (!selbst)
            return;
        Fenster_aktivieren(selbst);
        selbst->Adresse_anzeigen(AdressID);
        selbst->ReglerlisteFuellen(AdressID);
    });
}

void frmPruefKunde::Adresse_anzeigen(double AddressId)
{
    VorlaufRepository repo(m_db);
    const auto adresse = repo.adresse(static_cast<qint64>(AddressId));
    // The outer result tells whether the query ran, the inner one whether the address row exists;
    // with no row the fields keep what they showed.
    if (!adresse) {
        datenbankfehler(repo.fehler());
    } else if (const std::optional<Kundenadresse>& a = *adresse) {
        lblUserID->setText(QString::number(static_cast<qint64>(AddressId)));
        txtfields[4]->setText(a->KundenNr);
        txtfields[3]->setText(a->Firma);
        txtfields[17]->setText(a->Name);
        // The further address values go in this order to e-mail, street, the two PLZ boxes,
        // country and the two telephone boxes.
        const int boxen[] = {18, 9, 8, 7, 6, 11, 10};
        for (int i = 0; i < 7; ++i)
            txtfields[static_cast<size_t>(boxen[i])]->setText(a->weitere[static_cast<size_t>(i)]);
    }
    // Forward is disabled after each address, found or not, because a regulator must be chosen
    // again for it; the item click re-checks it.
    CmdWeiter->setEnabled(false);
}

void frmPruefKunde::ReglerlisteFuellen(double EigentuemerID)
{
    // The list is emptied and its sort state forgotten before the query, so a failed query leaves
    // an empty list rather than the former customer's regulators.
    Geraeteliste->clear();
    m_sortierung->vergessen();
    VorlaufRepository repo(m_db);
    const auto zeilen = repo.regler(static_cast<qint64>(EigentuemerID));
    if (!zeilen) {
        datenbankfehler(repo.fehler());
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const Kundenregler& z : *zeilen) {
        auto* i = new QTreeWidgetItem({z.ChipID, z.SerienNr, z.typbez, z.typid});
        // The device id is stored behind a leading "R", which the item click strips again: "R42"
        // hands over "42".
        i->setData(0, Qt::UserRole, QStringLiteral("R%1").arg(z.GeraeteID));
        items << i;
    }
    Geraeteliste->addTopLevelItems(items);
}

void frmPruefKunde::Geraeteliste_ColumnClick(int spalte)
{
    m_sortierung->geklickt(spalte);
}

void frmPruefKunde::Geraeteliste_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The columns read here are 0 chip id, 1 serial number and 3 type id; column 2, the type name,
    // is only shown.
    lblGeraeteid->setText(item->data(0, Qt::UserRole).toString().mid(1));
    lbltypid->setText(item->text(3));
    lblSNr2->setText(item->text(1));
    txtChipcardid->setText(item->text(0));
    weiterPruefen();
}

QString frmPruefKunde::Chipid() const
{
    return txtChipcardid->text();
}

QString frmPruefKunde::Besitzername() const
{
    return txtfields[17]->text();
}

void frmPruefKunde::closeEvent(QCloseEvent* e)
{
    Pruefvorlauf::closeEvent(e);
    // The widths are written after the base close under the same Spbreite keys the constructor
    // reads.
    Spaltenbreiten_schreiben(Geraeteliste, kPruefKundeAbschnitt, QStringLiteral("Spbreite"));
}

frmPruefKunde* frmPruefKunde_zeigen()
{
    return Pruefvorlauf_zeigen<frmPruefKunde>();
}
