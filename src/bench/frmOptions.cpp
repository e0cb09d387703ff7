/*
 * Runs the modal settings dialog over three pages and keeps the shared settings (G().cfg,
 * G().mess) and measurement window 1 in step with its controls while they change. The constructor
 * builds and connects the controls before loading, so setting each control during loading runs the
 * same handlers a click runs; m_laedt keeps bench changes from writing the database or resetting
 * the timing in that phase. A Rueckkehrpunkt snapshot, taken at load and after each Apply, is what
 * Cancel restores. Apply checks the limits, writes the entries from Optionen::Eintraege and the
 * reader choice, and stores the bench row through a Bankrepository whose connection the destructor
 * closes; OK runs Apply, then unloads window 1.
 */
#include "bench/frmOptions.h"

#include "bench/Optionen.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Feldpruefung.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/QtUebersetzung.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "devices/Chipkarte.h"
#include "devices/Messpuffer.h"
#include "measure/Messfensterregister.h"
#include "measure/Messfenster.h"
#include "platform/Files.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using Sprache::t;

namespace {

// The shared measurement switches hold -1 for on and 0 for off.
int16_t schalter(bool an)
{
    return an ? -1 : 0;
}

/// A timing field's text as a whole number (CLng / CInt of the text); `sonst` when it is none.
long long ganzzahlOderVorgabe(const QString& t, long long sonst)
{
    const auto v = Optionen::Zahl(t);
    // A value of 2e9 or more in magnitude falls back to sonst, which keeps the rounded number
    // inside 32 bits: "12000" gives 12000, while "abc" or "3e9" gives sonst.
    return v && std::abs(*v) < 2e9 ? Zahlen::runden(*v) : sonst;
}

QLineEdit* zahlenfeld(QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setAlignment(Qt::AlignRight);
    // Ten characters at most; what the text must hold is checked elsewhere.
    f->setMaxLength(10);
    f->setFixedWidth(90);
    return f;
}

QComboBox* portliste(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // Ports 1 to 12 are offered, but the list is editable, so any typed text reaches Port_Change,
    // which refuses what is no 16-bit whole number.
    for (int i = 1; i <= 12; ++i)
        c->addItem(QString::number(i));
    c->setFixedWidth(70);
    return c;
}

/// A folder picked through the directory picker from `start`; empty when none was picked.
QString ordnerWaehlen(const QString& start, QWidget* parent)
{
    Ablauf& a = G().ablauf;
    a.VerzStart = start;
    // The picker keeps VerzAuswahl when it is closed by its close box: a choice left from
    // another use must not count as this one.
    a.VerzAuswahl.clear();
    // The choice comes back only through VerzAuswahl, not as a return value.
    Nachbardienste::VerzDialog_zeigen({}, parent);
    return a.VerzAuswahl;
}

/// Checks or clears one option of a group without a choice left over.
void waehlen(QButtonGroup* g, std::optional<int> index)
{
    // An index outside the group's buttons, or none at all, clears the choice instead of keeping
    // an old one.
    if (index && *index >= 0 && *index < g->buttons().size()) {
        g->button(*index)->setChecked(true);
        return;
    }
    if (QAbstractButton* b = g->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the moment.
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
    }
}

std::optional<int> gewaehlt(const QButtonGroup* g)
{
    // Ids are the positions given by addButton in steuerelementeAnlegen; -1 means no button is
    // checked.
    const int id = g->checkedId();
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

} // namespace

// The state Cancel returns to, taken while loading and at every Apply.
struct frmOptions::Rueckkehrpunkt
{
    int16_t Banktyp = 0, Tvcomport = 0;
    QString Sprache;
    int16_t GWL = 0, oskala = 0, EPVL = 0, PortBasis = 0, DAWandlerTyp = 0;
    bool Chipkarte_aktiv = false, Messautomatik = false, Cpoint = false;
    int16_t ChipkartenPort = 0;
    float a_max = 0, a_min = 0, b_max = 0, b_min = 0, c_max = 0, c_min = 0;
    // Starts true, so a snapshot taken without a main window counts the tool bar as shown.
    bool Toolbar = true;
    int32_t iv = 0;
    int16_t sr = 0, tiv = 0;
};

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent)
    , m_zurueck(std::make_unique<Rueckkehrpunkt>())
{
    setObjectName(QStringLiteral("frmOptions"));
    // The dialog lives on the stack in frmOptions_zeigen, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A fixed dialog without a close box: Esc is Cancel, Enter is OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // The controls exist and are connected before laden sets them, so loading runs the same
    // handlers a click would.
    steuerelementeAnlegen();
    verbinden();
    laden();
}

frmOptions::~frmOptions()
{
    // The repository goes before the connection it was built on is closed; m_db stays empty when
    // Listen_fuellen never ran.
    m_repo.reset();
    if (!m_db.isEmpty())
        DB_schliessen(m_db);
}

Messfenster* frmOptions::fenster1() const
{
    // Null when window 1 was not open after laden; each caller checks for that.
    return m_w1.data();
}

// --- controls ---

void frmOptions::steuerelementeAnlegen()
{
    auto* haupt = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    haupt->addWidget(tabs);
    // A choice of options in a frame: one button per text, numbered in order in its group.
    const auto wahl = [this](QButtonGroup*& gruppe, auto& knoepfe, QGroupBox* rahmen, const QStringList& texte) {
        gruppe = new QButtonGroup(this);
        for (int i = 0; i < texte.size(); ++i) {
            knoepfe[i] = new QRadioButton(texte[i], rahmen);
            // These ids are what gewaehlt returns and waehlen checks, and what the converter and
            // port tables in verbinden index.
            gruppe->addButton(knoepfe[i], i);
        }
    };

    // Page 1: common settings.
    auto* seite1 = new QWidget;
    auto* l1 = new QGridLayout(seite1);
    Combo1 = new QComboBox(seite1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(200);
    auto* lblSprache = new QLabel(t("Opt_Sprache"), seite1);
    l1->addWidget(lblSprache, 0, 0);
    l1->addWidget(Combo1, 0, 1);
    ChkChipkarte = new QCheckBox(t("Opt_chipkarte"), seite1);
    l1->addWidget(ChkChipkarte, 1, 0, 1, 2);
    // The reader: simulated with its folder of card files, or a PC/SC reader by its name. (A COM
    // port means nothing to either.)
    FraCCComport = new QGroupBox(t("Opt_Kartenleser"), seite1);
    auto* lcc = new QGridLayout(FraCCComport);
    // Button 0 is the simulated reader and button 1 the PC/SC one; Leser_zeigen and cmdApply_Click
    // rely on that order.
    wahl(m_leser, OptLeser, FraCCComport, {t("Opt_LeserSimulation"), t("Opt_LeserPcsc")});
    txtKartenordner = new QLineEdit(FraCCComport);
    CmdKartenordner = new QToolButton(FraCCComport);
    CmdKartenordner->setText(QStringLiteral("..."));
    txtPcscLeser = new QLineEdit(FraCCComport);
    txtPcscLeser->setPlaceholderText(t("Opt_LeserErster"));
    // The two buttons take rows 0 and 2, so each button's field sits in the row under it.
    for (int i = 0; i < 2; ++i)
        lcc->addWidget(OptLeser[i], 2 * i, 0, 1, 3);
    lcc->addWidget(new QLabel(t("Opt_Kartenordner"), FraCCComport), 1, 0);
    lcc->addWidget(txtKartenordner, 1, 1);
    lcc->addWidget(CmdKartenordner, 1, 2);
    lcc->addWidget(new QLabel(t("Opt_LeserName"), FraCCComport), 3, 0);
    lcc->addWidget(txtPcscLeser, 3, 1, 1, 2);
    lcc->setColumnMinimumWidth(0, 20);
    lcc->setColumnStretch(1, 1);
    l1->addWidget(FraCCComport, 2, 0, 1, 2);
    auto* ansicht = new QGroupBox(t("Opt_Ansicht"), seite1);
    auto* la = new QVBoxLayout(ansicht);
    Check3 = new QCheckBox(t("opt_EinzelPVL"), ansicht);
    Check4 = new QCheckBox(t("opt_Skalen"), ansicht);
    Check6 = new QCheckBox(t("opt_Toolbar"), ansicht);
    Check5 = new QCheckBox(t("opt_CP"), ansicht);
    for (QCheckBox* c : {Check3, Check4, Check6, Check5})
        la->addWidget(c);
    l1->addWidget(ansicht, 3, 0, 1, 2);
    auto* grenzen = new QGroupBox(t("opt_Grenzwerte"), seite1);
    auto* lg = new QVBoxLayout(grenzen);
    Check2 = new QCheckBox(t("opt_ZeigeGwL"), grenzen);
    lg->addWidget(Check2);
    auto* hinweis = new QLabel(t("Opt_Limitsbez"), grenzen);
    hinweis->setWordWrap(true);
    lg->addWidget(hinweis);
    l1->addWidget(grenzen, 4, 0, 1, 2);
    ChkMessAutomatik = new QCheckBox(t("Opt_Messautomatik"), seite1);
    l1->addWidget(ChkMessAutomatik, 5, 0, 1, 2);
    l1->setRowStretch(6, 1);
    l1->setColumnStretch(1, 1);

    // Page 2: the bench and its sensors.
    auto* seite2 = new QWidget;
    auto* l2 = new QGridLayout(seite2);
    ComBaenke = new QComboBox(seite2);
    ComBaenke->setMinimumWidth(220);
    l2->addWidget(new QLabel(t("opt_combotext"), seite2), 0, 0);
    l2->addWidget(ComBaenke, 0, 1, 1, 2);
    auto* typen = new QGroupBox(t("opt_frametext"), seite2);
    auto* lt = new QVBoxLayout(typen);
    // Type 1 is the one that swaps the parallel port for a COM port in Typ_Click.
    wahl(m_typen, Typ, typen, {t("Opt_Typ0"), t("Opt_Typ1")});
    for (QRadioButton* r : Typ)
        lt->addWidget(r);
    l2->addWidget(typen, 1, 0, 1, 3);
    auto* sensoren = new QGroupBox(t("Opt_Sensorelektronic"), seite2);
    auto* ls = new QGridLayout(sensoren);
    Check1[0] = new QCheckBox(t("Mess_Atemwegsdruck"), sensoren);
    Check1[1] = new QCheckBox(t("Mess_Mitteldruck"), sensoren);
    Check1[2] = new QCheckBox(t("Opt_optsensor"), sensoren);
    for (int i = 0; i < 3; ++i)
        ls->addWidget(Check1[i], i, 0, 1, 2);
    m_lblBeschreibung = new QLabel(t("Opt_Beschreibung"), sensoren);
    Text1 = new QLineEdit(sensoren);
    Text1->setMaxLength(25);
    m_lblEinheit = new QLabel(t("Opt_Einheit"), sensoren);
    Text2 = new QComboBox(sensoren);
    Text2->setEditable(true);
    Text2->setMinimumWidth(100);
    ls->addWidget(m_lblBeschreibung, 3, 0);
    ls->addWidget(Text1, 3, 1);
    ls->addWidget(m_lblEinheit, 4, 0);
    ls->addWidget(Text2, 4, 1);
    l2->addWidget(sensoren, 2, 0, 1, 3);
    FraDAWandler = new QGroupBox(t("Opt_DAWANDLER"), seite2);
    auto* ld = new QVBoxLayout(FraDAWandler);
    // Ids 0 to 2 become DAWandlerTyp 4, 8 and 0 in verbinden.
    wahl(m_wandler, DAWAndler, FraDAWandler,
         {QStringLiteral("10 Bit"), QStringLiteral("12 Bit"), QStringLiteral("Test")});
    for (QRadioButton* r : DAWAndler)
        ld->addWidget(r);
    l2->addWidget(FraDAWandler, 3, 0);
    // FraLPT and FraCom share one place; one of them is shown.
    FraLPT = new QGroupBox(t("Opt_DAPort"), seite2);
    auto* lp = new QGridLayout(FraLPT);
    // Ids 0 to 2 become PortBasis 888, 632 and 956, the decimal values of the hexadecimal labels.
    wahl(m_lpt, Option1, FraLPT, {QStringLiteral("378"), QStringLiteral("278"), QStringLiteral("3BC")});
    for (int i = 0; i < 3; ++i) {
        lp->addWidget(Option1[i], i, 0);
        lp->addWidget(new QLabel(QStringLiteral("LPT%1").arg(i + 1), FraLPT), i, 1);
    }
    FraCom = new QGroupBox(QStringLiteral("DA-Port"), seite2);
    auto* lc = new QHBoxLayout(FraCom);
    lc->addWidget(new QLabel(QStringLiteral("Com"), FraCom));
    ComboPort = portliste(FraCom);
    lc->addWidget(ComboPort);
    lc->addStretch();
    // Hidden until Typ_Click chooses type 1.
    FraCom->hide();
    auto* platz = new QVBoxLayout;
    platz->addWidget(FraLPT);
    platz->addWidget(FraCom);
    platz->addStretch();
    l2->addLayout(platz, 3, 1, 1, 2);
    l2->setRowStretch(4, 1);
    l2->setColumnStretch(2, 1);

    // Page 3: data acquisition.
    auto* seite3 = new QWidget;
    auto* l3 = new QVBoxLayout(seite3);
    auto* messung = new QGroupBox(t("Opt_Messung"), seite3);
    auto* lm = new QGridLayout(messung);
    ivl = zahlenfeld(messung);
    txttiv = zahlenfeld(messung);
    SRate = zahlenfeld(messung);
    MWL = new QLabel(messung);
    MWL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MWL->setFixedWidth(90);
    m_lblSRate = new QLabel(t("BI_Scanrate"), messung);
    m_lblSRateEinheit = new QLabel(QStringLiteral("ms"), messung);
    lm->addWidget(new QLabel(t("Opt_Intervall"), messung), 0, 0);
    lm->addWidget(ivl, 0, 1);
    lm->addWidget(new QLabel(QStringLiteral("ms"), messung), 0, 2);
    lm->addWidget(new QLabel(t("Opt_tiv"), messung), 1, 0);
    lm->addWidget(txttiv, 1, 1);
    lm->addWidget(new QLabel(QStringLiteral("ms"), messung), 1, 2);
    lm->addWidget(m_lblSRate, 2, 0);
    lm->addWidget(SRate, 2, 1);
    lm->addWidget(m_lblSRateEinheit, 2, 2);
    lm->addWidget(new QLabel(t("opt_Messwerte"), messung), 3, 0);
    lm->addWidget(MWL, 3, 1);
    lm->setColumnStretch(3, 1);
    l3->addWidget(messung);
    auto* frmGwl = new QGroupBox(t("Opt_Gwl"), seite3);
    auto* lgw = new QGridLayout(frmGwl);
    lgw->addWidget(new QLabel(QStringLiteral("Min."), frmGwl), 0, 1, Qt::AlignRight);
    lgw->addWidget(new QLabel(QStringLiteral("Max."), frmGwl), 0, 2, Qt::AlignRight);
    txta_min = zahlenfeld(frmGwl);
    txta_max = zahlenfeld(frmGwl);
    txtb_min = zahlenfeld(frmGwl);
    txtb_max = zahlenfeld(frmGwl);
    txtc_min = zahlenfeld(frmGwl);
    txtc_max = zahlenfeld(frmGwl);
    lblE1 = new QLabel(QStringLiteral("mbar"), frmGwl);
    lblE2 = new QLabel(QStringLiteral("bar"), frmGwl);
    lblE3 = new QLabel(frmGwl);
    lblSensor3 = new QLabel(frmGwl);
    // The row labels give grenzname its texts; the third row follows the third sensor's name
    // through Text1_Change.
    m_grenzzeilen = {new QLabel(t("Mess_Atemwegsdruck"), frmGwl), new QLabel(t("Mess_Mitteldruck"), frmGwl),
                     lblSensor3};
    const std::array<std::tuple<QWidget*, QLineEdit*, QLineEdit*, QLabel*>, 3> zeilen{{
        {m_grenzzeilen[0], txta_min, txta_max, lblE1},
        {m_grenzzeilen[1], txtb_min, txtb_max, lblE2},
        {m_grenzzeilen[2], txtc_min, txtc_max, lblE3},
    }};
    for (int i = 0; i < 3; ++i) {
        const auto& [label, lo, hi, einheit] = zeilen[i];
        lgw->addWidget(label, i + 1, 0);
        lgw->addWidget(lo, i + 1, 1);
        lgw->addWidget(hi, i + 1, 2);
        lgw->addWidget(einheit, i + 1, 3);
    }
    lgw->setColumnStretch(4, 1);
    l3->addWidget(frmGwl);
    auto* puffer = new QHBoxLayout;
    puffer->addWidget(new QLabel(t("Opt_Messwertspeicher"), seite3));
    txtbuffer = new QLineEdit(seite3);
    // Read-only: only the folder picker behind CmdBuffer changes it.
    txtbuffer->setReadOnly(true);
    txtbuffer->setMinimumWidth(240);
    CmdBuffer = new QToolButton(seite3);
    CmdBuffer->setText(QStringLiteral("..."));
    puffer->addWidget(txtbuffer, 1);
    puffer->addWidget(CmdBuffer);
    l3->addLayout(puffer);
    l3->addStretch();

    tabs->addTab(seite1, t("Opt_Ansicht"));
    tabs->addTab(seite2, t("Opt_Sensoren"));
    tabs->addTab(seite3, t("Opt_Datenaquisition"));

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    cmdOK = new QPushButton(t("Login_ok"), this);
    cmdCancel = new QPushButton(t("tab_abbruch"), this);
    cmdApply = new QPushButton(t("opt_uebernehmen"), this);
    for (QPushButton* b : {cmdOK, cmdCancel, cmdApply}) {
        b->setMinimumWidth(90);
        knoepfe->addWidget(b);
    }
    haupt->addLayout(knoepfe);
    // OK alone is the default button; Cancel and Apply are not auto-default, so Enter stays OK
    // even while they have the focus.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdApply->setAutoDefault(false);

    // Their FocusOut is caught in eventFilter, where feldVerlassen runs the range checks.
    for (QLineEdit* f : {ivl, SRate, txttiv})
        f->installEventFilter(this);
    // A limit is taken while it is typed ("-" starts a negative one); what is no number is
    // refused when the field is left and at Apply and OK.
    for (QLineEdit* f : {txta_min, txta_max, txtb_min, txtb_max, txtc_min, txtc_max})
        new Feldpruefung(f, [this, f] { return grenzePruefen(f); });
    // Moving to Cancel skips the field checks, so a refused text cannot hold the dialog open;
    // eventFilter asks Feldpruefung::zielOhnePruefung for the same case.
    Feldpruefung::ohnePruefung(cmdCancel);
}

void frmOptions::verbinden()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    // Ctrl+Tab: the next page, after the last one the first.
    auto* weiter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // With three pages, index 2 becomes (2 + 1) % 3 = 0.
    connect(weiter, &QShortcut::activated, this, [this] { tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count()); });

    // The handlers below write into these shared structures at once, before Apply; Cancel puts
    // them back from the Rueckkehrpunkt.
    auto& c = G().cfg;
    auto& m = G().mess;
    connect(ChkChipkarte, &QCheckBox::toggled, this, [this, &c](bool an) {
        c.Chipkarte_aktiv = an;
        FraCCComport->setEnabled(an);
    });
    connect(m_leser, &QButtonGroup::idToggled, this, [this] { Leser_zeigen(); });
    connect(CmdKartenordner, &QToolButton::clicked, this, [this] {
        const QString ordner = ordnerWaehlen(Files::aufloesen(txtKartenordner->text().trimmed(), G().Programmpfad), this);
        if (!ordner.isEmpty())
            txtKartenordner->setText(ordner);
    });
    connect(ChkMessAutomatik, &QCheckBox::toggled, this, [&c](bool an) { c.Messautomatik = an; });
    connect(Check5, &QCheckBox::toggled, this, [&c](bool an) { c.Cpoint = an; });
    connect(Check3, &QCheckBox::toggled, this, [&m](bool an) { m.EPVL = schalter(an); });
    connect(Check4, &QCheckBox::toggled, this, [&m](bool an) { m.oskala = schalter(an); });
    // Window 1's four limit labels turn green whichever way the box goes.
    connect(Check2, &QCheckBox::toggled, this, [this, &m](bool an) {
        m.GWL = schalter(an);
        if (Messfenster* w = fenster1()) {
            for (QLabel* l : {w->AtO, w->ATU, w->Mio, w->Miu}) {
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, QColor(0, 128, 0));
                l->setPalette(p);
            }
        }
    });
    // The tool bar shows or hides at once; Cancel restores it from the snapshot.
    connect(Check6, &QCheckBox::toggled, this, [](bool an) {
        if (Hauptfensterdienst* h = Messhauptfenster())
            h->Tbar_zeigen(an);
    });

    // Sensors page.
    connect(ComBaenke, &QComboBox::currentIndexChanged, this, [this] { ComBaenke_Change(); });
    // idToggled fires for the button going off as well as for the one coming on; only the one
    // coming on acts.
    connect(m_typen, &QButtonGroup::idToggled, this, [this](int id, bool an) {
        if (an)
            Typ_Click(id);
    });
    connect(m_wandler, &QButtonGroup::idToggled, this, [&m](int id, bool an) {
        if (an)
            m.DAWandlerTyp = std::array<int16_t, 3>{4, 8, 0}[id];
    });
    connect(m_lpt, &QButtonGroup::idToggled, this, [&m](int id, bool an) {
        if (an)
            m.PortBasis = std::array<int16_t, 3>{888, 632, 956}[id];
    });
    // Each text change writes c.Tvcomport through the reference, or shows a message when the text
    // is no number.
    connect(ComboPort, &QComboBox::currentTextChanged, this, [this, &c] { Port_Change(ComboPort, c.Tvcomport); });
    for (int i = 0; i < 3; ++i) {
        connect(Check1[i], &QCheckBox::toggled, this, [this, i](bool an) {
            // The third sensor's name and unit fields follow its box even without window 1.
            if (i == 2) {
                for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, m_lblBeschreibung, m_lblEinheit})
                    w->setEnabled(an);
            }
            Messfenster* w = fenster1();
            if (!w)
                return;
            const int16_t wert = schalter(an);
            // Each sensor switch clears its drawing in window 1; the third also shows or hides
            // Frame3.
            if (i == 0) {
                w->atd = wert;
                w->Picture1->Cls();
            } else if (i == 1) {
                w->mit = wert;
                w->Picture2->Cls();
            } else {
                w->tem = wert;
                w->Picture3->Cls();
                w->Frame3->setVisible(an);
            }
        });
    }
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    // The unit also goes to lblE3, which Grenze_Change reads to decide on the psi factor.
    connect(Text2, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (Messfenster* w = fenster1())
            w->Label2->setText(t);
        lblE3->setText(t);
    });

    // Data acquisition page.
    connect(SRate, &QLineEdit::textChanged, this, [this] { ivlAendern(ivl->text()); });
    // Each limit is stored in the shared defaults while it is typed.
    for (QLineEdit* f : {txta_min, txta_max, txtb_min, txtb_max, txtc_min, txtc_max})
        connect(f, &QLineEdit::textChanged, this, [this, f] { Grenze_Change(f); });
    connect(CmdBuffer, &QToolButton::clicked, this, [this] {
        // An empty field means the folder in use.
        const QString start = txtbuffer->text().trimmed().isEmpty() ? G().cfg.Pufferverzeichnis : txtbuffer->text();
        const QString ordner = ordnerWaehlen(start, this);
        if (!ordner.isEmpty())
            txtbuffer->setText(ordner);
    });
}

// --- loading ---

void frmOptions::laden()
{
    Ablauf& a = G().ablauf;
    Einstellungen& c = G().cfg;
    MessGemeinsam& m = G().mess;
    // While m_laedt is set, ComBaenke_Change and Typ_Click neither write the bench row nor reset
    // the timing.
    m_laedt = true;
    // The live display and the measurement loop stay off while the dialog is open; Apply turns the
    // live display back on, and Cancel outside the first run turns both back on.
    a.Liveanzeige_aktiv = 0;
    a.Messschleife_aktiv = 0;

    setWindowTitle(t("Opt_Form"));
    // Each setChecked below that changes a box runs its handler, which writes the same value back
    // into the shared state.
    Check5->setChecked(c.Cpoint);
    ChkChipkarte->setChecked(c.Chipkarte_aktiv);
    FraCCComport->setEnabled(c.Chipkarte_aktiv);
    {
        const Chipkarte::Leserwahl leser = Chipkarte::Leserwahl_lesen();
        // With no reader chosen, neither option is checked and Leser_zeigen disables both fields.
        if (leser.art != Chipkarte::Leserwahl::Art::Keine)
            OptLeser[leser.art == Chipkarte::Leserwahl::Art::Simulation ? 0 : 1]->setChecked(true);
        txtKartenordner->setText(leser.ordner);
        txtPcscLeser->setText(leser.pcscName);
        Leser_zeigen();
    }
    ChkMessAutomatik->setChecked(c.Messautomatik);
    // A unit factor above 1 shows the first two limit rows in mpsi and psi.
    if (c.Einheitenfaktor > 1) {
        lblE1->setText(QStringLiteral("mpsi"));
        lblE2->setText(QStringLiteral("psi"));
    }

    // The dialog works on the ordinary window 1, also while the next window to open would be a
    // long-term one.
    if (a.MessFenster_offen == 0) {
        // Opens window 1 when no measurement window is open, so the controls have a window to act
        // on.
        Neue_Messung_starten(Messfamilie::Gewoehnlich, 0, 0);
    }
    a.Liveanzeige_aktiv = 0;
    // m_w1 stays null if no window is open even then; the dialog still works on the shared
    // settings.
    m_w1 = a.MessFenster_offen ? Messfenster_Nr(1) : nullptr;
    if (!m_w1)
        Log_schreiben(QStringLiteral("frmOptions: measurement window 1 is not open"));

    // Checking these boxes runs their handlers, which also clear the drawings in window 1.
    if (Messfenster* w = fenster1()) {
        Check1[0]->setChecked(w->atd != 0);
        Check1[1]->setChecked(w->mit != 0);
        Check1[2]->setChecked(w->tem != 0);
    }
    // Set directly because setChecked emits toggled only on a change: with the third sensor off
    // from the start its handler never runs, and the fields would stay enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, m_lblBeschreibung, m_lblEinheit})
        w->setEnabled(Check1[2]->isChecked());

    Check2->setChecked(m.GWL != 0);
    Check3->setChecked(m.EPVL != 0);
    Check4->setChecked(m.oskala != 0);
    Hauptfensterdienst* h = Messhauptfenster();
    // Without a main window the tool bar counts as hidden.
    Check6->setChecked(h ? h->Tbar_sichtbar() : false);

    Sprachliste_fuellen();

    // The field holds the key as it stands, read whole. An empty key stays empty on Apply (the
    // default folder inside the program directory stays in use); the field then shows that
    // folder greyed as its placeholder.
    txtbuffer->setText(INI_ganz(QStringLiteral("Desktop"), QStringLiteral("Buffer")));
    txtbuffer->setPlaceholderText(QDir::toNativeSeparators(c.Pufferverzeichnis));

    if (Messfenster* w = fenster1()) {
        // Blocked so the sample text does not run ivlAendern halfway through loading; MWL comes
        // from iv / sr instead, for example 12000 / 10 gives MWL_text(1200), and stays empty when
        // sr is 0 or less.
        const QSignalBlocker b(SRate);
        ivl->setText(QString::number(w->iv));
        SRate->setText(QString::number(w->sr));
        MWL->setText(w->sr > 0 ? MWL_text(static_cast<double>(w->iv) / w->sr) : QString());
        txttiv->setText(QString::number(w->tiv));
    }
    {
        // Blocked so Text1_Change runs once, after the trimmed name is in.
        const QSignalBlocker b(Text1);
        Text1->setText(m.Sensor3bez.trimmed());
    }
    Text1_Change();

    adjustSize();
    Einzelfenster::bildschirmmitte(this);
    tabs->setCurrentIndex(0);

    // Taken after the timing fields are filled, because it reads their texts, and before
    // Listen_fuellen, whose bench row sets the type, converter and port through their handlers:
    // Cancel returns to the values from before that row.
    Rueckkehrpunkt_nehmen();
    Grenzen_fuellen();
    Listen_fuellen();
    m_laedt = false;
}

void frmOptions::Sprachliste_fuellen()
{
    const QStringList liste = Optionen::Sprachliste(Sprache::alleSprachen());
    Combo1->addItems(liste);
    // No match gives index -1 and no selection; Apply then takes three blanks as the language
    // code.
    Combo1->setCurrentIndex(Optionen::Sprache_finden(liste, G().cfg.Sprache));
}

void frmOptions::Grenzen_fuellen()
{
    const Einstellungen& c = G().cfg;
    const float f = c.Einheitenfaktor;
    // The third sensor's limits follow the unit it is shown in.
    const float f3 = Optionen::Sensor3_faktor(G().mess.Sensor3Einheit.trimmed(), f);
    // Keeps Grenze_Change from storing back what is shown; for txtc_min in psi that would round
    // the stored limit to one decimal.
    m_grenzenFuellen = true;
    // A shown value is the stored base value times the unit factor.
    txta_min->setText(Optionen::Grenze_anzeigen(c.Default_a_min, f));
    txta_max->setText(Optionen::Grenze_anzeigen(c.Default_a_max, f));
    txtb_min->setText(Optionen::Grenze_anzeigen(c.Default_b_min, f));
    txtb_max->setText(Optionen::Grenze_anzeigen(c.Default_b_max, f));
    txtc_min->setText(Optionen::Grenze_anzeigen(c.Default_c_min, f3));
    txtc_max->setText(Optionen::Grenze_anzeigen(c.Default_c_max, f3));
    m_grenzenFuellen = false;
}

void frmOptions::Listen_fuellen()
{
    QSqlDatabase db = DB_oeffnen();
    m_db = db.connectionName();
    // A connection that will not open is reported, but the repository is still built on it.
    if (!db.isOpen())
        fehler(QStringLiteral("connection"), db.lastError().text());
    m_repo = std::make_unique<Bankrepository>(db);

    QString grund;
    // Query failures are reported only on an open connection, because a closed one has been
    // reported already.
    if (const auto einheiten = m_repo->Einheiten(&grund))
        Text2->addItems(*einheiten);
    else if (db.isOpen())
        fehler(QStringLiteral("Sensor3Einheiten"), grund);
    // The list is editable, so a unit that is not in it still shows as typed text.
    Text2->setCurrentText(G().mess.Sensor3Einheit.trimmed());
    lblE3->setText(Text2->currentText());
    if (Messfenster* w = fenster1())
        w->Label2->setText(Text2->currentText());

    // m_bank is set and the list filled under a signal blocker that lasts to the end, so
    // ComBaenke_Change never runs here; Bank_anzeigen is called once instead.
    m_bank = G().cfg.BankID;
    const QSignalBlocker b(ComBaenke);
    if (const auto baenke = m_repo->Baenke(&grund)) {
        for (const auto& bank : *baenke)
            ComBaenke->addItem(bank.bankbez, bank.bankid);
    } else if (db.isOpen()) {
        fehler(QStringLiteral("Baenke"), grund);
    }
    // findData gives -1 when the stored bank is not in the list, which leaves none chosen.
    ComBaenke->setCurrentIndex(ComBaenke->findData(m_bank));
    Bank_anzeigen(m_bank);
}

void frmOptions::Rueckkehrpunkt_nehmen()
{
    const Einstellungen& c = G().cfg;
    const MessGemeinsam& m = G().mess;
    Rueckkehrpunkt& z = *m_zurueck;
    z.Banktyp = c.Banktyp;
    z.Tvcomport = c.Tvcomport;
    z.Sprache = c.Sprache;
    z.GWL = m.GWL;
    z.oskala = m.oskala;
    z.EPVL = m.EPVL;
    z.PortBasis = m.PortBasis;
    z.DAWandlerTyp = m.DAWandlerTyp;
    z.Chipkarte_aktiv = c.Chipkarte_aktiv;
    z.Messautomatik = c.Messautomatik;
    z.Cpoint = c.Cpoint;
    z.ChipkartenPort = c.ChipkartenPort;
    z.a_max = c.Default_a_max;
    z.a_min = c.Default_a_min;
    z.b_max = c.Default_b_max;
    z.b_min = c.Default_b_min;
    z.c_max = c.Default_c_max;
    z.c_min = c.Default_c_min;
    Hauptfensterdienst* h = Messhauptfenster();
    z.Toolbar = h ? h->Tbar_sichtbar() : true;
    Messfenster* w = fenster1();
    // The timing values come from the fields, not from the shared state: a text that is no number
    // falls back to window 1's value, or to 12000, 1 and 2400 without a window.
    z.iv = static_cast<int32_t>(ganzzahlOderVorgabe(ivl->text(), w ? w->iv : 12000));
    z.sr = static_cast<int16_t>(ganzzahlOderVorgabe(SRate->text(), w ? w->sr : 1));
    z.tiv = static_cast<int16_t>(ganzzahlOderVorgabe(txttiv->text(), w ? w->tiv : 2400));
}

// --- the bench ---

void frmOptions::Bank_anzeigen(double bankid)
{
    // There is no repository before Listen_fuellen has run.
    if (!m_repo)
        return;
    QString grund;
    const auto zeile = m_repo->lesen(bankid, &grund);
    if (!zeile) {
        // A missing row with an empty reason is passed over without a message.
        if (!grund.isEmpty())
            fehler(QStringLiteral("Baenke"), grund);
        return;
    }
    // Each control acts through its own handling; a value out of range leaves it unchosen.
    const auto haken = [](QCheckBox* c, std::optional<int> v) {
        // Only 0 and 1 set a box; any other value, or none, leaves it as it was.
        if (v == 0 || v == 1)
            c->setChecked(*v == 1);
    };
    haken(Check1[0], zeile->Atemdruck);
    haken(Check1[1], zeile->Mitteldruck);
    haken(Check1[2], zeile->Sensor3);
    Text1->setText(zeile->Sensor3bez);
    Text2->setCurrentText(zeile->Sensor3Einheit);
    // Choosing the type runs Typ_Click, which sets the shared Banktyp and, outside loading, resets
    // the timing.
    waehlen(m_typen, zeile->Banktyp);
    // The COM port shown is the shared setting, not a value from the row.
    ComboPort->setCurrentText(QString::number(G().cfg.Tvcomport));
    // A converter or port value outside the three options clears that group's choice.
    waehlen(m_wandler, zeile->dawandler);
    waehlen(m_lpt, zeile->portbase);
}

void frmOptions::Bank_updaten(double bankid)
{
    if (!m_repo)
        return;
    Bankseite s;
    // Writes the controls' current state, not the shared values, into the row of bankid.
    s.Atemdruck = Check1[0]->isChecked() ? 1 : 0;
    s.Mitteldruck = Check1[1]->isChecked() ? 1 : 0;
    s.Sensor3 = Check1[2]->isChecked() ? 1 : 0;
    s.Sensor3bez = Text1->text();
    s.Sensor3Einheit = Text2->currentText();
    // A group with no choice is stored as nullopt; the COM port is stored as its text.
    s.Banktyp = gewaehlt(m_typen);
    s.Tvcomport = ComboPort->currentText();
    s.dawandler = gewaehlt(m_wandler);
    s.portbase = gewaehlt(m_lpt);
    QString grund;
    if (!m_repo->Bank_updaten(bankid, s, &grund))
        fehler(QStringLiteral("update Baenke"), grund);
}

void frmOptions::ComBaenke_Change()
{
    const QVariant wert = ComBaenke->currentData();
    bool ok = false;
    const double neu = wert.toDouble(&ok);
    // Ids are compared through Zahlen::text, so choosing the same bank again does nothing.
    if (!wert.isValid() || !ok || Zahlen::text(neu) == Zahlen::text(m_bank))
        return;
    // Outside loading, the outgoing bank's controls are stored before the new row replaces them.
    if (!m_laedt)
        Bank_updaten(m_bank);
    m_bank = neu;
    Bank_anzeigen(m_bank);
    // With type 0 and a bank whose name lacks the text checked here, the timing goes back to 2400
    // and 12000 ms.
    if (!m_laedt && Typ[0]->isChecked()
        && !ComBaenke->currentText().contains(QStringLiteral("Talvex Bench"), Qt::CaseInsensitive))
        Zeitraster_zuruecksetzen();
}

void frmOptions::Typ_Click(int index)
{
    G().cfg.Banktyp = static_cast<int16_t>(index);
    // Type 1 fixes the sample interval at 1; setting the text also runs ivlAendern through SRate's
    // handler.
    if (index == 1)
        SRate->setText(QStringLiteral("1"));
    if (!m_laedt)
        Zeitraster_zuruecksetzen();
    const bool tv = index == 1;
    // Type 1 swaps the parallel port, the converter and the sample interval for the COM port, and
    // shows the main menu's mnuMessungUnterdruck entry.
    FraCom->setVisible(tv);
    FraLPT->setVisible(!tv);
    FraDAWandler->setVisible(!tv);
    for (QWidget* w : std::initializer_list<QWidget*>{SRate, m_lblSRate, m_lblSRateEinheit})
        w->setVisible(!tv);
    if (Hauptfensterdienst* h = Messhauptfenster())
        if (QAction* a = h->Eintrag(QStringLiteral("mnuMessungUnterdruck")))
            a->setVisible(tv);
    // The third sensor's controls are disabled for type 1 but keep their state.
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, m_lblBeschreibung, m_lblEinheit, Check1[2]})
        w->setEnabled(!tv);
}

void frmOptions::Zeitraster_zuruecksetzen()
{
    txttiv->setText(QStringLiteral("2400"));
    if (Messfenster* w = fenster1())
        w->tiv = 2400;
    // Setting ivl's text runs no handler, so ivlAendern is called directly to bring MWL and window
    // 1 in line.
    ivl->setText(QStringLiteral("12000"));
    ivlAendern(QStringLiteral("12000"));
}

void frmOptions::ivlAendern(const QString& sweep)
{
    Messfenster* w = fenster1();
    // Without window 1, MWL is left as it is.
    if (!w)
        return;
    // ivl_aendern takes its texts by reference; only the recomputed count goes back to MWL, and
    // the fields keep their texts.
    QString iv = sweep;
    QString mwl = MWL->text();
    QString sr = SRate->text();
    w->ivl_aendern(iv, mwl, sr);
    MWL->setText(mwl);
}

void frmOptions::Text1_Change()
{
    const QString t = Text1->text();
    // A blank name shows "3. Sensor" on the box and on the limit row, while Frame3 gets the text
    // as typed.
    Check1[2]->setText(t.trimmed().isEmpty() ? QStringLiteral("3. Sensor") : t);
    if (Messfenster* w = fenster1())
        w->Frame3->setTitle(t);
    lblSensor3->setText(Check1[2]->text());
}

void frmOptions::Port_Change(QComboBox* liste, int16_t& ziel)
{
    const QString eingabe = liste->currentText().trimmed();
    // A field being retyped is empty for a moment: nothing to say yet.
    if (eingabe.isEmpty())
        return;
    // A text that is no whole number or lies outside -32768 to 32767, such as 70000, brings a
    // message and leaves ziel unchanged; the message comes at each such change while typing.
    bool ok = false;
    const int n = Zahlen::lateinisch(eingabe).toInt(&ok);
    if (!ok || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) {
        Dialoge::MsgBox(t("Opt_ComportGanzzahl"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                        QStringLiteral("Zembra-Control"), this);
        return;
    }
    ziel = static_cast<int16_t>(n);
}

void frmOptions::Grenze_Change(QLineEdit* feld)
{
    if (m_grenzenFuellen)
        return;
    Einstellungen& c = G().cfg;
    const float f = c.Einheitenfaktor;
    // Rows a and b use the unit factor; row c uses it only when lblE3 reads exactly psi, and 1
    // otherwise.
    const bool sensor3 = feld == txtc_min || feld == txtc_max;
    const float faktor = sensor3 ? Optionen::Sensor3_faktor(lblE3->text(), f) : f;
    // Only the third sensor's minimum in psi is rounded to one decimal.
    const bool eineStelle = feld == txtc_min && lblE3->text() == QStringLiteral("psi");
    const auto v = Optionen::Grenze_lesen(feld->text(), faktor, eineStelle);
    // A text that is no number leaves the stored limit as it was; grenzePruefen refuses it later.
    if (!v)
        return;
    // Any field not matched above is txtc_max.
    float* ziel = feld == txta_min   ? &c.Default_a_min
                  : feld == txta_max ? &c.Default_a_max
                  : feld == txtb_min ? &c.Default_b_min
                  : feld == txtb_max ? &c.Default_b_max
                  : feld == txtc_min ? &c.Default_c_min
                                     : &c.Default_c_max;
    *ziel = *v;
}

QString frmOptions::grenzname(const QLineEdit* feld) const
{
    const std::array<std::array<const QLineEdit*, 2>, 3> felder{
        {{txta_min, txta_max}, {txtb_min, txtb_max}, {txtc_min, txtc_max}}};
    const std::array<const QLabel*, 3> einheiten{lblE1, lblE2, lblE3};
    // For txtb_max with lblE2 reading bar, the name is built from the frame title, the row label
    // and "Max. [bar]"; a blank unit drops the brackets.
    for (std::size_t z = 0; z < felder.size(); ++z)
        for (std::size_t s = 0; s < 2; ++s)
            if (felder[z][s] == feld) {
                const QString einheit = einheiten[z]->text().trimmed();
                QString spalte = s == 0 ? QStringLiteral("Min.") : QStringLiteral("Max.");
                if (!einheit.isEmpty())
                    spalte += QStringLiteral(" [") + einheit + u']';
                return Feldpruefung::feldname({t("Opt_Gwl"), m_grenzzeilen[z]->text(), spalte});
            }
    // Empty for a field that is not one of the six limits.
    return {};
}

bool frmOptions::grenzePruefen(QLineEdit* feld)
{
    // Only whether the text is a number is checked; there is no range check and no check that the
    // minimum lies below the maximum.
    if (Optionen::Zahl(feld->text()))
        return true;
    Dialoge::MsgBox(Feldpruefung::keineZahl(grenzname(feld)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    return false;
}

bool frmOptions::grenzenPruefen()
{
    for (QLineEdit* f : {txta_min, txta_max, txtb_min, txtb_max, txtc_min, txtc_max}) {
        // Stops at the first refused field, in the order a, b, c with the minimum before the
        // maximum.
        if (!grenzePruefen(f)) {
            tabs->setCurrentIndex(2); // the limits are on the data acquisition page
            f->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void frmOptions::Leser_zeigen()
{
    const bool simulation = OptLeser[0]->isChecked();
    const bool pcsc = OptLeser[1]->isChecked();
    // With neither option checked, both the folder and the reader name are disabled.
    txtKartenordner->setEnabled(simulation);
    CmdKartenordner->setEnabled(simulation);
    txtPcscLeser->setEnabled(pcsc);
}

// --- the timing fields ---

bool frmOptions::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // A message box or a menu taking the focus is no leaving of the field.
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        // m_beendet stops the checks once the dialog has ended and its fields lose the focus as it
        // hides.
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && !m_beendet
            && !Feldpruefung::zielOhnePruefung())
            feldVerlassen(static_cast<QLineEdit*>(o));
    }
    // The event always goes on to the base class, so the field still loses the focus.
    return QDialog::eventFilter(o, e);
}

bool frmOptions::feldVerlassen(QLineEdit* feld)
{
    const QString t = feld->text();
    // The field decides which check runs; any field other than ivl and SRate is checked as the
    // cycle field.
    const QString meldung = feld == ivl     ? Optionen::Ablenkzeit_pruefen(t)
                            : feld == SRate ? Optionen::Abtastrate_pruefen(t)
                                            : Optionen::Zykluszeit_pruefen(t);
    if (!meldung.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        // Back into the field once the focus change that left it is over.
        QTimer::singleShot(0, feld, [feld] { feld->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    // An accepted sample interval needs nothing more here, because its textChanged handler already
    // ran ivlAendern.
    if (feld == ivl) {
        ivlAendern(t);
    } else if (feld == txttiv) {
        // ganzzahlOderVorgabe keeps window 1's tiv when the text cannot be read.
        if (Messfenster* w = fenster1())
            w->tiv = static_cast<int32_t>(ganzzahlOderVorgabe(t, w->tiv));
    }
    return true;
}

// --- Apply, OK, Cancel ---

void frmOptions::cmdApply_Click()
{
    // A limit that is no number stops Apply before anything is written.
    if (!grenzenPruefen())
        return;
    Einstellungen& c = G().cfg;
    MessGemeinsam& m = G().mess;
    m.Sensor3bez = Text1->text();
    m.Sensor3Einheit = Text2->currentText();
    c.Sprache = Optionen::Sprache_aus_Liste(Combo1->currentText());
    Messfenster* w = fenster1();
    if (w) {
        w->Frame3->setTitle(Text1->text().trimmed());
        w->Label2->setText(Text2->currentText().trimmed());
    }

    Optionen::Werte v;
    // Switches and timing come from window 1; without it they come from the check boxes and the
    // snapshot's timing values.
    if (w) {
        v.atd = w->atd;
        v.mit = w->mit;
        v.tem = w->tem;
        v.iv = w->iv;
        v.sr = w->sr;
        v.tiv = w->tiv;
    } else {
        v.atd = schalter(Check1[0]->isChecked());
        v.mit = schalter(Check1[1]->isChecked());
        v.tem = schalter(Check1[2]->isChecked());
        v.iv = m_zurueck->iv;
        v.sr = m_zurueck->sr;
        v.tiv = m_zurueck->tiv;
    }
    v.GWL = m.GWL != 0;
    v.PortBasis = m.PortBasis;
    v.EPVL = m.EPVL != 0;
    v.oskala = m.oskala != 0;
    v.Sensor3bez = m.Sensor3bez;
    v.Sensor3Einheit = m.Sensor3Einheit;
    v.Buffer = txtbuffer->text();
    v.Cpoint = c.Cpoint;
    v.Toolbar = Check6->isChecked();
    v.Chipkarte_aktiv = c.Chipkarte_aktiv;
    v.ChipkartenPort = c.ChipkartenPort;
    v.Messautomatik = c.Messautomatik;
    v.a_min = c.Default_a_min;
    v.a_max = c.Default_a_max;
    v.b_min = c.Default_b_min;
    v.b_max = c.Default_b_max;
    v.c_min = c.Default_c_min;
    v.c_max = c.Default_c_max;
    v.DAWandlerTyp = m.DAWandlerTyp;
    v.Tvcomport = c.Tvcomport;
    v.Banktyp = c.Banktyp;
    v.bankid = m_bank;
    v.Sprache = c.Sprache;

    const QVector<Optionen::Eintrag> eintraege = Optionen::Eintraege(v);
    bool geschrieben = true;
    for (int i = 0; i < eintraege.size(); ++i) {
        const Optionen::Eintrag& e = eintraege[i];
        // INI_schreiben is called before the && is evaluated, so every entry is still tried after
        // one fails.
        geschrieben = INI_schreiben(e.abschnitt, e.schluessel, e.wert) && geschrieben;
        // After the eighteenth entry, Messautomatik, the chip card menu entries follow the new
        // switch.
        if (i + 1 == Optionen::kNachChipkarte) {
            Menue_aktivieren(QStringLiteral("mnuMessungChipkarte"), c.Chipkarte_aktiv);
            Menue_aktivieren(QStringLiteral("mnuRevisionNeuChipkarte"), c.Chipkarte_aktiv);
        } else if (i + 1 == Optionen::kNachGrenzen && !txtbuffer->text().trimmed().isEmpty()) {
            // After the twenty-fourth entry, c_max, a non-empty buffer field becomes the folder in
            // use, resolved against the program path; an empty field leaves that folder as it was.
            c.Pufferverzeichnis = Files::aufloesen(txtbuffer->text().trimmed(), G().Programmpfad);
        }
    }

    Chipkarte::Leserwahl leser;
    // With no option checked, no reader is written.
    leser.art = OptLeser[0]->isChecked()   ? Chipkarte::Leserwahl::Art::Simulation
                : OptLeser[1]->isChecked() ? Chipkarte::Leserwahl::Art::Pcsc
                                           : Chipkarte::Leserwahl::Art::Keine;
    leser.ordner = txtKartenordner->text();
    leser.pcscName = txtPcscLeser->text();
    geschrieben = Chipkarte::Leserwahl_schreiben(leser) && geschrieben;
    // One message covers every failed write.
    if (!geschrieben) {
        Log_schreiben(QStringLiteral("frmOptions: the settings file could not be written: ") + Einstellungsdatei());
        Dialoge::MsgBox(t("Opt_Inifehler") + u' ' + Einstellungsdatei(), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
    }
    // Qt's own texts (Yes/No, key names) follow the language like the program's texts.
    if (c.Sprache != m_zurueck->Sprache)
        Qt_Uebersetzung_laden(c.Sprache);

    // The bench row is stored with the controls as they stand.
    Bank_updaten(m_bank);
    if (w)
        w->t = 0;
    // The bench id is held as a double in the dialog and stored as a 32-bit whole number.
    c.BankID = static_cast<int32_t>(m_bank);
    // The language was compared with the snapshot above before this new snapshot replaces it; from
    // here on, Cancel returns to the applied state.
    Rueckkehrpunkt_nehmen();
    G().ablauf.Liveanzeige_aktiv = -1;
    // The main window's menus and tool-bar tips follow the language at Apply as at OK.
    if (Hauptfensterdienst* h = Messhauptfenster()) {
        // Pairs of tool-bar position and text key; positions not listed get no new tip.
        static constexpr std::array<std::pair<int, const char*>, 11> tipps{{
            {1, "Tb_Neu"}, {2, "Tb_Oeffnen"}, {3, "Tb_Standardtext"}, {5, "Tb_Adressen"}, {6, "Tb_Regler"},
            {7, "Tb_Wartungsliste"}, {8, "Tb_Word"}, {10, "Tb_Einstellungen"}, {11, "Tb_Kalibrierung"},
            {13, "Tb_Upload"}, {15, "Tb_Beenden"},
        }};
        for (const auto& [position, key] : tipps)
            if (QAction* a = h->TbarKnopf(position))
                a->setToolTip(t(key));
        h->Menu_Uebersetzen();
    }
}

void frmOptions::cmdOK_Click()
{
    if (!grenzenPruefen())
        return;
    // A timing field with the focus is left by pressing OK: its check comes first.
    if (QLineEdit* f = qobject_cast<QLineEdit*>(focusWidget()); f && (f == ivl || f == SRate || f == txttiv)) {
        if (!feldVerlassen(f))
            return;
    }
    // The limits passed just above, so Apply runs through.
    cmdApply_Click();
    // Set before done, so the fields losing the focus as the dialog hides run no check.
    m_beendet = true;
    done(QDialog::Accepted);
    Messfenster* w = fenster1();
    if (!w)
        return;
    // On the first run Timer2 is left running; otherwise it is stopped before window 1 is
    // unloaded.
    if (!mnuErstesMal && w->Timer2)
        w->Timer2->stop();
    Fenster_entladen(w);
}

void frmOptions::cmdCancel_Click()
{
    Einstellungen& c = G().cfg;
    MessGemeinsam& m = G().mess;
    const Rueckkehrpunkt& z = *m_zurueck;
    // Puts back every shared value the controls may have changed since the last load or Apply.
    c.Banktyp = z.Banktyp;
    c.Tvcomport = z.Tvcomport;
    c.Sprache = z.Sprache;
    m.GWL = z.GWL;
    m.oskala = z.oskala;
    m.EPVL = z.EPVL;
    m.PortBasis = z.PortBasis;
    m.DAWandlerTyp = z.DAWandlerTyp;
    c.Chipkarte_aktiv = z.Chipkarte_aktiv;
    c.Messautomatik = z.Messautomatik;
    c.Cpoint = z.Cpoint;
    c.ChipkartenPort = z.ChipkartenPort;
    c.Default_a_max = z.a_max;
    c.Default_a_min = z.a_min;
    c.Default_b_max = z.b_max;
    c.Default_b_min = z.b_min;
    c.Default_c_max = z.c_max;
    c.Default_c_min = z.c_min;
    if (Hauptfensterdienst* h = Messhauptfenster())
        h->Tbar_zeigen(z.Toolbar);
    Messfenster* w = fenster1();
    // The timing goes back only with window 1 and a positive sample count, because MWL divides iv
    // by sr: 12000 and 6 give MWL_text(2000).
    if (w && z.sr > 0) {
        QString iv = QString::number(z.iv);
        QString mwl = MWL_text(static_cast<double>(z.iv) / z.sr);
        QString sr = QString::number(z.sr);
        w->ivl_aendern(iv, mwl, sr);
        w->tiv = z.tiv;
    }
    // Set before done, so hiding the dialog runs no field check.
    m_beendet = true;
    done(QDialog::Rejected);
    if (!w)
        return;
    // On the first run window 1 is unloaded; otherwise it measures again from t = 0 with the live
    // display and the loop on.
    if (mnuErstesMal) {
        Fenster_entladen(w);
        return;
    }
    w->t = 0;
    w->mess_init();
    G().ablauf.Liveanzeige_aktiv = -1;
    G().ablauf.Messschleife_aktiv = -1;
}

// Runs Cancel once; after OK or Cancel has set m_beendet, a later reject does nothing.
void frmOptions::reject()
{
    // Esc is Cancel.
    if (!m_beendet)
        cmdCancel_Click();
}

void frmOptions::closeEvent(QCloseEvent* e)
{
    // Closed from outside (window 1 went away): the dialog ends without Apply or Cancel.
    if (!m_beendet) {
        m_beendet = true;
        done(QDialog::Rejected);
    }
    // The close is always accepted.
    e->accept();
}

void frmOptions::fehler(const QString& was, const QString& grund)
{
    Log_schreiben(QStringLiteral("frmOptions: %1: %2").arg(was, grund));
    // Each error is logged, but only the first one per dialog is shown.
    if (m_fehlerGesagt)
        return;
    m_fehlerGesagt = true;
    Dialoge::MsgBox(t("Opt_Datenbankfehler") + u' ' + grund, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {},
                    this);
}

void frmOptions_zeigen()
{
    Hauptfensterdienst* h = Messhauptfenster();
    // A stack object run modally with exec; it is destroyed, and its database connection closed,
    // when this function returns.
    frmOptions f(h ? h->widget() : nullptr);
    f.exec();
}

void frmOptions_ErstesMal_zeigen()
{
    Hauptfensterdienst* h = Messhauptfenster();
    frmOptions f(h ? h->widget() : nullptr);
    // Set after the constructor has already loaded, so the flag affects only OK and Cancel.
    f.mnuErstesMal = true;
    f.exec();
}
