/*
 * Checks the database schema through the Schema functions. Schema::anlegen must create or widen a
 * database so that every table and column in kErwartet exists, and must keep the step table's
 * column order. It must add columns to an old table without losing rows. spaltengroesse must
 * report declared text sizes, and neuAufbauen must widen a table while keeping rows and unknown
 * columns. Table names must be plain identifiers. The fixture opens a named connection with
 * DB_oeffnen and closes it in TearDown. anlegen and neuAufbauen return an invalid value on
 * success, so each call is asserted with isValid() false.
 */
#include "core/Schema.h"

#include "core/Datenbank.h"
#include "support/TestHome.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Lists the columns a table must have at least; extra columns in the database are allowed, because
// only containment is checked.
struct ErwarteteTabelle
{
    const char* name;
    QStringList spalten;
};

// Every table and column the program's windows and services use, written out here apart from
// the schema so that a column dropped from the schema by mistake shows up.
const ErwarteteTabelle kErwartet[] = {
    {"Users", {"UserID", "ProfileID", "UserName", "Password", "Sign", "Comment", "PwHash"}},
    {"rechtecenter", {"ProfileID", "reid"}},
    {"Systemmeldungen", {"fmNr", "Meldung", "Bemerkung"}},
    {"Geraete",
     {"GeraeteID", "ChipID", "SerienNr", "SerienNr1", "bez", "typid", "typid1", "EigentuemerID", "erstellt",
      "geprueft", "Checkintervall", "benachrichtigt", "HauptreglerID", "created_date", "updated_date"}},
    {"Geraeterechte", {"GeraeteID", "AdressID", "reid"}},
    {"Adresse",
     {"AdressID", "KundenNr", "Firma", "Anrede", "Vorname", "Name", "strasse", "plz", "ort", "land", "email",
      "Briefanrede", "Kundeseit", "Televw", "Telelokal", "Televw2", "Telelokal2", "Faxvw", "fax", "Bemerkungen",
      "UartID", "UeberstrukturID", "created_date", "updated_date"}},
    {"Messung",
     {"MessID", "GeraeteID", "Datum", "LzMessung", "typid_SNr1", "SNr1", "Atemweg_min", "Atemweg_max",
      "Mitteldruck_min", "Mitteldruck_max", "Flaschendruck", "cpoint", "Atemarbeit", "AtemarbeitEin",
      "AtemarbeitAus", "Bemerkungen", "Sensor3bez", "Sensor3Einheit", "updated_date", "created_date"}},
    {"Standardtexte", {"StID", "StBez", "StText"}},
    {"Perg", {"PergID", "GeraeteID", "Datum", "typid_SNr1", "SNr1", "Endergebnis", "status"}},
    {"Pruefprotokolle",
     {"PrID", "AdressID", "typid", "Schritt", "Param1", "Param2", "Param3", "Param4", "MethodenID", "AnweisungsID",
      "created_date", "updated_date"}},
    {"Anweisungen", {"AnweisungsID"}},
    {"AnweisungenSP", {"AnweisungsID", "spid", "bez"}},
    {"Baenke",
     {"bankid", "bankbez", "Banktyp", "portbase", "dawandler", "Atemdruck", "Mitteldruck", "Sensor3", "Sensor3bez",
      "Sensor3Einheit", "Tvcomport"}},
    {"Geraetetypen", {"typid", "oemid", "typbez", "stufe", "beschreibung"}},
    {"oemmodell", {"oemid", "bez"}},
    {"Grenzwerte", {"typid", "paramid", "grenzwertmin", "grenzwertmax"}},
    {"Parameter", {"paramid", "parambez"}},
    {"Sensor3Einheiten", {"s3eid", "ebez", "scmin", "scmax", "v", "n", "s"}},
    {"Methoden", {"methodenid"}},
    {"MethodenSP",
     {"methodenid", "spid", "bez", "einheit", "zs_param1", "zs_param2", "zs_param3", "zs_param4", "beschreibung"}},
    {"BaenkeMethoden", {"bankid", "methodenid"}},
    {"Sprachen", {"spid", "bez", "iso"}},
    {"Userart", {"uartid", "oemid", "bez", "sort"}},
    {"Profiles", {"profileid", "admin", "modifytest"}},
    {"ProfilesSP", {"profileid", "spid", "description", "comment"}},
    {"Temp_Mailing",
     {"SendMail", "geraeteid", "Firma", "Kontakt", "ChipID", "SerienNr", "eMail", "strasse", "plz", "ort", "land",
      "briefanrede", "Wartungsdatum"}},
};

class SchemaTest : public ::testing::Test
{
protected:
    TestHome home;
    // Members are initialised in declaration order, so home exists before this connection is
    // opened.
    QSqlDatabase db = DB_oeffnen(QStringLiteral("schema-test"));

    void TearDown() override
    {
        // Drops this copy of the connection first, so no handle still refers to it when
        // DB_schliessen closes it by name.
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("schema-test"));
    }
};

TEST_F(SchemaTest, FreshDatabaseHasEveryTableAndColumn)
{
    ASSERT_TRUE(db.isOpen());
    ASSERT_FALSE(Schema::anlegen(db).isValid());
    for (const auto& t : kErwartet) {
        SCOPED_TRACE(t.name);
        const QStringList da = Schema::vorhandeneSpalten(db, QString::fromLatin1(t.name));
        // An empty column list means the table does not exist.
        ASSERT_FALSE(da.isEmpty()) << "table missing";
        for (const QString& c : t.spalten)
            EXPECT_TRUE(da.contains(c, Qt::CaseInsensitive)) << c.toStdString();
    }
}

TEST_F(SchemaTest, StepTableKeepsGridColumnOrder)
{
    // The inspection windows address the step grid by column index.
    ASSERT_FALSE(Schema::anlegen(db).isValid());
    // Exactly 20 columns, with the named ones at indices 2, 9, 18 and 19; inserting or reordering
    // a column would shift every index the grid uses.
    const QStringList da = Schema::vorhandeneSpalten(db, QStringLiteral("Pergschritte"));
    ASSERT_EQ(da.size(), 20);
    EXPECT_EQ(da[2], QStringLiteral("Schritt"));
    EXPECT_EQ(da[9], QStringLiteral("R1"));
    EXPECT_EQ(da[18], QStringLiteral("Methodenid"));
    EXPECT_EQ(da[19], QStringLiteral("Messid"));
}

TEST_F(SchemaTest, AddsMissingColumnsAndKeepsRows)
{
    QSqlQuery q(db);
    // The old table is created under a lowercase name, while the checks below query "Geraete". The
    // schema must therefore treat it as the same table and widen it rather than start a second
    // one.
    ASSERT_TRUE(q.exec(QStringLiteral("create table geraete (GeraeteID integer primary key, SerienNr text)")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into geraete values (123000001, 'SN-1')")));
    ASSERT_FALSE(Schema::anlegen(db).isValid());
    // A second run on an already complete database must succeed and change nothing.
    ASSERT_FALSE(Schema::anlegen(db).isValid()) << "a second run changes nothing and does not fail";

    const QStringList da = Schema::vorhandeneSpalten(db, QStringLiteral("Geraete"));
    EXPECT_TRUE(da.contains(QStringLiteral("HauptreglerID"), Qt::CaseInsensitive));
    ASSERT_TRUE(q.exec(QStringLiteral("select SerienNr, benachrichtigt from Geraete where GeraeteID=123000001")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SN-1"));
    // The added column reads 0 for the old row; toInt() would also give 0 for a null.
    EXPECT_EQ(q.value(1).toInt(), 0);
}

TEST_F(SchemaTest, DeclaredSizesOfTextColumns)
{
    ASSERT_FALSE(Schema::anlegen(db).isValid());
    // bez is declared 250 wide. The lookup ignores case in both table and column name (KUNDESEIT
    // gives 8). A column with no declared size and a column that does not exist both give 0.
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Geraete"), QStringLiteral("bez")), 250);
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("adresse"), QStringLiteral("KUNDESEIT")), 8);
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Adresse"), QStringLiteral("Bemerkungen")), 0);
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Adresse"), QStringLiteral("nix")), 0);
}

TEST_F(SchemaTest, RebuildKeepsRowsAndUnknownColumns)
{
    QSqlQuery q(db);
    // The old table has a narrow bez(25) and a column Altfeld that the schema does not know; the
    // rebuild must widen bez and keep Altfeld.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "create table Geraete (GeraeteID integer primary key, bez varchar(25), Altfeld text)")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into Geraete values (7, 'alt', 'behalten')")));
    // The test wraps the rebuild in its own transaction and commits it afterwards.
    ASSERT_TRUE(db.transaction());
    ASSERT_FALSE(Schema::neuAufbauen(db, QStringLiteral("Geraete")).isValid());
    ASSERT_TRUE(db.commit());

    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Geraete"), QStringLiteral("bez")), 250);
    ASSERT_TRUE(q.exec(QStringLiteral("select bez, Altfeld, SerienNr from Geraete where GeraeteID=7")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("alt"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("behalten"));
    // SerienNr is added by the rebuild, so the old row has no value in it.
    EXPECT_TRUE(q.value(2).isNull());
}

TEST(SchemaNamen, OnlyPlainIdentifiersPass)
{
    EXPECT_TRUE(Schema::istBezeichner(QStringLiteral("Geraete")));
    EXPECT_TRUE(Schema::istBezeichner(QStringLiteral("Temp_Mailing")));
    // Rejected here: a name containing a space and a semicolon, one starting with a digit, and an
    // empty one. Letters and an underscore pass.
    EXPECT_FALSE(Schema::istBezeichner(QStringLiteral("geraete; drop table x")));
    EXPECT_FALSE(Schema::istBezeichner(QStringLiteral("1abc")));
    EXPECT_FALSE(Schema::istBezeichner(QString()));
}

} // namespace
