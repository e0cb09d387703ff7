#include "archive/Bufferoeffnen.h"

#include "archive/BI.h"
#include "archive/Messungspeichern.h"
#include "archive/Pufferlesen.h"
#include "archive/Speichern.h"
#include "archive/frmMessungOeffnen.h"
#include "core/Bufferdatei.h"
#include "core/Dialoge.h"
#include "core/Datenbank.h"
#include "core/Fensterbau.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Log.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Status.h"
#include "core/Zahlen.h"
#include "core/Zeichenflaeche.h"
#include "devices/Messpuffer.h"
#include "measure/Diagramme.h"
#include "measure/Extremanzeige.h"
#include "measure/Livewerte.h"
#include "measure/Messfenster.h"
#include "measure/Messfensterregister.h"
#include "platform/Files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

#include <array>
#include <cmath>
#include <limits>

namespace {

/// A file longer than this asks where to start.
constexpr int32_t kLangeDatei = 12500;

void leeren(QLabel* l)
{
    if (l)
        l->clear();
}

/// The bytes of a file and what the reader made of them (the channels point into the bytes).
struct Gelesen
{
    QByteArray bytes;
    Bufferdatei::Inhalt inhalt;

    /// Reads and checks the file; the reason in `grund` when it is refused.
    bool laden(const QString& pfad, QString& grund)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly)) {
            grund = f.errorString();
            return false;
        }
        bytes = f.readAll();
        auto r = Bufferdatei::lesen(
            std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
        if (!r.inhalt) {
            grund = Lesefehler_text(r.fehler);
            return false;
        }
        inhalt = std::move(*r.inhalt);
        return true;
    }
};

/// The picker's Read in the window: the third chosen channel names the third sensor's frame,
/// fewer than three hide it.
void drittkanalZeigen(Messfenster& w, const Kanalliste& liste, const std::vector<bool>& auswahl)
{
    if (const auto dritter = Drittkanal(liste.eintraege, auswahl)) {
        // Its values are multiplied by the factor exactly when the list turned its stored "bar"
        // into "psi"; a channel stored in psi is shown as stored. The chart was drawn for the
        // window's own third sensor: it is drawn again in the channel's unit.
        const auto i = Drittkanal_index(static_cast<int>(liste.eintraege.size()), auswahl);
        const bool umgerechnet = i && static_cast<size_t>(*i) < liste.umgerechnet.size() && liste.umgerechnet[*i];
        const bool vorher = w.Kanal3_umgerechnet();
        w.Sensor3Setzen(dritter->first, dritter->second, umgerechnet);
        if (umgerechnet != vorher)
            w.mess_init();
    } else if (w.Frame3) {
        w.Frame3->hide();
    }
}

void herstellerSetzen(Messfenster& w, const QString& pfad)
{
    const auto [hersteller, seriennummer] = Hersteller_und_Seriennummer(pfad);
    w.txtOEM->setText(hersteller);
    w.txtRegSerienNr->setText(seriennummer);
}

using Ergebnisse = std::array<std::optional<Kanalwerte>, 5>;

/// Where the window keeps the extremes of channels 1 to 3 and whether it shows the channel.
struct Extremfelder
{
    float MessVariablen::*max;
    float MessVariablen::*min;
    int16_t MessVariablen::*an;
};
constexpr std::array<Extremfelder, 3> kExtreme{{{&MessVariablen::amax, &MessVariablen::amin, &MessVariablen::atd},
                                               {&MessVariablen::bmax, &MessVariablen::bmin, &MessVariablen::mit},
                                               {&MessVariablen::cmax, &MessVariablen::cmin, &MessVariablen::tem}}};

/// The value labels of the first sample (the mean of the third sensor) and the extremes.
void ersteProbeZeigen(QPointer<Messfenster> w, const Ergebnisse& ergebnisse, const Messpuffer& p)
{
    Messfenster& fw = *w;
    const float e = fw.Anzeigefaktor();
    const QString muster = QStringLiteral("#0.0");
    MessVariablen gezeigt = fw;
    gezeigt.atd = gezeigt.mit = gezeigt.tem = 0;
    // A pressure channel: its extremes, its first sample (where the window has a label for it).
    const auto druck = [&](size_t slot, QLabel* erste, const std::vector<float>& kanal, Ergebnisfeld oben, Ergebnisfeld unten) {
        const auto& r = ergebnisse[slot];
        if (!r)
            return;
        const Extremfelder& f = kExtreme[slot - 1];
        fw.*(f.max) = r->max;
        fw.*(f.min) = r->min;
        gezeigt.*(f.an) = -1;
        if (erste)
            erste->setText(Format(e * kanal.at(1), muster));
        fw.ergebnisZeigen(oben, e * (fw.*(f.max)), muster);
        fw.ergebnisZeigen(unten, e * (fw.*(f.min)), muster);
    };
    druck(1, w->Atem, p.a, Ergebnisfeld::AtO, Ergebnisfeld::ATU);
    druck(2, w->Mittel, p.b, Ergebnisfeld::Mio, Ergebnisfeld::Miu);
    if (const auto& c = ergebnisse[3]) {
        w->cmax = c->max;
        w->cmin = c->min;
        gezeigt.tem = -1;
        // The mean of the samples that were read into the buffer.
        if (c->behalten > 0) {
            const double mittel = c->summe / c->behalten;
            w->ergebnisZeigen(Ergebnisfeld::Temp, w->Kanal3_umgerechnet() ? e * mittel : mittel,
                              QStringLiteral("##0.0"));
        }
    }
    if (G().mess.GWL != 0) {
        for (const Extremfelder& f : kExtreme) {
            gezeigt.*(f.max) = fw.*(f.max);
            gezeigt.*(f.min) = fw.*(f.min);
        }
        // The values are in; the extremes take the limit colours, a kept limit green again.
        Extreme_zeigen(fw, gezeigt, p, Extremanzeige{});
    }
}

/// The value labels of the last sample and the extremes, coloured by the limit check.
void letzteProbeZeigen(Messfenster& w, const Ergebnisse& ergebnisse, int32_t t_max, const Messpuffer& p)
{
    MessVariablen gezeigt = w;
    for (size_t k = 0; k < kExtreme.size(); ++k) {
        const Extremfelder& f = kExtreme[k];
        const auto& r = ergebnisse[k + 1];
        gezeigt.*(f.an) = r ? -1 : 0;
        if (r) {
            w.*(f.max) = gezeigt.*(f.max) = r->max;
            w.*(f.min) = gezeigt.*(f.min) = r->min;
        }
    }
    Extremanzeige art;
    art.probe = t_max;
    Extreme_zeigen(w, gezeigt, p, art);
}

/// Each channel read as one curve on its chart; the cracking point stays empty.
void kurvenZeichnen(Messfenster& w, const Messpuffer& p, const Ergebnisse& ergebnisse, int32_t t_max, int32_t abstand)
{
    const Einstellungen& c = G().cfg;
    if (ergebnisse[1] && w.Picture1)
        Kurve_zeichnen(*w.Picture1, p.ti, p.a, 1, t_max, w.iv, w.samin, w.samax, abstand,
                       {w.ax, w.ay, w.axalt, w.ayalt}, QColor(c.AwFarbeR, c.AwFarbeG, c.AwFarbeB));
    if (ergebnisse[2] && w.Picture2)
        Kurve_zeichnen(*w.Picture2, p.ti, p.b, 1, t_max, w.iv, w.sbmin, w.sbmax, abstand,
                       {w.bx, w.by, w.bxalt, w.byalt}, kKurvenFarbe);
    if (ergebnisse[3] && w.Picture3)
        Kurve_zeichnen(*w.Picture3, p.ti, p.c, 1, t_max, w.iv, w.scmin, w.scmax, abstand,
                       {w.cx, w.cy, w.cxalt, w.cyalt}, kKurvenFarbe);
}

/// Reads the chosen channels into the window: samples, extremes, value labels, the drawing.
/// False when the window went while events were processed, or, with the reason in `grund`, when
/// a chosen channel gave no sample to show or a value that is no number (its extremes would
/// stand at 9999 and -9999).
bool einlesen(QPointer<Messfenster> w, const Bufferdatei::Inhalt& inhalt, const Kanalliste& liste,
              const std::vector<bool>& auswahl, const Nachbardienste::Oeffnungsregeln& regeln, QString& grund)
{
    if (liste.aufnahme)
        w->messdatumSetzen(*liste.aufnahme);

    const int32_t m = inhalt.kopf.Punktzahl;
    int64_t offset = 0;
    if (m > kLangeDatei) {
        const auto antwort = Dialoge::InputBox(Sprachtext(QStringLiteral("Mess_Msgbox19")),
                                               Sprachtext(QStringLiteral("Mess_Msgbox20")), QStringLiteral("0"), w);
        if (!w)
            return false;
        if (antwort) {
            const double v = std::nearbyint(Zahlen::eingabe(*antwort));
            offset = std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e15, 1e15)) : 0;
        }
    }

    const Leseplan plan = Kanaele_zuordnen(liste.eintraege, auswahl);
    if (plan.vInfo)
        w->vInfo = *plan.vInfo;

    Messpuffer p;
    // Sized to the file, every sample kept (slot m the last), or up to the window's imax.
    const int32_t grenze = regeln.bisZurLetztenProbe
                               ? static_cast<int32_t>(std::min<int64_t>(int64_t{m} + 1, std::numeric_limits<int32_t>::max()))
                               : w->imax;
    try {
        p.dimensionieren(regeln.bisZurLetztenProbe ? std::max(m, 0) : std::max(w->imax, 0) + 10);
    } catch (const std::bad_alloc&) {
        grund = Sprachtext(QStringLiteral("Bfs_Fehler_Speicher")).arg(m);
        return false;
    }
    const int n = static_cast<int>(inhalt.kanaele.size());
    Ergebnisse ergebnisse{};
    // The last kept element: the window's drawing, cracking point and save walk 1 .. t_max.
    int32_t t_max = w->t_max;

    QPointer<Status> status = new Status;
    // More than three channels of older files are counted in full.
    status->Gauge2->setMaximum(n);
    for (const Zuordnung& z : plan.kanaele) {
        const Bufferdatei::Kanal& kanal = inhalt.kanaele[static_cast<size_t>(z.kanal - 1)];
        const int64_t start = offset > 0 ? offset : kanal.kopf.Startindex;
        if (status) {
            status->Gauge2->setValue(z.kanal - 1);
            status->Gauge1->setValue(0);
            status->setWindowTitle(kanal.kopf.Kanalname);
            status->show();
        }
        if (z.slot == 1) {
            for (QLabel* l : {w->cp, w->AtO, w->ATU, w->Mio, w->Miu, w->Temp})
                leeren(l);
            leeren(w->Atem);
            leeren(w->Mittel);
            for (QLabel* l : {w->AtO, w->ATU, w->Mio, w->Miu, w->Temp})
                Fensterbau::farbe(l, QColor(0, 128, 0));
        }
        QCoreApplication::processEvents();
        if (!w) {
            if (status)
                status->close();
            return false;
        }
        const Kanalwerte r = Kanal_einlesen(kanal, start, grenze, z.slot, p);
        if (r.behalten == 0 || r.ungueltig > 0) {
            // A scaling that overflows single precision (a minimum of -3e38 and a maximum of
            // 3e38) turns the samples into no numbers: their extremes would stay at 9999 and
            // -9999 and be shown and saved as results.
            grund = r.behalten == 0
                        ? Sprachtext(QStringLiteral("Bfs_Fehler_KeineProben")).arg(z.kanal).arg(kanal.kopf.Kanalname)
                        : Sprachtext(QStringLiteral("Bfs_Fehler_Skalierung"))
                              .arg(z.kanal)
                              .arg(kanal.kopf.Kanalname)
                              .arg(QString::number(kanal.kopf.Wertminimum, 'g', 7))
                              .arg(QString::number(kanal.kopf.Wertmaximum, 'g', 7));
            if (status)
                status->close();
            return false;
        }
        if (r.behalten > 0)
            t_max = static_cast<int32_t>(std::min<int64_t>({inhalt.kopf.Punktzahl, grenze - 1, p.obergrenze()}));
        ergebnisse[static_cast<size_t>(z.slot)] = r;
        if (status)
            status->Gauge1->setValue(100);
    }

    if (regeln.kurvenAbstand > 0)
        kurvenZeichnen(*w, p, ergebnisse, t_max, regeln.kurvenAbstand);
    w->Messpuffer_uebernehmen(p);
    w->t_max = t_max;
    w->t = w->imax;
    if (regeln.bisZurLetztenProbe) {
        letzteProbeZeigen(*w, ergebnisse, t_max, p);
    } else {
        ersteProbeZeigen(w, ergebnisse, p);
    }
    if (status)
        status->close();
    if (regeln.imaxNachZeiten) {
        // The highest slot with a positive time; a file whose times never rise above 0 (a step
        // of 0, a start index at its end) gives the window nothing to place.
        int32_t i = std::min(p.obergrenze(), std::max(w->imax, t_max));
        while (i > 0 && p.ti[static_cast<size_t>(i)] <= 0)
            --i;
        if (i == 0) {
            grund = Sprachtext(QStringLiteral("Bfs_Fehler_KeineZeiten"));
            return false;
        }
        w->imax = i;
    }
    // The long-term opener drew its curves while reading and leaves the cracking point empty;
    // otherwise the window draws its buffers, and with the evaluation on, the cracking point.
    if (regeln.kurvenAbstand <= 0)
        w->Messung_anzeigen_aus_buffer();
    if (w)
        w->ergebnisFestlegen();
    return static_cast<bool>(w);
}

// One opening of a buffer file: the file and its channels chosen on one of three roads, then
// read into the window. A road that ends returns false after it set `Fehler` and, where the
// user should hear of it, said why.
class Oeffnung
{
public:
    Oeffnung(Messfenster& fenster, QString& Datei, int16_t& Fehler, QString* fehlertext)
        : w(&fenster), m_datei(Datei), m_fehler(Fehler), m_fehlertext(fehlertext)
    {
    }

    void ausfuehren(int16_t Neu, const Nachbardienste::Oeffnungsregeln& regeln)
    {
        m_fehler = 0;
        if (!m_datei.isEmpty() && m_datei.right(3).toLower() != QLatin1String("bfs"))
            return ausstieg();
        const bool gewaehlt = Neu != 0 ? ausDemPicker() : !m_datei.isEmpty() ? direkt() : ausDemDateidialog();
        if (!gewaehlt)
            return;
        QString grund;
        if (einlesen(w, m_daten.inhalt, m_liste, m_auswahl, regeln, grund))
            return;
        if (grund.isEmpty() || !w) {
            m_fehler = -1;
        } else if (Neu == 0 && !m_datei.isEmpty() && m_fehlertext) {
            // The bulk import reports the file itself.
            *m_fehlertext = grund;
            ausstieg();
        } else {
            meldenUndAussteigen(grund);
        }
    }

private:
    void ausstieg()
    {
        m_fehler = -1;
        if (w)
            w->verwerfen();
    }

    bool meldenUndAussteigen(const QString& grund)
    {
        QApplication::beep();
        Log_schreiben(QStringLiteral("Fehler beim öffnen von Datei ") + m_datei
                      + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund));
        m_fehler = -1;
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Messung_Msgbox"))
                            + (grund.isEmpty() ? QString() : QStringLiteral("\n\n") + grund),
                        Dialoge::Knoepfe::Ok, Dialoge::Symbol::Fehler, {}, w);
        ausstieg();
        return false;
    }

    // The channel picker on the file read: nullopt when it was cancelled or the window went.
    std::optional<std::vector<bool>> kanaeleWaehlen()
    {
        BI bi(w);
        bi.fuellen(m_liste);
        auto gewaehlt = bi.waehlen();
        if (!w) {
            m_fehler = -1;
            return std::nullopt;
        }
        return gewaehlt;
    }

    // Interactive: the picker on the named file, state 3.
    bool ausDemPicker()
    {
        const QString pfad = Files::findNoCase(m_datei);
        QString grund;
        if (!QFileInfo::exists(pfad))
            return meldenUndAussteigen({});
        if (!m_daten.laden(pfad, grund))
            return meldenUndAussteigen(grund);
        m_liste = Kanaele_auflisten(m_daten.inhalt, G().cfg.Einheitenfaktor, true);
        const auto gewaehlt = kanaeleWaehlen();
        if (!gewaehlt) {
            if (w)
                ausstieg();
            return false;
        }
        m_auswahl = *gewaehlt;
        drittkanalZeigen(*w, m_liste, m_auswahl);
        w->Zustand(3);
        return true;
    }

    // For the bulk import: no picker, the first three channels; the import reports.
    bool direkt()
    {
        QString grund;
        if (!m_daten.laden(Files::findNoCase(m_datei), grund)) {
            if (m_fehlertext)
                *m_fehlertext = grund;
            ausstieg();
            return false;
        }
        m_liste = Kanaele_auflisten(m_daten.inhalt, G().cfg.Einheitenfaktor, false);
        m_auswahl = Anfangsauswahl(static_cast<int>(m_liste.eintraege.size()));
        // The third channel names the third sensor as the picker's Read would.
        drittkanalZeigen(*w, m_liste, m_auswahl);
        herstellerSetzen(*w, m_datei);
        w->Zustand(2);
        return true;
    }

    // The file dialog, then the picker; a cancelled picker shows the file dialog again.
    bool ausDemDateidialog()
    {
        QCoreApplication::processEvents();
        for (;;) {
            if (!w) {
                m_fehler = -1;
                return false;
            }
            const QString pfad = Dialoge::DateiOeffnen(Sprachtext(QStringLiteral("Bfs_Oeffnen")), G().cfg.Pufferverzeichnis,
                                                       QStringLiteral("Bufferdateien (*.BFS *.bfs)"), w);
            if (!w) {
                m_fehler = -1;
                return false;
            }
            if (pfad.isEmpty()) {
                ausstieg();
                return false;
            }
            m_datei = pfad;
            w->Importdatei = pfad;
            QString grund;
            if (!m_daten.laden(pfad, grund))
                return meldenUndAussteigen(grund);
            m_liste = Kanaele_auflisten(m_daten.inhalt, G().cfg.Einheitenfaktor, false);
            const auto gewaehlt = kanaeleWaehlen();
            if (!w)
                return false;
            if (gewaehlt) {
                m_auswahl = *gewaehlt;
                drittkanalZeigen(*w, m_liste, m_auswahl);
                break;
            }
        }
        herstellerSetzen(*w, m_datei);
        w->Zustand(2);
        return true;
    }

    QPointer<Messfenster> w;
    QString& m_datei;
    int16_t& m_fehler;
    QString* m_fehlertext;
    Gelesen m_daten;
    Kanalliste m_liste;
    std::vector<bool> m_auswahl;
};

} // namespace

void Bufferdatei_oeffnen(Messfenster& fenster, int16_t Neu, QString& Datei, int16_t& Fehler, QString* fehlertext,
                         const Nachbardienste::Oeffnungsregeln& regeln)
{
    Oeffnung(fenster, Datei, Fehler, fehlertext).ausfuehren(Neu, regeln);
}

void Datei_importieren()
{
    Fensterregister& reg = G().fenster;
    reg.Langzeitmodus = 0;
    if (!Messfenster_oeffnen())
        return;
    QPointer<Messfenster> w = Messfenster_Nr(reg.MessFensterAnzahl);
    if (!w)
        return;
    w->Import = -1;
    double typ = 0;
    w->Grenzlinien_setzen(typ);
    w->mess_init();
    int16_t fehler = 0;
    w->oeffnen(0, QString(), fehler);
    if (fehler == 0 && w)
        Messfenster_nach_vorn(*w);
}
