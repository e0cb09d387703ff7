#include "platform/ProfileFile.h"

#include "support/TestHome.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const char* kSample = "[Desktop]\r\n"
                      "Language = DE \r\n"
                      "Empty=\r\n"
                      "Quoted=\"  x  \"\r\n"
                      "\r\n"
                      "[desktop]\r\n"
                      "Language=EN\r\n"
                      "[AD]\r\n"
                      "Typ=1\r\n"
                      "typ=0\r\n";

TEST(ProfileDocument, ReadsWithProfileRules)
{
    const ProfileDocument doc = ProfileDocument::parse(kSample);
    struct Row
    {
        const char* name;
        const char* section;
        const char* key;
        std::optional<QString> want;
    };
    const Row rows[] = {
        {"blanks around names and values are ignored", "Desktop", "Language", QStringLiteral("DE")},
        {"section and key ignore case", "DESKTOP", "language", QStringLiteral("DE")},
        {"first duplicate key wins", "ad", "TYP", QStringLiteral("1")},
        {"quotes are stripped", "Desktop", "Quoted", QStringLiteral("  x  ")},
        {"empty value is present but empty", "Desktop", "Empty", QString()},
        {"missing key", "Desktop", "Nope", std::nullopt},
        {"missing section", "Nope", "Language", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto v = doc.value(QString::fromLatin1(r.section), QString::fromLatin1(r.key));
        ASSERT_EQ(v.has_value(), r.want.has_value());
        if (v) {
            EXPECT_EQ(*v, *r.want);
        }
    }
}

TEST(ProfileDocument, WritingKeepsEveryOtherLine)
{
    ProfileDocument doc = ProfileDocument::parse("; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    doc.setValue(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("5"));
    doc.setValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("7"));
    doc.setValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("9"));
    EXPECT_EQ(doc.serialize(), QByteArray("; comment\r\n[A]\r\nx=5\r\nz=7\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=9\r\n"));
}

TEST(ProfileFile, ReadCutsToBufferAndEmptyGivesDefault)
{
    TestHome home(false);
    const QString ini = home.file(QStringLiteral("t.ini"));
    home.writeAnsi(QStringLiteral("t.ini"),
                   QStringLiteral("[S]\nLong=") + QString(600, u'x') + QStringLiteral("\nEmpty=\nUml=Prüfung\n"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Long"), {}).size(), 511);
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Empty"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Uml"), {}), QStringLiteral("Prüfung"));
    EXPECT_EQ(ProfileFile::readRaw(ini, QStringLiteral("S"), QStringLiteral("Long"), 64).size(), 63);
}

TEST(ProfileFile, WriteCreatesFileAndKeepsAnsi)
{
    TestHome home(false);
    const QString ini = home.file(QStringLiteral("new.ini"));
    ASSERT_TRUE(ProfileFile::write(ini, QStringLiteral("Desktop"), QStringLiteral("St"), QStringLiteral("Grüße")));
    EXPECT_EQ(home.read(QStringLiteral("new.ini")), QByteArray("[Desktop]\r\nSt=Gr\xFC\xDF" "e\r\n"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("desktop"), QStringLiteral("st"), {}), QStringLiteral("Grüße"));
}

TEST(ProfileFile, LineBreaksInAValueCannotAddKeys)
{
    // A value with line breaks was written as it stood and became keys of its own.
    TestHome home(false);
    const QString ini = home.file(QStringLiteral("z.ini"));
    ASSERT_TRUE(ProfileFile::write(ini, QStringLiteral("Desktop"), QStringLiteral("Buffer"),
                                   QStringLiteral("/data\n[Desktop]\nConnect=/tmp/x.db\r\nUserlogin=0\rEnde")));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("Desktop"), QStringLiteral("Connect"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("Desktop"), QStringLiteral("Buffer"), {}),
              QStringLiteral("/data\\/[Desktop]\\/Connect=/tmp/x.db\\/Userlogin=0\\/Ende"));
}

TEST(ProfileFile, FileNameIgnoresCase)
{
    TestHome home(false);
    home.writeAnsi(QStringLiteral("zembra.ini"), QStringLiteral("[A]\nk=v\n"));
    EXPECT_EQ(ProfileFile::read(home.file(QStringLiteral("ZEMBRA.INI")), QStringLiteral("A"), QStringLiteral("k"), {}),
              QStringLiteral("v"));
}

} // namespace

// Writing one key rewrote every line with the file's usual line break and added one after a
// last line that had none, so a file edited elsewhere changed in lines nobody touched.
TEST(ProfileDocument, OtherLinesKeepTheirOwnLineBreaks)
{
    const QByteArray datei("[A]\r\nx=1\ny=\xe4\r\n[B]\nz=3");
    ProfileDocument doc = ProfileDocument::parse(datei);
    EXPECT_EQ(doc.serialize(), datei);
    doc.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    EXPECT_EQ(doc.serialize(), QByteArray("[A]\r\nx=2\ny=\xe4\r\n[B]\nz=3"));
    doc.setValue(QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("4"));
    EXPECT_EQ(doc.serialize(), QByteArray("[A]\r\nx=2\ny=\xe4\r\n[B]\nz=3\r\nw=4\r\n"));
}
