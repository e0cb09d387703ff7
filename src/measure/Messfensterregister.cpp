#include "measure/Messfensterregister.h"

#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Hilfsfunktionen.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "measure/Messfenster.h"
#include "measure/Messplatz.h"
#include "measure/Messung.h"
#include "measure/MessungRepository.h"
#include "measure/Pufferkopf.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlError>
#include <QTimer>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

std::function<Messfenster*()>& lzFabrik()
{
    static auto* f = [] {
        auto* m = new std::function<Messfenster*()>;
        Zuruecksetzen_anmelden([m] { *m = nullptr; });
        return m;
    }();
    return *f;
}

template <typename T>
void wachsen(QVector<QPointer<T>>& v, int n)
{
    if (v.size() < n + 1)
        v.resize(n + 1);
}

void menueVorbereiten(bool an)
{
    Menue_aktivieren(QStringLiteral("mnuOptionenKalibrierung"), an);
    Menue_aktivieren(QStringLiteral("mnuOptionenSettings"), an);
    Werkzeugknopf_aktivieren(Hauptfensterdienst::TbKalib, an);
    Werkzeugknopf_aktivieren(Hauptfensterdienst::TbEinstellungen, an);
}

} // namespace

void LzFenster_Fabrik_setzen(std::function<Messfenster*()> fabrik)
{
    lzFabrik() = std::move(fabrik);
}

Messfenster* Messfenster_erzeugen(bool lz)
{
    // The long-term window lies above this folder: the application registers its factory.
    if (!lz)
        return new Messung;
    if (!lzFabrik()) {
        Nachbardienste::nichtVerfuegbar(QStringLiteral("frmLZMessung"));
        return nullptr;
    }
    return lzFabrik()();
}

void Neue_Messung_starten(double typid, int16_t keep)
{
    Neue_Messung_starten(G().fenster.Langzeitmodus != 0 ? Messfamilie::Langzeit : Messfamilie::Gewoehnlich, typid, keep);
}

void Neue_Messung_starten(Messfamilie familie, double typid, int16_t keep)
{
    Ablauf& a = G().ablauf;
    Fensterregister& reg = G().fenster;
    // The main window carries out a quit confirmed meanwhile once the window is in place: closing
    // the windows under a window still loading (or restarting its electronics) would lose it.
    const Beenden_aufschieben aufschub;

    // Hold the live loop and the menus while the window is prepared. The hold keeps the loop off
    // the port until the flags are set at the end, whatever switches the window to ready or
    // starts its electronics meanwhile.
    std::optional<Messplatz::Halt> halt;
    halt.emplace(Messplatz_holen());
    a.Messschleife_aktiv = 0;
    a.Liveanzeige_aktiv = 0;
    Menue_aktivieren(QStringLiteral("mnuFileNew"), false);
    Menue_aktivieren(QStringLiteral("mnuOptionenKalibrierung"), false);
    Menue_aktivieren(QStringLiteral("mnuOptionenSettings"), false);
    Werkzeugknopf_aktivieren(1, false);
    Werkzeugknopf_aktivieren(Hauptfensterdienst::TbKalib, false);
    Werkzeugknopf_aktivieren(Hauptfensterdienst::TbEinstellungen, false);

    const bool lz = familie == Messfamilie::Langzeit;
    const bool offen = lz ? reg.LzMessFenster_offen != 0 : a.MessFenster_offen != 0;
    Messfenster* w = Messfenster_Nr(1, lz);

    if (offen && w) {
        // Reuse window 1.
        w->lblLufkor->hide();
        w->buffer_init();
        w->Messid = 0;
        for (QLabel* l : {w->AtO, w->ATU, w->Mio, w->Miu, w->cp, w->Temp})
            l->clear();
        if (!lz)
            G().mess.AtemarbeitErgebnis = QStringLiteral("0");
        Fenster_aktivieren(w);
        if (w->propZustand == Zustand_Gemessen) {
            // The new measurement replaces the recording: the window is ready for it, so that
            // the live display samples into its buffers again and no emptied sweep is offered
            // for saving. The activation made it the current window.
            (lz ? reg.LzMessFensterNr : reg.MessFensterNr) = 1;
            const QString bemerkung = w->txtBemerkungen->toPlainText();
            w->Zustand(Zustand_Bereit);
            if (keep != 0)
                w->txtBemerkungen->setPlainText(bemerkung);
        }
        if (keep == 0) {
            w->Regtyp_Hersteller_Suchen(typid);
            double null = 0;
            w->Grenzlinien_setzen(null);
            w->txtBemerkungen->setPlainText(Standardbemerkung());
            w->txtRegChipkarte->clear();
            w->txtRegEig->clear();
            w->txtRegSerienNr->clear();
            w->reglerSetzen(QString());
        }
        if (G().cfg.Banktyp == 1)
            w->TVinit();
        w->mess_init();
    } else {
        // Create window 1; its number is set before the window loads, so that it knows it is live.
        if (lz)
            reg.LzMessFensterNr = 1;
        else
            reg.MessFensterNr = 1;
        w = Messfenster_erzeugen(lz);
        if (!w) {
            menueVorbereiten(true);
            Menue_aktivieren(QStringLiteral("mnuFileNew"), true);
            Werkzeugknopf_aktivieren(1, true);
            return;
        }
        if (lz) {
            wachsen(reg.LzMessFenster, 1);
            reg.LzMessFenster[1] = w;
        } else {
            wachsen(reg.MessFenster, 1);
            reg.MessFenster[1] = w;
        }
        w->nummerSetzen(1);
        w->setWindowTitle(Sprachtext(QStringLiteral("Mess_Fenstertitel")));
        if (!lz)
            w->resize(9100 / 15, 7200 / 15);
        Kindfenster_zeigen(w);
        w->Regtyp_Hersteller_Suchen(typid);
        double null = 0;
        w->Grenzlinien_setzen(null);
        w->mess_init();
        if (lz) {
            if (reg.LzMessFensterAnzahl == 0)
                reg.LzMessFensterAnzahl = 1;
            reg.LzMessFenster_offen = -1;
        } else {
            if (reg.MessFensterAnzahl == 0)
                reg.MessFensterAnzahl = 1;
            a.MessFenster_offen = -1;
        }
        w->Timer2->start();
    }

    // Menus back; the live loop samples again from its next pass.
    menueVorbereiten(true);
    halt.reset();
    a.Messschleife_aktiv = -1;
    a.Liveanzeige_aktiv = -1;
}

bool Aufnahme_vor_Neustart_sichern()
{
    return Aufnahme_vor_Neustart_sichern(G().fenster.Langzeitmodus != 0 ? Messfamilie::Langzeit
                                                                       : Messfamilie::Gewoehnlich);
}

bool Aufnahme_vor_Neustart_sichern(Messfamilie familie)
{
    const bool lz = familie == Messfamilie::Langzeit;
    const bool offen = lz ? G().fenster.LzMessFenster_offen != 0 : G().ablauf.MessFenster_offen != 0;
    QPointer<Messfenster> w = offen ? Messfenster_Nr(1, lz) : nullptr;
    if (!w || w->propZustand != Zustand_Gemessen || w->Messid != 0 || w->anBlattGemeldet())
        return true;
    if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox4")), Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage,
                        {}, w)
        != Dialoge::Antwort::Yes)
        return true;
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    // As after Weiter: a save that stored nothing keeps the recording.
    return w && !w->regler().isEmpty() && fehler != -1 && w->Messid > 0;
}

bool Messfenster_oeffnen()
{
    return Messfenster_oeffnen(G().fenster.Langzeitmodus != 0 ? Messfamilie::Langzeit : Messfamilie::Gewoehnlich);
}

bool Messfenster_oeffnen(Messfamilie familie)
{
    Fensterregister& reg = G().fenster;
    const bool lz = familie == Messfamilie::Langzeit;
    int n = (lz ? reg.LzMessFensterAnzahl : reg.MessFensterAnzahl) + 1;
    if (lz && n > std::numeric_limits<int16_t>::max())
        return false;
    // Stored windows always start at 2; numbers are never handed out twice.
    if (n == 1)
        n = 2;
    if (lz)
        reg.LzMessFensterAnzahl = static_cast<int16_t>(n);
    else
        reg.MessFensterAnzahl = n;
    auto& fenster = lz ? reg.LzMessFenster : reg.MessFenster;
    auto& analyse = lz ? reg.LzAnalyseFenster : reg.AnalyseFenster;
    auto& tabellen = lz ? reg.LzTabellenFenster : reg.TabellenFenster;
    wachsen(fenster, n);
    wachsen(analyse, n);
    wachsen(tabellen, n);

    if (lz)
        reg.LzMessFensterNr = static_cast<int16_t>(n);
    else
        reg.MessFensterNr = static_cast<int16_t>(std::min(n, static_cast<int>(std::numeric_limits<int16_t>::max())));
    Messfenster* w = Messfenster_erzeugen(lz);
    if (!w)
        return false;
    fenster[n] = w;
    w->setWindowTitle(Sprachtext(QStringLiteral("Mess_Fenstertitel_gespeichert")).replace(QStringLiteral("%1"), QString::number(n)));
    Kindfenster_zeigen(w);
    w->nummerSetzen(n);
    return true;
}

void Messfenster_fuellen(Messfenster& w, const MessungRepository::GespeicherteMessung& m, const MessungRepository& repo)
{
    w.Messid = m.MessID;
    w.lblMessID->setText(Zahlen::text(m.MessID));
    w.reglerSetzen(Feldid(m.GeraeteID));
    double typid = m.typid.toDouble();
    w.Regtyp_Hersteller_Suchen(typid);
    w.txtOEM->setText(Feldtext(m.bez));
    w.Import = 0;
    w.txtRegSerienNr1->setText(Feldtext(m.SerienNr1));
    w.txtReglertypS1->setText(Feldtext(m.typbezs1));
    if (const auto hersteller = repo.Herstellerbez(m.oemids1))
        w.txtReglertypS1->setText(w.txtReglertypS1->text() + QStringLiteral(" (") + Feldtext(*hersteller)
                                  + QStringLiteral(")"));
    if (!m.ChipID.isNull())
        w.txtRegChipkarte->setText(m.ChipID.toString());
    if (!m.SerienNr.isNull())
        w.txtRegSerienNr->setText(m.SerienNr.toString());
    if (m.Name.isNull()) {
        w.txtRegEig->setText(Feldtext(m.Firma));
    } else {
        if (!m.Vorname.isNull())
            w.txtRegEig->setText(m.Vorname.toString() + u' ');
        w.txtRegEig->setText(w.txtRegEig->text() + Feldtext(m.Name));
    }
    if (!m.Bemerkungen.isNull())
        w.txtBemerkungen->setPlainText(m.Bemerkungen.toString());
    w.setWindowTitle(w.txtRegSerienNr->text() + QStringLiteral(" ,") + w.txtReglertyp->text() + u' '
                     + w.Label5->text());
}

namespace {

void ladefehler(const QString& text)
{
    Log_schreiben(QStringLiteral("Messung_laden: ") + text);
    Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + text, Dialoge::Knoepfe::Ok);
}

} // namespace

void Messung_laden(double messid)
{
    Fensterregister& reg = G().fenster;
    // The row with its regulator, owner, type and maker.
    EigeneVerbindung verbindung;
    QSqlDatabase& db = verbindung.db();
    if (!verbindung.offen()) {
        ladefehler(db.lastError().text());
        return;
    }
    MessungRepository repo(db);
    QString fehler;
    const auto m = repo.Messung(messid, &fehler);
    if (!fehler.isEmpty()) {
        ladefehler(fehler);
        return;
    }
    if (!m) {
        Log_schreiben(QStringLiteral("Messung_laden: measurement %1 has no row in Messung").arg(Zahlen::text(messid)));
        Dialoge::MsgBox(QStringLiteral("Messung konnte nicht geöffnet werden"), Dialoge::Knoepfe::Ok);
        return;
    }

    // The buffer file and its headers are checked before a window is sized by them.
    const QString pfad = Files::findNoCase(Messdatei_Pfad(G().cfg.Pufferverzeichnis, static_cast<qint64>(messid), true));
    std::optional<Pufferkopf> kopf;
    long long sr = 0;
    if (QFileInfo::exists(pfad)) {
        QString kopfFehler;
        kopf = Pufferkopf_lesen(pfad, &kopfFehler);
        if (!kopf) {
            ladefehler(kopfFehler);
            return;
        }
        sr = Zahlen::runden(static_cast<double>(kopf->xSchritt) * 1000.0);
        if (sr < 1 || sr > std::numeric_limits<int16_t>::max()) {
            // A step width that rounds to 0 ms cannot be shown.
            ladefehler(Sprachtext(QStringLiteral("Mess_Abtastrate_ungueltig")) + QStringLiteral(" (%1 s)").arg(kopf->xSchritt));
            return;
        }
        if (static_cast<long long>(kopf->punkte) * sr > std::numeric_limits<int32_t>::max()) {
            ladefehler(Lesefehler_text({Bufferdatei::Lesefehler::Punktzahl, 0, kopf->punkte, 0}));
            return;
        }
    }

    // The family of the stored measurement, and a new window for it.
    reg.Langzeitmodus = (m->LzMessung.toInt() != 0) ? -1 : 0;
    if (!Messfenster_oeffnen())
        return;
    const bool lz = reg.Langzeitmodus != 0;
    QPointer<Messfenster> w = Messfenster_Nr(lz ? reg.LzMessFensterAnzahl : reg.MessFensterAnzahl, lz);
    if (!w)
        return;

    // Breathing cycle of the measurement.
    w->iv = 12000;
    w->tiv = 2400;
    if (const auto tiv = Feldzahl(m->typid_SNr1))
        w->tiv = static_cast<int32_t>(Zahlen::runden(*tiv));

    // Without its buffer file the window just opened goes again (its number stays taken).
    if (!kopf) {
        Log_schreiben(QStringLiteral("Fehler beim öffnen von Datei ") + pfad);
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Messung_Msgbox")), Dialoge::Knoepfe::Ok);
        w->verwerfen();
        return;
    }
    w->sr = static_cast<int16_t>(sr);
    w->imax = kopf->punkte;
    w->iv = static_cast<int32_t>(w->sr * static_cast<long long>(w->imax));

    // Limits, charts and the samples. The window knows its type from here on: a redraw while
    // the file is read (a resize, window 1 activated meanwhile) sets the type's limit lines, and
    // the extremes are coloured against those.
    double typid = m->typid.toDouble();
    Tag_setzen(w->txtReglertyp, Zahlen::text(typid));
    w->Grenzlinien_setzen(typid);
    w->mess_init();
    int16_t Fehler = 0;
    w->oeffnen(-1, pfad, Fehler);
    if (Fehler != 0 || !w)
        return;

    // The regulator, owner and comment.
    Messfenster_fuellen(*w, *m, repo);
    Messfenster_nach_vorn(*w);
}
