/*
 * Runs the new-measurement dialog's queries on one QSqlDatabase: makers and types as id and text
 * pairs, a type's maker, the regulator matching a chip card and owner, and the insert of a new
 * maker and/or type. The lists go through liste, which executes an already prepared query and
 * keeps its first two columns. Anlegen wraps its inserts in one Transaktion and numbers each new
 * row with naechsteId. Any failing step rolls everything back and leaves only the failure's text
 * key and the database's words in the result.
 */
#include "measure/NeuMessungRepository.h"

#include "core/Datenbank.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace {

// q must already be prepared with its values bound. A failed exec gives an empty list, and the
// error text only when fehler is given.
QVector<NeuMessungRepository::Eintrag> liste(QSqlQuery& q, QString* fehler)
{
    QVector<NeuMessungRepository::Eintrag> v;
    if (!q.exec()) {
        if (fehler)
            *fehler = q.lastError().text();
        return v;
    }
    while (q.next())
        v.push_back({q.value(0).toInt(), q.value(1).toString()});
    return v;
}

/// Highest id + 1 of a table (1 for an empty one); nullopt when the query fails.
std::optional<qint64> naechsteId(QSqlDatabase& db, const QString& sql, QString* fehler)
{
    // fehler must not be null here: it is dereferenced on failure, and neueZeile always passes its
    // own QString.
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        *fehler = q.lastError().text();
        return std::nullopt;
    }
    // max() over an empty table yields one row holding NULL, hence 1. A table whose highest oemid
    // is 41 gives 42.
    return q.value(0).isNull() ? 1 : q.value(0).toLongLong() + 1;
}

} // namespace

NeuMessungRepository::NeuMessungRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

QVector<NeuMessungRepository::Eintrag> NeuMessungRepository::Hersteller(QString* fehler) const
{
    // UNION also drops duplicate pairs, and ORDER BY 2 sorts the combined list by its text column.
    QSqlQuery q(m_db);
    // A maker code that types name but oemmodell lacks (a placeholder type taken from a chip
    // card) is offered under its three digits, so that a card of such a type finds its maker.
    q.prepare(QStringLiteral("SELECT oemid, bez FROM oemmodell UNION "
                             "SELECT DISTINCT g.oemid, printf('%03d', g.oemid) FROM Geraetetypen g "
                             "WHERE g.oemid IS NOT NULL AND NOT EXISTS (SELECT 1 FROM oemmodell o WHERE o.oemid = g.oemid) "
                             "ORDER BY 2"));
    return liste(q, fehler);
}

QVector<NeuMessungRepository::Eintrag> NeuMessungRepository::Typen(int oemid, QString* fehler) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT typid, typbez FROM Geraetetypen WHERE oemid = ? ORDER BY typbez"));
    q.addBindValue(oemid);
    return liste(q, fehler);
}

std::optional<int> NeuMessungRepository::HerstellerVonTyp(double typid) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT oemid FROM Geraetetypen WHERE typid = ?"));
    q.addBindValue(typid);
    // An unknown typid, a failed query and a type with a null oemid all give nullopt. The ok flag
    // of toInt also refuses a value that does not convert.
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return std::nullopt;
    bool ok = false;
    const int oemid = q.value(0).toInt(&ok);
    return ok ? std::optional<int>(oemid) : std::nullopt;
}

std::optional<QString> NeuMessungRepository::ReglerZurKarte(const QString& chipid, double eigentuemerid) const
{
    QSqlQuery q(m_db);
    // The inner join needs the owner to have an Adresse row. Only the first match is returned, as
    // an integer string: GeraeteID 1234 gives "1234".
    q.prepare(QStringLiteral("SELECT g.GeraeteID FROM Adresse a INNER JOIN Geraete g ON a.AdressID = g.EigentuemerID "
                             "WHERE g.ChipID = ? AND g.EigentuemerID = ?"));
    q.addBindValue(chipid);
    q.addBindValue(eigentuemerid);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return QString::number(q.value(0).toLongLong());
}

NeuMessungRepository::Neu NeuMessungRepository::Anlegen(const std::optional<QString>& neuerHersteller,
                                                       const std::optional<QString>& neuerTyp, int oemid)
{
    Neu n;
    Transaktion t(m_db);
    // If the transaction could not start, nothing is written and the result carries only the
    // failure.
    if (!t.aktiv()) {
        n.fehlerSchluessel = QStringLiteral("NeuMess_DBFehler");
        n.fehler = t.fehler().text();
        return n;
    }
    // Ids must fit int16_t, so the highest allowed is 32767. A next id of 32768 is refused with
    // NeuMess_IdVoll.
    constexpr qint64 kHoechste = std::numeric_limits<int16_t>::max();
    // scheitern rolls back and replaces n with a fresh Neu, so a maker id already stored in n is
    // dropped along with its rolled-back row.
    const auto scheitern = [&](const QString& schluessel, const QString& fehler) {
        t.rollback();
        n = Neu{};
        n.fehlerSchluessel = schluessel;
        n.fehler = fehler;
        return n;
    };
    // A new row under the highest id of its table + 1, given first to `einfuegen`; on a failure
    // nothing, and its text key and the database's words in schluessel and fehler.
    QString schluessel, fehler;
    const auto neueZeile = [&](const QString& hoechste, const QString& einfuegen,
                               QVariantList werte) -> std::optional<int> {
        const auto id = naechsteId(m_db, hoechste, &fehler);
        if (!id) {
            schluessel = QStringLiteral("NeuMess_DBFehler");
            return std::nullopt;
        }
        if (*id > kHoechste) {
            schluessel = QStringLiteral("NeuMess_IdVoll");
            fehler.clear();
            return std::nullopt;
        }
        // The new id goes first among the bound values, matching the first placeholder of each
        // INSERT.
        werte.prepend(*id);
        QSqlQuery q(m_db);
        QSqlError e;
        if (!DB_ausfuehren(q, einfuegen, werte, &e)) {
            schluessel = QStringLiteral("NeuMess_DBFehler");
            fehler = e.text();
            return std::nullopt;
        }
        return static_cast<int>(*id);
    };
    if (neuerHersteller) {
        n.oemid = neueZeile(QStringLiteral("SELECT max(oemid) FROM oemmodell"),
                            QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (?, ?)"), {*neuerHersteller});
        if (!n.oemid)
            return scheitern(schluessel, fehler);
        // The new maker's id replaces the oemid argument, so the new type is filed under the maker
        // just inserted.
        oemid = *n.oemid;
    }
    if (neuerTyp) {
        n.typid = neueZeile(QStringLiteral("SELECT max(typid) FROM Geraetetypen"),
                            QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (?, ?, ?)"),
                            {*neuerTyp, oemid});
        if (!n.typid)
            return scheitern(schluessel, fehler);
    }
    // A failing commit also goes through scheitern, so n never reports ids that were not
    // committed.
    if (!t.commit())
        return scheitern(QStringLiteral("NeuMess_DBFehler"), t.fehler().text());
    return n;
}
