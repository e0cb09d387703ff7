/*
 * Reads stored inspection runs for the view windows. Each function binds its key, runs one
 * statement on the caller's connection and turns the row or rows into text structures. A nullopt
 * result means the statement failed. A returned structure whose vorhanden is false means the key
 * matched no row. Pergs, Status and Kopf read Perg, Schritte reads Pergschritte through PergSQL,
 * and Messung reads Messung and scales its pressures by the caller's unit factor.
 */
#include "inspection/Pergansicht.h"

#include "archive/Messungsuche.h"
#include "core/Datenbank.h"
#include "core/Format.h"
#include "core/Schrittordnung.h"

#include <QSqlQuery>

namespace Pergansicht {

// The order is the run's, on the stored label (the shown one carries its "*").
const QString PergSQL =
    QStringLiteral(
        "SELECT PergID, PrID, CASE WHEN coalesce(Messid, 0) = 0 THEN Schritt ELSE Schritt || '*' END AS Schritt, "
        "Param1, Param2, Param3, Param4, bez, R1, R2, R3, R4, R5, R6, R7, Methodenid, Messid "
        "FROM Pergschritte WHERE PergID = ? ORDER BY ")
    + Schrittordnung(QStringLiteral("Pergschritte.Schritt"), QStringLiteral("Pergschritte.rowid"));

std::optional<QVector<Pergzeile>> Pergs(QSqlDatabase& db, qint64 GeraeteID, QSqlError* fehler)
{
    // Runs that share a Datum fall back to the higher PergID first, so their order is the same on
    // every read.
    return DB_Zeilen<Pergzeile>(
        db,
        QStringLiteral("SELECT PergID, Datum, Endergebnis FROM Perg WHERE GeraeteID = ? "
                       "ORDER BY Datum DESC, PergID DESC"),
        {GeraeteID}, fehler, [](const QSqlQuery& q) {
            return Pergzeile{q.value(0).toLongLong(), Messungsuche::Datumstext(q.value(1)), DB_Text(q.value(2))};
        });
}

std::optional<Pergstatus> Status(QSqlDatabase& db, qint64 PergID, QSqlError* fehler)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!DB_ausfuehren(q, QStringLiteral("SELECT status FROM Perg WHERE PergID = ?"), {PergID}, fehler))
        return std::nullopt;
    Pergstatus s;
    // No row leaves vorhanden false. A status that is Null or no number leaves status empty, which
    // callers read as a run never closed.
    if (q.next()) {
        s.vorhanden = true;
        if (const auto z = Messungsuche::Zahl(q.value(0)))
            s.status = static_cast<qint64>(*z);
    }
    return s;
}

std::optional<Pergkopf> Kopf(QSqlDatabase& db, qint64 PergID, QSqlError* fehler)
{
    // Outer joins: a run whose regulator, type or owner is gone still has its header row.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!DB_ausfuehren(q,
                       QStringLiteral(
                           "SELECT g.ChipID, t.typbez, g.SerienNr, a.Name, p.SNr1, t1.typbez, p.Datum FROM Perg p "
                           "LEFT JOIN Geraete g ON g.GeraeteID = p.GeraeteID "
                           "LEFT JOIN Geraetetypen t ON t.typid = g.typid "
                           "LEFT JOIN Adresse a ON a.AdressID = g.EigentuemerID "
                           "LEFT JOIN Geraetetypen t1 ON t1.typid = p.typid_SNr1 "
                           "WHERE p.PergID = ?"),
                       {PergID}, fehler))
        return std::nullopt;
    Pergkopf k;
    // An unknown PergID still returns a set optional, with vorhanden false and every box empty, so
    // callers must test vorhanden and not just the optional.
    if (q.next()) {
        k.vorhanden = true;
        k.ChipID = DB_Text(q.value(0));
        k.typbez = DB_Text(q.value(1));
        k.SerienNr = DB_Text(q.value(2));
        k.Name = DB_Text(q.value(3));
        k.SNr1 = DB_Text(q.value(4));
        k.typbez1 = DB_Text(q.value(5));
        k.Datum = Messungsuche::Datumstext(q.value(6));
    }
    return k;
}

std::optional<QVector<Schrittzeile>> Schritte(QSqlDatabase& db, qint64 PergID, QSqlError* fehler)
{
    return DB_Zeilen<Schrittzeile>(db, PergSQL, {PergID}, fehler, [](const QSqlQuery& q) {
        Schrittzeile z;
        // The columns are copied in select order: PergID 0, PrID 1, the starred step text 2,
        // Param1..4 3-6, bez 7, R1..R7 8-14, Methodenid 15, Messid 16. This is what kSchritt, kR3,
        // kMethodenid and kMessid index.
        for (int i = 0; i < kSpalten; ++i)
            z[static_cast<size_t>(i)] = DB_Text(q.value(i));
        return z;
    });
}

std::optional<Messwerte> Messung(QSqlDatabase& db, qint64 MessID, float einheitenfaktor, QSqlError* fehler)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!DB_ausfuehren(q,
                       QStringLiteral("SELECT MessID, Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, "
                                      "Mitteldruck_max, Flaschendruck, cpoint, Atemarbeit, Sensor3bez, Sensor3Einheit "
                                      "FROM Messung WHERE MessID = ?"),
                       {MessID}, fehler))
        return std::nullopt;
    Messwerte m;
    // An unknown MessID gives a default Messwerte (vorhanden false, all boxes empty) rather than
    // nullopt.
    if (!q.next())
        return m;
    m.vorhanden = true;
    m.txt[0] = DB_Text(q.value(0));
    m.txt[1] = Messungsuche::Datumstext(q.value(1));
    // Boxes 2..5 are the four pressure limits, each scaled before formatting. For example, a
    // stored 2.5 with einheitenfaktor 10 is formatted from 25.0.
    for (int n = 2; n <= 5; ++n) {
        if (const auto z = Messungsuche::Zahl(q.value(n)))
            m.txt[static_cast<size_t>(n)] = Format(*z * static_cast<double>(einheitenfaktor), QStringLiteral("#,##0.0"));
    }
    // Flaschendruck and, below, Atemarbeit are copied as stored, without the unit factor.
    m.txt[6] = DB_Text(q.value(6));
    // The cracking point in the display unit without a pattern, as a single-precision value shows.
    if (const auto z = Messungsuche::Zahl(q.value(7)))
        m.txt[7] = QString::number(static_cast<float>(*z) * einheitenfaktor, 'g', 7);
    m.txt[8] = DB_Text(q.value(8));
    // Both parts go through DB_Text, so a measurement with Null sensor name and unit gets the
    // caption " []".
    m.Sensor3 = DB_Text(q.value(9)) + QStringLiteral(" [") + DB_Text(q.value(10)) + u']';
    return m;
}

} // namespace Pergansicht
