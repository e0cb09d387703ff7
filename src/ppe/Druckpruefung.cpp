/*
 * Runs one bench pressure-test dialog per Druckpruefungsart, each built from its row of kDaten and
 * kept in a static table that a program reset clears. cmdpkf starts the Startsequenz, whose
 * beendet signal reaches startBeendet; that starts Timer1, so Messen samples the channel and feeds
 * m_haltung on every tick. cmdMaske switches to pressure build-up and cmdverizu to the hold, where
 * m_halteuhr counts the entered duration down to halteEnde, whose Urteil enables one verdict
 * button. A verdict closes the port, hides the dialog and passes the status line on for the
 * dialog's sheet row. m_phase records the running step, and phaseBeenden is the common place that
 * stops it.
 */
#include "ppe/Druckpruefung.h"

#include "core/Dialoge.h"
#include "core/Fensterbau.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/Kalibrierwerte.h"
#include "devices/Umio.h"
#include "measure/Bankgeraet.h"
#include "measure/Messfenster.h"
#include "measure/Messplatz.h"
#include "platform/Clock.h"
#include "ppe/Atemschutzpruefung.h"
#include "ppe/Fensterhilfe.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// Indexed by static_cast<int>(Druckpruefungsart), so the entries must stay in enum order. Fields
// follow Druckpruefungsdaten: for example, 720, 855 and 1680 are cmdMaske's top and height and
// cmdverizu's top, and 500 or 1000 is the nachCC wait.
const Druckpruefungsdaten kDaten[kDruckpruefungsarten] = {
    {"frmUnterdruckpruefung", "Unterdruckprüfung", "Prüfkopf frei  Verriegelung Auf",
     "Maske aufspannen bzw. Lungenautomat einsetzen", "Verriegelung Zu", 720, 855, 1680, "Prüfdruck:", "-10,0", "1", "60",
     "mbar", 500, Atemschutzpruefung::kZeileUnterdruck, false},
    // The second vacuum dialog differs only in letting the electronics settle longer.
    {"frmÜberdruckpruefung", "Unterdruckprüfung", "Prüfkopf frei  Verriegelung Auf",
     "Maske aufspannen bzw. Lungenautomat einsetzen", "Verriegelung Zu", 720, 855, 1680, "Prüfdruck:", "-10,0", "1", "60",
     "mbar", 1000, Atemschutzpruefung::kZeileUnterdruck, false},
    {"frmHDDichtpr", "Überdruckprüfung", "Prüfkopf frei  Verriegelung Auf", "Maske aufspannen bzw. Lungenautomat einsetzen",
     "Verriegelung Zu", 720, 855, 1680, "Prüfdruck:", "10,0", "1", "60", "mbar", 1000, Atemschutzpruefung::kZeileHDDichtpr,
     false},
    {"frmHDMano", "Manometervergleich", "Vordrucksperre öffnen", "Vordruck einstellen", "Vordrucksperre schliessen", 840,
     495, 1560, "Vordruck:", "300", "10", "60", "bar", 1000, Atemschutzpruefung::kZeileHDMano, true},
};

// cmdverizu_Click compares Atem's text with exactly this string to tell whether a start value is
// showing, so every "no value" display must use it.
const QString kKeinWert = QStringLiteral("---");

int64_t jetzt()
{
    return Clock::current().ms();
}

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

/// A button whose caption wraps onto several lines, as the step buttons need.
QPushButton* umbrechenderKnopf(QWidget* eltern, const char* name, const QString& text)
{
    // The caption sits in a word-wrapping child label instead of the button text. The accessible
    // name keeps the caption on the button, and the label lets mouse events through so clicks
    // still reach the button.
    auto* b = new QPushButton(eltern);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    auto* l = new QLabel(text, b);
    l->setObjectName(QLatin1String(name) + QStringLiteral("_Text"));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(b);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(l);
    return b;
}

std::array<QPointer<Druckpruefung>, kDruckpruefungsarten>& dialoge()
{
    // One slot per dialog kind. QPointer turns null when its dialog is deleted, so
    // Druckpruefung_zeigen builds a fresh one next time.
    static std::array<QPointer<Druckpruefung>, kDruckpruefungsarten> d;
    // Registered only on the first call: a program reset deletes every dialog that exists, and
    // deleting an empty slot's null pointer does nothing.
    static const bool angemeldet = [] {
        Zuruecksetzen_anmelden([] {
            for (auto& f : d)
                delete f.data();
        });
        return true;
    }();
    (void)angemeldet;
    return d;
}

} // namespace

const Druckpruefungsdaten& Druckpruefung_daten(Druckpruefungsart art)
{
    // No range check, so art must be one of the four enum values.
    return kDaten[static_cast<int>(art)];
}

Druckpruefung::Zeiten& Druckpruefung::zeiten()
{
    // Shared by all four dialogs. takt is read in the constructor and again in startBeendet, and
    // sekunde when a hold starts, so changes apply from then on.
    static Zeiten z;
    return z;
}

// m_tv binds to m_mv and m_start to both. This works because the members are declared in the order
// m_mv, m_tv, m_start.
Druckpruefung::Druckpruefung(Druckpruefungsart art, QWidget* parent)
    : QWidget(parent)
    , m_art(art)
    , m_tv(m_mv)
    , m_start(m_tv, m_mv)
    , m_haltung(u8(Druckpruefung_daten(art).einheit), Druckpruefung_daten(art).drittkanal)
{
    const Druckpruefungsdaten& d = daten();
    Fensterbau::festesFenster(this, u8(d.objektname), u8(d.titel), 5445, 5160);

    const auto label = [this](const char* name, const QString& text, int x, int y, int breite, int hoehe = 285) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        Fensterbau::platzieren(l, x, y, breite, hoehe);
        return l;
    };
    const auto feld = [this](const char* name, const char* text, int y) {
        auto* t = new QLineEdit(u8(text), this);
        t->setObjectName(QLatin1String(name));
        Fensterbau::platzieren(t, 1320, y, 855, 315);
        return t;
    };

    Label1 = label("Label1", QStringLiteral("Bedienung:"), 120, 120, 1500);
    cmdpkf = umbrechenderKnopf(this, "cmdpkf", u8(d.knopfStart));
    Fensterbau::platzieren(cmdpkf, 1800, 120, 2600, 495);
    cmdMaske = umbrechenderKnopf(this, "cmdMaske", u8(d.knopfDruck));
    // Only this button's top and height vary by kind: the manometer dialog's is 495 high at 840,
    // the others 855 high at 720.
    Fensterbau::platzieren(cmdMaske, 1800, d.druckOben, 2600, d.druckHoehe);
    cmdverizu = umbrechenderKnopf(this, "cmdverizu", u8(d.knopfHalten));
    Fensterbau::platzieren(cmdverizu, 1800, d.haltenOben, 2600, 495);

    Text = label("Text", {}, 120, 2280, 5205, 495);
    Text->setAlignment(Qt::AlignCenter);
    Text->setWordWrap(true);
    QPalette blau = Text->palette();
    blau.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Text->setPalette(blau);

    const QString einheit = u8(d.einheit);
    Label2 = label("Label2", QStringLiteral("Messdauer:"), 120, 2925, 1140);
    Dauer = feld("Dauer", d.dauer, 2880);
    Label5 = label("Label5", QStringLiteral("s"), 2235, 2925, 500);
    Label3 = label("Label3", u8(d.druckname), 120, 3405, 1140);
    Pruefdruck = feld("Pruefdruck", d.pruefdruck, 3360);
    Label6 = label("Label6", einheit, 2235, 3405, 500);
    Label4 = label("Label4", QStringLiteral("Grenzwert:"), 120, 3885, 1140);
    Grenze = feld("Grenze", d.grenze, 3840);
    Label7 = label("Label7", einheit, 2235, 3885, 500);

    QFont gross(QStringLiteral("Arial"));
    gross.setPointSizeF(20.25);
    gross.setBold(true);
    QPalette gruen = palette();
    gruen.setColor(QPalette::WindowText, QColor(0, 160, 0));
    const auto anzeige = [&](const char* name, const QString& text, int y) {
        QLabel* l = label(name, text, 2760, y, 1800, 555);
        l->setFont(gross);
        l->setPalette(gruen);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Starts without a value; the hold can only take a start value once Messen has written a real
    // one here.
    Atem = anzeige("Atem", kKeinWert, 2880);
    Label8 = label("Label8", einheit, 4620, 3030, 700);
    Uhr = anzeige("Uhr", QStringLiteral("0"), 3480);
    Label10 = label("Label10", QStringLiteral("s"), 4620, 3630, 700);

    // Command1 at the left margin and Command2 at 2925, both 2280 wide, on the row at 4440.
    Fensterhilfe::urteilsknoepfe(this, Command1, Command2, 4440, 2280, 2925);

    cmdpkf->setDefault(true);
    // Only start is pressable at first. Passed stays off until a hold ends with a pass, while
    // failed remains available.
    bedienung(true, false, false);
    Command1->setEnabled(false);

    Fensterbau::klicks(this, {{cmdpkf, &Druckpruefung::cmdpkf_Click},
                              {cmdMaske, &Druckpruefung::cmdMaske_Click},
                              {cmdverizu, &Druckpruefung::cmdverizu_Click},
                              {Command1, &Druckpruefung::Command1_Click},
                              {Command2, &Druckpruefung::Command2_Click}});

    Timer1.setInterval(zeiten().takt);
    connect(&Timer1, &QTimer::timeout, this, &Druckpruefung::Messen);
    connect(&m_halteuhr, &QTimer::timeout, this, &Druckpruefung::halteSekunde);
    connect(&m_start, &Startsequenz::beendet, this, &Druckpruefung::startBeendet);

    // Load: the settings, then the dialog's own port.
    Kalibrierwerte_einlesen();
    // The port is opened at creation. melden and closeEvent close it, and cmdpkf_Click reopens it.
    ComportInit();
}

Druckpruefung::~Druckpruefung()
{
    // Stops the start sequence, hold timer and m_haltung before the port they use is closed.
    phaseBeenden();
    Timer1.stop();
    if (m_tv.Com.isOpen())
        m_tv.Com.close();
}

void Druckpruefung::closeEvent(QCloseEvent* e)
{
    phaseBeenden();
    Timer1.stop();
    // With tvmess at 0, Messen no longer calls TVWerte.
    m_mv.tvmess = 0;
    if (m_tv.Com.isOpen())
        m_tv.Com.close();
    e->accept();
}

void Druckpruefung::Kalibrierwerte_einlesen()
{
    Kalibrierwerte_lesen(m_mv);
}

bool Druckpruefung::ComportInit()
{
    // The bench refuses while window 1 has the electronics' port.
    const Geraeteergebnis e = Messplatz_holen().elektronikOeffnen(m_tv);
    if (!e)
        Geraetemeldung_zeigen(e.meldung, this);
    return e.ok;
}

void Druckpruefung::vorbereiten()
{
    // Resets buttons and display for a new test but keeps the typed values and an open failed
    // answer.
    bedienung(true, false, false);
    Atem->setText(kKeinWert);
    // An unmeasured empty value, so m_haltung carries no pressure over from the last test.
    m_haltung.wert(std::nullopt, false);
    bestandenZuruecknehmen();
}

void Druckpruefung::bestandenZuruecknehmen()
{
    // A pass belongs to the hold it came from: a new test must not offer it again before its own
    // hold has ended. Its status line goes with it; "failed" stays open.
    if (!Command1->isEnabled())
        return;
    Text->clear();
    Command1->setEnabled(false);
    Command2->setEnabled(true);
}

void Druckpruefung::phaseBeenden()
{
    // Every new step and every exit passes through here, so at most one phase runs at a time.
    m_start.abbrechen();
    if (m_phase == Phase::Halten) {
        // A hold that did not reach its end leaves the "failed" answer open.
        Command2->setEnabled(true);
    }
    m_halteuhr.stop();
    m_haltung.beenden();
    m_phase = Phase::Ruhe;
}

void Druckpruefung::cmdpkf_Click()
{
    // A failure here only shows the message; the start sequence runs regardless.
    if (!m_tv.Com.isOpen())
        ComportInit();
    phaseBeenden();
    bestandenZuruecknehmen();
    // Live polling and display pause during the start sequence; startBeendet resumes them.
    m_mv.tvmess = 0;
    Timer1.stop();
    Text->setText(QStringLiteral("Kalibrieren"));
    m_phase = Phase::Startsequenz;
    Startsequenz::Zeiten z = zeiten().start;
    // Scales the base wait by nachCC/500. With a base of 200 ms, the first vacuum dialog (500)
    // waits 200 ms and the others (1000) wait 400 ms.
    z.nachCC = zeiten().start.nachCC * daten().nachCC / 500;
    m_start.starten(z, TornavixEinstellungen::lesen());
}

void Druckpruefung::startBeendet(const Geraeteergebnis& e)
{
    m_phase = Phase::Ruhe;
    if (!e.ok && e.meldung.art == Geraetemeldung::Art::Fehler) {
        // A command could not go out: no live display; the pressure step stays as it was.
        m_mv.tvmess = 0;
        Timer1.stop();
        Dialoge::MsgBox(QStringLiteral("8018: ") + Geraetemeldung_text(e.meldung), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, this);
        return;
    }
    if (!e.ok)
        Geraetemeldung_zeigen(e.meldung, this);
    // Whatever the electronics answered, the live display starts and the pressure may be built up.
    Timer1.setInterval(zeiten().takt);
    Timer1.start();
    // -1 turns on the telegram polling in Messen for a Tornavix bench.
    m_mv.tvmess = -1;
    // Restarts the sample budget: from here on, Messen takes at most m_mv.iv samples, spaced at
    // least m_mv.sr ms apart.
    m_proben = 0;
    m_letzteProbe.reset();
    // cmdpkf keeps its state, so the start sequence can be run again.
    cmdMaske->setEnabled(true);
    Text->clear();
}

QString Druckpruefung::wertText(float wert) const
{
    return Format(wert, QStringLiteral("#0.0"));
}

void Druckpruefung::Messen()
{
    const int64_t t = jetzt();
    const Druckpruefungsdaten& d = daten();
    const int16_t banktyp = G().cfg.Banktyp;
    float wert = 0;
    bool gemessen = false;
    // Cleared on every tick, so only a tick that sampled an out-of-range source shows kKeinWert.
    m_wertUngueltig = false;
    // Ticks without a sample leave wert 0 and gemessen false. A switched-off channel gives the
    // same, even when sampled.
    if (m_proben < m_mv.iv && (!m_letzteProbe || t - *m_letzteProbe >= m_mv.sr)) {
        ++m_proben;
        m_letzteProbe = t;
        const int64_t vorher = m_tv.angenommeneTelegramme();
        if (banktyp == 1 && m_mv.tvmess)
            m_tv.TVWerte();
        // True only if TVWerte accepted a new telegram in this tick, so a Tornavix value counts as
        // measured only when fresh.
        const bool neu = m_tv.angenommeneTelegramme() != vorher;
        const int kanal = d.drittkanal ? 3 : 1;
        const bool an = kanalAn();
        // Converter bench (banktyp 0): the channel's voltage is put through the two-point
        // calibration. A missing voltage or calibration leaves 0 and unmeasured.
        if (an && banktyp == 0) {
            const auto u = Kanal_Spannung(kanal);
            const auto p = u ? Zweipunktkalibrierung(kanal, *u) : std::nullopt;
            wert = static_cast<float>(p.value_or(0.0));
            gemessen = p.has_value();
        } else if (an && !d.drittkanal) {
            wert = m_mv.tvniedrig;
            gemessen = neu;
        } else if (an) {
            // tvSensor3 picks one of the four values TvWerteuebergabe fills; any index outside
            // 0..3 makes the value invalid.
            if (m_mv.tvSensor3 < 0 || m_mv.tvSensor3 > 3) {
                m_wertUngueltig = true;
            } else {
                std::array<float, 4> s{};
                m_tv.TvWerteuebergabe(s);
                wert = s[static_cast<std::size_t>(m_mv.tvSensor3)];
                gemessen = neu;
            }
        }
    }
    // Called on every tick, sampled or not. gemessen tells m_haltung whether wert is fresh, and
    // nullopt marks it invalid.
    m_haltung.wert(m_wertUngueltig ? std::nullopt : std::optional<float>(wert), gemessen);

    // The live pressure in the display unit every 2 s; the third channel, and the pressure while
    // it is built up and held, in their own unit every second.
    const int abstand = m_haltung.eigeneEinheit() ? zeiten().anzeigeDrittkanal : zeiten().anzeige;
    // Strictly more than abstand: with takt 250 and anzeige 2000, the display refreshes every
    // ninth tick, at 2250 ms. The very first tick always writes.
    if (!m_letzteAnzeige || t - *m_letzteAnzeige > abstand) {
        if (m_wertUngueltig)
            Atem->setText(kKeinWert);
        else
            Atem->setText(wertText(m_haltung.anzeigewert(wert)));
        m_letzteAnzeige = t;
    }

    // "Reached" only while the measured pressure is: when it falls back, the build-up text returns.
    if (m_phase == Phase::Druckaufbau && gemessen)
        Text->setText(m_haltung.aufbauText());
}

std::optional<Druckpruefung::Eingaben> Druckpruefung::eingabenPruefen()
{
    Eingaben e;
    const struct
    {
        QLineEdit* feld;
        QLabel* name;
        double* ziel;
    } felder[] = {{Pruefdruck, Label3, &e.pruefdruck}, {Dauer, Label2, &e.dauer}, {Grenze, Label4, &e.grenze}};
    for (const auto& f : felder) {
        const auto z = Zahlen::parse(f.feld->text().trimmed());
        // Pressure and limit take any finite number. The duration must also lie between 0 and
        // 86400 s.
        const bool ok = z && std::isfinite(*z) && (f.feld != Dauer || (*z >= 0 && *z <= 86400));
        if (!ok) {
            QString name = f.name->text();
            // The message names the field by its label without the colon, e.g. "Prüfdruck" from
            // "Prüfdruck:".
            if (name.endsWith(u':'))
                name.chop(1);
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Druckpruefung_Eingabe")).arg(name), Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Warnung, {}, this);
            // Only the first refused field is reported and selected; the fields after it are not
            // checked.
            f.feld->setFocus();
            f.feld->selectAll();
            return std::nullopt;
        }
        *f.ziel = *z;
    }
    return e;
}

bool Druckpruefung::eingabenUebernehmen()
{
    const auto e = eingabenPruefen();
    if (!e)
        return false;
    // A refused entry leaves both the stored values and the running phase untouched.
    m_eingaben = *e;
    phaseBeenden();
    return true;
}

void Druckpruefung::bedienung(bool pkf, bool maske, bool verizu)
{
    // Those that come on first: the focus of a pressed button that goes off moves on to the next
    // one that can take it.
    const std::pair<QPushButton*, bool> knoepfe[] = {{cmdpkf, pkf}, {cmdMaske, maske}, {cmdverizu, verizu}};
    // Two passes: enabling first, then disabling. From cmdMaske, cmdverizu is already on when
    // cmdMaske goes off, so focus can move to it.
    for (const bool an : {true, false})
        for (const auto& [knopf, soll] : knoepfe)
            if (soll == an)
                knopf->setEnabled(an);
}

void Druckpruefung::cmdMaske_Click()
{
    if (!eingabenUebernehmen())
        return;
    bedienung(false, false, true);
    m_phase = Phase::Druckaufbau;
    // The live display tells when the pressure is reached.
    Text->setText(m_haltung.aufbauen(m_eingaben));
}

void Druckpruefung::cmdverizu_Click()
{
    if (!eingabenUebernehmen())
        return;
    // No verdict during the hold; halteEnde or an interrupted hold in phaseBeenden opens one
    // again.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // cmdpkf stays on: pressing it ends the hold through phaseBeenden and leaves failed open.
    bedienung(true, false, false);
    m_phase = Phase::Halten;

    // The start value as the display shows it; none while it still shows no value.
    Text->setText(m_haltung.halten(m_eingaben, Atem->text() != kKeinWert));
    if (const auto start = m_haltung.startwert()) {
        Atem->setText(wertText(*start));
        // Resets the throttle so that Messen does not overwrite the start value at once.
        m_letzteAnzeige = jetzt();
    }
    m_zaehler = m_eingaben.dauer;
    m_halteuhr.setInterval(zeiten().sekunde);
    m_halteuhr.start();
}

void Druckpruefung::halteSekunde()
{
    // Shows first, then counts down. With a duration of 60, the ticks show 60 down to 0, and the
    // tick that shows 0 drives the counter to -1 and ends the hold after 61 ticks.
    Uhr->setText(Format(m_zaehler, QStringLiteral("##0")));
    m_zaehler -= 1;
    if (m_zaehler < 0)
        halteEnde();
}

bool Druckpruefung::kanalAn() const
{
    // A value of 0 in tem (third channel) or atd (the others) means the channel is off.
    return daten().drittkanal ? m_mv.tem != 0 : m_mv.atd != 0;
}

void Druckpruefung::halteEnde()
{
    m_halteuhr.stop();
    m_phase = Phase::Ruhe;
    // Gets the channel state and the duration text as typed. Returns the end value, the status
    // line and pass or fail.
    const Atemschutzpruefung::Druckhaltung::Urteil u = m_haltung.urteil(kanalAn(), Dauer->text());
    if (u.ende) {
        Atem->setText(wertText(*u.ende));
        m_letzteAnzeige = jetzt();
    }
    Text->setText(u.zeile);
    Command1->setEnabled(u.bestanden);
    // Exactly one verdict button is left enabled: the one that matches the result.
    Command2->setEnabled(!u.bestanden);
}

void Druckpruefung::Command1_Click()
{
    melden(true);
}

void Druckpruefung::Command2_Click()
{
    melden(false);
}

void Druckpruefung::melden(bool bestanden)
{
    // The verdict ends whatever runs: nothing goes on in the hidden dialog.
    phaseBeenden();
    Timer1.stop();
    m_mv.tvmess = 0;
    // Read before hiding, so the sheet gets the status line as it stood at the verdict.
    const QString text = Text->text();
    if (m_tv.Com.isOpen())
        m_tv.Com.close();
    Fenster_verbergen(this);
    // The row comes from kDaten, so both vacuum dialogs report into the same row.
    Atemschutzpruefung::melden(daten().zeile, text, bestanden);
}

Druckpruefung& Druckpruefung_zeigen(Druckpruefungsart art)
{
    QPointer<Druckpruefung>& f = dialoge()[static_cast<std::size_t>(art)];
    // Made without a parent; Fensterhilfe::zeigen turns it into a child window or a window of its
    // own.
    if (!f)
        f = new Druckpruefung(art);
    Fensterhilfe::zeigen(f);
    return *f;
}

Druckpruefung* Druckpruefung_offen(Druckpruefungsart art)
{
    // Neither creates nor shows; returns nullptr before first use or after a reset.
    return dialoge()[static_cast<std::size_t>(art)].data();
}
