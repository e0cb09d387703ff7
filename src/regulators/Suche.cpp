/*
 * Runs the two picker searches on the connection it is given and turns each result row into a
 * plain struct. Each function builds its SELECT text and adds filter conditions whose values are
 * bound as parameters. It hands both to DB_Zeilen together with a lambda that reads the columns by
 * position, so each lambda's indices must follow its SELECT's column order.
 */
#include "regulators/Suche.h"

#include "core/Datenbank.h"
#include "core/Suchfilter.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace Suche {

std::optional<QVector<Reglerzeile>> regler(QSqlDatabase& db, const Reglerfilter& f, QSqlError* fehler)
{
    // A regulator whose second-stage type is missing is not listed; the first stage is optional.
    QString sql = QStringLiteral(
        "SELECT g.GeraeteID, g.ChipID, g.SerienNr, t.typbez, g.typid, g.SerienNr1, t1.typbez, "
        "CASE WHEN g.HauptreglerID > 0 THEN 'X' ELSE '' END "
        "FROM Geraete g INNER JOIN Geraetetypen t ON t.typid = g.typid "
        "LEFT JOIN Geraetetypen t1 ON t1.typid = g.typid1");
    // The conditions and their bound values are collected in such: where() appends the conditions
    // to the query, and such.werte supplies the values in the same order.
    DB_Suchfilter such;
    such.enthaelt(f.ChipID, "g.ChipID");
    such.enthaelt(f.SerienNr, "g.SerienNr");
    such.enthaelt(f.Typbez, "t.typbez");
    such.enthaelt(f.SerienNr1, "g.SerienNr1");
    sql += such.where();

    // Column 7 is the CASE result: 'X' when HauptreglerID is above 0, else an empty string.
    return DB_Zeilen<Reglerzeile>(db, sql, such.werte, fehler, [](const QSqlQuery& q) {
        Reglerzeile z;
        z.GeraeteID = q.value(0).toLongLong();
        z.ChipID = DB_Text(q.value(1));
        z.SerienNr = DB_Text(q.value(2));
        z.Typbez = DB_Text(q.value(3));
        z.typid = q.value(4).toLongLong();
        z.SerienNr1 = DB_Text(q.value(5));
        z.TypbezS1 = DB_Text(q.value(6));
        z.Oc = DB_Text(q.value(7));
        return z;
    });
}

std::optional<QVector<Adresszeile>> adressen(QSqlDatabase& db, const QString& suchtext, const QString& stationsnummer,
                                             QSqlError* fehler)
{
    // The name column is NULL only when both Vorname and Name are NULL; with only one of them set,
    // the blank is still added, so the text starts or ends with it.
    QString sql = QStringLiteral(
        "SELECT AdressID, Firma, CASE WHEN Vorname IS NULL AND Name IS NULL THEN NULL "
        "ELSE IFNULL(Vorname, '') || ' ' || IFNULL(Name, '') END, Ort FROM Adresse "
        "WHERE (uartid = 0 OR uartid = 1 OR AdressID = ?)");
    // The first bound value is the station's own AdressID, taken from the first six characters of
    // stationsnummer: "1234567" gives 123456. Text that is not a number gives 0.
    QVariantList werte{QVariant(stationsnummer.left(6).toLongLong())};
    if (!suchtext.isEmpty()) {
        // Both placeholders get the same pattern, so a match in Firma or in Name keeps the row;
        // Vorname is not searched.
        sql += QStringLiteral(" AND (Firma LIKE ? OR Name LIKE ?)");
        werte << DB_Suchfilter::muster(suchtext) << DB_Suchfilter::muster(suchtext);
    }
    return DB_Zeilen<Adresszeile>(db, sql, werte, fehler, [](const QSqlQuery& q) {
        Adresszeile z;
        z.AdressID = q.value(0).toLongLong();
        z.Firma = DB_Text(q.value(1));
        z.Name2 = DB_Text(q.value(2));
        z.Ort = DB_Text(q.value(3));
        return z;
    });
}

} // namespace Suche
