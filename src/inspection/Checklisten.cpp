/*
 * Provides database access for the inspection checklists. Repository reads the device types, the
 * methods, the instructions and the ordered steps of one type at one station; it also checks bench
 * assignment and missing language texts, and creates, updates and deletes steps.
 * AnweisungenRepository lists, creates, writes texts for and deletes the station's own
 * instructions, and Methodenliste lists the method texts. Every read goes through DB_Zeilen with
 * positional parameters, and a failure returns nullopt or false with the QSqlError placed in the
 * optional out-parameter. Writes that take a new key or touch several rows run inside a
 * Transaktion that commits only after every statement has succeeded.
 */
#include "inspection/Checklisten.h"

#include "core/Datenbank.h"
#include "core/Schrittordnung.h"
#include "core/Zahlen.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace Checklisten {

namespace {

/// The station's keys: station * 10^6 + 1 .. station * 10^6 + 999999.
std::pair<qint64, qint64> schluesselbereich(qint64 station)
{
    // For example, station 12 gives the range 12000000 to 12999999.
    return {station * 1000000, station * 1000000 + 999999};
}

qint64 stationAlsZahl(const QString& station)
{
    bool ok = false;
    // " 12 " gives 12, while an empty or non-numeric text such as "12a" gives 0, which then serves
    // as both AdressID and key range.
    const qint64 s = station.trimmed().toLongLong(&ok);
    return ok ? s : 0;
}

std::optional<double> alsZahl(const QVariant& v)
{
    // A Null column stays empty, so a missing parameter is kept apart from 0.
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    // A value the import wrote as text.
    return Zahlen::parse(v.toString());
}

QVariant alsWert(const std::optional<double>& d)
{
    // An empty value becomes a Null of type double, so the bound parameter writes Null to the
    // column.
    return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::Double));
}

} // namespace

QString zahlText(double wert)
{
    QString t = Zahlen::text(wert);
    const QString punkt = QLocale().decimalPoint();
    // Only '.' is swapped, so under a comma locale "1.5" becomes "1,5".
    if (punkt != QStringLiteral("."))
        t.replace(QLatin1Char('.'), punkt);
    return t;
}

QString parameterText(const QString& label, const QString& wert)
{
    // For example, "Volt" with "" gives "Volt", and "Volt" with "5" gives "Volt: 5".
    return wert.isEmpty() ? label : label + QStringLiteral(": ") + wert;
}

// --- checklists ---

Repository::Repository(QSqlDatabase db, QString station, int sprachId, int bankId)
    : m_db(std::move(db))
    , m_station(std::move(station))
    , m_adressId(stationAlsZahl(m_station))
    , m_sprachId(sprachId)
    , m_bankId(bankId)
{
}

std::optional<QVector<Regtyp>> Repository::typen(QSqlError* fehler) const
{
    // Each part is coalesced, so a Null type or model name leaves its half empty instead of making
    // the whole text Null.
    return DB_Zeilen<Regtyp>(
        m_db,
        QStringLiteral("select geraetetypen.typid, coalesce(typbez, '') || ', ' || coalesce(oemmodell.bez, '') "
                       "from geraetetypen inner join oemmodell on geraetetypen.oemid = oemmodell.oemid "
                       "where stufe = 0 or stufe = 2 order by typbez, oemmodell.bez"),
        {}, fehler, [](const QSqlQuery& q) { return Regtyp{q.value(0).toLongLong(), q.value(1).toString()}; });
}

std::optional<QVector<Methode>> Repository::methoden(QSqlError* fehler) const
{
    return DB_Zeilen<Methode>(
        m_db,
        QStringLiteral("select methodenid, coalesce(bez, '') || ' ' || coalesce(einheit, ''), zs_param1, zs_param2, "
                       "zs_param3, zs_param4 from methodensp where spid = ? order by bez"),
        {m_sprachId}, fehler, [](const QSqlQuery& q) {
            Methode m{q.value(0).toLongLong(), q.value(1).toString(), {}};
            // Columns 2 to 5 (zs_param1 to zs_param4) fill ZS_Param slots 0 to 3.
            for (int n = 0; n < 4; ++n)
                m.ZS_Param[n] = DB_Text(q.value(2 + n));
            return m;
        });
}

std::optional<QVector<Anweisung>> Repository::anweisungen(QSqlError* fehler) const
{
    return DB_Zeilen<Anweisung>(
        m_db, QStringLiteral("select anweisungsid, bez from anweisungensp where spid = ? order by bez"), {m_sprachId},
        fehler, [](const QSqlQuery& q) { return Anweisung{q.value(0).toLongLong(), DB_Text(q.value(1))}; });
}

std::optional<QVector<Schritt>> Repository::schritte(qint64 typid, QSqlError* fehler) const
{
    // The bench marker comes with each step in the one query; the step's method and
    // instruction must both exist and have a text in the language.
    return DB_Zeilen<Schritt>(
        m_db,
        QStringLiteral(
            "select p.PrID, p.AdressID, p.typid, p.Schritt, p.Param1, p.Param2, p.Param3, p.Param4, p.MethodenID, "
            "p.AnweisungsID, ms.zs_param1, ms.zs_param2, ms.zs_param3, ms.zs_param4, "
            "coalesce(ms.bez, '') || ' ' || coalesce(ms.einheit, ''), asp.bez, "
            "exists (select 1 from baenkemethoden b where b.methodenid = p.MethodenID and b.bankid = ?) "
            "from pruefprotokolle p "
            "inner join methoden m on m.methodenid = p.MethodenID "
            "inner join methodensp ms on ms.methodenid = p.MethodenID and ms.spid = ? "
            "inner join anweisungen a on a.AnweisungsID = p.AnweisungsID "
            "inner join anweisungensp asp on asp.AnweisungsID = p.AnweisungsID and asp.spid = ? "
            "where p.typid = ? and p.AdressID = ? order by ")
            + Schrittordnung(QStringLiteral("p.Schritt"), QStringLiteral("p.PrID")),
        {m_bankId, m_sprachId, m_sprachId, typid, m_adressId}, fehler, [](const QSqlQuery& q) {
            Schritt s;
            s.PrID = q.value(0).toLongLong();
            s.AdressID = q.value(1).toLongLong();
            s.typid = q.value(2).toLongLong();
            s.Schritt = DB_Text(q.value(3));
            for (int n = 0; n < 4; ++n) {
                // Param[n] comes from columns 4 to 7 (Param1 to Param4) and Label[n] from columns
                // 10 to 13 (the method's zs_param texts).
                s.Param[n] = alsZahl(q.value(4 + n));
                s.Label[n] = DB_Text(q.value(10 + n));
            }
            s.MethodenID = q.value(8).toLongLong();
            s.AnweisungsID = q.value(9).toLongLong();
            s.Methode = q.value(14).toString();
            s.Anweisung = DB_Text(q.value(15));
            // The exists subquery yields 0 or 1, which becomes true or false.
            s.aufBank = q.value(16).toInt() != 0;
            return s;
        });
}

std::optional<bool> Repository::aufBank(qint64 methodenid, QSqlError* fehler) const
{
    QSqlQuery q(m_db);
    if (!DB_ausfuehren(q, QStringLiteral("select 1 from baenkemethoden where methodenid = ? and bankid = ?"),
                       {methodenid, m_bankId}, fehler))
        return std::nullopt;
    // The answer is true as soon as one row matches the method and bank.
    return q.next();
}

std::optional<Ungelistet> Repository::ungelistet(const QVector<Schritt>& schritte, QSqlError* fehler) const
{
    // The same joins as the listing: a text row in the language, and the method's or the
    // instruction's own row.
    QSqlQuery methode(m_db);
    QSqlQuery anweisung(m_db);
    // Both queries are prepared once and run again for each step; on failure the error reported is
    // that of the first query that has one.
    if (!methode.prepare(QStringLiteral("select 1 from methoden m inner join methodensp ms on ms.methodenid = "
                                        "m.methodenid and ms.spid = ? where m.methodenid = ?"))
        || !anweisung.prepare(QStringLiteral("select 1 from anweisungen a inner join anweisungensp asp on "
                                             "asp.AnweisungsID = a.AnweisungsID and asp.spid = ? "
                                             "where a.AnweisungsID = ?"))) {
        if (fehler)
            *fehler = methode.lastError().isValid() ? methode.lastError() : anweisung.lastError();
        return std::nullopt;
    }
    const auto vorhanden = [&](QSqlQuery& q, qint64 id) -> std::optional<bool> {
        q.bindValue(0, m_sprachId);
        q.bindValue(1, id);
        if (!q.exec()) {
            if (fehler)
                *fehler = q.lastError();
            return std::nullopt;
        }
        const bool da = q.next();
        // The result is released so the same prepared query can run for the next id.
        q.finish();
        return da;
    };
    // The check stops at the first gap: Ungelistet{i, true} means step i's method is missing,
    // Ungelistet{i, false} means its instruction is missing, and an empty Ungelistet means every
    // step was found.
    for (int i = 0; i < schritte.size(); ++i) {
        const std::optional<bool> m = vorhanden(methode, schritte[i].MethodenID);
        if (!m)
            return std::nullopt;
        if (!*m)
            return Ungelistet{i, true};
        const std::optional<bool> a = vorhanden(anweisung, schritte[i].AnweisungsID);
        if (!a)
            return std::nullopt;
        if (!*a)
            return Ungelistet{i, false};
    }
    return Ungelistet{};
}

std::optional<qint64> Repository::neuerSchritt(qint64 typid, QSqlError* fehler)
{
    Transaktion t(m_db);
    if (!t.aktiv()) {
        if (fehler)
            *fehler = t.fehler();
        return std::nullopt;
    }
    // The key is taken inside the transaction; the new step starts with method and instruction 0
    // and no label or parameters.
    const std::optional<qint64> key = Stationsschluessel(m_db, QStringLiteral("Pruefprotokolle"), QStringLiteral("PrID"), m_station);
    if (!key) {
        if (fehler)
            *fehler = QSqlError(QStringLiteral("Pruefprotokolle"), QStringLiteral("no free key for the station"),
                                QSqlError::StatementError);
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    if (!DB_ausfuehren(q,
                       QStringLiteral("insert into pruefprotokolle (PrID, AdressID, typid, created_date, AnweisungsID, "
                                      "MethodenID) values (?, ?, ?, ?, 0, 0)"),
                       {*key, m_adressId, typid, DB_Jetzt()}, fehler))
        return std::nullopt;
    // Every early return leaves the transaction without committing it.
    if (!t.commit()) {
        if (fehler)
            *fehler = t.fehler();
        return std::nullopt;
    }
    return key;
}

bool Repository::speichern(qint64 typid, const QVector<Schritt>& schritte, QSqlError* fehler)
{
    // An empty list returns true without opening a transaction.
    if (schritte.isEmpty())
        return true;
    Transaktion t(m_db);
    if (!t.aktiv()) {
        if (fehler)
            *fehler = t.fehler();
        return false;
    }
    QSqlQuery q(m_db);
    if (!DB_ausfuehren(q, QStringLiteral("select 1 from pruefprotokolle where typid = ? and AdressID = ? limit 1"),
                       {typid, m_adressId}, fehler))
        return false;
    // When the type has no steps at this station there is nothing to update, so the call returns
    // true without writing.
    if (!q.next())
        return true;
    // The probe's result is released before the same query object is prepared with the update.
    q.finish();
    // The label is written as text, an empty one too (never Null once saved).
    if (!q.prepare(QStringLiteral(
            "update pruefprotokolle set Schritt = coalesce(?, ''), Param1 = ?, Param2 = ?, Param3 = ?, Param4 = ?, "
            "MethodenID = ?, AnweisungsID = ?, updated_date = ? where typid = ? and AdressID = ? and PrID = ?"))) {
        if (fehler)
            *fehler = q.lastError();
        return false;
    }
    // All rows of one save share a single updated_date.
    const QString jetzt = DB_Jetzt();
    for (const Schritt& s : schritte) {
        q.bindValue(0, s.Schritt);
        for (int n = 0; n < 4; ++n)
            q.bindValue(1 + n, alsWert(s.Param[n]));
        q.bindValue(5, s.MethodenID);
        q.bindValue(6, s.AnweisungsID);
        q.bindValue(7, jetzt);
        q.bindValue(8, typid);
        q.bindValue(9, m_adressId);
        q.bindValue(10, s.PrID);
        // The first update that fails ends the save, so the earlier updates are never committed.
        if (!q.exec()) {
            if (fehler)
                *fehler = q.lastError();
            return false;
        }
    }
    if (!t.commit()) {
        if (fehler)
            *fehler = t.fehler();
        return false;
    }
    return true;
}

bool Repository::loeschen(qint64 prid, QSqlError* fehler)
{
    QSqlQuery q(m_db);
    // AdressID restricts the delete to this station's steps, so a PrID from another station
    // deletes nothing.
    return DB_ausfuehren(q, QStringLiteral("delete from pruefprotokolle where PrID = ? and AdressID = ?"),
                         {prid, m_adressId}, fehler);
}

// --- instructions ---

AnweisungenRepository::AnweisungenRepository(QSqlDatabase db, QString station, int sprachId)
    : m_db(std::move(db))
    , m_station(std::move(station))
    , m_sprachId(sprachId)
{
}

std::optional<QVector<Anweisung>> AnweisungenRepository::liste(QSqlError* fehler) const
{
    // Station 0, which includes a non-numeric station text, gives the range 0 to 999999, and the
    // query excludes id 0.
    const auto [erster, letzter] = schluesselbereich(stationAlsZahl(m_station));
    return DB_Zeilen<Anweisung>(
        m_db,
        QStringLiteral("select anweisungsid, bez from anweisungensp where anweisungsid <> 0 and anweisungsid >= ? "
                       "and anweisungsid <= ? and spid = ? order by anweisungsid"),
        {erster, letzter, m_sprachId}, fehler,
        [](const QSqlQuery& q) { return Anweisung{q.value(0).toLongLong(), DB_Text(q.value(1))}; });
}

std::optional<qint64> AnweisungenRepository::neu(QSqlError* fehler)
{
    Transaktion t(m_db);
    if (!t.aktiv()) {
        if (fehler)
            *fehler = t.fehler();
        return std::nullopt;
    }
    const std::optional<qint64> key =
        Stationsschluessel(m_db, QStringLiteral("Anweisungen"), QStringLiteral("AnweisungsID"), m_station);
    if (!key) {
        if (fehler)
            *fehler = QSqlError(QStringLiteral("Anweisungen"), QStringLiteral("no free key for the station"),
                                QSqlError::StatementError);
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    // Only the key row is inserted; textSchreiben adds the text in a language.
    if (!DB_ausfuehren(q, QStringLiteral("insert into anweisungen (AnweisungsID) values (?)"), {*key}, fehler))
        return std::nullopt;
    if (!t.commit()) {
        if (fehler)
            *fehler = t.fehler();
        return std::nullopt;
    }
    return key;
}

bool AnweisungenRepository::textSchreiben(qint64 anweisungsid, const QString& text, QSqlError* fehler)
{
    QSqlQuery q(m_db);
    // Each instruction keeps one text per language: writing again replaces bez, and a Null text is
    // stored as ''.
    return DB_ausfuehren(q,
                         QStringLiteral("insert into anweisungensp (AnweisungsID, spid, bez) "
                                        "values (?, ?, coalesce(?, '')) "
                                        "on conflict (AnweisungsID, spid) do update set bez = excluded.bez"),
                         {anweisungsid, m_sprachId, text}, fehler);
}

AnweisungenRepository::Loeschung AnweisungenRepository::loeschen(qint64 anweisungsid, QSqlError* fehler)
{
    Transaktion t(m_db);
    if (!t.aktiv()) {
        if (fehler)
            *fehler = t.fehler();
        return Loeschung::Fehler;
    }
    QSqlQuery q(m_db);
    // If any step at any station uses the instruction, the call returns Verwendet and deletes
    // nothing.
    if (!DB_ausfuehren(q, QStringLiteral("select 1 from pruefprotokolle where AnweisungsID = ? limit 1"),
                       {anweisungsid}, fehler))
        return Loeschung::Fehler;
    if (q.next())
        return Loeschung::Verwendet;
    q.finish();
    // Only the current language's text row is removed before the instruction row itself.
    if (!DB_ausfuehren(q, QStringLiteral("delete from anweisungensp where AnweisungsID = ? and spid = ?"),
                       {anweisungsid, m_sprachId}, fehler)
        || !DB_ausfuehren(q, QStringLiteral("delete from anweisungen where AnweisungsID = ?"), {anweisungsid}, fehler))
        return Loeschung::Fehler;
    if (!t.commit()) {
        if (fehler)
            *fehler = t.fehler();
        return Loeschung::Fehler;
    }
    return Loeschung::Geloescht;
}

// --- methods ---

std::optional<QVector<Methodenzeile>> Methodenliste(QSqlDatabase& db, int sprachId, QSqlError* fehler)
{
    // Rows are ordered by method id and empty texts pass through DB_Text.
    return DB_Zeilen<Methodenzeile>(
        db,
        QStringLiteral("select methodenid, bez, einheit, beschreibung from methodensp where spid = ? "
                       "order by methodenid"),
        {sprachId}, fehler, [](const QSqlQuery& q) {
            return Methodenzeile{q.value(0).toLongLong(), DB_Text(q.value(1)), DB_Text(q.value(2)),
                                 DB_Text(q.value(3))};
        });
}

} // namespace Checklisten
