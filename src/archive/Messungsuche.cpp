#include "archive/Messungsuche.h"

#include "core/Datenbank.h"
#include "core/Suchfilter.h"
#include "core/Format.h"
#include "core/Wandzeit.h"
#include "core/Zahlen.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace Messungsuche {

std::optional<QVector<Geraetezeile>> Regler(QSqlDatabase& db, const Suchtexte& s, int spalte, bool absteigend,
                                            QSqlError* fehler)
{
    QString sql = QStringLiteral(
        "SELECT g.GeraeteID, g.ChipID, g.SerienNr, t.typbez "
        "FROM Geraete g INNER JOIN Geraetetypen t ON g.typid = t.typid");
    DB_Suchfilter f;
    f.enthaelt(s.Chipid, "g.ChipID");
    f.enthaelt(s.SerienNr, "g.SerienNr");
    f.enthaelt(s.Reglertyp, "t.typbez");
    sql += f.where();
    // The columns' binary order is the list view's order of their texts (code units, case
    // sensitive; a Null, shown as "", comes first like ""). The key keeps equal texts in one
    // order; with it the chip id's and serial number's indexes give the order without sorting.
    static const char* const spalten[] = {"g.ChipID", "g.SerienNr", "t.typbez"};
    sql += QStringLiteral(" ORDER BY %1 %2, g.GeraeteID")
               .arg(QLatin1String(spalten[spalte >= 0 && spalte < 3 ? spalte : 0]),
                    absteigend ? QStringLiteral("DESC") : QStringLiteral("ASC"));

    return DB_Zeilen<Geraetezeile>(db, sql, f.werte, fehler, [](const QSqlQuery& q) {
        return Geraetezeile{q.value(0).toLongLong(), DB_Text(q.value(1)), DB_Text(q.value(2)), DB_Text(q.value(3))};
    });
}

std::optional<double> Zahl(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Zahlen::parse(v.toString().trimmed());
}

QString Druck(const QVariant& wert, float einheitenfaktor)
{
    const auto z = Zahl(wert);
    // The factor is single precision, as the display's other values are.
    return z ? Format(*z * static_cast<double>(einheitenfaktor), QStringLiteral("0.0")) : QString();
}

QString Druckbereich(const QVariant& min, const QVariant& max, float einheitenfaktor)
{
    if (!Zahl(min) || !Zahl(max))
        return {};
    return Druck(min, einheitenfaktor) + QStringLiteral(" -> ") + Druck(max, einheitenfaktor);
}

QString Datumstext(const QVariant& datum)
{
    const QString t = DB_Text(datum);
    // On the wall clock: a time the clocks skip in spring shows as stored.
    const auto d = Wandzeit::isoLesen(t);
    return d ? Format(*d, QStringLiteral("General Date")) : t;
}

std::optional<QVector<Messungszeile>> Messungen(QSqlDatabase& db, qint64 geraeteID, float einheitenfaktor,
                                               QSqlError* fehler)
{
    return DB_Zeilen<Messungszeile>(
        db,
        QStringLiteral("SELECT MessID, Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, Mitteldruck_max, "
                       "Atemarbeit, cpoint FROM Messung WHERE GeraeteID = ? ORDER BY Datum DESC"),
        {geraeteID}, fehler, [einheitenfaktor](const QSqlQuery& q) {
            Messungszeile z;
            z.MessID = q.value(0).toLongLong();
            z.Datum = Datumstext(q.value(1));
            z.Atemweg = Druckbereich(q.value(2), q.value(3), einheitenfaktor);
            z.Mittel = Druckbereich(q.value(4), q.value(5), einheitenfaktor);
            z.Atemarbeit = DB_Text(q.value(6));
            z.Cpoint = Druck(q.value(7), einheitenfaktor);
            return z;
        });
}

} // namespace Messungsuche
