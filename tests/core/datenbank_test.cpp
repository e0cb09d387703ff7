/*
 * Runs the database upgrade and its helpers against a real database file that is opened per test
 * in a temporary home. The fixture opens the connection when it is constructed and closes it in
 * TearDown. Helper methods run statements, read single values and read the Zembra.Log file.
 * Datenbank_aktualisieren is checked on fresh, old, broken, locked and current databases, with
 * system message 100 holding the schema version. Dialogs are recorded rather than shown.
 * Dialoge::aufrufe() therefore reveals whether an error was reported. Further tests cover DB_Wert,
 * key generation through Stationsschluessel, Transaktion, Profiltexte_ergaenzen and
 * DBVerbindung_bilden.
 */
#include "core/Datenbank.h"

#include "core/Einzelwert.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "core/Sprache.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QFile>
#include <QSqlQuery>

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Members are initialized in declaration order. The TestHome therefore exists before DB_oeffnen
// runs, and it outlives the connection, which TearDown closes.
class DatenbankTest : public ::testing::Test
{
protected:
    TestHome home;
    QString name = QStringLiteral("db-test");
    QSqlDatabase db = DB_oeffnen(name);

    // The fixture's handle is released before DB_schliessen, so the fixture holds no copy of the
    // connection while it is closed.
    void TearDown() override
    {
        db = QSqlDatabase();
        DB_schliessen(name);
    }

    // ASSERT inside a void helper returns only from the helper. The test goes on after a failed
    // statement, but gtest marks it as failed.
    void sql(const QString& s) { ASSERT_TRUE(sqlAusfuehren(db, s)); }
    QVariant wert(const QString& s) { return sqlWert(db, s); }

    // The upgrade and error messages are written to this file. Tests count or search its lines.
    QString log() const { return QString::fromUtf8(home.read(QStringLiteral("Zembra.Log"))); }

    // A database as the previous program version left it: no LzMessung, bez declared with 25
    // characters (but holding longer texts), Octopus links and standard texts already kept.
    void version1Anlegen()
    {
        // fmNr 100 holds the version "1". fmNr 7 is a user message that the upgrade must keep.
        sql(QStringLiteral("create table Systemmeldungen (fmNr integer primary key, Meldung varchar(250), "
                           "Bemerkung varchar(150))"));
        sql(QStringLiteral("insert into Systemmeldungen values (100, '1', 'Datenbankversion')"));
        sql(QStringLiteral("insert into Systemmeldungen values (7, 'eigene Meldung', 'bleibt')"));
        sql(QStringLiteral("create table Standardtexte (StID integer primary key, StBez varchar(50), "
                           "StText varchar(250))"));
        sql(QStringLiteral("insert into Standardtexte values (1, 'Standardtext', 'Gerät geprüft')"));
        sql(QStringLiteral("insert into Standardtexte values (2, 'Leck', 'Membran undicht')"));
        sql(QStringLiteral("create table Geraete (GeraeteID integer primary key, ChipID varchar(13), "
                           "SerienNr varchar(50), bez varchar(25), typid integer, EigentuemerID integer, "
                           "HauptreglerID integer)"));
        // The 200-character text fits despite varchar(25), because SQLite does not enforce
        // declared lengths. The upgrade must keep such longer texts.
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, bez) values (123000001, 'HAUPT', '%1')")
                .arg(QString(200, u'x')));
        // This row points to the first regulator through HauptreglerID. The link must survive the
        // upgrade.
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, bez, HauptreglerID) "
                           "values (123000002, 'OCTO', 'Octopus', 123000001)"));
        sql(QStringLiteral("create table Messung (MessID integer primary key, GeraeteID integer, Datum text, "
                           "Atemweg_min text)"));
        // Atemweg_min is stored as text with a decimal comma. The upgrade must leave it untouched.
        sql(QStringLiteral("insert into Messung values (123000005, 123000001, '2026-01-02 10:00:00', '-4,5')"));
    }

    void version1Pruefen()
    {
        // These checks are shared by the upgrade tests, which run them after both successful and
        // failed upgrades.
        EXPECT_EQ(wert(QStringLiteral("select Meldung from Systemmeldungen where fmNr=7")).toString(),
                  QStringLiteral("eigene Meldung"));
        EXPECT_EQ(wert(QStringLiteral("select count(*) from Standardtexte")).toInt(), 2);
        EXPECT_EQ(wert(QStringLiteral("select StText from Standardtexte where StID=1")).toString(),
                  QStringLiteral("Gerät geprüft"));
        EXPECT_EQ(wert(QStringLiteral("select HauptreglerID from Geraete where GeraeteID=123000002")).toLongLong(),
                  123000001);
        EXPECT_EQ(wert(QStringLiteral("select bez from Geraete where GeraeteID=123000001")).toString(),
                  QString(200, u'x'));
        EXPECT_EQ(wert(QStringLiteral("select Atemweg_min from Messung where MessID=123000005")).toString(),
                  QStringLiteral("-4,5"));
    }
};

TEST_F(DatenbankTest, FreshFileIsCreatedAndBroughtToVersion2)
{
    // The standard text is set in the settings file before the upgrade. The expected StText shows
    // that it is copied literally, with the backslash kept.
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("st"), QStringLiteral("Zeile 1\\/Zeile 2"));
    ASSERT_TRUE(db.isOpen());
    ASSERT_TRUE(QFile::exists(G().cfg.DBVerbindung));
    ASSERT_TRUE(Datenbank_aktualisieren(db));

    // Reading message 100 returns the version as text.
    EXPECT_EQ(Systemmeldung_lesen(db, 100).toString(), QStringLiteral("2"));
    EXPECT_EQ(wert(QStringLiteral("select Bemerkung from Systemmeldungen where fmNr=100")).toString(),
              QStringLiteral("Datenbankversion"));
    EXPECT_EQ(wert(QStringLiteral("select StText from Standardtexte where StID=1")).toString(),
              QStringLiteral("Zeile 1\\/Zeile 2"));
    EXPECT_EQ(wert(QStringLiteral("select StBez from Standardtexte where StID=1")).toString(),
              QStringLiteral("Standardtext"));
    for (const Schema::Tabelle& t : Schema::tabellen())
        EXPECT_FALSE(Schema::vorhandeneSpalten(db, t.name).isEmpty()) << t.name.toStdString();
    // A successful upgrade appends exactly this line, ending in CR LF.
    EXPECT_TRUE(log().endsWith(QStringLiteral(" Datenbank auf Version 2 upgedated\r\n")));
    EXPECT_TRUE(Dialoge::aufrufe().empty());
}

TEST_F(DatenbankTest, Version1DataSurvivesTheUpgradeAndASecondRun)
{
    version1Anlegen();
    // The first upgrade moves version 1 to version 2.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    version1Pruefen();
    EXPECT_EQ(Systemmeldung_lesen(db, 100).toString(), QStringLiteral("2"));
    // The declared size of bez grows from 25 to 250.
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Geraete"), QStringLiteral("bez")), 250);
    // The LzMessung column that the upgrade adds reads 0 for the existing measurement.
    EXPECT_EQ(wert(QStringLiteral("select LzMessung from Messung where MessID=123000005")).toInt(), 0);
    // Empty descriptions are allowed.
    sql(QStringLiteral("update Geraete set bez='' where GeraeteID=123000002"));
    EXPECT_EQ(log().count(QStringLiteral("upgedated")), 1);

    ASSERT_TRUE(Datenbank_aktualisieren(db));
    // On the second run the version is already 2. Nothing is written, and no standard text or link
    // is duplicated.
    EXPECT_EQ(log().count(QStringLiteral("upgedated")), 1) << "a current database writes no log line";
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Standardtexte")).toInt(), 2);
    EXPECT_EQ(wert(QStringLiteral("select HauptreglerID from Geraete where GeraeteID=123000002")).toLongLong(),
              123000001);
    EXPECT_TRUE(Dialoge::aufrufe().empty());
}

TEST_F(DatenbankTest, FailureInTheMiddleLeavesVersion1Intact)
{
    // The language is set before the upgrade, so the error dialog uses that language's Msgbox13
    // text.
    G().cfg.Sprache = QStringLiteral("DE ");
    version1Anlegen();
    // Writing the version is the last step: make it fail after the columns were added.
    sql(QStringLiteral("create trigger kaputt before update on Systemmeldungen "
                       "begin select raise(abort, 'disk says no'); end"));
    // The trigger aborts any update of Systemmeldungen. Only the final version write fails, so
    // every earlier change of the upgrade must be undone.
    EXPECT_FALSE(Datenbank_aktualisieren(db));

    // The failure is reported once, as one recorded dialog.
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    // The message names the database and the reason.
    const QString text = Dialoge::aufrufe().front().text;
    EXPECT_TRUE(text.startsWith(Sprachtext(QStringLiteral("Msgbox13")))) << text.toStdString();
    EXPECT_FALSE(Sprachtext(QStringLiteral("Msgbox13")).isEmpty());
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(db.databaseName()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("disk says no"))) << text.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral(" ERR Nr. ")));
    EXPECT_TRUE(log().contains(QStringLiteral("disk says no")));
    EXPECT_FALSE(log().contains(QStringLiteral("upgedated")));

    version1Pruefen();
    // The rollback is visible here: the version is still "1", LzMessung is absent and bez keeps
    // size 25.
    EXPECT_EQ(Systemmeldung_lesen(db, 100).toString(), QStringLiteral("1"));
    EXPECT_FALSE(Schema::vorhandeneSpalten(db, QStringLiteral("Messung")).contains(QStringLiteral("LzMessung")));
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Geraete"), QStringLiteral("bez")), 25);

    // Once the cause is gone the upgrade simply runs again.
    sql(QStringLiteral("drop trigger kaputt"));
    // Once the trigger is gone, nothing else stops the repeated upgrade from reaching version 2.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    version1Pruefen();
    EXPECT_EQ(Systemmeldung_lesen(db, 100).toString(), QStringLiteral("2"));
}

// Regression: the upgrade rebuilt Geraete with GeraeteID as its primary key, and an old
// database holding two regulators under one GeraeteID failed the upgrade at every start. The
// rebuild keeps the table's key as it was and every row.
TEST_F(DatenbankTest, UpgradeKeepsRowsThatAKeyWouldRefuse)
{
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/core/zembra_v1_geraete_doppelte_id.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The fixture file is split at each ';'. Lines starting with "--" are then removed, and empty
    // pieces are skipped, such as the one after the last statement.
    for (QString befehl : QString::fromUtf8(f.readAll()).split(u';')) {
        QStringList zeilen;
        for (const QString& z : befehl.split(u'\n'))
            if (!z.trimmed().startsWith(QStringLiteral("--")))
                zeilen << z;
        befehl = zeilen.join(u'\n').trimmed();
        if (!befehl.isEmpty())
            sql(befehl);
    }
    // This is the precondition of the case: two rows share GeraeteID 123000001.
    ASSERT_EQ(wert(QStringLiteral("select count(*) from Geraete where GeraeteID=123000001")).toInt(), 2);

    ASSERT_TRUE(Datenbank_aktualisieren(db)) << log().toStdString();
    EXPECT_TRUE(Dialoge::aufrufe().empty());
    EXPECT_EQ(Systemmeldung_lesen(db, 100).toString(), QStringLiteral("2"));
    EXPECT_EQ(Schema::spaltengroesse(db, QStringLiteral("Geraete"), QStringLiteral("bez")), 250);
    // All three rows must remain, including both rows with the shared id.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Geraete")).toInt(), 3);
    EXPECT_EQ(wert(QStringLiteral("select group_concat(SerienNr, '|') from "
                                  "(select SerienNr from Geraete where GeraeteID=123000001 order by SerienNr)"))
                  .toString(),
              QStringLiteral("A-1|A-1 Kopie"));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Messung")).toInt(), 1);
    // The lookups by GeraeteID keep an index.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='Geraete' "
                                  "and sql like '%GeraeteID%'"))
                  .toInt(),
              1);
    // A second run must neither fail on the duplicate id nor change the row count.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Geraete")).toInt(), 3);
}

TEST_F(DatenbankTest, VersionDecidesWhetherTheUpgradeRuns)
{
    struct Fall
    {
        const char* name;
        std::optional<QString> version; // nullopt: no Systemmeldungen table
        bool laeuft;
    };
    // The upgrade runs only when the table is missing, the version text is empty, or the version
    // is below 2. Version 3 is treated like a current database.
    const Fall faelle[] = {
        {"no table", std::nullopt, true},
        {"empty text", QString(), true},
        {"version 1", QStringLiteral("1"), true},
        {"version 2", QStringLiteral("2"), false},
        {"version 3", QStringLiteral("3"), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The log is deleted in each case, so "upgedated" reflects only this iteration's run.
        QFile::remove(home.file(QStringLiteral("Zembra.Log")));
        // Both tables are dropped in each case, so each iteration starts from the same state.
        sql(QStringLiteral("drop table if exists Systemmeldungen"));
        sql(QStringLiteral("drop table if exists Standardtexte"));
        if (f.version) {
            sql(QStringLiteral("create table Systemmeldungen (fmNr integer primary key, Meldung text, Bemerkung text)"));
            QSqlQuery q(db);
            // The version is bound as a parameter, which lets the null QString of the "empty text"
            // case go in as given.
            q.prepare(QStringLiteral("insert into Systemmeldungen values (100, ?, 'Datenbankversion')"));
            q.addBindValue(*f.version);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(Datenbank_aktualisieren(db));
        EXPECT_EQ(log().contains(QStringLiteral("upgedated")), f.laeuft);
        // A run that upgrades leaves one standard text. A skipped run leaves none.
        EXPECT_EQ(wert(QStringLiteral("select count(*) from Standardtexte")).toInt(), f.laeuft ? 1 : 0);
    }
}

TEST_F(DatenbankTest, CurrentDatabaseIsOnlyRead)
{
    // The check of a current database took the write lock, so a start while another
    // connection wrote (another workstation on the same file) failed with "Msgbox13".
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    // With a 100 ms busy timeout, an attempt to take the lock fails quickly instead of waiting
    // long.
    sql(QStringLiteral("PRAGMA busy_timeout = 100"));
    {
        QSqlDatabase andere = DB_oeffnen(QStringLiteral("andere"));
        QSqlQuery sperre(andere);
        // BEGIN IMMEDIATE takes the write lock on the second connection. The upgrade of a current
        // database must succeed without needing that lock.
        ASSERT_TRUE(sperre.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_TRUE(Datenbank_aktualisieren(db));
        EXPECT_TRUE(Dialoge::aufrufe().empty());
        // Rolling back releases the lock before the block ends and destroys the query and the
        // connection handle.
        sperre.exec(QStringLiteral("ROLLBACK"));
    }
    // The connection is removed only after its handles went out of scope at the block's end.
    DB_schliessen(QStringLiteral("andere"));

    // A table missing from a current database is still completed.
    sql(QStringLiteral("drop table Temp_Mailing"));
    EXPECT_FALSE(Schema::vollstaendig(db));
    // The missing table is recreated, but no new "upgedated" line is written. The count stays at
    // the one line from the first run.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    EXPECT_TRUE(Schema::vollstaendig(db));
    EXPECT_EQ(log().count(QStringLiteral("upgedated")), 1);
}

TEST_F(DatenbankTest, IndexANewerProgramAddsIsCreatedInACurrentDatabase)
{
    // A database of version 2 from before the measurement list's index: the start adds the
    // index and keeps the rows.
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    // The dropped index turns a version-2 database into an incomplete one. The row inserted next
    // must survive when the index is recreated.
    sql(QStringLiteral("drop index ix_Messung_GeraeteID_Datum"));
    sql(QStringLiteral("insert into Messung (MessID, GeraeteID, Datum) values (1, 7, '2026-01-01 10:00:00')"));
    EXPECT_FALSE(Schema::vollstaendig(db));
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    EXPECT_TRUE(Schema::vollstaendig(db));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from sqlite_master where type='index' "
                                  "and name='ix_Messung_GeraeteID_Datum'")).toInt(), 1);
    EXPECT_EQ(wert(QStringLiteral("select GeraeteID from Messung where MessID = 1")).toInt(), 7);
}

TEST_F(DatenbankTest, SystemmeldungReadsEmptyAndErr)
{
    // Before any upgrade the Systemmeldungen table does not exist, and the read returns "ERR".
    EXPECT_EQ(Systemmeldung_lesen(db, 100).toString(), QStringLiteral("ERR"));
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    // A missing message row gives an invalid QVariant rather than "ERR".
    EXPECT_FALSE(Systemmeldung_lesen(db, 55).isValid());
    // Texts with quotes go in as they are.
    EXPECT_FALSE(Systemmeldung_setzen(55, QStringLiteral("it's"), QStringLiteral("x'); drop table Geraete; --"))
                     .isValid());
    EXPECT_EQ(Systemmeldung_lesen(int16_t(55)).toString(), QStringLiteral("it's"));
    // Geraete still has its columns, so the text with quotes was stored as data and not run as
    // SQL.
    EXPECT_FALSE(Schema::vorhandeneSpalten(db, QStringLiteral("Geraete")).isEmpty());
}

// A value, no row and a failing statement are three answers: a missing row is not an error, and
// a failure keeps its reason.
TEST_F(DatenbankTest, SingleValueTellsARowFromNoRowFromAFailure)
{
    sql(QStringLiteral("create table t (id integer primary key, name text)"));
    sql(QStringLiteral("insert into t values (1, 'eins'), (2, null)"));
    struct Fall
    {
        const char* name;
        const char* sql;
        QVariant id;
        const char* erwartet; // the value, "<Null>", or "<none>" for no answer
        bool fehler;
    };
    const Fall faelle[] = {
        {"a row", "select name from t where id = ?", 1, "eins", false},
        {"a row holding Null", "select name from t where id = ?", 2, "<Null>", false},
        {"no row", "select name from t where id = ?", 3, "<none>", false},
        {"a failing statement", "select name from fehlt where id = ?", 1, "<none>", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QSqlError fehler;
        // The statement is given as text and the id as a bound value. The error comes back through
        // the last argument.
        const std::optional<QVariant> w = DB_Wert(db, QLatin1String(f.sql), {f.id}, &fehler);
        // nullopt means no answer. A present but null QVariant means a row whose column is NULL.
        const QString gezeigt = !w ? QStringLiteral("<none>") : w->isNull() ? QStringLiteral("<Null>") : w->toString();
        EXPECT_EQ(gezeigt, QLatin1String(f.erwartet));
        // Only the failing statement may set the error. A missing row leaves it empty.
        EXPECT_EQ(fehler.isValid(), f.fehler) << fehler.text().toStdString();
    }
}

TEST_F(DatenbankTest, Stationsschluessel)
{
    struct Fall
    {
        const char* name;
        QString station;
        QList<qint64> ids;
        std::optional<qint64> erwartet;
    };
    // The key is the station number × 1,000,000 plus a counter. For "000123", the own range is
    // 123000001..123999999. 124000001 and 5 lie outside it, so the first key is 123000001. With
    // 123000041 as the highest own key, the next is 123000042. Station 0 covers ids 1..999999, so
    // ids 5 and 123 give 124. The counter is used up when the next key would leave the range.
    const Fall faelle[] = {
        {"no rows of the station", QStringLiteral("000123"), {124000001, 5}, 123000001},
        {"own rows", QStringLiteral("000123"), {123000001, 123000041, 124000077}, 123000042},
        {"number without leading zeros", QStringLiteral("123"), {123000041}, 123000042},
        {"twelve-digit station", QStringLiteral("654321"), {654321000009}, 654321000010},
        {"station 0 counts small ids", QStringLiteral("000000"), {5, 123}, 124},
        {"counter used up", QStringLiteral("000123"), {123999999}, std::nullopt},
        {"not a station number", QStringLiteral("12a"), {}, std::nullopt},
    };
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from an empty table, so only its own ids decide the key.
        sql(QStringLiteral("delete from Geraete"));
        for (qint64 id : f.ids) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into Geraete (GeraeteID) values (?)"));
            q.addBindValue(id);
            ASSERT_TRUE(q.exec());
        }
        EXPECT_EQ(Stationsschluessel(db, QStringLiteral("Geraete"), QStringLiteral("GeraeteID"), f.station),
                  f.erwartet);
    }
}

TEST_F(DatenbankTest, StationsschluesselUsesInstallationAndRejectsNames)
{
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    G().ident.Stationsnummer = QStringLiteral("000042");
    // Without a station argument the installation's number is used: "000042" gives 42 × 1,000,000
    // + 1.
    EXPECT_EQ(Stationsschluessel(db, QStringLiteral("Messung"), QStringLiteral("MessID")), 42000001);
    // A table or column name that is not a real name gives no key instead of running the
    // statement.
    EXPECT_EQ(Stationsschluessel(db, QStringLiteral("Messung; drop table Messung"), QStringLiteral("MessID")),
              std::nullopt);
    EXPECT_EQ(Stationsschluessel(db, QStringLiteral("Messung"), QStringLiteral("nix")), std::nullopt);
}

TEST_F(DatenbankTest, KeyAndInsertInOneTransactionRollBackTogether)
{
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    G().ident.Stationsnummer = QStringLiteral("000001");
    {
        // A Transaktion that is destroyed without commit rolls back everything done on db in
        // between.
        Transaktion t(db);
        ASSERT_TRUE(t.aktiv());
        const auto id = Stationsschluessel(db, QStringLiteral("Adresse"), QStringLiteral("AdressID"));
        // Station "000001" with an empty Adresse table gives 1 × 1,000,000 + 1.
        ASSERT_EQ(id, 1000001);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Adresse (AdressID, Name) values (?, ?)"));
        q.addBindValue(*id);
        q.addBindValue(QStringLiteral("O'Neill"));
        ASSERT_TRUE(q.exec());
        // no commit: the destructor rolls back
    }
    // The insert was rolled back together with the transaction.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Adresse")).toInt(), 0);
    {
        Transaktion t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Adresse (AdressID, Name) values (?, ?)"));
        // The rolled-back row no longer counts, so the same key 1000001 is issued again.
        q.addBindValue(*Stationsschluessel(db, QStringLiteral("Adresse"), QStringLiteral("AdressID")));
        q.addBindValue(QStringLiteral("O'Neill"));
        ASSERT_TRUE(q.exec());
        // Only the explicit commit keeps the row.
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(wert(QStringLiteral("select Name from Adresse where AdressID=1000001")).toString(),
              QStringLiteral("O'Neill"));
}

// The first administrator's profile, made before the basis data brought any language, had its
// name under language 0 only, and the profile windows of every language missed it.
TEST_F(DatenbankTest, ProfileWithoutAKnownLanguageGetsItsTextInEachLanguage)
{
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    // Each row prints as "profile/language description comment", so an empty comment leaves a
    // trailing space.
    const auto texte = [&] {
        QStringList t;
        QSqlQuery q(db);
        q.exec(QStringLiteral("select profileid, spid, description, comment from ProfilesSP order by profileid, spid"));
        while (q.next())
            t << QStringLiteral("%1/%2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
        return t;
    };
    // 1: the first administrator's (language 0); 2: delivered in German only; 3: two unknown
    // languages (the lowest one's text is taken).
    sql(QStringLiteral("insert into ProfilesSP values (1, 0, 'Administrator', ''), (2, 1, 'Techniker', 'Werkstatt'), "
                       "(3, 9, 'Neun', 'n'), (3, 7, 'Sieben', 's')"));
    // Without languages there is nothing to give.
    ASSERT_TRUE(Profiltexte_ergaenzen(db));
    // With no rows in Sprachen, the four original rows stay as they are.
    EXPECT_EQ(texte().size(), 4);

    sql(QStringLiteral("insert into Sprachen (spid, bez, iso) values (1, 'Deutsch', 'DE'), (2, 'English', 'EN')"));
    ASSERT_TRUE(Profiltexte_ergaenzen(db));
    // Profile 1 has only language 0, which is not in Sprachen, so its text is copied to languages
    // 1 and 2. Profile 2 already has language 1 and gets nothing. Profile 3's lowest language is
    // 7, so its "Sieben" text is copied to 1 and 2. Every original row is kept.
    const QStringList erwartet{"1/0 Administrator ", "1/1 Administrator ", "1/2 Administrator ", "2/1 Techniker Werkstatt",
                               "3/1 Sieben s",       "3/2 Sieben s",       "3/7 Sieben s",       "3/9 Neun n"};
    EXPECT_EQ(texte(), erwartet);
    // A second run (every start) changes nothing.
    ASSERT_TRUE(Profiltexte_ergaenzen(db));
    EXPECT_EQ(texte(), erwartet);
}

TEST(DBVerbindung, ConnectSettingOrProgramDirectory)
{
    TestHome home;
    // An empty or blank setting falls back to ZEMBRA.db in the program path.
    EXPECT_EQ(DBVerbindung_bilden(QString()), G().Programmpfad + QStringLiteral("ZEMBRA.db"));
    EXPECT_EQ(DBVerbindung_bilden(QStringLiteral("  ")), G().Programmpfad + QStringLiteral("ZEMBRA.db"));
    // A path that was set is returned unchanged.
    EXPECT_EQ(DBVerbindung_bilden(QStringLiteral("/data/zembra.db")), QStringLiteral("/data/zembra.db"));
    // A path cut at 63 characters named another database.
    const QString lang = QStringLiteral("/") + QString(70, u'a');
    // A 71-character path must come back whole.
    EXPECT_EQ(DBVerbindung_bilden(lang), lang);
}

} // namespace
