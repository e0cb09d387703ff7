// The regulator window's chip card panel: the reader poll, the import of a card put in, taking
// and deleting the card number, and writing the regulator's identity onto its own card.
#include "regulators/frmRegulators.h"

#include "core/Datensatzleiste.h"
#include "core/Datumsfeld.h"
#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "devices/Chipkarte.h"
#include "devices/Kartentakt.h"
#include "devices/Chipkartensatz.h"
#include "platform/Ansi.h"
#include "regulators/Kartenimport.h"
#include "regulators/Kartenpruefung.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Feld = Chipkartensatz::Feld;

constexpr int kHoeheZu = 5295;  // twips, panel closed
constexpr int kHoeheAuf = 7395; // twips, panel open
constexpr int kPollMs = 500;

const QString kKarteChipID = QStringLiteral("ChipID");
const QString kAktiv = QString::fromLatin1(Kartenleser::Aktiv);

// Card positions 62-120 (the last result block and its date) and 149-199 as the panel keeps them.
QString ergebnisblock(const QByteArray& karte)
{
    return Ansi::decode(karte.mid(61, 59));
}

QString kartenrest(const QByteArray& karte)
{
    QByteArray r = karte.mid(148, 51);
    const qsizetype null = r.indexOf('\0');
    return Ansi::decode(null < 0 ? r : r.left(null));
}

bool eigeneKarte(const QString& oem)
{
    return oem == G().ident.EigeneOEM || oem == QStringLiteral("000");
}

} // namespace

void frmRegulators::panelAufbauen()
{
    Frame1 = Fensterbau::element<QWidget>(this, "Frame1");
    Label1 = Fensterbau::label(Frame1, "Label1");
    QFont fett = Label1->font();
    fett.setBold(true);
    Label1->setFont(fett);
    Frame2 = Fensterbau::rahmen(Frame1, "Frame2");
    LabelSt = Fensterbau::label(Frame2, "LabelSt", QStringLiteral("-"));
    LabelSt->setAlignment(Qt::AlignCenter);
    LabelSt->setFrameShape(QFrame::Panel);
    LabelSt->setFrameShadow(QFrame::Sunken);
    LabelSt->setMinimumWidth(160);
    LabelSt->setWordWrap(true);
    auto* status = new QVBoxLayout(Frame2);
    status->addWidget(LabelSt);

    CmdReadChipcard = Fensterbau::knopf(Frame1, "CmdReadChipcard");
    CmdTakeChipcardNr = Fensterbau::knopf(Frame1, "CmdTakeChipcardNr");
    CmdWritechipcard = Fensterbau::knopf(Frame1, "CmdWritechipcard");
    CmdChipkartenNrLoeschen = Fensterbau::knopf(Frame1, "CmdChipkartenNrLoeschen");
    // Reading, taking and writing wait for a card.
    for (QPushButton* b : {CmdReadChipcard, CmdTakeChipcardNr, CmdWritechipcard})
        b->setEnabled(false);

    txtchipcardOEM = Fensterbau::element<QLineEdit>(Frame1, "txtchipcardOEM");
    txtchipcardOEM->setReadOnly(true);
    txtchipcardOEM->setMaximumWidth(70);
    lblmanu = Fensterbau::label(Frame1, "lblmanu");
    const auto versteckt = [this](const char* name) {
        QLabel* l = Fensterbau::label(Frame1, name);
        l->setStyleSheet(QStringLiteral("color: grey"));
        l->hide();
        return l;
    };
    lblRevisor = versteckt("lblRevisor");
    lblchiptext = versteckt("lblchiptext");
    LblRest = versteckt("LblRest");

    auto* g = new QGridLayout(Frame1);
    g->setContentsMargins(0, 6, 0, 0);
    g->addWidget(Label1, 0, 0, 1, 3);
    g->addWidget(Frame2, 1, 0, 2, 1);
    g->addWidget(CmdReadChipcard, 1, 1);
    g->addWidget(CmdTakeChipcardNr, 1, 2);
    g->addWidget(CmdWritechipcard, 2, 1);
    g->addWidget(CmdChipkartenNrLoeschen, 2, 2);
    auto* oem = new QHBoxLayout;
    oem->addWidget(lblLabels[0]);
    oem->addWidget(txtchipcardOEM);
    oem->addWidget(lblmanu, 1);
    g->addLayout(oem, 3, 0, 1, 3);
    g->setColumnStretch(0, 1);
    Frame1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kPollMs);

    Fensterbau::klicks(this, {{CmdReadChipcard, &frmRegulators::CmdReadChipcard_Click},
                              {CmdTakeChipcardNr, &frmRegulators::CmdTakeChipcardNr_Click},
                              {CmdWritechipcard, &frmRegulators::CmdWritechipcard_Click},
                              {CmdChipkartenNrLoeschen, &frmRegulators::CmdChipkartenNrLoeschen_Click}});
    connect(Timer1, &QTimer::timeout, this, &frmRegulators::Timer1_Timer);
}

void frmRegulators::panelBeschriften()
{
    Fensterbau::texte({{CmdChipkarte, m_Chippanel_offen ? "Regulators_Chipkarte2" : "Regulators_Chipkarte"},
                       {Label1, "Regulators_Chipkarte_Titel"}, {Frame2, "Regulators_Kartenstatus"},
                       {CmdReadChipcard, "Regulators_Chipcard_Lesen"}, {CmdTakeChipcardNr, "Regulators_Chipkartennr2"},
                       {CmdWritechipcard, "Regulators_Write"}, {CmdChipkartenNrLoeschen, "Regulators_Chipkartennr3"},
                       {lblLabels[0], "Regulators_Oem"}});
}

// --- opening, closing and the poll ---

void frmRegulators::CmdChipkarte_Click()
{
    if (m_Chippanel_offen) {
        panelSchliessen();
        return;
    }
    m_Chippanel_offen = true;
    CmdChipkarte->setText(Sprachtext(QStringLiteral("Regulators_Chipkarte2")));
    Frame1->show();
    layout()->activate();
    resize(width(), std::max(Twips::px(kHoeheAuf), minimumSizeHint().height()));
    // The first tick takes the card already in the reader as new.
    m_Letzter_Kartenstatus.clear();
    Timer1->start();
}

void frmRegulators::panelSchliessen()
{
    Timer1->stop();
    m_Chippanel_offen = false;
    CmdChipkarte->setText(Sprachtext(QStringLiteral("Regulators_Chipkarte")));
    Frame1->hide();
    layout()->activate();
    resize(width(), std::max(Twips::px(kHoeheZu), minimumSizeHint().height()));
}

void frmRegulators::Timer1_Timer()
{
    // Off for the length of the tick: the import's questions are never followed by another tick.
    Timer1->stop();
    // A dialog open over the program (the owner picker, a question) is answered first: an import
    // now would move the record set under it.
    int32_t suche = 0;
    const Chipkarte::Takt takt = Chipkarte::Takt_beginnen(*Timer1, suche);
    if (takt == Chipkarte::Takt::LeserWeg) {
        panelSchliessen();
        CmdChipkarte->setEnabled(false);
        return;
    }
    if (takt != Chipkarte::Takt::Weiter)
        return;
    QString antwort;
    const int32_t status = suche == Kartenleser::Ok ? Chipkarte::Status(antwort) : suche;
    if (status != Kartenleser::Ok) {
        // The card in the reader is unknown now: it is read again once the reader answers.
        if (suche != Kartenleser::Ok)
            LabelSt->setText(QStringLiteral(">ERR<"));
        else
            Chipkartenfehler_anzeigen(status);
        kartenwerteLeeren();
        m_Karte_gelesen = false;
        CmdWritechipcard->setEnabled(false);
        m_Letzter_Kartenstatus.clear();
        Timer1->start();
        return;
    }
    if (antwort != m_Letzter_Kartenstatus) {
        if (antwort == kAktiv) {
            // A new regulator being entered is not left for an import; the card is imported at
            // the first tick after Save or Cancel.
            if (m_Neuanlage) {
                Timer1->start();
                return;
            }
            QByteArray d;
            Karte_lesen(d);
            CmdReadChipcard->setEnabled(true);
            CmdTakeChipcardNr->setEnabled(true);
            CmdWritechipcard->setEnabled(m_Karte_gelesen);
        } else {
            LabelSt->setText(u'>' + Chipkarte::Statustext(antwort) + u'<');
            kartenwerteLeeren();
            m_Karte_gelesen = false;
            for (QPushButton* b : {CmdReadChipcard, CmdTakeChipcardNr, CmdWritechipcard})
                b->setEnabled(false);
        }
        m_Letzter_Kartenstatus = antwort;
    }
    if (m_Chippanel_offen)
        Timer1->start();
}

void frmRegulators::Chipkartenfehler_anzeigen(int32_t code)
{
    const QString text = Chipkarte::Fehlertext(code);
    LabelSt->setText(u'>' + (text.isEmpty() ? QString::number(code) : text) + u'<');
}

void frmRegulators::kartenwerteLeeren()
{
    m_Karten_Chipnummer.clear();
    m_Karten_OEM.clear();
    txtchipcardOEM->clear();
    lblmanu->clear();
    lblRevisor->clear();
    lblchiptext->clear();
    LblRest->clear();
}

void frmRegulators::leseergebnis(int32_t code)
{
    m_Karte_gelesen = code == Kartenleser::Ok;
    // Nothing of the card read before may stand for the card in the reader now.
    if (!m_Karte_gelesen)
        kartenwerteLeeren();
    if (m_Chippanel_offen)
        CmdWritechipcard->setEnabled(m_Karte_gelesen);
}

// --- import ---

bool frmRegulators::karteEinlesen(QByteArray& d)
{
    const int32_t code = Chipkarte::Lesen(d);
    leseergebnis(code);
    if (code != Kartenleser::Ok) {
        d.clear();
        Chipkartenfehler_anzeigen(code);
        return false;
    }
    LabelSt->setText(Chipkarte::Statustext(kAktiv));
    return true;
}

void frmRegulators::Karte_lesen(QByteArray& d)
{
    if (m_Neuanlage)
        return;
    if (d.isEmpty()) {
        // The card is read before the shown regulator is written: a change of that regulator
        // rewrites this very card on the way, which must not be taken for a card that left.
        if (!karteEinlesen(d))
            return;
        // Yes to writing a torn card's record again writes the card once, with the record that
        // is saved below (by the save of the shown regulator or by the import), not before.
        bool spaeter = false;
        if (!Kartenpruefung::Satz_pruefen(d, this, &spaeter)) {
            // Told once why the card holds no record; nor is the regulator rewritten onto it.
            kartenwerteLeeren();
            m_Karte_neu_schreiben = false;
            d.clear();
            return;
        }
        m_unterbrochenerSatz = spaeter ? d : QByteArray();
        const Chipkartensatz vorab = Chipkartensatz::ausBytes(d);
        m_Karten_OEM = vorab.text(Feld::OEM);
        m_Karten_Chipnummer = vorab.text(Feld::Chipnummer);
        // Read again below: the write of the shown regulator may change the card.
        d.clear();
    }
    // A card that belongs to the regulator being changed is rewritten once the import saved it,
    // unless writing the change has just rewritten it (Chipkarte_aktualisieren).
    QString bearbeitet;
    if (m_editor->aufZeile() && m_editor->geaendert())
        bearbeitet = m_editor->wert(kKarteChipID).toString();
    const bool faellig = m_Karte_neu_schreiben;
    if (!m_editor->schreiben()) {
        m_leiste->speicherfehler(m_editor->fehler());
        return;
    }
    if (faellig && !m_Karte_neu_schreiben && !m_Karten_Chipnummer.isEmpty())
        bearbeitet.clear();
    if (d.isEmpty() && !karteEinlesen(d))
        return;
    // A torn card that the save did not write: the import takes the record its write was to
    // leave, and the card is written after the import.
    const Chipkartensatz imLeser = Chipkartensatz::ausBytes(d);
    const bool nachholen = !m_unterbrochenerSatz.isEmpty() && !imLeser.pruefenText()
                           && Chipkartensatz::ausBytes(m_unterbrochenerSatz).chipID() == imLeser.chipID();
    if (nachholen)
        d = m_unterbrochenerSatz;
    LabelSt->setText(Chipkarte::Statustext(kAktiv));
    const Kartenimport::Ergebnis e = Kartenimport::Karte_lesen(m_repo->db(), G().ident.Stationsnummer, d);
    using Art = Kartenimport::Ergebnis::Art;
    if (e.art == Art::Lesefehler || e.art == Art::Pruefsumme || e.art == Art::OhneKennung) {
        kartenwerteLeeren();
        return;
    }
    // The card as the import took it (a record written again there included).
    const Chipkartensatz satz = Chipkartensatz::ausBytes(d);
    m_Karten_OEM = satz.text(Feld::OEM);
    m_Karten_Chipnummer = satz.text(Feld::Chipnummer);
    if (e.art != Art::Importiert)
        return;

    {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        if (!m_editor->neuLesen()) {
            m_leiste->fehler(m_editor->fehler());
            return;
        }
        m_editor->suchen(e.geraeteid);
    }
    if (m_Tabelle_leer && m_editor->anzahl() > 0) {
        m_Tabelle_leer = false;
        AlleFelderSperren(false);
        Felder_sperren();
    }
    txtchipcardOEM->setText(m_Karten_OEM);
    txtchipcardOEM->setEnabled(eigeneKarte(m_Karten_OEM));
    lblmanu->setText(eigeneKarte(m_Karten_OEM) ? QString() : Kartenimport::Herstellername(m_repo->db(), m_Karten_OEM));
    lblRevisor->setText(satz.text(Feld::RevisorID));
    lblchiptext->setText(ergebnisblock(satz.bytes()));
    LblRest->setText(satz.text(Feld::Rest));
    m_Karte_neu_schreiben = true;
    if (nachholen)
        Karte_schreiben();
    else if (!bearbeitet.isEmpty() && bearbeitet == e.ChipID)
        Chipkarte_aktualisieren();
}

void frmRegulators::CmdReadChipcard_Click()
{
    QByteArray d;
    Karte_lesen(d);
}

// --- the card number of the shown regulator ---

void frmRegulators::CmdTakeChipcardNr_Click()
{
    if (!m_editor->aufZeile())
        return;
    const auto ja = [this](const QString& text) {
        return Dialoge::MsgBox(text, Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
            == Dialoge::Antwort::Yes;
    };
    if (!txtfields[2]->text().isEmpty() && !ja(Sprachtext(QStringLiteral("Regulators_Msgbox12"))))
        return;
    QByteArray bytes;
    const int32_t code = Chipkarte::Lesen(bytes);
    leseergebnis(code);
    if (code != Kartenleser::Ok) {
        Chipkartenfehler_anzeigen(code);
        return;
    }
    // The check number is not tested: a fresh card has none yet and is to get its identity.
    LabelSt->setText(Chipkarte::Statustext(kAktiv));
    const Chipkartensatz satz = Chipkartensatz::ausBytes(bytes);
    m_Karten_Chipnummer = satz.text(Feld::Chipnummer);
    m_Karten_OEM = satz.text(Feld::OEM);
    if (m_Karten_Chipnummer.isEmpty() || m_Karten_OEM.isEmpty())
        return;
    const QString chipid = m_Karten_OEM + m_Karten_Chipnummer;
    if (!ja(Sprachtext(QStringLiteral("Regulators_Msgbox10")) + u' ' + chipid + u' '
            + Sprachtext(QStringLiteral("Regulators_Msgbox10a"))))
        return;
    {
        QSqlError f;
        const auto vergeben = m_repo->chipidVergeben(chipid, &f);
        if (!vergeben) {
            m_leiste->fehler(f);
            return;
        }
        if (*vergeben) {
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox13")), Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Keins, {}, this);
            return;
        }
    }
    m_editor->setzen(kKarteChipID, chipid);
    txtchipcardOEM->setText(m_Karten_OEM);
    if (m_Karten_OEM != QStringLiteral("000") && ja(Sprachtext(QStringLiteral("Regulators_Msgbox11")))) {
        m_editor->setzen(QStringLiteral("SerienNr"), satz.text(Feld::SNR2));
        bool zahl = false;
        const qint64 typ = satz.text(Feld::typid).toLongLong(&zahl);
        if (zahl)
            m_editor->setzen(QStringLiteral("typid"), typ);
        if (const auto kauf = Datensatzeditor::datumLesen(satz.text(Feld::Kaufdatum)))
            m_editor->setzen(QStringLiteral("erstellt"), kauf->toString(QStringLiteral("yyyy-MM-dd")));
    }
    // The fields the card's maker code protects are locked whether or not its data were taken.
    Felder_sperren(chipid);
}

void frmRegulators::CmdChipkartenNrLoeschen_Click()
{
    if (!m_editor->aufZeile())
        return;
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox14")), Dialoge::Knoepfe::YesNo,
                        Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;
    m_editor->setzen(kKarteChipID, QVariant());
    Felder_sperren(QString());
}

// --- writing the card ---

void frmRegulators::CmdWritechipcard_Click()
{
    Karte_schreiben();
}

bool frmRegulators::Karte_schreiben()
{
    const auto melden = [this](const QString& text, Dialoge::Symbol s = Dialoge::Symbol::Keins) {
        Dialoge::MsgBox(text, Dialoge::Knoepfe::Ok, s, {}, this);
    };
    const auto nichtGeschrieben = [&](const QString& grund) {
        melden(Sprachtext(QStringLiteral("Regulators_Kartenschreibfehler")) + u' ' + grund, Dialoge::Symbol::Warnung);
        return false;
    };
    // The card is read first: only the card now in the reader is compared and written.
    QByteArray bytes;
    const int32_t code = Chipkarte::Lesen(bytes);
    leseergebnis(code);
    if (code != Kartenleser::Ok) {
        Chipkartenfehler_anzeigen(code);
        const QString text = Chipkarte::Fehlertext(code);
        return nichtGeschrieben(text.isEmpty() ? QString::number(code) : text);
    }
    Chipkartensatz gelesen = Chipkartensatz::ausBytes(bytes);
    m_Karten_Chipnummer = gelesen.text(Feld::Chipnummer);
    m_Karten_OEM = gelesen.text(Feld::OEM);
    if (m_Karten_Chipnummer.isEmpty() || m_Karten_OEM.isEmpty()) {
        melden(Sprachtext(QStringLiteral("Regulator_Msgbox3")));
        return false;
    }
    // Only the regulator's own card is ever written.
    if (txtfields[2]->text() != m_Karten_OEM + m_Karten_Chipnummer) {
        melden(Sprachtext(m_Karte_neu_schreiben ? QStringLiteral("Regulators_Msgbox15")
                                                : QStringLiteral("Regulator_Msgbox4")));
        return false;
    }
    // A card whose last write did not finish holds part of that record: what this write keeps
    // comes from the record that write was to leave, not from the mixed bytes.
    if (const auto soll = Chipkarte::Unterbrochener_Satz(bytes))
        gelesen = *soll;
    else if (const Chipkartensatz s = Chipkartensatz::ausBytes(m_unterbrochenerSatz);
             !m_unterbrochenerSatz.isEmpty() && !gelesen.pruefenText() && s.chipID() == gelesen.chipID())
        gelesen = s;
    txtchipcardOEM->setText(m_Karten_OEM);
    lblchiptext->setText(ergebnisblock(gelesen.bytes()));
    LblRest->setText(kartenrest(gelesen.bytes()));

    Kartenimport::Identitaet id;
    id.OEM = txtchipcardOEM->text();
    id.RevisorID = G().ident.Stationsnummer;
    id.NameCC = txtUsername->text();
    id.SNR2 = txtfields[8]->text();
    id.Chipnummer = m_Karten_Chipnummer;
    id.EigentuemerID = txtfields[0]->text();
    // The type of the regulator record, also one its list does not show; a record without a
    // type leaves the card's.
    const QVariant typ = m_editor->wert(QStringLiteral("typid"));
    bool typZahl = false;
    const qint64 typid = typ.toLongLong(&typZahl);
    id.typid = !typ.isNull() && typZahl ? QString::number(typid) : gelesen.text(Feld::typid);
    if (const auto kauf = datumsfeld(5)->datum())
        id.Kaufdatum = kauf->toString(QStringLiteral("dd.MM.yyyy"));
    QString grund;
    if (Chipkarte::Schreiben_und_pruefen(Kartenimport::Identitaet_einsetzen(gelesen, id), &grund) != Kartenleser::Ok) {
        LabelSt->setText(u'>' + grund + u'<');
        return nichtGeschrieben(grund);
    }
    m_unterbrochenerSatz.clear();
    melden(Sprachtext(QStringLiteral("Regulator_Msgbox5")));
    return true;
}

void frmRegulators::Chipkarte_aktualisieren()
{
    if (!G().cfg.Chipkarte_aktiv || !m_Karte_neu_schreiben)
        return;
    if (!m_Karten_Chipnummer.isEmpty())
        Karte_schreiben();
    else
        // The card left the reader after the regulator was changed.
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox15")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Keins, {}, this);
    m_Karte_neu_schreiben = false;
}
