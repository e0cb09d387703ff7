/*
 * Checks Kennwort. hash stores a password as "pbkdf2-sha256$iterations$…$…" with a fresh salt each
 * time, and pruefen accepts only the password the hash was made from and rejects malformed stored
 * forms. Servicekennwort derives a sixteen-character password from a key and a day.
 */
#include "core/Kennwort.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(Kennwort, HashVerifiesOnlyItsOwnPasswordAndIsSalted)
{
    // The iteration count passed here appears as the stored form's second field.
    const QString h = Kennwort::hash(QStringLiteral("Geheim-ä"), 1000);
    ASSERT_TRUE(h.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(h.contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(Kennwort::pruefen(QStringLiteral("Geheim-ä"), h));
    EXPECT_FALSE(Kennwort::pruefen(QStringLiteral("geheim-ä"), h)) << "hashed passwords are case-sensitive";
    EXPECT_FALSE(Kennwort::pruefen(QString(), h));
    EXPECT_NE(Kennwort::hash(QStringLiteral("Geheim-ä"), 1000), h) << "each hash has its own salt";
}

TEST(Kennwort, MalformedStoredFormsNeverMatch)
{
    const QString gut = Kennwort::hash(QStringLiteral("x"), 1000);
    // teile[2] and teile[3] are the two encoded fields after the scheme and the iteration count.
    // They are reused to build stored forms that differ from a good one in a single part.
    const QStringList teile = gut.split(u'$');
    struct Fall
    {
        const char* name;
        QString gespeichert;
    };
    const Fall faelle[] = {
        {"empty", QString()},
        {"plain text", QStringLiteral("x")},
        {"other scheme", QStringLiteral("md5$1000$") + teile[2] + u'$' + teile[3]},
        {"zero iterations", QStringLiteral("pbkdf2-sha256$0$") + teile[2] + u'$' + teile[3]},
        {"absurd iterations", QStringLiteral("pbkdf2-sha256$2000000000$") + teile[2] + u'$' + teile[3]},
        {"broken base64", QStringLiteral("pbkdf2-sha256$1000$@@@$") + teile[3]},
        {"short hash", QStringLiteral("pbkdf2-sha256$1000$") + teile[2] + QStringLiteral("$AAAA")},
        {"extra field", gut + QStringLiteral("$x")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(Kennwort::pruefen(QStringLiteral("x"), f.gespeichert));
    }
}

TEST(Kennwort, ServicePasswordIsDailyAndNeedsAKey)
{
    const QDate tag(2026, 12, 12);
    const QString p = Kennwort::Servicekennwort("schluessel", tag);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{16}$")).match(p).hasMatch()) << p.toStdString();
    EXPECT_EQ(Kennwort::Servicekennwort("schluessel", tag), p);
    EXPECT_NE(Kennwort::Servicekennwort("schluessel", tag.addDays(1)), p);
    EXPECT_NE(Kennwort::Servicekennwort("anderer", tag), p);
    // An empty key yields an empty password, so no service login can match.
    EXPECT_TRUE(Kennwort::Servicekennwort({}, tag).isEmpty()) << "no key: no service login";
}

} // namespace
