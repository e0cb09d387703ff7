/*
 * Implements what a measurement window does, apart from its form. It covers the polled live loop,
 * device waits that put off closing, and closing and tidying up. It also covers live sampling,
 * chart backgrounds, the cracking point, a generated test curve, bench setup, window states, zero
 * adjust, recording evaluation and continuing after a recording. The global flags
 * G().ablauf.Messschleife_aktiv and Liveanzeige_aktiv (-1 on, 0 off) tie these together.
 * Zustand_schalten sets both to -1 for the live state, durchlauf measures while they hold,
 * Pause_geklickt toggles the live display, and closing sets them to 0 so the loop ends and unloads
 * the window. Window 1 alone runs the live loop, and its number lives in the text of lblMDINr.
 */
#include "measure/Fensterablauf.h"

#include "core/Dialoge.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "core/Einstellungsdatei.h"
#include "core/Pruefungslauf.h"
#include "devices/Kalibrierwerte.h"
#include "measure/Aufnahme.h"
#include "devices/Messpuffer.h"
#include "devices/Umio.h"
#include "measure/Diagramme.h"
#include "measure/Extremanzeige.h"
#include "measure/Fensterbau.h"
#include "measure/Funktgen.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "measure/MessungRepository.h"
#include "measure/Messplatz.h"
#include "measure/frmNeuMessungDlg.h"
#include "measure/cpoint.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Fensterbau;

namespace {

// Date and time of now, used to stamp Label5 once a test curve or a recording is complete.
QString datumJetzt()
{
    // Taken once, so that the date and the time come from the same instant.
    const QDateTime jetzt = QDateTime::currentDateTime();
    return Format(jetzt, QStringLiteral("Short Date")) + u' ' + Format(jetzt, QStringLiteral("hh:nn"));
}

} // namespace

// --- live loop ---

Liveschleife::Liveschleife(Messfenster& w, int16_t& (*offen)())
    : QObject(&w)
    , m_w(w)
    , m_offen(offen)
{
    // One pass per timeout at a 1 ms interval. The timer is a child of this object and goes with
    // it.
    m_schleife = new QTimer(this);
    m_schleife->setInterval(1);
    connect(m_schleife, &QTimer::timeout, this, &Liveschleife::durchlauf);
}

// Timer2 polls until the window is window 1. Any other number stops the poll for good. Window 1
// runs a first pass at once and keeps looping only if that pass did not already end the loop.
void Liveschleife::Timer2_Timer()
{
    if (m_w.lblMDINr->text() != QLatin1String("1")) {
        m_w.Timer2->stop();
        return;
    }
    m_w.Timer2->stop();
    m_w.lblMessID->setText(Zahlen::text(m_w.Messid));
    // Set before the first pass, since durchlauf returns at once while the flag is false.
    m_laeuft = true;
    durchlauf();
    // The first pass ends the loop itself when Messschleife_aktiv is no longer -1. The loop timer
    // is then not started.
    if (m_laeuft)
        m_schleife->start();
}

// While Messschleife_aktiv is -1, each pass measures once if the live display is on and otherwise
// idles. Any other value ends the loop. If m_offen() still reports the window open, Timer2 resumes
// polling; otherwise the window is unloaded.
void Liveschleife::durchlauf()
{
    if (!m_laeuft)
        return;
    const Ablauf& a = G().ablauf;
    if (a.Messschleife_aktiv == -1) {
        if (a.Liveanzeige_aktiv != 0)
            m_w.Messen();
        return;
    }
    m_schleife->stop();
    m_laeuft = false;
    if (m_offen())
        m_w.Timer2->start();
    else
        Fenster_entladen(&m_w);
}

// Stops the poll and the loop. Clearing the flag makes a pass that is already queued return
// without doing anything.
void Liveschleife::anhalten()
{
    m_w.Timer2->stop();
    m_schleife->stop();
    m_laeuft = false;
}

// --- device waits ---

void Wartewaechter::operator()(const std::function<void()>& aufruf)
{
    // Counts nested waits so that only the outermost one acts on a close asked for meanwhile. The
    // scoped Beenden_aufschieben object lives only for the call itself.
    ++m_wartet;
    {
        const Beenden_aufschieben aufschub;
        aufruf();
    }
    // The flag is cleared before the unload is queued, so one close request unloads the window
    // once.
    if (--m_wartet == 0 && m_schliessenNachWarten) {
        m_schliessenNachWarten = false;
        QWidget* f = &m_fenster;
        // Queued for the next event-loop turn, so the caller's stack unwinds before the window
        // goes. Because the window is the context object, Qt drops the call if the window is
        // destroyed first.
        QTimer::singleShot(0, f, [f] { Fenster_entladen(f); });
    }
}

// --- close ---

bool Schliessen_verweigern(Messfenster& w, int16_t& offen, bool vomHauptfenster, bool verworfen, bool schleifeLaeuft,
                           const std::function<void()>& entladen)
{
    // Returns true to refuse the close. The close is refused if the user wanted an unsaved
    // recording saved but the save gave no id. It is also refused for an open, not discarded
    // window in state 0, which the live loop or a queued unload closes later. Otherwise it returns
    // false.
    Ablauf& a = G().ablauf;
    // An unsaved recording is never dropped without asking. It is saved while the window is
    // still what it was (window 1 saves only as window 1); a save that stored nothing keeps the
    // window open with its curves.
    if (w.Messid == 0 && w.propZustand == -1 && !verworfen && !w.anBlattGemeldet()) {
        // Answering No goes on and drops the recording.
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox6")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, &w)
            == Dialoge::Antwort::Yes) {
            int16_t fehler = 0;
            w.Speichern(QString(), fehler);
            // A save that stored nothing leaves Messid at 0 or below.
            if (w.Messid <= 0)
                return true;
        }
    }
    if (offen && !verworfen) {
        // Read here because the label is overwritten with "MDINr" three lines down.
        const bool liveFenster = w.lblMDINr->text() == QLatin1String("1");
        // With both flags at 0, the next durchlauf pass ends the loop. Because offen is now 0,
        // that pass unloads the window.
        a.Messschleife_aktiv = 0;
        a.Liveanzeige_aktiv = 0;
        w.lblMDINr->setText(QStringLiteral("MDINr"));
        offen = 0;
        if (w.propZustand == 0) {
            if (vomHauptfenster)
                NochmalBeenden_setzen();
            // The end of the live loop unloads window 1. While the loop is not running (its timer
            // only polls), nothing would, and the window would stay without its number.
            if (liveFenster && !schleifeLaeuft)
                QTimer::singleShot(0, &w, entladen);
            return true;
        }
    }
    return false;
}

// Runs once a close is accepted. lz picks the Lz registers instead of the plain ones. A discarded
// window only resets Import and its number. Any other window goes to state 0, puts the bench to
// rest, unloads its analysis and table windows and the bench dialogs, and turns New back on.
void Schliessen_aufraeumen(Messfenster& w, MessGeraet* g, bool lz, bool verworfen)
{
    auto& reg = G().fenster;
    // A reference, so the zeroing below writes into the register itself.
    int16_t& nr = lz ? reg.LzMessFensterNr : reg.MessFensterNr;
    if (verworfen) {
        // It never held a measurement nor the bench: the live window, the drive, the
        // calibration dialogs and the menus stay as they are.
        w.Import = 0;
        nr = 0;
        return;
    }
    w.Zustand(0);
    if (g) {
        // The bench: drive off, or the electronics to standby; a closed port is no failure here.
        if (G().cfg.Banktyp == 0)
            g->Ausgang_setzen(1);
        else if (G().cfg.Banktyp == 1)
            g->senden(QByteArrayLiteral("SB!"));
    }
    w.Import = 0;
    // The companions of this window: under its own number while it still has one, else under
    // the number activated last.
    bool zahl = false;
    const int eigene = w.lblMDINr->text().toInt(&zahl);
    // Example: label "3" gives 3. Label "MDINr", as Schliessen_verweigern leaves it, is no number,
    // so the register's nr is used.
    const int n = zahl ? eigene : nr;
    auto& analyse = lz ? reg.LzAnalyseFenster : reg.AnalyseFenster;
    auto& tabellen = lz ? reg.LzTabellenFenster : reg.TabellenFenster;
    // Indices outside either register unload nothing.
    if (n >= 0 && n < analyse.size())
        Fenster_entladen(analyse[n]);
    if (n >= 0 && n < tabellen.size())
        Fenster_entladen(tabellen[n]);
    if (g)
        Nachbardienste::Bankdialoge_entladen(true);
    Menue_aktivieren(QStringLiteral("mnuFileNew"), true);
    Werkzeugknopf_aktivieren(1, true);
    nr = 0;
}

// --- live sample ---

void Live_messen(Messfenster& w, Messpuffer& p, MessGeraet& g, int32_t jetzt, QLabel* rate,
                 std::optional<int32_t>& letzteAnzeige,
                 const std::function<void(QLabel* l, int kanal, float wert)>& wertZeigen)
{
    // Livetakt_pruefen sorts each tick into three cases: wait, end of sweep (the window is reset)
    // or take a sample.
    switch (Livetakt_pruefen(w, p, jetzt)) {
    case Livetakt::Warten:
        return;
    case Livetakt::Sweepende:
        w.mess_init();
        return;
    case Livetakt::Probe:
        break;
    }

    const int16_t banktyp = G().cfg.Banktyp;
    std::array<float, 4> sensoren{};
    // On the electronics bench with measuring on, the values are fetched first. The third channel
    // then takes one of the four sensor values.
    if (banktyp == 1 && w.tvmess != 0) {
        w.TVWerte();
        g.TvWerteuebergabe(w, sensoren);
    }
    bool gelesen = true;
    // On the electronics bench the value passes through unchanged. On the converter bench (type 0)
    // the channel's voltage is read and converted by Kanalwert. A failed read clears gelesen and
    // uses 0 V only so the calculation can finish.
    const auto wert = [&](int kanal, float elektronik) {
        if (banktyp != 0)
            return elektronik;
        const auto u = g.Kanal_Spannung(kanal);
        gelesen = gelesen && u.has_value();
        return Kanalwert(kanal, banktyp, u.value_or(0.0), elektronik);
    };
    // A channel that is off gives 0 and is not read at all.
    const float wa = w.atd ? wert(1, w.tvniedrig) : 0.f;
    const float wb = w.mit ? wert(2, w.tvmittel) : 0.f;
    // tvSensor3 is clamped into 0..3 so it stays inside the four-element array. For example, 5
    // picks index 3.
    const float wc = w.tem ? wert(3, sensoren[static_cast<size_t>(std::clamp<int16_t>(w.tvSensor3, 0, 3))]) : 0.f;
    if (!gelesen) {
        // A converter that cannot be read gives no values: nothing is stored or drawn, and the
        // value labels stay empty rather than show a number nothing measured.
        for (QLabel* l : {w.Atem, w.Mittel, w.Temp})
            if (l)
                l->clear();
        return;
    }
    Probe_speichern(w, p, wa, wb, wc);
    // The drive-position reading appears only when Bank_einrichten set vInfo to "CDPos.".
    if (rate && w.vInfo == QLatin1String("CDPos."))
        rate->setText(QString::number(g.Eingang_lesen()));
    w.anzeige();

    // While the breathing drive is off the current values are refreshed every 2 s. The time is
    // tested first: the caption's text is looked up only when a refresh is due.
    if ((!letzteAnzeige || Zeitspanne(jetzt, *letzteAnzeige) > 2000)
        && w.start->text() == Sprachtext(QStringLiteral("Mess_Beatmung"))) {
        // The pressures are always scaled. The third sensor is scaled only when its unit label
        // reads psi. Example: with psi ticked, wa = 2 shows 2 × 14.5038 ≈ 29.0.
        const float e = G().cfg.Einheitenfaktor;
        wertZeigen(w.Atem, 1, e * wa);
        wertZeigen(w.Mittel, 2, e * wb);
        wertZeigen(w.Temp, 3, w.Label2->text() == QLatin1String("psi") ? e * wc : wc);
        // The timestamp moves only when a refresh happens, so the 2 s count from the last shown
        // values.
        letzteAnzeige = jetzt;
    }
    // Once w.trh reaches w.iv, the window is reset for the next sweep.
    if (w.trh >= w.iv)
        w.mess_init();
}

// --- chart backgrounds ---

namespace {

/// The least gap between two time lines of a chart: a few pixels in its scale units.
double zeitlinienMin(const Zeichenflaeche& z)
{
    // Example: 800 px wide at ScaleWidth 4000 gives 8 × 4000 / 800 = 40 units. A zero width gives
    // 0 instead of dividing by zero.
    constexpr int pixel = 8;
    const int breite = z.contentsRect().width();
    return breite > 0 ? pixel * z.ScaleWidth() / breite : 0.0;
}

} // namespace

// Draws the background of each enabled chart, with grid, limits and unit. Returns the value
// Diagramm_zeichnen gave for the first pressure chart, or nothing when that chart is off.
std::optional<int32_t> Diagramme_einrichten(Messfenster& w, const Rasterwahl& r, const QString& db)
{
    const float e = G().cfg.Einheitenfaktor;
    // The exact comparison holds because Einheiten_und_Rahmen_beschriften sets the factor to
    // exactly 1.0f for bar.
    const bool metrisch = e == 1.0f;
    const bool gwl = G().mess.GWL != 0;
    std::optional<int32_t> yOben;
    // Chart bounds are stored in bar. With psi they are scaled: samax = 2 gives an upper bound of
    // about 29.0.
    const auto raster = [&](const Rasterwahl::Werte& g, float unten, float oben) {
        Diagrammraster d;
        d.von = g.von;
        d.bis = g.bis;
        d.schritt = g.schritt;
        d.unten = metrisch ? unten : unten * e;
        d.oben = metrisch ? oben : oben * e;
        d.grenzlinien = gwl;
        d.rasterFarbe = r.farbe;
        return d;
    };
    if (w.atd) {
        Diagrammraster d = raster(metrisch ? r.atemMetrisch : r.atemPsi, w.samin, w.samax);
        d.grenzeMin = w.a_min;
        d.grenzeMax = w.a_max;
        d.einheit = w.Label4->text();
        d.nullBreit = true;
        d.zeitlinien = true;
        d.tiv = w.tiv;
        d.iv = w.iv;
        d.zeitlinienMin = zeitlinienMin(*w.Picture1);
        yOben = Diagramm_zeichnen(*w.Picture1, d);
    }
    if (w.mit) {
        Diagrammraster d = raster(metrisch ? r.mittelMetrisch : r.mittelPsi, w.sbmin, w.sbmax);
        d.grenzeMin = w.b_min;
        d.grenzeMax = w.b_max;
        d.einheit = w.Label11->text();
        d.zeitlinien = true;
        d.tiv = w.tiv;
        d.iv = w.iv;
        d.zeitlinienMin = zeitlinienMin(*w.Picture2);
        Diagramm_zeichnen(*w.Picture2, d);
    }
    if (w.tem) {
        // The third chart defaults to 100..200 in steps of 100 unless the database has a row for
        // its unit.
        Diagrammraster d;
        d.von = 100;
        d.bis = 200;
        d.schritt = 100;
        d.rasterFarbe = r.farbe;
        // The database is asked only when a third sensor is named in the frame title.
        if (!w.Frame3->title().isEmpty()) {
            QString fehler;
            const auto einheit = MessungRepository(QSqlDatabase::database(db, false)).Sensor3Einheit(w.Label2->text(), &fehler);
            if (!fehler.isEmpty())
                Log_schreiben(QStringLiteral("Sensor3Einheiten: ") + fehler);
            // The found upper bound also goes into Frame3's tag, which Testkurve_erzeugen halves
            // for its third channel.
            if (einheit) {
                w.scmax = einheit->scmax;
                w.scmin = einheit->scmin;
                d.von = einheit->v;
                d.bis = einheit->n;
                d.schritt = einheit->s;
                Tag_setzen(w.Frame3, Zahlen::text(einheit->scmax));
            }
        }
        // The third sensor's bounds are scaled only when its unit label reads psi, as in
        // Live_messen.
        const bool psi3 = w.Label2->text() == QLatin1String("psi");
        d.unten = psi3 ? w.scmin * e : w.scmin;
        d.oben = psi3 ? w.scmax * e : w.scmax;
        d.grenzlinien = gwl;
        d.grenzeMin = w.c_min;
        d.grenzeMax = w.c_max;
        d.einheit = w.Label2->text();
        Diagramm_zeichnen(*w.Picture3, d);
    }
    return yOben;
}

// --- cracking point ---

void Cpoint_zeigen(Messfenster& w, const Messpuffer& p, bool fehlerMelden)
{
    // With Cpoint off in the settings, nothing is computed or drawn, and w.t is left alone.
    if (!G().cfg.Cpoint)
        return;
    const CpointErgebnis e = Cpoint_berechnen(p, w.t_max, w.tiv, G().cfg.Einheitenfaktor);
    w.t = e.tEnde;
    if (!e.punkte.empty()) {
        w.cp->setText(Cpoint_text(e));
        farbe(w.cp, kCpointFarbe);
    }
    for (const Cpoint& punkt : e.punkte) {
        // The first point past the buffer ends the marking. A zero interval ends it too, since it
        // would be the divisor below.
        if (w.iv == 0 || punkt.d < 0 || punkt.d > p.obergrenze())
            break;
        // Example: a time of 500 with iv 2000 on a ScaleWidth of 4000 gives x = 1000. The x comes
        // from Picture2's width and is used on both charts.
        w.bx = static_cast<int32_t>(
            std::nearbyint(static_cast<double>(p.ti[static_cast<size_t>(punkt.d)]) / w.iv * w.Picture2->ScaleWidth()));
        // The mark covers the top third of the first chart and the bottom third of the second.
        w.Picture1->Line(w.bx, 0, w.bx, w.Picture1->ScaleHeight() / 3, kCpointFarbe);
        w.Picture2->Line(w.bx, w.Picture2->ScaleHeight() / 3 * 2, w.bx, w.Picture2->ScaleHeight(), kCpointFarbe);
    }
    // An error is shown only when the caller asks for it.
    if (e.fehlerNummer != 0 && fehlerMelden)
        Dialoge::MsgBox(QStringLiteral("Fehler in Proz Cpoint_Anzeigen: ") + QString::number(e.fehlerNummer)
                            + QStringLiteral(": ") + e.fehlerText,
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, &w);
}

// --- test curve ---

void Testkurve_erzeugen(Messfenster& w, Messpuffer& p, bool& laeuft, const Testkurvenart& art)
{
    // Needs generator parameters. laeuft guards against a second start from the events processed
    // below.
    const std::optional<Generatorparameter> par = Funktgen_parameter();
    if (!par || laeuft)
        return;
    laeuft = true;
    // Watches the window, which processEvents may delete.
    const QPointer<Messfenster> selbst(&w);
    auto& ablauf = G().ablauf;

    w.mess_init();
    ablauf.Liveanzeige_aktiv = 0;
    const QColor gruen(0, 128, 0);
    for (QLabel* l : {w.AtO, w.ATU, w.Mio, w.Miu, w.cp}) {
        l->clear();
        farbe(l, gruen);
    }
    w.pause->setText(art.pauseText);
    // Lets the cleared labels and the new pause caption paint before the curve runs.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!selbst)
        return;
    w.mess_init();
    ablauf.Liveanzeige_aktiv = 0;
    // Seeded so that the first generated value replaces both bounds.
    w.amax = -9999;
    w.amin = 9999;

    // Channel 3 holds half the upper chart bound of the third sensor, channel 2 8 bar. The
    // buffers hold bar; the unit factor is applied once, when the values are shown.
    const auto oben = Zahlen::parse(Tag(w.Frame3));
    // A numeric Frame3 tag of "10" gives 5. Without a numeric tag, the channel uses 1.
    const float c3 = oben ? static_cast<float>(*oben) / 2 : 1.f;
    const Generatorkurve k = Generator_Kurve(*par, Generator_Punkte(w.iv, p.obergrenze()), 8, c3);
    // Fills samples 1..k.n and draws each one. Sample 0 keeps what it held.
    for (w.t = 1; w.t <= k.n; ++w.t) {
        const auto i = static_cast<size_t>(w.t);
        p.ti[i] = k.ti[i];
        p.a[i] = k.a[i];
        p.b[i] = k.b[i];
        p.c[i] = k.c[i];
        w.amax = std::max(w.amax, k.a[i]);
        w.amin = std::min(w.amin, k.a[i]);
        w.bmax = std::max(w.bmax, k.b[i]);
        w.bmin = std::min(w.bmin, k.b[i]);
        w.cmax = std::max(w.cmax, k.c[i]);
        w.cmin = std::min(w.cmin, k.c[i]);
        w.anzeige();
        // t_max follows the loop, so the samples so far form a valid curve if it stops early.
        w.t_max = w.t;
        QCoreApplication::processEvents();
        // The window may have been closed meanwhile; its buffers are gone then.
        if (!selbst)
            return;
    }
    w.t = w.imax;

    // Generated curves fill all three channels: every value is shown, broken limits turn red.
    Extremanzeige ea;
    ea.probe = w.t_max;
    ea.jederKanal = true;
    ea.gruenZurueck = false;
    ea.psiAmLabel2 = art.psiAmLabel2;
    // The window serves as its own measurement variables.
    Extreme_zeigen(w, w, p, ea);
    w.Label5->setText(datumJetzt());
    // State -1 with Messid 0 marks an unsaved recording, which closing and continuing both offer
    // to save.
    w.Zustand(-1);
    w.Messid = 0;
    laeuft = false;
}

// --- bench, activation, regulator type ---

void Bank_einrichten(Messfenster& w, MessGeraet& g, const QString& db)
{
    // Bench type 0 is the converter bench and type 1 the electronics. Any other type sets nothing
    // up.
    switch (G().cfg.Banktyp) {
    case 0: {
        g.Port_init();
        // The output is set to 1, as Schliessen_aufraeumen does to switch the drive off.
        g.Ausgang_setzen(1);
        w.vInfo.clear();
        QString fehler;
        const auto name = MessungRepository(QSqlDatabase::database(db, false)).Bankbez(G().cfg.BankID, &fehler);
        if (!fehler.isEmpty()) {
            // The bench row could not be read: say so and go on without the drive-position channel.
            Log_schreiben(QStringLiteral("Baenke: ") + fehler);
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + fehler, Dialoge::Knoepfe::Ok,
                            Dialoge::Symbol::Fehler, {}, &w);
        }
        // The bench name decides whether the drive-position channel, read in Live_messen, is used.
        if (name && name->contains(QStringLiteral("Talvex Bench"), Qt::CaseInsensitive))
            w.vInfo = QStringLiteral("CDPos.");
        break;
    }
    case 1:
        w.vInfo = QStringLiteral("Vol.");
        // The electronics count as not ready until TVinit runs, which needs the port to open
        // first.
        w.tvmess = 0;
        if (w.ComportInit())
            w.TVinit();
        break;
    default:
        break;
    }
}

// Takes the window's number from its label only if it is a number within int16_t range. "MDINr" or
// "70000" leave nr as it was. The File and Measurement menus follow the window's buttons.
void Fenster_aktiviert(Messfenster& w, int16_t& nr, const QPushButton* speichern, const QPushButton* analyse,
                       const QPushButton* drucken)
{
    bool ok = false;
    const int n = w.lblMDINr->text().toInt(&ok);
    if (ok && n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max())
        nr = static_cast<int16_t>(n);
    Menue_aktivieren(QStringLiteral("mnuFileSave"), speichern->isEnabled());
    Menue_aktivieren(QStringLiteral("mnuMessungDetailanalyse"), analyse->isEnabled());
    Menue_aktivieren(QStringLiteral("mnuFilePrint"), drucken->isEnabled());
}

// Without a row, neither the tag nor the fields change. NULL columns keep their fields' text.
void Typ_und_Hersteller_zeigen(Messfenster& w, const QString& db, double typid)
{
    const auto th = MessungRepository(QSqlDatabase::database(db, false)).Typ_und_Hersteller(typid);
    if (!th)
        return;
    Tag_setzen(w.txtReglertyp, Zahlen::text(typid));
    if (!th->typbez.isNull())
        w.txtReglertyp->setText(th->typbez.toString());
    if (!th->bez.isNull())
        w.txtOEM->setText(th->bez.toString());
}

// --- buffers ---

void Puffer_uebernehmen(Messpuffer& p, const Messpuffer& kopie, QWidget* eltern)
{
    // Buffers whose arrays differ in length are refused, and p stays as it was.
    if (!kopie.einheitlich()) {
        Log_schreiben(QStringLiteral("Messpuffer_uebernehmen: arrays of different length refused"));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Puffer_ungleich")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, eltern);
        return;
    }
    p = kopie;
}

void Puffer_leeren(MessVariablen& w, Messpuffer& p, QWidget* eltern, bool mitNull)
{
    // Fails when imax lies beyond the buffers. w.t and sample 0 stay as they were.
    if (!buffer_init(p, w.imax)) {
        Log_schreiben(QStringLiteral("buffer_init: imax %1 beyond the buffers (%2)").arg(w.imax).arg(p.obergrenze()));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Puffer_zu_klein")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler, {}, eltern);
        return;
    }
    // Sample 0 is zeroed only on request. Otherwise it keeps its values.
    if (mitNull) {
        p.ti[0] = 0;
        p.a[0] = p.b[0] = p.c[0] = p.v[0] = 0;
    }
    w.t = 0;
}

void Puffer_konvertieren(MessVariablen& w, Messpuffer& p)
{
    // The counters go in as one struct and come back. iv is passed in but not written back.
    Pufferzaehler z{w.t_max, w.imax, w.sr, w.iv};
    Buffer_konvert(p, z);
    w.t_max = z.t_max;
    w.imax = z.imax;
    w.sr = z.sr;
}

// --- states ---

void Zustand_schalten(Messfenster& w, int16_t i, bool live, const Zustandsknoepfe& k, const std::function<void()>& bereit)
{
    // States 0 (live, ready) and -1 (recording held) change the controls only for a live window. 2
    // and 3 always switch to viewing a stored measurement. Any other value is only stored in
    // propZustand.
    if (i == 0 || i == -1) {
        if (live) {
            const bool b = i == 0;
            if (b)
                w.txtBemerkungen->setPlainText(Standardbemerkung());
            k.drucken->setEnabled(!b);
            Menue_aktivieren(QStringLiteral("mnuFilePrint"), !b);
            k.regler->setEnabled(true);
            w.start->setEnabled(b);
            k.nullabgleich->setVisible(b);
            w.pause->setEnabled(true);
            // Pause_geklickt continues the recording when this caption is the Weiter text.
            w.pause->setText(Sprachtext(b ? QStringLiteral("Mess_Messung") : QStringLiteral("Mess_Weiter")));
            k.analyse->setEnabled(!b);
            Menue_aktivieren(QStringLiteral("mnuMessungDetailanalyse"), !b);
            k.speichern->setEnabled(!b);
            Menue_aktivieren(QStringLiteral("mnuFileSave"), !b);
            // A loaded inspection wizard keeps the entry off.
            Menue_aktivieren(QStringLiteral("mnuRevisionNeu"), b && !Pruefung::Vorlauf_geladen());
            Menue_aktivieren(QStringLiteral("mnuOptionenSettings"), b);
            // In state 0, calibration is on unless the bench has electronics that are not ready.
            Menue_aktivieren(QStringLiteral("mnuOptionenKalibrierung"), b && (G().cfg.Banktyp != 1 || w.tvmess != 0));
            Menue_aktivieren(QStringLiteral("mnuOptionenPSI"), b);
            Menue_aktivieren(QStringLiteral("mnuMessungUnterdruck"), b);
            // bereit runs before the flags turn the live loop on.
            if (b && bereit)
                bereit();
            // Both flags at -1 let durchlauf measure on each pass. At 0 the loop ends.
            G().ablauf.Liveanzeige_aktiv = b ? -1 : 0;
            G().ablauf.Messschleife_aktiv = b ? -1 : 0;
        }
    } else if (i == 2 || i == 3) {
        // State 2 forgets the stored id, while state 3 keeps it.
        if (i == 2)
            w.Messid = 0;
        k.drucken->setEnabled(true);
        Menue_aktivieren(QStringLiteral("mnuFilePrint"), true);
        k.regler->setEnabled(true);
        w.start->setEnabled(false);
        w.pause->setEnabled(false);
        k.analyse->setEnabled(true);
        Menue_aktivieren(QStringLiteral("mnuMessungDetailanalyse"), true);
        k.speichern->setEnabled(true);
        Menue_aktivieren(QStringLiteral("mnuFileSave"), true);
    }
    w.propZustand = i;
}

// --- zero adjust and the breathing drive ---

bool Nullabgleich_ausfuehren(Messfenster& w, MessGeraet& g)
{
    // The electronics bench only re-initialises and reports no change to the calibration.
    if (G().cfg.Banktyp == 1) {
        w.TVinit();
        return false;
    }
    // Without the converter there is no voltage to take the zero from.
    if (!g.Wandler_erreichbar())
        return false;
    const auto u = g.Kanal_Spannung(1);
    if (!u)
        return false;
    // Only t1 and t2 change, computed from the channel-1 voltage now and the calibration points t7
    // and t8.
    auto& t = G().mess.Kalibrierwerte;
    const auto U = static_cast<float>(*u);
    const auto e = Nullabgleich_berechnen(t[1], t[2], t[7], t[8], U);
    if (!e) {
        // Both calibration points at one pressure: there is no zero to move to.
        Log_schreiben(QStringLiteral("Zero adjust refused: [Kalib] t7 equals t8"));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Nullabgleich_unmoeglich")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, &w);
        return false;
    }
    t[1] = e->t1;
    t[2] = e->t2;
    // The second write runs only if the first succeeded. On failure the values in memory still
    // hold, and this is logged.
    const bool geschrieben = INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t1"), INI_zahl(e->t1))
                             && INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t2"), INI_zahl(e->t2));
    if (!geschrieben)
        Log_schreiben(QStringLiteral("Zero adjust: the settings file could not be written; the new values hold until the end"));
    // True means the zero moved.
    return true;
}

// The caption reads the off text while the drive is off, so a different caption means it is
// running.
void Beatmung_umschalten(Messfenster& w, MessGeraet& g, const std::function<void(const std::function<void()>&)>& warten)
{
    const int16_t banktyp = G().cfg.Banktyp;
    const QString aus = Sprachtext(QStringLiteral("Mess_Beatmung"));
    if (w.start->text() != aus) {
        // The drive is on: stop it. On the electronics the caption and the Measure button come
        // back when they report the stop.
        if (banktyp == 0)
            w.start->setText(aus);
        Antrieb_aus(w, g, banktyp, warten);
        return;
    }
    w.start->setText(Sprachtext(QStringLiteral("Mess_BeatmungAus")));
    // While the electronics drive, Measure is off until they report the stop.
    if (banktyp == 1 && w.tvmess != 0)
        w.pause->setEnabled(false);
    Antrieb_ein(w, g, banktyp, warten);
}

// --- recording ---

Aufnahmemeldung::Aufnahmemeldung(const Messfenster& w)
{
    // Reports only when this window is the bench's window, so a second window never claims the
    // bench.
    if (Messplatz_holen().fenster() == &w) {
        m_platz = &Messplatz_holen();
        m_platz->Aufnahme_melden(true);
    }
}

// Reports the end only if the constructor reported the start.
Aufnahmemeldung::~Aufnahmemeldung()
{
    if (m_platz)
        m_platz->Aufnahme_melden(false);
}

// Returns the window to live: reset, empty extremes, Timer2 polling again, state 0.
void Live_wieder_an(Messfenster& w, bool meldung)
{
    // Only a Tornavix bench has electronics that can be not ready; a converter bench has none.
    if (meldung && G().cfg.Banktyp == 1 && w.tvmess == 0)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Tornavix_Msgbox1")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, &w);
    w.mess_init();
    Extreme_leeren(w);
    w.Timer2->start();
    w.Zustand(0);
}

void Pause_geklickt(Messfenster& w, MessGeraet& g, bool frame3Verbergen, const std::function<void()>& aufnehmen)
{
    // The third sensor's name and unit are taken from the settings before anything else uses them.
    w.Frame3->setTitle(G().mess.Sensor3bez.trimmed());
    w.Label2->setText(G().mess.Sensor3Einheit.trimmed());
    if (w.tem || frame3Verbergen)
        w.Frame3->setVisible(w.tem != 0);
    // With a held recording, the button continues it.
    if (w.pause->text() == Sprachtext(QStringLiteral("Mess_Weiter"))) {
        w.Weiter_Messen();
        return;
    }
    Ablauf& a = G().ablauf;
    const bool warLive = a.Liveanzeige_aktiv != 0;
    // Toggles the live display. warLive keeps the old state, which alone decides whether a
    // recording starts.
    a.Liveanzeige_aktiv = warLive ? 0 : -1;
    const int16_t banktyp = G().cfg.Banktyp;
    // A converter bench records only while its converter can be read (the device says why not);
    // without a bench (BankID 0) the sweep is a generated curve and needs none.
    const bool wandler = warLive && banktyp == 0 && (G().cfg.BankID == 0 || g.Wandler_erreichbar());
    if (wandler || (warLive && banktyp == 1 && w.tvmess != 0)) {
        aufnehmen();
        return;
    }
    // No recording possible, or live display was off: the window goes back to live. The warning
    // appears only for electronics that are not ready.
    Live_wieder_an(w, true);
}

void Extreme_leeren(Messfenster& w)
{
    // cp is cleared but keeps its colour. The four pressure labels turn green.
    for (QLabel* l : {w.AtO, w.ATU, w.Mio, w.Miu, w.cp})
        l->clear();
    for (QLabel* l : {w.AtO, w.ATU, w.Mio, w.Miu})
        farbe(l, QColor(0, 128, 0));
    // Sentinels that the first value of a sweep replaces.
    w.amax = w.bmax = w.cmax = -9999;
    w.amin = w.bmin = w.cmin = 9999;
}

void Bereit_ohne_Werte(Messfenster& w)
{
    Extreme_leeren(w);
    w.Zustand(0);
}

// Closes a sweep. It bounds t_max, clears what follows, stops the drive, and evaluates the
// recording through Aufnahme_auswerten. It then shows the extremes with the recording's number
// pattern, leaving kept limits uncoloured.
void Sweep_auswerten(Messfenster& w, Messpuffer& p, MessGeraet& g, int32_t start, const std::function<bool(int)>& ohneWert)
{
    const int16_t banktyp = G().cfg.Banktyp;
    w.tialt = start;
    // Example: t = 12000 with a bound of 10000 gives 10000, and a negative t gives 0.
    w.t_max = std::clamp(w.t, 0, p.obergrenze());
    // The slots after the sweep hold 0 again, as buffer_init leaves them: the live display wrote
    // into them before, and the redraw, the cracking point and the analysis read up to imax.
    for (size_t k = static_cast<size_t>(w.t_max) + 1; k < p.ti.size(); ++k)
        p.ti[k] = 0, p.a[k] = 0, p.b[k] = 0, p.c[k] = 0, p.v[k] = 0;
    // Only the converter bench's drive is switched off here.
    if (banktyp == 0)
        g.Ausgang_setzen(1);
    w.start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));

    w.mess_init();
    // The recording's times count from its start.
    p.ti[0] = 0;
    G().ablauf.Liveanzeige_aktiv = 0;
    Aufnahme_auswerten(w, p, banktyp, G().cfg.BankID, [&w] { w.anzeige(); });

    Extremanzeige art;
    art.muster = art.muster3 = QStringLiteral("#,##0.0");
    art.gruenZurueck = false;
    art.psiAmLabel2 = false;
    // Clamped again because Aufnahme_auswerten receives the window and may change t_max.
    art.probe = std::clamp(w.t_max, 0, p.obergrenze());
    art.ohneWert = ohneWert;
    Extreme_zeigen(w, w, p, art);
    w.Label5->setText(datumJetzt());
}

namespace {

void neueMessungAnbieten(Messfenster& w)
{
    // The dialog's Cancel repeats the measurement of the same regulator; its Start prepares the
    // window for the type chosen. Either way the window is ready once the dialog has gone.
    frmNeuMessungDlg* d = NeuMessungDlg_oeffnen();
    // Without a dialog the window is ready at once.
    if (!d) {
        Bereit_ohne_Werte(w);
        return;
    }
    d->CmdAbbrechen->setText(Sprachtext(QStringLiteral("Mess_Wiederholen")));
    // The dialog may outlive the window. The QPointer and the window as context object keep the
    // handler from touching it then.
    QPointer<Messfenster> fenster(&w);
    QObject::connect(d, &QDialog::finished, &w, [fenster] {
        if (fenster)
            Bereit_ohne_Werte(*fenster);
    });
}

} // namespace

// Sets the unit factor from the PSI tick and labels units and frames. Label4 and Label7 get mbar
// or mpsi, and Label11 and Label8 get bar or psi.
void Einheiten_und_Rahmen_beschriften(Messfenster& w)
{
    const bool psi = PSI_angehakt();
    G().cfg.Einheitenfaktor = psi ? 14.5038f : 1.0f;
    const QString klein = psi ? QStringLiteral("mpsi") : QStringLiteral("mbar");
    const QString gross = psi ? QStringLiteral("psi") : QStringLiteral("bar");
    w.Label4->setText(klein);
    w.Label7->setText(klein);
    w.Label11->setText(gross);
    w.Label8->setText(gross);

    const QString doppelpunkt = QStringLiteral(":");
    w.Frame2->setTitle(Sprachtext(QStringLiteral("MESS_Mitteldruck")));
    w.Frame1->setTitle(Sprachtext(QStringLiteral("MESS_Atemwegsdruck")));
    w.Frame3->setTitle(G().mess.Sensor3bez.trimmed());
    w.Label2->setText(G().mess.Sensor3Einheit.trimmed());
    w.Label6->setText(Sprachtext(QStringLiteral("MESS_Hersteller")));
    w.FraRegler->setTitle(Sprachtext(QStringLiteral("MESS_FrameRegler")) + doppelpunkt);
    w.start->setText(Sprachtext(QStringLiteral("MESS_Beatmung")));
    w.pause->setText(Sprachtext(QStringLiteral("MESS_Messung")));
    w.Label12->setText(Sprachtext(QStringLiteral("MESS_Chipkartennr")) + doppelpunkt);
    w.Label14->setText(Sprachtext(QStringLiteral("MESS_Seriennr")) + doppelpunkt);
    w.Label15->setText(Sprachtext(QStringLiteral("MESS_Besitzer")) + doppelpunkt);
}

// Acts only during an inspection step. The answer to the save question is asked, but the save's
// result does not stop the step. vorBereit runs before the window goes ready with its regulator
// button off.
bool Messschritt_uebernehmen(Messfenster& w, const std::function<void()>& vorBereit)
{
    if (!Pruefung::Messschritt())
        return false;
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage) ==
        Dialoge::Antwort::Yes) {
        int16_t fehler = 0;
        w.Speichern(QString(), fehler);
    }
    if (vorBereit)
        vorBereit();
    w.Zustand(Zustand_Bereit);
    w.Reglerknopf_aktivieren(false);
    return true;
}

void Weiter_messen(Messfenster& w, const QString& db)
{
    // Only an unsaved recording asks. Answering No goes on and the recording is dropped.
    if (w.Messid == 0) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, &w)
            == Dialoge::Antwort::Yes) {
            int16_t fehler = 0;
            w.Speichern(QString(), fehler);
            // A save counts as done only with a regulator tag, no error and a positive id.
            if (Tag(w.FraRegler).isEmpty() || fehler == -1 || w.Messid <= 0) {
                // Nothing was saved: the recording stays, and the next click asks again.
                w.Zustand(-1);
                return;
            }
        }
    }

    const QString regler = Tag(w.FraRegler);
    // Only a numeric regulator tag is looked up for an Octopus.
    if (Zahlen::parse(regler)) {
        QString fehler;
        const auto octopus = MessungRepository(QSqlDatabase::database(db, false)).Octopus(regler, &fehler);
        if (!fehler.isEmpty())
            Log_schreiben(QStringLiteral("Weiter_Messen: ") + fehler);
        // Offered only when the stored Octopus value is itself numeric.
        if (octopus && Zahlen::parse(octopus->toString())
            && Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox22")), Dialoge::Knoepfe::YesNo,
                               Dialoge::Symbol::Info, {}, &w)
                   == Dialoge::Antwort::Yes) {
            // The user takes the Octopus over into this window from the register and records it.
            G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
            Nachbardienste::Regulators_zeigen(octopus->toString());
            Bereit_ohne_Werte(w);
            return;
        }
    }

    // Without automatic measuring, or with the chip card on, the new-measurement dialog decides.
    // Otherwise the window is ready at once.
    if (!G().cfg.Messautomatik || G().cfg.Chipkarte_aktiv) {
        neueMessungAnbieten(w);
        return;
    }
    Bereit_ohne_Werte(w);
}
