#include "longterm/frmLZMessung.h"

#include "longterm/LzAufnahme.h"
#include "longterm/frmLzOptionen.h"
#include "longterm/sweepraster.h"

#include "analysis/Analyse.h"
#include "analysis/Tabelle.h"
#include "core/Analyseanzeige.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "devices/Kalibrierwerte.h"
#include "measure/Fensterbau.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster_anordnen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using namespace Fensterbau;

namespace {

void lzEreignisse()
{
    QCoreApplication::processEvents();
}

Messfenster::Art langzeitArt()
{
    Messfenster::Art a;
    a.langzeit = true;
    a.psiAmLabel2 = false;
    a.frame3Verbergen = true;
    a.testkurvenText = Sprachtext(QStringLiteral("frm_LZMesssung"));
    // The long-term charts: the respiratory pressure up to 30 mbar and the middle pressure up
    // to 20 bar, on a darker grid than the ordinary window's.
    a.raster.atemMetrisch = {-20, 30, 5};
    a.raster.mittelMetrisch = {0, 20, 2.5f};
    a.raster.farbe = QColor(128, 128, 128);
    // The buffers take the whole file and the labels its last sample; the curves are drawn
    // while reading, without a cracking point.
    a.oeffnen.bisZurLetztenProbe = true;
    a.oeffnen.imaxNachZeiten = true;
    a.oeffnen.kurvenAbstand = 5;
    return a;
}

/// A number of [LzMessung]; the default when the key is missing or no number.
float lzZahl(const QString& schluessel, float standard)
{
    const QString text = INI_lesen(QStringLiteral("LzMessung"), schluessel, QString());
    if (text.isEmpty())
        return standard;
    const auto z = Zahlen::parse(text);
    if (!z || !std::isfinite(*z)) {
        Log_schreiben(QStringLiteral("Settings: [LzMessung] %1=%2 is not a number; the default stays").arg(schluessel, text));
        return standard;
    }
    return static_cast<float>(*z);
}

} // namespace

Messfenster* frmLZMessung_erzeugen()
{
    return new frmLZMessung;
}

frmLZMessung::frmLZMessung(QWidget* parent)
    : Messfenster(parent, langzeitArt(), {G().fenster.LzMessFensterNr == 1, false, Tornavix::Variante::Langzeit})
{
    setObjectName(QStringLiteral("frmLZMessung"));
    QFont schrift(QStringLiteral("MS Sans Serif"));
    schrift.setPointSizeF(8.25);
    schrift.setBold(true);
    setFont(schrift);
    steuerelementeAnlegen(12, 15.75, 18);
    gestalten();
    verbinden();
    connect(CmdTabelle, &QPushButton::clicked, this, [] { LzTabelle_anzeigen(); });
    // The settings dialog hands what OK accepted to the live window 1, whichever window opened it.
    connect(CmdEinstellungen, &QPushButton::clicked, this, [] {
        frmLzOptionen_zeigen([](const LzOptionenWerte& w) {
            const auto& reg = G().fenster;
            if (reg.LzMessFenster_offen == 0)
                return;
            if (auto* f = qobject_cast<frmLZMessung*>(reg.LzMessFenster.value(1).data()))
                f->optionenUebernehmen(w);
        });
    });
    // The picker writes its composition into this window.
    Fensterbau::beiKlick(lblBemerkungen, [this] { Nachbardienste::Standardtext_zeigen_fuer(*this); });
    laden();
}

void frmLZMessung::optionenUebernehmen(const LzOptionenWerte& w)
{
    // The window's limit lines are in the display unit, as its own limit set-up makes them.
    const float e = G().cfg.Einheitenfaktor;
    const float e3 = Label2 && Label2->text() == QLatin1String("psi") ? e : 1.0f;
    a_max = w.a_max * e;
    b_max = w.b_max * e;
    c_max = w.c_max * e3;
    a_min = w.a_min * e;
    b_min = w.b_min * e;
    c_min = w.c_min * e3;
    iv = w.iv;
    tiv = w.tiv;
    sr = w.sr;
    ivl_aendern();
    mess_init();
}

void frmLZMessung::gestalten()
{
    for (QLineEdit* f : {txtReglertyp, txtOEM, txtRegChipkarte, txtRegSerienNr, txtRegEig, txtRegSerienNr1, txtReglertypS1})
        f->setFrame(false);
    for (QLabel* l : {Atem, Mittel})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cp->setText(QStringLiteral("Cpoint"));
    Label2->setText(QStringLiteral("bar"));
    CmdNullabgleich->setText(QStringLiteral(">--&Null--<"));
    lblMessID->setParent(Frame2);
    CmdTabelle = knopf(this, "CmdTabelle", QStringLiteral("Tabelle"));
    CmdEinstellungen = knopf(this, "CmdEinstellungen", QStringLiteral("Optionen"));
    {
        QPalette p = start->palette();
        p.setColor(QPalette::ButtonText, QColor(0, 0, 255));
        start->setPalette(p);
    }

    // The value column right of each chart: current value, maximum, minimum, cracking point.
    for (auto [jetzt, obenL, oben, obenE, untenL, unten, untenE] :
         {std::tuple{Atem, Label1, AtO, Label4, Label3, ATU, Label7},
          std::tuple{Mittel, Label13, Mio, Label11, Label10, Miu, Label8}}) {
        Twips_setzen(jetzt, 6600, 300, 1335, 360);
        for (auto [titel, wert, einheit, oberkante] : {std::tuple{obenL, oben, obenE, 840}, {untenL, unten, untenE, 1320}}) {
            Twips_setzen(titel, 6600, oberkante + 60, 555, 255);
            Twips_setzen(wert, 7155, oberkante, 1020, 375);
            Twips_setzen(einheit, 8235, oberkante + 60, 500, 255);
        }
    }
    // CmdNullabgleich shows only in the ready state, where cp is empty; high enough for the
    // chart of either layout.
    const std::array<std::tuple<QWidget*, int, int, int, int>, 9> plaetze{{
        {cp, 6600, 1800, 2100, 255}, {lblLufkor, 6600, 2040, 1500, 255}, {CmdNullabgleich, 6600, 1740, 2040, 330},
        {lblMessID, 6600, 1800, 2100, 255}, {lblOnlinesr, 6600, 2040, 2100, 255}, {Picture3, 120, 240, 3975, 1335},
        {Temp, 4155, 480, 1140, 450}, {Label2, 4215, 1020, 1080, 255}, {txtBemerkungen, 2040, 6360, 6855, 495}}};
    for (const auto& [w, x, y, b, h] : plaetze)
        Twips_setzen(w, x, y, b, h);

    const auto zeile = [](QLabel* l, QWidget* feld, int top) {
        Twips_setzen(l, 30, top, 1425, 255);
        Twips_setzen(feld, 1500, top, 1665, 255);
    };
    zeile(lbllabels[9], txtReglertyp, 255);
    Twips_setzen(txtReglertyp, 1500, 255, 1215, 255);
    Twips_setzen(CmdRegler, 2775, 210, 390, 315);
    int oben = 540;
    for (auto [l, feld] : {std::pair{Label6, txtOEM}, {Label12, txtRegChipkarte}, {Label14, txtRegSerienNr}, {Label15, txtRegEig}}) {
        zeile(l, feld, oben);
        oben += 285;
    }

    // Plain labels of the window in both layouts; only the third sensor's frame covers them
    // where it lies over them (see anordnen).
    lblBemerkungen->setText(QStringLiteral("Comments"));
    int zeileOben = 6360;
    for (QLabel* l : {lblBemerkungen, lbllogon, lblUser}) {
        Twips_setzen(l, 120, zeileOben, 1860, 255);
        zeileOben += l == lblBemerkungen ? 255 : 225;
    }

    int links = 120;
    for (auto [k, breite] : {std::pair{start, 1200}, {pause, 1200}, {Command1, 960}, {CmdDrucken, 1020},
                             {CmdSpeichern, 1020}, {CmdBemerkungen, 1860}, {CmdTabelle, 960}, {CmdEinstellungen, 960}}) {
        Twips_setzen(k, links, 7050, breite, 345);
        links += breite + 60;
    }
    anordnen(false);
}

void frmLZMessung::anordnen(bool bemerkungen)
{
    // Design places in twips; the comment box takes room from the two upper charts.
    const int h12 = bemerkungen ? 2175 : 2535;
    const int hBild = bemerkungen ? 1815 : 2175;
    const int top2 = bemerkungen ? 2280 : 2640;
    const int top3 = bemerkungen ? 4560 : 5280;
    Twips_setzen(Frame1, 120, 0, 8775, h12);
    Twips_setzen(Picture1, 120, 240, 6375, hBild);
    Twips_setzen(Frame2, 120, top2, 8775, h12);
    Twips_setzen(Picture2, 120, 240, 6375, hBild);
    Twips_setzen(Frame3, 120, top3, 5415, 1695);
    Twips_setzen(FraRegler, 5640, top3, 3255, 1695);
    txtBemerkungen->setVisible(bemerkungen);
    // With the comment box hidden, the third sensor's frame takes their place.
    const bool unterFrame3 = !bemerkungen && tem != 0;
    for (QLabel* l : {lblBemerkungen, lbllogon, lblUser})
        l->setVisible(!unterFrame3);
}

void frmLZMessung::einstellungenLesen()
{
    Sweepquelle q;
    q.abschnitt = QStringLiteral("LzMessung");
    q.passt = [](int32_t iv, int16_t sr) { return Sweep_passt(iv, sr); };
    q.tivPruefen = true;
    const KalibLesung l = Kalibrierwerte_lesen(*this, &lzEreignisse, q);
    if (l.ivAbgelehnt) {
        Log_schreiben(QStringLiteral("Long-term window: [LzMessung] iv=%1 refused (the buffers do not fit), 12000 ms taken")
                          .arg(l.ivText));
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Messdauer_ungueltig")) + QStringLiteral(" (iv=") + l.ivText
                            + QStringLiteral(")"),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    }
    if (l.srAbgelehnt)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Abtastrate_ungueltig")) + QStringLiteral(" (sr=") + l.srText
                            + QStringLiteral(")"),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    // The third sensor's name carries its unit after "~".
    Sensor3bez_teilen();
}

void frmLZMessung::laden()
{
    const bool debug = G().ablauf.debugModus;
    if (debug)
        lblOnlinesr->show();

    // Design size, centred at the top of the main window.
    lzEreignisse();
    setFixedSize(Twips::px(9855), Twips::px(7425));

    // Settings: calibration, sweep timing of [LzMessung], channels and bench.
    einstellungenLesen();
    lzEreignisse();
    if (debug)
        lblMessID->show();

    // Buffers for the live sweep's ceil(iv / sr) + 1 samples, with ten spare slots.
    ivl_aendern();
    lzEreignisse();
    Zustand(0);
    datenbankOeffnen("frmLZMessung");
    if (m_live)
        bankEinrichten();

    beschriften();
    anordnen(false);
    liveAnfang(30, 20);
    pause->setFocus();
}

// --- buffers ---

void frmLZMessung::ivl_aendern()
{
    // The sweep the window is set up for; a new sweep comes back to it (see bereitLeeren).
    m_sweepIv = iv;
    m_sweepSr = sr;
    const int16_t periode = std::max<int16_t>(sr, 1);
    imax = static_cast<int32_t>(Zahlen::runden(static_cast<double>(iv) / periode));
    // A live sweep stores up to ceil(iv / sr) + 1 samples; ten spare slots as at load.
    const int64_t schritte = (static_cast<int64_t>(iv) + periode - 1) / periode;
    const int64_t plaetze = std::max<int64_t>(imax, schritte + 1) + 10;
    m_puffer.dimensionieren(static_cast<int32_t>(std::min<int64_t>(plaetze, std::numeric_limits<int32_t>::max() - 1)));
    t = 0;
}

void frmLZMessung::ivl_aendern(QString& ivl, QString& MWL, QString& SRate)
{
    ivl_aendern();
    ivl = QString::number(iv);
    SRate = QString::number(sr);
    MWL = MWL_text(static_cast<double>(iv) / std::max<int16_t>(sr, 1));
}

void frmLZMessung::bereitLeeren()
{
    sweepZeitenZurueck();
    buffer_init();
    begleiterSchliessen();
}

void frmLZMessung::sweepZeitenZurueck()
{
    // The table's interpolation left the last sweep on the 1-ms grid (sr 1, imax iv) so that a
    // save stores that step; the next sweep samples at the window's own period again.
    if (sr != m_sweepSr || iv != m_sweepIv) {
        iv = m_sweepIv;
        sr = m_sweepSr;
        ivl_aendern();
    }
}

void frmLZMessung::begleiterSchliessen()
{
    // The analysis and the table of window 1 show its last recording: a new sweep or the live
    // display would stand under their title in its place.
    auto& reg = G().fenster;
    if (!m_live)
        return;
    if (reg.LzAnalyseFenster.size() > 1)
        Fenster_entladen(reg.LzAnalyseFenster[1]);
    if (reg.LzTabellenFenster.size() > 1)
        Fenster_entladen(reg.LzTabellenFenster[1]);
}

// --- limits and recording ---

std::array<float, 6> frmLZMessung::grenzvorgaben(bool psi3) const
{
    // Where the type has no limits, the long-term settings' own, with the ordinary defaults as
    // theirs; the third sensor's from the settings only in psi.
    const Einstellungen& c = G().cfg;
    return {lzZahl(QStringLiteral("a_min"), c.Default_a_min), lzZahl(QStringLiteral("a_max"), c.Default_a_max),
            lzZahl(QStringLiteral("b_min"), c.Default_b_min), lzZahl(QStringLiteral("b_max"), c.Default_b_max),
            psi3 ? lzZahl(QStringLiteral("c_min"), c.Default_c_min) : c.Default_c_min,
            psi3 ? lzZahl(QStringLiteral("c_max"), c.Default_c_max) : c.Default_c_max};
}

int32_t frmLZMessung::sweepAufnehmen(int16_t)
{
    // Every sweep runs at the timing the window was set up with.
    begleiterSchliessen();
    sweepZeitenZurueck();
    LzAufnahme aufnahme(*this, m_puffer, *m_geraet, [this](const std::function<void()>& aufruf) { geraetWarten(aufruf); });
    aufnahme.ausfuehren();
    // The stored sweep, its charts, analysis, cracking point and table read sample k at k x sr:
    // a sweep in which late readings gave slots up goes onto that grid by its true times before
    // anything is calibrated, shown or evaluated.
    const int32_t proben = t;
    const Rasterergebnis raster = Sweep_auf_Raster(m_puffer, proben, imax, sr, vInfo == QLatin1String("CDPos."));
    if (raster.gerastert) {
        t = raster.t_max;
        Log_schreiben(QStringLiteral("Long-term sweep: %1 samples taken for %2 slots of %3 ms; put onto the grid by their times")
                          .arg(proben)
                          .arg(t)
                          .arg(sr));
    }
    QApplication::beep();
    return aufnahme.startStempel();
}

void frmLZMessung::TVMessen()
{
    // The block recording writes one sample per ms up to iv: only buffers of that size hold it.
    if (sr != 1 || m_puffer.obergrenze() < iv) {
        Log_schreiben(QStringLiteral("TVMessen: not with a sample period of %1 ms").arg(sr));
        return;
    }
    Messfenster::TVMessen();
}

// --- buttons ---

void frmLZMessung::bemerkungenZeigen(bool an)
{
    anordnen(an);
    for (Zeichenflaeche* z : {Picture1, Picture2, Picture3})
        z->Cls();
}

void frmLZMessung::analyseZeigen()
{
    LzAnalyse_anzeigen();
}

void frmLZMessung::CmdRegler_Click()
{
    alsReglerAufruferSetzen();
    Nachbardienste::Regulators_zeigen(QString());
}

void frmLZMessung::CmdDrucken_Click()
{
    // A click on the window makes it the current long-term window, as its activation does.
    Form_Activate();
    // The total breathing work of this window's analysis; the analysis sets it while it loads.
    const auto& v = G().fenster.LzAnalyseFenster;
    const int nr = G().fenster.LzMessFensterNr;
    const auto* analyse = nr >= 0 && nr < v.size() ? dynamic_cast<const Analyseanzeige*>(v[nr].data()) : nullptr;
    if (analyse)
        G().mess.AtemarbeitErgebnis = analyse->Atemarbeit_gezeigt().gesamt;
    else
        LzAnalyse_anzeigen();
    // The report reads this window and its own analysis, not the ordinary window activated last.
    Nachbardienste::Messbericht_zeigen(*this, QStringLiteral("Messung") + G().cfg.Sprache.trimmed() + QStringLiteral(".prt"));
}

void frmLZMessung::showEvent(QShowEvent* e)
{
    Messfenster::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || m_platziert)
        return;
    // The frame keeps the window's design size, centred at the top of the main window.
    m_platziert = true;
    if (sub->layout())
        sub->layout()->activate();
    const QPoint innen = pos();
    sub->setFixedSize(width() + 2 * innen.x(), height() + innen.y() + innen.x());
    if (QMdiArea* flaeche = sub->mdiArea())
        sub->move(std::max(0, (flaeche->viewport()->width() - sub->width()) / 2), 0);
}
