/*
 * Reads a chip card record, or uses bytes already read, checks it and transfers its regulator,
 * type and owner into the register through ReglerRepository::Karte_uebernehmen. The user is asked
 * before a regulator is created and before a found regulator's owner changes. Each refusal or
 * failure returns an Ergebnis naming its Art; fehlgeschlagen itself shows a message only for
 * database errors, while some other cases show their own first. Herstellername names a maker for
 * messages, and Identitaet_einsetzen puts an identity into a read record for writing.
 */
#include "regulators/Kartenimport.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "regulators/Kartenpruefung.h"
#include "regulators/ReglerRepository.h"

#include <QSqlQuery>

namespace Kartenimport {

namespace {

using Feld = Chipkartensatz::Feld;
using Art = Ergebnis::Art;

// Whole numbers only: " 42 " gives 42, while "12.5" or an empty text gives nullopt.
std::optional<qint64> ganzeZahl(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

/// First value of a query with bound values; an invalid QVariant when there is no row.
QVariant wert(QSqlDatabase& db, const QString& sql, const QVariantList& werte, QString& fehler)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& w : werte)
        q.addBindValue(w);
    // On failure the error text is set; it is never cleared on success, so callers share one
    // string and treat any text in it as failure.
    if (!q.exec()) {
        fehler = q.lastError().text();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

Ergebnis fehlgeschlagen(Art art, const QString& text = {})
{
    Ergebnis e;
    e.art = art;
    e.fehler = text;
    // Only database errors are shown here, with the error text appended to the general measurement
    // error message.
    if (art == Art::Datenbankfehler)
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + text, Dialoge::Knoepfe::Ok,
                        Dialoge::Symbol::Fehler);
    return e;
}

bool frageEigentuemer(const QString& nameKarte, const QString& nameRegister)
{
    const QString text = Sprachtext(QStringLiteral("Pruefchip_Msgbox6")) + u'\r'
                         + Sprachtext(QStringLiteral("Pruefchip_Msgbox6a")) + u' ' + nameKarte + u'\r'
                         + Sprachtext(QStringLiteral("Pruefchip_Msgbox6b")) + u' ' + nameRegister;
    // Yes means the card's owner replaces the one in the register.
    return Dialoge::MsgBox(text, Dialoge::Knoepfe::YesNo, Dialoge::Symbol::Frage) == Dialoge::Antwort::Yes;
}

} // namespace

Ergebnis Karte_lesen(QSqlDatabase db, const QString& station, QByteArray& d)
{
    // With no bytes given the card is read now, and the bytes go back to the caller through `d`,
    // so a repeated call can work on the same record.
    if (d.isEmpty()) {
        QByteArray gelesen;
        if (Chipkarte::Lesen(gelesen) != 0)
            return fehlgeschlagen(Art::Lesefehler);
        d = gelesen;
    }
    // An empty card, or one whose write was cut off, is named as such; the latter may be
    // written again first.
    if (!Kartenpruefung::Satz_pruefen(d))
        return fehlgeschlagen(Art::Pruefsumme);
    const Chipkartensatz satz = Chipkartensatz::ausBytes(d);
    const QString oem = satz.text(Feld::OEM);
    const QString nummer = satz.text(Feld::Chipnummer);
    if (oem.isEmpty() || nummer.isEmpty()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulator_Msgbox3")));
        return fehlgeschlagen(Art::OhneKennung);
    }
    const qint64 typ = ganzeZahl(satz.text(Feld::typid)).value_or(0);
    const QString chipid = satz.chipID();
    QString fehler;

    // A card counts as the installation's own when its maker is this installation's code or "000".
    const bool eigene = oem == G().ident.EigeneOEM || oem == QStringLiteral("000");
    // A foreign card without a type cannot be placed in the register and is refused, naming its
    // maker when the name is known.
    if (!eigene && typ == 0) {
        QString text = Sprachtext(QStringLiteral("Pruefchip_Msgbox10"));
        if (const QString bez = Herstellername(db, oem); !bez.isEmpty())
            text += QStringLiteral(" (") + bez + u')';
        Dialoge::MsgBox(text);
        return fehlgeschlagen(Art::FremdOhneTyp);
    }

    ReglerRepository repo(db, station);
    ReglerRepository::Kartenuebernahme k;
    k.ChipID = chipid;
    k.SerienNr = satz.text(Feld::SNR2);
    k.erstellt = satz.text(Feld::Kaufdatum);
    k.typid = typ;

    // Found regulator and its owner (an empty owner counts as none).
    qint64 alterEigentuemer = -1;
    {
        QSqlQuery q(db);
        // When several regulators carry the chip id, the one with the lowest GeraeteID is taken.
        q.prepare(QStringLiteral("select GeraeteID, EigentuemerID from geraete where ChipID=? order by GeraeteID"));
        q.addBindValue(chipid);
        if (!q.exec())
            return fehlgeschlagen(Art::Datenbankfehler, q.lastError().text());
        if (q.next()) {
            k.geraeteid = q.value(0).toLongLong();
            // Owner code: -1 means no regulator was found, 0 a found regulator without owner,
            // anything else the owner's id.
            alterEigentuemer = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
        }
    }
    // No regulator with this chip id: the user decides whether one is created; if so, it gets the
    // current time as its creation date.
    if (!k.geraeteid) {
        if (Dialoge::MsgBox(Sprachtext(QStringLiteral("Regulators_Msgbox9")), Dialoge::Knoepfe::YesNo,
                            Dialoge::Symbol::Frage)
            != Dialoge::Antwort::Yes)
            return fehlgeschlagen(Art::Abgelehnt);
        k.created_date = DB_Jetzt();
    }

    // Every type is looked up, type 0 too, which a card without a type field yields.
    const QVariant typda = wert(db, QStringLiteral("select typid from geraetetypen where typid=?"), {typ}, fehler);
    if (!fehler.isEmpty())
        return fehlgeschlagen(Art::Datenbankfehler, fehler);
    if (!typda.isValid()) {
        Dialoge::MsgBox(Sprachtext(QStringLiteral("Pruefchip_Msgbox9")));
        k.typAnlegen = true;
        // The placeholder keeps the card's maker code, so that the type lists can name it.
        k.oemid = ganzeZahl(oem).value_or(0);
    }

    // Owner: a created regulator takes the card's owner; a found one asks when it would change.
    const QString nameKarte = satz.text(Feld::NameCC);
    const auto registername = [&]() -> QString {
        const auto e = repo.eigentuemer(alterEigentuemer);
        return e ? e->Name2 : QString();
    };
    // Start from the found owner; -1 (nothing found) becomes 0.
    k.eigentuemer = std::max<qint64>(alterEigentuemer, 0);
    if (const auto e = ganzeZahl(satz.text(Feld::EigentuemerID))) {
        // The card names another owner: a new regulator takes it without a question, a found one
        // only when the user agrees. Example: register 5, card 7, answer yes: the owner becomes 7.
        if (*e != alterEigentuemer && (alterEigentuemer == -1 || frageEigentuemer(nameKarte, registername()))) {
            k.eigentuemer = *e;
            const QVariant da = wert(db, QStringLiteral("select AdressID from adresse where AdressID=?"), {*e}, fehler);
            if (!fehler.isEmpty())
                return fehlgeschlagen(Art::Datenbankfehler, fehler);
            // An address is created under the card's id and name only when that id is not 0 and no
            // such address exists.
            k.adresseAnlegen = *e != 0 && !da.isValid();
            k.adressName = nameKarte;
        }
    } else if (alterEigentuemer > 0) {
        if (frageEigentuemer(nameKarte, registername()))
            k.eigentuemer = 0;
    } else {
        k.eigentuemer = 0;
    }

    Ergebnis r;
    // Whether the regulator is new is taken before the transfer; the key read back afterwards
    // comes from `k`, which the transfer may have filled.
    r.neu = !k.geraeteid;
    if (const QSqlError f = repo.Karte_uebernehmen(k); f.isValid())
        return fehlgeschlagen(Art::Datenbankfehler, f.text());
    r.art = Art::Importiert;
    r.geraeteid = *k.geraeteid;
    r.ChipID = chipid;
    // Each successful import asks the caller to write the card anew.
    r.Karte_neu_schreiben = true;
    return r;
}

QString Herstellername(QSqlDatabase db, const QString& oem)
{
    const auto code = ganzeZahl(oem);
    // A maker code that is no number gives an empty name without any query.
    if (!code)
        return {};
    QString fehler;
    const QVariant bez = wert(db, QStringLiteral("select bez from oemmodell where oemid=?"), {*code}, fehler);
    // The name only decorates a message or a label; a failed look-up goes to the log.
    if (!fehler.isEmpty())
        Log_schreiben(QStringLiteral("oemmodell: ") + fehler);
    return bez.isValid() ? bez.toString() : QString();
}

Chipkartensatz Identitaet_einsetzen(const Chipkartensatz& gelesen, const Identitaet& id)
{
    Chipkartensatz s = gelesen;
    // The record marker and version are set anew; the fields below take the identity, and
    // everything else keeps the bytes that were read.
    s.setRoh(Feld::Satzkennung, QByteArrayLiteral("e"));
    s.setRoh(Feld::Satzversion, QByteArray(1, '\x01'));
    s.setText(Feld::OEM, id.OEM);
    s.setText(Feld::RevisorID, id.RevisorID);
    s.setText(Feld::NameCC, id.NameCC);
    s.setText(Feld::SNR2, id.SNR2);
    s.setText(Feld::Chipnummer, id.Chipnummer);
    s.setText(Feld::EigentuemerID, id.EigentuemerID);
    s.setText(Feld::typid, id.typid);
    s.setText(Feld::Kaufdatum, id.Kaufdatum);
    return s;
}

} // namespace Kartenimport
