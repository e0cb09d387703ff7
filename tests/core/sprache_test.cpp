/*
 * Tests language support. Sprachtext looks a key up in the .MLS file of the language held in
 * G().cfg.Sprache, a code padded to three characters, and counts each empty answer in
 * Sprache::fehlendeTexte. Sprache::waehlen reads ZEMBRA.INI at start and sets the code, the
 * display name and the language file path. It records one error dialog in exactly the shown cases
 * where no display name is found. SprachID_lesen finds the row of the current code in the Sprachen
 * table and stores its id in G().cfg.SprachID.
 */
#include "core/Sprache.h"

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "support/TestHome.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class SprachtextTest : public ::testing::Test
{
protected:
    TestHome home{false};

    void SetUp() override
    {
        // The German file is named in upper case and the English one in lower case, and both are
        // found. Lang holds 600 characters, to check the cut to 511.
        home.writeAnsi(QStringLiteral("ZEMBRA-DE.MLS"),
                       QStringLiteral("[DE]\nMess_Atemwegsdruck=Atemwegsdruck\nLeer=\nLang=%1\nUmlaut=Prüfung\n")
                           .arg(QString(600, u'x')));
        home.writeAnsi(QStringLiteral("zembra-en.mls"), QStringLiteral("[EN]\nMESS_ATEMWEGSDRUCK=Airway pressure\n"));
        // The code carries a trailing space, padded to three characters.
        G().cfg.Sprache = QStringLiteral("DE ");
    }
};

TEST_F(SprachtextTest, KeysAndTheirEdges)
{
    struct Fall
    {
        const char* name;
        const char* schluessel;
        QString erwartet;
    };
    // The "other letter case" case shows that keys match regardless of case. A missing key and an
    // empty value both give an empty text.
    const Fall faelle[] = {
        {"present", "Mess_Atemwegsdruck", QStringLiteral("Atemwegsdruck")},
        {"other letter case", "MESS_Atemwegsdruck", QStringLiteral("Atemwegsdruck")},
        {"cut to 511", "Lang", QString(511, u'x')},
        {"Windows-1252 text", "Umlaut", QStringLiteral("Prüfung")},
        {"missing key", "Gibt_es_nicht", QString()},
        {"empty value", "Leer", QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int vorher = Sprache::fehlendeTexte();
        EXPECT_EQ(Sprachtext(QString::fromLatin1(f.schluessel)), f.erwartet);
        // The counter rises by exactly one when the answer is empty and stays put otherwise.
        EXPECT_EQ(Sprache::fehlendeTexte() - vorher, f.erwartet.isEmpty() ? 1 : 0) << "one beep per empty text";
    }
}

TEST_F(SprachtextTest, SeesALanguageSwitchAndAnEditedFile)
{
    // The lookup must follow a change of language and an edit of the file between calls without
    // any reset, so no stale answer may survive.
    EXPECT_EQ(Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("Atemwegsdruck"));
    G().cfg.Sprache = QStringLiteral("EN ");
    EXPECT_EQ(Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("Airway pressure"));
    home.writeAnsi(QStringLiteral("zembra-en.mls"),
                   QStringLiteral("[EN]\nMESS_ATEMWEGSDRUCK=Breathing pressure (new)\n"));
    EXPECT_EQ(Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("Breathing pressure (new)"));
    G().cfg.Sprache = QStringLiteral("FR ");
    // No file exists for FR, so the answer is empty.
    EXPECT_EQ(Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QString()) << "no file";
    G().cfg.Sprache = QStringLiteral("DE ");
    EXPECT_EQ(Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("Atemwegsdruck"));
}

TEST(SpracheWaehlen, StartUpChoice)
{
    struct Fall
    {
        const char* name;
        QString ini;
        QString sprache;
        QString sprachname;
        bool meldung;
        QString datei;
    };
    // Cases: a three-letter code is cut to two and padded ("ENG" to "EN "), and a one-letter code
    // is padded to "E  ". [Global Defaults] is read when [Desktop] has no language. The
    // [AllLanguages] list is read from 1 until the first missing number, so "4=FR" is never
    // reached. A later entry with the same code replaces the name. With no language at all, the
    // code is three spaces and the file name is "ZEMBRA-.MLS".
    const Fall faelle[] = {
        {"code with its entry", QStringLiteral("[Desktop]\nlanguage=DE\n[AllLanguages]\n1=EN    English\n2=DE    Deutsch\n"),
         QStringLiteral("DE "), QStringLiteral("Deutsch"), false, QStringLiteral("ZEMBRA-DE.MLS")},
        {"three letters are cut to two",
         QStringLiteral("[Desktop]\nlanguage=ENG\n[AllLanguages]\n1=ENG   English\n"), QStringLiteral("EN "),
         QString(), true, QStringLiteral("ZEMBRA-EN.MLS")},
        {"default language",
         QStringLiteral("[Global Defaults]\nlanguage=E\n[AllLanguages]\n1=E     Esperanto\n"),
         QStringLiteral("E  "), QStringLiteral("Esperanto"), false, QStringLiteral("ZEMBRA-E.MLS")},
        {"list ends at the first gap",
         QStringLiteral("[Desktop]\nlanguage=FR\n[AllLanguages]\n1=DE    Deutsch\n2=EN    English\n4=FR    Francais\n"),
         QStringLiteral("FR "), QString(), true, QStringLiteral("ZEMBRA-FR.MLS")},
        {"a later entry replaces the name",
         QStringLiteral("[Desktop]\nlanguage=DE\n[AllLanguages]\n1=DE    Deutsch\n2=DE    Deutsch (CH)\n"),
         QStringLiteral("DE "), QStringLiteral("Deutsch (CH)"), false, QStringLiteral("ZEMBRA-DE.MLS")},
        {"no language at all", QStringLiteral("[Desktop]\nUserlogin=0\n"), QStringLiteral("   "), QString(), true,
         QStringLiteral("ZEMBRA-.MLS")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case gets a fresh TestHome, and the dialog count below is checked per case.
        TestHome home(false);
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), f.ini);
        Sprache::waehlen();
        EXPECT_EQ(G().cfg.Sprache, f.sprache);
        EXPECT_EQ(G().cfg.Sprachname, f.sprachname);
        EXPECT_EQ(Sprache::Sprachdatei(), home.file(f.datei));
        ASSERT_EQ(Dialoge::aufrufe().size(), f.meldung ? 1u : 0u);
        if (f.meldung) {
            EXPECT_EQ(Dialoge::aufrufe().front().text, QStringLiteral("Missing Zembra.mls-File for language support."));
            EXPECT_EQ(Dialoge::aufrufe().front().titel, QStringLiteral("ERROR"));
            EXPECT_EQ(Dialoge::aufrufe().front().symbol, Dialoge::Symbol::Fehler);
        }
    }
}

TEST(SprachIDLesen, RowOfTheCodeOrZero)
{
    TestHome home;
    QSqlDatabase db = DB_oeffnen(QStringLiteral("sprachid"));
    // Builds the tables, so that Sprachen exists for the insert below.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    QSqlQuery q(db);
    // 'DE' is stored unpadded and 'EN ' padded, yet both are found from the padded codes. The
    // doubled quote in 'x''' stores the text x', which tests a code containing a quote.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into Sprachen (spid, bez, iso) values (1, 'Deutsch', 'DE'), "
                                      "(2, 'English', 'EN '), (3, 'Quote', 'x''')")));
    struct Fall
    {
        const char* sprache;
        int16_t erwartet;
    };
    const Fall faelle[] = {{"DE ", 1}, {"EN ", 2}, {"FR ", 0}, {"x' ", 3}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sprache);
        // SprachID is reset before each case, so a value from the previous case cannot carry into
        // the check. The call returns true even when no row matches, as with FR.
        G().cfg.SprachID = 0;
        G().cfg.Sprache = QString::fromLatin1(f.sprache);
        EXPECT_TRUE(SprachID_lesen(db));
        EXPECT_EQ(G().cfg.SprachID, f.erwartet);
    }
    // Releases the query and the handle before the connection is closed by name.
    q = QSqlQuery();
    db = QSqlDatabase();
    DB_schliessen(QStringLiteral("sprachid"));
}

} // namespace
