#include "exchange/Wartungsliste.h"

#include "core/Ansiform.h"
#include "core/Datenbank.h"
#include "core/Datensatzeditor.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

Wartungsliste Wartungsliste_erstellen(QSqlDatabase& db, const QDate& von, const QDate& bis,
                                      const QString& datenverzeichnis)
{
    Wartungsliste w;
    Transaktion t(db);
    if (!t.aktiv()) {
        w.fehler = t.fehler().text();
        return w;
    }
    QSqlQuery leeren(db);
    if (!leeren.exec(QStringLiteral("delete from Temp_Mailing"))) {
        w.fehler = leeren.lastError().text();
        return w;
    }
    // First the due rule over the few columns it needs, then the listed rows with their owners.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select g.GeraeteID, g.geprueft, g.erstellt, g.Checkintervall, g.benachrichtigt "
                               "from Adresse a inner join Geraete g on a.AdressID = g.EigentuemerID "
                               "where g.Checkintervall is not null order by a.Name, g.GeraeteID"))) {
        w.fehler = q.lastError().text();
        return w;
    }
    QSqlQuery ein(db);
    if (!ein.prepare(QStringLiteral(
            "insert into Temp_Mailing (SendMail, geraeteid, Firma, Kontakt, ChipID, SerienNr, eMail, strasse, plz, ort, "
            "land, briefanrede, Wartungsdatum) "
            "select '*', g.GeraeteID, a.Firma, ifnull(a.Anrede, '') || ' ' || ifnull(a.Vorname, '') || ' ' || "
            "ifnull(a.Name, ''), g.ChipID, g.SerienNr, a.email, a.strasse, a.plz, a.ort, a.land, a.briefanrede, ? "
            "from Adresse a inner join Geraete g on a.AdressID = g.EigentuemerID where g.GeraeteID = ? limit 1"))) {
        w.fehler = ein.lastError().text();
        return w;
    }
    // The regional short date, as every other date of the lists and reports: one order per
    // language; "dd/MM/yyyy" in plain digits for every row where the code page of the source
    // cannot write the setting's own.
    const Ansiform form = Ansiform::ausEinstellung();
    while (q.next()) {
        const auto geprueft = Datensatzeditor::datumLesen(q.value(1));
        // Never inspected: listed by the creation date only until the owner has been told.
        if (!geprueft && (q.value(4).isNull() || q.value(4).toInt() != 0))
            continue;
        const auto faellig = Wartung_faellig(geprueft ? q.value(1) : QVariant(), q.value(2), q.value(3));
        // The range compares dates: the time of day the due moment carries plays no part.
        if (!faellig || faellig->datum < von || faellig->datum > bis)
            continue;
        ein.addBindValue(form.datum(faellig->datum));
        ein.addBindValue(q.value(0));
        if (!ein.exec()) {
            w.fehler = ein.lastError().text();
            return w;
        }
        w.zeilen += ein.numRowsAffected() > 0 ? 1 : 0;
    }
    if (q.lastError().isValid()) {
        w.fehler = q.lastError().text();
        return w;
    }
    if (!t.commit()) {
        w.fehler = t.fehler().text();
        w.zeilen = 0;
        return w;
    }
    if (w.zeilen == 0)
        return w;

    QString fehler;
    const auto daten = Sbriefsource(db, &fehler);
    QSaveFile f(QDir(datenverzeichnis).filePath(QStringLiteral("Sbriefsource.txt")));
    if (!daten)
        w.dateifehler = fehler;
    else if (!f.open(QIODevice::WriteOnly) || f.write(*daten) != daten->size() || !f.commit())
        w.dateifehler = f.errorString();
    return w;
}

namespace {

// A value as one field of the source: a line break (CR LF, CR or LF) or a TAB inside it would
// start a new record or column of the merge, so each becomes one blank.
QString einzeilig(const QString& wert)
{
    QString out;
    out.reserve(wert.size());
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const QChar c = wert[i];
        if (c == u'\r' && i + 1 < wert.size() && wert[i + 1] == u'\n')
            ++i;
        out += c == u'\r' || c == u'\n' || c == u'\t' ? QChar(u' ') : c;
    }
    return out;
}

} // namespace

std::optional<QByteArray> Sbriefsource(QSqlDatabase& db, QString* fehler)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from Temp_Mailing order by rowid"))) {
        if (fehler)
            *fehler = q.lastError().text();
        return std::nullopt;
    }
    const QSqlRecord r = q.record();
    QString text;
    for (int i = 0; i < r.count(); ++i)
        text += r.fieldName(i) + u'\t';
    text += QStringLiteral("\r\n");
    while (q.next()) {
        for (int i = 0; i < r.count(); ++i)
            text += einzeilig(DB_Text(q.value(i))) + u'\t';
        text += QStringLiteral("\r\n");
    }
    return Ansiform::kodieren(text);
}

std::optional<QVector<Mailingzeile>> Mailingliste_lesen(QSqlDatabase& db)
{
    return DB_Zeilen<Mailingzeile>(
        db, QStringLiteral("select rowid, SendMail, geraeteid, SerienNr, eMail, Kontakt from Temp_Mailing order by rowid"),
        {}, nullptr, [](QSqlQuery& q) {
            Mailingzeile z;
            z.rowid = q.value(0).toLongLong();
            z.senden = q.value(1).toString() == QStringLiteral("*");
            for (int s = 0; s < 4; ++s)
                z.spalten[static_cast<size_t>(s)] = DB_Text(q.value(s + 2));
            return z;
        });
}

bool Mailing_waehlen(QSqlDatabase& db, std::optional<qint64> rowid, bool senden)
{
    QSqlQuery q(db);
    q.prepare(rowid ? QStringLiteral("update Temp_Mailing set SendMail = ? where rowid = ?")
                    : QStringLiteral("update Temp_Mailing set SendMail = ?"));
    q.addBindValue(senden ? QStringLiteral("*") : QString(""));
    if (rowid)
        q.addBindValue(*rowid);
    return q.exec();
}
