/*
 * Checks a profile (INI-style) reader and writer at two levels. ProfileDocument parses bytes into
 * sections and keys, answers lookups, edits in memory, and gives bytes back through serialize.
 * ProfileFile reads or writes one key straight from a path, through a sized buffer, in a
 * single-byte encoding. The tests pin down the lookup rules and the byte-exact keeping of
 * untouched lines. They also check that files in another encoding are left alone and what error
 * text a refused write gives. Each ProfileFile test works in its own TestHome directory.
 */
#include "platform/ProfileFile.h"

#include "support/TestHome.h"

#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

namespace {

// The second header differs from the first only in case, and AD holds one key twice in different
// case; the rows below expect DE for Language, so the earlier entry is the one a lookup returns.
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
    // One lookup per row: want is nullopt when the key must be absent, and an empty QString when
    // it must be present with no text.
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
        // Presence is compared first, so a missing key never reaches the dereference below.
        ASSERT_EQ(v.has_value(), r.want.has_value());
        if (v) {
            EXPECT_EQ(*v, *r.want);
        }
    }
}

TEST(ProfileDocument, WritingKeepsEveryOtherLine)
{
    // Lookups ignore case, so "a"/"X" rewrites the existing x line and keeps its spelling; z goes
    // after A's last key, before the blank line; C is new and is appended after a blank separator
    // line.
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
    // The Long value has 600 characters, more than the read buffer holds.
    home.writeAnsi(QStringLiteral("t.ini"),
                   QStringLiteral("[S]\nLong=") + QString(600, u'x') + QStringLiteral("\nEmpty=\nUml=Prüfung\n"));
    // Cut to 511 characters, one less than the buffer; readRaw below with 64 gives 63 the same
    // way.
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Long"), {}).size(), 511);
    // For read an empty value counts as unset and yields the default, although ProfileDocument
    // reports it as present.
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Empty"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    // The umlaut survives the round trip through the file's single-byte encoding.
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("S"), QStringLiteral("Uml"), {}), QStringLiteral("Prüfung"));
    EXPECT_EQ(ProfileFile::readRaw(ini, QStringLiteral("S"), QStringLiteral("Long"), 64).size(), 63);
}

TEST(ProfileFile, WriteCreatesFileAndKeepsAnsi)
{
    TestHome home(false);
    const QString ini = home.file(QStringLiteral("new.ini"));
    ASSERT_TRUE(ProfileFile::write(ini, QStringLiteral("Desktop"), QStringLiteral("St"), QStringLiteral("Grüße")));
    // The file gets CRLF breaks, and each non-ASCII letter is stored as a single byte.
    EXPECT_EQ(home.read(QStringLiteral("new.ini")), QByteArray("[Desktop]\r\nSt=Gr\xFC\xDF" "e\r\n"));
    // Section and key are found in lower case against the spelling they were written with.
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("desktop"), QStringLiteral("st"), {}), QStringLiteral("Grüße"));
}

TEST(ProfileFile, LineBreaksInAValueCannotAddKeys)
{
    // A value with line breaks was written as it stood and became keys of its own.
    TestHome home(false);
    const QString ini = home.file(QStringLiteral("z.ini"));
    // The value holds a bare \n, a \r\n pair and a bare \r.
    ASSERT_TRUE(ProfileFile::write(ini, QStringLiteral("Desktop"), QStringLiteral("Buffer"),
                                   QStringLiteral("/data\n[Desktop]\nConnect=/tmp/x.db\r\nUserlogin=0\rEnde")));
    // None of the pieces between the breaks becomes a key of its own.
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("Desktop"), QStringLiteral("Connect"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("none")),
              QStringLiteral("none"));
    // Each break, the two-character \r\n included, reads back as a backslash followed by a slash:
    // "x.db\r\nUserlogin" becomes "x.db\/Userlogin".
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("Desktop"), QStringLiteral("Buffer"), {}),
              QStringLiteral("/data\\/[Desktop]\\/Connect=/tmp/x.db\\/Userlogin=0\\/Ende"));
}

TEST(ProfileFile, FileNameIgnoresCase)
{
    TestHome home(false);
    // Written under a lower-case name, then read through an upper-case one.
    home.writeAnsi(QStringLiteral("zembra.ini"), QStringLiteral("[A]\nk=v\n"));
    EXPECT_EQ(ProfileFile::read(home.file(QStringLiteral("ZEMBRA.INI")), QStringLiteral("A"), QStringLiteral("k"), {}),
              QStringLiteral("v"));
}

} // namespace

// Writing one key rewrote every line with the file's usual line break and added one after a
// last line that had none, so a file edited elsewhere changed in lines nobody touched.
TEST(ProfileDocument, OtherLinesKeepTheirOwnLineBreaks)
{
    // Mixes CRLF and LF breaks, holds one non-ASCII byte and ends without a final break.
    const QByteArray datei("[A]\r\nx=1\ny=\xe4\r\n[B]\nz=3");
    ProfileDocument doc = ProfileDocument::parse(datei);
    // Parsing and serializing without an edit gives back the very same bytes.
    EXPECT_EQ(doc.serialize(), datei);
    doc.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    // The edited line keeps its own LF break, and every other line is untouched.
    EXPECT_EQ(doc.serialize(), QByteArray("[A]\r\nx=2\ny=\xe4\r\n[B]\nz=3"));
    doc.setValue(QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("4"));
    // The new key in B goes after z: the last line first gains a CRLF break, and the added line
    // ends in CRLF too.
    EXPECT_EQ(doc.serialize(), QByteArray("[A]\r\nx=2\ny=\xe4\r\n[B]\nz=3\r\nw=4\r\n"));
}

namespace {

// Builds a UTF-16 file image: the optional two bytes FF FE as byte-order mark, then each code unit
// of text copied as it lies in memory, two bytes per character.
QByteArray utf16(const QString& text, bool bom)
{
    QByteArray b = bom ? QByteArray("\xFF\xFE") : QByteArray();
    b += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return b;
}

} // namespace

TEST(ProfileFile, FileInAnotherEncodingReadsEmptyAndIsNeverRewritten)
{
    // Read as Windows-1252 a UTF-16 file gave no keys, and the next write replaced it by a file
    // holding only that key and the old bytes garbled.
    for (bool bom : {true, false}) {
        SCOPED_TRACE(bom ? "with byte-order mark" : "without");
        TestHome home(false);
        const QString pfad = home.file(QStringLiteral("ZEMBRA.INI"));
        const QByteArray bytes = utf16(QStringLiteral("[Desktop]\r\nPSI=-1\r\n"), bom);
        {
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The encoding is detected with and without the mark.
        EXPECT_EQ(ProfileFile::foreignEncodingOf(pfad), QStringLiteral("UTF-16"));
        // Read finds no key in such a file and returns the default.
        EXPECT_EQ(ProfileFile::read(pfad, QStringLiteral("Desktop"), QStringLiteral("PSI"), QStringLiteral("d")),
                  QStringLiteral("d"));
        QString fehler;
        // The write is refused, its error names the encoding, and the file keeps its bytes
        // exactly.
        EXPECT_FALSE(ProfileFile::write(pfad, QStringLiteral("Desktop"), QStringLiteral("PSI"), QStringLiteral("0"), &fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("UTF-16"))) << fehler.toStdString();
        EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), bytes);
    }
    // Single-byte text with a non-ASCII letter is not foreign; an empty result means no other
    // encoding was found.
    EXPECT_EQ(ProfileFile::foreignEncoding("[Desktop]\r\nName=M\xFCller\r\n"), QString());
}

TEST(ProfileFile, FailedWriteNamesTheSystemsReasonAndKeepsTheFile)
{
    // A write that the disk refused reported "Unknown error". A file size limit refuses it the
    // way a full disk does.
    TestHome home(false);
    const QString pfad = home.file(QStringLiteral("ZEMBRA.INI"));
    // This first write produces a 10-byte file, under the limit set below, and gives the bytes to
    // compare against.
    ASSERT_TRUE(ProfileFile::write(pfad, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    const QByteArray vorher = home.read(QStringLiteral("ZEMBRA.INI"));
    rlimit alt{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with the
    // signal ignored, the write fails with EFBIG instead.
    const auto altesSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit klein = alt;
    // 64 bytes leave room for the existing file but not for the 200-character value written next.
    klein.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &klein), 0);
    QString fehler;
    const bool ok = ProfileFile::write(pfad, QStringLiteral("A"), QStringLiteral("lang"), QString(200, u'x'), &fehler);
    // Limit and signal handler are restored before any check, so a failing expectation cannot
    // leave later tests under the limit.
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altesSignal);
    EXPECT_FALSE(ok);
    // The error carries the system's own message for EFBIG, and the file on disk is unchanged.
    EXPECT_TRUE(fehler.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << fehler.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), vorher);
}
