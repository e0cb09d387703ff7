/*
 * Reads the rows the measurement window needs from one QSqlDatabase held by value: a bench name, a
 * regulator type with its maker, a type's limits, a stored measurement with its regulator and
 * owner, the third sensor's unit range, a maker name, and the regulator registered under a main
 * regulator. Every query goes through ausfuehren, which binds the values in order and writes the
 * database's error text into the optional fehler. einWert builds on it for the lookups of a single
 * value. A missing row and a failed query both give nullopt or an empty list; only the failure
 * also writes fehler.
 */
#include "measure/MessungRepository.h"

#include "core/Datenbank.h"
#include "core/Hilfsfunktionen.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

/// Runs sql on q with its values bound in order; false (and the reason in fehler) when it failed.
bool ausfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte, QString* fehler)
{
    // fehler is written only on failure, so text the caller put there earlier stays when the query
    // succeeds.
    QSqlError e;
    if (DB_ausfuehren(q, sql, werte, &e))
        return true;
    // fehler may be null: the header defaults it to nullptr for callers that only need the yes or
    // no.
    if (fehler)
        *fehler = e.text();
    return false;
}

/// The first column of the first row sql finds for schluessel; nullopt when there is no row or
/// the query failed (then fehler is set).
std::optional<QVariant> einWert(const QSqlDatabase& db, const QString& sql, const QVariant& schluessel, QString* fehler)
{
    QSqlQuery q(db);
    // Only the first row counts. A row whose column is SQL NULL still gives a null QVariant, not
    // nullopt.
    if (!ausfuehren(q, sql, {schluessel}, fehler) || !q.next())
        return std::nullopt;
    return q.value(0);
}

} // namespace

MessungRepository::MessungRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<QString> MessungRepository::Bankbez(int32_t bankid, QString* fehler) const
{
    const auto bez = einWert(m_db, QStringLiteral("SELECT bankbez FROM Baenke WHERE bankid = ?"), bankid, fehler);
    // An absent bench or a failed query gives nullopt before Feldtext sees anything.
    if (!bez)
        return std::nullopt;
    return Feldtext(*bez);
}

std::optional<MessungRepository::TypHersteller> MessungRepository::Typ_und_Hersteller(double typid,
                                                                                        QString* fehler) const
{
    QSqlQuery q(m_db);
    // A placeholder type taken from a chip card has no maker row: its OEM code stands in.
    const QString sql = QStringLiteral("SELECT ") + DB_Hersteller(QStringLiteral("Geraetetypen"))
                        + QStringLiteral(", Geraetetypen.typbez FROM Geraetetypen "
                                         "LEFT JOIN oemmodell ON oemmodell.oemid = Geraetetypen.oemid "
                                         "WHERE Geraetetypen.typid = ?");
    // nullopt covers both an unknown typid and a failed query.
    if (!ausfuehren(q, sql, {typid}, fehler) || !q.next())
        return std::nullopt;
    // The maker column is selected first and typbez second, so the result pairs value(1) as typbez
    // with value(0) as bez.
    return TypHersteller{q.value(1), q.value(0)};
}

std::vector<MessungRepository::Grenzwert> MessungRepository::Grenzwerte(double typid, QString* fehler) const
{
    std::vector<Grenzwert> out;
    QSqlQuery q(m_db);
    // A failed query returns the still empty list, so a caller that passes no fehler sees "no
    // limits" rather than an error.
    if (!ausfuehren(q,
                    QStringLiteral("SELECT Paramid, grenzwertmin, grenzwertmax FROM Grenzwerte WHERE typid = ? "
                                   "ORDER BY Paramid"),
                    {typid}, fehler))
        return out;
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()});
    return out;
}

std::optional<MessungRepository::GespeicherteMessung> MessungRepository::Messung(double messid,
                                                                                  QString* fehler) const
{
    // Every stored measurement is found: a regulator, owner, type or maker without its row
    // (a card's placeholder type has maker 0) reads as empty fields.
    QSqlQuery q(m_db);
    // Every join is a LEFT JOIN, so only the Messung row itself must exist. Geraetetypen is joined
    // a second time under the alias Geraetetypen_1 through Geraete.typid1, and that type's name
    // lands in typbezs1.
    const QString sql = QStringLiteral(
        "SELECT Messung.MessID, Geraete.ChipID, Messung.LzMessung, Messung.GeraeteID, Messung.typid_SNr1, "
        "Geraete.SerienNr, Geraete.SerienNr1, Messung.Bemerkungen, Geraetetypen.typid, Geraetetypen.typbez, "
        "Adresse.Firma, Adresse.Name, Adresse.Vorname, oemmodell.bez, Geraetetypen_1.typbez AS typbezs1, "
        "oemmodell.oemid AS oemids1 "
        "FROM Messung "
        "LEFT JOIN Geraete ON Geraete.GeraeteID = Messung.GeraeteID "
        "LEFT JOIN Adresse ON Adresse.AdressID = Geraete.EigentuemerID "
        "LEFT JOIN Geraetetypen ON Geraetetypen.typid = Geraete.typid "
        "LEFT JOIN oemmodell ON oemmodell.oemid = Geraetetypen.oemid "
        "LEFT JOIN Geraetetypen AS Geraetetypen_1 ON Geraetetypen_1.typid = Geraete.typid1 "
        "WHERE Messung.MessID = ?");
    if (!ausfuehren(q, sql, {messid}, fehler) || !q.next())
        return std::nullopt;
    // The indices below follow the column order of the SELECT, and a column added to the query
    // must keep them in step. Only MessID is converted; the other fields stay QVariants, so a null
    // column remains distinguishable from an empty one.
    GespeicherteMessung m;
    m.MessID = q.value(0).toDouble();
    m.ChipID = q.value(1);
    m.LzMessung = q.value(2);
    m.GeraeteID = q.value(3);
    m.typid_SNr1 = q.value(4);
    m.SerienNr = q.value(5);
    m.SerienNr1 = q.value(6);
    m.Bemerkungen = q.value(7);
    m.typid = q.value(8);
    m.typbez = q.value(9);
    m.Firma = q.value(10);
    m.Name = q.value(11);
    m.Vorname = q.value(12);
    m.bez = q.value(13);
    m.typbezs1 = q.value(14);
    m.oemids1 = q.value(15);
    return m;
}

std::optional<QVariant> MessungRepository::Herstellerbez(const QVariant& oemid, QString* fehler) const
{
    return einWert(m_db, QStringLiteral("SELECT bez FROM oemmodell WHERE oemid = ?"), oemid, fehler);
}

std::optional<MessungRepository::Sensor3Bereich> MessungRepository::Sensor3Einheit(const QString& ebez,
                                                                                   QString* fehler) const
{
    QSqlQuery q(m_db);
    // COLLATE NOCASE matches ebez regardless of case: 'bar' finds a row stored as 'BAR'.
    if (!ausfuehren(q,
                    QStringLiteral("SELECT scmin, scmax, v, n, s FROM Sensor3Einheiten WHERE ebez = ? COLLATE NOCASE"),
                    {ebez}, fehler)
        || !q.next())
        return std::nullopt;
    // f reads column i as a float; a null column gives 0.
    const auto f = [&](int i) { return q.value(i).toFloat(); };
    return Sensor3Bereich{f(0), f(1), f(2), f(3), f(4)};
}

std::optional<QVariant> MessungRepository::Octopus(const QVariant& hauptreglerid, QString* fehler) const
{
    // Only the first matching row is returned. Without an ORDER BY, the database decides which one
    // that is when several regulators share the main regulator.
    return einWert(m_db, QStringLiteral("SELECT geraeteid FROM Geraete WHERE hauptreglerid = ?"), hauptreglerid,
                   fehler);
}
