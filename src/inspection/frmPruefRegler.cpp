/*
 * The regulator wizard: one page of eight label and box rows, filled from the register after the
 * modal regulator search returns a pick. Regler_anzeigen reads the regulator with its owner, type
 * and maker through VorlaufRepository and fills the visible boxes and the hidden hand-over labels,
 * then lets weiterPruefen decide about Forward. Auswahl and Search both open the search and then
 * re-check Forward.
 */
#include "inspection/frmPruefRegler.h"

#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "inspection/VorlaufRepository.h"
#include "regulators/frmRegulatorSearch.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPruefRegler::frmPruefRegler(QWidget* parent)
    : Pruefvorlauf(QStringLiteral("frmPruefRegler"), parent)
{
    FraRegler = auswahlseiteBauen("FraRegler", CmdSearch);
    connect(CmdSearch, &QPushButton::clicked, this, &frmPruefRegler::CmdSearch_Click);

    struct Feld
    {
        int label;
        const char* schluessel;
        QLineEdit** box;
        int zeile;
        bool gesperrt;
    };
    // The table reaches each box through a QLineEdit pointer-to-pointer, so all boxes, those in
    // txtfields via tmp and the three named ones, must exist before the loop dereferences them.
    QLineEdit* tmp[9]{};
    for (int i : {1, 2, 5, 6, 8})
        tmp[i] = txtfields[static_cast<size_t>(i)] = new QLineEdit(FraRegler);
    TxtUserFirma = new QLineEdit(FraRegler);
    txtUsername = new QLineEdit(FraRegler);
    txtRegler = new QLineEdit(FraRegler);
    const Feld felder[] = {{2, "Regulators_ChipkartenNr", &tmp[2], 0, true},
                           {8, "Regulators_Seriennummer_ZweiteStufe", &tmp[8], 1, false},
                           {1, "Regulators_Beschreibung", &tmp[1], 2, false},
                           {5, "Regulators_Herstellungsdatum", &tmp[5], 3, false},
                           {6, "Regulators_Letzter_Check", &tmp[6], 4, false},
                           {4, "Regulators_Besitzer_Firma", &TxtUserFirma, 5, true},
                           {11, "Regulators_Besitzer_Name", &txtUsername, 6, true},
                           {9, "Regulators_Regulatortyp", &txtRegler, 7, true}};
    for (const Feld& f : felder) {
        auto* l = new QLabel(Sprachtext(QLatin1String(f.schluessel)), FraRegler);
        // Rows are 520 twips apart: row 7, the regulator type, has its label at y 400+7*520=4040.
        l->setGeometry(Twips::px(300), Twips::px(400 + f.zeile * 520), Twips::px(2800), Twips::px(300));
        lblLabels[static_cast<size_t>(f.label)] = l;
        QLineEdit* e = *f.box;
        e->setGeometry(Twips::px(3200), Twips::px(360 + f.zeile * 520), Twips::px(4000), Twips::px(360));
        // Chip number, owner company, owner name and type are read-only; the chip box is also
        // disabled below.
        e->setReadOnly(f.gesperrt);
    }
    txtfields[2]->setEnabled(false);
    txtfields[2]->setMaxLength(50);
    txtfields[8]->setMaxLength(50);
    txtfields[1]->setMaxLength(25);
    for (int i : {1, 2, 5, 6, 8})
        txtfields[static_cast<size_t>(i)]->setObjectName(QStringLiteral("txtfields[%1]").arg(i));
    TxtUserFirma->setObjectName(QStringLiteral("TxtUserFirma"));
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    txtRegler->setObjectName(QStringLiteral("txtRegler"));
    // Unlike the customer wizard, the type id stays visible here, beside the first row.
    lbltypid->setParent(FraRegler);
    lbltypid->setGeometry(Twips::px(7300), Twips::px(400), Twips::px(1200), Twips::px(300));
    lblOEM = Fensterbau::platziert<QLabel>(FraRegler, "lblOEM", 7300, 400 + 7 * 520, 2500, 300);
    FraRegler->setTitle(Sprachtext(QStringLiteral("Menu_RevNewReg")));
    rahmenFertig();
}

void frmPruefRegler::Auswahl()
{
    // The search opens on its own only when serial number and chip number are both empty; Forward
    // is re-checked either way.
    if (txtfields[8]->text().isEmpty() && txtfields[2]->text().isEmpty())
        suchen();
    weiterPruefen();
}

void frmPruefRegler::CmdSearch_Click()
{
    suchen();
    weiterPruefen();
}

void frmPruefRegler::suchen()
{
    G().ablauf.Regler_Aufrufer = QStringLiteral("PruefRegler");
    const std::optional<Suche::Reglerzeile> wahl = frmRegulatorSearch_modal();
    // The marker is cleared only while it still names this page, so a value set meanwhile by the
    // search is left as it is.
    if (G().ablauf.Regler_Aufrufer == QLatin1String("PruefRegler"))
        G().ablauf.Regler_Aufrufer.clear();
    // A cancelled search returns no pick and the page keeps its contents.
    if (wahl)
        Regler_anzeigen(static_cast<double>(wahl->GeraeteID));
}

void frmPruefRegler::Regler_anzeigen(double GeraeteID)
{
    VorlaufRepository repo(m_db);
    const auto regler = repo.pruefregler(static_cast<qint64>(GeraeteID));
    if (!regler) {
        datenbankfehler(repo.fehler());
        return;
    }
    const std::optional<Pruefregler>& r = *regler;
    if (!r) {
        // The regulator lacks its owner, its type or the type's maker: it cannot be inspected
        // from here, and the page keeps what it showed.
        Dialoge::MsgBox(Sprachtext(QStringLiteral("PruefRegler_Unvollstaendig")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        return;
    }
    // The id is shown as a whole number; the cast drops any fraction.
    lblGeraeteid->setText(QString::number(static_cast<qint64>(GeraeteID)));
    lblUserID->setText(r->EigentuemerID);
    lblSNr2->setText(r->SerienNr);
    // The serial number goes both to the hidden hand-over label and to the visible serial box.
    txtfields[8]->setText(r->SerienNr);
    txtfields[2]->setText(r->ChipID);
    txtRegler->setText(r->typbez);
    lbltypid->setText(r->typid);
    txtfields[1]->setText(r->bez);
    txtfields[5]->setText(r->erstellt);
    txtfields[6]->setText(r->geprueft);
    TxtUserFirma->setText(r->Firma);
    txtUsername->setText(r->Name);
    lblOEM->setText(r->Hersteller);
    weiterPruefen();
}

QString frmPruefRegler::Chipid() const
{
    return txtfields[2]->text();
}

QString frmPruefRegler::Besitzername() const
{
    return txtUsername->text();
}

frmPruefRegler* frmPruefRegler_zeigen()
{
    return Pruefvorlauf_zeigen<frmPruefRegler>();
}
