/*
 * Tests PergRepository against a seeded database. They check how a device's run is expanded from a
 * type's OEM or own checklist under bench and language filters, how a switch of checklist replaces
 * the steps, and how columns are written by index. One test checks that the checklist window, the
 * run's grid and the stored view agree on step order. Each expansion is read back through schritte
 * and compared as pipe-joined column strings.
 */
#include "inspection/PergRepository.h"

#include "inspection/Checklisten.h"
#include "inspection/Pergansicht.h"
#include "support/Testdatenbank.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The station's address ID, which makes its checklists "own"; any other owner counts as OEM.
constexpr qint64 kStation = 100001;

// Checklists of three types for the station 100001 on bench 3, texts in language 2:
// type 50 has an OEM checklist (owner 200000) and an own one; type 60 only the own one;
// type 70 none that passes the filters.
class PergRepo : public Datenbanktest
{
protected:
    // The name passed to Datenbanktest identifies this suite's database.
    PergRepo()
        : Datenbanktest(QStringLiteral("perg"))
    {
    }
    void SetUp() override
    {
        Datenbanktest::SetUp();
        // A fatal failure in the base setup leaves no database to seed.
        if (HasFatalFailure())
            return;
        for (int m : {2, 4, 6, 7, 9})
            sql(QStringLiteral("insert into Methoden (methodenid) values (?)"), {m});
        // method 7 has a German text only
        const QList<QVariantList> msp{{2, 2, "Hose intact?", "", QVariant(), QVariant(), QVariant()},
                                      {4, 2, "Measurement", "Pressure", "Time", QVariant(), QVariant()},
                                      {6, 2, "Regulator ok?", QVariant(), QVariant(), QVariant(), QVariant()},
                                      {9, 2, "Leak test", "Pressure", QVariant(), QVariant(), QVariant()},
                                      {7, 1, "Nur deutsch", QVariant(), QVariant(), QVariant(), QVariant()}};
        // Each row is method, language, text, then the labels for up to four parameters. The label
        // for a parameter is prefixed to its value, so "Pressure" turns Param1 2.5 into "Pressure:
        // 2.5".
        for (const auto& r : msp)
            sql(QStringLiteral("insert into MethodenSP (methodenid, spid, bez, zs_param1, zs_param2, zs_param3, "
                               "zs_param4) values (?, ?, ?, ?, ?, ?, ?)"),
                r);
        // Bench 3 offers methods 2, 4, 6 and 7, and bench 4 offers only method 9, so the bench
        // filter decides which steps survive.
        for (int m : {2, 4, 6, 7})
            sql(QStringLiteral("insert into BaenkeMethoden (bankid, methodenid) values (3, ?)"), {m});
        sql(QStringLiteral("insert into BaenkeMethoden (bankid, methodenid) values (4, 9)"));
        for (int a : {1, 2, 3})
            sql(QStringLiteral("insert into Anweisungen (AnweisungsID) values (?)"), {a});
        // Instruction 1 has text in language 2, instruction 2 only in language 1, and instruction
        // 3 has a NULL text. In the expected rows a NULL text leaves the instruction field empty
        // without dropping the step.
        sql(QStringLiteral("insert into AnweisungenSP (AnweisungsID, spid, bez) values (1, 2, 'Mount the regulator')"));
        sql(QStringLiteral("insert into AnweisungenSP (AnweisungsID, spid, bez) values (2, 1, 'Nur deutsch')"));
        sql(QStringLiteral("insert into AnweisungenSP (AnweisungsID, spid, bez) values (3, 2, NULL)"));
        // PrID, owner, type, step, param1, param2, method, instruction
        const QList<QVariantList> pp{
            {1, 200000, 50, "1", 2.5, QVariant(), 4, 1},
            {2, 200000, 50, "10", QVariant(), QVariant(), 2, 3},
            {3, 300000, 50, "2", QStringLiteral("3,5"), 12, 4, 1},
            {4, 200000, 50, "3", 1, QVariant(), 9, 1},  // the bench lacks the method
            {5, 200000, 50, "4", QVariant(), QVariant(), 2, 2},  // instruction only in German
            {6, 200000, 50, "5", QVariant(), QVariant(), 7, 1},  // method only in German
            {11, kStation, 50, "A", QVariant(), QVariant(), 6, 1},
            {12, kStation, 60, "1", QVariant(), QVariant(), 2, 1},
            {13, kStation, 60, "0", QVariant(), QVariant(), 6, 1},
            {21, 200000, 70, "1", QVariant(), QVariant(), 9, 1},
        };
        // Schritt is text, so the OEM steps "1", "10", "2" sort in that order. PrID 3 stores
        // Param1 as "3,5", which the expansion shows as "3.5".
        for (const auto& r : pp)
            sql(QStringLiteral("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, Param2, "
                               "MethodenID, AnweisungsID) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                r);
        // The preset run with the station's key suffix 41 makes the next key of a new run
        // 100001000042. It also lets the tests check that an empty expansion leaves the row count
        // at 1.
        sql("insert into Perg (PergID, GeraeteID) values (100001000041, 1)");
    }

    // Builds the filter as type, station, language and bench; the defaults are bench 3 and
    // language 2.
    static Checklistenfilter filter(qint64 typid, int bank = 3, int sprache = 2)
    {
        return {typid, kStation, sprache, bank};
    }
    /// "PrID|Schritt|Param1|Param2|bez|Anweisung|Methodenid" of each step in grid order.
    QStringList zeilen(qint64 pergid)
    {
        // The eighth field is column 19, which Spalten_schreiben stores as Messid, and column 9
        // goes to R1. Every expected row ends in 0 because no step has a measurement yet.
        QStringList r;
        const auto s = PergRepository(db).schritte(pergid);
        // A failed read counts as a test failure, and the rows then come out empty.
        EXPECT_TRUE(s.has_value());
        for (const Pergschritt& p : s.value_or(QVector<Pergschritt>{})) {
            QStringList f;
            for (int i : {1, 2, 3, 4, 7, 8, 18, 19})
                f << p.spalten[static_cast<size_t>(i)];
            r << f.join(u'|');
        }
        return r;
    }
};

TEST_F(PergRepo, ExpandsTheChecklistOfTheTypeAsTheFiltersAllow)
{
    struct Fall
    {
        const char* name;
        Checklistenfilter f;
        Checkliste wahl;
        Checkliste gewaehlt;
        QStringList schritte;
    };
    // Type 50 at bench 3 in language 2 drops PrID 4 (method 9 is not at the bench), PrID 5
    // (instruction text only in German) and PrID 6 (method text only in German). PrID 3 of owner
    // 300000 stays, since every owner but the station counts as OEM. PrID 2's NULL instruction
    // text gives an empty field.
    const QStringList oem{QStringLiteral("1|1|Pressure: 2.5||Measurement|Mount the regulator|4|0"),
                          QStringLiteral("2|10|||Hose intact?||2|0"),
                          QStringLiteral("3|2|Pressure: 3.5|Time: 12|Measurement|Mount the regulator|4|0")};
    // In language 1, instruction 1 and methods 4 and 6 have no text, so neither checklist yields a
    // step. For type 70 the only step uses method 9, which bench 3 lacks. Both cases report Eigene
    // as chosen and zero steps.
    const Fall faelle[] = {
        {"OEM: other owners, text order, bench and language filters, Null parameter", filter(50), Checkliste::OEM,
         Checkliste::OEM, oem},
        {"own checklist", filter(50), Checkliste::Eigene, Checkliste::Eigene,
         {QStringLiteral("11|A|||Regulator ok?|Mount the regulator|6|0")}},
        {"empty OEM falls back to the own checklist", filter(60), Checkliste::OEM, Checkliste::Eigene,
         {QStringLiteral("13|0|||Regulator ok?|Mount the regulator|6|0"),
          QStringLiteral("12|1|||Hose intact?|Mount the regulator|2|0")}},
        {"another bench has only method 9", filter(50, 4), Checkliste::OEM, Checkliste::OEM,
         {QStringLiteral("4|3|Pressure: 1||Leak test|Mount the regulator|9|0")}},
        {"language 1 lacks the method texts", filter(50, 3, 1), Checkliste::OEM, Checkliste::Eigene, {}},
        {"no step for the type", filter(70), Checkliste::OEM, Checkliste::Eigene, {}},
    };
    // Bench 4 in language 2: only PrID 4 (method 9 at bench 4) passes.
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        // Removing every run but the preset one before each case keeps the next key at suffix 42.
        sql("delete from Perg where PergID <> 100001000041");
        sql("delete from Pergschritte");
        // The first argument is stored as the run's GeraeteID, as the check of "7 2026-03-01
        // 09:30:00" shows.
        const Expansion e = PergRepository(db).anlegen(7, c.wahl, c.f, QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
        ASSERT_TRUE(e.ok) << e.fehler.toStdString();
        EXPECT_EQ(e.gewaehlt, c.gewaehlt);
        EXPECT_EQ(e.schritte, c.schritte.size());
        if (c.schritte.isEmpty()) {
            // Nothing of an empty run stays.
            EXPECT_EQ(e.PergID, 0);
            EXPECT_EQ(wert("select count(*) from Perg").toInt(), 1);
            EXPECT_EQ(wert("select count(*) from Pergschritte").toInt(), 0);
            continue;
        }
        EXPECT_EQ(e.PergID, 100001000042); // the station's next key
        EXPECT_EQ(wert("select GeraeteID || ' ' || Datum from Perg where PergID = ?", {e.PergID}).toString(),
                  QStringLiteral("7 2026-03-01 09:30:00"));
        EXPECT_EQ(zeilen(e.PergID), c.schritte);
    }
}

TEST_F(PergRepo, SwitchReplacesTheStepsAndAnEmptyChecklistRemovesTheRun)
{
    PergRepository repo(db);
    const Expansion e = repo.anlegen(7, Checkliste::OEM, filter(50), QDateTime::currentDateTime());
    ASSERT_EQ(e.schritte, 3);
    // A verdict and measurement on PrID 1 must not reach the replaced steps: the own step after
    // the switch still ends in 0.
    sql("update Pergschritte set R1 = 'OK', Messid = 5 where PrID = 1");

    // A switch keeps the run's key and rebuilds its steps from the other checklist.
    const Expansion eigene = repo.wechseln(e.PergID, Checkliste::Eigene, filter(50));
    ASSERT_TRUE(eigene.ok);
    EXPECT_EQ(eigene.PergID, e.PergID);
    EXPECT_EQ(zeilen(e.PergID), QStringList{QStringLiteral("11|A|||Regulator ok?|Mount the regulator|6|0")});

    // Type 70 yields no steps, so the switch deletes the run and its steps and reports key 0.
    const Expansion leer = repo.wechseln(e.PergID, Checkliste::OEM, filter(70));
    ASSERT_TRUE(leer.ok);
    EXPECT_EQ(leer.schritte, 0);
    EXPECT_EQ(leer.PergID, 0);
    EXPECT_EQ(wert("select count(*) from Perg where PergID = ?", {e.PergID}).toInt(), 0);
    EXPECT_EQ(wert("select count(*) from Pergschritte").toInt(), 0);
}

TEST_F(PergRepo, ColumnsAreWrittenByIndexIntoOneRow)
{
    PergRepository repo(db);
    const Expansion e = repo.anlegen(7, Checkliste::OEM, filter(50), QDateTime::currentDateTime());
    const auto s = repo.schritte(e.PergID);
    ASSERT_TRUE(s && s->size() == 3);
    QString fehler;
    // The grid's second row is PrID 2, whose label "10" sorts between "1" and "2". Column 9 lands
    // in R1, and the apostrophe comes through unchanged. Column 19 lands in Messid and is stored
    // as an integer, not as text.
    ASSERT_TRUE(PergRepository::Spalten_schreiben(db, (*s)[1].rowid, {{9, "it's ok"}, {19, "123"}}, &fehler))
        << fehler.toStdString();
    // Index 20 lies past the written columns and makes the call fail.
    EXPECT_FALSE(PergRepository::Spalten_schreiben(db, (*s)[1].rowid, {{20, "x"}}, &fehler));
    EXPECT_EQ(wert("select R1 || '/' || Messid || '/' || typeof(Messid) from Pergschritte where PrID = 2").toString(),
              QStringLiteral("it's ok/123/integer"));
    // Only the addressed row got a verdict.
    EXPECT_EQ(wert("select count(*) from Pergschritte where R1 is not null").toInt(), 1);
}

// The checklist window, the run's expansion and grid, and the stored run list the steps in one
// order: by label without regard to letter case, a tie by the row key. The grid and the run used
// to sort by the binary label, so "B" came before "a" there but not in the checklist window.
TEST_F(PergRepo, OneStepOrderEverywhereWithoutRegardToLetterCase)
{
    // Expected order: "10" before "2", as text; digits before letters; ties by PrID, so A(32)
    // before a(33) and b(31) before B(34).
    const QList<std::pair<int, const char*>> schritte{{31, "b"},  {32, "A"},  {33, "a"},
                                                      {34, "B"}, {35, "10"}, {36, "2"}};
    for (const auto& [prid, schritt] : schritte)
        sql(QStringLiteral("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, MethodenID, AnweisungsID) "
                           "values (?, ?, 80, ?, 2, 1)"),
            {prid, kStation, QString::fromLatin1(schritt)});
    const QStringList erwartet{QStringLiteral("35 10"), QStringLiteral("36 2"), QStringLiteral("32 A"),
                               QStringLiteral("33 a"),  QStringLiteral("31 b"), QStringLiteral("34 B")};

    QStringList fenster;
    const auto liste = Checklisten::Repository(db, QStringLiteral("100001"), 2, 3).schritte(80);
    for (const Checklisten::Schritt& s : liste.value_or(QVector<Checklisten::Schritt>{}))
        fenster << QStringLiteral("%1 %2").arg(s.PrID).arg(s.Schritt);
    EXPECT_EQ(fenster, erwartet) << "the checklist window";

    PergRepository repo(db);
    // Type 80's steps belong to the station, so the own checklist is the one that holds them.
    const Expansion e = repo.anlegen(7, Checkliste::Eigene, filter(80), QDateTime::currentDateTime());
    ASSERT_EQ(e.schritte, 6);
    QStringList lauf;
    for (const Pergschritt& s : repo.schritte(e.PergID).value_or(QVector<Pergschritt>{}))
        lauf << s.spalten[1] + u' ' + s.spalten[2];
    EXPECT_EQ(lauf, erwartet) << "the run's grid";
    // The stored run sorts by the stored label, not by the shown one with its "*".
    sql("update Pergschritte set Messid = 5 where PrID = 32");
    QStringList gespeichert;
    const auto ansicht = Pergansicht::Schritte(db, e.PergID);
    for (const Pergansicht::Schrittzeile& z : ansicht.value_or(QVector<Pergansicht::Schrittzeile>{}))
        gespeichert << z[1] + u' ' + z[Pergansicht::kSchritt];
    QStringList mitStern = erwartet;
    mitStern[2] = QStringLiteral("32 A*");
    EXPECT_EQ(gespeichert, mitStern) << "the stored run";
}

} // namespace
