/*
 * Checks Programmverzeichnis::einrichten on a test home. It must add missing default files without
 * overwriting existing ones, merge new keys into an older language file while keeping its texts,
 * and treat files of another letter case as present. It must also install help pages whose links
 * resolve. Two tests read the shipped language files: one requires each key once and the same key
 * set in both, the other requires every key the sources pass literally to Sprachtext.
 */
#include "core/Programmverzeichnis.h"

#include "core/Einstellungsdatei.h"

#include "support/TestHome.h"

#include "platform/ProfileFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(Programmverzeichnis, FillsMissingDefaultsAndKeepsExistingFiles)
{
    TestHome home(false);
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[AD]\nTyp=0\n"));
    ASSERT_TRUE(Programmverzeichnis::einrichten(home.path()));
    // The INI's own entry is kept rather than replaced with the default.
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), QByteArray("[AD]\r\nTyp=0\r\n"));
    for (const char* f : {"ZEMBRA-DE.MLS", "ZEMBRA-EN.MLS", "OEM.gif"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(QFile::exists(home.file(QString::fromLatin1(f))));
    }
}

TEST(Programmverzeichnis, OlderLanguageFileGetsTheNewKeysAndKeepsItsTexts)
{
    TestHome home(false);
    home.writeAnsi(QStringLiteral("ZEMBRA-DE.MLS"), QStringLiteral("[DE]\nKalib=Eigene Übersetzung\n"));
    ASSERT_TRUE(Programmverzeichnis::einrichten(home.path()));
    const ProfileDocument doc = ProfileDocument::parse(home.read(QStringLiteral("ZEMBRA-DE.MLS")));
    EXPECT_EQ(doc.value(QStringLiteral("DE"), QStringLiteral("Kalib")), QStringLiteral("Eigene Übersetzung"));
    // Msgbox10 is absent from the file written above, so its presence shows that the default's
    // keys were merged in.
    EXPECT_TRUE(doc.value(QStringLiteral("DE"), QStringLiteral("Msgbox10")).has_value());
}

// A key written twice gives one of two texts, depending on which the reader keeps; each shipped
// language file holds every key once, and both hold the same keys.
TEST(Programmverzeichnis, ShippedLanguageFilesHoldEachKeyOnce)
{
    TestHome home(false);
    ASSERT_TRUE(Programmverzeichnis::einrichten(home.path()));
    QMap<QString, QStringList> schluessel;
    for (const QString& datei : {QStringLiteral("ZEMBRA-DE.MLS"), QStringLiteral("ZEMBRA-EN.MLS")}) {
        QStringList& k = schluessel[datei];
        // Any line with "=" after its first character that is not a ";" comment counts as a key.
        // Section headers have no "=", and keys are compared without their section.
        for (const QByteArray& zeile : home.read(datei).split('\n')) {
            const qsizetype gleich = zeile.indexOf('=');
            if (gleich > 0 && !zeile.startsWith(';'))
                k << QString::fromLatin1(zeile.left(gleich)).trimmed();
        }
        QStringList doppelt;
        for (const QString& s : k)
            if (k.count(s) > 1 && !doppelt.contains(s))
                doppelt << s;
        EXPECT_TRUE(doppelt.isEmpty()) << datei.toStdString() << ": " << doppelt.join(u' ').toStdString();
    }
    QStringList de = schluessel.value(QStringLiteral("ZEMBRA-DE.MLS"));
    QStringList en = schluessel.value(QStringLiteral("ZEMBRA-EN.MLS"));
    de.sort();
    en.sort();
    // Sorted before comparing, so only the sets of keys must agree, not their order.
    EXPECT_EQ(de, en);
}

// The help arrives in the program directory with a page per language for each topic of its
// start page, and no link of a help page leads to a page that is not there.
TEST(Programmverzeichnis, HelpPagesArriveAndTheirLinksResolve)
{
    TestHome home(false);
    ASSERT_TRUE(Programmverzeichnis::einrichten(home.path()));
    const QDir hilfe(home.file(QStringLiteral("hilfe")));
    ASSERT_TRUE(QFile::exists(hilfe.filePath(QStringLiteral("index.htm"))));
    // Captures relative targets only. A value containing ":" or "#" is not matched at all, so
    // external links and links with a fragment are skipped.
    static const QRegularExpression verweis(QStringLiteral("href=\"([^\"#:]+)\""));
    int seiten = 0;
    QDirIterator it(hilfe.path(), {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString seite = it.next();
        ++seiten;
        QFile f(seite);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("charset=utf-8"))) << seite.toStdString();
        for (auto m = verweis.globalMatch(text); m.hasNext();) {
            // A target is resolved against the directory of the page that holds it.
            const QString ziel = QFileInfo(seite).dir().filePath(m.next().captured(1));
            EXPECT_TRUE(QFile::exists(ziel)) << seite.toStdString() << " -> " << ziel.toStdString();
        }
    }
    for (const char* sprache : {"de", "en"})
        for (const char* thema : {"hauptfenster", "messung", "benutzer", "einstellungen", "browser"})
            EXPECT_TRUE(QFile::exists(hilfe.filePath(QStringLiteral("%1/%2.htm").arg(QLatin1String(sprache),
                                                                                      QLatin1String(thema)))))
                << sprache << "/" << thema;
    // Eleven is index.htm plus the ten language and topic pages checked above, so no further page
    // may be present anywhere below hilfe.
    EXPECT_EQ(seiten, 11);
}

// Every text key written literally in the code must be in both shipped language files.
TEST(Sprachdateien, HoldEveryKeyTheCodeUses)
{
    // Sprachtext(QStringLiteral("Key")) and Sprachtext(cond ? QStringLiteral("A") : QStringLiteral("B")).
    static const QRegularExpression aufruf(QStringLiteral(
        "Sprachtext\\(\\s*(?:[\\w.!>-]+\\s*\\?\\s*)?QStringLiteral\\(\"([^\"]+)\"\\)"
        "(?:\\s*:\\s*QStringLiteral\\(\"([^\"]+)\"\\))?"));
    // Only literal keys are collected, including both branches of a condition made of word
    // characters, dots, "!", ">" or "-". Keys built at run time are not found.
    QStringList schluessel;
    QDirIterator it(QStringLiteral(ZEMBRA_SOURCES), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = aufruf.globalMatch(text); m.hasNext();) {
            const auto treffer = m.next();
            schluessel << treffer.captured(1);
            if (treffer.hasCaptured(2))
                schluessel << treffer.captured(2);
        }
    }
    // Fails when nothing was found, since the loop below would otherwise pass without checking
    // anything.
    ASSERT_FALSE(schluessel.isEmpty());
    for (const char* sprache : {"DE", "EN"}) {
        QFile f(QStringLiteral(ZEMBRA_RESOURCES "/defaults/ZEMBRA-%1.MLS").arg(QLatin1String(sprache)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const ProfileDocument doc = ProfileDocument::parse(f.readAll());
        for (const QString& k : schluessel) {
            const auto v = doc.value(QLatin1String(sprache), k);
            // A key that is present with an empty text fails just as a missing one does.
            EXPECT_TRUE(v && !v->isEmpty()) << sprache << ": " << k.toStdString();
        }
    }
}

TEST(Programmverzeichnis, FilesOfAnotherLetterCaseCountAsPresent)
{
    // A settings file copied over as zembra.ini got a default ZEMBRA.INI beside it, and the
    // program then read the default instead of the installation's own file.
    TestHome home(false);
    home.writeAnsi(QStringLiteral("zembra.ini"), QStringLiteral("[AD]\nTyp=0\n"));
    home.writeAnsi(QStringLiteral("Zembra-De.mls"), QStringLiteral("[DE]\nKalib=eigen\n"));
    ASSERT_TRUE(Programmverzeichnis::einrichten(home.path()));
    // No default uppercase file is created beside the lowercase one, while the English file, which
    // had no counterpart, still is.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("ZEMBRA.INI"))));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("ZEMBRA-DE.MLS"))));
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("ZEMBRA-EN.MLS"))));
    // The setting comes from the lowercase file that was already there.
    EXPECT_EQ(INI_lesen(QStringLiteral("AD"), QStringLiteral("Typ"), {}), QStringLiteral("0"));
    const ProfileDocument de = ProfileDocument::parse(home.read(QStringLiteral("Zembra-De.mls")));
    EXPECT_EQ(de.value(QStringLiteral("DE"), QStringLiteral("Kalib")), QStringLiteral("eigen"));
    EXPECT_TRUE(de.value(QStringLiteral("DE"), QStringLiteral("Msgbox10")).has_value()) << "new keys go into it";
}

TEST(Programmverzeichnis, ZembraHomeWins)
{
    TestHome home(false);
    // pfad() must give the test home's directory.
    EXPECT_EQ(Programmverzeichnis::pfad(), home.path());
}

} // namespace
