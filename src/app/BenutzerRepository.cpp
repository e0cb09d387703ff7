/*
 * Runs the login queries and the first-administrator setup on the QSqlDatabase handed to the
 * constructor. anmelden reads every user, matches the name in code and checks a stored hash with
 * Kennwort::pruefen or a plain password case-folded, turning a matched plain password into a hash.
 * rechte lists a profile's right numbers, and ohneBenutzer tells whether the user table is empty.
 * erstenAdministratorAnlegen creates the profile, its names, its rights and the user inside one
 * transaction. Errors reach the caller only through the optional fehler text.
 */
#include "app/BenutzerRepository.h"

#include "core/Globals.h"
#include "core/Kennwort.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The first administrator's profile gets one rights row for each number 1 .. 19.
constexpr int kHoechstesRecht = 19;

// With a null fehler, errors are dropped and only the return value shows them.
void setze(QString* fehler, const QString& text)
{
    if (fehler)
        *fehler = text;
}

} // namespace

BenutzerRepository::BenutzerRepository(QSqlDatabase db)
    : m_db(std::move(db))
{
}

std::optional<BenutzerRepository::Treffer> BenutzerRepository::anmelden(const QString& name, const QString& kennwort,
                                                                        QString* fehler)
{
    // Names compare without regard to case, umlauts included, so the match is made here
    // rather than by the database's ASCII-only NOCASE.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select UserID, ProfileID, UserName, Password, PwHash from Users order by UserID"))) {
        setze(fehler, q.lastError().text());
        return std::nullopt;
    }
    struct Zeile
    {
        Treffer t;
        QVariant klar;
        QString hash;
    };
    // All rows with the name are read first, so the select has finished before any update below
    // runs.
    std::vector<Zeile> kandidaten;
    while (q.next()) {
        if (q.value(2).toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        kandidaten.push_back({{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()},
                              q.value(3),
                              q.value(4).toString()});
    }
    for (const Zeile& z : kandidaten) {
        // A row with a hash is checked only against that hash and its plain column is ignored; if
        // the check fails, the next user with the same name is tried.
        if (!z.hash.isEmpty()) {
            if (Kennwort::pruefen(kennwort, z.hash))
                return z.t;
            continue;
        }
        // A row with neither a hash nor a plain password never matches.
        if (z.klar.isNull())
            continue;
        const QByteArray soll = z.klar.toString().toCaseFolded().toUtf8();
        // Both sides are case-folded, so "Secret" matches a stored "SECRET".
        if (!Kennwort::gleich(kennwort.toCaseFolded().toUtf8(), soll))
            continue;
        // Older data held the password in clear: keep only its hash from now on.
        const QString h = Kennwort::hash(kennwort);
        // If hashing fails, the login still succeeds and the plain password stays stored.
        if (!h.isEmpty()) {
            QSqlQuery u(m_db);
            u.prepare(QStringLiteral("update Users set PwHash=?, Password=NULL where UserID=?"));
            u.addBindValue(h);
            u.addBindValue(z.t.UserID);
            // A failed update sets fehler but still returns the match, so a caller that only looks
            // at fehler sees an error on a valid login.
            if (!u.exec())
                setze(fehler, u.lastError().text());
        }
        return z.t;
    }
    return std::nullopt;
}

std::vector<long long> BenutzerRepository::rechte(long long profileId, QString* fehler)
{
    std::vector<long long> out;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select reid from rechtecenter where ProfileID=? order by reid"));
    q.addBindValue(profileId);
    if (!q.exec()) {
        setze(fehler, q.lastError().text());
        // On failure the list is empty, the same as a profile without rights, unless fehler is
        // read.
        return out;
    }
    while (q.next())
        out.push_back(q.value(0).toLongLong());
    return out;
}

bool BenutzerRepository::ohneBenutzer()
{
    QSqlQuery q(m_db);
    // A failed query or missing row gives false, so an unreadable table counts as not empty.
    return q.exec(QStringLiteral("select count(*) from Users")) && q.next() && q.value(0).toLongLong() == 0;
}

std::optional<BenutzerRepository::Treffer> BenutzerRepository::erstenAdministratorAnlegen(const QString& name,
                                                                                         const QString& kennwort,
                                                                                         const QString& profilname,
                                                                                         QString* fehler)
{
    // The hash is made before the transaction opens, so a failure here leaves nothing to roll
    // back.
    const QString h = Kennwort::hash(kennwort);
    if (h.isEmpty()) {
        setze(fehler, QStringLiteral("no random bytes for the password salt"));
        return std::nullopt;
    }
    if (!m_db.transaction()) {
        setze(fehler, m_db.lastError().text());
        return std::nullopt;
    }
    // Records the failed query's error, rolls back, and gives the caller's nullopt.
    auto abbruch = [&](const QSqlQuery& q) -> std::optional<Treffer> {
        setze(fehler, q.lastError().text());
        m_db.rollback();
        return std::nullopt;
    };
    QSqlQuery q(m_db);
    // Checked again inside the transaction: only an empty table gets a first administrator.
    if (!q.exec(QStringLiteral("select count(*) from Users")) || !q.next())
        return abbruch(q);
    if (q.value(0).toLongLong() != 0) {
        m_db.rollback();
        setze(fehler, QStringLiteral("the user table is not empty"));
        return std::nullopt;
    }
    // A new profile number that neither the profiles nor rights rows nor users use yet.
    if (!q.exec(QStringLiteral("select coalesce(max(m), 0) + 1 from (select max(profileid) as m from Profiles "
                               "union all select max(ProfileID) from rechtecenter "
                               "union all select max(ProfileID) from Users)"))
        || !q.next())
        return abbruch(q);
    const long long profil = q.value(0).toLongLong();

    q.prepare(QStringLiteral("insert into Profiles (profileid, admin, modifytest) values (?, 1, 1)"));
    q.addBindValue(profil);
    if (!q.exec())
        return abbruch(q);

    std::vector<long long> sprachen;
    // A failed or empty language query is not treated as an error; the profile is then named only
    // in the configured SprachID.
    if (q.exec(QStringLiteral("select distinct spid from Sprachen where spid is not null"))) {
        while (q.next())
            sprachen.push_back(q.value(0).toLongLong());
    }
    if (sprachen.empty())
        sprachen.push_back(G().cfg.SprachID);
    for (long long spid : sprachen) {
        q.prepare(QStringLiteral("insert into ProfilesSP (profileid, spid, description, comment) values (?, ?, ?, ?)"));
        q.addBindValue(profil);
        q.addBindValue(spid);
        q.addBindValue(profilname);
        q.addBindValue(QString());
        if (!q.exec())
            return abbruch(q);
    }
    for (int recht = 1; recht <= kHoechstesRecht; ++recht) {
        q.prepare(QStringLiteral("insert into rechtecenter (ProfileID, reid) values (?, ?)"));
        q.addBindValue(profil);
        q.addBindValue(recht);
        if (!q.exec())
            return abbruch(q);
    }
    // The user always gets UserID 1 because the table was just checked to be empty; only the hash
    // is stored, never the plain password.
    q.prepare(QStringLiteral("insert into Users (UserID, ProfileID, UserName, Password, Sign, Comment, PwHash) "
                             "values (1, ?, ?, NULL, '', '', ?)"));
    q.addBindValue(profil);
    q.addBindValue(name);
    q.addBindValue(h);
    if (!q.exec())
        return abbruch(q);
    // A failed commit is rolled back as well.
    if (!m_db.commit()) {
        setze(fehler, m_db.lastError().text());
        m_db.rollback();
        return std::nullopt;
    }
    return Treffer{1, profil, name};
}
