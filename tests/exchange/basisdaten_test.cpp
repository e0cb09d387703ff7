/*
 * Checks the basis-data reader and its import into the database. The indexed lookup of
 * `Basisdatendatei` is held against the plain `INIWert_suchen`: first on hand-written cases, then
 * on every section and key pair drawn from the fixture and from each fuzz corpus file. Import
 * cases start by emptying every table listed by `Basisdaten::tabellen()`, optionally insert
 * earlier rows, import a variant of the fixture, and compare SQL results as text. Cut texts must
 * be reported by `abgeschnitten`, and their import must fail without changing any table; only a
 * cut in the last announced record counts as a cut.
 */
#include "exchange/Basisdaten.h"

#include "core/Log.h"
#include "platform/Ansi.h"

#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using Basisdaten::Basisdatendatei;
using Basisdaten::INIWert_suchen;

namespace {

QString fixtur()
{
    // The fixture holds CR LF line ends, which the reader needs; its bytes are decoded the same
    // way as the corpus files below.
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void; a failed open is recorded and the caller goes on with whatever was read.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Ansi::decode(f.readAll());
}

// Every name the index could be asked for: section names between brackets and keys at line
// starts, plus names that are not there.
void namenSammeln(const QString& text, QStringList& abschnitte, QStringList& schluessel)
{
    // Captures the text between a bracket pair that holds no bracket itself, wherever it stands:
    // "x[A]" yields "A", and "a[b]]" yields "b". Static, so it is compiled once for all calls.
    static const QRegularExpression kopf(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    for (auto m = kopf.globalMatch(text); m.hasNext();)
        abschnitte << m.next().captured(1);
    // Lines are split on CR LF only, the reader's own line rule, and a key is everything before
    // the first '=': "k=a=b" gives "k", and a line without '=' gives nothing.
    for (const QString& zeile : text.split(QStringLiteral("\r\n")))
        if (const qsizetype g = zeile.indexOf(u'='); g >= 0)
            schluessel << zeile.left(g);
    // Names absent from the text are added, and so is an empty key, so the comparison also covers
    // lookups that must miss.
    abschnitte << QStringLiteral("Allgemein") << QStringLiteral("oemmodell1") << QStringLiteral("fehlt");
    schluessel << QStringLiteral("oemid") << QStringLiteral("OEMcount") << QStringLiteral("fehlt") << QString();
    // Removing duplicates keeps the section × key cross product from repeating pairs.
    abschnitte.removeDuplicates();
    schluessel.removeDuplicates();
}

// The index must answer exactly as the plain search; names with "[" "]" "=" or CR LF never
// come from the import and are left out.
void indexGleichSuche(const QString& text)
{
    // The index is built once and then asked for every pair, while the plain search rescans the
    // text for each pair.
    Basisdatendatei datei(text);
    QStringList abschnitte, schluessel;
    namenSammeln(text, abschnitte, schluessel);
    for (const QString& a : abschnitte)
        for (const QString& k : schluessel) {
            if (k.contains(u'[') || k.contains(u']') || k.contains(u'=') || k.contains(QStringLiteral("\r\n")))
                continue;
            // In this void helper ASSERT returns from the helper at the first mismatch, so the
            // message names the one failing pair and the calling test goes on.
            ASSERT_EQ(datei.INIWert(a, k), INIWert_suchen(text, a, k)) << a.toStdString() << " / " << k.toStdString();
        }
}

TEST(BasisdatenLesen, LookupFollowsThePlainSearch)
{
    // One lookup case: a whole text, the section and key to ask for, and the value both lookups
    // must return, where "" stands for no match.
    struct Fall
    {
        const char* name;
        const char* text;
        const char* abschnitt;
        const char* schluessel;
        const char* erwartet;
    };
    // Paired cases: in "[A]\r\nk=a[b\r\nm=2" the value of k is still "a[b", yet m is no longer
    // found in A. "x[A]" counts as a header although it does not start a line, while "xk=" is no
    // key k.
    const Fall faelle[] = {
        {"value trimmed of blanks", "[A]\r\nk=  v w  \r\n", "A", "k", "v w"},
        {"first section of the name counts", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "1"},
        {"first key of the section counts", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
        {"case matters in sections", "[a]\r\nk=1\r\n", "A", "k", ""},
        {"case matters in keys", "[A]\r\nK=1\r\n", "A", "k", ""},
        {"a key must begin a line", "[A]\r\nxk=1\r\n", "A", "k", ""},
        {"LF alone is no line end", "[A]\nk=1\n", "A", "k", ""},
        {"value up to the end of the text", "[A]\r\nk=1", "A", "k", "1"},
        {"a [ in a value ends the section", "[A]\r\nk=a[b\r\nm=2\r\n", "A", "m", ""},
        {"the value with [ itself runs to its line end", "[A]\r\nk=a[b\r\nm=2\r\n", "A", "k", "a[b"},
        {"header found anywhere in the text", "x[A]\r\nk=1\r\n", "A", "k", "1"},
        {"key of a later section is not this section's", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", ""},
        {"missing section", "[A]\r\nk=1\r\n", "B", "k", ""},
        {"tab stays in the value", "[A]\r\nk=\t1\r\n", "A", "k", "\t1"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // All case texts are ASCII apart from the tab, so UTF-8 decoding keeps them unchanged.
        const QString text = QString::fromUtf8(f.text);
        const QString a = QString::fromUtf8(f.abschnitt);
        const QString k = QString::fromUtf8(f.schluessel);
        // Both lookups are checked against the same expected value, so a case also pins the plain
        // search, not just their agreement.
        EXPECT_EQ(INIWert_suchen(text, a, k), QString::fromUtf8(f.erwartet));
        EXPECT_EQ(Basisdatendatei(text).INIWert(a, k), QString::fromUtf8(f.erwartet));
    }
}

TEST(BasisdatenLesen, IndexAgreesWithThePlainSearchOnFixtureAndFuzzCorpus)
{
    indexGleichSuche(fixtur());
    // The corpus is found through `ZEMBRA_SOURCES`; every regular file in the directory is one
    // input.
    const QDir korpus(QStringLiteral(ZEMBRA_SOURCES "/../fuzz/corpus/basisdaten"));
    const QStringList dateien = korpus.entryList(QDir::Files);
    // An empty or missing directory fails here, so the test cannot pass by checking nothing.
    ASSERT_FALSE(dateien.isEmpty()) << "the fuzz corpus of the basis-data reader is missing";
    for (const QString& d : dateien) {
        SCOPED_TRACE(d.toStdString());
        QFile f(korpus.filePath(d));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Corpus bytes go through the same decoding as the fixture, so both reach the reader in
        // one form.
        indexGleichSuche(Ansi::decode(f.readAll()));
    }
}

// --- the import, checked in the database ---

struct Pruefung
{
    // A query expected to return a single value.
    const char* sql;
    // Both sides go through `toString()`: 3 matches "3", -4.5 matches "-4.5", and `typeof` gives
    // "null" for a NULL column.
    QVariant erwartet; // the first column of the first row, compared as text
};

// One import run: how to change the fixture, which rows to insert before it, the expected
// `erfolg`, and the checks afterwards.
struct ImportFall
{
    const char* name;
    std::function<QString(QString)> aendern;        // the variant of the fixture
    // May be empty; it is called only when set.
    std::function<void(QSqlDatabase&)> vorher;      // rows already in the database
    bool erfolg;
    std::vector<Pruefung> pruefungen;
};

// The marker must occur, or the variant would silently equal the fixture and the case would test
// nothing new; every occurrence is replaced.
QString ersetzen(QString text, const char* von, const char* nach)
{
    const QString v = QString::fromUtf8(von);
    EXPECT_TRUE(text.contains(v)) << von;
    return text.replace(v, QString::fromUtf8(nach));
}

void ausfuehren(QSqlDatabase& db, const char* sql)
{
    // A failed statement stops only this helper; the failure is recorded and the case goes on to
    // import.
    ASSERT_TRUE(sqlAusfuehren(db, QString::fromUtf8(sql)));
}

class BasisdatenImport : public Datenbanktest
{
protected:
    BasisdatenImport()
        : Datenbanktest(QStringLiteral("basisdaten"))
    {
    }
};

TEST_F(BasisdatenImport, FixtureAndVariantsLandInTheTables)
{
    // The log's size before all cases is compared after the last one, so no case may write to the
    // log.
    const qint64 logVorher = QFileInfo(Logdatei()).size();
    // Used by cases that change only the database beforehand, not the text.
    const auto unveraendert = [](QString t) { return t; };
    const ImportFall faelle[] = {
        {"every table of the fixture",
         unveraendert,
         {},
         true,
         {{"select count(*) from oemmodell", 3},
          {"select count(*) from sprachen", 2},
          {"select count(*) from userart", 2},
          {"select count(*) from geraetetypen", 3},
          {"select count(*) from methoden", 2},
          {"select count(*) from methodensp", 2},
          {"select count(*) from baenke", 2},
          {"select count(*) from baenkemethoden", 2},
          {"select count(*) from anweisungen", 1},
          {"select count(*) from anweisungensp", 2},
          {"select count(*) from profiles", 1},
          {"select count(*) from profilessp", 2},
          {"select count(*) from parameter", 2},
          {"select count(*) from grenzwerte", 3},
          {"select count(*) from sensor3einheiten", 1},
          {"select count(*) from adresse where adressid=500001", 1},
          {"select count(*) from pruefprotokolle", 2},
          {"select grenzwertmin from grenzwerte where typid=5001 and paramid=1", -4.5},
          {"select grenzwertmax from grenzwerte where typid=5001 and paramid=2", 11.5},
          {"select typeof(param3) from pruefprotokolle where prid=700001", "null"},
          {"select param1 from pruefprotokolle where prid=700001", -4.5},
          {"select adressid from pruefprotokolle where prid=700002", 0},
          {"select stufe from geraetetypen where typid=5003", 0},
          {"select typeof(beschreibung) || ':' || beschreibung from geraetetypen where typid=5003", "text:"},
          {"select beschreibung from geraetetypen where typid=5002", "Membran, \"kompensiert\""},
          {"select firma from adresse where adressid=500001", "O'Neill Tauchsport"},
          {"select bez from userart where uartid=2", "Händler"},
          {"select bankbez from baenke where bankid=1", "Talvex Bench 2"},
          {"select description from profilessp where profileid=7 and spid=2", "Technician"}}},
        {"a missing record of three is skipped",
         [](QString t) { return ersetzen(t, "[oemmodell2]", "[oemmodellX]"); },
         {},
         true,
         {{"select group_concat(oemid) from (select oemid from oemmodell order by oemid)", "101,103"}}},
        {"existing keys are updated",
         unveraendert,
         [](QSqlDatabase& db) {
             // Stale rows under keys the fixture also holds: the import must overwrite them, and
             // the count of three must show no second row was added.
             ausfuehren(db, "insert into oemmodell (oemid, bez) values (101, 'Alt')");
             ausfuehren(db, "insert into geraetetypen (typid, oemid, typbez, stufe) values (5001, 9, 'alt', 0)");
         },
         true,
         {{"select bez from oemmodell where oemid=101", "Aquaris"},
          {"select oemid || '/' || typbez || '/' || stufe from geraetetypen where typid=5001", "101/AQ Mono/2"},
          {"select count(*) from oemmodell", 3}}},
        {"an existing bench keeps its row",
         unveraendert,
         [](QSqlDatabase& db) { ausfuehren(db, "insert into baenke (bankid, bankbez, banktyp) values (1, 'Eigene', 0)"); },
         true,
         {{"select bankbez || '/' || banktyp from baenke where bankid=1", "Eigene/0"},
          {"select bankbez from baenke where bankid=2", "Werkbank"}}},
        {"limits hold only the file's rows",
         unveraendert,
         [](QSqlDatabase& db) { ausfuehren(db, "insert into grenzwerte values (9999, 1, 0, 1)"); },
         true,
         {{"select count(*) from grenzwerte", 3}, {"select count(*) from grenzwerte where typid=9999", 0}}},
        {"no limits in the file empties the limits",
         [](QString t) { return ersetzen(t, "Gwcount=3", "Gwcount=0"); },
         [](QSqlDatabase& db) { ausfuehren(db, "insert into grenzwerte values (9999, 1, 0, 1)"); },
         true,
         {{"select count(*) from grenzwerte", 0}}},
        {"two commas lose only that record",
         [](QString t) { return ersetzen(t, "grenzwertmin=-4,5", "grenzwertmin=-4,5,1"); },
         {},
         true,
         {{"select count(*) from grenzwerte", 2},
          {"select count(*) from grenzwerte where typid=5001 and paramid=1", 0},
          {"select count(*) from pruefprotokolle", 2}}},
        {"text in a number field loses only that record",
         [](QString t) { return ersetzen(t, "sort=2", "sort=abc"); },
         {},
         true,
         {{"select group_concat(uartid) from userart", "1"}, {"select count(*) from geraetetypen", 3}}},
        {"a [ in a value hides the later keys",
         [](QString t) { return ersetzen(t, "typbez=AQ Mono", "typbez=AQ [Mono]"); },
         {},
         true,
         {{"select typbez || '/' || stufe || '/' || beschreibung from geraetetypen where typid=5001", "AQ [Mono]/0/"}}},
        {"a [ in a value of the last record: the record is whole and the file imports",
         [](QString t) { return ersetzen(t, "adressid=\r\nschritt=2\r\n", "adressid=\r\nschritt=2 [b]\r\n"); },
         {},
         true,
         {{"select schritt || '/' || methodenid from pruefprotokolle where prid=700002", "2 [b]/0"},
          {"select count(*) from oemmodell", 3}}},
        {"a key spelt in another case counts as absent",
         [](QString t) { return ersetzen(t, "oemid=103", "Oemid=103"); },
         {},
         true,
         {{"select count(*) from oemmodell where oemid=103", 0}, {"select count(*) from oemmodell", 2}}},
        {"a count that is no number stops the run after the tables before it",
         [](QString t) { return ersetzen(t, "Methcount=2", "Methcount=x"); },
         {},
         false,
         {{"select count(*) from geraetetypen", 3},
          {"select count(*) from methoden", 0},
          {"select count(*) from adresse where adressid=500001", 0}}},
        {"a count above 32767 stops the run",
         [](QString t) { return ersetzen(t, "OEMcount=3", "OEMcount=32768"); },
         {},
         false,
         {{"select count(*) from oemmodell", 0}}},
        {"a limit key that is no number keeps the old limits and parameters",
         [](QString t) { return ersetzen(t, "[Grenzwerte2]\r\ntypid=5001", "[Grenzwerte2]\r\ntypid=x"); },
         [](QSqlDatabase& db) {
             // Rows that survive only if the failing limits record stops the run before limits and
             // parameters are replaced.
             ausfuehren(db, "insert into grenzwerte values (9999, 1, 0, 1)");
             ausfuehren(db, "insert into parameter values (9, 'alt')");
         },
         false,
         {{"select group_concat(typid) from grenzwerte", "9999"},
          {"select group_concat(paramid) from parameter", "9"},
          {"select count(*) from profilessp", 2},
          {"select count(*) from sensor3einheiten", 0}}},
        {"an empty text finds no counts",
         [](QString) { return QString(); },
         {},
         false,
         {{"select count(*) from oemmodell", 0}}},
    };
    // Each case starts from empty tables, so no row is left over from an earlier case.
    for (const ImportFall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const Basisdaten::Tabelle& t : Basisdaten::tabellen())
            sql(QStringLiteral("delete from ") + QLatin1String(t.name));
        if (f.vorher)
            f.vorher(db);
        // The fixture is read afresh for each case, so one case's change never reaches the next.
        const Basisdatendatei datei(f.aendern(fixtur()));
        const Basisdaten::Ergebnis e = Basisdaten::importieren(db, datei);
        // On a mismatch the import's own error text is printed.
        EXPECT_EQ(e.erfolg, f.erfolg) << e.fehler.toStdString();
        for (const Pruefung& p : f.pruefungen)
            EXPECT_EQ(wert(QString::fromUtf8(p.sql)).toString(), p.erwartet.toString()) << p.sql;
    }
    // Log file size after all cases must equal the size before them.
    EXPECT_EQ(QFileInfo(Logdatei()).size(), logVorher) << "the import writes nothing to the log";
}

// A text cut on its way (a server that closed without a length, a file copied in part) reached
// the import and emptied the limits: every variant below must leave every table as it was.
TEST_F(BasisdatenImport, TextCutShortChangesNothing)
{
    // Cuts are made relative to markers, so the cases follow the fixture's layout wherever it
    // stands.
    const QString ganz = fixtur();
    // Keeps the text up to the marker plus `danach` characters: `bis("grenzwertmax=11.5", 14)`
    // keeps "grenzwertmax=1", since "grenzwertmax=" is 13 characters. A missing marker is recorded
    // as a failure.
    const auto bis = [&](const char* marke, int danach) {
        const qsizetype i = ganz.indexOf(QString::fromUtf8(marke));
        EXPECT_GE(i, 0) << marke;
        return ganz.left(i + danach);
    };
    struct Fall
    {
        std::string name;
        QString text;
        std::optional<bool> rohMitZeilenende; // the file's own bytes (file mode); none: the text's
    };
    // The fourth case keeps "methodenid=" (11 characters) and drops its digit, so the last value
    // is cut to nothing.
    std::vector<Fall> faelle = {
        {"inside the limits' table: 11.5 would be stored as 1", bis("grenzwertmax=11.5", 14), {}},
        {"at a record boundary", bis("[Grenzwerte3]", 0), {}},
        {"inside the first table's records", bis("[oemmodell2]", 0), {}},
        {"the last record cut inside a value", ganz.left(ganz.lastIndexOf(QStringLiteral("methodenid=1")) + 11), {}},
        {"the last record cut in file mode, where the reader ended the line", ganz, false},
        {"the last announced record missing at the end", bis("[Pruefprotokolle2]", 0), {}},
    };
    // Cut on a line end inside the last record, which has a key line per field: after its
    // header and after each field's line but the last, with the lines in the file's order and
    // reversed. Download mode sees the text end with CR LF; file mode's bytes end with one too.
    const qsizetype letzter = ganz.indexOf(QStringLiteral("[Pruefprotokolle2]\r\n"));
    // `vorne` runs through the last record's header and its CR LF; everything after it is that
    // record's field lines.
    const QString vorne = ganz.left(letzter) + QStringLiteral("[Pruefprotokolle2]\r\n");
    // SkipEmptyParts drops the empty piece after the final CR LF, leaving the field lines only.
    const QStringList zeilen = ganz.mid(vorne.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Ten field lines; the loops below rely on this count.
    ASSERT_EQ(zeilen.size(), 10);
    QStringList umgekehrt = zeilen;
    std::reverse(umgekehrt.begin(), umgekehrt.end());
    // For n from 0 to 9 the text keeps the header and the first n lines of the order, so even the
    // longest text lacks one field. Each text is added once with no raw flag (download) and once
    // with raw bytes ending in a line end (file).
    for (const auto& [reihenfolge, liste] : {std::pair{"file order", zeilen}, std::pair{"reversed", umgekehrt}})
        for (qsizetype n = 0; n < liste.size(); ++n) {
            QString text = vorne;
            for (qsizetype i = 0; i < n; ++i)
                text += liste[i] + QStringLiteral("\r\n");
            const std::string wo = std::string(reihenfolge) + ", cut after " + std::to_string(n) + " field lines";
            faelle.push_back({wo + " (download)", text, {}});
            faelle.push_back({wo + " (file)", text, true});
        }
    // Every cut must be recognized and must leave the limits row 9999 and the stale OEM row 101
    // exactly as they were, with no device types added.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const Basisdaten::Tabelle& t : Basisdaten::tabellen())
            sql(QStringLiteral("delete from ") + QLatin1String(t.name));
        ausfuehren(db, "insert into grenzwerte values (9999, 1, 0, 1)");
        ausfuehren(db, "insert into oemmodell (oemid, bez) values (101, 'Alt')");
        const Basisdatendatei datei(f.text, f.rohMitZeilenende);
        // The cut must already be seen before import, by `abgeschnitten` on the parsed file.
        EXPECT_TRUE(Basisdaten::abgeschnitten(datei));
        const Basisdaten::Ergebnis e = Basisdaten::importieren(db, datei);
        EXPECT_FALSE(e.erfolg);
        EXPECT_EQ(wert(QStringLiteral("select group_concat(typid) from grenzwerte")).toString(), QStringLiteral("9999"));
        EXPECT_EQ(wert(QStringLiteral("select group_concat(oemid || bez) from oemmodell")).toString(),
                  QStringLiteral("101Alt"));
        EXPECT_EQ(wert(QStringLiteral("select count(*) from geraetetypen")).toInt(), 0);
    }
}

// Only a cut in the record with the highest announced number counts: a missing or short record
// between others is not reported as a cut.
TEST(BasisdatenLesen, OnlyTheLastAnnouncedRecordTellsACut)
{
    struct Fall
    {
        const char* name;
        const char* text;
        std::optional<bool> roh;
        bool abgeschnitten;
    };
    // The records carry their table's fields (oemid, bez): a record's own lines must hold a key
    // line for each of them before it counts as whole.
    const char* kopf = "[Allgemein]\r\nOEMcount=2\r\nSprachcount=0\r\n";
    const Fall faelle[] = {
        {"whole text", "[oemmodell1]\r\noemid=1\r\nbez=A\r\n[oemmodell2]\r\noemid=2\r\nbez=B\r\n", {}, false},
        {"a record missing between others", "[oemmodell2]\r\noemid=2\r\nbez=B\r\n", {}, false},
        {"a record cut between others", "[oemmodell1]\r\noemid=1\r\n[oemmodell2]\r\noemid=2\r\nbez=B\r\n", {}, false},
        {"the last record missing", "[oemmodell1]\r\noemid=1\r\nbez=A\r\n", {}, true},
        {"the last value without its line end", "[oemmodell1]\r\noemid=1\r\nbez=A\r\n[oemmodell2]\r\noemid=2\r\nbez=B", {}, true},
        {"the last record cut after its first field's line", "[oemmodell2]\r\noemid=2\r\n", {}, true},
        {"the last record cut after its header line", "[oemmodell2]\r\n", {}, true},
        {"the last record cut inside its header line", "[oemmodell2]", {}, true},
        {"fields in another order", "[oemmodell2]\r\nbez=B\r\noemid=2\r\n", {}, false},
        {"another order, cut after the first line", "[oemmodell2]\r\nbez=B\r\n", {}, true},
        {"a key only inside a value is no key line", "[oemmodell2]\r\noemid=2 bez=B\r\n", {}, true},
        {"a \"[\" inside a value hides no key line", "[oemmodell2]\r\nbez=B [x]\r\noemid=2\r\n", {}, false},
        {"file mode: the bytes ended with a line end", "[oemmodell1]\r\n[oemmodell2]\r\noemid=2\r\nbez=B\r\n", true, false},
        {"file mode: the bytes ended inside the value", "[oemmodell1]\r\n[oemmodell2]\r\noemid=2\r\nbez=B\r\n", false, true},
        {"file mode: the bytes ended after a field's line", "[oemmodell2]\r\noemid=2\r\n", true, true},
        {"the last record followed by another section", "[oemmodell2]\r\noemid=2\r\nbez=B\r\n[Ende]\r\nx=1", {}, false},
        {"the last record's fields after another section", "[oemmodell2]\r\noemid=2\r\n[Ende]\r\nbez=B\r\n", {}, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The header is put in front of every case text; all texts are ASCII, so Latin-1 decoding
        // keeps them as written.
        const Basisdatendatei datei(QString::fromLatin1(kopf) + QString::fromLatin1(f.text), f.roh);
        EXPECT_EQ(Basisdaten::abgeschnitten(datei), f.abgeschnitten);
    }
    // No count above 0: nothing is announced, nothing can be missing.
    EXPECT_FALSE(Basisdaten::abgeschnitten(Basisdatendatei(QStringLiteral("[Allgemein]\r\nOEMcount=0"))));
}

} // namespace
