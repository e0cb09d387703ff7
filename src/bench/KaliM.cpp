/*
 * Calibration window of a converter bench. Each of three channels has two points, each a voltage
 * (Text1..Text6) and a value (Text7..Text12), and the sweep and cycle timing fields belong to
 * window 1. The constructor builds the controls and then fills them from the global calibration
 * values and the settings file. Timer1 then reads the voltage of each channel window 1 shows into
 * LetzteSpannung, writes it onto that channel's buttons and shows the value the two points give.
 * Saving checks every field, writes the globals and the settings, pushes the timing into window 1
 * and closes.
 */
#include "bench/KaliM.h"

#include "bench/Kalibrierung.h"
#include "bench/Optionen.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Einzelfenster.h"
#include "core/Feldpruefung.h"
#include "core/Fensterbau.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Kalibrierwerte.h"
#include "devices/Umio.h"
#include "measure/Messfenster.h"
#include "platform/Clock.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using Sprache::t;

namespace {

// A whole number of a timing field (CInt of the typed number); `sonst` when it is none.
int32_t ganzzahl(const QString& t, int32_t sonst)
{
    // Timing fields use the same number reader as the calibration fields; a number beyond the
    // int32 range returns sonst instead of overflowing the cast.
    const auto v = Kalibrierung::Zahl_lesen(t);
    if (!v || std::fabs(*v) > 2147483647.0)
        return sonst;
    return static_cast<int32_t>(Zahlen::runden(*v));
}

// Values show three decimals with thousands grouping, voltages three decimals without it.
const QString kWertmuster = QStringLiteral("#,##0.000");
const QString kSpannungsmuster = QStringLiteral("#0.000");

} // namespace

KaliM::KaliM(Messfenster* fenster1, QWidget* parent)
    : Kalibrierfenster(fenster1, "KaliM", parent)
{
    // The controls must exist before laden fills them.
    steuerelementeAnlegen();
    laden();
}

KaliM::~KaliM() = default;

void KaliM::steuerelementeAnlegen()
{
    auto* haupt = new QVBoxLayout(this);
    // Each field is stored in Text under its index, so all later code addresses fields by number.
    const auto feld = [this](int i) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QStringLiteral("Text%1").arg(i));
        f->setMinimumWidth(90);
        Text[static_cast<std::size_t>(i)] = f;
        return f;
    };
    const auto knopf = [this](const QString& name) {
        auto* k = new QPushButton(this);
        k->setObjectName(name);
        k->setMinimumWidth(80);
        return k;
    };
    const auto label = [this](const QString& name, const QString& t = {}) {
        auto* l = new QLabel(t, this);
        l->setObjectName(name);
        return l;
    };

    // One block per channel: point a above point b, the live value at the right.
    struct Block
    {
        QLabel** titel;
        const char* titelName;
        QPushButton** a;
        QPushButton** b;
        const char* aName;
        const char* bName;
        QLabel** einheitA;
        QLabel** einheitB;
        const char* eaName;
        const char* ebName;
        const char* einheit;
        QLabel** live;
        const char* liveName;
    };
    // Pointers to members let one loop create and store the controls of all three channels; the
    // third channel has no fixed unit, and laden fills its unit labels from the settings.
    const Block bloecke[3] = {
        {&lblAtemwegssensor, "lblAtemwegssensor", &CmdAwd1, &CmdAwd2, "CmdAwd1", "CmdAwd2", &Label7, &Label8, "Label7",
         "Label8", "mbar", &Label16, "Label16"},
        {&lblMitteldrucksensor, "lblMitteldrucksensor", &CmdMwd1, &CmdMwd2, "CmdMwd1", "CmdMwd2", &Label9, &Label10,
         "Label9", "Label10", "bar", &Label17, "Label17"},
        {&LblSensor3bez, "LblSensor3bez", &CmdSens31, &CmdSens32, "CmdSens31", "CmdSens32", &lblSensor3Einheit[0],
         &lblSensor3Einheit[1], "lblSensor3Einheit0", "lblSensor3Einheit1", "", &Label18, "Label18"},
    };
    auto* raster = new QGridLayout;
    raster->setHorizontalSpacing(8);
    int zeile = 0;
    for (int k = 0; k < 3; ++k) {
        const Block& b = bloecke[k];
        *b.titel = label(QLatin1String(b.titelName));
        QFont fett = (*b.titel)->font();
        fett.setBold(true);
        (*b.titel)->setFont(fett);
        // Each title spans all six columns on its own row, above the two point rows.
        raster->addWidget(*b.titel, zeile++, 0, 1, 6);
        for (int p = 0; p < 2; ++p) {
            QPushButton* kn = knopf(QLatin1String(p == 0 ? b.aName : b.bName));
            (p == 0 ? *b.a : *b.b) = kn;
            QLabel* einheit = label(QLatin1String(p == 0 ? b.eaName : b.ebName), QLatin1String(b.einheit));
            einheit->setMinimumWidth(40);
            (p == 0 ? *b.einheitA : *b.einheitB) = einheit;
            raster->addWidget(kn, zeile, 0);
            // For channel k and point p the voltage field is Text[1+2k+p] and the value field
            // Text[7+2k+p]; point b of the middle channel is Text4 and Text10.
            raster->addWidget(feld(1 + 2 * k + p), zeile, 1);
            raster->addWidget(label({}, QStringLiteral(" V  =")), zeile, 2);
            raster->addWidget(feld(7 + 2 * k + p), zeile, 3);
            raster->addWidget(einheit, zeile, 4);
            ++zeile;
        }
        *b.live = label(QLatin1String(b.liveName));
        (*b.live)->setMinimumWidth(80);
        (*b.live)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont gross = (*b.live)->font();
        gross.setPointSizeF(gross.pointSizeF() * 1.4);
        gross.setBold(true);
        (*b.live)->setFont(gross);
        // The live label spans both point rows of its channel, and zeile-2 is the first of them.
        raster->addWidget(*b.live, zeile - 2, 5, 2, 1);
        // A spacer row goes only between channels, not after the last one.
        if (k < 2)
            raster->setRowMinimumHeight(zeile++, 8);
    }
    raster->setColumnStretch(5, 1);
    haupt->addLayout(raster);

    // The sweep timing.
    auto* zeit = new QGridLayout;
    lblSecProU = label(QStringLiteral("lblSecProU"), QStringLiteral("Sec. pro Umdrehung bestimmmen"));
    lblAktWert = label(QStringLiteral("lblAktWert"), QStringLiteral("Akt. Wert:"));
    lblIntervall = label(QStringLiteral("lblIntervall"), QStringLiteral("Intervall:"));
    // These start texts are the same as the ones CmdSUdefault_Click restores.
    txtSU = new QLineEdit(QStringLiteral("2400"), this);
    txtSU->setObjectName(QStringLiteral("txtSU"));
    txtiv = new QLineEdit(QStringLiteral("12000"), this);
    txtiv->setObjectName(QStringLiteral("txtiv"));
    for (QLineEdit* f : {txtSU, txtiv})
        f->setMaximumWidth(80);
    CmdSUdefault = knopf(QStringLiteral("CmdSUdefault"));
    CmdSUdefault->setText(QStringLiteral("Default"));
    CmdSecProU = knopf(QStringLiteral("CmdSecProU"));
    zeit->addWidget(lblSecProU, 0, 0, 1, 4);
    zeit->addWidget(lblAktWert, 1, 0);
    zeit->addWidget(txtSU, 1, 1);
    zeit->addWidget(label({}, QStringLiteral("[msec.]")), 1, 2);
    zeit->addWidget(CmdSecProU, 1, 3);
    zeit->addWidget(lblIntervall, 2, 0);
    zeit->addWidget(txtiv, 2, 1);
    zeit->addWidget(label({}, QStringLiteral("[msec.]")), 2, 2);
    zeit->addWidget(CmdSUdefault, 2, 3);
    zeit->setColumnStretch(4, 1);
    haupt->addSpacing(8);
    haupt->addLayout(zeit);

    CmdNullabgleich = knopf(QStringLiteral("CmdNullabgleich"));
    CmdDefault = knopf(QStringLiteral("CmdDefault"));
    Speichern = knopf(QStringLiteral("Speichern"));
    CmdAbbrechen = knopf(QStringLiteral("CmdAbbrechen"));
    haupt->addSpacing(8);
    haupt->addLayout(Fensterbau::knopfleiste({CmdNullabgleich, CmdDefault}, {Speichern, CmdAbbrechen}));

    Timer1 = Fensterbau::takt(this, "Timer1", 200);

    // Each live-voltage button copies its own caption into its field.
    const std::pair<QPushButton*, int> uebernahme[] = {{CmdAwd1, 1}, {CmdAwd2, 2}, {CmdMwd1, 3},
                                                       {CmdMwd2, 4}, {CmdSens31, 5}, {CmdSens32, 6}};
    // The caption is the voltage Timer1_Timer last wrote, so a click copies the last shown reading
    // into the voltage field of that point.
    for (const auto& [kn, i] : uebernahme) {
        QLineEdit* f = Text[static_cast<std::size_t>(i)];
        connect(kn, &QPushButton::clicked, this, [kn, f] { f->setText(kn->text()); });
    }
    Fensterbau::klicks(this, {{CmdNullabgleich, &KaliM::CmdNullabgleich_Click},
                              {CmdDefault, &KaliM::CmdDefault_Click},
                              {CmdSUdefault, &KaliM::CmdSUdefault_Click},
                              {CmdSecProU, &KaliM::CmdSecProU_Click},
                              {Speichern, &KaliM::Speichern_Click},
                              {CmdAbbrechen, &KaliM::CmdAbbrechen_Click}});
    connect(Timer1, &QTimer::timeout, this, &KaliM::Timer1_Timer);
    // Timing fields are checked against the sweep and cycle rules, the twelve calibration fields
    // only for being a number.
    for (QLineEdit* f : {txtiv, txtSU})
        new Feldpruefung(f, [this, f] { return zeitfeldPruefen(f); });
    for (int i = 1; i <= 12; ++i)
        new Feldpruefung(Text[static_cast<std::size_t>(i)], [this, i] { return kalibfeldPruefen(i); });
    Feldpruefung::ohnePruefung(CmdAbbrechen);
}

void KaliM::laden()
{
    const auto& kw = G().mess.Kalibrierwerte;
    const float ef = G().cfg.Einheitenfaktor;
    // Voltages are shown as stored; values are multiplied by Einheitenfaktor here and divided by
    // it again in Speichern_Click, so the stored values stay in the base unit.
    for (int i = 1; i <= 6; ++i)
        Text[static_cast<std::size_t>(i)]->setText(Kalibrierung::Zahltext(kw[static_cast<std::size_t>(i)]));
    for (int i = 7; i <= 12; ++i)
        Text[static_cast<std::size_t>(i)]->setText(Format(kw[static_cast<std::size_t>(i)] * ef, kWertmuster));
    // A factor above 1 switches the unit labels of the first two channels to psi units.
    if (ef > 1) {
        Label7->setText(QStringLiteral("mpsi"));
        Label8->setText(QStringLiteral("mpsi"));
        Label9->setText(QStringLiteral("psi"));
        Label10->setText(QStringLiteral("psi"));
    }
    // The name may carry its unit after "~" ("High Pressure~bar"), as the measurement windows
    // read it; the unit key, where set, goes first. The settings file stays as it is.
    QString bez3 = INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3bez"), {});
    QString einheit3 = INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3einheit"), {});
    // "High Pressure~bar" with no unit key shows "High Pressure" and unit "bar"; with unit key
    // "psi" the unit stays "psi" and the name is still cut at "~".
    if (const qsizetype p = bez3.indexOf(u'~'); p >= 0) {
        if (einheit3.isEmpty())
            einheit3 = bez3.mid(p + 1);
        bez3.truncate(p);
    }
    LblSensor3bez->setText(bez3);
    for (QLabel* l : lblSensor3Einheit)
        l->setText(einheit3);

    lblAtemwegssensor->setText(t("Kalib_Atem"));
    lblMitteldrucksensor->setText(t("Kalib_Mittel"));
    CmdAbbrechen->setText(t("Kalib_Abbruch"));
    CmdDefault->setText(t("Kalib_Voreinstellungen"));
    Speichern->setText(t("Kalib_Speichern"));
    CmdNullabgleich->setText(t("Kalib_Null"));
    CmdSecProU->setText(t("Kalib_CmdSU"));
    setWindowTitle(t("Kalib"));
    lblSecProU->setText(t("Kalib_SU"));
    lblAktWert->setText(t("Kalib_ActWert") + u':');

    // Without window 1 the timing fields keep their start texts and the drive button stays hidden.
    if (Messfenster* w = m_w1) {
        txtSU->setText(QString::number(w->tiv));
        txtiv->setText(QString::number(w->iv));
        // Only when window 1's vInfo is "CDPos." is the drive-period button offered.
        CmdSecProU->setVisible(w->vInfo == QLatin1String("CDPos."));
    } else {
        CmdSecProU->setVisible(false);
    }
    // The converter stays with window 1's live loop; the lease marks the bench as lent.
    m_leihe = Messplatz_holen().ausleihen(Messplatz::Sperre::tvmess, this);
    // A converter that cannot be read offers no voltage to calibrate with: said once here.
    if (const auto m = Wandler_pruefen()) {
        Umio::meldungAbholen();
        Dialoge::MsgBox(Geraetemeldung_text(*m), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
    }

    adjustSize();
    Einzelfenster::bildschirmmitte(this);
    // The timer starts last, once every field holds its loaded text.
    Timer1->start();
}

void KaliM::Timer1_Timer()
{
    Messfenster* w = m_w1;
    if (w) {
        // A channel whose flag in window 1 is 0 is skipped and keeps its previous buttons and
        // LetzteSpannung.
        const std::array<int16_t, 3> zeigt{w->atd, w->mit, w->tem};
        const std::array<std::pair<QPushButton*, QPushButton*>, 3> knoepfe{
            {{CmdAwd1, CmdAwd2}, {CmdMwd1, CmdMwd2}, {CmdSens31, CmdSens32}}};
        for (int k = 0; k < 3; ++k) {
            if (zeigt[static_cast<std::size_t>(k)] == 0)
                continue;
            // A converter that cannot be read gives no voltage: its buttons offer none to take.
            const auto u = Kanal_Spannung(k + 1);
            // Kanal_Spannung takes channel numbers from 1, while the arrays here index from 0.
            auto& letzte = LetzteSpannung[static_cast<std::size_t>(k)];
            letzte = u ? std::optional<float>(static_cast<float>(*u)) : std::nullopt;
            const QString t = letzte ? Format(*letzte, kSpannungsmuster) : QString();
            for (QPushButton* b : {knoepfe[static_cast<std::size_t>(k)].first, knoepfe[static_cast<std::size_t>(k)].second}) {
                b->setText(t);
                b->setEnabled(letzte.has_value());
            }
        }
    }
    // After the loop a converter fault clears all three voltages, including those of skipped
    // channels, so the live values below go empty.
    if (Wandler_pruefen())
        LetzteSpannung.fill(std::nullopt);
    const std::array<QLabel*, 3> live{Label16, Label17, Label18};
    const std::array<QString, 3> muster{QStringLiteral("##0.0"), QStringLiteral("##0.0"), QStringLiteral("##0")};
    for (std::size_t k = 0; k < 3; ++k) {
        // For channel k the fields used are voltages a and a+1 and values a+6 and a+7; for k = 0
        // that is Text1, Text2, Text7 and Text8.
        const auto f = [this, k](int i) { return Kalibrierung::Feldwert(Text[static_cast<std::size_t>(i)]->text()); };
        const int a = 1 + 2 * static_cast<int>(k);
        const auto wert = LetzteSpannung[k] ? Kalibrierung::Livewert(*LetzteSpannung[k], f(a), f(a + 1), f(a + 6), f(a + 7))
                                            : std::nullopt;
        // Two equal voltages make no line: no value rather than a wrong one.
        live[k]->setText(wert ? Format(*wert, muster[k]) : QString());
    }
}

void KaliM::CmdNullabgleich_Click()
{
    // Only channel 0, the respiratory channel, takes a zero adjustment.
    if (!LetzteSpannung[0]) {
        // No voltage was read: there is no zero to take.
        if (const auto m = Wandler_pruefen())
            Dialoge::MsgBox(Geraetemeldung_text(*m), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    const auto f = [this](int i) { return Kalibrierung::Feldwert(Text[static_cast<std::size_t>(i)]->text()); };
    // Only the two voltages of channel 0 are replaced; the values in Text7 and Text8 stay as
    // typed.
    const auto r = Nullabgleich_berechnen(f(1), f(2), f(7), f(8), *LetzteSpannung[0]);
    if (!r) {
        // Equal values at both points give no line through zero.
        Dialoge::MsgBox(t("Kalib_Msgbox2"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
        return;
    }
    Text[1]->setText(Format(r->t1, kSpannungsmuster));
    Text[2]->setText(Format(r->t2, kSpannungsmuster));
}

void KaliM::CmdDefault_Click()
{
    const float ef = G().cfg.Einheitenfaktor;
    for (std::size_t k = 0; k < 3; ++k) {
        const Kalibrierung::Kanalvorgabe& v = Kalibrierung::kVorgaben[k];
        // Defaults come from kVorgaben per channel, and the values are scaled by Einheitenfaktor
        // as in laden.
        Text[1 + 2 * k]->setText(Kalibrierung::Zahltext(v.Va));
        Text[2 + 2 * k]->setText(Kalibrierung::Zahltext(v.Vb));
        Text[7 + 2 * k]->setText(Format(v.Pa * ef, kWertmuster));
        Text[8 + 2 * k]->setText(Format(v.Pb * ef, kWertmuster));
    }
}

void KaliM::CmdSUdefault_Click()
{
    txtiv->setText(QStringLiteral("12000"));
    txtSU->setText(QStringLiteral("2400"));
}

void KaliM::CmdSecProU_Click()
{
    // m_misst blocks a second run while one is under way, and schliessenMoeglich also reads it to
    // put off a close.
    if (m_misst)
        return;
    m_misst = true;
    // The window may no longer exist once the waits below are over; selbst tells whether it still
    // does, and if not, none of its members are touched.
    const QPointer<KaliM> selbst(this);
    // The old cycle time is taken before measuring so it can be put back when no period results.
    const int32_t alt = ganzzahl(txtSU->text(), 0);
    // Output 0 is set for the two input waits and output 1 afterwards, and output 1 is set even
    // when the window has gone.
    Ausgang_setzen(0);
    const int32_t erste = Auf_Eingang_warten();
    // Past the mark in hand: 100 ms on the millisecond clock, sleeping between looks.
    const int64_t start = Clock::current().ms();
    while (Clock::current().ms() - start <= 100)
        QThread::msleep(1);
    const int32_t zweite = Auf_Eingang_warten();
    Ausgang_setzen(1);
    if (!selbst)
        return;
    m_misst = false;

    const auto sweep = Kalibrierung::Zahl_lesen(txtiv->text());
    // A sweep text that is not a number is passed as 0.
    if (const auto p = Kalibrierung::Antriebsperiode_berechnen(erste, zweite, alt, sweep.value_or(0))) {
        txtSU->setText(QString::number(p->tiv));
        txtiv->setText(QString::number(p->iv));
    } else {
        Dialoge::MsgBox(t("Kalib_Msgbox1"), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        txtSU->setText(QString::number(alt));
    }
    // A close requested during the measurement is carried out now that it is over.
    if (m_schliessenDanach)
        close();
}

bool KaliM::zeitfeldPruefen(QLineEdit* feld)
{
    // txtiv is checked as the sweep time, any other field as the cycle time.
    const QString meldung =
        feld == txtiv ? Optionen::Ablenkzeit_pruefen(feld->text()) : Optionen::Zykluszeit_pruefen(feld->text());
    if (meldung.isEmpty())
        return true;
    Dialoge::MsgBox(Sprachtext(meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    // Focus is set after the current event is handled, so the focus change already under way does
    // not override it.
    QTimer::singleShot(0, feld, [feld] { feld->setFocus(Qt::OtherFocusReason); });
    return false;
}

QString KaliM::feldname(int i) const
{
    // Text1 .. Text6 hold the voltages, Text7 .. Text12 the values, of points a and b of the
    // three channels in turn.
    const int j = i > 6 ? i - 7 : i - 1;
    // i = 10 gives j = 3: channel 1, point b, unit from Label10; i = 3 gives j = 2: channel 1,
    // point a, unit V.
    const int kanal = j / 2;
    const bool b = j % 2 == 1;
    const std::array<const QLabel*, 3> titel{lblAtemwegssensor, lblMitteldrucksensor, LblSensor3bez};
    const std::array<std::array<const QLabel*, 2>, 3> einheiten{
        {{Label7, Label8}, {Label9, Label10}, {lblSensor3Einheit[0], lblSensor3Einheit[1]}}};
    // An empty unit label, such as an unset third-sensor unit, adds no brackets.
    const QString einheit = i <= 6 ? QStringLiteral("V") : einheiten[kanal][b ? 1 : 0]->text().trimmed();
    QString punkt = t("Kalib_Punkt") + (b ? QStringLiteral(" b") : QStringLiteral(" a"));
    if (!einheit.isEmpty())
        punkt += QStringLiteral(" [") + einheit + u']';
    return Feldpruefung::feldname({titel[kanal]->text(), punkt});
}

bool KaliM::kalibfeldPruefen(int i)
{
    if (Kalibrierung::Zahl_lesen(Text[static_cast<std::size_t>(i)]->text()))
        return true;
    Dialoge::MsgBox(Feldpruefung::keineZahl(feldname(i)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
    return false;
}

void KaliM::Speichern_Click()
{
    // A calibration field without a number is named, not passed over: nothing is saved.
    for (int i = 1; i <= 12; ++i) {
        // The first field without a number stops the save and takes the focus, so none of the
        // fields are written.
        if (!kalibfeldPruefen(i)) {
            Text[static_cast<std::size_t>(i)]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    // Both timing texts as they stand now, the ones the buttons filled in too: a sweep or cycle
    // that window 1 cannot take is not written anywhere.
    const Kalibrierung::Zeitfehler zf = Kalibrierung::Zeitfelder_pruefen(txtiv->text(), txtSU->text());
    if (!zf.meldung.isEmpty()) {
        // zf.sweep decides which of the two timing fields gets the focus.
        QLineEdit* feld = zf.sweep ? txtiv : txtSU;
        Dialoge::MsgBox(Sprachtext(zf.meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        feld->setFocus(Qt::OtherFocusReason);
        return;
    }

    auto& kw = G().mess.Kalibrierwerte;
    const float ef = G().cfg.Einheitenfaktor;
    for (std::size_t i = 1; i <= 12; ++i) {
        // After the checks above every field reads as a number; values are divided by
        // Einheitenfaktor back to the stored unit.
        if (const auto v = Kalibrierung::Zahl_lesen(Text[i]->text()))
            kw[i] = i <= 6 ? *v : *v / ef;
    }
    // All twelve keys t1..t12 are written, including unchanged ones.
    for (std::size_t i = 1; i <= 12; ++i)
        INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t%1").arg(i), INI_zahl(kw[i]));
    INI_schreiben(QStringLiteral("Messung"), QStringLiteral("iv"), INI_zahltext(txtiv->text()));
    INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tiv"), INI_zahltext(txtSU->text()));

    if (Messfenster* w = m_w1) {
        // A timing text that is not a whole number in range keeps window 1's current value.
        w->iv = ganzzahl(txtiv->text(), w->iv);
        w->tiv = ganzzahl(txtSU->text(), w->tiv);
        // Maximum fields are set to -9999 and minimum fields to 9999, the reverse extremes, so the
        // range starts over after the change.
        w->amax = w->bmax = w->cmax = -9999;
        w->amin = w->bmin = w->cmin = 9999;
        QString ivl = txtiv->text();
        QString mwl;
        QString srate = QString::number(w->sr);
        // The sweep text and window 1's sample rate are passed as texts, with mwl passed empty.
        w->ivl_aendern(ivl, mwl, srate);
        w->mess_init();
        // Null labels are skipped; each remaining one is cleared and given green text.
        for (QLabel* l : {w->AtO, w->ATU, w->Mio, w->Miu}) {
            if (!l)
                continue;
            l->clear();
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QColor(0, 128, 0));
            l->setPalette(p);
        }
        // Timer2 is restarted only when window 1 has one.
        if (w->Timer2)
            w->Timer2->start();
    }
    close();
}

void KaliM::CmdAbbrechen_Click()
{
    // The QPointer keeps track of window 1 across close, so mess_init runs only if the window
    // still exists.
    const QPointer<Messfenster> w = m_w1;
    close();
    // Liveanzeige_aktiv is set to -1 after closing, the same value zurueckgeben sets.
    G().ablauf.Liveanzeige_aktiv = -1;
    if (w)
        w->mess_init();
}

bool KaliM::schliessenMoeglich()
{
    if (!m_misst)
        return true;
    // The drive-period measurement holds the converter and the drive: close once it is over.
    m_schliessenDanach = true;
    return false;
}

void KaliM::anhalten()
{
    // Stopping the timer ends the updates of LetzteSpannung and of the live labels.
    Timer1->stop();
}

void KaliM::zurueckgeben()
{
    G().ablauf.Liveanzeige_aktiv = -1;
}
