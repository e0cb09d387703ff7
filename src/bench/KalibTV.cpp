/*
 * Calibration window of a Tornavix bench. It has six sensor rows, each with a factor field and
 * live counts and values; three of the rows also have a zero-count field. A radio group picks
 * which of four rows feeds the third sensor channel, and labels show the electronics' pump values.
 * The controls are always built, but laden runs only when the configured bench type is not 0. Once
 * loaded, Timer1 polls the electronics until six queries have been sent, storing the answers as
 * pump values, and afterwards takes live counts from window 1 into the rows. Take over writes the
 * fields to the settings file, window 1, the globals and the bench row; Save does the same and
 * then closes.
 */
#include "bench/KalibTV.h"

#include "bench/Bankrepository.h"
#include "bench/Kalibrierung.h"
#include "bench/Optionen.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Feldpruefung.h"
#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using Sprache::t;

namespace {

const QString kTornavix = QStringLiteral("Tornavix");
const QString kMessung = QStringLiteral("Messung");

// Settings keys of the nine factor and zero-count fields, in the order Take over writes them.
const char* const kFaktorSchluessel[6] = {"t1", "t2", "t3", "t4", "t5", "t6"};
const char* const kNullSchluessel[3] = {"t4b", "t5b", "t6b"};
// Keys of the three pump values, in the order of lblCV, lblCP, lblCO and m_pumpe.
const char* const kPumpenSchluessel[3] = {"CV", "CP", "CO"};
// What a factor field holds when neither the settings file nor window 1 has a number.
constexpr float kFaktorVorgabe[6] = {0.03f, 0.008f, 0.08f, 1, 1, 1};

} // namespace

KalibTV::KalibTV(Messfenster* fenster1, QWidget* parent)
    : Kalibrierfenster(fenster1, "KalibTV", parent)
{
    steuerelementeAnlegen();
    // With bench type 0 nothing is loaded and the timer never starts; m_repo stays empty, which
    // cmdUebernehmen_Click checks before writing the bench row.
    if (G().cfg.Banktyp != 0)
        laden();
}

KalibTV::~KalibTV()
{
    // The bench statements go before the connection they run on.
    m_repo.reset();
    m_db.reset();
}

void KalibTV::steuerelementeAnlegen()
{
    auto* haupt = new QVBoxLayout(this);
    const auto label = [this](const QString& name, const QString& t = {}) {
        auto* l = new QLabel(t, this);
        // Unnamed labels keep an empty object name.
        if (!name.isEmpty())
            l->setObjectName(name);
        return l;
    };
    // Read-only fields show the counts and values the code writes; editable ones take the factors.
    const auto feld = [this](const QString& name, bool nurLesen) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setReadOnly(nurLesen);
        f->setMinimumWidth(90);
        f->setMaximumWidth(110);
        f->setAlignment(Qt::AlignRight);
        return f;
    };

    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(8);
    raster->setVerticalSpacing(3);
    lblSensor3 = label(QStringLiteral("lblSensor3"), QStringLiteral("als 3. Sensor"));
    raster->addWidget(lblSensor3, 0, 7, Qt::AlignCenter);

    const char* zaehlerNamen[6] = {"txttvNiedrigC", "txttvMittelC", "txttvVolC",
                                   "txttvhochC",    "txttvSens5C",  "txttvSens6C"};
    const char* wertNamen[6] = {"txttvNiedrig", "txttvMittel", "txttvVol", "txttvHoch", "txttvSens5", "txttvSens6"};
    lblAtemwegssensor = label(QStringLiteral("lblAtemwegssensor"));
    lblMitteldrucksensor = label(QStringLiteral("lblMitteldrucksensor"));
    lblVolume = label(QStringLiteral("lblVolume"));
    lblFlaschendruck = label(QStringLiteral("lblFlaschendruck"));
    txtSensor5bez = feld(QStringLiteral("txtSensor5bez"), false);
    txtSensor6bez = feld(QStringLiteral("txtSensor6bez"), false);
    // The sensor 5 and 6 name fields sit in the title column and stretch, unlike the narrow number
    // fields.
    for (QLineEdit* f : {txtSensor5bez, txtSensor6bez}) {
        f->setAlignment(Qt::AlignLeft);
        f->setMaximumWidth(QWIDGETSIZE_MAX);
        f->setMinimumWidth(150);
    }
    txtSensor5bez->setPlaceholderText(QStringLiteral("Sensor 5 (AUX Pin 7)"));
    txtSensor6bez->setPlaceholderText(QStringLiteral("Sensor 6 (AUX Pin 5)"));
    Label7 = label(QStringLiteral("Label7"), QStringLiteral("mbar"));
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("bar"));
    lbllitre = label(QStringLiteral("lbllitre"), QStringLiteral("ltr."));
    lblFdruckEinheit = label(QStringLiteral("lblFdruckEinheit"), QStringLiteral("bar"));
    ComSensor5Einheit = new QComboBox(this);
    ComSensor5Einheit->setObjectName(QStringLiteral("ComSensor5Einheit"));
    ComSensor6Einheit = new QComboBox(this);
    ComSensor6Einheit->setObjectName(QStringLiteral("ComSensor6Einheit"));
    for (QComboBox* c : {ComSensor5Einheit, ComSensor6Einheit}) {
        // Editable with NoInsert, so a unit can be typed without being added to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(80);
    }
    lbltvt4b = label(QStringLiteral("lbltvt4b"), QStringLiteral("0 bar ="));
    lbltvt5b = label(QStringLiteral("lbltvt5b"), QStringLiteral("0 bar ="));
    lbltvt6b = label(QStringLiteral("lbltvt6b"), QStringLiteral("0 bar ="));
    m_wahl = new QButtonGroup(this);

    QWidget* titel[6] = {lblAtemwegssensor, lblMitteldrucksensor, lblVolume, lblFlaschendruck, txtSensor5bez,
                         txtSensor6bez};
    QWidget* einheit[6] = {Label7, Label9, lbllitre, lblFdruckEinheit, ComSensor5Einheit, ComSensor6Einheit};
    QLabel* nullLabel[3] = {lbltvt4b, lbltvt5b, lbltvt6b};
    // Row 0 holds the third-sensor heading, so sensor rows start at 1; each sensor takes two grid
    // rows, with a spacer row before every sensor but the first.
    int zeile = 1;
    for (int r = 0; r < 6; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (r > 0)
            raster->setRowMinimumHeight(zeile++, 6);
        raster->addWidget(titel[r], zeile, 0);
        lblKalibrierungsfaktor[i] = label(QStringLiteral("lblKalibrierungsfaktor%1").arg(r), QStringLiteral("Kalibrierungsfaktor:"));
        raster->addWidget(lblKalibrierungsfaktor[i], zeile, 1);
        txttvt[i] = feld(QStringLiteral("txttvt%1").arg(r + 1), false);
        raster->addWidget(txttvt[i], zeile, 2);
        // Only rows 3 to 5 have a zero-count field, stored in txttvtb[r-3].
        if (r >= 3) {
            const auto b = static_cast<std::size_t>(r - 3);
            raster->addWidget(nullLabel[b], zeile, 3, Qt::AlignRight);
            txttvtb[b] = feld(QStringLiteral("txttvt%1b").arg(r + 1), false);
            raster->addWidget(txttvtb[b], zeile, 4);
            raster->addWidget(label({}, QStringLiteral("Counts")), zeile, 5);
        }
        // Rows 2 to 5 get a radio button; its id r-2, from 0 to 3, is the value stored in
        // Sensor3Wahl.
        if (r >= 2) {
            auto* op = new QRadioButton(this);
            op->setObjectName(QStringLiteral("OpSens3_%1").arg(r - 2));
            OpSens3[static_cast<std::size_t>(r - 2)] = op;
            m_wahl->addButton(op, r - 2);
            // The button spans both grid rows of its sensor.
            raster->addWidget(op, zeile, 7, 2, 1, Qt::AlignCenter);
        }
        ++zeile;
        lblCounts[i] = label(QStringLiteral("lblCounts%1").arg(r), QStringLiteral("Counts ="));
        raster->addWidget(lblCounts[i], zeile, 1, Qt::AlignRight);
        txtZaehler[i] = feld(QLatin1String(zaehlerNamen[r]), true);
        raster->addWidget(txtZaehler[i], zeile, 2);
        raster->addWidget(label({}, QStringLiteral("=")), zeile, 3, Qt::AlignRight);
        txtWert[i] = feld(QLatin1String(wertNamen[r]), true);
        raster->addWidget(txtWert[i], zeile, 4);
        raster->addWidget(einheit[r], zeile, 5, 1, 2);
        ++zeile;
    }
    raster->setColumnStretch(6, 1);
    haupt->addLayout(raster);

    // The electronics' pump values (shown in debug mode).
    auto* pumpe = new QHBoxLayout;
    const char* pumpNamen[3] = {"Pumpvolumen", "Pumpperiode", "Totvolumen"};
    lblCV = label(QStringLiteral("lblCV"));
    lblCP = label(QStringLiteral("lblCP"));
    lblCO = label(QStringLiteral("lblCO"));
    QLabel* werte[3] = {lblCV, lblCP, lblCO};
    for (int k = 0; k < 3; ++k) {
        lblPumpe[static_cast<std::size_t>(k)] = label(QStringLiteral("lblPumpe%1").arg(k), QLatin1String(pumpNamen[k]));
        pumpe->addWidget(lblPumpe[static_cast<std::size_t>(k)]);
        werte[k]->setMinimumWidth(50);
        pumpe->addWidget(werte[k]);
        // The pump labels start hidden, and laden shows them only in debug mode.
        lblPumpe[static_cast<std::size_t>(k)]->setVisible(false);
        werte[k]->setVisible(false);
    }
    pumpe->addStretch(1);
    haupt->addLayout(pumpe);

    CmdTV = Fensterbau::knopf(this, "CmdTV", QStringLiteral("&Prüfbank starten"));
    // Only CmdTV reacts to Enter; the other buttons below have autoDefault turned off.
    CmdTV->setDefault(true);
    CmdTV->setAutoDefault(true);
    Speichern = Fensterbau::knopf(this, "Speichern", QStringLiteral("&Speichern"));
    cmdUebernehmen = Fensterbau::knopf(this, "cmdUebernehmen", QStringLiteral("&Übernehmen"));
    CmdAbbrechen = Fensterbau::knopf(this, "CmdAbbrechen", QStringLiteral("&Abbruch"));
    for (QPushButton* k : {Speichern, cmdUebernehmen, CmdAbbrechen})
        k->setAutoDefault(false);
    haupt->addSpacing(8);
    haupt->addLayout(Fensterbau::knopfleiste({CmdTV}, {Speichern, cmdUebernehmen, CmdAbbrechen}));

    Timer1 = Fensterbau::takt(this, "Timer1", 500);

    connect(Timer1, &QTimer::timeout, this, &KalibTV::Timer1_Timer);
    connect(CmdTV, &QPushButton::clicked, this, &KalibTV::CmdTV_Click);
    connect(Speichern, &QPushButton::clicked, this, &KalibTV::Speichern_Click);
    connect(cmdUebernehmen, &QPushButton::clicked, this, [this] { cmdUebernehmen_Click(); });
    connect(CmdAbbrechen, &QPushButton::clicked, this, &QWidget::close);
    // Sensor3Wahl changes only on a click, so a value from the settings outside 0..3 lasts until a
    // button is clicked.
    connect(m_wahl, &QButtonGroup::idClicked, this, [this](int i) { Sensor3Wahl = i; });
    // The zero-count label follows the unit as typed or picked: unit "mA" gives "0 mA =".
    connect(ComSensor5Einheit, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { lbltvt5b->setText(QStringLiteral("0 ") + t + QStringLiteral(" =")); });
    connect(ComSensor6Einheit, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { lbltvt6b->setText(QStringLiteral("0 ") + t + QStringLiteral(" =")); });
    // Factor and zero-count fields share one check, which is that the text reads as a number.
    for (QLineEdit* f : txttvt)
        new Feldpruefung(f, [this, f] { return faktorfeldPruefen(f); });
    for (QLineEdit* f : txttvtb)
        new Feldpruefung(f, [this, f] { return faktorfeldPruefen(f); });
    Feldpruefung::ohnePruefung(CmdAbbrechen);
}

void KalibTV::laden()
{
    m_db = std::make_unique<EigeneVerbindung>();
    // A failed connection is only logged and the repository is created on it anyway; if Einheiten
    // then fails, the unit lists stay empty.
    if (!m_db->offen())
        Log_schreiben(QStringLiteral("KalibTV: no database connection"));
    m_repo = std::make_unique<Bankrepository>(m_db->db());

    // Fields start with the settings texts as stored, which may be empty or not numbers; factor
    // fields without a number are filled further down.
    for (std::size_t i = 0; i < 6; ++i)
        txttvt[i]->setText(INI_lesen(kTornavix, QLatin1String(kFaktorSchluessel[i]), {}));
    for (std::size_t i = 0; i < 3; ++i)
        txttvtb[i]->setText(INI_lesen(kTornavix, QLatin1String(kNullSchluessel[i]), {}));
    const std::array<QLabel*, 3> pumpe{lblCV, lblCP, lblCO};
    for (std::size_t i = 0; i < pumpe.size(); ++i) {
        const QString text = INI_lesen(kTornavix, QLatin1String(kPumpenSchluessel[i]), {});
        pumpe[i]->setText(text);
        // A pump text that is not a number leaves that entry of m_pumpe empty, and Take over then
        // does not write it back.
        if (const auto v = Kalibrierung::Zahl_lesen(text))
            m_pumpe[i] = static_cast<float>(*v);
    }
    // Only the dead volume CO falls back to 0; CV and CP may stay empty.
    if (!m_pumpe[2]) {
        m_pumpe[2] = 0.0f;
        lblCO->setText(QStringLiteral("0"));
    }

    if (G().cfg.Einheitenfaktor > 1) {
        Label7->setText(QStringLiteral("mpsi"));
        Label9->setText(QStringLiteral("psi"));
        lblFdruckEinheit->setText(QStringLiteral("psi"));
        // Only the fourth row's zero label is switched to psi; rows 5 and 6 follow their unit
        // boxes.
        lbltvt4b->setText(QStringLiteral("0 psi"));
    }
    txtSensor5bez->setText(INI_lesen(kTornavix, QStringLiteral("Sensor5bez"), {}));
    txtSensor6bez->setText(INI_lesen(kTornavix, QStringLiteral("Sensor6bez"), {}));

    const std::optional<QStringList> einheiten = m_repo->Einheiten();
    const std::pair<QComboBox*, const char*> combos[2] = {{ComSensor5Einheit, "Sensor5einheit"},
                                                          {ComSensor6Einheit, "Sensor6einheit"}};
    for (const auto& [c, schluessel] : combos) {
        if (einheiten)
            c->addItems(*einheiten);
        // Index -1 followed by the edit text shows the stored unit even when it is not in the
        // list.
        c->setCurrentIndex(-1);
        c->setEditText(INI_lesen(kTornavix, QLatin1String(schluessel), {}));
    }
    // The labels are set here from the loaded combo texts, so they match the units just filled in.
    lbltvt5b->setText(QStringLiteral("0 ") + ComSensor5Einheit->currentText() + QStringLiteral(" ="));
    lbltvt6b->setText(QStringLiteral("0 ") + ComSensor6Einheit->currentText() + QStringLiteral(" ="));

    const auto wahl = Kalibrierung::Zahl_lesen(INI_lesen(kTornavix, QStringLiteral("Sensor3"), {}));
    // A missing or unreadable setting gives choice 0, the volume row; a number outside 0..3 checks
    // no button.
    Sensor3Wahl = wahl ? static_cast<int>(*wahl) : 0;
    if (Sensor3Wahl >= 0 && Sensor3Wahl <= 3)
        OpSens3[static_cast<std::size_t>(Sensor3Wahl)]->setChecked(true);

    lblAtemwegssensor->setText(t("Kalib_Atem"));
    lblMitteldrucksensor->setText(t("Kalib_Mittel"));
    CmdAbbrechen->setText(t("Kalib_Abbruch"));
    cmdUebernehmen->setText(t("KalibTV_Uebernehmen"));
    Speichern->setText(t("Kalib_Speichern"));
    setWindowTitle(t("KalibTV"));
    CmdTV->setText(t("MESS_Beatmung"));
    lblVolume->setText(t("Kalib_Volumen"));
    lblFlaschendruck->setText(t("Kalib_Fl"));
    for (QLabel* l : lblKalibrierungsfaktor)
        l->setText(t("KalibTV_Kbfaktor"));

    if (G().ablauf.debugModus) {
        for (QLabel* l : {lblCV, lblCP, lblCO, lblPumpe[0], lblPumpe[1], lblPumpe[2]})
            l->setVisible(true);
    }

    // Window 1 keeps off the serial input while this window polls the electronics.
    m_elektronikBereit = m_w1 && m_w1->tvmess != 0;
    // m_elektronikBereit, set just above from window 1's tvmess before the poll phase clears it,
    // is read later by CmdTV_Click; geraet() needs the lease held in m_leihe.
    m_leihe = Messplatz_holen().ausleihen(Messplatz::Sperre::tvmess, this);
    Messfenster* w = m_w1;
    // Window 1's pause button stays disabled while this window is loaded; zurueckgeben enables it
    // again.
    if (w && w->pause)
        w->pause->setEnabled(false);
    const std::array<float, 6> faktor1 = w ? std::array<float, 6>{w->tvt1, w->tvt2, w->tvt3, w->tvt4, w->tvt5, w->tvt6}
                                           : std::array<float, 6>{};
    // A factor the settings gave as a number is kept; any other takes window 1's factor, or
    // kFaktorVorgabe when there is no window 1.
    for (std::size_t i = 0; i < 6; ++i) {
        if (Kalibrierung::Zahl_lesen(txttvt[i]->text()))
            continue;
        txttvt[i]->setText(Optionen::Single_text(w ? faktor1[i] : kFaktorVorgabe[i]));
    }
    // The start button copies window 1's caption so both show the same state.
    if (w && w->start)
        CmdTV->setText(w->start->text());
    // The poll phase starts from the first query each time the window loads.
    Abfragezaehler = 0;

    adjustSize();
    Einzelfenster::bildschirmmitte(this);
    Timer1->start();
}

MessGeraet* KalibTV::geraet() const
{
    // Only the electronics of the ordinary window 1 this window works with: while another window
    // holds the bench, nothing is read or sent.
    if (!m_leihe || !m_w1 || Messplatz_holen().fenster() != m_w1.data())
        return nullptr;
    return m_leihe->geraet();
}

void KalibTV::ButtonsSetzen(bool vis)
{
    // Only the first two rows, airway and middle pressure, have their counts, values and unit
    // labels toggled.
    for (std::size_t i = 0; i < 2; ++i) {
        txtZaehler[i]->setVisible(vis);
        txtWert[i]->setVisible(vis);
        lblCounts[i]->setVisible(vis);
    }
    Label7->setVisible(vis);
    Label9->setVisible(vis);
}

void KalibTV::Messwerte_aufnehmen()
{
    Messfenster* w = m_w1;
    if (!w)
        return;
    // Window 1 fills four sensor readings, which Zaehlwerte turns into six row counts.
    std::array<float, 4> sensoren{};
    w->TvWerteuebergabe(sensoren);
    const auto zaehler = Kalibrierung::Zaehlwerte(*w, sensoren);

    Kalibrierung::Faktoren f;
    for (std::size_t i = 0; i < 6; ++i)
        f.t[i] = Kalibrierung::Zahl_lesen(txttvt[i]->text());
    for (std::size_t i = 0; i < 3; ++i)
        f.tb[i] = Kalibrierung::Zahl_lesen(txttvtb[i]->text());
    // A missing dead volume counts as 0.
    f.CO = m_pumpe[2].value_or(0.0f);

    const float ef = G().cfg.Einheitenfaktor;
    for (std::size_t i = 0; i < 6; ++i) {
        // A row whose factor in window 1 is 0 keeps its last counts, and its value follows them.
        if (zaehler[i])
            txtZaehler[i]->setText(Optionen::Single_text(*zaehler[i]));
        // A row with no count this tick uses the number already in its counts field, and if that
        // field is empty the row is skipped.
        const auto z = zaehler[i] ? std::optional<double>(*zaehler[i]) : Kalibrierung::Zahl_lesen(txtZaehler[i]->text());
        if (!z)
            continue;
        // When no value results, the row keeps its previous value text.
        if (const auto wert = Kalibrierung::Zeilenwert(static_cast<int>(i), *z, f, ef))
            txtWert[i]->setText(Kalibrierung::Zeilenwert_text(static_cast<int>(i), *wert));
    }
}

void KalibTV::Timer1_Timer()
{
    Messfenster* w = m_w1;
    // Nothing happens while the live display is off (0) or when window 1 or its start button is
    // missing.
    if (G().ablauf.Liveanzeige_aktiv == 0 || !w || !w->start)
        return;
    // tvmess is set to -1 so window 1 reads the frames again; the poll branch's 0 keeps it off
    // them.
    if (w->start->text() != t("Mess_Beatmung")) {
        // The simulator breathes: window 1 reads the frames, this window shows its values.
        w->tvmess = -1;
        Messwerte_aufnehmen();
        return;
    }
    CmdTV->setText(w->start->text());
    // Abfragezaehler counts successful sends: queries 0 to 5 go out one per tick, and after the
    // sixth the window stays on live values.
    if (Abfragezaehler <= 5) {
        w->tvmess = 0;
        MessGeraet* g = geraet();
        if (!g)
            return;
        // Each tick first reads any answer to the previous query and then sends the next one.
        if (const auto a = Kalibrierung::Antwort_lesen(g->allesLesen())) {
            // An answer that is neither CV nor CP is stored as CO.
            const std::size_t i = a->art == Kalibrierung::Abfrageantwort::Art::CV   ? 0
                                  : a->art == Kalibrierung::Abfrageantwort::Art::CP ? 1
                                                                                    : 2;
            m_pumpe[i] = a->wert;
            std::array<QLabel*, 3>{lblCV, lblCP, lblCO}[i]->setText(a->text);
        }
        // A failed send leaves the counter as it is, so the same query goes out again on the next
        // tick.
        if (g->senden(Kalibrierung::Abfragebefehl(Abfragezaehler)))
            ++Abfragezaehler;
    } else {
        w->tvmess = -1;
        Messwerte_aufnehmen();
    }
}

void KalibTV::CmdTV_Click()
{
    // Only the idle caption is switched here, to the off caption.
    if (CmdTV->text() == t("MESS_Beatmung"))
        CmdTV->setText(t("MESS_BeatmungAus"));
    // The count rows become visible on the first click.
    ButtonsSetzen(true);
    if (Messfenster* w = m_w1) {
        // Window 1 drives only electronics it knows to be ready; the poll phase keeps its flag
        // cleared, so it gets it back from the start-up for the drive.
        if (m_elektronikBereit)
            w->tvmess = -1;
        w->start_Click();
    }
}

QString KalibTV::feldname(const QLineEdit* feld) const
{
    const std::array<const QWidget*, 6> titel{lblAtemwegssensor, lblMitteldrucksensor, lblVolume, lblFlaschendruck,
                                              txtSensor5bez, txtSensor6bez};
    const std::array<const QLabel*, 3> nullLabel{lbltvt4b, lbltvt5b, lbltvt6b};
    const auto zeile = [&](std::size_t r) {
        // Title rows 0 to 3 are labels; rows 4 and 5 are the name fields, whose placeholder text
        // is used when they are left blank.
        if (const auto* l = qobject_cast<const QLabel*>(titel[r]))
            return l->text();
        const auto* e = static_cast<const QLineEdit*>(titel[r]);
        return e->text().trimmed().isEmpty() ? e->placeholderText() : e->text();
    };
    for (std::size_t r = 0; r < 6; ++r) {
        if (txttvt[r] == feld)
            return Feldpruefung::feldname({zeile(r), lblKalibrierungsfaktor[r]->text()});
        if (r >= 3 && txttvtb[r - 3] == feld)
            return Feldpruefung::feldname({zeile(r), nullLabel[r - 3]->text()});
    }
    // A field that is in no row gives an empty name.
    return {};
}

bool KalibTV::faktorfeldPruefen(QLineEdit* feld)
{
    if (Kalibrierung::Zahl_lesen(feld->text()))
        return true;
    Dialoge::MsgBox(Feldpruefung::keineZahl(feldname(feld)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    // Focus is set after the current event is handled, so the focus change already under way does
    // not override it.
    QTimer::singleShot(0, feld, [feld] { feld->setFocus(Qt::OtherFocusReason); });
    return false;
}

bool KalibTV::cmdUebernehmen_Click()
{
    // Every factor and zero count must be a number before anything is written.
    std::array<QLineEdit*, 9> felder{txttvt[0], txttvt[1], txttvt[2],  txttvt[3], txttvtb[0],
                                     txttvt[4], txttvtb[1], txttvt[5], txttvtb[2]};
    std::array<double, 9> zahl{};
    for (std::size_t i = 0; i < felder.size(); ++i) {
        const auto v = Kalibrierung::Zahl_lesen(felder[i]->text());
        if (!v) {
            Dialoge::MsgBox(Feldpruefung::keineZahl(feldname(felder[i])), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins,
                            {}, this);
            felder[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
        zahl[i] = *v;
    }
    // The key order matches felder above, with each zero count after its factor: index 4 is
    // txttvtb[0] under key t4b.
    const char* schluessel[9] = {"t1", "t2", "t3", "t4", "t4b", "t5", "t5b", "t6", "t6b"};
    Messfenster* w = m_w1;
    std::array<float*, 9> ziel{};
    // Without window 1 every pointer in ziel stays null, and only the settings are written.
    if (w)
        ziel = {&w->tvt1, &w->tvt2, &w->tvt3, &w->tvt4, &w->tvt4b, &w->tvt5, &w->tvt5b, &w->tvt6, &w->tvt6b};
    // The settings file takes the numbers in plain digits, never the boxes' regional texts: its
    // code page holds no Arabic digits, and its readers take no regional signs.
    for (std::size_t i = 0; i < felder.size(); ++i) {
        INI_schreiben(kTornavix, QLatin1String(schluessel[i]), INI_zahl(zahl[i]));
        if (ziel[i])
            *ziel[i] = static_cast<float>(zahl[i]);
    }
    // Pump values read neither from the settings nor from the electronics stay unwritten.
    for (std::size_t i = 0; i < m_pumpe.size(); ++i)
        if (m_pumpe[i])
            INI_schreiben(kTornavix, QLatin1String(kPumpenSchluessel[i]), INI_zahl(*m_pumpe[i]));
    if (w)
        w->tvtCO = m_pumpe[2].value_or(0.0f);
    INI_schreiben(kTornavix, QStringLiteral("Sensor5einheit"), ComSensor5Einheit->currentText());
    INI_schreiben(kTornavix, QStringLiteral("Sensor5bez"), txtSensor5bez->text());
    INI_schreiben(kTornavix, QStringLiteral("Sensor6einheit"), ComSensor6Einheit->currentText());
    INI_schreiben(kTornavix, QStringLiteral("Sensor6bez"), txtSensor6bez->text());

    // A source the settings file named outside the four choices leaves the third channel as it is.
    if (Sensor3Wahl < 0 || Sensor3Wahl > 3)
        return true;
    INI_schreiben(kTornavix, QStringLiteral("Sensor3"), QString::number(Sensor3Wahl));
    QString bez, einheit;
    // Choice 3 falls to default, the sixth sensor.
    switch (Sensor3Wahl) {
    case 0:
        bez = lblVolume->text();
        einheit = lbllitre->text();
        break;
    case 1:
        bez = lblFlaschendruck->text();
        einheit = lblFdruckEinheit->text();
        break;
    case 2:
        bez = txtSensor5bez->text();
        einheit = ComSensor5Einheit->currentText();
        break;
    default:
        bez = txtSensor6bez->text();
        einheit = ComSensor6Einheit->currentText();
        break;
    }
    // The choice goes to the globals, window 1, the settings and the bench row, in that order; a
    // failed row update is only logged, and Take over still reports success.
    G().mess.Sensor3bez = bez;
    G().mess.Sensor3Einheit = einheit;
    if (w) {
        w->tvSensor3 = static_cast<int16_t>(Sensor3Wahl);
        w->Sensor3Setzen(bez, einheit);
    }
    INI_schreiben(kMessung, QStringLiteral("Sensor3bez"), bez);
    INI_schreiben(kMessung, QStringLiteral("Sensor3einheit"), einheit);
    QString fehler;
    if (m_repo && !m_repo->Sensor3_setzen(G().cfg.BankID, bez, einheit, &fehler))
        Log_schreiben(QStringLiteral("KalibTV: Baenke not updated: ") + fehler);
    return true;
}

void KalibTV::Speichern_Click()
{
    // The window closes only when Take over accepted every field.
    if (cmdUebernehmen_Click())
        close();
}

void KalibTV::anhalten()
{
    Timer1->stop();
}

void KalibTV::zurueckgeben()
{
    // This enables the pause button that laden disabled.
    if (Messfenster* w = m_w1; w && w->pause)
        w->pause->setEnabled(true);
}
