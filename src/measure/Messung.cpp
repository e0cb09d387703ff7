#include "measure/Messung.h"

#include "core/Analyseanzeige.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Hilfsfunktionen.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Twips.h"
#include "core/Zeichenflaeche.h"
#include "devices/Kalibrierwerte.h"
#include "devices/Umio.h"
#include "measure/Aufnahme.h"
#include "measure/Diagramme.h"
#include "measure/Fensterbau.h"
#include "measure/Livewerte.h"
#include "measure/MessGeraet.h"
#include "measure/Messfenster_anordnen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Fensterbau;

namespace {

void ereignisse()
{
    QCoreApplication::processEvents();
}

Messfenster::Art gewoehnlich()
{
    Messfenster::Art a;
    a.testkurvenText = QStringLiteral("Generator ...");
    a.raster.farbe = kRasterFarbe;
    return a;
}

/// What the analysis of ordinary window `nr` shows; nullopt when it has none.
std::optional<Analyseanzeige::Arbeit> analyseArbeit(int nr)
{
    const auto& v = G().fenster.AnalyseFenster;
    if (nr < 0 || nr >= v.size())
        return std::nullopt;
    if (const auto* a = dynamic_cast<const Analyseanzeige*>(v[nr].data()))
        return a->Atemarbeit_gezeigt();
    return std::nullopt;
}

/// AtemarbeitErgebnis from the total work of the analysis window; opens that window when
/// there is none (it sets the result while it loads).
void atemarbeitHolen()
{
    if (const auto a = analyseArbeit(G().fenster.MessFensterNr)) {
        G().mess.AtemarbeitErgebnis = a->gesamt;
        return;
    }
    Analyse_anzeigen();
}

bool dunkelgruen(const QLabel* l)
{
    return l && l->palette().color(QPalette::WindowText) == QColor(0, 128, 0);
}

} // namespace

Messung::Messung(QWidget* parent)
    : Messfenster(parent, gewoehnlich(), {G().fenster.MessFensterNr == 1, false, std::nullopt})
{
    anlegen();
}

Messung::Messung(QWidget* parent, Tornavix::Variante variante)
    : Messfenster(parent, gewoehnlich(), {G().fenster.MessFensterNr == 1, true, variante})
{
    anlegen();
}

void Messung::anlegen()
{
    setObjectName(QStringLiteral("Messung"));
    steuerelementeAnlegen(12, 12, 12);
    platzieren();
    verbinden();
    Fensterbau::beiKlick(lblBemerkungen, [] { Nachbardienste::Standardtext_zeigen(); });
    laden();
}

void Messung::platzieren()
{
    // Places in twips are the design places; Messfenster_anordnen moves most of them with the
    // window's size, the regulator frame's fields and the hidden helpers stay where they are.
    CmdNullabgleich->setText(QStringLiteral("&NULL"));
    for (QLabel* l : {Label1, Label3, Label13, Label10})
        Twips_setzen(l, 0, 0, 495, 255);
    for (QLabel* l : {AtO, ATU, Mio, Miu})
        Twips_setzen(l, 0, 0, 855, 270);
    for (QLabel* l : {Label4, Label7, Label11, Label8})
        Twips_setzen(l, 0, 0, 660, 255);
    Twips_setzen(Atem, 0, 0, 735, 300);
    Twips_setzen(Mittel, 0, 0, 735, 300);
    Twips_setzen(cp, 0, 0, 1320, 255);
    Twips_setzen(lblOnlinesr, 0, 0, 1320, 255);
    Twips_setzen(CmdNullabgleich, 0, 0, 1800, 330);
    Twips_setzen(lblLufkor, 7560, 1920, 1095, 255);
    // Wide enough for a caption with a minus sign and a group separator ("-1.015,3"); the layout
    // keeps its right edge, so it grows towards the chart, where there is room.
    Twips_setzen(Temp, 0, 0, 1140, 315);
    Twips_setzen(Label2, 0, 0, 600, 255);

    // The captions are right-aligned and end just before their fields at 1545 twips; they reach
    // to the frame's left edge, so that a longer text of another language is not cut.
    // The fields reach to the frame's right edge (the frame is 4015 twips wide at any window
    // size): a chip id of 13 characters, a serial number or an owner show whole.
    constexpr int feldbreite = 4015 - 1545 - 120;
    const auto zeile = [](QLabel* l, QWidget* feld, int top, int hoehe) {
        Twips_setzen(l, 60, top, 1440, 255);
        Twips_setzen(feld, 1545, top, feldbreite, hoehe);
    };
    zeile(lbllabels[9], txtReglertyp, 240, 285);
    Twips_setzen(txtReglertyp, 1545, 240, 1050, 285);
    Twips_setzen(CmdRegler, 2715, 195, 450, 330);
    zeile(Label6, txtOEM, 495, 285);
    zeile(Label12, txtRegChipkarte, 765, 315);
    zeile(Label14, txtRegSerienNr, 1065, 285);
    zeile(Label15, txtRegEig, 1320, 285);

    // The comment band comes with its button.
    for (QLabel* l : {lbllogon, lblBemerkungen, lblUser})
        l->hide();
    Twips_setzen(lbllogon, 0, 0, 855, 255);
    Twips_setzen(lblBemerkungen, 0, 0, 1095, 255);
    Twips_setzen(lblUser, 0, 0, 2112, 255);
    Twips_setzen(Label5, 1800, 6000, 1575, 255);
    Twips_setzen(lblMessID, 0, 0, 2100, 255);

    const std::array<std::array<int, 2>, 6> knoepfe{{{120, 1605}, {1830, 1530}, {3435, 1095}, {4635, 1095}, {5835, 1095}, {7035, 1875}}};
    int i = 0;
    for (QPushButton* k : {start, pause, Command1, CmdDrucken, CmdSpeichern, CmdBemerkungen}) {
        Twips_setzen(k, knoepfe[i][0], 0, knoepfe[i][1], 300);
        ++i;
    }
}

void Messung::laden()
{
    const bool debug = G().ablauf.debugModus;
    if (debug)
        lblOnlinesr->show();

    // Normal size 9100 x 7200 twips, shown maximised.
    ereignisse();
    resize(Twips::px(9100), Twips::px(7200));
    Messfenster_anordnen(*this);
    setWindowState(windowState() | Qt::WindowMaximized);

    // Settings (the third sensor's name is split there).
    Kalibrierwerte_einlesen();
    ereignisse();
    if (debug)
        lblMessID->show();

    // Buffers with ten spare slots.
    m_puffer.dimensionieren(imax + 10);
    pufferPassend();
    ereignisse();

    Zustand(0);
    datenbankOeffnen("Messung");

    // The live window sets up the bench; an unusable calibration was reported when the
    // settings were read. A stored window may see number 1 current meanwhile (window 1 can be
    // activated while this one loads): it goes by what it was made as.
    if (m_live)
        bankEinrichten();

    beschriften();
    // Placed again with the captions of the language, which may need wider labels.
    Messfenster_anordnen(*this);
    txtBemerkungen->hide();
    liveAnfang(10, 12.5f);
}

void Messung::Kalibrierwerte_einlesen()
{
    const KalibLesung l = Kalibrierwerte_lesen(*this, &ereignisse);
    // The third sensor's name carries its unit after "~". Split after every reading, so that the
    // ready state, which reads the settings again while the window loads, keeps name and unit apart.
    Sensor3bez_teilen();
    // The settings are read at load and again by every return to the ready state (the load
    // itself does both): a refused value is reported once, not at each reading.
    QString abgelehnt; // the refused values, to report each change once
    if (l.ivAbgelehnt)
        abgelehnt += QStringLiteral("iv=") + l.ivText + u'\n';
    if (l.srAbgelehnt)
        abgelehnt += QStringLiteral("sr=") + l.srText;
    if (!abgelehnt.isEmpty() && abgelehnt != m_srGemeldet) {
        if (l.ivAbgelehnt)
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Messdauer_ungueltig")) + QStringLiteral(" (iv=") + l.ivText
                                + QStringLiteral(")"),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
        if (l.srAbgelehnt)
            Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Abtastrate_ungueltig")) + QStringLiteral(" (sr=")
                                + l.srText + QStringLiteral(")"),
                            Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    }
    m_srGemeldet = abgelehnt;
    kalibrierungZeigen();
    if (m_geladen)
        pufferPassend();
}

bool Messung::ohneKalibrierung(int kanal) const
{
    // Only the converter bench turns voltages into pressures with the calibration.
    return G().cfg.Banktyp == 0 && !Zweipunktkalibrierung(kanal, 0.0);
}

void Messung::kalibrierungZeigen()
{
    // A channel whose two calibration voltages are equal reads 0 at every voltage. Its value
    // labels show no pressure rather than a 0 that looks measured, and carry the reason as
    // their tool tip; each new fault is reported once, whichever path read the calibration.
    QStringList kanaele;
    const bool live = m_live;
    const std::array<std::vector<QLabel*>, 3> labels{{{Atem, AtO, ATU}, {Mittel, Mio, Miu}, {Temp}}};
    for (int kanal = 1; kanal <= 3; ++kanal) {
        const bool fehlt = live && ohneKalibrierung(kanal);
        if (fehlt)
            kanaele << QString::number(kanal);
        const QString grund = fehlt ? Sprachtext(QStringLiteral("Kalib_Fehler")).arg(kanal) : QString();
        for (QLabel* l : labels[static_cast<size_t>(kanal - 1)]) {
            if (fehlt)
                l->clear();
            l->setToolTip(grund);
        }
    }
    const QString fehler = kanaele.join(QStringLiteral(", "));
    if (!fehler.isEmpty() && fehler != m_kalibGemeldet) {
        const QString meldung = Sprachtext(QStringLiteral("Kalib_Fehler")).arg(fehler);
        Log_schreiben(meldung);
        Dialoge::MsgBox(meldung, Dialoge::Knoepfe::Ok, Dialoge::Symbol::Warnung, {}, this);
    }
    m_kalibGemeldet = fehler;
}

void Messung::pufferPassend()
{
    // The buffers must hold the sweep in force, also when the settings ended early and imax no
    // longer equals iv / sr: the live loop steps up to iv / sr samples.
    const int32_t schritte = sr > 0 ? static_cast<int32_t>((static_cast<int64_t>(iv) + sr - 1) / sr) : iv;
    const int32_t noetig = std::max(imax, schritte);
    if (m_puffer.obergrenze() < noetig)
        m_puffer.mindestens(noetig + 10);
}

void Messung::ivl_aendern(QString& ivl, QString& MWL, QString& SRate)
{
    Trace_Eintrag(QStringLiteral("ivl_aendern"));
    const IvlErgebnis e = ivl_pruefen(ivl, SRate);
    if (e.ivGeaendert)
        iv = e.iv;
    if (!e.meldung.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(e.meldung), Dialoge::Knoepfe::Ok, Dialoge::Symbol::Keins, {}, this);
        return;
    }
    sr = e.sr;
    MWL = e.MWL;
    imax = e.imax;
    m_puffer.dimensionieren(imax);
    t = 0;
}

void Messung::bereitLeeren()
{
    Kalibrierwerte_einlesen();
    buffer_init();
    auto& reg = G().fenster;
    if (reg.AnalyseFenster.size() > 1)
        Fenster_entladen(reg.AnalyseFenster[1]);
    if (reg.TabellenFenster.size() > 1)
        Fenster_entladen(reg.TabellenFenster[1]);
    Nachbardienste::Bankdialoge_entladen(false);
}

// --- recording ---

int32_t Messung::sweepAufnehmen(int16_t banktyp)
{
    // The converter waits for the start of the sweep: settled, then the breathing trigger (a
    // bench row) or half a cycle after the drive-position switch closed.
    if (banktyp == 0) {
        if (vInfo != QLatin1String("CDPos.")) {
            Wandler_beruhigen(200);
            if (G().cfg.BankID != 0)
                Auf_Atemtrigger_warten(*m_geraet);
        } else {
            int32_t e = 0;
            geraetWarten([&] { e = m_geraet->Auf_Eingang_warten(); });
            if (e != 0) {
                // Half a cycle after the position switch closed, less the time of one reading.
                Wandler_warten_bis(tiv / 2 + e - 10);
            }
        }
    }
    m_puffer.ti[0] = 0;
    if (banktyp == 0) {
        const int32_t s = Wandler_abtasten(*this, m_puffer, *m_geraet);
        QApplication::beep();
        return s;
    }
    t = 0;
    Zeitmessung& z = G().wandler.Zeitmessung;
    Zeitstempel(z);
    const int32_t s = z.Jetzt;
    TVMessen();
    return s;
}

void Messung::nachAufnahme()
{
    Cpoint_anzeigen();
}

void Messung::vorMessschrittBereit(int16_t banktyp)
{
    if (banktyp == 1)
        tvMotorlaeuft = 0;
}

void Messung::start_Click()
{
    // The window comes to the middle of the main window's client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* flaeche = sub->mdiArea()) {
            const QSize innen = flaeche->viewport()->size();
            sub->move((innen.width() - sub->width()) / 2, (innen.height() - sub->height()) / 2);
        }
    Messfenster::start_Click();
}

// --- buttons ---

void Messung::bemerkungenZeigen(bool an)
{
    show();
    for (QWidget* w : {static_cast<QWidget*>(lblBemerkungen), static_cast<QWidget*>(lbllogon),
                       static_cast<QWidget*>(lblUser), static_cast<QWidget*>(txtBemerkungen)})
        w->setVisible(an);
}

void Messung::analyseZeigen()
{
    Analyse_anzeigen();
}

void Messung::CmdDrucken_Click()
{
    atemarbeitHolen();
    Nachbardienste::Seitenansicht_zeigen(QStringLiteral("Messung") + G().cfg.Sprache.trimmed() + QStringLiteral(".prt"));
}

void Messung::CmdNullabgleich_Click()
{
    // Rounded to three decimals, two close calibration voltages may have become one.
    if (nullabgleich())
        kalibrierungZeigen();
    mess_init();
}

void Messung::CmdSpeichern_Click()
{
    if (G().ablauf.Atemschutz_aktiv == 0) {
        Messfenster::CmdSpeichern_Click();
        return;
    }
    anBlattMelden();
}

void Messung::anBlattMelden()
{
    atemarbeitHolen();
    const Analyseanzeige::Arbeit arbeit = analyseArbeit(G().fenster.MessFensterNr).value_or(Analyseanzeige::Arbeit{});
    QString text = QStringLiteral("ND: ") + ATU->text() + u'/' + AtO->text() + QStringLiteral("  MD: ") + Miu->text()
                   + u'/' + Mio->text() + QStringLiteral("  Arb. A:") + arbeit.ausatmung + QStringLiteral(" E:")
                   + arbeit.einatmung + QStringLiteral(" Ges:") + arbeit.gesamt;
    // The pressures are checked against the limits only while the limit lines are on; otherwise
    // their labels keep the design colour, which says nothing about the limits. The row says so
    // first: its end is cut on the sheet.
    const bool grenzenGeprueft = G().mess.GWL != 0;
    if (!grenzenGeprueft)
        text.prepend(u'(' + Sprachtext(QStringLiteral("Atemschutz_ohne_Grenzwerte")) + QStringLiteral(") "));
    const bool gruen = grenzenGeprueft && dunkelgruen(ATU) && dunkelgruen(AtO) && dunkelgruen(Miu) && dunkelgruen(Mio)
                       && arbeit.gesamtGruen;
    Nachbardienste::Atemschutz_Ergebnis(text, gruen);
    anBlattGemeldetSetzen();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
    // Hidden, window 1 would keep the electronics' port from the sheet's pressure dialogs: it
    // closes (sending "SB!" as every close does), the sweep is not asked to be saved.
    if (nummer() == 1)
        Fenster_entladen(this);
}

void Messung::resizeEvent(QResizeEvent* e)
{
    Messfenster::resizeEvent(e);
    Messfenster_anordnen(*this);
    if (!m_geladen)
        return;
    if (propZustand == 0) {
        mess_init();
        return;
    }
    for (Zeichenflaeche* z : {Picture1, Picture2, Picture3})
        z->Cls();
    double typ = 0;
    Grenzlinien_setzen(typ);
    mess_init();
    Messung_anzeigen_aus_buffer();
}
