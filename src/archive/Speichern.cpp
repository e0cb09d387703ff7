#include "archive/Speichern.h"

#include "analysis/Analyse.h"
#include "analysis/atemarbeit.h"
#include "archive/Ergebnisblock.h"
#include "archive/Messungspeichern.h"
#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Hilfsfunktionen.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "core/Zahlen.h"
#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "measure/Messfenster.h"
#include "regulators/frmRegulators.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

using namespace Dialoge;

namespace {

/// A stored measurement takes its new comment and regulator. False when nothing was stored (the
/// window keeps what was typed).
bool neuZuordnen(Messfenster& w)
{
    EigeneVerbindung v;
    if (!v.offen()) {
        MsgBox(v.db().lastError().text(), Knoepfe::Ok, Symbol::Fehler);
        return false;
    }
    const QString tag = w.regler();
    QSqlQuery q(v.db());
    q.prepare(QStringLiteral("select Messung.GeraeteID, SerienNr from Geraete inner join Messung on "
                             "Geraete.GeraeteID = Messung.GeraeteID where MessID = ?"));
    q.addBindValue(static_cast<qint64>(w.Messid));
    QString alteNr;
    if (q.exec() && q.next()) {
        alteNr = q.value(1).toString();
        if (Feldid(q.value(0)) != tag
            && MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox13")), Knoepfe::YesNo, Symbol::Frage) != Antwort::Yes)
            return false;
    }
    QSqlQuery u(v.db());
    u.prepare(QStringLiteral("update Messung set Bemerkungen = ?, GeraeteID = ?, updated_date = ? where MessID = ?"));
    u.addBindValue(w.txtBemerkungen->toPlainText());
    u.addBindValue(tag.toLongLong());
    u.addBindValue(DB_Jetzt());
    u.addBindValue(static_cast<qint64>(w.Messid));
    if (!u.exec()) {
        Log_schreiben(u.lastError().text());
        MsgBox(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + u.lastError().text(), Knoepfe::Ok, Symbol::Fehler);
        return false;
    }
    // The row may have been deleted since the window opened it (the open-measurement window, the
    // endurance series' grid). The select above finds nothing as well when only the regulator's
    // row is gone, and that save goes on; only the update tells whether the measurement is there.
    if (u.numRowsAffected() < 1) {
        Log_schreiben(QStringLiteral("Speichern: no measurement row with MessID= ") + Zahlen::text(w.Messid)
                      + QStringLiteral(", nothing stored"));
        MsgBox(Sprachtext(QStringLiteral("Datensatz_Konflikt")), Knoepfe::Ok, Symbol::Fehler);
        return false;
    }
    Log_schreiben(Sprachtext(QStringLiteral("Mess_Msgbox14")) + alteNr + QStringLiteral(" -> ")
                  + w.txtRegSerienNr->text() + QStringLiteral(" MessID= ") + Zahlen::text(w.Messid));
    MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox7")));
    return true;
}

QString Hindernis_text(Speicherhindernis h)
{
    return h == Speicherhindernis::Platzhalter ? Sprachtext(QStringLiteral("Mess_Platzhalter"))
                                               : Sprachtext(QStringLiteral("Mess_OhneProben"));
}

QByteArray jpeg(const QImage& bild)
{
    QByteArray bytes;
    if (bild.isNull())
        return bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    if (!bild.save(&puffer, "JPG"))
        bytes.clear();
    return bytes;
}

/// The regulator the measurement goes with: chosen in the regulator window when the window has
/// none. False when there is still none.
bool reglerGewaehlt(Messfenster& w)
{
    if (!w.regler().isEmpty())
        return true;
    MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox2")));
    w.alsReglerAufruferSetzen(true);
    frmRegulators_zeigen();
    return !w.regler().isEmpty();
}

/// The live window draws the loop picture of this sweep itself: an inspection's measurement
/// step saves before any analysis was opened, and a picture an analysis left under the
/// window's number may be of an earlier sweep. The others take what their analysis left.
bool zeichnetSchleife(const Messfenster& w)
{
    return !w.langzeit() && w.Import == 0;
}

/// The loop picture of the window's analysis, left under the user's and window's name.
QString schleifenbildTemp(const Messfenster& w)
{
    const int fensterNr = w.langzeit() ? w.nummer().value_or(G().fenster.LzMessFensterNr) : G().fenster.MessFensterNr;
    // The long-term analysis opens anew on the sweep: it shows the work stored and leaves the
    // loop picture of this window, written before it returns. When it cannot, the picture is
    // left out and the save goes on.
    if (w.langzeit())
        LzAnalyse_erneuern(fensterNr);
    return Schleifenbild_vorlaeufig(G().benutzer.BenutzerID, fensterNr);
}

/// The buffer file the window's sweep is stored as: the channels it shows, at its sample period.
QByteArray bufferdatei(const Messfenster& w, const Messpuffer& p, const Wandzeit& datum)
{
    const int32_t tmax = std::clamp<int32_t>(w.t_max, 0, p.obergrenze());
    int n = 2;
    if (G().cfg.Banktyp == 1 || w.vInfo == QLatin1String("CDPos."))
        n = 4;
    else if (w.Sensor3Sichtbar())
        n = 3;
    const bool psi = G().mess.Sensor3Einheit == QLatin1String("psi");
    auto werte = [&](const std::vector<float>& x) { return std::span<const float>(x).subspan(1, static_cast<size_t>(tmax)); };
    const std::vector<Bufferdatei::Schreibkanal> alle{
        {Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("mbar"), werte(p.a)},
        {Sprachtext(QStringLiteral("Mess_Mitteldruck")), QStringLiteral("bar"), werte(p.b)},
        {w.Sensor3Name(), psi ? QStringLiteral("bar") : w.Sensor3Einheit(), werte(p.c)},
        {w.vInfo, w.vInfo == QLatin1String("CDPos.") ? QStringLiteral("bit") : QStringLiteral("ltr."), werte(p.v)}};
    return Bufferdatei::schreiben(std::span(alle).first(static_cast<size_t>(n)), tmax,
                                  w.langzeit() ? static_cast<float>(w.sr) / 1000.f : 0.001f, datum);
}

/// Everything the save stores, from the window's result, buffers and regulator: nullopt, after
/// saying why, when an import file cannot be read.
std::optional<Messdatensatz> datensatz(Messfenster& w, const QString& Alter_BFS_File, AtemarbeitErgebnisse& arbeit,
                                       QString& schleifeTemp)
{
    schleifeTemp = schleifenbildTemp(w);
    Messpuffer p;
    w.Messpuffer_uebergeben(p);
    arbeit = Atemarbeit_berechnen(Atemarbeit_Eingabe(w, p, w.langzeit()));

    const Messergebnis& e = w.ergebnis();
    Messdatensatz d;
    d.GeraeteID = w.regler().toLongLong();
    if (arbeit.fehler == AtemarbeitFehler::Keiner && arbeit.gesamt) {
        d.Atemarbeit = Zahlen::runden(*arbeit.gesamt, arbeit.Stellen);
        G().mess.AtemarbeitErgebnis = arbeit.AtemarbeitErgebnis;
    }
    if (arbeit.fehler == AtemarbeitFehler::Keiner) {
        d.AtemarbeitEin = arbeit.mittelEinatmung;
        d.AtemarbeitAus = arbeit.mittelAusatmung;
    }
    // The recording's moment as the window keeps it; a window that keeps none takes the save's.
    if (!w.messdatum())
        w.messdatumSetzen(Wandzeit::jetzt());
    d.Datum = *w.messdatum();
    d.tiv = w.tiv;
    d.LzMessung = w.langzeit();
    d.Benutzer = G().benutzer.Benutzername;
    d.ergebnisse = e.werte;
    d.Bemerkungen = w.txtBemerkungen->toPlainText();
    d.Sensor3bez = w.Sensor3Name();
    d.Sensor3Einheit = w.Sensor3Einheit();
    if (!Alter_BFS_File.isEmpty()) {
        QFile alt(Alter_BFS_File);
        if (!alt.open(QIODevice::ReadOnly)) {
            Log_schreiben(QStringLiteral("Importfehler bei ") + Alter_BFS_File);
            MsgBox(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + alt.errorString(), Knoepfe::Ok, Symbol::Fehler);
            return std::nullopt;
        }
        d.Bufferdatei = alt.readAll();
        d.Importkopie = true;
    } else {
        d.Bufferdatei = bufferdatei(w, p, d.Datum);
    }
    d.Kurvenbild = jpeg(w.Kurvenbild());
    if (zeichnetSchleife(w)) {
        d.Schleifenbild = jpeg(Schleifenbild(w, p));
    } else {
        QFile f(schleifeTemp);
        if (f.open(QIODevice::ReadOnly))
            d.Schleifenbild = f.readAll();
    }
    return d;
}

/// Says why nothing was stored.
void nichtGespeichert(const QString& grund)
{
    Log_schreiben(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + grund);
    MsgBox(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + grund, Knoepfe::Ok, Symbol::Fehler);
}

QString grundDerAblage(const Speicherergebnis& erg)
{
    if (erg.hindernis != Speicherhindernis::Keines)
        return Hindernis_text(erg.hindernis);
    if (!erg.ordner.isEmpty())
        return Sprachtext(QStringLiteral("Mess_Ordner_unbeschreibbar")).arg(QDir::toNativeSeparators(erg.ordner), erg.fehler);
    return erg.fehler;
}

void gespeichertLoggen(const Messfenster& w, bool import, const QString& Alter_BFS_File)
{
    const QString typ = QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Reglertyp")) + QStringLiteral("= '")
                        + w.txtReglertyp->text();
    if (import)
        Log_schreiben(Sprachtext(QStringLiteral("Mess_Msgbox16")) + QStringLiteral(" '") + w.txtRegSerienNr->text() + typ
                      + QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Msgbox17")) + QStringLiteral("= '")
                      + Alter_BFS_File + u'\'');
    else
        Log_schreiben(Sprachtext(QStringLiteral("Mess_Msgbox15")) + QStringLiteral(" '") + w.txtRegSerienNr->text()
                      + QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Chipkartennr")) + QStringLiteral("= '")
                      + w.txtRegChipkarte->text() + typ + u'\'');
}

/// The card gets the result block after the commit: the measurement stays saved whatever the
/// card does.
void karteBeschreiben(const Messfenster& w, const Messdatensatz& d, const AtemarbeitErgebnisse& arbeit)
{
    Ergebniswerte k;
    k.ergebnisse = d.ergebnisse;
    if (d.Atemarbeit)
        k.Atemarbeit = arbeit.AtemarbeitErgebnis;
    k.Sensor3Einheit = d.Sensor3Einheit == QLatin1String("psi") ? QStringLiteral("bar") : d.Sensor3Einheit;
    k.Sensor3bez = d.Sensor3bez;
    k.zeit = QDateTime::currentDateTime();
    Ergebnisblock_schreiben(w.txtRegChipkarte->text(), k, w.langzeit() ? Pruefsummenvergleich::Text : Pruefsummenvergleich::Zahl);
}

/// Asks the user, before anything is written, whether the measurement step of a running
/// inspection passes; the step takes the new key and the verdict in the save's transaction.
Pruefungslauf* schrittVorbereiten(Messdatensatz& d, Pruefungslauf::Spaltenwerte& schritt)
{
    Pruefungslauf* lauf = d.Importkopie ? nullptr : (Pruefung::Messschritt() ? Pruefung::laufend() : nullptr);
    if (!lauf)
        return nullptr;
    const bool ok = MsgBox(Sprachtext(QStringLiteral("mess_Msgbox5")), Knoepfe::YesNo, Symbol::Frage) == Antwort::Yes;
    schritt = {{Pruefung::kMessid, QString()}, {Pruefung::kR1, ok ? QStringLiteral("OK") : QStringLiteral("not ok")}};
    d.imSatz = [lauf, &schritt](QSqlDatabase& db, qint64 id) {
        schritt[0].second = QString::number(id);
        return lauf->Spalten_ablegen(db, schritt);
    };
    return lauf;
}

} // namespace

void Messung_speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler)
{
    if (!reglerGewaehlt(w)) {
        Fehler = -1;
        return;
    }
    // A stored measurement keeps everything but its comment and regulator.
    if (w.Messid > 0) {
        if (!neuZuordnen(w))
            Fehler = -1;
        return;
    }
    // A long-term sweep is stored as recorded, at its own sample period; the ordinary one on
    // the 1-ms grid.
    if (!w.langzeit())
        w.Buffer_konvert();
    if (w.Import == 0 && w.nummer() != 1) {
        MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox3")));
        return;
    }
    const QString pv = G().cfg.Pufferverzeichnis;
    if (pv.isEmpty() || !QDir(pv).exists()) {
        MsgBox(Sprachtext(QStringLiteral("a_Messung2")));
        Fehler = -1;
        return;
    }
    AtemarbeitErgebnisse arbeit;
    QString schleifeTemp;
    std::optional<Messdatensatz> d = datensatz(w, Alter_BFS_File, arbeit, schleifeTemp);
    if (!d)
        return;
    // Nothing that was not measured is stored, and the refusal comes before any question.
    Speicherhindernis hindernis = Messdatensatz_pruefen(*d);
    if (hindernis == Speicherhindernis::Keines && w.ergebnis().platzhalter)
        hindernis = Speicherhindernis::Platzhalter;
    if (hindernis != Speicherhindernis::Keines)
        return nichtGespeichert(Hindernis_text(hindernis));
    EigeneVerbindung v;
    if (!v.offen())
        return nichtGespeichert(v.db().lastError().text());
    Pruefungslauf::Spaltenwerte schritt;
    Pruefungslauf* lauf = schrittVorbereiten(*d, schritt);
    const Speicherergebnis erg = Messung_ablegen(v.db(), *d, G().ident.Stationsnummer, pv);
    if (erg.Messid == 0)
        return nichtGespeichert(grundDerAblage(erg));

    w.Messid = static_cast<double>(erg.Messid);
    if (w.lblMessID)
        w.lblMessID->setText(QString::number(erg.Messid));
    if (zeichnetSchleife(w) || !d->Schleifenbild.isEmpty())
        QFile::remove(schleifeTemp);
    gespeichertLoggen(w, d->Importkopie, Alter_BFS_File);
    if (G().cfg.Chipkarte_aktiv && !d->Importkopie)
        karteBeschreiben(w, *d, arbeit);
    if (lauf && Pruefung::laufend() == lauf) {
        lauf->Spalten_anzeigen(schritt);
        lauf->Messung_uebernehmen(w.ergebnis(), G().mess.AtemarbeitErgebnis, d->Sensor3bez, d->Sensor3Einheit);
        if (w.nummer() == 1)
            w.Reglerknopf_aktivieren(true);
        lauf->Datagrid_Naechste_Zeile();
    }
}
