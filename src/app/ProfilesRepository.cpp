/*
 * Runs the SQL of the users and profiles window on one connection held by value. The two list
 * queries share the profilZeilen helper, and the writes bind every value through DB_ausfuehren.
 * Each method reports failure by its return value (nullopt or false) and, when the caller passes a
 * pointer, by the error text. Only anlegen uses a transaction, so the id it reads and the row it
 * inserts belong together.
 */
#include "app/ProfilesRepository.h"

#include "core/Datenbank.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Callers may pass null for the error pointer; the text is then dropped.
void setzeProfilfehler(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
}

bool profilAusfuehren(QSqlQuery& q, const QString& sql, const QVariantList& werte, QString* fehler)
{
    QSqlError f;
    // Its error text becomes the caller's message.
    if (DB_ausfuehren(q, sql, werte, &f))
        return true;
    setzeProfilfehler(fehler, f.text());
    return false;
}

// The rows of a query with one bound key, each turned into a Zeile by lesen.
template <typename Zeile, typename Lesen>
std::optional<std::vector<Zeile>> profilZeilen(QSqlDatabase& db, const QString& sql, long long schluessel,
                                               QString* fehler, Lesen lesen)
{
    QSqlQuery q(db);
    // The key is bound as the only positional value. A failed query gives nullopt rather than an
    // empty list, so an empty vector always means the query found no rows.
    if (!profilAusfuehren(q, sql, {schluessel}, fehler))
        return std::nullopt;
    std::vector<Zeile> out;
    while (q.next())
        out.push_back(lesen(q));
    return out;
}

} // namespace

ProfilesRepository::ProfilesRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<std::vector<ProfilesRepository::Profil>> ProfilesRepository::profile(long long spid, QString* fehler)
{
    // A profile is listed only when it has a ProfilesSP row for spid (inner join). Equal
    // descriptions are ordered by profileid, so the order is fixed.
    return profilZeilen<Profil>(
        m_db,
        QStringLiteral("select Profiles.profileid, ProfilesSP.description, ProfilesSP.comment from Profiles "
                       "inner join ProfilesSP on Profiles.profileid = ProfilesSP.profileid "
                       "where ProfilesSP.spid=? order by ProfilesSP.description, Profiles.profileid"),
        spid, fehler,
        [](const QSqlQuery& q) { return Profil{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()}; });
}

std::optional<std::vector<ProfilesRepository::Benutzer>> ProfilesRepository::benutzer(long long profileId,
                                                                                      QString* fehler)
{
    return profilZeilen<Benutzer>(m_db,
                                  QStringLiteral("select UserID, ProfileID, UserName, Sign, Comment, "
                                                 "coalesce(PwHash, '') <> '' or Password is not null from Users "
                                                 "where ProfileID=? order by UserID"),
                                  profileId, fehler, [](const QSqlQuery& q) {
                                      return Benutzer{q.value(0).toLongLong(), q.value(1).toLongLong(),
                                                      q.value(2).toString(), q.value(3).toString(),
                                                      q.value(4).toString(), q.value(5).toBool()};
                                  });
}

std::optional<long long> ProfilesRepository::anlegen(long long profileId, const QString& name, const QString& sign,
                                                      const QString& comment, const QString& kennwortHash,
                                                      QString* fehler)
{
    Transaktion t(m_db);
    if (!t.aktiv()) {
        setzeProfilfehler(fehler, t.fehler().text());
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    // Example: UserIDs 3 and 7 in the table give 8, and an empty table gives coalesce(null, 0) + 1
    // = 1. Ids are counted over the whole table, not per profile.
    if (!q.exec(QStringLiteral("select coalesce(max(UserID), 0) + 1 from Users")) || !q.next()) {
        setzeProfilfehler(fehler, q.lastError().text());
        return std::nullopt;
    }
    const long long id = q.value(0).toLongLong();
    // Password is written as NULL, so a new user only ever has a hash.
    if (!profilAusfuehren(q,
                          QStringLiteral("insert into Users (UserID, ProfileID, UserName, Password, Sign, Comment, "
                                         "PwHash) values (?, ?, ?, NULL, ?, ?, ?)"),
                          {id, profileId, name, sign, comment, kennwortHash}, fehler))
        return std::nullopt;
    if (!t.commit()) {
        setzeProfilfehler(fehler, t.fehler().text());
        return std::nullopt;
    }
    return id;
}

bool ProfilesRepository::aendern(long long userId, const QString& name, const QString& sign, const QString& comment,
                                 QString* fehler)
{
    QSqlQuery q(m_db);
    // An unknown userId changes no row and still returns true; only kennwortSetzen checks the row
    // count.
    return profilAusfuehren(q, QStringLiteral("update Users set UserName=?, Sign=?, Comment=? where UserID=?"),
                            {name, sign, comment, userId}, fehler);
}

bool ProfilesRepository::kennwortSetzen(long long userId, const QString& kennwortHash, QString* fehler)
{
    // An empty hash is refused before any SQL runs, because PwHash '' with Password NULL would
    // read as no password in benutzer.
    if (kennwortHash.isEmpty()) {
        setzeProfilfehler(fehler, QStringLiteral("no password hash"));
        return false;
    }
    QSqlQuery q(m_db);
    if (!profilAusfuehren(q, QStringLiteral("update Users set PwHash=?, Password=NULL where UserID=?"),
                          {kennwortHash, userId}, fehler))
        return false;
    // Exactly one row must change; 0 means there is no such UserID and is reported as "no user
    // <id>".
    if (q.numRowsAffected() != 1) {
        setzeProfilfehler(fehler, QStringLiteral("no user %1").arg(userId));
        return false;
    }
    return true;
}

bool ProfilesRepository::loeschen(long long userId, QString* fehler)
{
    QSqlQuery q(m_db);
    return profilAusfuehren(q, QStringLiteral("delete from Users where UserID=?"), {userId}, fehler);
}
