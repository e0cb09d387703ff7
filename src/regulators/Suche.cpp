#include "regulators/Suche.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace Suche {

namespace {

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString muster(const QString& s)
{
    return u'%' + s + u'%';
}

// Runs the query with its bound values and turns each row into a Zeile with `lesen`; nullopt
// (and the error in fehler) when the query fails.
template <typename Zeile, typename Lesen>
std::optional<QVector<Zeile>> abfragen(QSqlDatabase& db, const QString& sql, const QVariantList& werte,
                                       QSqlError* fehler, Lesen lesen)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& w : werte)
        q.addBindValue(w);
    if (!q.exec()) {
        if (fehler)
            *fehler = q.lastError();
        return std::nullopt;
    }
    QVector<Zeile> zeilen;
    while (q.next())
        zeilen << lesen(q);
    return zeilen;
}

} // namespace

std::optional<QVector<Reglerzeile>> regler(QSqlDatabase& db, const Reglerfilter& f, QSqlError* fehler)
{
    // A regulator whose second-stage type is missing is not listed; the first stage is optional.
    QString sql = QStringLiteral(
        "SELECT g.GeraeteID, g.ChipID, g.SerienNr, t.typbez, g.typid, g.SerienNr1, t1.typbez, "
        "CASE WHEN g.HauptreglerID > 0 THEN 'X' ELSE '' END "
        "FROM Geraete g INNER JOIN Geraetetypen t ON t.typid = g.typid "
        "LEFT JOIN Geraetetypen t1 ON t1.typid = g.typid1");
    QStringList bed;
    QVariantList werte;
    const auto filtern = [&](const QString& wert, const char* spalte) {
        if (wert.isEmpty())
            return;
        bed << QStringLiteral("%1 LIKE ?").arg(QLatin1String(spalte));
        werte << muster(wert);
    };
    filtern(f.ChipID, "g.ChipID");
    filtern(f.SerienNr, "g.SerienNr");
    filtern(f.Typbez, "t.typbez");
    filtern(f.SerienNr1, "g.SerienNr1");
    if (!bed.isEmpty())
        sql += QStringLiteral(" WHERE ") + bed.join(QStringLiteral(" AND "));

    return abfragen<Reglerzeile>(db, sql, werte, fehler, [](const QSqlQuery& q) {
        Reglerzeile z;
        z.GeraeteID = q.value(0).toLongLong();
        z.ChipID = text(q.value(1));
        z.SerienNr = text(q.value(2));
        z.Typbez = text(q.value(3));
        z.typid = q.value(4).toLongLong();
        z.SerienNr1 = text(q.value(5));
        z.TypbezS1 = text(q.value(6));
        z.Oc = text(q.value(7));
        return z;
    });
}

std::optional<QVector<Adresszeile>> adressen(QSqlDatabase& db, const QString& suchtext, const QString& stationsnummer,
                                             QSqlError* fehler)
{
    QString sql = QStringLiteral(
        "SELECT AdressID, Firma, CASE WHEN Vorname IS NULL AND Name IS NULL THEN NULL "
        "ELSE IFNULL(Vorname, '') || ' ' || IFNULL(Name, '') END, Ort FROM Adresse "
        "WHERE (uartid = 0 OR uartid = 1 OR AdressID = ?)");
    QVariantList werte{QVariant(stationsnummer.left(6).toLongLong())};
    if (!suchtext.isEmpty()) {
        sql += QStringLiteral(" AND (Firma LIKE ? OR Name LIKE ?)");
        werte << muster(suchtext) << muster(suchtext);
    }
    return abfragen<Adresszeile>(db, sql, werte, fehler, [](const QSqlQuery& q) {
        Adresszeile z;
        z.AdressID = q.value(0).toLongLong();
        z.Firma = text(q.value(1));
        z.Name2 = text(q.value(2));
        z.Ort = text(q.value(3));
        return z;
    });
}

} // namespace Suche
