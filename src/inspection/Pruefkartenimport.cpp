/*
 * Looks up and writes what a chip-card import needs. Each look-up runs one bound select on m_db
 * and reads only its first row. It returns nullopt both when nothing matched and when the query
 * failed; the two are told apart by whether fehler is valid. schreiben applies a Plan inside one
 * Transaktion in this order: an optional owner address, then a placeholder type, then either
 * changes to a known regulator (type, owner and its Geraeterechte rows) or a new regulator with a
 * station key and its rights rows. A failing statement returns its error before commit is reached.
 */
#include "inspection/Pruefkartenimport.h"

#include "core/Datenbank.h"
#include "core/Sprache.h"

#include <QSqlQuery>

namespace {

// An invalid QSqlError means success. betroffen, when given, receives the affected row count,
// which schreiben uses to see whether a rights row was moved.
QSqlError ausfuehren(QSqlDatabase& db, const QString& sql, const QVariantList& werte, int* betroffen = nullptr)
{
    QSqlQuery q(db);
    QSqlError f;
    if (!DB_ausfuehren(q, sql, werte, &f))
        return f;
    if (betroffen)
        *betroffen = q.numRowsAffected();
    return {};
}

/// Runs a query and steps onto its first row: false when it failed (`fehler` says why) or found
/// nothing.
bool zurErstenZeile(QSqlQuery& q, const QString& sql, const QVariantList& werte, QSqlError& fehler)
{
    // next runs only after the statement succeeded, so an empty result and a failure both give
    // false.
    return DB_ausfuehren(q, sql, werte, &fehler) && q.next();
}

QSqlError fehlerText(const QString& text)
{
    // Wraps a plain message as a statement error, so schreiben reports its own failures in the
    // same type as database ones.
    return QSqlError(text, text, QSqlError::StatementError);
}

} // namespace

Pruefkartenimport::Pruefkartenimport(QSqlDatabase db, QString station)
    : m_db(std::move(db))
    , m_station(std::move(station))
{
}

std::optional<QString> Pruefkartenimport::eigentuemer(qint64 adressid, QSqlError& fehler)
{
    QSqlQuery q(m_db);
    if (!zurErstenZeile(q, QStringLiteral("select Vorname, Name from Adresse where AdressID=?"), {adressid}, fehler))
        return std::nullopt;
    QString name = DB_Text(q.value(0));
    if (!q.value(1).isNull())
        name += u' ' + q.value(1).toString();
    // An address without first name shows its name without a blank in front.
    return name.trimmed();
}

std::optional<Pruefkartenimport::Regler> Pruefkartenimport::reglerMitChipid(const QString& chipid, QSqlError& fehler)
{
    // Found by the chip id alone: a regulator whose type row is missing is still this card's.
    const QString sql = QStringLiteral(
        "select Geraete.GeraeteID, SerienNr, Geraete.typid, Geraetetypen.typid, typbez, EigentuemerID from Geraete "
        "left join Geraetetypen on Geraete.typid = Geraetetypen.typid where ChipID=? order by Geraete.GeraeteID");
    QSqlQuery q(m_db);
    // Only the first row is read and the rows are ordered by GeraeteID, so a chip id carried by
    // several regulators resolves to the lowest id.
    if (!zurErstenZeile(q, sql, {chipid}, fehler))
        return std::nullopt;
    Regler r;
    r.geraeteid = q.value(0).toLongLong();
    r.SerienNr = DB_Text(q.value(1));
    r.typid = DB_Text(q.value(2));
    // This uses the joined Geraetetypen.typid, not Geraete.typid: it is Null when the left join
    // found no type row, even if the regulator stores a typid.
    r.typDa = !q.value(3).isNull();
    r.typbez = DB_Text(q.value(4));
    r.eigentuemer = DB_Text(q.value(5));
    return r;
}

std::optional<QString> Pruefkartenimport::typbez(qint64 typid, QSqlError& fehler)
{
    QSqlQuery q(m_db);
    if (!zurErstenZeile(q, QStringLiteral("select typbez from Geraetetypen where typid=?"), {typid}, fehler))
        return std::nullopt;
    return DB_Text(q.value(0));
}

QString Pruefkartenimport::Platzhaltername(qint64 typid)
{
    // For example, typid 42 gives "dummy (42)".
    return QStringLiteral("dummy (%1)").arg(typid);
}

QSqlError Pruefkartenimport::schreiben(Plan& p)
{
    // Every write below runs on this transaction. Returning before commit leaves none of them
    // committed.
    Transaktion t(m_db);
    if (!t.aktiv())
        return t.fehler();
    // One timestamp serves every row this import writes.
    const QString jetzt = DB_Jetzt();
    if (p.adresseAnlegen) {
        if (QSqlError f = ausfuehren(m_db, QStringLiteral("insert into Adresse (AdressID, Name, updated_date, created_date) "
                                                          "values (?, ?, ?, ?)"),
                                     {p.adressid, p.adressName, jetzt, jetzt});
            f.isValid())
            return f;
    }
    if (p.typAnlegen) {
        if (QSqlError f = ausfuehren(m_db, QStringLiteral("insert into Geraetetypen (typid, oemid, typbez) values (?, ?, ?)"),
                                     {p.typid, p.oemid, Platzhaltername(p.typid)});
            f.isValid())
            return f;
    }
    // A station text that is not a number gives 0 here.
    const qint64 station = m_station.trimmed().toLongLong();
    if (p.geraeteid) {
        const qint64 id = *p.geraeteid;
        if (p.typSetzen) {
            if (QSqlError f = ausfuehren(m_db, QStringLiteral("update Geraete set typid=?, updated_date=? where GeraeteID=?"),
                                         {p.typid, jetzt, id});
                f.isValid())
                return f;
        }
        if (p.neuerEigentuemer) {
            const qint64 neu = *p.neuerEigentuemer;
            if (QSqlError f = ausfuehren(m_db,
                                         QStringLiteral("update Geraete set EigentuemerID=?, updated_date=? where GeraeteID=?"),
                                         {neu, jetzt, id});
                f.isValid())
                return f;
            // The old owner's rights row moves to the new owner; the station's own row stays. An
            // owner who had no row (none was stored) gets one, and none gets a second.
            int bewegt = 0;
            const qint64 alt = p.alterEigentuemer.value_or(0);
            // The move is skipped when there was no old owner or the old owner is the station. The
            // not-exists guard makes it change nothing when the new owner already has a row, which
            // leaves bewegt at 0.
            if (p.alterEigentuemer && alt != station) {
                if (QSqlError f = ausfuehren(m_db,
                                             QStringLiteral("update Geraeterechte set AdressID=? where AdressID=? and "
                                                            "GeraeteID=? and not exists (select 1 from Geraeterechte r "
                                                            "where r.GeraeteID=? and r.AdressID=?)"),
                                             {neu, alt, id, id, neu}, &bewegt);
                    f.isValid())
                    return f;
            }
            // Nothing moved, so the new owner gets a row unless one exists. The old owner's row is
            // then removed unless it is the station's or the owner did not change. For example,
            // old 7 and new 9 with a row for 9 already: the update hits 0 rows, the insert adds
            // none, and the delete removes 7's row.
            if (bewegt == 0) {
                if (QSqlError f = ausfuehren(m_db,
                                             QStringLiteral("insert into Geraeterechte (GeraeteID, AdressID, reid) select "
                                                            "?, ?, 4 where not exists (select 1 from Geraeterechte where "
                                                            "GeraeteID=? and AdressID=?)"),
                                             {id, neu, id, neu});
                    f.isValid())
                    return f;
                if (p.alterEigentuemer && alt != station && alt != neu) {
                    if (QSqlError f = ausfuehren(m_db, QStringLiteral("delete from Geraeterechte where AdressID=? and GeraeteID=?"),
                                                 {alt, id});
                        f.isValid())
                        return f;
                }
            }
        }
    } else {
        // Allocated inside the transaction, so that no other writer takes the same key.
        const auto neu = Stationsschluessel(m_db, QStringLiteral("Geraete"), QStringLiteral("GeraeteID"), m_station);
        // No free key under this station: the import stops with a language text and the
        // transaction is not committed.
        if (!neu)
            return fehlerText(Sprachtext(QStringLiteral("Regulators_KeinSchluessel")));
        if (QSqlError f = ausfuehren(m_db, QStringLiteral("insert into Geraete (GeraeteID, typid, ChipID, EigentuemerID, "
                                                          "SerienNr, updated_date) values (?, ?, ?, ?, ?, ?)"),
                                     {*neu, p.typid, p.ChipID, p.eigentuemer, p.SerienNr, jetzt});
            f.isValid())
            return f;
        // Rights 4 for the owner (when there is one) and for this installation.
        QList<qint64> adressen;
        // eigentuemer 0 means no owner. The station gets a row unless it is the owner, so an owner
        // equal to the station gets one row and not two.
        if (p.eigentuemer != 0)
            adressen << p.eigentuemer;
        if (station != p.eigentuemer)
            adressen << station;
        for (const qint64 adresse : adressen) {
            if (QSqlError f = ausfuehren(m_db, QStringLiteral("insert into Geraeterechte (GeraeteID, AdressID, reid) "
                                                              "values (?, ?, 4)"),
                                         {*neu, adresse});
                f.isValid())
                return f;
        }
        // This path commits on its own, and plan.geraeteid takes the new key only after the commit
        // succeeded.
        if (!t.commit())
            return t.fehler();
        p.geraeteid = *neu;
        return {};
    }
    if (!t.commit())
        return t.fehler();
    return {};
}
