// The work of a measurement window: the live loop's pass, the charts, the recording as one
// sequence, the evaluation of a sweep and what follows it, the test curve, the zero adjust and
// the breathing drive.
#include "measure/Messfenster.h"

#include "core/Dialoge.h"
#include "core/Eingabesperre.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "devices/Kalibrierwerte.h"
#include "devices/Umio.h"
#include "measure/Aufnahme.h"
#include "measure/Diagramme.h"
#include "measure/Extremanzeige.h"
#include "measure/Fensterbau.h"
#include "measure/Funktionsgenerator.h"
#include "measure/Liveschleife.h"
#include "measure/Livewerte.h"
#include "measure/MessGeraet.h"
#include "measure/Messplatz.h"
#include "measure/MessungRepository.h"
#include "measure/cpoint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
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
#include <cmath>

using namespace Fensterbau;

namespace {

const QColor kGruen(0, 128, 0);

/// The least gap between two time lines of a chart: a few pixels in its scale units.
double zeitlinienMin(const Zeichenflaeche& z)
{
    constexpr int pixel = 8;
    const int breite = z.contentsRect().width();
    return breite > 0 ? pixel * z.ScaleWidth() / breite : 0.0;
}

} // namespace

// --- live loop ---

void Messfenster::Messen()
{
    // One live sample when the sample period has passed: into the buffers, the charts and,
    // every 2 s while the drive is off, the value labels.
    const int32_t jetzt = stempel(rco);
    switch (Livetakt_pruefen(*this, m_puffer, jetzt)) {
    case Livetakt::Warten:
        return;
    case Livetakt::Sweepende:
        mess_init();
        return;
    case Livetakt::Probe:
        break;
    }
    // The live loop leaves a recording alone; a live sample that reaches one anyway (its time
    // is in the buffers now) keeps it from being saved.
    if (propZustand == Zustand_Gemessen)
        m_liveInAufnahme = true;

    const int16_t banktyp = G().cfg.Banktyp;
    std::array<float, 4> sensoren{};
    if (banktyp == 1 && tvmess != 0) {
        TVWerte();
        m_geraet->TvWerteuebergabe(*this, sensoren);
    }
    bool gelesen = true;
    const auto wert = [&](int kanal, float elektronik) {
        if (banktyp != 0)
            return elektronik;
        const auto u = m_geraet->Kanal_Spannung(kanal);
        gelesen = gelesen && u.has_value();
        return Kanalwert(kanal, banktyp, u.value_or(0.0), elektronik);
    };
    const float wa = atd ? wert(1, tvniedrig) : 0.f;
    const float wb = mit ? wert(2, tvmittel) : 0.f;
    const float wc = tem ? wert(3, sensoren[static_cast<size_t>(std::clamp<int16_t>(tvSensor3, 0, 3))]) : 0.f;
    if (!gelesen) {
        // A converter that cannot be read gives no values: nothing is stored or drawn, and the
        // value labels stay empty rather than show a number nothing measured.
        for (QLabel* l : {Atem, Mittel, Temp})
            l->clear();
        return;
    }
    Probe_speichern(*this, m_puffer, wa, wb, wc);
    if (vInfo == QLatin1String("CDPos."))
        lblOnlinesr->setText(QString::number(m_geraet->Eingang_lesen()));
    anzeige();

    // While the breathing drive is off the current values are refreshed every 2 s. The time is
    // tested first: the caption's text is looked up only when a refresh is due.
    if ((!m_letzteAnzeige || Zeitspanne(jetzt, *m_letzteAnzeige) > 2000)
        && start->text() == Sprachtext(QStringLiteral("Mess_Beatmung"))) {
        const float e = Anzeigefaktor();
        const QString muster = QStringLiteral("#0.0");
        wertZeigen(Atem, 1, e * wa, muster);
        wertZeigen(Mittel, 2, e * wb, muster);
        wertZeigen(Temp, 3, Kanal3_umgerechnet() ? e * wc : wc, muster);
        m_letzteAnzeige = jetzt;
    }
    if (trh >= iv)
        mess_init();
}

void Messfenster::anzeige()
{
    const Einstellungen& c = G().cfg;
    Probe_zeichnen(*this, m_puffer, {Picture1, Picture2, Picture3, QColor(c.AwFarbeR, c.AwFarbeG, c.AwFarbeB)});
}

bool Messfenster::ohneKalibrierung(int) const
{
    return false;
}

void Messfenster::wertZeigen(QLabel* l, int kanal, float wert, const QString& muster)
{
    if (ohneKalibrierung(kanal))
        l->clear();
    else
        l->setText(Format(wert, muster));
}

void Messfenster::Anzeigewerte_aktualisieren()
{
    Extremanzeige art;
    art.ohneWert = [this](int kanal) { return ohneKalibrierung(kanal); };
    art.psiAmLabel2 = m_art.psiAmLabel2;
    if (t > 0 && t <= imax && t <= m_puffer.obergrenze()) {
        art.probe = t;
        dt->setText(QString::number(dtn) + QStringLiteral(" ms"));
        messdatumSetzen(Wandzeit::jetzt());
    }
    Extreme_zeigen(*this, *this, m_puffer, art);
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;
}

// --- charts ---

void Messfenster::mess_init()
{
    // The long-term window keeps the electronics' last breathing pressure across a new sweep.
    if (!langzeit())
        tvniedrig = 0;
    if (propZustand == 0)
        Anzeigewerte_aktualisieren();
    if (const auto y = diagrammeEinrichten())
        ay = *y;
    axalt = bxalt = cxalt = 1;
    if (schaltetLive())
        G().ablauf.Liveanzeige_aktiv = -1;
    t = 0;
    m_puffer.ti[0] = stempel(rco);
}

std::optional<int32_t> Messfenster::diagrammeEinrichten()
{
    // Clears the charts of the channels shown and draws their backgrounds: grid, scale labels,
    // limit lines, time lines every tiv up to iv on the two pressures; the third sensor's grid
    // and range from its Sensor3Einheiten row (its chart maximum into Frame3's Tag).
    const Rasterwahl& r = m_art.raster;
    const float e = Anzeigefaktor();
    const bool metrisch = e == 1.0f;
    const bool gwl = G().mess.GWL != 0;
    std::optional<int32_t> yOben;
    const auto raster = [&](const Rasterwahl::Werte& g, float unten, float oben, Zeichenflaeche& z) {
        Diagrammraster d;
        d.von = g.von;
        d.bis = g.bis;
        d.schritt = g.schritt;
        d.unten = metrisch ? unten : unten * e;
        d.oben = metrisch ? oben : oben * e;
        d.grenzlinien = gwl;
        d.rasterFarbe = r.farbe;
        d.zeitlinien = true;
        d.tiv = tiv;
        d.iv = iv;
        d.zeitlinienMin = zeitlinienMin(z);
        return d;
    };
    if (atd) {
        Diagrammraster d = raster(metrisch ? r.atemMetrisch : r.atemPsi, samin, samax, *Picture1);
        d.grenzeMin = a_min;
        d.grenzeMax = a_max;
        d.einheit = Label4->text();
        d.nullBreit = true;
        yOben = Diagramm_zeichnen(*Picture1, d);
    }
    if (mit) {
        Diagrammraster d = raster(metrisch ? r.mittelMetrisch : r.mittelPsi, sbmin, sbmax, *Picture2);
        d.grenzeMin = b_min;
        d.grenzeMax = b_max;
        d.einheit = Label11->text();
        Diagramm_zeichnen(*Picture2, d);
    }
    if (tem) {
        Diagrammraster d;
        d.von = 100;
        d.bis = 200;
        d.schritt = 100;
        d.rasterFarbe = r.farbe;
        if (!Frame3->title().isEmpty()) {
            QString fehler;
            const auto einheit = MessungRepository(QSqlDatabase::database(m_db, false)).Sensor3Einheit(Label2->text(), &fehler);
            if (!fehler.isEmpty())
                Log_schreiben(QStringLiteral("Sensor3Einheiten: ") + fehler);
            if (einheit) {
                scmax = einheit->scmax;
                scmin = einheit->scmin;
                d.von = einheit->v;
                d.bis = einheit->n;
                d.schritt = einheit->s;
                Tag_setzen(Frame3, Zahlen::text(einheit->scmax));
            }
        }
        const bool psi3 = Kanal3_umgerechnet();
        d.unten = psi3 ? scmin * e : scmin;
        d.oben = psi3 ? scmax * e : scmax;
        d.grenzlinien = gwl;
        d.grenzeMin = c_min;
        d.grenzeMax = c_max;
        d.einheit = Label2->text();
        Diagramm_zeichnen(*Picture3, d);
    }
    return yOben;
}

std::array<float, 6> Messfenster::grenzvorgaben(bool) const
{
    const Einstellungen& c = G().cfg;
    return {c.Default_a_min, c.Default_a_max, c.Default_b_min, c.Default_b_max, c.Default_c_min, c.Default_c_max};
}

void Messfenster::Grenzlinien_setzen(double& Reglertyp)
{
    if (Reglertyp == 0) {
        const auto typ = Zahlen::parse(Tag(txtReglertyp));
        if (typ && *typ != 0)
            Reglertyp = *typ;
    }
    std::vector<std::array<double, 3>> typgrenzen;
    if (Reglertyp != 0)
        for (const auto& z : MessungRepository(QSqlDatabase::database(m_db, false)).Grenzwerte(Reglertyp))
            typgrenzen.push_back({static_cast<double>(z.paramid), z.min, z.max});
    const bool psi3 = Kanal3_umgerechnet();
    const std::array<float, 6> v = grenzvorgaben(psi3);
    const Grenzlinien g =
        Grenzlinien_bestimmen(typgrenzen, Anzeigefaktor(), psi3, v[0], v[1], v[2], v[3], v[4], v[5]);
    a_min = g.a_min;
    a_max = g.a_max;
    b_min = g.b_min;
    b_max = g.b_max;
    c_min = g.c_min;
    c_max = g.c_max;
    // A window that holds a measurement colours its extremes by the lines it now draws.
    if (propZustand != Zustand_Bereit)
        Grenzfarben_erneuern(*this);
}

void Messfenster::Messung_anzeigen_aus_buffer()
{
    // The ordinary sweep is drawn up to its last sample; slots after a long-term recording hold
    // time 0 and draw nothing.
    const int32_t n = std::min(langzeit() ? imax : t_max, m_puffer.obergrenze());
    for (t = 1; t <= n; ++t)
        anzeige();
    if (!langzeit())
        t = t_max + 1;
    Cpoint_anzeigen();
    ergebnisFestlegen();
}

// --- results ---

QLabel* Messfenster::ergebnislabel(Ergebnisfeld f) const
{
    const std::array<QLabel*, 6> labels{ATU, AtO, Miu, Mio, cp, Temp};
    return labels[static_cast<size_t>(f)];
}

void Messfenster::ergebnisZeigen(Ergebnisfeld f, double x, const QString& muster)
{
    ergebnisBeschriften(f, Gezeigte_zahl(x, muster), Format(x, muster));
}

namespace {

// A caption wider than its label ("-1.015,3" in a label sized for "-10,0") is shown in a smaller
// font rather than cut off on the left, which would show another number; the label's own size
// comes back with the next caption that fits it.
void Beschriftung_einpassen(QLabel* l)
{
    constexpr const char* kEigeneGroesse = "eigenePunktgroesse";
    QFont f = l->font();
    if (!l->property(kEigeneGroesse).isValid())
        l->setProperty(kEigeneGroesse, f.pointSizeF());
    const double eigene = l->property(kEigeneGroesse).toDouble();
    const int breite = l->contentsRect().width() - 2 * l->margin();
    if (eigene <= 0 || breite <= 0)
        return;
    f.setPointSizeF(eigene);
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(l->text()) > breite)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    if (f != l->font())
        l->setFont(f);
}

} // namespace

void Messfenster::ergebnisBeschriften(Ergebnisfeld f, double gezeigt, const QString& caption)
{
    m_gezeigt[static_cast<size_t>(f)] = {gezeigt, caption};
    QLabel* l = ergebnislabel(f);
    l->setText(caption);
    Beschriftung_einpassen(l);
}

void Messfenster::ergebnisFestlegen()
{
    // Each result from the number its label shows, as the window drew it. A label the window
    // did not draw (empty, or a caption put there from outside such as "Cpoint") gives none.
    Messergebnis neu;
    for (size_t i = 0; i < neu.gezeigt.size(); ++i) {
        const QString caption = ergebnislabel(static_cast<Ergebnisfeld>(i))->text();
        if (!caption.trimmed().isEmpty() && caption == m_gezeigt[i].second)
            neu.gezeigt[i] = m_gezeigt[i].first;
    }
    neu.werte = Ergebnisse_aus(neu.gezeigt, Anzeigefaktor(),
                               langzeit() ? G().mess.Sensor3Einheit == QLatin1String("psi") : m_kanal3Umgerechnet);
    neu.sensor3 = Temp->text();
    neu.datum = m_messdatum;
    // A label may show the start value of the extremes' search: the window's own extremes are asked.
    const std::array<float, 4> extreme{amin, amax, bmin, bmax};
    for (size_t i = 0; i < extreme.size(); ++i)
        if (neu.gezeigt[i] && (extreme[i] == kMinimumStart || extreme[i] == kMaximumStart))
            neu.platzhalter = true;
    m_ergebnis = neu;
}

// --- cracking point ---

void Messfenster::Cpoint_anzeigen()
{
    cpointZeigen(G().ablauf.debugModus);
}

void Messfenster::cpointZeigen(bool fehlerMelden)
{
    if (!G().cfg.Cpoint)
        return;
    cpointAuswerten(fehlerMelden);
    ergebnisFestlegen();
}

void Messfenster::cpointAuswerten(bool fehlerMelden)
{
    const CpointErgebnis e = Cpoint_berechnen(m_puffer, t_max, tiv, Anzeigefaktor());
    t = e.tEnde;
    if (!e.punkte.empty()) {
        // The caption shows the mean with one decimal.
        ergebnisBeschriften(Ergebnisfeld::cp, Gezeigte_zahl(e.mittel(), QStringLiteral("#0.0")), Cpoint_text(e));
        farbe(cp, kCpointFarbe);
    }
    for (const Cpoint& punkt : e.punkte) {
        if (iv == 0 || punkt.d < 0 || punkt.d > m_puffer.obergrenze())
            break;
        bx = static_cast<int32_t>(
            std::nearbyint(static_cast<double>(m_puffer.ti[static_cast<size_t>(punkt.d)]) / iv * Picture2->ScaleWidth()));
        Picture1->Line(bx, 0, bx, Picture1->ScaleHeight() / 3, kCpointFarbe);
        Picture2->Line(bx, Picture2->ScaleHeight() / 3 * 2, bx, Picture2->ScaleHeight(), kCpointFarbe);
    }
    if (e.fehlerNummer != 0 && fehlerMelden)
        Dialoge::MsgBox(QStringLiteral("Fehler in Proz Cpoint_Anzeigen: ") + QString::number(e.fehlerNummer)
                            + QStringLiteral(": ") + e.fehlerText,
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
}

// --- test curve ---

void Messfenster::Funktionsgen()
{
    testkurve();
}

void Messfenster::testkurve()
{
    // The buffers get the test curve of the generator dialog's boxes (one sample every 10 ms,
    // never beyond the buffers), drawn sample by sample with the events handled between them;
    // nothing happens when a box holds an amplitude that is no number.
    const std::optional<Generatorparameter> par = Generator_parameter();
    if (!par || m_generiert)
        return;
    m_generiert = true;
    const QPointer<Messfenster> selbst(this);
    auto& ablauf = G().ablauf;

    mess_init();
    ablauf.Liveanzeige_aktiv = 0;
    for (QLabel* l : {AtO, ATU, Mio, Miu, cp}) {
        l->clear();
        farbe(l, kGruen);
    }
    pause->setText(m_art.testkurvenText);
    m_weiter = false;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (!selbst)
        return;
    mess_init();
    ablauf.Liveanzeige_aktiv = 0;
    amax = -9999;
    amin = 9999;

    // Channel 3 holds half the upper chart bound of the third sensor, channel 2 8 bar. The
    // buffers hold bar; the unit factor is applied once, when the values are shown.
    const auto oben = Zahlen::parse(Tag(Frame3));
    const float c3 = oben ? static_cast<float>(*oben) / 2 : 1.f;
    const Generatorkurve k = Generator_Kurve(*par, Generator_Punkte(iv, m_puffer.obergrenze()), 8, c3);
    for (t = 1; t <= k.n; ++t) {
        const auto i = static_cast<size_t>(t);
        m_puffer.ti[i] = k.ti[i];
        m_puffer.a[i] = k.a[i];
        m_puffer.b[i] = k.b[i];
        m_puffer.c[i] = k.c[i];
        amax = std::max(amax, k.a[i]);
        amin = std::min(amin, k.a[i]);
        bmax = std::max(bmax, k.b[i]);
        bmin = std::min(bmin, k.b[i]);
        cmax = std::max(cmax, k.c[i]);
        cmin = std::min(cmin, k.c[i]);
        anzeige();
        t_max = t;
        QCoreApplication::processEvents();
        // The window may have been closed meanwhile; its buffers are gone then.
        if (!selbst)
            return;
    }
    t = imax;

    // Generated curves fill all three channels: every value is shown, broken limits turn red.
    Extremanzeige ea;
    ea.probe = t_max;
    ea.jederKanal = true;
    ea.gruenZurueck = false;
    ea.psiAmLabel2 = m_art.psiAmLabel2;
    Extreme_zeigen(*this, *this, m_puffer, ea);
    messdatumSetzen(Wandzeit::jetzt());
    ergebnisFestlegen();
    neueAufnahme(false);
    Zustand(-1);
    Messid = 0;
    m_generiert = false;
}

// --- states ---

void Messfenster::Zustand(int16_t i)
{
    // Ready and loaded from a file: the buffers hold no recording of this window any more.
    if (i == 0 || i == 2 || i == 3)
        neueAufnahme(false);
    if (i == 0 || i == -1) {
        if (schaltetLive())
            zustandLive(i == 0);
    } else if (i == 2 || i == 3) {
        zustandGeladen(i);
    }
    propZustand = i;
}

void Messfenster::zustandLive(bool b)
{
    // Ready (b) or recorded, on the live window whichever window is current: its own buttons,
    // the bench's entries of the main window, the ready state's reset and the live loop's flags.
    // Save, Print and Analysis of the main window show the window they act on, the one activated
    // last: set here only while that is this one, else its activation copies them from its buttons.
    if (b)
        txtBemerkungen->setPlainText(Standardbemerkung());
    const bool aktuell = istAktuell();
    CmdDrucken->setEnabled(!b);
    CmdRegler->setEnabled(true);
    start->setEnabled(b);
    CmdNullabgleich->setVisible(b);
    pause->setEnabled(true);
    pause->setText(Sprachtext(b ? QStringLiteral("Mess_Messung") : QStringLiteral("Mess_Weiter")));
    m_weiter = !b;
    Command1->setEnabled(!b);
    CmdSpeichern->setEnabled(!b);
    if (aktuell)
        Fenstereintraege_setzen();
    // A loaded inspection wizard keeps the entry off.
    Menue_aktivieren(QStringLiteral("mnuRevisionNeu"), b && !Pruefung::Vorlauf_geladen());
    Menue_aktivieren(QStringLiteral("mnuOptionenSettings"), b);
    Menue_aktivieren(QStringLiteral("mnuOptionenKalibrierung"), b && (G().cfg.Banktyp != 1 || tvmess != 0));
    Menue_aktivieren(QStringLiteral("mnuOptionenPSI"), b);
    Menue_aktivieren(QStringLiteral("mnuMessungUnterdruck"), b);
    if (b) {
        Messid = 0;
        bereitLeeren();
        // A psi switch made while the window held a recording left it alone: ready again, it
        // takes the units of the display and sets its limit lines in them.
        if (!langzeit() && m_beschriftungsfaktor
            && (*m_beschriftungsfaktor != G().cfg.Einheitenfaktor
                || m_beschriftung3 != G().mess.Sensor3Einheit.trimmed()))
            Einheiten_uebernehmen();
    }
    // While the bench is held (a start-up, a new measurement being prepared) the flags wait for
    // whoever holds it; a recording stops the loop at once.
    if (b && Messplatz_holen().gehalten())
        return;
    G().ablauf.Liveanzeige_aktiv = b ? -1 : 0;
    G().ablauf.Messschleife_aktiv = b ? -1 : 0;
}

void Messfenster::zustandGeladen(int16_t i)
{
    // Read from a file: printing, analysis and saving on, the drive off; 2 forgets the MessID.
    if (i == 2)
        Messid = 0;
    CmdDrucken->setEnabled(true);
    Menue_aktivieren(QStringLiteral("mnuFilePrint"), true);
    CmdRegler->setEnabled(true);
    start->setEnabled(false);
    pause->setEnabled(false);
    Command1->setEnabled(true);
    Menue_aktivieren(QStringLiteral("mnuMessungDetailanalyse"), true);
    CmdSpeichern->setEnabled(true);
    Menue_aktivieren(QStringLiteral("mnuFileSave"), true);
}

// --- the zero adjust and the breathing drive ---

void Messfenster::CmdNullabgleich_Click()
{
    nullabgleich();
    mess_init();
}

bool Messfenster::nullabgleich()
{
    // On a Tornavix bench the electronics' start-up again; on the converter bench the voltages
    // of channel 1's two calibration points moved so that its present voltage reads 0 mbar.
    if (G().cfg.Banktyp == 1) {
        TVinit();
        return false;
    }
    // Without the converter there is no voltage to take the zero from.
    if (!m_geraet->Wandler_erreichbar())
        return false;
    const auto u = m_geraet->Kanal_Spannung(1);
    if (!u)
        return false;
    auto& k = G().mess.Kalibrierwerte;
    const auto U = static_cast<float>(*u);
    const auto e = Nullabgleich_berechnen(k[1], k[2], k[7], k[8], U);
    if (!e) {
        // Both calibration points at one pressure: there is no zero to move to.
        Log_schreiben(QStringLiteral("Zero adjust refused: [Kalib] t7 equals t8"));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Nullabgleich_unmoeglich")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
        return false;
    }
    k[1] = e->t1;
    k[2] = e->t2;
    const bool geschrieben = INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t1"), INI_zahl(e->t1))
                             && INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t2"), INI_zahl(e->t2));
    if (!geschrieben)
        Log_schreiben(QStringLiteral("Zero adjust: the settings file could not be written; the new values hold until the end"));
    return true;
}

void Messfenster::start_Click()
{
    // The Breathing button: its caption is the drive's state. Off: the caption for on, the
    // drive on (on the electronics only while they are ready; Measure waits for the stop then).
    // On: the drive off (the converter's caption at once, the electronics' when they report it).
    const int16_t banktyp = G().cfg.Banktyp;
    const QString aus = Sprachtext(QStringLiteral("Mess_Beatmung"));
    const Geraetewarten warten = [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); };
    if (start->text() != aus) {
        if (banktyp == 0)
            start->setText(aus);
        Antrieb_aus(*this, *m_geraet, banktyp, warten);
        return;
    }
    start->setText(Sprachtext(QStringLiteral("Mess_BeatmungAus")));
    if (banktyp == 1 && tvmess != 0)
        pause->setEnabled(false);
    Antrieb_ein(*this, *m_geraet, banktyp, warten);
}

// --- recording ---

void Messfenster::pause_Click()
{
    // The third sensor's frame named from the settings and shown when it is on; Continue after
    // a recording; otherwise the live display toggled off records a sweep on a bench that can
    // (a converter bench only while its converter can be read), any other goes live again.
    Frame3->setTitle(G().mess.Sensor3bez.trimmed());
    Label2->setText(G().mess.Sensor3Einheit.trimmed());
    if (tem || m_art.frame3Verbergen)
        Frame3->setVisible(tem != 0);
    if (m_weiter) {
        Weiter_Messen();
        return;
    }
    Ablauf& a = G().ablauf;
    const bool warLive = a.Liveanzeige_aktiv != 0;
    a.Liveanzeige_aktiv = warLive ? 0 : -1;
    const int16_t banktyp = G().cfg.Banktyp;
    // Without a bench (BankID 0) the sweep is a generated curve and needs no converter.
    const bool wandler = warLive && banktyp == 0 && (G().cfg.BankID == 0 || m_geraet->Wandler_erreichbar());
    if (wandler || (warLive && banktyp == 1 && tvmess != 0)) {
        aufnehmen();
        return;
    }
    liveWiederAn(true);
}

void Messfenster::aufnehmen()
{
    const int16_t banktyp = G().cfg.Banktyp;
    // The bench tells whoever listens that window 1 records, until the sweep ends by any road.
    const Aufnahmemeldung aufnahmemeldung(*this);

    // Disabled for the sweep, with a busy cursor: clicks and keys made on the window meanwhile
    // are dropped, not carried out once it is enabled again.
    Eingabesperre sperre(this);
    pause->setText(Sprachtext(QStringLiteral("Mess_Messunglaeuft")));
    m_weiter = false;
    QCoreApplication::processEvents();
    start->setEnabled(false);
    extremeLeeren();
    farbe(Temp, QColor(0, 0, 255));

    // Drive on: the electronics run it for the cycles of one sweep.
    Antrieb_fuer_Sweep(*this, *m_geraet, banktyp, [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); });
    Timer2->stop();
    QCoreApplication::processEvents();

    if (banktyp == 1) {
        bool daten = false;
        geraetWarten([&] { daten = m_geraet->Auf_Daten_warten(*this); });
        if (!daten) {
            // The electronics sent nothing (the device stopped the drive and told the user):
            // back to the live display without a recording.
            sperre.freigeben();
            start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));
            G().ablauf.Liveanzeige_aktiv = -1;
            liveWiederAn(false);
            return;
        }
    }

    const int32_t beginn = sweepAufnehmen(banktyp);
    Sweep_abschliessen(beginn);
    sperre.freigeben();

    if (messschrittUebernehmen(banktyp))
        return;
    nachAufnahme();
    if (banktyp == 1)
        tvMotorlaeuft = 0;
    if (G().cfg.Messautomatik) {
        Weiter_Messen();
        return;
    }
    Zustand(-1);
}

void Messfenster::Sweep_abschliessen(int32_t beginn)
{
    const int16_t banktyp = G().cfg.Banktyp;
    tialt = beginn;
    t_max = std::clamp(t, 0, m_puffer.obergrenze());
    // The slots after the sweep hold 0 again, as buffer_init leaves them: the live display wrote
    // into them before, and the redraw, the cracking point and the analysis read up to imax.
    for (size_t k = static_cast<size_t>(t_max) + 1; k < m_puffer.ti.size(); ++k)
        m_puffer.ti[k] = 0, m_puffer.a[k] = 0, m_puffer.b[k] = 0, m_puffer.c[k] = 0, m_puffer.v[k] = 0;
    if (banktyp == 0)
        m_geraet->Ausgang_setzen(1);
    start->setText(Sprachtext(QStringLiteral("Mess_Beatmung")));

    mess_init();
    // The recording's times count from its start.
    m_puffer.ti[0] = 0;
    G().ablauf.Liveanzeige_aktiv = 0;
    Aufnahme_auswerten(*this, m_puffer, banktyp, G().cfg.BankID, [this] { anzeige(); });
    // Without a bench the converter's readings were replaced by a synthetic curve.
    neueAufnahme(banktyp == 0 && G().cfg.BankID == 0);

    Extremanzeige art;
    art.muster = art.muster3 = QStringLiteral("#,##0.0");
    art.gruenZurueck = false;
    art.probe = std::clamp(t_max, 0, m_puffer.obergrenze());
    art.ohneWert = [this](int kanal) { return ohneKalibrierung(kanal); };
    Extreme_zeigen(*this, *this, m_puffer, art);
    messdatumSetzen(Wandzeit::jetzt());
    ergebnisFestlegen();
}

bool Messfenster::messschrittUebernehmen(int16_t banktyp)
{
    // The recording of an inspection's measurement step: the user is asked whether to keep it
    // and it is saved on Yes; either way the window is ready again for a repeat, its regulator
    // button off (the run keeps the regulator).
    if (!Pruefung::Messschritt())
        return false;
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage) ==
        Dialoge::Antwort::Yes) {
        int16_t fehler = 0;
        Speichern(QString(), fehler);
    }
    vorMessschrittBereit(banktyp);
    Zustand(Zustand_Bereit);
    Reglerknopf_aktivieren(false);
    return true;
}

void Messfenster::liveWiederAn(bool meldung)
{
    // Only a Tornavix bench has electronics that can be not ready; a converter bench has none.
    if (meldung && G().cfg.Banktyp == 1 && tvmess == 0)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Tornavix_Msgbox1")), Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Warnung, {}, this);
    mess_init();
    extremeLeeren();
    Timer2->start();
    Zustand(0);
}

void Messfenster::extremeLeeren()
{
    for (QLabel* l : {AtO, ATU, Mio, Miu, cp})
        l->clear();
    for (QLabel* l : {AtO, ATU, Mio, Miu})
        farbe(l, kGruen);
    amax = bmax = cmax = -9999;
    amin = bmin = cmin = 9999;
}

void Messfenster::bereitOhneWerte()
{
    extremeLeeren();
    Zustand(0);
}

// --- what follows a recording ---

void Messfenster::Weiter_Messen()
{
    // An unsaved recording is offered for saving (a save that stored nothing keeps it, and the
    // next click asks again); an Octopus linked to the regulator can be taken over from the
    // register; then the new-measurement dialog (unless the automatic procedure runs without
    // chip cards), and the window is ready.
    if (Messid == 0) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage, {}, this)
            == Dialoge::Antwort::Yes) {
            int16_t fehler = 0;
            Speichern(QString(), fehler);
            if (m_regler.isEmpty() || fehler == -1 || Messid <= 0) {
                Zustand(-1);
                return;
            }
        }
    }

    const QString regler = m_regler;
    if (Zahlen::parse(regler)) {
        QString fehler;
        const auto octopus = MessungRepository(QSqlDatabase::database(m_db, false)).Octopus(regler, &fehler);
        if (!fehler.isEmpty())
            Log_schreiben(QStringLiteral("Weiter_Messen: ") + fehler);
        if (octopus && Zahlen::parse(octopus->toString())
            && Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox22")), Dialoge::Knoepfe::YesNo,
                               Dialoge::Symbol::Info, {}, this)
                   == Dialoge::Antwort::Yes) {
            // The user takes the Octopus over into this window from the register and records it.
            alsReglerAufruferSetzen();
            Nachbardienste::Regulators_zeigen(octopus->toString());
            bereitOhneWerte();
            return;
        }
    }

    if (!G().cfg.Messautomatik || G().cfg.Chipkarte_aktiv) {
        neueMessungAnbieten();
        return;
    }
    bereitOhneWerte();
}
