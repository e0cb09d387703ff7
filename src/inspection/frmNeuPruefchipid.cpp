/*
 * Runs the chip-card page of the inspection start wizard. Once the wizard is on step 1, a
 * one-second timer polls the card reader and reads a card when the status turns active. The page
 * then shows the card's id and last result and looks up the card's owner and regulator in the
 * database. Owners and regulators already in the register are taken from it; missing addresses,
 * types or regulators are gathered in a Pruefkartenimport::Plan and written in one call, or the
 * regulator register is opened to pick one. The hidden labels lblGeraeteid, lbltypid, lblSNr2 and
 * lblUserID hold the chosen ids, and Weiter is enabled only when the card, regulator and type ids
 * are all filled. Paths that show dialogs guard the window with a QPointer.
 */
#include "inspection/frmNeuPruefchipid.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Texttabelle.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "devices/Chipkarte.h"
#include "devices/Kartentakt.h"
#include "devices/Chipkartensatz.h"
#include "inspection/Pruefkartenimport.h"
#include "platform/Ansi.h"
#include "platform/Kartenleser.h"
#include "regulators/Kartenimport.h"
#include "regulators/frmAdressen.h"
#include "regulators/frmRegulators.h"
#include "regulators/kartenanzeige.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using Fensterbau::platziert;
using Fensterbau::platzieren;

namespace {

/// A whole number written as digits (blanks around allowed); nullopt for anything else.
std::optional<qint64> ganzeZahl(const QString& text)
{
    // toLongLong rejects fractions, stray text, empty input and overflow: " 42 " gives 42, while
    // "4.2" and "" give nullopt.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

frmNeuPruefchipid::frmNeuPruefchipid(QWidget* parent)
    : Pruefvorlauf(QStringLiteral("frmNeuPruefchipid"), parent)
{
    // Texts are set last, after every widget they name exists.
    aufbauen();
    rahmenFertig();
    beschriften();
}

frmNeuPruefchipid::~frmNeuPruefchipid()
{
    // Stops the polling before the widgets that the tick reads are destroyed.
    Timer1->stop();
}

void frmNeuPruefchipid::aufbauen()
{
    // A nullptr entry hides its label and takes no slot: entry 2 is missing, so the labels at
    // index 3 and 4 land at 1800 and 2400 twips.
    const char* begruessung[] = {"Pruefvorlauf_Begruessung0", "Pruefvorlauf_Chip1", nullptr, "Pruefvorlauf_Chip2",
                                 "Pruefvorlauf_Chip3"};
    // Three steps: the lines after the missing one move up into its place.
    int zeile = 0;
    for (int i = 0; i < 5; ++i) {
        QLabel* l = lblBegruessung[static_cast<size_t>(i)];
        if (!begruessung[i]) {
            l->hide();
            continue;
        }
        l->setText(Sprachtext(QLatin1String(begruessung[i])));
        l->move(l->x(), Twips::px(600 + zeile++ * 600));
    }

    FraChipkarte = Fensterbau::element<QGroupBox>(this, "FraChipkarte");
    QFont fett = font();
    fett.setBold(true);
    // Positions and sizes are twips inside FraChipkarte; labels are 300 high unless told
    // otherwise.
    const auto label = [&](const char* name, bool istFett, int x, int y, int b, int h = 300) {
        auto* l = platziert<QLabel>(FraChipkarte, name, x, y, b, h);
        if (istFett)
            l->setFont(fett);
        return l;
    };
    const auto box = [&](const char* name, int x, int y, int b, int laenge) {
        auto* e = platziert<QLineEdit>(FraChipkarte, name, x, y, b, 330);
        e->setMaxLength(laenge);
        // The boxes only show values from the card and the register, so they are disabled and
        // read-only.
        e->setEnabled(false);
        e->setReadOnly(true);
        return e;
    };

    // the card, its regulator and its owner
    Label2 = label("Label2", false, 240, 300, 4700, 500);
    Label2->setWordWrap(true);
    CmdReadChipcard = platziert<QPushButton>(FraChipkarte, "CmdReadChipcard", 240, 950, 2700, 420);
    CmdReadChipcard->setEnabled(false);
    Frame2 = platziert<QGroupBox>(FraChipkarte, "Frame2", 3100, 800, 1850, 720);
    LabelSt = platziert<QLabel>(Frame2, "LabelSt", 120, 300, 1610, 330);
    LabelSt->setText(QStringLiteral("-"));
    LabelSt->setFrameShape(QFrame::Box);
    LabelSt->setAlignment(Qt::AlignCenter);
    Label1 = label("Label1", true, 240, 1750, 4700);
    txtChipcardid = box("txtChipcardid", 240, 2050, 4700, 32767);
    lbl1 = label("lbl1", true, 240, 2500, 4700);
    txt1Reg = box("txt1Reg", 240, 2800, 4700, 32767);
    Label4 = label("Label4", true, 240, 3250, 4700);
    txtName = box("txtName", 240, 3550, 4700, 32767);
    cmdChangeData = platziert<QPushButton>(FraChipkarte, "cmdChangeData", 240, 4150, 4700, 420);
    cmdChangeData->setEnabled(false);

    // the card's last result
    Label12 = label("Label12", true, 5300, 300, 4500);
    struct Zeile
    {
        QLabel** label;
        const char* labelname;
        QLineEdit** box;
        const char* boxname;
    };
    const Zeile zeilen[] = {{&Label5, "Label5", &Atemmin, "Atemmin"},
                            {&Label6, "Label6", &Atemmax, "Atemmax"},
                            {&Label7, "Label7", &Mittelmin, "Mittelmin"},
                            {&Label8, "Label8", &Mittelmax, "Mittelmax"},
                            {&lblSensor3Bez, "lblSensor3Bez", &Flasche, "Flasche"},
                            {&Label11, "Label11", &Cpoint, "Cpoint"},
                            {&Label10, "Label10", &Arbeit, "Arbeit"},
                            {&Label3, "Label3", &Datum, "Datum"}};
    int y = 750;
    for (const Zeile& z : zeilen) {
        // The date row is laid out the other way round: a short label and a long box at 6800, 3000
        // wide, holding up to 25 characters. The value rows get a box at 8400, 1400 wide, holding
        // 6 characters.
        const bool datum = z.box == &Datum;
        *z.label = label(z.labelname, false, 5300, y, datum ? 1400 : 3000);
        *z.box = box(z.boxname, datum ? 6800 : 8400, y - 30, datum ? 3000 : 1400, datum ? 25 : 6);
        if (!datum)
            (*z.box)->setAlignment(Qt::AlignRight);
        // Rows are 450 apart from 750, so after the eight rows y is 4350, where the unit and rest
        // labels share a place.
        y += 450;
    }
    lblSensor3Einheit = label("lblSensor3Einheit", false, 5300, y, 1000);
    lblSensor3Einheit->setFrameShape(QFrame::Box);
    lblSensor3Einheit->hide();
    LblRest = label("LblRest", false, 5300, y, 4000);
    LblRest->setText(QStringLiteral("Rest der Chipkarte"));
    LblRest->hide();
    // These four only carry the ids the wizard hands on, so they are moved into the frame and
    // never shown.
    for (QLabel* l : {lblGeraeteid, lbltypid, lblSNr2, lblUserID}) {
        l->setParent(FraChipkarte);
        l->hide();
    }

    // Ticks every 1000 ms once Auswahl starts it.
    Timer1 = Fensterbau::takt(this, "Timer1", 1000);
    connect(Timer1, &QTimer::timeout, this, &frmNeuPruefchipid::Timer1_Timer);
    Fensterbau::klicks(this, {{CmdReadChipcard, &frmNeuPruefchipid::CmdReadChipcard_Click},
                              {cmdChangeData, &frmNeuPruefchipid::cmdChangeData_Click}});
}

void frmNeuPruefchipid::beschriften()
{
    const auto t = [](const char* k) { return Sprachtext(QLatin1String(k)); };
    // The display unit: mbar and bar, or mpsi and psi with the psi display.
    const QString u = G().cfg.Einheitenfaktor == 1.0f ? QStringLiteral("bar") : QStringLiteral("psi");
    Frame2->setTitle(QStringLiteral("Status"));
    Fensterbau::texte({{FraChipkarte, "NeupruefChip_Kartenseite"}, {Label2, "NeupruefChip_Neu_lesen"},
                       {Label12, "NeupruefChip_Alte_Messung"}, {Label1, "NeupruefChip_ChipkartenNr"},
                       {lbl1, "NeupruefChip_Regler"}, {Label4, "NeupruefChip_Kunde"},
                       {CmdReadChipcard, "NeupruefChip_ChipkarteLesen"}, {cmdChangeData, "NeupruefChip_ReglerDaten"},
                       {lblSensor3Bez, "Chipcard_Hochdruck"}, {Label3, "Chipcard_Datum"}});
    Label5->setText(t("Chipcard_Atemwegsdruckmin") + QStringLiteral(" [m") + u + u']');
    Label6->setText(t("Chipcard_Atemwegsdruckmax") + QStringLiteral(" [m") + u + u']');
    Label7->setText(t("Chipcard_Mitteldruckmin") + QStringLiteral(" [") + u + u']');
    Label8->setText(t("Chipcard_Mitteldruckmax") + QStringLiteral(" [") + u + u']');
    Label11->setText(t("Chipcard_CrackPoint") + QStringLiteral(" [m") + u + u']');
    Label10->setText(t("Chipcard_Atemarbeit") + QStringLiteral(" [j/l]"));
}

void frmNeuPruefchipid::closeEvent(QCloseEvent* e)
{
    Timer1->stop();
    Pruefvorlauf::closeEvent(e);
}

int frmNeuPruefchipid::Access(int schritt)
{
    // A move to step 0 stops the polling before the base class changes the step.
    if (schritt == 0)
        Timer1->stop();
    return Pruefvorlauf::Access(schritt);
}

void frmNeuPruefchipid::Auswahl()
{
    // Step 1: the reader is bound for the poll and the reads that follow.
    const int32_t suche = Chipkarte::Suchen(G().cfg.ChipkartenPort);
    // This return leaves the timer unstarted, so no tick ever polls a reader that cannot be
    // called.
    if (suche == Chipkarte::NichtAufrufbar) {
        // No reader can be called at all: chip cards go off; the wizard stays for Back and Cancel.
        Chipkarte::Suche_fehlgeschlagen(suche);
        CmdReadChipcard->setEnabled(false);
        return;
    }
    // Any other search failure is shown in the status box, and polling still starts.
    if (suche != Kartenleser::Ok)
        Chipkartenfehler_anzeigen(suche);
    Timer1->start();
}

void frmNeuPruefchipid::Chipkartenfehler_anzeigen(int32_t code)
{
    const QString text = Chipkarte::Fehlertext(code);
    // An empty error text keeps the previous status on display.
    if (!text.isEmpty())
        LabelSt->setText(u'<' + text + u'>');
}

void frmNeuPruefchipid::Timer1_Timer()
{
    // Off for the length of the tick: the import's questions are never followed by another tick.
    Timer1->stop();
    // On any step other than 1 the tick only re-arms itself, so polling picks up again when the
    // wizard returns to step 1.
    if (Schritt != 1) {
        Timer1->start();
        return;
    }
    // A dialog open over the program is answered first.
    int32_t suche = 0;
    // Takt_beginnen is given the timer itself. When the result is neither Weiter nor LeserWeg,
    // this tick returns without restarting Timer1 here.
    const Chipkarte::Takt takt = Chipkarte::Takt_beginnen(*Timer1, suche);
    if (takt == Chipkarte::Takt::LeserWeg) {
        // The reader is gone: chip cards go off, and the wizard closes with the inspection window.
        Fenster_entladen(this);
        return;
    }
    if (takt != Chipkarte::Takt::Weiter)
        return;
    QString status;
    if (Chipkarte::Status(status) == Kartenleser::Ok)
        LabelSt->setText(u'<' + Chipkarte::Statustext(status) + u'>');
    // Only a change of status acts, so a card left in the reader is read once, not every second.
    if (status != m_letzterStatus) {
        if (status == QLatin1String(Kartenleser::Aktiv)) {
            QPointer<frmNeuPruefchipid> selbst(this);
            CmdReadChipcard_Click();
            // The read can show dialogs during which the window is closed; the QPointer is then
            // null and nothing more is touched.
            if (!selbst)
                return;
            // Changing the regulator data is allowed only while a card is active.
            cmdChangeData->setEnabled(true);
        } else {
            cmdChangeData->setEnabled(false);
        }
        m_letzterStatus = status;
    }
    weiterSetzen();
    // The read button becomes usable once a poll tick has run to its end.
    CmdReadChipcard->setEnabled(true);
    Timer1->start();
}

void frmNeuPruefchipid::weiterSetzen()
{
    // All three ids must be filled. A change of card and a failed import clear some of them, which
    // turns Weiter off again.
    CmdWeiter->setEnabled(!txtChipcardid->text().isEmpty() && !lblGeraeteid->text().isEmpty()
                          && !lbltypid->text().isEmpty());
}

void frmNeuPruefchipid::hinweis(const QString& text)
{
    Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
}

void frmNeuPruefchipid::CmdReadChipcard_Click()
{
    QByteArray d;
    if (Chipkarte::Lesen(d) != Kartenleser::Ok)
        return;
    // The raw bytes are kept even when the check below rejects the record.
    m_satz = d;
    const Chipkartensatz satz = Chipkartensatz::ausBytes(d);
    // An invalid card shows its reason and leaves the earlier card's fields and ids in place.
    if (!satz.pruefenText()) {
        hinweis(Chipkarte::Ungueltig_Text(satz));
        return;
    }
    // The card's result block, pressures in the display unit as the chip card window shows them.
    const Kartenanzeige::Anzeige a = Kartenanzeige::anzeigen(satz, G().cfg.Einheitenfaktor);
    OEM = a.OEM;
    AdressID = a.RevisorID;
    NameCC = a.NameCC;
    SNR2 = a.SNR2;
    Datum->setText(a.Datum);
    Atemmin->setText(a.Atemmin);
    Atemmax->setText(a.Atemmax);
    Mittelmin->setText(a.Mittelmin);
    Mittelmax->setText(a.Mittelmax);
    Flasche->setText(a.Flasche);
    Arbeit->setText(a.Arbeit);
    Cpoint->setText(a.Cpoint);
    lblSensor3Einheit->setText(a.Sensor3Einheit);
    lblSensor3Bez->setText(a.Sensor3bez);
    ChipcardNr = a.Chipnummer;
    AdressIDCC = a.EigentuemerID;
    // A non-numeric type becomes 0, which kartenzeilen treats as a card that names no type.
    cctypid = Zahlen::IsNumeric(a.typid) ? *Zahlen::parse(a.typid) : 0.0;
    // Bytes 148 to 198 of the record, decoded with Ansi::decode, fill the hidden rest label.
    LblRest->setText(Ansi::decode(satz.bytes().mid(148, 51)));
    kartenzeilen();
    weiterSetzen();
}

void frmNeuPruefchipid::kartenzeilen()
{
    const auto oem = ganzeZahl(OEM);
    // A card whose OEM is not a whole number is only displayed; no id, owner or regulator is
    // looked up.
    if (!oem)
        return;
    m_Hersteller = Kartenimport::Herstellername(m_db, OEM);
    // Rounded from cctypid, so 0 covers both a card with no type and one whose type is not
    // numeric.
    const qint64 typ = Zahlen::runden(cctypid);
    // Another maker's card that names no type cannot be placed.
    if (OEM != G().ident.EigeneOEM && OEM != QLatin1String("000") && typ == 0) {
        QString text = Sprachtext(QStringLiteral("Pruefchip_Msgbox10"));
        if (!m_Hersteller.isEmpty())
            text += QStringLiteral(" (") + m_Hersteller + u')';
        hinweis(text);
        return;
    }
    // The chip id is the OEM text followed by the card number, both kept as read: "123" and "4567"
    // give "1234567".
    const QString chipid = OEM + ChipcardNr;
    if (chipid != txtChipcardid->text()) {
        // Another card: nothing of the regulator or owner of the card before may be handed over
        // for it, nor become the owner of a regulator begun for it.
        for (QLabel* l : {lblGeraeteid, lbltypid, lblSNr2, lblUserID})
            l->clear();
        txt1Reg->clear();
        txtName->clear();
    }
    txtChipcardid->setText(chipid);
    // Cards from the own maker, or with OEM "000", reach this point without a type and go to the
    // register instead of the import.
    if (typ == 0) {
        // No type on the card: the regulator register finds or begins the regulator.
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Pruefchip_Msgbox8")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, this)
            != Dialoge::Antwort::Yes)
            return;
        lbltypid->setText(QStringLiteral("0"));
        G().ablauf.Regler_Aufrufer = QStringLiteral("Newchipid");
        // The register is opened modally; registerOeffnen's callback fills the ids from the chosen
        // regulator.
        registerOeffnen(true);
        return;
    }

    // Lookups run at once, while every write is gathered in plan and made by a single schreiben
    // call, so an error before that call leaves the database unchanged.
    Pruefkartenimport imp(m_db, G().ident.Stationsnummer);
    Pruefkartenimport::Plan plan;
    QSqlError fehler;
    // Used as "return fehlgeschlagen(...)", so the lookup ends right after the error is shown and
    // the ids are cleared.
    const auto fehlgeschlagen = [&](const QSqlError& f) {
        Log_schreiben(QStringLiteral("Chip card import: ") + f.text());
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + f.text(), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        // Nothing was written: no regulator may be handed over for this card.
        lblGeraeteid->clear();
        lbltypid->clear();
        txt1Reg->clear();
    };

    // The owner.
    QPointer<frmNeuPruefchipid> selbst(this);
    if (const auto id = ganzeZahl(AdressIDCC); !id) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Pruefchip_Msgbox4")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, this)
            == Dialoge::Antwort::Yes) {
            // An earlier card's owner is never kept for this one.
            lblUserID->clear();
            txtName->clear();
            G().ablauf.AdressenAufrufer = QStringLiteral("newPruefchip");
            frmAdressen_modal(this, [selbst](const QString& adressid, const QString& name) {
                if (!selbst)
                    return;
                selbst->lblUserID->setText(adressid);
                selbst->txtName->setText(name);
            });
            if (!selbst)
                return;
            // Cancelling the address choice, or choosing address 0, both lead to the default
            // owner.
            if (lblUserID->text().isEmpty() || lblUserID->text() == QLatin1String("0"))
                ohneEigentuemer();
        } else {
            ohneEigentuemer();
        }
    } else if (*id == 0) {
        // Owner 0 is no owner: no address row is made for it.
        ohneEigentuemer();
    } else {
        const auto name = imp.eigentuemer(*id, fehler);
        if (fehler.isValid())
            return fehlgeschlagen(fehler);
        if (name) {
            txtName->setText(*name);
        } else {
            // An owner id from the card that the register lacks is planned as a new address under
            // the card's name.
            plan.adresseAnlegen = true;
            plan.adressid = *id;
            plan.adressName = NameCC;
            txtName->setText(NameCC);
        }
        lblUserID->setText(QString::number(*id));
    }
    lblSNr2->setText(SNR2);

    // The regulator.
    const QString userid = lblUserID->text();
    const auto regler = imp.reglerMitChipid(chipid, fehler);
    if (fehler.isValid())
        return fehlgeschlagen(fehler);
    // The type a new regulator, or a known one without type row, gets: the card's, made as a
    // placeholder of the card's maker when the register lacks it.
    QString typname;
    // Sets plan.typid on success. A type missing from the register is planned as a placeholder of
    // the card's maker, and the user is told. Returns false only when the type lookup itself
    // failed.
    const auto typPruefen = [&]() -> bool {
        const auto bez = imp.typbez(typ, fehler);
        if (fehler.isValid())
            return false;
        if (bez) {
            typname = *bez;
        } else {
            hinweis(Sprachtext(QStringLiteral("Pruefchip_Msgbox9")));
            plan.typAnlegen = true;
            plan.typid = typ;
            plan.oemid = *oem;
            typname = Pruefkartenimport::Platzhaltername(typ);
        }
        plan.typid = typ;
        return true;
    };
    if (regler) {
        plan.geraeteid = regler->geraeteid;
        QString typid = regler->typid;
        typname = regler->typbez;
        // A known regulator whose type row is missing is given the card's type.
        if (!regler->typDa) {
            if (!typPruefen())
                return fehlgeschlagen(fehler);
            plan.typSetzen = true;
            typid = QString::number(typ);
        }
        // The card names another owner than the register: the card's owner is taken.
        if (userid != regler->eigentuemer && userid != QLatin1String("0")) {
            plan.neuerEigentuemer = ganzeZahl(userid);
            if (const auto alt = ganzeZahl(regler->eigentuemer))
                plan.alterEigentuemer = *alt;
        }
        // A known regulator with nothing to change needs no write.
        if (!plan.leer()) {
            if (const QSqlError f = imp.schreiben(plan); f.isValid())
                return fehlgeschlagen(f);
        }
        txt1Reg->setText(regler->SerienNr + QStringLiteral(", ") + typname);
        lbltypid->setText(typid);
        lblGeraeteid->setText(QString::number(regler->geraeteid));
    } else {
        if (!typPruefen())
            return fehlgeschlagen(fehler);
        // A regulator missing from the register is planned new, with this chip id, the card's
        // serial number and the owner, 0 when there is none.
        plan.ChipID = chipid;
        plan.SerienNr = SNR2;
        plan.eigentuemer = ganzeZahl(userid).value_or(0);
        if (const QSqlError f = imp.schreiben(plan); f.isValid())
            return fehlgeschlagen(f);
        // The new regulator's id is read from plan.geraeteid after schreiben has succeeded.
        lblGeraeteid->setText(QString::number(*plan.geraeteid));
        txt1Reg->setText(SNR2 + QStringLiteral(", ") + typname);
        lbltypid->setText(QString::number(typ));
    }
}

void frmNeuPruefchipid::ohneEigentuemer()
{
    // Owner 0 is shown under the name "Default" and makes no address row.
    lblUserID->setText(QStringLiteral("0"));
    txtName->setText(QStringLiteral("Default"));
}

void frmNeuPruefchipid::cmdChangeData_Click()
{
    G().ablauf.Regler_Aufrufer = QStringLiteral("Pruefchipid");
    registerOeffnen(false);
}

void frmNeuPruefchipid::registerOeffnen(bool modal)
{
    QPointer<frmNeuPruefchipid> selbst(this);
    frmRegulators_fuerPruefchip(
        txtChipcardid->text(), lblUserID->text(),
        [selbst](const frmRegulators::Pruefchip_Regler& r) {
            if (!selbst)
                return;
            // The card may have changed while the register was open.
            if (r.ChipID != selbst->txtChipcardid->text()) {
                selbst->hinweis(Sprachtext(QStringLiteral("Regulator_Msgbox1")));
                return;
            }
            // Type and regulator text change only when the chosen type differs from the one shown.
            if (selbst->lbltypid->text() != r.typid) {
                selbst->lbltypid->setText(r.typid);
                selbst->txt1Reg->setText(r.Regler);
            }
            selbst->lblSNr2->setText(r.SNr2);
            selbst->lblGeraeteid->setText(r.GeraeteID);
            selbst->lblUserID->setText(r.UserID);
            // The owner name changes only when the register supplies one; otherwise the name shown
            // stays.
            if (r.Name)
                selbst->txtName->setText(*r.Name);
        },
        modal);
}

QString frmNeuPruefchipid::Chipid() const
{
    return txtChipcardid->text();
}

QString frmNeuPruefchipid::Besitzername() const
{
    return txtName->text();
}

frmNeuPruefchipid* frmNeuPruefchipid_zeigen()
{
    return Pruefvorlauf_zeigen<frmNeuPruefchipid>();
}
