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

void neuZuordnen(Messfenster& w)
{
    EigeneVerbindung v;
    if (!v.offen()) {
        MsgBox(v.db().lastError().text(), Knoepfe::Ok, Symbol::Fehler);
        return;
    }
    const QString tag = Tag(w.FraRegler);
    QSqlQuery q(v.db());
    q.prepare(QStringLiteral("select Messung.GeraeteID, SerienNr from Geraete inner join Messung on "
                             "Geraete.GeraeteID = Messung.GeraeteID where MessID = ?"));
    q.addBindValue(static_cast<qint64>(w.Messid));
    QString alteNr;
    if (q.exec() && q.next()) {
        alteNr = q.value(1).toString();
        if (q.value(0).toString() != tag
            && MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox13")), Knoepfe::YesNo, Symbol::Frage) != Antwort::Yes)
            return;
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
        return;
    }
    Log_schreiben(Sprachtext(QStringLiteral("Mess_Msgbox14")) + alteNr + QStringLiteral(" -> ")
                  + w.txtRegSerienNr->text() + QStringLiteral(" MessID= ") + Zahlen::text(w.Messid));
    MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox7")));
}

// A result label that shows the start value of the extremes' search: its caption may read
// "-9.999,0", which no result text gives back, so the window's own extremes are asked.
bool Extrem_am_Start(const Messfenster& w)
{
    const std::array<std::pair<const QLabel*, float>, 4> extreme{
        {{w.ATU, w.amin}, {w.AtO, w.amax}, {w.Miu, w.bmin}, {w.Mio, w.bmax}}};
    for (const auto& [label, wert] : extreme)
        if (label && !label->text().trimmed().isEmpty() && (wert == kMinimumStart || wert == kMaximumStart))
            return true;
    return false;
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

} // namespace

void Messung_speichern(Messfenster& w, const QString& Alter_BFS_File, int16_t& Fehler)
{
    // 1. a regulator
    if (Tag(w.FraRegler).isEmpty()) {
        MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox2")));
        G().ablauf.Regler_Aufrufer = QStringLiteral("Messung");
        frmRegulators_zeigen();
        if (Tag(w.FraRegler).isEmpty()) {
            Fehler = -1;
            return;
        }
    }
    // 2. a stored measurement keeps everything but its comment and regulator
    if (w.Messid > 0) {
        neuZuordnen(w);
        return;
    }
    // A long-term sweep is stored as recorded, at its own sample period; the ordinary one on
    // the 1-ms grid.
    const bool lz = w.langzeit();
    if (!lz)
        w.Buffer_konvert();
    if (w.Import == 0 && w.lblMDINr->text() != QLatin1String("1")) {
        MsgBox(Sprachtext(QStringLiteral("Mess_Msgbox3")));
        return;
    }
    const QString pv = G().cfg.Pufferverzeichnis;
    if (pv.isEmpty() || !QDir(pv).exists()) {
        MsgBox(Sprachtext(QStringLiteral("a_Messung2")));
        Fehler = -1;
        return;
    }

    // The number the window's analysis and loop picture go by.
    bool nummer = false;
    const int eigeneNr = w.lblMDINr->text().toInt(&nummer);
    const int fensterNr = lz ? (nummer ? eigeneNr : G().fenster.LzMessFensterNr) : G().fenster.MessFensterNr;
    // The long-term analysis opens anew on the sweep: it shows the work stored and leaves the
    // loop picture of this window, written before it returns. When it cannot, the picture is
    // left out and the save goes on.
    if (lz)
        LzAnalyse_erneuern(fensterNr);

    // Everything is computed before anything is written.
    Messpuffer p;
    w.Messpuffer_uebergeben(p);
    const int32_t tmax = std::clamp<int32_t>(w.t_max, 0, p.obergrenze());

    const AtemarbeitErgebnisse arbeit = Atemarbeit_berechnen(Atemarbeit_Eingabe(w, p, lz));

    Messdatensatz d;
    d.GeraeteID = Tag(w.FraRegler).toLongLong();
    if (arbeit.fehler == AtemarbeitFehler::Keiner && arbeit.gesamt) {
        d.Atemarbeit = Zahlen::runden(*arbeit.gesamt, arbeit.Stellen);
        G().mess.AtemarbeitErgebnis = arbeit.AtemarbeitErgebnis;
    }
    if (arbeit.fehler == AtemarbeitFehler::Keiner) {
        d.AtemarbeitEin = arbeit.mittelEinatmung;
        d.AtemarbeitAus = arbeit.mittelAusatmung;
    }

    auto datum = Messdatum_aus(w.Label5->text());
    if (!datum) {
        const QDateTime jetzt = QDateTime::currentDateTime();
        w.Label5->setText(Format(jetzt, QStringLiteral("Short Date")) + u' ' + Format(jetzt, QStringLiteral("hh:nn")));
        datum = QDateTime(jetzt.date(), QTime(jetzt.time().hour(), jetzt.time().minute()));
    }
    d.Datum = *datum;
    d.tiv = w.tiv;
    d.LzMessung = lz;
    d.Benutzer = G().benutzer.Benutzername;
    const float faktor = G().cfg.Einheitenfaktor;
    const bool psi = G().mess.Sensor3Einheit == QLatin1String("psi");
    d.ergebnisse = {Ergebnis_aus(w.ATU->text(), faktor), Ergebnis_aus(w.AtO->text(), faktor),
                    Ergebnis_aus(w.Miu->text(), faktor), Ergebnis_aus(w.Mio->text(), faktor),
                    Cpoint_aus(w.cp->text(), faktor), Sensor3_aus(w.Temp->text(), faktor, psi)};
    d.Bemerkungen = w.txtBemerkungen->toPlainText();
    const QString sensorName = w.Sensor3Name();
    const QString sensorEinheit = w.Sensor3Einheit();
    d.Sensor3bez = sensorName;
    d.Sensor3Einheit = sensorEinheit;

    if (!Alter_BFS_File.isEmpty()) {
        QFile alt(Alter_BFS_File);
        if (!alt.open(QIODevice::ReadOnly)) {
            Log_schreiben(QStringLiteral("Importfehler bei ") + Alter_BFS_File);
            MsgBox(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + alt.errorString(), Knoepfe::Ok, Symbol::Fehler);
            return;
        }
        d.Bufferdatei = alt.readAll();
        d.Importkopie = true;
    } else {
        int n = 2;
        if (G().cfg.Banktyp == 1 || w.vInfo == QLatin1String("CDPos."))
            n = 4;
        else if (w.Sensor3Sichtbar())
            n = 3;
        auto werte = [&](const std::vector<float>& x) {
            return std::span<const float>(x).subspan(1, static_cast<size_t>(tmax));
        };
        const std::vector<Bufferdatei::Schreibkanal> alle{
            {Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("mbar"), werte(p.a)},
            {Sprachtext(QStringLiteral("Mess_Mitteldruck")), QStringLiteral("bar"), werte(p.b)},
            {sensorName, psi ? QStringLiteral("bar") : sensorEinheit, werte(p.c)},
            {w.vInfo, w.vInfo == QLatin1String("CDPos.") ? QStringLiteral("bit") : QStringLiteral("ltr."), werte(p.v)}};
        d.Bufferdatei = Bufferdatei::schreiben(std::span(alle).first(static_cast<size_t>(n)), tmax,
                                               lz ? static_cast<float>(w.sr) / 1000.f : 0.001f, d.Datum);
    }
    d.Kurvenbild = jpeg(w.Kurvenbild());
    const QString schleifeTemp = Messbild_Pfad(Messbild_Name(G().benutzer.BenutzerID, fensterNr))
                                 + QStringLiteral(".jpg");
    // The live window draws the loop picture of this sweep itself: an inspection's measurement
    // step saves before any analysis was opened, and a picture an analysis left under the
    // window's number may be of an earlier sweep. The others take what their analysis left.
    const bool live = !lz && w.Import == 0;
    if (live) {
        d.Schleifenbild = jpeg(Schleifenbild(w, p));
    } else {
        QFile f(schleifeTemp);
        if (f.open(QIODevice::ReadOnly))
            d.Schleifenbild = f.readAll();
    }

    // Nothing that was not measured is stored, and the refusal comes before any question.
    Speicherhindernis hindernis = Messdatensatz_pruefen(d);
    if (hindernis == Speicherhindernis::Keines && Extrem_am_Start(w))
        hindernis = Speicherhindernis::Platzhalter;
    if (hindernis != Speicherhindernis::Keines) {
        const QString text = Sprachtext(QStringLiteral("Mess_Speicherfehler")) + Hindernis_text(hindernis);
        Log_schreiben(text);
        MsgBox(text, Knoepfe::Ok, Symbol::Fehler);
        return;
    }

    EigeneVerbindung v;
    if (!v.offen()) {
        MsgBox(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + v.db().lastError().text(), Knoepfe::Ok, Symbol::Fehler);
        return;
    }

    // A measurement step of a running inspection takes the new key and the user's verdict in
    // the same transaction; the question comes before anything is written.
    Pruefungslauf* lauf = d.Importkopie ? nullptr : (Pruefung::Messschritt() ? Pruefung::laufend() : nullptr);
    Pruefungslauf::Spaltenwerte schritt;
    if (lauf) {
        const bool ok = MsgBox(Sprachtext(QStringLiteral("mess_Msgbox5")), Knoepfe::YesNo, Symbol::Frage) == Antwort::Yes;
        schritt = {{Pruefung::kMessid, QString()}, {Pruefung::kR1, ok ? QStringLiteral("OK") : QStringLiteral("not ok")}};
        d.imSatz = [lauf, &schritt](QSqlDatabase& db, qint64 id) {
            schritt[0].second = QString::number(id);
            return lauf->Spalten_ablegen(db, schritt);
        };
    }

    const Speicherergebnis erg = Messung_ablegen(v.db(), d, G().ident.Stationsnummer, pv);
    if (erg.Messid == 0) {
        QString grund = erg.fehler;
        if (erg.hindernis != Speicherhindernis::Keines)
            grund = Hindernis_text(erg.hindernis);
        else if (!erg.ordner.isEmpty())
            grund = Sprachtext(QStringLiteral("Mess_Ordner_unbeschreibbar"))
                        .arg(QDir::toNativeSeparators(erg.ordner), erg.fehler);
        Log_schreiben(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + grund);
        MsgBox(Sprachtext(QStringLiteral("Mess_Speicherfehler")) + grund, Knoepfe::Ok, Symbol::Fehler);
        return;
    }
    w.Messid = static_cast<double>(erg.Messid);
    if (w.lblMessID)
        w.lblMessID->setText(QString::number(erg.Messid));
    if (live || !d.Schleifenbild.isEmpty())
        QFile::remove(schleifeTemp);
    if (d.Importkopie)
        Log_schreiben(Sprachtext(QStringLiteral("Mess_Msgbox16")) + QStringLiteral(" '") + w.txtRegSerienNr->text()
                      + QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Reglertyp")) + QStringLiteral("= '")
                      + w.txtReglertyp->text() + QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Msgbox17"))
                      + QStringLiteral("= '") + Alter_BFS_File + u'\'');
    else
        Log_schreiben(Sprachtext(QStringLiteral("Mess_Msgbox15")) + QStringLiteral(" '") + w.txtRegSerienNr->text()
                      + QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Chipkartennr")) + QStringLiteral("= '")
                      + w.txtRegChipkarte->text() + QStringLiteral("' ") + Sprachtext(QStringLiteral("Mess_Reglertyp"))
                      + QStringLiteral("= '") + w.txtReglertyp->text() + u'\'');

    // The card comes after the commit: the measurement stays saved whatever the card does.
    if (G().cfg.Chipkarte_aktiv && !d.Importkopie) {
        Ergebniswerte k;
        k.ergebnisse = d.ergebnisse;
        if (d.Atemarbeit)
            k.Atemarbeit = arbeit.AtemarbeitErgebnis;
        k.Sensor3Einheit = sensorEinheit == QLatin1String("psi") ? QStringLiteral("bar") : sensorEinheit;
        k.Sensor3bez = sensorName;
        k.zeit = QDateTime::currentDateTime();
        Ergebnisblock_schreiben(w.txtRegChipkarte->text(), k,
                                lz ? Pruefsummenvergleich::Text : Pruefsummenvergleich::Zahl);
    }

    if (lauf && Pruefung::laufend() == lauf) {
        lauf->Spalten_anzeigen(schritt);
        for (int i = 0; i < 4; ++i)
            lauf->Messungsbox_setzen(2 + i, Ergebnistext(d.ergebnisse[static_cast<size_t>(i)]));
        lauf->Messungsbox_setzen(6, w.Temp->text());
        lauf->Sensor3_setzen(sensorName.leftJustified(13, u' ', true) + QStringLiteral(" [") + sensorEinheit + u']',
                             sensorEinheit);
        lauf->Messungsbox_setzen(7, Ergebnistext(d.ergebnisse[4]));
        lauf->Messungsbox_setzen(8, G().mess.AtemarbeitErgebnis);
        lauf->Messungsbox_setzen(1, QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss")));
        if (w.lblMDINr->text() == QLatin1String("1"))
            w.Reglerknopf_aktivieren(true);
        lauf->Datagrid_Naechste_Zeile();
    }
}
