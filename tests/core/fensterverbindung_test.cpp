#include "core/Datenbank.h"

#include "support/TestHome.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Two windows of one kind open at the same time each work on a connection of their own, and a
// connection goes with its window: a name left registered would keep the database file open.
TEST(Fensterverbindung, EachWindowHasItsOwnConnectionThatGoesWithIt)
{
    TestHome home;
    QString erste;
    QString zweite;
    {
        EigeneVerbindung a(QStringLiteral("frmTest"));
        EigeneVerbindung b(QStringLiteral("frmTest"));
        erste = a.name();
        zweite = b.name();
        EXPECT_NE(erste, zweite);
        ASSERT_TRUE(a.db().isOpen());
        EXPECT_TRUE(QSqlDatabase::contains(zweite));
        QSqlQuery q(a.db());
        EXPECT_TRUE(q.exec(QStringLiteral("select 1")));
    }
    EXPECT_FALSE(QSqlDatabase::contains(erste));
    EXPECT_FALSE(QSqlDatabase::contains(zweite));
}

} // namespace
