/*
 * Checks that setting up the program directory adds the default language files and image while
 * keeping an existing INI's keys, and that the directory path follows the test home.
 */
#include "app/Programmverzeichnis.h"

#include "support/TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Programmverzeichnis, FillsMissingDefaultsAndKeepsExistingFiles)
{
    TestHome home(false);
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[AD]\nTyp=0\n"));
    ASSERT_TRUE(Programmverzeichnis::einrichten(home.path()));
    // The expected bytes end lines in CR LF where the written text used LF alone.
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), QByteArray("[AD]\r\nTyp=0\r\n"));
    for (const char* f : {"ZEMBRA-DE.MLS", "ZEMBRA-EN.MLS", "OEM.gif"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(QFile::exists(home.file(QString::fromLatin1(f))));
    }
}

TEST(Programmverzeichnis, ZembraHomeWins)
{
    TestHome home(false);
    // pfad() must return the test home's path.
    EXPECT_EQ(Programmverzeichnis::pfad(), home.path());
}

} // namespace
