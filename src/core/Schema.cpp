#include "core/Schema.h"

#include "core/Datenbank.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Schema {

namespace {

// Column types as SQLite declarations; SQLite does not enforce the length in VARCHAR(n), which is
// read back only by spaltengroesse and definierteGroesse.
const QString I = QStringLiteral("INTEGER");
const QString R = QStringLiteral("REAL");
const QString T = QStringLiteral("TEXT");
const QString JaNein = QStringLiteral("INTEGER DEFAULT 0"); // Yes/No: 0 or 1, new rows No
// V(50) gives VARCHAR(50).
inline QString V(int n)
{
    return QStringLiteral("VARCHAR(%1)").arg(n);
}

// Each Tabelle lists name, columns, primary key columns (none, one for a row id key, or several
// for a composite key) and indexes, each index a list of columns; called once through tabellen().
QList<Tabelle> definieren()
{
    QList<Tabelle> t;

    // --- application frame ---
    t << Tabelle{QStringLiteral("Users"),
                 {{"UserID", I}, {"ProfileID", I}, {"UserName", V(50)}, {"Password", V(50)}, {"Sign", V(50)},
                  {"Comment", V(250)},
                  // salted password hash; Password stays for rows from older data
                  {"PwHash", T}},
                 {"UserID"},
                 {{"UserName"}, {"ProfileID"}}};
    // Two key columns, so createStatement writes a table-level PRIMARY KEY ("ProfileID", "reid")
    // instead of marking a column.
    t << Tabelle{QStringLiteral("rechtecenter"), {{"ProfileID", I}, {"reid", I}}, {"ProfileID", "reid"}, {}};
    t << Tabelle{QStringLiteral("Systemmeldungen"),
                 {{"fmNr", I}, {"Meldung", V(250)}, {"Bemerkung", V(150)}},
                 {"fmNr"},
                 {}};

    // --- regulators and customers ---
    t << Tabelle{QStringLiteral("Geraete"),
                 {{"GeraeteID", I},
                  {"ChipID", V(13)},
                  {"SerienNr", V(50)},
                  {"SerienNr1", V(50)},
                  {"bez", V(250)},
                  {"typid", I},
                  {"typid1", I},
                  {"EigentuemerID", I},
                  {"erstellt", T},
                  {"geprueft", T},
                  {"Checkintervall", I},
                  {"benachrichtigt", JaNein},
                  {"HauptreglerID", I},
                  {"created_date", T},
                  {"updated_date", T}},
                 {"GeraeteID"},
                 // SerienNr + ChipID: the regulator window's order, read without sorting
                 // the last one covers the regulator picker's substring search: a scan of it
                 // reads every searched column without the rows
                 {{"ChipID"},
                  {"SerienNr"},
                  {"EigentuemerID"},
                  {"typid"},
                  {"HauptreglerID"},
                  {"SerienNr", "ChipID"},
                  {"SerienNr", "ChipID", "SerienNr1", "typid", "typid1", "HauptreglerID"}}};
    // No primary key: the table itself refuses no duplicate rows, and its indexes are plain ones.
    t << Tabelle{QStringLiteral("Geraeterechte"),
                 {{"GeraeteID", I}, {"AdressID", I}, {"reid", I}},
                 {},
                 {{"GeraeteID", "AdressID"}, {"AdressID"}}};
    t << Tabelle{QStringLiteral("Adresse"),
                 {{"AdressID", I},
                  {"KundenNr", V(20)},
                  {"Firma", V(50)},
                  {"Anrede", V(30)},
                  {"Vorname", V(50)},
                  {"Name", V(50)},
                  {"strasse", V(50)},
                  {"plz", V(10)},
                  {"ort", V(50)},
                  {"land", V(50)},
                  {"email", V(100)},
                  {"Briefanrede", V(100)},
                  {"Kundeseit", V(8)},
                  {"Televw", V(10)},
                  {"Telelokal", V(20)},
                  {"Televw2", V(10)},
                  {"Telelokal2", V(20)},
                  {"Faxvw", V(10)},
                  {"fax", V(20)},
                  {"Bemerkungen", T},
                  // Rows written without a kind (the owner of an imported chip card, the
                  // basis data) are customers, so the customer window and picker list them.
                  {"UartID", QStringLiteral("INTEGER DEFAULT 1")},
                  {"UeberstrukturID", I},
                  {"created_date", T},
                  {"updated_date", T}},
                 {"AdressID"},
                 // the last one covers the address picker's substring search
                 {{"Name"}, {"UartID"}, {"Name", "Firma", "Vorname", "Ort", "UartID"}}};

    // --- measurement storage ---
    // The result values are stored as the texts the measurement windows show.
    t << Tabelle{QStringLiteral("Messung"),
                 {{"MessID", I},
                  {"GeraeteID", I},
                  {"Datum", T},
                  {"LzMessung", JaNein},
                  {"typid_SNr1", T},
                  {"SNr1", V(50)},
                  {"Atemweg_min", T},
                  {"Atemweg_max", T},
                  {"Mitteldruck_min", T},
                  {"Mitteldruck_max", T},
                  {"Flaschendruck", T},
                  {"cpoint", T},
                  {"Atemarbeit", T},
                  {"AtemarbeitEin", T},
                  {"AtemarbeitAus", T},
                  {"Bemerkungen", T},
                  {"Sensor3bez", T},
                  {"Sensor3Einheit", T},
                  {"updated_date", T},
                  {"created_date", T}},
                 {"MessID"},
                 // the last one lists a regulator's measurements newest first without sorting
                 {{"GeraeteID"}, {"Datum"}, {"GeraeteID", "Datum"}}};
    t << Tabelle{QStringLiteral("Standardtexte"),
                 {{"StID", I}, {"StBez", V(50)}, {"StText", V(250)}},
                 {"StID"},
                 {}};

    // --- inspections and test plans ---
    t << Tabelle{QStringLiteral("Perg"),
                 {{"PergID", I},
                  {"GeraeteID", I},
                  {"Datum", T},
                  {"typid_SNr1", I},
                  {"SNr1", T},
                  {"Endergebnis", T},
                  {"status", I}},
                 {"PergID"},
                 {{"GeraeteID"}}};
    // Column order is the step grid's column index (0..19); 16 and 17 are unused.
    t << Tabelle{QStringLiteral("Pergschritte"),
                 {{"PergID", I},       {"PrID", I},     {"Schritt", T},   {"Param1", T},    {"Param2", T},
                  {"Param3", T},       {"Param4", T},   {"bez", T},       {"Anweisung", T}, {"R1", T},
                  {"R2", T},           {"R3", T},       {"R4", T},        {"R5", T},        {"R6", T},
                  {"R7", T},           {"Reserve1", T}, {"Reserve2", T},  {"Methodenid", I},
                  {"Messid", QStringLiteral("INTEGER DEFAULT 0")}},
                 {},
                 {{"PergID"}, {"Messid"}}};
    t << Tabelle{QStringLiteral("Pruefprotokolle"),
                 {{"PrID", I},
                  {"AdressID", I},
                  {"typid", I},
                  {"Schritt", T},
                  {"Param1", R},
                  {"Param2", R},
                  {"Param3", R},
                  {"Param4", R},
                  {"MethodenID", I},
                  {"AnweisungsID", I},
                  {"created_date", T},
                  {"updated_date", T}},
                 {"PrID"},
                 {{"typid"}}};
    // Anweisungen holds only its key; the texts per language are in AnweisungenSP, keyed by
    // AnweisungsID and spid.
    t << Tabelle{QStringLiteral("Anweisungen"), {{"AnweisungsID", I}}, {"AnweisungsID"}, {}};
    t << Tabelle{QStringLiteral("AnweisungenSP"),
                 {{"AnweisungsID", I}, {"spid", I}, {"bez", T}},
                 {"AnweisungsID", "spid"},
                 {{"spid"}}};

    // --- test benches ---
    t << Tabelle{QStringLiteral("Baenke"),
                 {{"bankid", I},
                  {"bankbez", T},
                  {"Banktyp", I},
                  {"portbase", I},
                  {"dawandler", I},
                  {"Atemdruck", I},
                  {"Mitteldruck", I},
                  {"Sensor3", I},
                  {"Sensor3bez", V(25)},
                  {"Sensor3Einheit", T},
                  {"Tvcomport", I}},
                 {"bankid"},
                 {}};

    // --- reference tables of the basis data ---
    t << Tabelle{QStringLiteral("Geraetetypen"),
                 // Types added without a stage (typed in for a new measurement, taken from a
                 // chip card, imported) are stage 0, usable for both stages, so the regulator
                 // window offers them.
                 {{"typid", I},
                  {"oemid", I},
                  {"typbez", T},
                  {"stufe", QStringLiteral("INTEGER DEFAULT 0")},
                  {"beschreibung", T}},
                 {"typid"},
                 {{"oemid"}, {"typbez"}}};
    t << Tabelle{QStringLiteral("oemmodell"), {{"oemid", I}, {"bez", T}}, {"oemid"}, {{"bez"}}};
    t << Tabelle{QStringLiteral("Grenzwerte"),
                 {{"typid", I}, {"paramid", I}, {"grenzwertmin", R}, {"grenzwertmax", R}},
                 {"typid", "paramid"},
                 {}};
    t << Tabelle{QStringLiteral("Parameter"), {{"paramid", I}, {"parambez", T}}, {"paramid"}, {}};
    t << Tabelle{QStringLiteral("Sensor3Einheiten"),
                 {{"s3eid", I}, {"ebez", T}, {"scmin", R}, {"scmax", R}, {"v", R}, {"n", R}, {"s", R}},
                 {"s3eid"},
                 {{"ebez"}}};
    t << Tabelle{QStringLiteral("Methoden"), {{"methodenid", I}}, {"methodenid"}, {}};
    t << Tabelle{QStringLiteral("MethodenSP"),
                 {{"methodenid", I},
                  {"spid", I},
                  {"bez", T},
                  {"einheit", T},
                  {"zs_param1", T},
                  {"zs_param2", T},
                  {"zs_param3", T},
                  {"zs_param4", T},
                  {"beschreibung", T}},
                 {"methodenid", "spid"},
                 {{"spid"}}};
    t << Tabelle{QStringLiteral("BaenkeMethoden"),
                 {{"bankid", I}, {"methodenid", I}},
                 {"bankid", "methodenid"},
                 {{"methodenid"}}};
    t << Tabelle{QStringLiteral("Sprachen"), {{"spid", I}, {"bez", T}, {"iso", T}}, {"spid"}, {{"iso"}}};
    t << Tabelle{QStringLiteral("Userart"),
                 {{"uartid", I}, {"oemid", I}, {"bez", T}, {"sort", I}},
                 {"uartid"},
                 {}};
    t << Tabelle{QStringLiteral("Profiles"),
                 {{"profileid", I}, {"admin", I}, {"modifytest", I}},
                 {"profileid"},
                 {}};
    t << Tabelle{QStringLiteral("ProfilesSP"),
                 {{"profileid", I}, {"spid", I}, {"description", T}, {"comment", T}},
                 {"profileid", "spid"},
                 {}};

    // --- mailing (rebuilt by the maintenance list) ---
    t << Tabelle{QStringLiteral("Temp_Mailing"),
                 {{"SendMail", T},
                  {"geraeteid", I},
                  {"Firma", T},
                  {"Kontakt", T},
                  {"ChipID", T},
                  {"SerienNr", T},
                  {"eMail", T},
                  {"strasse", T},
                  {"plz", T},
                  {"ort", T},
                  {"land", T},
                  {"briefanrede", T},
                  {"Wartungsdatum", T}},
                 {},
                 {}};
    return t;
}

// The name is put between double quotes as it is, making it an SQL identifier whatever its letter
// case.
QString zitiert(const QString& bezeichner)
{
    return u'"' + bezeichner + u'"';
}

// Example: in Users, {"UserID", I} becomes "UserID" INTEGER PRIMARY KEY; in rechtecenter, with two
// key columns, no column gets it.
QString spaltenDefinition(const Tabelle& t, const Spalte& s)
{
    QString d = zitiert(s.name) + u' ' + s.typ;
    // A single-column integer key is the row id: fast lookups, whole numbers only.
    if (t.primaerschluessel.size() == 1 && t.primaerschluessel.front().compare(s.name, Qt::CaseInsensitive) == 0)
        d += QStringLiteral(" PRIMARY KEY");
    return d;
}

QString createStatement(const Tabelle& t, const QString& name)
{
    QStringList teile;
    for (const Spalte& s : t.spalten)
        teile << spaltenDefinition(t, s);
    if (t.primaerschluessel.size() > 1) {
        QStringList k;
        for (const QString& c : t.primaerschluessel)
            k << zitiert(c);
        teile << QStringLiteral("PRIMARY KEY (%1)").arg(k.join(QStringLiteral(", ")));
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(zitiert(name), teile.join(QStringLiteral(", ")));
}

// Example: Geraete with SerienNr and ChipID gives ix_Geraete_SerienNr_ChipID. vollstaendig looks
// indexes up by this exact name, so a change of the naming makes existing databases count as
// incomplete and anlegen then adds new indexes beside the old ones.
QString indexName(const Tabelle& t, const QStringList& spalten)
{
    return QStringLiteral("ix_%1_%2").arg(t.name, spalten.join(u'_'));
}

// Returns a default, invalid QSqlError on success; callers test isValid() to see a failure.
QSqlError ausfuehren(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return {};
    return q.lastError();
}

// Stops at the first failing index and returns its error; indexes made before it stay. IF NOT
// EXISTS lets this run again on a database that has them.
QSqlError indizesAnlegen(QSqlDatabase& db, const Tabelle& t)
{
    for (const QStringList& ix : t.indizes) {
        QStringList cols;
        for (const QString& c : ix)
            cols << zitiert(c);
        const QSqlError f = ausfuehren(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                             .arg(zitiert(indexName(t, ix)), zitiert(t.name),
                                                  cols.join(QStringLiteral(", "))));
        if (f.isValid())
            return f;
    }
    return {};
}

bool enthaelt(const QStringList& liste, const QString& name)
{
    return liste.contains(name, Qt::CaseInsensitive);
}

// Name of the table as the database spells it, empty when it does not exist.
QString vorhandenerName(QSqlDatabase& db, const QString& tabelle)
{
    QSqlQuery q(db);
    // lower() on both sides finds the table whatever its letter case (users for Users); callers
    // use the spelling returned here in their later statements.
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"));
    q.addBindValue(tabelle);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return {};
}

} // namespace

// Built on the first call and kept for the process, so the pointers tabelle() returns stay valid.
const QList<Tabelle>& tabellen()
{
    static const QList<Tabelle> t = definieren();
    return t;
}

// Linear search by name ignoring letter case; nullptr for a table that is not defined.
const Tabelle* tabelle(const QString& name)
{
    for (const Tabelle& t : tabellen())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool istBezeichner(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QStringList vorhandeneSpalten(QSqlDatabase& db, const QString& tabelle)
{
    QStringList out;
    if (!istBezeichner(tabelle))
        return out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(zitiert(tabelle))))
        return out;
    while (q.next())
        out << q.value(1).toString();
    return out;
}

QString deklarierterTyp(QSqlDatabase& db, const QString& tabelle, const QString& spalte)
{
    if (!istBezeichner(tabelle))
        return {};
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(zitiert(tabelle))))
        return {};
    while (q.next())
        if (q.value(1).toString().compare(spalte, Qt::CaseInsensitive) == 0)
            return q.value(2).toString();
    return {};
}

// Takes the first number in parentheses of the declared type: VARCHAR(50) gives 50, while TEXT,
// INTEGER or an unknown column give 0.
int spaltengroesse(QSqlDatabase& db, const QString& tabelle, const QString& spalte)
{
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = re.match(deklarierterTyp(db, tabelle, spalte));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Reads the definition rather than the database, and only a type starting with VARCHAR: V(250)
// gives 250, T gives 0, and an unknown table or column gives 0.
int definierteGroesse(const QString& tabelle, const QString& spalte)
{
    static const QRegularExpression re(QStringLiteral("^VARCHAR\\(\\s*(\\d+)\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    const Tabelle* t = Schema::tabelle(tabelle);
    if (!t)
        return 0;
    for (const Spalte& s : t->spalten) {
        if (s.name.compare(spalte, Qt::CaseInsensitive) != 0)
            continue;
        const auto m = re.match(s.typ);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    return 0;
}

// Only reads: false at the first missing table, column or index, the index looked up by its exact
// indexName. Column types and primary keys are not compared.
bool vollstaendig(QSqlDatabase& db)
{
    for (const Tabelle& t : tabellen()) {
        const QString name = vorhandenerName(db, t.name);
        if (name.isEmpty())
            return false;
        const QStringList da = vorhandeneSpalten(db, name);
        for (const Spalte& s : t.spalten)
            if (!enthaelt(da, s.name))
                return false;
        for (const QStringList& ix : t.indizes) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?"));
            q.addBindValue(indexName(t, ix));
            if (!q.exec() || !q.next())
                return false;
        }
    }
    return true;
}

// Per table in order: create it when missing, otherwise add each missing column with ALTER TABLE,
// then create its indexes. Returns the first error; the steps done before it stay, as no
// transaction is opened here.
QSqlError anlegen(QSqlDatabase& db)
{
    for (const Tabelle& t : tabellen()) {
        const QString name = vorhandenerName(db, t.name);
        if (name.isEmpty()) {
            if (const QSqlError f = ausfuehren(db, createStatement(t, t.name)); f.isValid())
                return f;
        } else {
            const QStringList da = vorhandeneSpalten(db, name);
            for (const Spalte& s : t.spalten) {
                if (enthaelt(da, s.name))
                    continue;
                // ADD COLUMN cannot add a key; a missing key column is added as a plain column.
                const QSqlError f = ausfuehren(
                    db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(zitiert(name), zitiert(s.name), s.typ));
                if (f.isValid())
                    return f;
            }
        }
        // Runs for new and existing tables alike, after the columns an index may name have been
        // added.
        if (const QSqlError f = indizesAnlegen(db, t); f.isValid())
            return f;
    }
    return {};
}

namespace {

// True when the table's primary key is exactly these columns.
bool hatSchluessel(QSqlDatabase& db, const QString& tabelle, const QStringList& spalten)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(zitiert(tabelle))))
        return false;
    // pk is the column's position in the key and 0 outside it; names are lowered and both lists
    // sorted, so a key (reid, ProfileID) matches {ProfileID, reid}.
    QStringList schluessel;
    while (q.next())
        if (q.value(QStringLiteral("pk")).toInt() > 0)
            schluessel << q.value(QStringLiteral("name")).toString().toLower();
    QStringList gesucht;
    for (const QString& c : spalten)
        gesucht << c.toLower();
    schluessel.sort();
    gesucht.sort();
    return schluessel == gesucht;
}

} // namespace

// Rebuilds one table to its definition: create name__neu, copy all rows, drop the old table,
// rename the new one, then create indexes. A failure midway returns its error and leaves the steps
// already done.
QSqlError neuAufbauen(QSqlDatabase& db, const QString& tabelleName)
{
    const Tabelle* t = tabelle(tabelleName);
    // Errors are built as QSqlError so that callers check every outcome the same way with
    // isValid().
    if (!t)
        return QSqlError(QStringLiteral("unknown table ") + tabelleName, {}, QSqlError::UnknownError);
    const QString alt = vorhandenerName(db, t->name);
    if (alt.isEmpty())
        return QSqlError(QStringLiteral("missing table ") + tabelleName, {}, QSqlError::UnknownError);
    const QStringList da = vorhandeneSpalten(db, alt);

    // The new table: the definition, plus every column the old one has beyond it, so that no
    // data is lost.
    Tabelle neu = *t;
    // The key stays as the old table had it: a key it did not have could refuse rows it holds
    // (two regulators brought under one GeraeteID). A plain index keeps the lookups fast.
    if (!neu.primaerschluessel.isEmpty() && !hatSchluessel(db, alt, neu.primaerschluessel)) {
        // Example: when the old Geraete has no key on GeraeteID, the new table gets the plain
        // index ix_Geraete_GeraeteID instead of PRIMARY KEY.
        neu.indizes << neu.primaerschluessel;
        neu.primaerschluessel.clear();
    }
    // Old columns beyond the definition keep the type they were declared with, so their values are
    // copied over unchanged.
    for (const QString& c : da)
        if (!std::any_of(t->spalten.begin(), t->spalten.end(),
                         [&](const Spalte& s) { return s.name.compare(c, Qt::CaseInsensitive) == 0; }))
            neu.spalten << Spalte{c, deklarierterTyp(db, alt, c)};
    // A table of that name left by an interrupted rebuild is dropped first; otherwise CREATE TABLE
    // IF NOT EXISTS would keep it and its rows.
    const QString tmp = t->name + QStringLiteral("__neu");
    if (const QSqlError f = ausfuehren(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(zitiert(tmp))); f.isValid())
        return f;
    if (const QSqlError f = ausfuehren(db, createStatement(neu, tmp)); f.isValid())
        return f;
    // Only the old table's columns are copied; columns new in the definition get NULL or their
    // DEFAULT (0 for JaNein).
    QStringList gemeinsam;
    for (const QString& c : da)
        gemeinsam << zitiert(c);
    const QString cols = gemeinsam.join(QStringLiteral(", "));
    if (const QSqlError f = ausfuehren(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                                             .arg(zitiert(tmp), cols, zitiert(alt)));
        f.isValid())
        return f;
    // Dropping the old table removes its indexes with it; the indexes of neu are made after the
    // rename.
    if (const QSqlError f = ausfuehren(db, QStringLiteral("DROP TABLE %1").arg(zitiert(alt))); f.isValid())
        return f;
    // The new table takes the defined spelling t->name, even when the old one was spelt in other
    // letter case.
    if (const QSqlError f = ausfuehren(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(zitiert(tmp), zitiert(t->name)));
        f.isValid())
        return f;
    return indizesAnlegen(db, neu);
}

} // namespace Schema

// For each profile with no text in any language listed in Sprachen, copies its text of lowest spid
// once to every spid of Sprachen. Example: profile 3 with a text only under spid 9 and Sprachen
// holding 1 and 2 gets rows (3, 1) and (3, 2) with that text.
bool Profiltexte_ergaenzen(QSqlDatabase& db, QSqlError* fehler)
{
    // One text per such profile (its lowest language id) is copied; the rest of the copy is
    // the languages of Sprachen it has no text in yet.
    const QString ohneSprache = QStringLiteral(
        "from ProfilesSP p, (select distinct spid from Sprachen where spid is not null) s "
        "where p.spid = (select min(x.spid) from ProfilesSP x where x.profileid = p.profileid) "
        "and not exists (select 1 from ProfilesSP k join Sprachen l on l.spid = k.spid "
        "where k.profileid = p.profileid)");
    QSqlQuery q(db);
    // A failed count returns false; when fehler is given and still not valid, the query's own
    // error goes into it.
    if (!DB_ausfuehren(q, QStringLiteral("select count(*) ") + ohneSprache, {}, fehler) || !q.next()) {
        if (fehler && !fehler->isValid())
            *fehler = q.lastError();
        return false;
    }
    // Read only when nothing is missing: a start on a read-only database goes on.
    if (q.value(0).toLongLong() == 0)
        return true;
    // The insert reuses the same from/where clause, so it writes exactly the rows the count found.
    return DB_ausfuehren(q,
                         QStringLiteral("insert into ProfilesSP (profileid, spid, description, comment) "
                                        "select p.profileid, s.spid, p.description, p.comment ")
                             + ohneSprache,
                         {}, fehler);
}
