/*
 * Exercises the Checklisten repository functions against the Checklistendaten rows. Covered are
 * listing a type's own steps in the current language with a marker for methods the bench cannot
 * run, finding the first step a save would lose from that listing, and the type and combo lists.
 * Also covered are key allocation from the station number, transactional saving and deleting,
 * instruction handling, and locale-dependent number text. Each test builds a Repository through
 * repo() with a language and bench, calls one query, and flattens the result into a string list so
 * that order, membership and markers are checked in one comparison. Most cases sit in tables of
 * Fall structs under SCOPED_TRACE, so a failure names its case.
 */
#include "inspection/Checklisten.h"

#include "inspection/checklisten_fixture.h"

#include <QLocale>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace Checklisten;

class ChecklistenRepository : public Checklistendaten
{
protected:
    // Builds a fresh Repository for station 100001 on the shared connection. The defaults match
    // the globals set in SetUp (English, bench 1), so a test passes other ids only to see how
    // language or bench change a result.
    Repository repo(int sprachId = 2, int bankId = 1) { return Repository(db, QStringLiteral("100001"), sprachId, bankId); }

    // Flattens steps to their labels and appends "*" when aufBank is false. For example, step "10"
    // with method 5, which bench 1 has no baenkemethoden row for, becomes "10*".
    QStringList schrittfolge(const QVector<Schritt>& s)
    {
        QStringList l;
        for (const Schritt& x : s)
            l << x.Schritt + (x.aufBank ? QString() : QStringLiteral("*"));
        return l;
    }
};

TEST_F(ChecklistenRepository, FillListsOwnStepsOfTheLanguageInTextOrderWithBenchMarker)
{
    struct Fall
    {
        const char* name;
        int sprachId;
        int bankId;
        qint64 typid;
        QStringList erwartet; // labels in order; "*": the bench cannot run the method
    };
    // Labels sort as text, so "10" comes between "1" and "2". The maker's step "0" (owner 200001)
    // never appears. A step drops out when its method or its instruction lacks a text row in the
    // language: in English step "3" (method 6) goes, and in German step "4" (instruction 7) goes.
    // Bench 0 has no baenkemethoden rows, so every step is marked.
    const Fall faelle[] = {
        {"English on bench 1: method 6 has no English text", 2, 1, 10, {"1", "10*", "2", "4*"}},
        {"German: instruction 7 has no German text", 1, 1, 10, {"1", "10*", "2", "3*"}},
        {"bench 0 runs nothing", 2, 0, 10, {"1*", "10*", "2*", "4*"}},
        {"a type without own steps", 2, 1, 11, {}},
        {"no type chosen", 2, 1, -1, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Language and bench are constructor arguments, so each case needs its own Repository.
        const auto s = repo(f.sprachId, f.bankId).schritte(f.typid);
        // An empty list must still come back as a filled optional. Only a query failure leaves it
        // empty, so type 11 and type -1 pass here with zero steps.
        ASSERT_TRUE(s);
        EXPECT_EQ(schrittfolge(*s), f.erwartet);
    }

    // Method 4 has the English name "Leak" and unit "mbar", joined by one space into "Leak mbar".
    // A method without a unit keeps the trailing space, as "Visual " shows.
    const auto s = repo().schritte(10);
    ASSERT_TRUE(s && !s->isEmpty());
    const Schritt& erster = s->front();
    EXPECT_EQ(erster.PrID, 100001000001);
    EXPECT_EQ(erster.AdressID, 100001);
    EXPECT_EQ(erster.Methode, QStringLiteral("Leak mbar"));
    EXPECT_EQ(erster.Anweisung, QStringLiteral("Check"));
    EXPECT_EQ(erster.Label, (std::array<QString, 4>{QStringLiteral("Pressure"), QStringLiteral("Time"), {}, {}}))
        << "Null and an empty label both mean no parameter";
    EXPECT_EQ(erster.Param[0], 2.5);
    EXPECT_EQ(erster.Param[1], 3.0);
    // Param3 is null in the table, so the optional stays empty rather than becoming 0.
    EXPECT_FALSE(erster.Param[2]);
    EXPECT_EQ(erster.Param[3], 9.0) << "a value the method does not label is kept, not dropped by the next save";
}

// A save checks each step by the listing's own rule; the first step that would drop out comes
// back with what it lacks. Method 6 has only a German text, instruction 7 only an English one,
// method 99 and instruction 98 exist nowhere.
TEST_F(ChecklistenRepository, UnlistedStepIsFoundByTheListingsRule)
{
    // ungelistet looks only at method and instruction ids, so every other field stays default.
    const auto schritt = [](qint64 methode, qint64 anweisung) {
        Schritt s;
        s.MethodenID = methode;
        s.AnweisungsID = anweisung;
        return s;
    };
    struct Fall
    {
        const char* name;
        int sprachId;
        QVector<Schritt> schritte;
        int index;
        bool ohneMethode;
    };
    // index -1 means every step is listed. Otherwise index is the first step that drops out, and
    // ohneMethode tells whether the missing text is the method's (true) or the instruction's
    // (false). Method 6 passes in German because it has a German text. Instruction 98 has no text
    // row at all, so it fails in any language.
    const Fall faelle[] = {
        {"every step listed (method 0 and instruction 0 have texts)", 2, {schritt(4, 100001000001), schritt(0, 0)}, -1,
         false},
        {"a method without English text", 2, {schritt(4, 0), schritt(6, 0)}, 1, true},
        {"the same step in German", 1, {schritt(4, 0), schritt(6, 0)}, -1, false},
        {"an instruction without German text", 1, {schritt(4, 7)}, 0, false},
        {"a method that does not exist", 2, {schritt(99, 0)}, 0, true},
        {"an instruction that does not exist", 2, {schritt(4, 98)}, 0, false},
        {"nothing to check", 2, {}, -1, false},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        // The optional separates a failed query from the answer -1, which means nothing drops out.
        const std::optional<Ungelistet> u = repo(c.sprachId).ungelistet(c.schritte);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->index, c.index);
        // ohneMethode only carries meaning when a step was found.
        if (c.index >= 0) {
            EXPECT_EQ(u->ohneMethode, c.ohneMethode);
        }
    }
    // Instruction 0 without a text in the language: a new step (method 0, instruction 0) drops out.
    sql("delete from anweisungensp where AnweisungsID = 0 and spid = 2");
    // With instruction 0 now lacking an English text, step (0, 0) at index 1 drops out for its
    // instruction, although method 0 still has an English name.
    const std::optional<Ungelistet> neu = repo().ungelistet({schritt(4, 100001000001), schritt(0, 0)});
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->index, 1);
    EXPECT_FALSE(neu->ohneMethode);
}

TEST_F(ChecklistenRepository, TypesAndComboLists)
{
    // Type 12 is left out as stage 1, and type 13 is left out because maker 99 has no oemmodell
    // row. Each name is typbez, a comma and a space, then the maker's bez.
    const auto typen = repo().typen();
    ASSERT_TRUE(typen);
    QStringList namen;
    for (const Regtyp& t : *typen)
        namen << QString::number(t.typid) + u'|' + t.Regtyp;
    EXPECT_EQ(namen, (QStringList{"10|Alpha, Maker", "11|Beta, Maker"})) << "no first stage, no type without maker";

    // Method 6 is missing because it has no English text. The rest are ordered by the joined name,
    // so "Leak mbar" comes before "None ".
    const auto methoden = repo().methoden();
    ASSERT_TRUE(methoden);
    QStringList m;
    for (const Methode& x : *methoden)
        m << x.Methode;
    EXPECT_EQ(m, (QStringList{"Leak mbar", "None ", "Visual "})) << "every method of the language, by name";

    // In German, instruction 7 is excluded because its only text is English. Instruction 0 is
    // included because it has a German row, even though the text is empty.
    const auto anweisungen = repo(1).anweisungen();
    ASSERT_TRUE(anweisungen);
    QStringList a;
    for (const Anweisung& x : *anweisungen)
        a << QString::number(x.anweisungsid);
    EXPECT_EQ(a, (QStringList{"0", "100001000001"})) << "number 0 included, the English-only one not";
}

TEST_F(ChecklistenRepository, NewStepKeysFollowTheStation)
{
    // With the table empty, the next key starts from nothing.
    sql("delete from pruefprotokolle");
    Repository r = repo();
    // The key is the station number times 1000000 plus a counter: 100001 × 1000000 + 1 =
    // 100001000001.
    EXPECT_EQ(r.neuerSchritt(11), 100001000001) << "the first own step: station followed by 000001";
    // A maker's key above the station's range does not count.
    sql("insert into pruefprotokolle (PrID, AdressID, typid) values (999999000001, 999999, 11)");
    // 999999000001 lies outside 100001000000 to 100001999999, so the next key is one above this
    // station's highest key, 100001000001.
    EXPECT_EQ(r.neuerSchritt(11), 100001000002);

    // The new row carries the station as owner, the given type, a null label, method 0,
    // instruction 0, a created date and no updated date.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select AdressID, typid, Schritt, MethodenID, AnweisungsID, created_date, updated_date "
                       "from pruefprotokolle where PrID = 100001000002"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 100001);
    EXPECT_EQ(q.value(1).toLongLong(), 11);
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_FALSE(q.value(5).toString().isEmpty());
    EXPECT_TRUE(q.value(6).isNull());
}

TEST_F(ChecklistenRepository, SaveWritesEveryListedStepBoundInOneTransaction)
{
    Repository r = repo();
    // A copy of the English listing of type 10: steps "1", "10", "2" and "4", in that order.
    auto s = *r.schritte(10);
    // The label with quotes and SQL text must reach the column verbatim, which only happens if the
    // values are bound to the statement.
    s[0].Schritt = QStringLiteral("1'); drop table pruefprotokolle; --");
    // Param4 has no label under method 4, yet its value is still written.
    s[0].Param = {2.5, std::nullopt, std::nullopt, 1000.5};
    s[0].MethodenID = 5;
    // An empty label is stored as an empty string, not NULL, as the expected second row shows.
    s[1].Schritt.clear();
    ASSERT_TRUE(r.speichern(10, s));

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select PrID, Schritt, Param1, Param2, Param4, MethodenID, updated_date from pruefprotokolle "
                       "order by PrID"));
    QStringList zeilen;
    while (q.next())
        zeilen << QStringList{q.value(0).toString(), q.value(1).isNull() ? "NULL" : q.value(1).toString(),
                              q.value(2).isNull() ? "NULL" : q.value(2).toString(),
                              q.value(3).isNull() ? "NULL" : q.value(3).toString(),
                              q.value(4).isNull() ? "NULL" : q.value(4).toString(), q.value(5).toString(),
                              q.value(6).isNull() ? "-" : "saved"}
                      .join(u'|');
    // Step "3" (method 6) is not in the English listing, so its row is untouched, as is the
    // maker's row. Every listed row gets an updated_date.
    EXPECT_EQ(zeilen, (QStringList{
                          "100001000001|1'); drop table pruefprotokolle; --|2.5|NULL|1000.5|5|saved",
                          "100001000002||NULL|NULL|NULL|5|saved",
                          "100001000003|2|NULL|NULL|NULL|4|saved",
                          // not listed in English: untouched
                          "100001000004|3|NULL|NULL|NULL|6|-",
                          "100001000005|4|NULL|NULL|NULL|5|saved",
                          "200001000001|0|NULL|NULL|NULL|4|-",
                      }));

    // A statement failing half-way leaves every row as it was.
    sql("update pruefprotokolle set updated_date = null");
    // The trigger aborts the update of 100001000003, the third listed step, after the first two
    // rows were already updated within the save.
    sql("create trigger kaputt before update on pruefprotokolle when new.PrID = 100001000003 "
        "begin select raise(abort, 'refused'); end");
    QSqlError fehler;
    // The optional QSqlError out-parameter receives the database's reason.
    EXPECT_FALSE(r.speichern(10, s, &fehler));
    EXPECT_TRUE(fehler.text().contains("refused")) << fehler.text().toStdString();
    // A count of 0 shows that the rows updated before the abort were rolled back too.
    EXPECT_EQ(wert("select count(*) from pruefprotokolle where updated_date is not null").toInt(), 0);
}

TEST_F(ChecklistenRepository, SaveOfATypeWithoutOwnStepsWritesNothingAndDeleteTakesOnlyOwnSteps)
{
    Repository r = repo();
    Schritt fremd;
    fremd.PrID = 200001000001;
    // The step's PrID is type 10's maker row, but the save is for type 11, which has no own steps.
    // The call succeeds and writes nothing.
    ASSERT_TRUE(r.speichern(11, {fremd}));
    EXPECT_TRUE(wert("select updated_date from pruefprotokolle where PrID = 200001000001").isNull());

    // Deleting a maker's key still returns true but leaves the row, because deletion is limited to
    // the station's own steps.
    EXPECT_TRUE(r.loeschen(200001000001));
    EXPECT_EQ(wert("select count(*) from pruefprotokolle where PrID = 200001000001").toInt(), 1)
        << "a maker's step is never deleted here";
    EXPECT_TRUE(r.loeschen(100001000002));
    EXPECT_EQ(wert("select count(*) from pruefprotokolle where PrID = 100001000002").toInt(), 0);
}

TEST_F(ChecklistenRepository, InstructionsOfTheStationInTheLanguage)
{
    AnweisungenRepository a(db, QStringLiteral("100001"), 2);
    auto liste = a.liste();
    ASSERT_TRUE(liste);
    // Only the station's own instructions with a text in language 2 are listed. That leaves
    // 100001000001, excluding instruction 0 and instruction 7.
    ASSERT_EQ(liste->size(), 1) << "neither instruction 0 nor a maker's";
    EXPECT_EQ(liste->front().bez, QStringLiteral("Check"));

    sql("delete from anweisungen where AnweisungsID <> 0");
    sql("delete from anweisungensp where AnweisungsID <> 0");
    sql("update pruefprotokolle set AnweisungsID = 0");
    // After clearing, neu() allocates the first key of station 100001 and inserts its anweisungen
    // row.
    EXPECT_EQ(a.neu(), 100001000001) << "the first own instruction: station followed by 000001";
    ASSERT_TRUE(a.textSchreiben(100001000001, QStringLiteral("First")));
    // The second write updates the same text row instead of adding one, as the count below checks.
    ASSERT_TRUE(a.textSchreiben(100001000001, QStringLiteral("First, changed")));
    // The row neu() inserted before counts, so the next key is 100001000002.
    EXPECT_EQ(a.neu(), 100001000002);
    EXPECT_EQ(wert("select count(*) from anweisungensp where AnweisungsID = 100001000001").toInt(), 1)
        << "a text row in the current language only";
    liste = a.liste();
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->size(), 1) << "a new instruction without text is not listed";
    EXPECT_EQ(liste->front().bez, QStringLiteral("First, changed"));
    // The German repository sees only an English text, so its list is empty.
    EXPECT_TRUE(AnweisungenRepository(db, QStringLiteral("100001"), 1).liste()->isEmpty())
        << "a text in another language only is not listed";
}

TEST_F(ChecklistenRepository, DeletingAnInstructionInUseIsRefused)
{
    AnweisungenRepository a(db, QStringLiteral("100001"), 2);
    // Verwendet is returned while a pruefprotokolle step refers to the instruction, and neither
    // table loses a row.
    EXPECT_EQ(a.loeschen(100001000001), AnweisungenRepository::Loeschung::Verwendet);
    EXPECT_EQ(wert("select count(*) from anweisungensp where AnweisungsID = 100001000001").toInt(), 2);
    EXPECT_EQ(wert("select count(*) from anweisungen where AnweisungsID = 100001000001").toInt(), 1);

    sql("update pruefprotokolle set AnweisungsID = 0 where AnweisungsID = 100001000001");
    // Once no step uses it, both the anweisungen row and the current-language text go, while the
    // German text row stays.
    EXPECT_EQ(a.loeschen(100001000001), AnweisungenRepository::Loeschung::Geloescht);
    EXPECT_EQ(wert("select count(*) from anweisungen where AnweisungsID = 100001000001").toInt(), 0);
    EXPECT_EQ(wert("select bez from anweisungensp where AnweisungsID = 100001000001").toString(),
              QStringLiteral("Pr\u00fcfen"))
        << "the text in another language stays";
}

TEST(Checklisten, ParameterTextInTheLocale)
{
    // QLocale::setDefault affects the whole process, so the default is saved and restored for
    // later tests.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(zahlText(1000.5), QStringLiteral("1000,5")) << "no group separator: the entry check reads it back";
    EXPECT_EQ(zahlText(3), QStringLiteral("3"));
    // The C locale writes a decimal point.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(zahlText(2.5), QStringLiteral("2.5"));
    QLocale::setDefault(vorher);
    // An empty value gives the label alone; otherwise the result is the label, a colon and a
    // space, then the value.
    EXPECT_EQ(parameterText(QStringLiteral("Pressure"), {}), QStringLiteral("Pressure"));
    EXPECT_EQ(parameterText(QStringLiteral("Pressure"), QStringLiteral("2,5")), QStringLiteral("Pressure: 2,5"));
}

TEST_F(ChecklistenRepository, MethodList)
{
    // Methodenliste returns language 1's methodensp rows by id, with name and unit kept apart.
    const auto m = Methodenliste(db, 1);
    ASSERT_TRUE(m);
    QStringList l;
    for (const Methodenzeile& x : *m)
        l << QString::number(x.methodenid) + u'|' + x.method + u'|' + x.unit;
    EXPECT_EQ(l, (QStringList{"0|Keine|", "4|Leck|mbar", "5|Sicht|", "6|Nur deutsch|s"}));
    // Language 9 has no rows, which gives an empty list rather than a failure.
    EXPECT_TRUE(Methodenliste(db, 9)->isEmpty());
}

} // namespace
