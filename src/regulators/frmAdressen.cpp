#include "regulators/frmAdressen.h"

#include "core/Datenbank.h"
#include "core/Datensatzleiste.h"
#include "core/Datumsfeld.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Fensterbau.h"
#include "core/Texttabelle.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "core/Spaltenkoepfe.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "regulators/frmRegulators.h"
#include "regulators/frmSearchadress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

using Fensterbau::element;
using Fensterbau::knopf;
using Fensterbau::reihe;
using Sprache::t;

namespace {

const QString kAdressenAbschnitt = QStringLiteral("frmAdressen");
const QString kTabelle = QStringLiteral("Adresse");
const QString kAdressID = QStringLiteral("AdressID");
constexpr int Listenspalten = 4;

// The bound text fields: index of txtfields and column of Adresse.
struct Adressfeld
{
    int index;
    const char* spalte;
};
constexpr Adressfeld kFelder[] = {
    {4, "KundenNr"},   {3, "Firma"},      {21, "Vorname"},  {17, "Name"},        {9, "strasse"},
    {8, "plz"},        {7, "ort"},        {6, "land"},      {18, "email"},       {20, "Briefanrede"},
    {11, "Televw"},    {10, "Telelokal"}, {16, "Televw2"},  {19, "Telelokal2"},  {22, "Faxvw"},
    {2, "fax"},        {0, "AdressID"},   {12, "UeberstrukturID"}, {13, "UartID"}, {14, "updated_date"},
    {15, "created_date"},
};
constexpr int kVersteckt[] = {0, 12, 13, 14, 15};

} // namespace

frmAdressen::frmAdressen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAdressen"));
    m_verbindung = DB_Fenstername(QStringLiteral("frmAdressen"));
    m_repo = std::make_unique<AdressenRepository>(DB_oeffnen(m_verbindung), G().ident.Stationsnummer);
    m_editor = new Datensatzeditor(*m_repo, QStringLiteral("%1/%2"), this);
    m_editor->nachBewegung = [this] { nachBewegung(); };
    m_editor->ersteAenderung = [this] { m_editor->setzen(QStringLiteral("updated_date"), DB_Jetzt()); };
    aufbauen();
}

frmAdressen::~frmAdressen()
{
    // A window that goes without its close (the program ends with it open) still keeps the
    // change of the shown address; there is no one left to ask, so a failure goes to the log.
    if (m_editor && !m_geschlossen && !m_editor->istNeu() && !m_editor->schreiben())
        Log_schreiben(QStringLiteral("frmAdressen: ") + m_editor->fehler().text());
    delete m_editor;
    m_editor = nullptr;
    m_repo.reset();
    DB_schliessen(m_verbindung);
}

Datumsfeld* frmAdressen::datumsfeld() const
{
    return static_cast<Datumsfeld*>(txtfields[5]);
}

void frmAdressen::aufbauen()
{
    // txtfields[1] stays empty: the comment field is txtBemerkungen.
    txtfields[5] = new Datumsfeld(Datumsmaske::zweistellig(), QStringLiteral("frm_Adressen_2"), this);
    reihe(txtfields, this, "txtfields", {1});
    for (int i : kVersteckt)
        txtfields[i]->hide();
    txtfields[0]->setEnabled(false);
    txtBemerkungen = element<QPlainTextEdit>(this, "txtBemerkungen");
    txtBemerkungen->setTabChangesFocus(true);
    reihe(lbllabels, this, "lbllabels");
    lbllabels[0]->hide();

    ComAnrede = element<QComboBox>(this, "ComAnrede");
    ComAnrede->setEditable(true);
    ComAnrede->setInsertPolicy(QComboBox::NoInsert);
    // The box completes by its own rule (anredeGetippt), not by the combo's.
    ComAnrede->setCompleter(nullptr);
    ComAnrede->setMinimumContentsLength(6);

    Geraeteliste = element<QTreeWidget>(this, "Geraeteliste");
    Geraeteliste->setRootIsDecorated(false);
    Geraeteliste->setAllColumnsShowFocus(true);
    Geraeteliste->setColumnCount(Listenspalten);
    Geraeteliste->header()->setSectionsClickable(true);
    Geraeteliste->header()->setStretchLastSection(false);
    Geraeteliste->setMinimumHeight(Twips::px(1500));

    cmdAdd = knopf(this, "cmdAdd");
    CmdDelete = knopf(this, "CmdDelete");
    Command1 = knopf(this, "Command1");
    cmdRefresh = knopf(this, "cmdRefresh");
    CmdSave = knopf(this, "CmdSave");
    cmdCancel = knopf(this, "cmdCancel");
    cmdClose = knopf(this, "cmdClose");
    CmdTakeAddress = knopf(this, "CmdTakeAddress");
    QFont fett = CmdTakeAddress->font();
    fett.setBold(true);
    CmdTakeAddress->setFont(fett);
    for (QPushButton* b : {cmdAdd, CmdDelete, Command1, cmdRefresh, CmdSave, cmdCancel, cmdClose, CmdTakeAddress})
        b->setAutoDefault(false);
    m_leiste = Datensatzleiste::fuer(*this, *m_editor);

    // Layout: the address on the left, telephones and comments on the right, the regulators
    // below, then the record buttons and moving.
    const auto paar = [](QWidget* a, QWidget* b, int streckeA, int streckeB) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, streckeA);
        h->addWidget(b, streckeB);
        return h;
    };
    // Each row of the address: its label and field (lbllabels, txtfields); a row without a field
    // holds a pair of fields.
    constexpr std::array<std::pair<int, int>, 9> linksZeilen{
        {{4, 4}, {3, 3}, {12, -1}, {17, 17}, {9, 9}, {7, -1}, {6, 6}, {13, 18}, {16, 20}}};
    auto* links = new QGridLayout;
    for (int z = 0; z < static_cast<int>(linksZeilen.size()); ++z) {
        const auto [label, feld] = linksZeilen[static_cast<size_t>(z)];
        links->addWidget(lbllabels[label], z, 0);
        if (feld >= 0)
            links->addWidget(txtfields[feld], z, 1);
    }
    links->addLayout(paar(ComAnrede, txtfields[21], 2, 3), 2, 1);
    links->addLayout(paar(txtfields[8], txtfields[7], 1, 3), 5, 1);
    links->setColumnStretch(1, 1);
    links->setRowStretch(9, 1);

    // The telephones: a label, then the area code and the local number (heads in row 0).
    constexpr std::array<std::array<int, 3>, 3> telefonZeilen{{{10, 11, 10}, {14, 16, 19}, {2, 22, 2}}};
    auto* rechts = new QGridLayout;
    rechts->addWidget(lbllabels[11], 0, 1);
    rechts->addWidget(lbllabels[8], 0, 2);
    for (int z = 0; z < static_cast<int>(telefonZeilen.size()); ++z) {
        const auto [label, bereich, lokal] = telefonZeilen[static_cast<size_t>(z)];
        rechts->addWidget(lbllabels[label], z + 1, 0);
        rechts->addWidget(txtfields[bereich], z + 1, 1);
        rechts->addWidget(txtfields[lokal], z + 1, 2);
    }
    rechts->addWidget(lbllabels[5], 4, 0);
    rechts->addWidget(txtfields[5], 4, 1, 1, 2);
    rechts->addWidget(lbllabels[1], 5, 0, 1, 3);
    rechts->addWidget(txtBemerkungen, 6, 0, 1, 3);
    rechts->setColumnStretch(1, 1);
    rechts->setColumnStretch(2, 2);
    for (int i : {11, 16, 22})
        txtfields[i]->setMaximumWidth(Twips::px(1000));
    txtfields[5]->setMaximumWidth(Twips::px(1100));
    txtBemerkungen->setMinimumHeight(Twips::px(900));

    auto* oben = new QHBoxLayout;
    oben->addLayout(links, 5);
    oben->addSpacing(8);
    oben->addLayout(rechts, 4);

    QHBoxLayout* knoepfe =
        Fensterbau::knopfleiste({cmdAdd, CmdSave, cmdCancel, CmdDelete, Command1, cmdRefresh, CmdTakeAddress}, {cmdClose});

    auto* v = new QVBoxLayout(this);
    v->addLayout(oben);
    v->addWidget(lbllabels[15]);
    v->addWidget(Geraeteliste, 1);
    v->addLayout(knoepfe);
    v->addLayout(m_leiste->reihe());

    // Tab order follows the address, then telephones, date and comments.
    QWidget* vorher = txtfields[4];
    for (QWidget* w : std::initializer_list<QWidget*>{txtfields[3], ComAnrede, txtfields[21], txtfields[17],
                                                     txtfields[9], txtfields[8], txtfields[7], txtfields[6],
                                                     txtfields[18], txtfields[20], txtfields[11], txtfields[10],
                                                     txtfields[16], txtfields[19], txtfields[22], txtfields[2],
                                                     txtfields[5], txtBemerkungen}) {
        setTabOrder(vorher, w);
        vorher = w;
    }

    cmdRefresh->hide();
    CmdSave->hide();
    cmdCancel->hide();
    CmdTakeAddress->hide();

    Fensterbau::klicks(this, {{cmdAdd, &frmAdressen::cmdAdd_Click}, {CmdSave, &frmAdressen::CmdSave_Click},
                              {cmdCancel, &frmAdressen::cmdCancel_Click}, {CmdDelete, &frmAdressen::CmdDelete_Click},
                              {cmdRefresh, &frmAdressen::cmdRefresh_Click}, {Command1, &frmAdressen::Command1_Click},
                              {CmdTakeAddress, &frmAdressen::CmdTakeAddress_Click}});
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_leiste, &Datensatzleiste::bewegt, this, &frmAdressen::listeFuerGezeigte);

    connect(Geraeteliste, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) {
        m_Gewaehlte_GeraeteID = i->data(0, Qt::UserRole).toString().mid(1).toDouble();
    });
    connect(Geraeteliste, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
        m_Gewaehlte_GeraeteID = i->data(0, Qt::UserRole).toString().mid(1).toDouble();
        if (m_Gewaehlte_GeraeteID == 0)
            return;
        if (frmRegulators* r = frmRegulators_laden()) {
            Einzelfenster::nachVorn(r);
            r->suchen(m_Gewaehlte_GeraeteID);
        }
    });
    new Kopfsortierung(Geraeteliste); // owned by the list
}

void frmAdressen::beschriften()
{
    Fensterbau::texte({{this, "Adresse"}, {lbllabels[4], "Adresse_KNr"}, {lbllabels[3], "Adresse_Firma"},
                       {lbllabels[12], "Adresse_anrede"}, {lbllabels[17], "Adresse_nachname"},
                       {lbllabels[9], "Adresse_Strasse"}, {lbllabels[7], "Adresse_PLZ"}, {lbllabels[6], "Adresse_Land"},
                       {lbllabels[13], "Adresse_Email"}, {lbllabels[16], "Adresse_Briefanrede"},
                       {lbllabels[5], "Adresse_KundeSeit"}, {lbllabels[10], "Adresse_Telefon"},
                       {lbllabels[14], "Adresse_Telefon2"}, {lbllabels[2], "Adresse_fax"},
                       {lbllabels[11], "Adresse_Bereich"}, {lbllabels[8], "Adresse_Lokal"},
                       {lbllabels[1], "Adresse_Kommentar"}, {lbllabels[15], "frmPruefKunde_Liste"},
                       {cmdAdd, "Adresse_Neu"}, {CmdDelete, "Adresse_Loeschen"}, {Command1, "Adresse_Suchen"},
                       {cmdRefresh, "Adresse_Aktualisieren"}, {CmdSave, "Adresse_Speichern"},
                       {cmdCancel, "Adresse_Abbrechen"}, {cmdClose, "Adresse_Schliessen"},
                       {CmdTakeAddress, "Adresse_Uebernehmen"}});
    lbllabels[0]->setText(QStringLiteral("AdressID:"));
}

void frmAdressen::laden()
{
    // The rows; a table that cannot be read leaves the window without a row.
    if (!m_editor->oeffnen())
        m_leiste->fehler(m_editor->fehler());

    // Fields bound to the row.
    {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        for (const Adressfeld& f : kFelder) {
            QLineEdit* feld = txtfields[f.index];
            const QString spalte = QLatin1String(f.spalte);
            m_editor->binden(feld, spalte);
            // After the editor's own handler: the cut text is what the row keeps.
            if (Schema::definierteGroesse(kTabelle, spalte) > 0)
                connect(feld, &QLineEdit::textChanged, this, [this, feld, spalte] { laengePruefen(feld, spalte); });
        }
        m_editor->binden(datumsfeld(), QStringLiteral("Kundeseit"), Datensatzeditor::Datumsablage::Maskentext);
        m_editor->binden(txtBemerkungen, QStringLiteral("Bemerkungen"));
    }

    beschriften();

    // The regulator list: heads and the widths kept in the settings file.
    Geraeteliste->setHeaderLabels(
        {t("Adresse_GlisteSP1"), t("Adresse_GlisteSP2"), t("Adresse_GlisteSP3"), QStringLiteral("typid")});
    // A width never stored yet is the design width (twips): the heads stay readable on a first run.
    Spaltenbreiten_lesen(Geraeteliste, kAdressenAbschnitt, QStringLiteral("SpBreite"), {1500, 2400, 1400});
    Geraeteliste->setColumnHidden(3, true);

    // The salutation box: an empty entry and the two salutations, kept sorted; bound to Anrede.
    {
        QStringList anreden{t("Adresse_Anrede1"), t("Adresse_Anrede2")};
        anreden.sort(Qt::CaseInsensitive);
        Datensatzeditor::CodeSperre sperre(*m_editor);
        ComAnrede->addItem(QString());
        ComAnrede->addItems(anreden);
        m_editor->binden(ComAnrede->lineEdit(), QStringLiteral("Anrede"));
        connect(ComAnrede->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
            anredeGetippt(text);
            laengePruefen(ComAnrede->lineEdit(), QStringLiteral("Anrede"));
        });
    }

    nachBewegung();
    if (G().ablauf.AdressenAufrufer == QLatin1String("NewFromRegulator"))
        cmdAdd_Click();
    else
        listeFuerGezeigte();

    // Width as designed, the height the fields need; centred on the screen.
    const int breite = Twips::px(9525);
    setFixedSize(breite, std::max(sizeHint().height(), Twips::px(6600)));
    if (const QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

// --- the shown row ---

QString frmAdressen::gezeigteId() const
{
    return txtfields[0]->text();
}

void frmAdressen::nachBewegung()
{
    statusZeigen();
}

void frmAdressen::statusZeigen()
{
    lblStatus->setText(m_Neuanlage ? t("Adresse_nds") : m_editor->statusText());
}

void frmAdressen::sperren(bool gesperrt)
{
    if (gesperrt == m_gesperrt)
        return;
    m_gesperrt = gesperrt;
    QPalette grau;
    grau.setColor(QPalette::Base, palette().color(QPalette::Window));
    for (QLineEdit* f : txtfields) {
        if (!f)
            continue;
        f->setReadOnly(gesperrt);
        f->setPalette(gesperrt ? grau : QPalette());
    }
    txtBemerkungen->setReadOnly(gesperrt);
    txtBemerkungen->setPalette(gesperrt ? grau : QPalette());
    ComAnrede->setEnabled(!gesperrt);
}

void frmAdressen::ReglerlisteFuellen(double eigentuemerid)
{
    sperren(Adressregeln::gesperrt(gezeigteId()));
    Geraeteliste->clear();
    m_Gewaehlte_GeraeteID = 0;
    // A failing query leaves the list empty, without a message.
    const auto zeilen = m_repo->regler(static_cast<qint64>(eigentuemerid));
    if (!zeilen)
        return;
    QList<QTreeWidgetItem*> items;
    for (const AdressenRepository::Regler& r : *zeilen) {
        QString geprueft = r.geprueft;
        if (const auto d = Datensatzeditor::datumLesen(r.geprueft); d && !r.geprueft.isEmpty())
            geprueft = Datumsmaske::alsText(Datumsmaske::vierstellig(), *d);
        auto* i = new QTreeWidgetItem({r.SerienNr, r.typbez, geprueft, QString::number(r.typid)});
        i->setData(0, Qt::UserRole, QStringLiteral("R%1").arg(r.GeraeteID));
        items << i;
    }
    Geraeteliste->addTopLevelItems(items);
}

void frmAdressen::listeFuerGezeigte()
{
    bool ok = false;
    const double id = gezeigteId().toDouble(&ok);
    // Without a numeric id (no row shown) the list stays empty.
    ReglerlisteFuellen(ok ? id : -1);
}

bool frmAdressen::Adresse_positionieren(double AdressID)
{
    {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        // A new address being entered is not left for a pick: it is saved or cancelled first.
        if (m_Neuanlage) {
            Dialoge::MsgBox(t("Adresse_NeuOffen"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
            return false;
        }
        if (!m_editor->erste()) {
            m_leiste->speicherfehler(m_editor->fehler());
            return false;
        }
        m_editor->suchen(static_cast<qint64>(AdressID));
    }
    ReglerlisteFuellen(AdressID);
    return true;
}

// --- field rules ---

void frmAdressen::laengePruefen(QLineEdit* feld, const QString& spalte)
{
    // Only what the user types; the rows as read and the window's own writes are not checked.
    if (m_editor->durchCode() || feld->isReadOnly())
        return;
    const int groesse = Schema::definierteGroesse(kTabelle, spalte);
    if (groesse <= 0 || feld->text().size() <= groesse)
        return;
    Dialoge::MsgBox(t("frmAdressen_maxlen_exceed") + u' ' + QString::number(groesse), Dialoge::Knoepfe::Ok,
                    Dialoge::Symbol::Keins, {}, this);
    feld->setText(feld->text().left(groesse));
}

void frmAdressen::anredeGetippt(const QString& text)
{
    if (m_editor->durchCode())
        return;
    QStringList eintraege;
    for (int i = 0; i < ComAnrede->count(); ++i)
        eintraege << ComAnrede->itemText(i);
    const auto e = Adressregeln::anredeErgaenzen(eintraege, text);
    if (!e)
        return;
    QLineEdit* le = ComAnrede->lineEdit();
    if (le->text() != e->text)
        le->setText(e->text);
    le->setSelection(e->start + e->laenge, -e->laenge);
}

// --- moving ---

void frmAdressen::cmdRefresh_Click()
{
    Datensatzeditor::CodeSperre sperre(*m_editor);
    // The shown row's change goes first; reading the rows again would drop it.
    if (!m_editor->schreiben()) {
        m_leiste->speicherfehler(m_editor->fehler());
        return;
    }
    if (!m_editor->oeffnen()) {
        m_leiste->fehler(m_editor->fehler());
        return;
    }
    listeFuerGezeigte();
}

// --- new, save, cancel, delete ---

void frmAdressen::Buttons_setzen(bool anzeigen)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd, CmdDelete, cmdClose, cmdRefresh, Command1})
        w->setVisible(anzeigen);
    m_leiste->setEnabled(anzeigen);
    CmdSave->setVisible(!anzeigen);
    cmdCancel->setVisible(!anzeigen);
    if (!G().ablauf.AdressenAufrufer.isEmpty())
        CmdTakeAddress->setVisible(anzeigen);
}

void frmAdressen::cmdAdd_Click()
{
    m_Lesezeichen = m_editor->aufZeile() && !m_editor->istNeu() ? m_editor->schluessel() : QVariant();
    if (!m_leiste->neu(m_Neuanlage))
        return;
    statusZeigen();
    Buttons_setzen(false);
    ReglerlisteFuellen(-1);
    txtfields[4]->setFocus();
}

void frmAdressen::CmdSave_Click()
{
    if (txtfields[17]->text().isEmpty()) {
        Dialoge::MsgBox(t("frmAdressen_Msgbox"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    const QString jetzt = DB_Jetzt();
    m_editor->setzen(QStringLiteral("created_date"), jetzt);
    m_editor->setzen(QStringLiteral("updated_date"), jetzt);
    // Key, kind and station come with the insert, in one transaction.
    {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        if (!m_editor->neuSpeichern()) {
            // Nothing was written: the input stays in the new row, and the user is told why.
            m_leiste->speicherfehler(m_editor->fehler());
            return;
        }
    }
    m_Neuanlage = false;
    Buttons_setzen(true);
    statusZeigen();
    sperren(Adressregeln::gesperrt(gezeigteId()));
}

void frmAdressen::cmdCancel_Click()
{
    Buttons_setzen(true);
    m_Neuanlage = false;
    m_leiste->verwerfen(m_Lesezeichen);
    listeFuerGezeigte();
}

void frmAdressen::CmdDelete_Click()
{
    const QString id = gezeigteId();
    bool zahl = false;
    const qint64 adressid = static_cast<qint64>(id.toDouble(&zahl));
    if (!m_editor->aufZeile() || m_Neuanlage || !zahl
        || Adressregeln::loeschenVerweigert(id, G().ident.Stationsnummer)) {
        Dialoge::MsgBox(t("Adresse_Msgbox1"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    if (Dialoge::MsgBox(t("Adresse_Msgbox2"), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage, {}, this)
        != Dialoge::Antwort::Yes)
        return;

    // The row to show afterwards: the previous one, else the next, else none.
    const int pos = m_editor->position();
    const int ziel = pos > 0 ? pos - 1 : 1;
    const QVariant nachbar = m_editor->schluesselAn(ziel);

    if (const QSqlError f = m_repo->loeschen(adressid); f.isValid()) {
        m_leiste->speicherfehler(f);
        return;
    }
    m_leiste->neuLesen(nachbar);
    listeFuerGezeigte();
}

// --- the picker, handing the address back ---

void frmAdressen::Command1_Click()
{
    G().ablauf.AdressSucheAufrufer = QStringLiteral("address");
    frmSearchadress_modal(this);
}

void frmAdressen::CmdTakeAddress_Click()
{
    auto& tag = G().ablauf.AdressenAufrufer;
    const QString id = gezeigteId();
    if (tag == QLatin1String("NewFromRegulator")) {
        frmRegulators* r = frmRegulators_offen();
        if (r && m_editor->aufZeile() && !id.isEmpty()) {
            tag = QStringLiteral("OK");
            const bool gleich = r->txtfields[0]->text() == id;
            r->txtfields[0]->setText(id);
            // The same owner again changes nothing, so no one would take the answer back.
            if (gleich)
                tag.clear();
            // An Octopus belongs to its main regulator's owner, whichever way the owner came.
            r->SetNewOctopusOwner(id.toDouble());
        }
    } else if (tag == QLatin1String("newPruefchip")) {
        if (anPruefchip && m_editor->aufZeile())
            anPruefchip(id, txtfields[17]->text());
        tag.clear();
    }
    CmdTakeAddress->hide();
    close();
}

// --- list ---

void frmAdressen::breitenSpeichern()
{
    for (int i = 0; i < 3; ++i)
        INI_schreiben(kAdressenAbschnitt, QStringLiteral("SpBreite%1").arg(i + 1),
                      QString::number(Twips::twips(Geraeteliste->columnWidth(i))));
}

// --- closing ---

void frmAdressen::closeEvent(QCloseEvent* e)
{
    // QDialog turns the close into reject(), which runs done().
    QDialog::closeEvent(e);
}

void frmAdressen::done(int r)
{
    if (m_geschlossen)
        return;
    // A half-typed date would be written as no date: closing checks it as leaving would.
    if (!m_Neuanlage) {
        const auto v = Datumsmaske::verlassen(datumsfeld()->maske(), datumsfeld()->text());
        if ((v == Datumsmaske::Verlassen::Ablehnen || v == Datumsmaske::Verlassen::Zuruecksetzen)
            && !datumsfeld()->pruefen())
            return;
    }
    QApplication::restoreOverrideCursor();
    breitenSpeichern();
    if (!m_Neuanlage) {
        Datensatzeditor::CodeSperre sperre(*m_editor);
        if (!m_editor->schreiben())
            m_leiste->speicherfehler(m_editor->fehler());
    }
    // A tag of a modal caller never reaches the next opening.
    G().ablauf.AdressenAufrufer.clear();
    m_geschlossen = true;
    QDialog::done(r);
    deleteLater();
}

// --- the one instance ---

frmAdressen* frmAdressen_offen()
{
    frmAdressen* w = Einzelfenster::offen<frmAdressen>();
    return w && w->isVisible() ? w : nullptr;
}

void frmAdressen_zeigen()
{
    if (frmAdressen* w = frmAdressen_offen()) {
        w->raise();
        w->activateWindow();
        return;
    }
    G().ablauf.AdressenAufrufer.clear();
    auto* w = new frmAdressen(Einzelfenster::Hauptfenster());
    Einzelfenster::instanz<frmAdressen>() = w;
    w->laden();
    Einzelfenster::nachVorn(w);
}

void frmAdressen_modal(QWidget* parent, std::function<void(const QString& AdressID, const QString& Name)> anPruefchip)
{
    // The one window: one left open from the menu closes first (which writes its change).
    if (frmAdressen* alt = frmAdressen_offen()) {
        const QString tag = G().ablauf.AdressenAufrufer;
        alt->close();
        G().ablauf.AdressenAufrufer = tag;
        if (frmAdressen_offen())
            return;
    }
    QPointer<frmAdressen> w = new frmAdressen(parent);
    Einzelfenster::instanz<frmAdressen>() = w;
    w->anPruefchip = std::move(anPruefchip);
    w->laden();
    w->exec();
}
