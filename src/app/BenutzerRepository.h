#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

// SQL of the login: the user table and the rights of a profile. Every value is bound.
class BenutzerRepository
{
public:
    explicit BenutzerRepository(QSqlDatabase db);

    /// A user row that matched a login.
    struct Treffer
    {
        long long UserID = 0;
        long long ProfileID = 0;
        QString UserName; // as stored
    };

    /// The first user (in UserID order) whose name matches without regard to letter case and
    /// whose password matches. A plain password from older data matches without regard to case
    /// as it always did; it is then replaced by its hash and the plain column cleared.
    /// nullopt when nobody matches; *fehler is set when the database failed.
    std::optional<Treffer> anmelden(const QString& name, const QString& kennwort, QString* fehler = nullptr);

    /// Right numbers of a profile in ascending order.
    std::vector<long long> rechte(long long profileId, QString* fehler = nullptr);

    /// True when the user table holds no user (a fresh installation); false when it cannot be read.
    bool ohneBenutzer();

    /// Creates the first administrator: a new profile holding the rights 1 to 19, with a
    /// name in each language of table Sprachen (or the current one), and the user in it.
    /// Only while the user table is empty. Returns the new user, nullopt with *fehler on failure.
    std::optional<Treffer> erstenAdministratorAnlegen(const QString& name, const QString& kennwort,
                                                      const QString& profilname, QString* fehler = nullptr);

private:
    QSqlDatabase m_db;
};
