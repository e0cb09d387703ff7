/*
 * Implements the regulator register on Tabellenquelle for table Geraete keyed by GeraeteID. Writes
 * go through inTransaktion, which opens a Transaktion, runs a lambda of steps and commits only
 * when no step returned an error; every error it returns also passes through merken.
 * rechteOhneTransaktion is the shared step that orders the Geraeterechte rows inside the
 * transactions of anlegen, Karte_uebernehmen, Geraeterechte_eintragen and
 * Octopus_Eigentuemer_uebernehmen. Reads give an empty list, an invalid value or nullopt when
 * their query fails. New keys come from the station number.
 */
#include "regulators/ReglerRepository.h"

#include "core/Datenbank.h"
#include "core/Einzelwert.h"
#include "core/Sprache.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Wraps plain text as a statement error, so a missing key or row travels the same QSqlError path
// as a database failure.
QSqlError reglerFehlerText(const QString& text)
{
    return QSqlError(QString(), text, QSqlError::StatementError);
}

// Callers test the result with isValid(); an invalid error means the statement ran.
QSqlError ausfuehren(QSqlDatabase& db, const QString& sql, const QVariantList& werte)
{
    QSqlQuery q(db);
    QSqlError f;
    DB_ausfuehren(q, sql, werte, &f);
    return f;
}

/// Whether the query with these values yields a row; nullopt (and the error in fehler) when it
/// failed.
std::optional<bool> gibtEs(QSqlDatabase& db, const QString& sql, const QVariantList& werte, QSqlError* fehler = nullptr)
{
    QSqlQuery q(db);
    if (!DB_ausfuehren(q, sql, werte, fehler))
        return std::nullopt;
    // Only whether a first row exists is looked at; its values are never read.
    return q.next();
}

// A type whose maker has no row (a card's placeholder) still names the regulator.
const QString kVerwandter = QStringLiteral("select geraete.geraeteid, geraete.SerienNr, geraetetypen.typbez, ")
                            + DB_Hersteller()
                            + QStringLiteral(" as OEM from geraete inner join geraetetypen on geraetetypen.typid = "
                                             "geraete.typid left join oemmodell on oemmodell.oemid = geraetetypen.oemid ");

} // namespace

ReglerRepository::ReglerRepository(QSqlDatabase db, QString stationsnummer)
    : Tabellenquelle(std::move(db), QStringLiteral("Geraete"), QStringLiteral("GeraeteID"),
                     {QStringLiteral("SerienNr"), QStringLiteral("ChipID")})
    , m_station(std::move(stationsnummer))
{
}

// Surrounding blanks are dropped before parsing, and text that is no number gives 0. Example: "
// 123456" gives 123456.
qint64 ReglerRepository::station() const
{
    return m_station.trimmed().toLongLong();
}

std::optional<qint64> ReglerRepository::naechsterSchluessel()
{
    return Stationsschluessel(db(), tabelle(), schluesselspalte(), m_station);
}

QSqlError ReglerRepository::inTransaktion(const std::function<QSqlError()>& schritte)
{
    // Order: begin, steps, commit. When the transaction is not active, no step runs. A failing
    // step returns before the commit.
    Transaktion t(db());
    if (!t.aktiv())
        return merken(t.fehler());
    if (const QSqlError f = schritte(); f.isValid())
        return merken(f);
    if (!t.commit())
        return merken(t.fehler());
    return {};
}

QSqlError ReglerRepository::anlegen(Datensatz& neu)
{
    return inTransaktion([&]() -> QSqlError {
        const QVariant id = neu.value(schluesselspalte());
        // Keys of this station run from erster+1 to erster+999999. Example: station 123456 gives
        // 123456000001 to 123456999999.
        const qint64 erster = station() * 1000000;
        // A null key, or any key in this station's range, is replaced by the next key; a key from
        // another station goes in as it is.
        if (id.isNull() || (id.toLongLong() > erster && id.toLongLong() <= erster + 999999)) {
            // Allocated here, under the write lock, so that two windows never save the same key.
            const auto k = naechsterSchluessel();
            if (!k)
                return reglerFehlerText(Sprachtext(QStringLiteral("Regulators_KeinSchluessel")));
            neu.insert(schluesselspalte(), *k);
        }
        // The rights use the key now in the row. A missing or null EigentuemerID reads as 0, which
        // means no owner.
        if (const QSqlError f = einfuegen(neu); f.isValid())
            return f;
        return rechteOhneTransaktion(neu.value(schluesselspalte()).toLongLong(),
                                     neu.value(QStringLiteral("EigentuemerID")).toLongLong());
    });
}

// Opens no transaction of its own, so the caller must already be inside one. End state: the
// station's row, the owner's row when the owner is not 0, and no other rows. New rows get reid 4.
// When the owner is the station, both checks find the same row, so only one row results.
QSqlError ReglerRepository::rechteOhneTransaktion(qint64 geraeteid, qint64 eigentuemer)
{
    QSqlDatabase& d = db();
    const qint64 st = station();
    const QString gibt = QStringLiteral("select 1 from geraeterechte where geraeteid=? and adressid=?");
    const QString ein = QStringLiteral("insert into geraeterechte (AdressID, GeraeteID, reid) values (?, ?, 4)");
    // Checking before the insert means running this again never adds a second row for an address.
    // A failed check is reported under the text geraeterechte.
    const auto einfuegenFallsFehlt = [&](qint64 adressid) -> QSqlError {
        const auto da = gibtEs(d, gibt, {geraeteid, adressid});
        if (!da)
            return reglerFehlerText(QStringLiteral("geraeterechte"));
        if (*da)
            return {};
        return ausfuehren(d, ein, {adressid, geraeteid});
    };
    if (eigentuemer != 0) {
        if (QSqlError f = einfuegenFallsFehlt(st); f.isValid())
            return f;
        if (QSqlError f = einfuegenFallsFehlt(eigentuemer); f.isValid())
            return f;
        // The delete comes after both inserts and removes every address other than the owner and
        // the station.
        return ausfuehren(d, QStringLiteral("delete from geraeterechte where geraeteid=? and adressid<>? and adressid<>?"),
                          {geraeteid, eigentuemer, st});
    }
    // Without an owner only the station's row stays. Rows of other addresses go, and the
    // station's row is made when there is none (also when all rows belonged to others).
    if (QSqlError f = ausfuehren(d, QStringLiteral("delete from geraeterechte where geraeteid=? and adressid<>?"),
                                 {geraeteid, st});
        f.isValid())
        return f;
    return einfuegenFallsFehlt(st);
}

QSqlError ReglerRepository::Karte_uebernehmen(Kartenuebernahme& k)
{
    return inTransaktion([&]() -> QSqlError {
        QSqlDatabase& d = db();
        if (k.typAnlegen) {
            // The placeholder is named after its typid; for example, typid 42 gives "dummy (42)".
            // It goes in before the regulator row that refers to it.
            const QString bez = QStringLiteral("dummy (%1)").arg(k.typid);
            const QString sql = QStringLiteral("insert into geraetetypen (typid, oemid, typbez) values (?, ?, ?)");
            if (QSqlError f = ausfuehren(d, sql, {k.typid, k.oemid, bez}); f.isValid())
                return f;
        }
        // An address is made only for a real owner; adresseAnlegen with eigentuemer 0 inserts
        // nothing.
        if (k.adresseAnlegen && k.eigentuemer != 0) {
            const QString jetzt = DB_Jetzt();
            const QString sql =
                QStringLiteral("insert into adresse (AdressID, Name, updated_date, created_date) values (?, ?, ?, ?)");
            if (QSqlError f = ausfuehren(d, sql, {k.eigentuemer, k.adressName, jetzt, jetzt}); f.isValid())
                return f;
        }
        if (!k.geraeteid) {
            // A new regulator's key is taken inside this transaction. The check interval is fixed
            // at 12.
            const auto neu = naechsterSchluessel();
            if (!neu)
                return reglerFehlerText(Sprachtext(QStringLiteral("Regulators_KeinSchluessel")));
            if (QSqlError f = ausfuehren(d, QStringLiteral("insert into geraete (GeraeteID, ChipID, SerienNr, typid, "
                                                           "EigentuemerID, erstellt, Checkintervall, created_date) "
                                                           "values (?, ?, ?, ?, ?, ?, 12, ?)"),
                                         {*neu, k.ChipID, k.SerienNr, k.typid, k.eigentuemer, k.erstellt, k.created_date});
                f.isValid())
                return f;
            // Set only after the insert succeeded, so the rights step below uses the new key.
            k.geraeteid = *neu;
        } else {
            QSqlQuery q(d);
            QSqlError f;
            if (!DB_ausfuehren(q, QStringLiteral("update geraete set SerienNr=?, typid=?, EigentuemerID=?, erstellt=? "
                                                 "where GeraeteID=?"),
                               {k.SerienNr, k.typid, k.eigentuemer, k.erstellt, *k.geraeteid}, &f))
                return f;
            // An update that matched no row would pass as a success, so it becomes an error naming
            // the id and the whole import fails.
            if (q.numRowsAffected() == 0)
                return reglerFehlerText(QStringLiteral("geraete %1").arg(*k.geraeteid));
        }
        // Rights follow the card's owner for both a new and a found regulator.
        return rechteOhneTransaktion(*k.geraeteid, k.eigentuemer);
    });
}

QSqlError ReglerRepository::Geraeterechte_eintragen(qint64 geraeteid, qint64 eigentuemer)
{
    return inTransaktion([&] { return rechteOhneTransaktion(geraeteid, eigentuemer); });
}

QSqlError ReglerRepository::Geraeterechte_aendern(qint64 geraeteid, qint64 alt, qint64 neu)
{
    // An unchanged owner returns at once, with no transaction and no change.
    if (alt == neu)
        return {};
    return inTransaktion([&]() -> QSqlError {
        QSqlDatabase& d = db();
        // The old owner's row goes, unless that row is the station's own.
        if (alt != 0 && alt != station()) {
            if (QSqlError f = ausfuehren(d, QStringLiteral("delete from geraeterechte where adressid=? and geraeteid=?"),
                                         {alt, geraeteid});
                f.isValid())
                return f;
        }
        // Example: alt 7, neu 0 deletes only row 7; the station's row and any other rows stay.
        // Unlike rechteOhneTransaktion, this method removes no other addresses.
        if (neu == 0)
            return {};
        const auto da = gibtEs(d, QStringLiteral("select 1 from geraeterechte where geraeteid=? and adressid=?"),
                               {geraeteid, neu});
        if (!da)
            return reglerFehlerText(QStringLiteral("geraeterechte"));
        // A row that already exists, for example when neu is the station, is not inserted again.
        if (*da)
            return {};
        return ausfuehren(d, QStringLiteral("insert into geraeterechte (AdressID, GeraeteID, reid) values (?, ?, 4)"),
                          {neu, geraeteid});
    });
}

QVector<QPair<qint64, qint64>> ReglerRepository::rechte(qint64 geraeteid)
{
    // A failed query gives an empty list, the same as a regulator with no rights rows.
    return DB_Zeilen<QPair<qint64, qint64>>(
               db(), QStringLiteral("select adressid, reid from geraeterechte where geraeteid=? order by adressid, reid"),
               {geraeteid}, nullptr,
               [](const QSqlQuery& q) { return QPair<qint64, qint64>{q.value(0).toLongLong(), q.value(1).toLongLong()}; })
        .value_or(QVector<QPair<qint64, qint64>>{});
}

std::optional<ReglerRepository::Eigentuemer> ReglerRepository::eigentuemer(qint64 adressid)
{
    QSqlQuery q(db());
    if (!DB_ausfuehren(q, QStringLiteral("select Firma, Vorname, Name from Adresse where AdressID=?"), {adressid})
        || !q.next())
        return std::nullopt;
    const QString vorname = q.value(1).toString();
    const QString name = q.value(2).toString();
    // Example: "Anna", "Berg" gives "Anna Berg"; an empty first name gives "Berg". No row, or a
    // failed query, gives nullopt.
    return Eigentuemer{q.value(0).toString(), vorname.isEmpty() ? name : vorname + u' ' + name};
}

std::optional<QString> ReglerRepository::vollerName(qint64 adressid)
{
    // The parts are joined in SQL, so a missing part leaves a blank at the edge. Example: Vorname
    // null, Name "Berg" gives " Berg".
    const auto name = DB_Wert(
        db(), QStringLiteral("select coalesce(Vorname, '') || ' ' || coalesce(Name, '') from adresse where adressid=?"),
        {adressid});
    return name ? std::optional<QString>(name->toString()) : std::nullopt;
}

QVector<ReglerRepository::Typ> ReglerRepository::typen(bool ersteStufe)
{
    // A type whose maker has no row (a placeholder made from a card) is listed too, with its
    // OEM code in the maker's place: a regulator of that type must show it and write it back.
    const QString hersteller = DB_Hersteller();
    // Binds 1 or 2, so types of stufe 0 appear in both lists. They are sorted by the maker
    // expression, then by type name.
    return DB_Zeilen<Typ>(db(),
                          QStringLiteral("select geraetetypen.typid, ") + hersteller
                              + QStringLiteral(" || ' / ' || geraetetypen.typbez as tbez "
                                               "from geraetetypen left join oemmodell on oemmodell.oemid=geraetetypen.oemid "
                                               "where stufe=? or stufe=0 order by ")
                              + hersteller + QStringLiteral(", geraetetypen.typbez"),
                          {ersteStufe ? 1 : 2}, nullptr,
                          [](const QSqlQuery& q) { return Typ{q.value(0).toLongLong(), q.value(1).toString()}; })
        .value_or(QVector<Typ>{});
}

std::optional<ReglerRepository::Verwandter> ReglerRepository::verwandter(const QString& wo, qint64 id)
{
    QSqlQuery q(db());
    // wo is appended to kVerwandter as text, so it must begin with a where clause and bind exactly
    // one value, the id. Columns are read in the order geraeteid, SerienNr, typbez, OEM.
    if (!DB_ausfuehren(q, kVerwandter + wo, {id}) || !q.next())
        return std::nullopt;
    return Verwandter{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

std::optional<ReglerRepository::Verwandter> ReglerRepository::hauptregler(qint64 hauptreglerid)
{
    return verwandter(QStringLiteral("where geraete.geraeteid=?"), hauptreglerid);
}

std::optional<ReglerRepository::Verwandter> ReglerRepository::erstesOctopus(qint64 geraeteid)
{
    // "First" means the lowest geraeteid, through the order and limit clauses.
    return verwandter(QStringLiteral("where geraete.HauptreglerID=? order by geraete.geraeteid limit 1"), geraeteid);
}

QSqlError ReglerRepository::Octopus_Typ_uebernehmen(qint64 hauptregler, const QVariant& typid1)
{
    return inTransaktion([&] {
        // Without an Octopus the subquery yields null and the update matches no row, which is not
        // an error.
        return ausfuehren(db(),
                          QStringLiteral("update geraete set typid1=? where geraeteid=(select min(geraeteid) "
                                         "from geraete where hauptreglerid=?)"),
                          {typid1, hauptregler});
    });
}

QSqlError ReglerRepository::Octopus_Eigentuemer_uebernehmen(qint64 hauptregler, qint64 adressid)
{
    return inTransaktion([&]() -> QSqlError {
        QSqlError f;
        // The ids are read before the update, because the rights step below needs each Octopus by
        // key.
        const auto octopusse =
            DB_Zeilen<qint64>(db(), QStringLiteral("select geraeteid from geraete where hauptreglerid=?"), {hauptregler},
                              &f, [](const QSqlQuery& q) { return q.value(0).toLongLong(); });
        if (!octopusse)
            return f;
        if (f = ausfuehren(db(), QStringLiteral("update geraete set eigentuemerid=? where hauptreglerid=?"),
                           {adressid, hauptregler});
            f.isValid())
            return f;
        // The rights rows follow the owner, as they do for the main regulator.
        for (const qint64 id : *octopusse)
            if (f = rechteOhneTransaktion(id, adressid); f.isValid())
                return f;
        return {};
    });
}

QVariant ReglerRepository::ersterMitChipid(const QString& chipid)
{
    // When several regulators carry the chip id, the lowest serial number wins. No row and a
    // failed query both give an invalid QVariant.
    return DB_Wert(db(), QStringLiteral("select GeraeteID from Geraete where ChipID=? order by SerienNr, ChipID limit 1"),
                   {chipid})
        .value_or(QVariant());
}

std::optional<bool> ReglerRepository::chipidVergeben(const QString& chipid, QSqlError* fehler)
{
    // Any matching row counts as taken; the value itself is not used.
    return gibtEs(db(), QStringLiteral("select ChipID from geraete where ChipID=?"), {chipid}, fehler);
}

QVector<qint64> ReglerRepository::messungen(qint64 geraeteid)
{
    // A failed query gives an empty list, the same as no measurements.
    return DB_Zeilen<qint64>(db(), QStringLiteral("select messid from messung where geraeteid=?"), {geraeteid}, nullptr,
                             [](const QSqlQuery& q) { return q.value(0).toLongLong(); })
        .value_or(QVector<qint64>{});
}

QSqlError ReglerRepository::loeschen(qint64 geraeteid)
{
    // A single statement, run outside inTransaktion; both of its errors are still kept through
    // merken.
    QSqlQuery q(db());
    QSqlError f;
    if (!DB_ausfuehren(q, QStringLiteral("delete from geraete where geraeteid=?"), {geraeteid}, &f))
        return merken(f);
    // No deleted row, for example because of an unknown id, counts as an error.
    if (q.numRowsAffected() < 1)
        return merken(reglerFehlerText(Sprachtext(QStringLiteral("Regulators_NichtGefunden"))));
    return {};
}
