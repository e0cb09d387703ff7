/*
 * Analyses one measurement window's sweep in a window of its own, or in the long-term variant
 * frmLzAnalyse when m_lz is set. The constructor lays out the controls in twips and then calls
 * laden. laden copies the window's buffer into m_puffer and runs the breathing-work pass into
 * m_erg. It then draws the overview chart Picture1 and the loop chart Picture2, shows the results
 * and stores the total in the globals. Once m_geladen is set, the zoom buttons, the scroll bar and
 * a mouse-drawn box all go through ansichtAendern. That call redraws with Kurve_zeichnen and falls
 * back to the last view that drew. The measurement window's pen fields (axalt, ayalt, ...) and its
 * Timer2 are shared with this window while it draws.
 */
#include "analysis/Analyse.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Fensterbau.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QSaveFile>
#include <QScrollBar>
#include <QTimer>

#include <cmath>
#include <limits>

using Fensterbau::platzieren;

namespace {

const QColor grau(128, 128, 128);

QColor farbe(uint32_t rgb)
{
    // Splits a packed colour with rotVon, gruenVon and blauVon into a QColor.
    return QColor(rotVon(rgb), gruenVon(rgb), blauVon(rgb));
}

/// Design place and size in twips.
QLabel* label(QWidget* eltern, const char* name, const QString& text, int x, int y, int breite, int hoehe,
              Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel* l = Fensterbau::label(eltern, name, text);
    l->setAlignment(ausrichtung);
    platzieren(l, x, y, breite, hoehe);
    return l;
}

QPushButton* knopf(QWidget* eltern, const char* name, const QString& text, int x, int y, bool eigeneSchrift = true)
{
    QPushButton* b = Fensterbau::knopf(eltern, name, text);
    if (eigeneSchrift) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        b->setFont(f);
    }
    // Every button is the same 1455 x 375 twips; only its place differs.
    platzieren(b, x, y, 1455, 375);
    return b;
}

/// A channel's pen on bild moves to (x, y); from its second point on it draws the line from
/// where it stood (xalt, yalt).
void stiftZiehen(Zeichenflaeche& bild, int32_t& xalt, int32_t& yalt, bool& erster, double x, double y, const QColor& c)
{
    // The first call for a channel only places the pen, so no line runs in from a stale position.
    // x is truncated while y is rounded.
    if (!erster)
        bild.Line(xalt, yalt, x, y, c);
    erster = false;
    xalt = static_cast<int32_t>(x);
    yalt = static_cast<int32_t>(Zahlen::runden(y));
}

/// A number as the old Print wrote it: a blank in place of the sign of a positive number.
QString zahlText(double k)
{
    const QString t = Zahlen::text(k);
    // For example, -3 prints as "-3" and 3 as " 3", so positive and negative labels line up.
    return k < 0 ? t : QStringLiteral(" ") + t;
}

/// The analysis window's font: its charts print their scale in it.
QFont analyseSchrift(QFont schrift)
{
    schrift.setPointSizeF(8.25);
    schrift.setBold(true);
    return schrift;
}

/// Design place of the loop chart (twips).
constexpr int SchleifeBreite = 6015;
constexpr int SchleifeHoehe = 3975;

/// The y of pressure p on a chart whose height spans the window's scale samin .. samax.
double yDruck(const Zeichenflaeche& bild, const Messfenster& w, double p)
{
    // Maps samin to the bottom and samax to the top. For example, with samin -10, samax 30 and h
    // 1000, p = 0 gives 1000 - 10/40 * 1000 = 750. A zero span returns the bottom instead of
    // dividing by zero.
    const double h = bild.ScaleHeight();
    const double spanne = static_cast<double>(w.samax) - static_cast<double>(w.samin);
    if (spanne == 0)
        return h;
    return h - (p - static_cast<double>(w.samin)) / spanne * h;
}

/// The loop chart's zero line, pressure scale and volume ticks (with the scale setting on).
void schleifenachsen(Zeichenflaeche& p, const Messfenster& w)
{
    // With the scale setting off the loop chart gets no axes at all.
    if (G().mess.oskala == 0)
        return;
    const double W = p.ScaleWidth();
    const double H = p.ScaleHeight();
    const double f = G().cfg.Einheitenfaktor;
    double unten = 0, oben = 0, schritt = 5, skalaUnten = w.samin, skalaOben = w.samax;
    // In mbar the lines run every 5 between the rounded scale ends. For example, samin -10 and
    // samax 30 give lines at -10, -5, ... 30, and only the last one (30 + 5 > 30) carries the
    // unit.
    if (f == 1.0) {
        unten = static_cast<double>(Zahlen::runden(w.samin));
        oben = static_cast<double>(Zahlen::runden(w.samax));
    } else {
        // psi display: every 50 mpsi on the display scale.
        unten = std::floor(w.samin * f / 50) * 50;
        oben = std::floor(w.samax * f / 50) * 50;
        schritt = 50;
        skalaUnten = w.samin * f;
        skalaOben = w.samax * f;
    }
    p.setDrawWidth(2);
    const double null2 = yDruck(p, w, 0);
    p.Line(0, null2, W, null2, grau);
    p.CurrentX = 0;
    p.CurrentY = null2;
    p.Print(zahlText(0));
    p.setDrawWidth(1);
    const QString einheit = w.Label4 ? w.Label4->text() : QStringLiteral("mbar");
    // The condition also keeps the loop from dividing by a zero scale span below.
    for (double k = unten; k <= oben && skalaOben != skalaUnten; k += schritt) {
        p.setDrawWidth(k == 0 ? 2 : 1);
        // Uses the display-unit scale ends rather than yDruck, because k is counted in display
        // units.
        const double y = H - (k - skalaUnten) / (skalaOben - skalaUnten) * H;
        p.Line(0, y, W, y, grau);
        p.CurrentX = 0;
        p.CurrentY = y;
        p.Print(k + schritt > oben ? Zahlen::text(k) + QStringLiteral(" [") + einheit + QStringLiteral("]")
                                   : zahlText(k));
    }
    // Volume ticks: 2.5 l at 20 % of the width down to 0 l at 80 %.
    for (int j = 0; j <= 25; j += 5) {
        // j = 0 lies at (0 + 400) / 2000 = 20 % of the width and is labelled 2.5. j = 25 lies at
        // 1600 / 2000 = 80 % and is labelled 0.0 [l].
        const double x = (j / 25.0 * 1200 + 400) / 2000 * W;
        p.Line(x, H, x, H - H / 20, grau);
        p.CurrentX = x;
        p.CurrentY = H - 250;
        p.Print(Format((25 - j) / 10.0, QStringLiteral(" 0.0")) + (j == 25 ? QStringLiteral(" [l]") : QString()));
    }
    p.setDrawWidth(1);
}

/// The loops the breathing-work pass found, on the loop chart.
void schleifen(Zeichenflaeche& p, const Messfenster& w, const AtemarbeitErgebnisse& erg)
{
    p.setDrawWidth(1);
    for (const Schleifenlinie& l : erg.schleife)
        p.Line(l.x1, yDruck(p, w, l.p1), l.x2, yDruck(p, w, l.p2), farbe(l.farbe));
}

int16_t auf16(double x)
{
    // Rounds, then clamps to the int16 range, for example 40000 gives 32767.
    return static_cast<int16_t>(std::clamp<long long>(Zahlen::runden(x), std::numeric_limits<int16_t>::min(),
                                                       std::numeric_limits<int16_t>::max()));
}

} // namespace

Analyse::Analyse(QWidget* parent)
    : Analyse(parent, false)
{
}

// The long-term variant is a plain widget, the other a fixed-size top-level window. Both delete
// themselves on close. laden runs here, so the global window number must be set before
// construction.
Analyse::Analyse(QWidget* parent, bool langzeit)
    : Begleitfenster(parent, langzeit,
                     langzeit ? Qt::Widget
                              : Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                    | Qt::WindowCloseButtonHint)
{
    setObjectName(langzeit ? QStringLiteral("frmLzAnalyse") : QStringLiteral("Analyse"));
    setAttribute(Qt::WA_DeleteOnClose);
    steuerelementeAnlegen();
    laden();
}

frmLzAnalyse::frmLzAnalyse(QWidget* parent)
    : Analyse(parent, true)
{
}

Analyse::~Analyse() = default;

void Analyse::steuerelementeAnlegen()
{
    const QFont schrift = analyseSchrift(font());
    setFont(schrift);
    setFixedSize(Twips::px(7935), Twips::px(6345));
    setWindowTitle(QStringLiteral("Make analysis ..."));

    Picture1 = Fensterbau::bild(this, "Picture1");
    platzieren(Picture1, 120, 120, 6015, 1815);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    platzieren(HScroll1, 120, 1935, 6015, 255);
    // Only the non-long-term window has the vertical bar.
    if (!m_lz) {
        // Hidden, and nothing shows it: the pressure range is never scrolled.
        VScroll1 = new QScrollBar(Qt::Vertical, this);
        VScroll1->setObjectName(QStringLiteral("VScroll1"));
        platzieren(VScroll1, 5880, 150, 255, 1750);
        VScroll1->hide();
    }
    Picture2 = Fensterbau::bild(this, "Picture2");
    platzieren(Picture2, 120, 2280, SchleifeBreite, SchleifeHoehe);
    // The long-term charts take the button colour, and Cls applies it as their background.
    if (m_lz) {
        const QColor flaeche = palette().color(QPalette::Button);
        Picture1->setBackColor(flaeche);
        Picture2->setBackColor(flaeche);
        Picture1->Cls();
        Picture2->Cls();
    }

    // The long-term buttons keep the window font.
    Command2 = knopf(this, "Command2", QStringLiteral("&100%"), 6360, 120, !m_lz);
    Command4 = knopf(this, "Command4", QStringLiteral("Zoom &in"), 6360, 600, !m_lz);
    Command3 = knopf(this, "Command3", QStringLiteral("Zoom &out"), 6360, 1080, !m_lz);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
    // The box is a child of Picture1, so rahmenZeigen places it in Picture1's pixels.
    m_band = new QRubberBand(QRubberBand::Rectangle, Picture1);
    m_band->hide();

    const auto rechts = Qt::AlignRight | Qt::AlignVCenter;
    Label3 = label(this, "Label3", {}, 6360, 2280, 855, 255, rechts);
    Label4 = label(this, "Label4", {}, 6360, 2520, 855, 255, rechts);
    Label5 = label(this, "Label5", {}, 6360, 2760, 855, 255, rechts);
    // The units take a bold "mbar" or "mpsi" whole.
    Label8 = label(this, "Label8", QStringLiteral("ms"), 7320, 2280, 600, 255);
    Label7 = label(this, "Label7", QStringLiteral("mbar"), 7320, 2520, 600, 255);
    Label6 = label(this, "Label6", QStringLiteral("bar"), 7320, 2760, 600, 255);

    Frame1 = Fensterbau::rahmen(this, "Frame1");
    platzieren(Frame1, m_lz ? 6375 : 6360, 3240, 1455, 2535);
    QFont ergebnisSchrift(QStringLiteral("Arial"));
    ergebnisSchrift.setPointSize(12);
    if (m_lz) {
        ergebnisSchrift = schrift;
        ergebnisSchrift.setPointSizeF(13.5);
    }
    ergebnisSchrift.setBold(true);
    const QColor blau(0, 0, 255);
    // The row captions reach to the values' fields: "Aus", "Ein" are bold.
    Label9 = label(Frame1, "Label9", QStringLiteral("Out"), 75, 330, 400, 240);
    Label1 = label(Frame1, "Label1", {}, 480, m_lz ? 240 : 285, 735, 375, rechts);
    Label11 = label(Frame1, "Label11", QStringLiteral("In"), 75, 780, 400, 240);
    Label10 = label(Frame1, "Label10", {}, 480, 720, 735, 375, rechts);
    Label13 = label(Frame1, "Label13", QStringLiteral("\u03A3 ="), 75, m_lz ? 1230 : 1185, 400, 240);
    Label12 = label(Frame1, "Label12", {}, 510, m_lz ? 1155 : 1170, 705, 375, rechts);
    for (QLabel* l : {Label1, Label10, Label12})
        l->setFont(ergebnisSchrift);
    Fensterbau::farbe(Label1, blau);
    Fensterbau::farbe(Label10, blau);
    LblInjektor = label(Frame1, "LblInjektor", {}, 60, 1560, 1335, 270);
    Label14 = label(Frame1, "Label14", {}, 60, 1800, 960, 270);
    // The injector note is a yellow field; it shows only when the injector effect is not 0.
    QFont hinweisSchrift = schrift;
    hinweisSchrift.setBold(false);
    for (QLabel* l : {LblInjektor, Label14}) {
        l->setFont(hinweisSchrift);
        l->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 0);"));
        l->hide();
    }
    Label2 = label(Frame1, "Label2", {}, 120, 2160, 1215, 315, Qt::AlignCenter);

    Command1 = knopf(this, "Command1", QStringLiteral("Cancel"), 6360, 5880);
    connect(Command1, &QPushButton::clicked, this, [this] { Fenster_entladen(this); });

    // Holds the measurement window number set in laden; never shown.
    lblMDINr = label(this, "lblMDINr", QStringLiteral("MDINr"), 0, 0, 0, 0);
    lblMDINr->hide();
}

void Analyse::texteSetzen(const Messfenster& w)
{
    Frame1->setTitle(Sprachtext(QStringLiteral("Analyse_Frame1")));
    Command1->setText(Sprachtext(QStringLiteral("Analyse_Cancel")));
    setWindowTitle(Sprachtext(QStringLiteral("Analyse")) + QStringLiteral(" ") + w.windowTitle());
    Label2->setText(Sprachtext(QStringLiteral("Analyse_Einheit")));
    Label11->setText(Sprachtext(QStringLiteral("Ana_Ein")));
    Label9->setText(Sprachtext(QStringLiteral("Ana_Aus")));
    Command3->setText(Sprachtext(QStringLiteral("Ana_Zoomout")));
    Command4->setText(Sprachtext(QStringLiteral("Ana_Zoomin")));
}

// Looked up anew on each call; the measurement window may be gone, so callers check for null.
Messfenster* Analyse::messfenster() const
{
    return Messfenster_Nr(fensterNr(), m_lz);
}

void Analyse::laden()
{
    // The number is read from the globals at load time, which is why LzAnalyse_erneuern sets it
    // before creating a window.
    const int n = m_lz ? G().fenster.LzMessFensterNr : G().fenster.MessFensterNr;
    lblMDINr->setText(QString::number(n));
    Messfenster* w = Messfenster_Nr(n, m_lz);
    // Without a window m_geladen stays false, so zoom, scroll and mouse handlers do nothing.
    if (!w) {
        Log_schreiben(QStringLiteral("Analyse: no measurement window %1").arg(n));
        Command1->setEnabled(true);
        return;
    }

    // Texts, place (centred on the main window's size), units, scroll bar.
    texteSetzen(*w);
    if (Hauptfensterdienst* f = Messhauptfenster(); f && f->widget())
        move((f->widget()->width() - width()) / 2, (f->widget()->height() - height()) / 2);
    if (w->Label11)
        Label6->setText(w->Label11->text());
    if (w->Label4)
        Label7->setText(w->Label4->text());
    // Cancel is off while the pass runs; each return below turns it back on.
    Command1->setEnabled(false);
    if (m_lz) {
        // A long-term sweep stays as recorded: its indexes count recorded samples.
        w->Messpuffer_uebergeben(m_puffer);
        // The scroll range here counts recorded samples, scaled by Scrollfaktor.
        Scrollfaktor = Scrollfaktor_fuer(w->imax);
        const Scrollbalken s = LzScrollbalken(w->imax);
        HScroll1->setRange(0, s.max);
        HScroll1->setPageStep(s.gross);
        HScroll1->setSingleStep(s.klein);
    }
    HScroll1->hide();

    // The sweep onto the 1-ms grid, for good, and a copy of it.
    if (!m_lz) {
        // The conversion changes the measurement window's own buffer before the copy is taken.
        w->Buffer_konvert();
        w->Messpuffer_uebergeben(m_puffer);
        // The scroll range counts grid samples, so that scrolling reaches the end of the sweep.
        HScroll1->setRange(0, std::max(w->t_max, 0));
        HScroll1->setPageStep(std::max<int>(auf16(w->t_max / 10.0), 1));
        HScroll1->setSingleStep(std::max<int>(auf16(w->t_max / 50.0), 1));
    }
    // A negative t_max means nothing to analyse; the window stays unloaded.
    if (w->t_max < 0) {
        Command1->setEnabled(true);
        return;
    }
    // Clamped to the copy's upper bound so that indexing ti with it stays in range.
    const int32_t tMax = std::min(w->t_max, m_puffer.obergrenze());
    m_tMax = tMax;
    m_imax = std::clamp(w->imax, 0, m_puffer.obergrenze());

    zeitVon = 1;
    // The long-term view counts samples up to imax; the other view ends at the time of the last
    // grid sample.
    zeitBis = m_lz ? static_cast<float>(w->imax) : static_cast<float>(m_puffer.ti[static_cast<size_t>(std::max(tMax, 0))]);
    druckVon = w->ATU && !w->ATU->text().isEmpty() ? w->samin : 0.f;
    druckBis = w->AtO && !w->AtO->text().isEmpty() ? w->samax : 0.f;
    // The pens restart at x = 1 before the overview is drawn.
    w->axalt = 1;
    w->bxalt = 1;
    w->cxalt = 1;

    // Axes; the live loop of the measurement window stops while its sweep is analysed.
    achsenZeichnen(*w);
    // Restarted only by closeEvent, and only for window 1.
    if (w->Timer2)
        w->Timer2->stop();

    // The breathing-work pass over the sweep.
    AtemarbeitEingabe e = Atemarbeit_Eingabe(*w, m_puffer, m_lz);
    e.schleifenBreite = Picture2->ScaleWidth();
    m_erg = Atemarbeit_berechnen(e);

    // With too many cycles the pass still draws up to its last mark. KeineProben returns without a
    // message and leaves the global result as it was.
    switch (m_erg.fehler) {
    case AtemarbeitFehler::Keiner:
    case AtemarbeitFehler::ZuVieleZyklen:
        break;
    case AtemarbeitFehler::KeineProben:
        Command1->setEnabled(true);
        return;
    case AtemarbeitFehler::SchrittNull:
    case AtemarbeitFehler::Zykluslaenge:
    case AtemarbeitFehler::PufferZuKurz:
        // Nothing was computed: no stale total may be saved with this measurement.
        G().mess.AtemarbeitErgebnis.clear();
        Log_schreiben(QStringLiteral("Analyse: ") + Fehlertext_Schluessel(m_erg.fehler));
        Dialoge::MsgBox(Sprachtext(Fehlertext_Schluessel(m_erg.fehler)), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler,
                        {}, this);
        Command1->setEnabled(true);
        return;
    }

    // Drawing and results.
    uebersichtZeichnen(*w);
    schleifeZeichnen(*w);
    ergebnisseAnzeigen();
    // The global total is taken only after a pass that was drawn.
    G().mess.AtemarbeitErgebnis = m_erg.AtemarbeitErgebnis;
    // The loaded view becomes the last good view that ansichtAendern falls back to.
    zeitVonAlt = zeitVon;
    zeitBisAlt = zeitBis;
    druckVonAlt = druckVon;
    druckBisAlt = druckBis;
    m_geladen = true;
    if (m_lz) {
        // A long-term sweep without breathing work says why: there is no total to read.
        const QString warum = Ohne_Ergebnis_Schluessel(m_erg);
        if (!warum.isEmpty()) {
            Log_schreiben(QStringLiteral("Analyse: no breathing work (") + warum + QStringLiteral(")"));
            Dialoge::MsgBox(Sprachtext(warum), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Info, {}, this);
        }
    }
    // With too many cycles there is a warning and no saved picture. Otherwise the picture is saved
    // for an imported measurement or for window 1.
    if (m_erg.fehler == AtemarbeitFehler::ZuVieleZyklen) {
        Log_schreiben(m_lz ? QStringLiteral("Analyse: more than 250 breathing cycles, no result")
                           : QStringLiteral("Analyse: more than 15 breathing cycles, no result"));
        Dialoge::MsgBox(m_lz ? Sprachtext(QStringLiteral("Ana_Zu_viele_Zyklen_Lz"))
                             : Sprachtext(Fehlertext_Schluessel(m_erg.fehler)),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    } else if (w->Import != 0 || n == 1) {
        // The loop picture of a measurement not yet stored, for saving to rename.
        Bild_speichern(n);
    }

    texteSetzen(*w);
    Command1->setEnabled(true);
}

void Analyse::achsenZeichnen(const Messfenster& w)
{
    // Overview: the zero line.
    Picture1->setDrawWidth(2);
    const double null1 = yDruck(*Picture1, w, 0);
    Picture1->Line(0, null1, Picture1->ScaleWidth(), null1, grau);
    Picture1->CurrentX = 0;
    Picture1->CurrentY = null1;
    Picture1->Print(zahlText(0));
    Picture1->setDrawWidth(1);
    schleifenachsen(*Picture2, w);
}

void Analyse::uebersichtZeichnen(Messfenster& w)
{
    const Messpuffer& p = m_puffer;
    // The long-term chart draws up to m_imax, the other up to t_max within the copy.
    const int32_t tMax = m_lz ? m_imax : std::min(w.t_max, p.obergrenze());
    // A step of 0 or less would never advance t in the loop below.
    if (tMax < 1 || m_erg.Schritt <= 0)
        return;
    const double W = Picture1->ScaleWidth();
    const double H = Picture1->ScaleHeight();
    double tiEnde = p.ti[static_cast<size_t>(tMax)];
    if (m_lz) {
        // The time 100 slots before the end spans the width. A sweep stopped earlier than that
        // (or shorter) has no time there and spans its last recorded time instead.
        tiEnde = m_imax >= 100 ? p.ti[static_cast<size_t>(m_imax - 100)] : 0.0;
        if (tiEnde <= 0)
            tiEnde = *std::max_element(p.ti.begin(), p.ti.begin() + m_imax + 1);
    }
    const QColor atem(G().cfg.AwFarbeR, G().cfg.AwFarbeG, G().cfg.AwFarbeB);
    const QColor mittel(128, 0, 128);
    // After a 16th cycle the pass stopped at its mark, and so does the drawing.
    int32_t tEnde = tMax;
    if (m_lz) {
        // Slots after the last recorded sample hold no time: nothing to draw there.
        while (tEnde > 1 && p.ti[static_cast<size_t>(tEnde)] <= 0)
            --tEnde;
    }
    // The marks are in order of t, so the last one is where the pass stopped.
    if (m_erg.fehler == AtemarbeitFehler::ZuVieleZyklen && !m_erg.marken.empty())
        tEnde = m_erg.marken.back().t;

    bool ersterA = true;
    bool ersterB = true;
    double letztesX = 0;
    size_t marke = 0;
    // Sample 0 is skipped; the loop strides by the pass's step.
    for (int64_t t = 1; t <= tEnde; t += m_erg.Schritt) {
        const auto i = static_cast<size_t>(t);
        // Scales the time to the chart width; a zero end puts every point at x = 0.
        const double x = tiEnde != 0 ? static_cast<double>(Zahlen::runden(p.ti[i] / tiEnde * W)) : 0.0;
        // The breathing channel moves only when x passes its pen, so it advances at most once per
        // x, while the mean channel is drawn at every step.
        if (x > w.axalt) {
            stiftZiehen(*Picture1, w.axalt, w.ayalt, ersterA, x, yDruck(*Picture1, w, p.a[i]), atem);
            letztesX = x;
        }
        if (w.mit != 0)
            stiftZiehen(*Picture1, w.bxalt, w.byalt, ersterB, x, yDruck(*Picture1, w, p.b[i]), mittel);
        // Each mark whose t equals the current step is drawn as a vertical line at the last
        // breathing x drawn.
        for (; marke < m_erg.marken.size() && m_erg.marken[marke].t == t; ++marke)
            Picture1->Line(letztesX, 0, letztesX, H, farbe(Palettenfarbe(m_erg.marken[marke].farbindex)));
    }
}

void Analyse::schleifeZeichnen(const Messfenster& w)
{
    schleifen(*Picture2, w, m_erg);
}

void Analyse::ergebnisseAnzeigen()
{
    Label1->setText(m_erg.Label1);
    Label10->setText(m_erg.Label10);
    Label12->setText(m_erg.Label12);
    Fensterbau::farbe(Label12, farbe(Gesamtfarbe_rgb(m_erg.farbe)));
    LblInjektor->setText(m_erg.injektorZeigen ? Sprachtext(QStringLiteral("Ana_Injektor")) : QString());
    Label14->setText(m_erg.Label14);
    LblInjektor->setVisible(m_erg.injektorZeigen);
    Label14->setVisible(m_erg.injektorZeigen);
}

Analyseanzeige::Arbeit Analyse::Atemarbeit_gezeigt() const
{
    // The last field says whether the total is shown in green (0, 128, 0).
    return {Label10->text(), Label1->text(), Label12->text(),
            Label12->palette().color(QPalette::WindowText) == QColor(0, 128, 0)};
}

void Analyse::Bild_speichern(int fensterNr)
{
    // The path is built from the user id and the window number.
    Bildpfad = Schleifenbild_vorlaeufig(G().benutzer.BenutzerID, fensterNr);
    if (!QDir().mkpath(Messbild_Ordner())) {
        Log_schreiben(QStringLiteral("Bild_speichern: folder %1 cannot be made").arg(Messbild_Ordner()));
        return;
    }
    // Written to a temporary name and renamed, so that saving never renames half a picture.
    QSaveFile datei(Bildpfad);
    // QSaveFile replaces the file only on commit; any failed step is logged and the file is left
    // as it was.
    if (!datei.open(QIODevice::WriteOnly) || !Picture2->bild().save(&datei, "JPG") || !datei.commit())
        Log_schreiben(QStringLiteral("Bild_speichern: %1 not written: %2").arg(Bildpfad, datei.errorString()));
}

void Analyse::PVLBuffer_uebergeben(std::vector<float>& pvltrans, std::vector<int32_t>& pvctrans,
                                   std::vector<int32_t>& pvttrans) const
{
    // The three vectors from the pass are copied into the caller's vectors.
    pvltrans = m_erg.pvl;
    pvctrans = m_erg.pvc;
    pvttrans = m_erg.pvt;
}

void Analyse::closeEvent(QCloseEvent* e)
{
    // The live loop of window 1 was stopped for the analysis; it runs again while the live
    // window is open. A stored window has no live loop to restart.
    const int n = fensterNr();
    // The open flag to check depends on the variant.
    const bool offen = m_lz ? G().fenster.LzMessFenster_offen != 0 : G().ablauf.MessFenster_offen != 0;
    if (n == 1 && offen) {
        if (Messfenster* w = Messfenster_Nr(1, m_lz); w && w->Timer2)
            w->Timer2->start();
    }
    // The next opening of this window number analyses anew in a new window.
    austragen(m_lz ? G().fenster.LzAnalyseFenster : G().fenster.AnalyseFenster);
    e->accept();
}

QWidget* Analyse_erzeugen()
{
    // A window of its own, owned by the main window so that it never outlives the program.
    Hauptfensterdienst* f = Messhauptfenster();
    // Deleted on close through WA_DeleteOnClose; the main widget is its parent when there is one.
    auto* a = new Analyse(f ? f->widget() : nullptr);
    a->show();
    return a;
}

// Runs the same axes and pass off screen, for a non-long-term sweep. Unlike the window, any error,
// including too many cycles, gives an empty image.
QImage Schleifenbild(const Messfenster& w, const Messpuffer& p)
{
    Zeichenflaeche bild;
    bild.setSchrift(analyseSchrift(bild.font()));
    bild.resize(Twips::px(SchleifeBreite), Twips::px(SchleifeHoehe));
    bild.Cls();
    schleifenachsen(bild, w);
    AtemarbeitEingabe e = Atemarbeit_Eingabe(w, p, false);
    e.schleifenBreite = bild.ScaleWidth();
    const AtemarbeitErgebnisse erg = Atemarbeit_berechnen(e);
    // As the analysis window: a pass that gives no work leaves no picture.
    if (erg.fehler != AtemarbeitFehler::Keiner)
        return {};
    schleifen(bild, w, erg);
    return bild.bild();
}

AtemarbeitEingabe Atemarbeit_Eingabe(const Messfenster& w, const Messpuffer& p, bool langzeit)
{
    AtemarbeitEingabe e;
    e.ti = p.ti;
    e.a = p.a;
    e.v = p.v;
    e.modus = Atemmodus_aus(w.vInfo);
    // CV is read from the settings only in volume mode, with "2,5" as the default.
    e.CV = CV_bestimmen(e.modus, w.tvtCV,
                        e.modus == Atemmodus::Volumen
                            ? INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("CV"), QStringLiteral("2,5"))
                            : QString());
    e.tiv = w.tiv;
    // The long-term pass allows up to 250 cycles; the other keeps the input's default limit.
    if (langzeit) {
        // Every recorded sample at its own time; the pass reads no further than the copy.
        e.t_max = std::min(w.t_max, p.obergrenze());
        e.jedeProbe = true;
        e.maxZyklen = 250;
    } else {
        e.t_max = w.t_max;
    }
    e.EPVL = G().mess.EPVL != 0;
    e.debug = G().ablauf.debugModus;
    return e;
}

void LzAnalyse_erneuern(int n)
{
    Fensterregister& reg = G().fenster;
    // Numbers below 1 are ignored.
    if (n < 1)
        return;
    if (n < reg.LzAnalyseFenster.size()) {
        // A deleted window leaves the QPointer null, so only a live one is closed.
        if (QPointer<QWidget> alt = reg.LzAnalyseFenster[n]) {
            // Its frame takes it along when it is an MDI child.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(alt->parentWidget()))
                sub->close();
            else
                alt->close();
            // Closing may already have changed the entry, so it is cleared only if it still holds
            // the old window.
            if (reg.LzAnalyseFenster[n] == alt)
                reg.LzAnalyseFenster[n] = nullptr;
        }
    }
    // The new window reads this number in its constructor through laden.
    reg.LzMessFensterNr = static_cast<int16_t>(n);
    LzAnalyse_anzeigen();
}

void LzAnalyse_anzeigen()
{
    Fensterregister& reg = G().fenster;
    const int n = reg.LzMessFensterNr;
    if (n < 0)
        return;
    // The register grows so that index n exists.
    if (reg.LzAnalyseFenster.size() <= n)
        reg.LzAnalyseFenster.resize(n + 1);
    QPointer<QWidget>& a = reg.LzAnalyseFenster[n];
    // An existing window is shown and activated, not analysed again; LzAnalyse_erneuern closes it
    // first to force a new pass.
    if (a) {
        if (!a->isVisible())
            Kindfenster_zeigen(a);
        Fenster_aktivieren(a);
        return;
    }
    Hauptfensterdienst* f = Messhauptfenster();
    // With an MDI area the window starts without a parent and Kindfenster_zeigen places it;
    // otherwise the main widget owns it.
    auto* lz = new frmLzAnalyse(f && f->mdiBereich() ? nullptr : (f ? f->widget() : nullptr));
    a = lz;
    Kindfenster_zeigen(lz);
    lz->rahmenEinrichten();
}

// --- zoom, scrolling and read-out ---

Ansichtsgrenzen Analyse::grenzen() const
{
    Ansichtsgrenzen g;
    // The end of the full view: m_imax for long-term, else the time at m_tMax.
    g.voll = m_lz ? static_cast<float>(m_imax) : static_cast<float>(m_puffer.ti[static_cast<size_t>(std::max(m_tMax, 0))]);
    g.Scrollfaktor = Scrollfaktor;
    if (const Messfenster* w = messfenster()) {
        g.samin = w->samin;
        g.samax = w->samax;
    }
    return g;
}

void Analyse::setzeAnsicht(const Ansicht& v)
{
    zeitVon = v.zeitVon;
    zeitBis = v.zeitBis;
    druckVon = v.druckVon;
    druckBis = v.druckBis;
}

// Returns 0 when drawn and 1 when refused, and ansichtAendern restores the last good view on 1.
// Unloaded windows, indexes outside the copy, an empty chart and an empty pressure range are all
// refused.
int Analyse::Kurve_zeichnen(float von, float bis, float pVon, float pBis, bool schritteSetzen)
{
    Messfenster* w = messfenster();
    if (!w || !m_geladen)
        return 1;
    Messpuffer& p = m_puffer;
    const int32_t ober = p.obergrenze();
    long long i0 = Zahlen::runden(von);
    long long i1 = Zahlen::runden(bis);

    // The scroll bar shows while the view leaves out samples at either end.
    const long long letzteVoll = m_lz ? static_cast<long long>(m_imax) - 1 : m_tMax;
    // For example, with m_imax = 500 the bar shows unless the view covers 1 to 499.
    HScroll1->setVisible(i1 < letzteVoll || i0 >= 2);

    // A long-term sweep stopped early has no times after its last sample.
    if (m_lz) {
        // Trailing slots with no time are trimmed off the view end.
        long long letzte = std::min<long long>(i1, ober);
        while (letzte > 1 && p.ti[static_cast<size_t>(letzte)] <= 0)
            --letzte;
        i1 = std::min(i1, letzte);
    }
    // Bounds outside the samples: not drawn, and the caller restores its last good view.
    if (i0 < 0 || i1 < 0 || i0 > ober || i1 > ober)
        return 1;

    // Time per twip.
    const double W = Picture1->ScaleWidth();
    const double H = Picture1->ScaleHeight();
    if (W <= 0 || H <= 0)
        return 1;
    // Time per twip. For example, 6000 ms over 6015 twips gives about 0.998.
    const float s = static_cast<float>((p.ti[static_cast<size_t>(i1)] - p.ti[static_cast<size_t>(i0)]) / W);
    // Only a zero span gets a message; a negative or non-finite span is refused silently. An equal
    // pressure range would divide by zero in y below.
    if (s == 0.f) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Analyse_Msgbox")), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {},
                        this);
        return 1;
    }
    if (s < 0.f || !std::isfinite(s) || pBis == pVon)
        return 1;

    // Scroll steps for the width of the view.
    if (schritteSetzen) {
        // For example, 900 samples with Scrollfaktor 1 give a page step of 300 and a single step
        // of 90.
        const double breite = static_cast<double>(i1 - i0) * Scrollfaktor;
        HScroll1->setPageStep(std::max(static_cast<int>(std::floor(breite / 3)), 1));
        HScroll1->setSingleStep(std::max(static_cast<int>(std::floor(breite / 10)), 1));
    }

    // A clean picture; the pens start anew.
    Picture1->hide();
    Picture1->Cls();
    w->axalt = 1;
    w->bxalt = 1;
    w->cxalt = 1;
    // Slot 0 of the copy is given time 0.
    p.ti[0] = 0;
    auto y = [&](float wert) {
        // pVon maps to the bottom H and pBis to the top 0.
        return static_cast<int32_t>(Zahlen::runden(H - (static_cast<double>(wert) - pVon) / (static_cast<double>(pBis) - pVon) * H));
    };

    // Zero line while the range holds 0.
    if (pVon <= 0.f && 0.f <= pBis) {
        const int32_t y0 = y(0.f);
        Picture1->Line(0, y0, W, y0, Qt::black);
        Picture1->CurrentX = 0;
        Picture1->CurrentY = y0;
        Picture1->Print(zahlText(0));
    }

    // The live loop stays off while the analysis is worked with.
    show();
    if (w->Timer2)
        w->Timer2->stop();

    // Pens one sample left of the view.
    const double tiStart = p.ti[static_cast<size_t>(i0)];
    // axalt starts at the x of the sample left of the view, and the loop skips points left of it.
    if (i0 >= 1) {
        w->axalt = static_cast<int32_t>(Zahlen::runden((p.ti[static_cast<size_t>(i0 - 1)] - tiStart) / s));
        w->ayalt = y(p.a[static_cast<size_t>(i0 - 1)]);
        w->byalt = y(p.b[static_cast<size_t>(i0 - 1)]);
    }

    // About 600 points a channel.
    const double breite = static_cast<double>(i1 - i0);
    // For example, 1800 samples give a step of 3.0, which is 600 points per channel.
    const double schritt = breite <= 600 ? 1.0 : breite / 600.0;
    const QColor atem(G().cfg.AwFarbeR, G().cfg.AwFarbeG, G().cfg.AwFarbeB);
    const QColor mittel(128, 0, 128);
    bool ersterA = true;
    bool ersterB = true;
    // The points.
    for (double k = static_cast<double>(i0); k <= static_cast<double>(i1); k += schritt) {
        const long long n = Zahlen::runden(k);
        if (n < 0 || n > ober)
            continue;
        const auto i = static_cast<size_t>(n);
        // Points whose x falls outside the int16 range are skipped.
        const long long xl = Zahlen::runden((p.ti[i] - tiStart) / s);
        if (xl < std::numeric_limits<int16_t>::min() || xl > std::numeric_limits<int16_t>::max())
            continue;
        const auto x = static_cast<int32_t>(xl);
        // axalt moves only with the breathing pen, so with atd off this threshold stays where it
        // was set.
        if (x < w->axalt)
            continue;
        if (w->atd != 0) {
            w->ax = x;
            w->ay = y(p.a[i]);
            stiftZiehen(*Picture1, w->axalt, w->ayalt, ersterA, w->ax, w->ay, atem);
        }
        if (w->mit != 0) {
            w->bx = x;
            w->by = y(p.b[i]);
            stiftZiehen(*Picture1, w->bxalt, w->byalt, ersterB, w->bx, w->by, mittel);
        }
    }
    Picture1->show();

    // Cycle marks inside the view.
    for (const Zyklusmarke& m : m_erg.marken) {
        // Only marks strictly inside the view are drawn, each at its own time rather than its
        // index.
        if (!(von < static_cast<float>(m.t) && static_cast<float>(m.t) < bis))
            continue;
        const double xm = static_cast<double>(Zahlen::runden((m.zeit - tiStart) / s));
        Picture1->Line(xm, 0, xm, H, farbe(Palettenfarbe(m.farbindex)));
    }
    return 0;
}

void Analyse::ansichtAendern(const Ansicht& neu, bool schritteErst, bool schritteZurueck)
{
    // A view that draws becomes the last good one. Otherwise the last good view is drawn again,
    // and schritteZurueck decides whether that redraw resets the scroll steps.
    setzeAnsicht(neu);
    if (Kurve_zeichnen(zeitVon, zeitBis, druckVon, druckBis, schritteErst) == 0) {
        zeitVonAlt = zeitVon;
        zeitBisAlt = zeitBis;
        druckVonAlt = druckVon;
        druckBisAlt = druckBis;
        return;
    }
    setzeAnsicht({zeitVonAlt, zeitBisAlt, druckVonAlt, druckBisAlt});
    Kurve_zeichnen(zeitVon, zeitBis, druckVon, druckBis, schritteZurueck);
}

void Analyse::Command2_Click()
{
    if (!m_geladen)
        return;
    setzeAnsicht(Ansicht_voll(grenzen()));
    // The long-term full view ends one slot before its last.
    Kurve_zeichnen(zeitVon, m_lz ? zeitBis - 1 : zeitBis, druckVon, druckBis, false);
    const double ende = m_lz ? static_cast<double>(m_imax) * Scrollfaktor : static_cast<double>(m_tMax);
    // A tenth and a fiftieth of the full length, within int16, and never below 1.
    HScroll1->setPageStep(std::max<int>(auf16(ende / 10.0), 1));
    HScroll1->setSingleStep(std::max<int>(auf16(ende / 50.0), 1));
}

void Analyse::Command3_Click()
{
    // Zoom out resets the scroll steps only when the new view draws.
    if (m_geladen)
        ansichtAendern(Ansicht_heraus(ansicht(), grenzen()), true, false);
}

void Analyse::Command4_Click()
{
    // Zoom in resets the scroll steps on the fallback as well.
    if (m_geladen)
        ansichtAendern(Ansicht_hinein(ansicht()), true, true);
}

void Analyse::HScroll1_Change()
{
    // scrollSperre is set while MouseUp moves the bar itself, so that move causes no second
    // redraw.
    if (scrollSperre || !m_geladen)
        return;
    // No view comes back when scrolling changes nothing, and then nothing is redrawn.
    if (const std::optional<Ansicht> neu = Ansicht_scrollen(ansicht(), zeitVonAlt, HScroll1->value(), grenzen()))
        ansichtAendern(*neu, false, false);
}

QPointF Analyse::skalaPunkt(const QPoint& pos) const
{
    const QRect innen = Picture1->contentsRect();
    // Maps widget pixels to Picture1's scale units; the max with 1 avoids dividing by an empty
    // rectangle.
    const double x = (pos.x() - innen.left()) / static_cast<double>(std::max(innen.width(), 1)) * Picture1->ScaleWidth()
                     + Picture1->ScaleLeft();
    const double y = (pos.y() - innen.top()) / static_cast<double>(std::max(innen.height(), 1)) * Picture1->ScaleHeight()
                     + Picture1->ScaleTop();
    return {x, y};
}

void Analyse::rahmenZeigen()
{
    const QRect innen = Picture1->contentsRect();
    const QPoint a = Picture1->pixel(rahmenX1, rahmenY1) + innen.topLeft();
    const QPoint b = Picture1->pixel(rahmenX2, rahmenY2) + innen.topLeft();
    m_band->setGeometry(QRect(a, b).normalized());
    m_band->show();
}

bool Analyse::eventFilter(QObject* o, QEvent* e)
{
    // All mouse presses, moves and releases on Picture1 are consumed here.
    if (o == Picture1) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            Picture1_MouseDown(m->buttons(), skalaPunkt(m->position().toPoint()));
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            Picture1_MouseMove(m->buttons(), skalaPunkt(m->position().toPoint()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            Picture1_MouseUp(m->button(), skalaPunkt(m->position().toPoint()));
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void Analyse::auslesen(int32_t n, std::optional<double> zeit)
{
    const Messpuffer& p = m_puffer;
    if (n < 0 || n > p.obergrenze())
        return;
    const auto i = static_cast<size_t>(n);
    // The time in ms: on the 1-ms grid the index itself, in a long-term sweep its time stamp.
    Label3->setText(Format(!m_lz && zeit ? *zeit : static_cast<double>(p.ti[i]), QStringLiteral("#####0")));
    const double f = G().cfg.Einheitenfaktor;
    // Pressures are shown in the display unit through Einheitenfaktor.
    Label4->setText(Format(static_cast<double>(p.a[i]) * f, QStringLiteral("###0.00")));
    Label5->setText(Format(static_cast<double>(p.b[i]) * f, QStringLiteral("###0.00")));
}

void Analyse::Picture1_MouseDown(Qt::MouseButtons knoepfe, const QPointF& pos)
{
    if (!m_geladen)
        return;
    if (knoepfe == Qt::LeftButton) {
        rahmenX1 = rahmenX2 = static_cast<int>(Zahlen::runden(pos.x()));
        rahmenY1 = rahmenY2 = static_cast<int>(Zahlen::runden(pos.y()));
        return;
    }
    // Any other button: back to where the breathing pressure last fell below zero.
    const std::optional<int32_t> n = Probe_unter(ansicht(), pos.x(), Picture1->ScaleWidth(), m_puffer.obergrenze());
    if (!n)
        return;
    const int32_t start = Einatmungsbeginn(m_puffer.a, *n);
    auslesen(start, static_cast<double>(start));
}

void Analyse::Picture1_MouseMove(Qt::MouseButtons knoepfe, const QPointF& pos)
{
    if (!m_geladen)
        return;
    if (knoepfe == Qt::LeftButton) {
        rahmenX2 = static_cast<int>(Zahlen::runden(pos.x()));
        rahmenY2 = static_cast<int>(Zahlen::runden(pos.y()));
        // Every box is at least 200 x 200 twips.
        Rahmenecke_begrenzen(rahmenX1, rahmenY1, rahmenX2, rahmenY2, 200);
        rahmenZeigen();
        return;
    }
    const double W = Picture1->ScaleWidth();
    const std::optional<int32_t> n = Probe_unter(ansicht(), pos.x(), W, m_puffer.obergrenze());
    if (!n || W <= 0)
        return;
    auslesen(*n, zeitVon + pos.x() / W * (static_cast<double>(zeitBis) - zeitVon));
}

void Analyse::Picture1_MouseUp(Qt::MouseButton knopf, const QPointF&)
{
    if (knopf != Qt::LeftButton || !m_geladen)
        return;
    m_band->hide();
    // No box means no drag: either rahmenX2 is still -1 from the last release, or there was a
    // click without a move, for example press and release at (100, 50).
    const bool kein = rahmenX2 == -1 || (rahmenX1 == rahmenX2 && rahmenY1 == rahmenY2);
    const int x1 = rahmenX1, y1 = rahmenY1, x2 = rahmenX2, y2 = rahmenY2;
    rahmenX2 = -1;
    rahmenY2 = -1;
    if (kein)
        return;
    const Ansicht neu = Ansicht_rahmen(ansicht(), x1, y1, x2, y2, Picture1->ScaleWidth(), Picture1->ScaleHeight(), grenzen());
    Picture1->unsetCursor();
    // The bar is moved to the new start under the lock, and only when the value is inside its
    // range.
    const int wert = Scrollwert_fuer(neu.zeitVon, grenzen());
    if (wert >= HScroll1->minimum() && wert <= HScroll1->maximum()) {
        scrollSperre = true;
        HScroll1->setValue(wert);
        scrollSperre = false;
    }
    ansichtAendern(neu, true, false);
}
