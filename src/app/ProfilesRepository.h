#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

// SQL of the users and profiles window: the profiles with their texts in one language and the
// users of a profile. Passwords are only ever written, as salted hashes. Every value is bound.
class ProfilesRepository
{
public:
    explicit ProfilesRepository(QSqlDatabase db);

    struct Profil
    {
        long long ProfileID = 0;
        QString Description;
        QString Comment;
    };
    struct Benutzer
    {
        long long UserID = 0;
        long long ProfileID = 0;
        QString UserName;
        QString Sign;
        QString Comment;
        bool mitKennwort = false; // a hash or an older plain password is stored
    };

    /// Profiles that have a text in the language spid, ordered by their name. nullopt on failure.
    std::optional<std::vector<Profil>> profile(long long spid, QString* fehler = nullptr);
    /// Users of a profile in UserID order. nullopt on failure.
    std::optional<std::vector<Benutzer>> benutzer(long long profileId, QString* fehler = nullptr);

    /// Adds a user to a profile with the hash of its password; the new UserID is the highest of
    /// the whole table plus 1 (1 for an empty table), taken inside the transaction of the insert.
    /// Returns the new UserID.
    std::optional<long long> anlegen(long long profileId, const QString& name, const QString& sign,
                                     const QString& comment, const QString& kennwortHash, QString* fehler = nullptr);
    /// Writes name, sign and comment of a user; false on failure.
    bool aendern(long long userId, const QString& name, const QString& sign, const QString& comment,
                 QString* fehler = nullptr);
    /// Replaces the password of a user by the hash; an older plain password is cleared.
    bool kennwortSetzen(long long userId, const QString& kennwortHash, QString* fehler = nullptr);
    /// Deletes a user; false on failure.
    bool loeschen(long long userId, QString* fehler = nullptr);

private:
    QSqlDatabase m_db;
};
