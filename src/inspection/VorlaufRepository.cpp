/*
 * Reads what the inspection start pages show from the repository's own database: one customer
 * address, a customer's regulators, and one regulator joined with its owner, type and maker. Each
 * method hands its SQL, the bound id and a row-reading lambda to DB_Zeilen, which records a
 * failure in m_fehler. The single-row lookups then pass the result through ersteZeile, which tells
 * a failed query apart from a query that found nothing.
 */
#include "inspection/VorlaufRepository.h"

#include "core/Datenbank.h"
#include "core/Hilfsfunktionen.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

/// The first row of a result read by DB_Zeilen; an empty inner value when there is none.
template <typename T>
std::optional<std::optional<T>> ersteZeile(const std::optional<QVector<T>>& zeilen)
{
    // A failed query stays an outer nullopt, distinct from an empty result.
    if (!zeilen)
        return std::nullopt;
    // Only the first row counts; any further rows for the same key are dropped.
    return zeilen->isEmpty() ? std::optional<T>() : std::optional<T>(zeilen->front());
}

} // namespace

std::optional<std::optional<Kundenadresse>> VorlaufRepository::adresse(qint64 AdressID)
{
    return ersteZeile(DB_Zeilen<Kundenadresse>(
        m_db,
        QStringLiteral("select KundenNr, Firma, Vorname, Name, email, Strasse, PLZ, Ort, Land, Televw, Telelokal "
                       "from Adresse where AdressID = ?"),
        {AdressID}, &m_fehler, [](QSqlQuery& q) {
            // Columns are read by position, so the select list order and the indexes below must
            // match.
            Kundenadresse a;
            a.KundenNr = Feldtext(q.value(0));
            a.Firma = Feldtext(q.value(1));
            a.Name = Feldtext(q.value(2));
            // Column 2 is Vorname and column 3 is Name, so the first name comes first and the
            // surname is appended after a blank only when it is not NULL; "Anna" with NULL stays
            // "Anna".
            if (!q.value(3).isNull())
                a.Name += u' ' + Feldtext(q.value(3));
            // The seven weitere entries take columns 4 to 10 in select order, email through
            // Telelokal. The array size bounds the loop.
            for (int i = 0; i < static_cast<int>(a.weitere.size()); ++i)
                a.weitere[static_cast<size_t>(i)] = Feldtext(q.value(4 + i));
            return a;
        }));
}

std::optional<QVector<Kundenregler>> VorlaufRepository::regler(qint64 EigentuemerID)
{
    return DB_Zeilen<Kundenregler>(
        m_db,
        QStringLiteral("select Geraete.GeraeteID, ChipID, SerienNr, typbez, Geraete.typid from Geraete "
                       "inner join Geraetetypen on Geraete.typid = Geraetetypen.typid where EigentuemerID = ?"),
        {EigentuemerID}, &m_fehler, [](QSqlQuery& q) {
            return Kundenregler{q.value(0).toLongLong(), DB_Text(q.value(1)), DB_Text(q.value(2)),
                                DB_Text(q.value(3)), DB_Text(q.value(4))};
        });
}

std::optional<std::optional<Pruefregler>> VorlaufRepository::pruefregler(qint64 GeraeteID)
{
    // The owner and type joins are inner, so a regulator missing either one gives no row and an
    // empty inner value. The maker join is left, so a type without an oemmodell row still yields
    // the regulator.
    const QString sql = QStringLiteral("SELECT Geraete.bez, SerienNr, geprueft, ChipID, typbez, Geraete.typid, "
                                       "EigentuemerID, erstellt, ")
                        + DB_Hersteller(QStringLiteral("Geraetetypen"))
                        + QStringLiteral(", Firma, coalesce(Vorname, '') || ' ' || coalesce(Name, '') AS Name2 "
                                         "FROM Geraete "
                                         "INNER JOIN Adresse ON Adresse.AdressID = Geraete.EigentuemerID "
                                         "INNER JOIN Geraetetypen ON Geraetetypen.typid = Geraete.typid "
                                         "LEFT JOIN oemmodell ON oemmodell.oemid = Geraetetypen.oemid "
                                         "WHERE Geraete.GeraeteID = ?");
    return ersteZeile(DB_Zeilen<Pruefregler>(m_db, sql, {GeraeteID}, &m_fehler, [](QSqlQuery& q) {
        Pruefregler r;
        // The eleven pointers follow the selected columns in order, so field i takes column i;
        // this array and the select list must change together.
        QString* felder[] = {&r.bez,           &r.SerienNr, &r.geprueft,   &r.ChipID, &r.typbez, &r.typid,
                             &r.EigentuemerID, &r.erstellt, &r.Hersteller, &r.Firma,  &r.Name};
        for (int i = 0; i < 11; ++i)
            *felder[i] = DB_Text(q.value(i));
        return r;
    }));
}
