/*
 * Checks helper functions: how Feldtext, Feldid and Feldzahl turn field values into text or
 * numbers, the comma-to-point conversions, Eigentuemer_Name and Adresse_anlegen on a test
 * database, Datei_existiert, Form_geladen and Log_schreiben. Tests whose result depends on the
 * number form run in DeutschesSystem. That fixture sets the German-Germany locale in SetUp and
 * restores the locale it saw at construction in TearDown.
 */
#include "core/Hilfsfunktionen.h"

#include "core/Datenbank.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DeutschesSystem : public ::testing::Test
{
protected:
    QLocale vorher;
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(vorher); }
};

using Feldtext_ = DeutschesSystem;
TEST_F(Feldtext_, NullEmptyAndNumbers)
{
    struct Fall
    {
        const char* name;
        QVariant wert;
        int16_t mark;
        QString erwartet;
    };
    // A typed but null QVariant stands for Null and a default QVariant stands for Empty. With mark
    // 0 both give an empty text; with mark 1 they give their name. Numbers take the German decimal
    // comma, but whole values, whether qint64 or double, print without group separators.
    const Fall faelle[] = {
        {"Null, mark 0", QVariant(QMetaType(QMetaType::QString)), 0, QString()},
        {"Null, mark 1", QVariant(QMetaType(QMetaType::Double)), 1, QStringLiteral("Null")},
        {"Empty, mark 0", QVariant(), 0, QString()},
        {"Empty, mark 1", QVariant(), 1, QStringLiteral("Empty")},
        {"decimal comma", QVariant(12.5), 0, QStringLiteral("12,5")},
        {"id without separators", QVariant(qint64(123000001)), 0, QStringLiteral("123000001")},
        {"whole double", QVariant(123000001.0), 0, QStringLiteral("123000001")},
        {"text as it is", QVariant(QStringLiteral("a,b")), 0, QStringLiteral("a,b")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Feldtext(f.wert, f.mark), f.erwartet);
    }
}

// A key column as the window keeps its regulator: plain digits, whatever the setting writes
// ("٤٤٤٤٤٤٠٠٠٠٠٨" was read back as 0); the value of a number column likewise.
TEST(Feldid, PlainDigitsUnderEverySetting)
{
    struct Fall
    {
        const char* name;
        QVariant wert;
        QString id;
        std::optional<double> zahl;
    };
    // Feldid yields a key only for a whole value, written in plain ASCII digits. So 2.5 gives no
    // key, yet Feldzahl still reads it as 2.5. Text in other digits is read too: three
    // Arabic-Indic fours give "444".
    const Fall faelle[] = {
        {"Null", QVariant(QMetaType(QMetaType::LongLong)), QString(), std::nullopt},
        {"empty", QVariant(), QString(), std::nullopt},
        {"integer", QVariant(qint64(444444000008)), QStringLiteral("444444000008"), 444444000008.0},
        {"whole double", QVariant(444444000008.0), QStringLiteral("444444000008"), 444444000008.0},
        {"text of digits", QVariant(QStringLiteral("444444000008")), QStringLiteral("444444000008"), 444444000008.0},
        {"text in Arabic digits", QVariant(QStringLiteral(u"\u0664\u0664\u0664")), QStringLiteral("444"), 444.0},
        {"a cycle as text", QVariant(QStringLiteral("3100")), QStringLiteral("3100"), 3100.0},
        {"a fraction is no key", QVariant(2.5), QString(), 2.5},
        {"no number", QVariant(QStringLiteral("abc")), QString(), std::nullopt},
        {"empty text", QVariant(QString()), QString(), std::nullopt},
    };
    const QLocale vorher;
    // These settings include several that write numbers in their own digits, so a key formatted
    // through the locale would not come out as plain digits.
    for (const char* name : {"de_DE", "ar_EG", "bn_BD", "fa_IR", "my_MM"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(name) + ' ' + f.name);
            EXPECT_EQ(Feldid(f.wert), f.id);
            EXPECT_EQ(Feldzahl(f.wert), f.zahl);
        }
    }
    // Restored after the loop; failed EXPECTs do not leave the test, so this line is always
    // reached.
    QLocale::setDefault(vorher);
}

using Kommas = DeutschesSystem;
TEST_F(Kommas, FirstCommaBecomesAPoint)
{
    struct Fall
    {
        const char* name;
        QVariant wert;
        QVariant erwartet;
    };
    // The type is checked as well as the value. A double such as 4.5 comes back as the text "4.5",
    // while an integer stays an integer.
    const Fall faelle[] = {
        {"text with comma", QStringLiteral("4,5"), QStringLiteral("4.5")},
        {"empty text", QString(), QString()},
        {"no comma", QStringLiteral("45"), QStringLiteral("45")},
        {"number on a German system", 4.5, QStringLiteral("4.5")},
        {"whole number stays a number", 45, 45},
        {"two commas: only the first", QStringLiteral("1,2,3"), QStringLiteral("1.2,3")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QVariant r = Komma_zu_Punkt(f.wert);
        EXPECT_EQ(r, f.erwartet);
        EXPECT_EQ(r.metaType(), f.erwartet.metaType());
    }
    EXPECT_EQ(Punkt_statt_Komma(QStringLiteral("0,25")), QStringLiteral("0.25"));
    EXPECT_EQ(Punkt_statt_Komma(QStringLiteral("1.5")), QStringLiteral("1.5"));
    EXPECT_EQ(Punkt_statt_Komma(QStringLiteral("1,5,5")), QStringLiteral("1.5,5"));
}

class DbHilfen : public Datenbanktest
{
protected:
    DbHilfen()
        : Datenbanktest(QStringLiteral("hilfen"))
    {
    }
};

TEST_F(DbHilfen, EigentuemerName)
{
    // Three owners: one with only a Firma, one with first and last name, and one with neither.
    // Device 4 points at an owner id that has no address row.
    sql(QStringLiteral("insert into Adresse (AdressID, Firma, Vorname, Name) values (1000001, 'Tauchbasis', NULL, NULL)"));
    sql(QStringLiteral("insert into Adresse (AdressID, Firma, Vorname, Name) values (1000002, 'Firma', 'Eva', 'Muster')"));
    sql(QStringLiteral("insert into Adresse (AdressID, Firma, Vorname, Name) values (1000003, NULL, NULL, '')"));
    sql(QStringLiteral("insert into Geraete (GeraeteID, EigentuemerID) values (1, 1000001), (2, 1000002), "
                       "(3, 1000003), (4, 999)"));
    struct Fall
    {
        const char* name;
        QVariant id;
        QString text1, text2, erwartet;
    };
    // text2, when set, is returned without looking at the id, even when the id is no number.
    // Otherwise text1 is returned. Only when both are empty is the owner looked up through the
    // device's EigentuemerID, with the id accepted as an int, numeric text or double.
    const Fall faelle[] = {
        {"text2 wins without a query", QStringLiteral("kein Wert"), QStringLiteral("t1"), QStringLiteral("t2"),
         QStringLiteral("t2")},
        {"then text1", 1, QStringLiteral("t1"), QString(), QStringLiteral("t1")},
        {"owner without name gives Firma", 1, {}, {}, QStringLiteral("Tauchbasis")},
        {"owner with name", QStringLiteral("2"), {}, {}, QStringLiteral("Eva Muster")},
        {"no name and no Firma", 3.0, {}, {}, QString()},
        {"owner row missing", 4, {}, {}, QString()},
        {"non-numeric id", QStringLiteral("1; drop table Adresse"), {}, {}, QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QSqlError fehler;
        EXPECT_EQ(Eigentuemer_Name(f.id, f.text1, f.text2, &fehler), f.erwartet);
        // Every case, including those with missing rows or a non-numeric id, must leave the error
        // invalid.
        EXPECT_FALSE(fehler.isValid());
    }
}

TEST_F(DbHilfen, AdresseAnlegenInsertsOnceAndReportsADuplicate)
{
    // The first insert returns an invalid error. The second, with the same AdressID, returns a
    // valid one, so a duplicate is reported through the return value. The apostrophe in the name
    // must survive the insert unchanged.
    EXPECT_FALSE(Adresse_anlegen(QStringLiteral("O'Brien"), 1000007).isValid());
    EXPECT_TRUE(Adresse_anlegen(QStringLiteral("Zweiter"), 1000007).isValid());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select Name, created_date, updated_date from Adresse where AdressID=1000007")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("O'Brien"));
    // created_date is stored as "yyyy-mm-dd hh:mm:ss" text and equals updated_date on a new row.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(q.value(1).toString())
                    .hasMatch());
    EXPECT_EQ(q.value(1), q.value(2));
}

TEST(DateiUndFenster, DateiExistiert)
{
    TestHome home;
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(home.file(QStringLiteral("Sbrief.DOC"))).open(QIODevice::WriteOnly);
    QDir(home.path()).mkdir(QStringLiteral("Ordner"));
    EXPECT_TRUE(Datei_existiert(home.file(QStringLiteral("Sbrief.DOC"))));
    // The lowercase name of an uppercase file still counts, so the lookup ignores letter case. A
    // directory does not count as a file.
    EXPECT_TRUE(Datei_existiert(home.file(QStringLiteral("sbrief.doc"))));
    EXPECT_FALSE(Datei_existiert(home.file(QStringLiteral("Ordner"))));
    EXPECT_FALSE(Datei_existiert(home.file(QStringLiteral("fehlt.doc"))));
    EXPECT_FALSE(Datei_existiert(QString()));
}

TEST(DateiUndFenster, FormGeladenComparesCase)
{
    // Only the object name of a top-level window or of an MDI subwindow's widget counts, and the
    // comparison is case-sensitive.
    EXPECT_FALSE(Form_geladen(QStringLiteral("frmchecklists")));
    auto fenster = std::make_unique<QWidget>();
    fenster->setObjectName(QStringLiteral("frmchecklists"));
    EXPECT_TRUE(Form_geladen(QStringLiteral("frmchecklists")));
    EXPECT_FALSE(Form_geladen(QStringLiteral("frmCheckLists")));

    QMdiArea mdi;
    auto* kind = new QWidget;
    kind->setObjectName(QStringLiteral("frmPruef"));
    mdi.addSubWindow(kind);
    EXPECT_TRUE(Form_geladen(QStringLiteral("frmPruef")));
    // A control of that name is not a window.
    auto* knopf = new QWidget(fenster.get());
    knopf->setObjectName(QStringLiteral("cmdOK"));
    EXPECT_FALSE(Form_geladen(QStringLiteral("cmdOK")));
}

using LogTest = DeutschesSystem;
TEST_F(LogTest, LinesInCallOrderWithDateAndCrLf)
{
    TestHome home;
    ASSERT_TRUE(Log_schreiben(QStringLiteral("erste")));
    ASSERT_TRUE(Log_schreiben(QStringLiteral("zweite gelöscht")));
    const QString text = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
    // Each line holds the date as dd.mm.yyyy, the time, one blank, the text and then CR LF, in the
    // order of the calls. The umlaut shows that the text is written as UTF-8.
    const QRegularExpression zeile(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d erste\\r\\n"
                       "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d zweite gelöscht\\r\\n$"));
    EXPECT_TRUE(zeile.match(text).hasMatch()) << text.toStdString();
}

// On a system without regional settings the log's date followed the interface language and
// changed its form mid-file after a change of language.
TEST(LogOhneRegionaleinstellung, OneFormWhateverTheInterfaceLanguage)
{
    TestHome home;
    const QLocale vorher;
    // The C locale has no regional date form of its own.
    QLocale::setDefault(QLocale::c());
    for (const char* sprache : {"DE ", "EN ", "FR "}) {
        G().cfg.Sprache = QString::fromLatin1(sprache);
        ASSERT_TRUE(Log_schreiben(QString::fromLatin1(sprache).trimmed()));
    }
    QLocale::setDefault(vorher);
    const QString text = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
    // All three lines must carry the same day-first form, whichever language was set when each was
    // written.
    const QRegularExpression zeile(QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d (DE|EN|FR)\\r\\n){3}$"));
    EXPECT_TRUE(zeile.match(text).hasMatch()) << text.toStdString();
}

TEST(LogFehler, UnwritableLogDoesNotStopTheCaller)
{
    TestHome home;
    // A directory that does not exist makes the log unwritable; Log_schreiben must report false
    // and return to the caller.
    G().Programmpfad = home.file(QStringLiteral("gibt/es/nicht/"));
    EXPECT_FALSE(Log_schreiben(QStringLiteral("verloren")));
}

} // namespace
