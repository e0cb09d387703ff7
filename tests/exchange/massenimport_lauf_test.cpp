/*
 * Runs the bulk import of buffer files from start to finish and checks what it leaves behind:
 * database rows, the log, the messages shown, the [Desktop] Update setting and the open windows.
 * The fixture builds on MessfensterTest and binds the archive to the main window. It fixes station
 * 123456 and user 7, and its root is the BUFFER folder under the program path. A zero-interval
 * timer polls the progress label while the run keeps events going, so the last count shown can be
 * checked afterwards and an abort can be clicked at a chosen count. Modal answers are queued
 * before each run starts, because the dialogs block until they are answered. TearDown unloads both
 * import forms and sets the default locale back to C, so a locale set inside one test does not
 * reach the next.
 */
#include "archive/Archivbefehle.h"
#include "archive/BI.h"
#include "archive/Bufferoeffnen.h"
#include "bench/frmOptions.h"
#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "exchange/Austausch.h"
#include "exchange/Austauschbefehle.h"
#include "exchange/frmMassenimport.h"
#include "exchange/frmMassenimport2.h"
#include "exchange/frmVerzDialog.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "support/Modal.h"
#include "support/Ortszeit.h"
#include "support/Testbufferdatei.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>

#include <cmath>

namespace {

// Section and key of the Update setting. After a run that finishes, the tests expect "0"; a run
// that ends early keeps the value it found.
const QString kDesktop = QStringLiteral("Desktop");
const QString kUpdate = QStringLiteral("Update");

// Bytes of a buffer file whose header carries the given time. The m argument goes to
// Testbufferdatei unchanged: 300 by default, 2000 in TheRowIsTheOneImportAndSaveGive.
QByteArray bfs(const Wandzeit& zeit, int m = 300)
{
    return Testbufferdatei(zeit, m);
}

void ablegen(const QString& pfad, const QByteArray& daten)
{
    // ASSERT_TRUE in a void helper returns only from this helper. A failed write is recorded with
    // its path, but the calling test goes on.
    ASSERT_TRUE(Testdatei_ablegen(pfad, daten)) << pfad.toStdString();
}

Wandzeit um(int tag, int stunde, int minute)
{
    // Every test time is 17 seconds past the minute. The stored Datum is therefore checked against
    // aufMinute() of the time, not the time itself. For example, um(2, 9, 5) is 2019-05-02
    // 09:05:17.
    return {QDate(2019, 5, tag), QTime(stunde, minute, 17)};
}

} // namespace

// zeitgeber parents the polling timer and the sobaldModal watchers, so they live exactly as long
// as the test object.
class MassenimportLauf : public MessfensterTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so haupt exists before the archive commands are bound to it.
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        // The station number reappears in the checks: rights rows carry AdressID 123456, and new
        // regulator ids lie above 123456000000.
        G().ident.Stationsnummer = QStringLiteral("123456");
        G().cfg.Sprache = QStringLiteral("DE ");
        G().benutzer.BenutzerID = 7;
        wurzel = G().Programmpfad + QStringLiteral("BUFFER");
        // Every progress count the run shows, read while it lets events run.
        auto* beobachter = new QTimer(&zeitgeber);
        // Interval 0 fires whenever the event loop is idle, so it also fires inside the run's
        // modal loops. The last label text read stays in zaehlerstand after the progress form is
        // gone.
        beobachter->setInterval(0);
        QObject::connect(beobachter, &QTimer::timeout, [this] {
            if (frmMassenimport2* f = frmMassenimport2_geladen()) {
                zaehlerstand = f->lblAz->text();
                // When the label shows the count held in abbrechenBei, abort is clicked. With "1",
                // the run stops after its first file.
                if (abbrechenBei == zaehlerstand)
                    f->CmdImportAbbrechen->click();
            }
        });
        beobachter->start();
    }

    void TearDown() override
    {
        // Tests that loop over locales set the default themselves, so it is reset here, after any
        // failed assertion too.
        QLocale::setDefault(QLocale::c());
        // Both forms are unloaded before the base TearDown, so no import window outlives the
        // fixture's main window.
        frmMassenimport::entladen();
        frmMassenimport2_entladen();
        MessfensterTest::TearDown();
    }

    /// The tree of the main test: a maker whose name holds a quote, the data directory's own
    /// folders, a hidden folder, three files of one regulator, one of another, a file cut short
    /// and a text file.
    void baum()
    {
        // The maker's quote tests quoting in the folder name and in SQL. Type 40 'Alt' makes 41
        // the next free type id below 1000.
        sql(QStringLiteral("insert into oemmodell (oemid, bez) values (31, ?)"), {QStringLiteral("O'Tauch")});
        sql(QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (40, 'Alt', 0)"));
        const QString ordner = wurzel + QStringLiteral("/O'Tauch/");
        ablegen(ordner + QStringLiteral("Name-m1.bfs"), bfs(um(2, 9, 5)));
        ablegen(ordner + QStringLiteral("Name-M2.BFS"), bfs(um(3, 10, 6)));
        ablegen(ordner + QStringLiteral("Name.bfs"), bfs(um(4, 11, 7)));
        ablegen(ordner + QStringLiteral("Name-mx.bfs"), bfs(um(5, 12, 8)));
        // The first 200 bytes only, so the import refuses the file.
        ablegen(ordner + QStringLiteral("Kaputt.bfs"), bfs(um(6, 13, 9)).left(200));
        ablegen(ordner + QStringLiteral("liesmich.txt"), "nichts");
        // These are a picture folder, a measurement folder, a hidden folder and a file directly in
        // the root. The first test counts exactly four rows, all from O'Tauch, so none of these
        // may be read.
        for (const char* fremd : {"/Messbilder/X.bfs", "/Messungen/M1.bfs", "/.alt/Y.bfs", "/lose.bfs"})
            ablegen(wurzel + QLatin1String(fremd), bfs(um(7, 8, 0)));
    }

    /// Runs the import from the menu entry, answering the question with Yes and the
    /// explanation with Import.
    void importieren(bool ja = true)
    {
        // The answer is queued before the call because the question is modal. With No, no watcher
        // for the explanation form is set, since the run ends at the question.
        Dialoge::naechsteAntwort(ja ? Dialoge::Antwort::Yes : Dialoge::Antwort::No);
        if (ja)
            sobaldModal<frmMassenimport>(&zeitgeber, [](frmMassenimport& f) { f.CmdWeiter->click(); });
        // Cleared so that a run which never shows progress leaves zaehlerstand empty rather than
        // holding the previous run's count.
        zaehlerstand.clear();
        Massenimport_ausfuehren();
    }

    // Runs a query with positional binds and returns the first column of the first row as an int.
    // A failed exec or an empty result is a non-fatal failure, and the invalid value then reads as
    // 0.
    int zahl(const QString& sqlText, const QVariantList& werte = {})
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        QSqlQuery q(db);
        q.prepare(sqlText);
        for (const QVariant& v : werte)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec() && q.next()) << sqlText.toStdString();
        return q.value(0).toInt();
    }

    QString log() const { return QString::fromUtf8(home.read(QStringLiteral("Zembra.Log"))); }
    // "<fehlt>" stands apart from every value a run writes, so a missing key never passes for "0"
    // or "1".
    QString update() const { return INI_lesen(kDesktop, kUpdate, QStringLiteral("<fehlt>")); }

    QObject zeitgeber;
    QString wurzel;
    QString zaehlerstand;
    // Empty by default. The abort test sets it to the count at which the polling timer clicks
    // abort.
    QString abbrechenBei;
};

TEST_F(MassenimportLauf, OneRunBringsTheTreeInAndASecondRunAddsNothing)
{
    // The whole scenario runs under a German and an English locale. Each pass starts from empty
    // tables, a fresh tree and no log.
    for (const auto& [name, locale] : {std::pair{"German", QLocale(QLocale::German, QLocale::Germany)},
                                       std::pair{"English", QLocale(QLocale::English, QLocale::UnitedStates)}}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(locale);
        sql(QStringLiteral("delete from Messung"));
        sql(QStringLiteral("delete from Geraete"));
        sql(QStringLiteral("delete from Geraeterechte"));
        sql(QStringLiteral("delete from Geraetetypen"));
        sql(QStringLiteral("delete from oemmodell"));
        QDir(wurzel).removeRecursively();
        QFile::remove(home.file(QStringLiteral("Zembra.Log")));
        baum();
        // Messages from earlier passes are cleared, so meldungen() holds only this run's messages.
        Dialoge::leeren();

        importieren();
        // The maker's type: the next id below 1000 and the maker of that name.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraetetypen where typid = 41 and typbez = ? and oemid = 31"),
                       {QStringLiteral("O'Tauch_default")}),
                  1);
        // Name-m1, Name-M2 and Name are one regulator, Name-mx another; the cut file, refused,
        // leaves no regulator behind (an empty one would go into the next upload).
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete")), 2);
        // One rights row per regulator, with no row for the refused file.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraeterechte")), 2);
        // Name-m1, Name-M2 and Name all give the serial "Name", while Name-mx keeps its suffix.
        // Both regulators belong to the new type 41, with station 123456 and reid 4.
        for (const char* sn : {"Name", "Name-mx"})
            EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete g join Geraeterechte r on r.GeraeteID = g.GeraeteID "
                                          "where g.SerienNr = ? and g.typid = 41 and r.AdressID = 123456 and r.reid = 4 "
                                          "and g.GeraeteID > 123456000000"),
                           {QString::fromLatin1(sn)}),
                      1)
                << sn;
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung m join Geraete g on g.GeraeteID = m.GeraeteID "
                                      "where g.SerienNr = 'Name'")),
                  3);
        // Each row carries its file's recording minute and its file, byte for byte.
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        QSqlQuery q(db);
        // Ordered by Datum: the files' days 2 to 5 match the order of dateien and zeiten, so row n
        // belongs to file n.
        ASSERT_TRUE(q.exec(QStringLiteral("select m.MessID, m.Datum, g.SerienNr from Messung m join Geraete g "
                                          "on g.GeraeteID = m.GeraeteID order by m.Datum")));
        const QStringList dateien{QStringLiteral("Name-m1.bfs"), QStringLiteral("Name-M2.BFS"), QStringLiteral("Name.bfs"),
                                  QStringLiteral("Name-mx.bfs")};
        const QList<Wandzeit> zeiten{um(2, 9, 5), um(3, 10, 6), um(4, 11, 7), um(5, 12, 8)};
        int n = 0;
        while (q.next()) {
            ASSERT_LT(n, 4);
            EXPECT_EQ(q.value(1).toString(), zeiten[n].aufMinute().iso());
            // The stored copy is found from the MessID through Messdatei_Pfad and must equal the
            // source file byte for byte.
            QFile kopie(Messdatei_Pfad(G().cfg.Pufferverzeichnis, q.value(0).toLongLong(), true));
            ASSERT_TRUE(kopie.open(QIODevice::ReadOnly)) << kopie.fileName().toStdString();
            EXPECT_EQ(kopie.readAll(), home.read(QStringLiteral("BUFFER/O'Tauch/") + dateien[n])) << dateien[n].toStdString();
            ++n;
        }
        EXPECT_EQ(n, 4);
        // The last count the progress label showed was 4; the cut file is not counted.
        EXPECT_EQ(zaehlerstand, QStringLiteral("4"));
        // The cut file is logged with the reason and the run went on.
        const QString pfad = QDir::toNativeSeparators(wurzel + QStringLiteral("/O'Tauch/Kaputt.bfs"));
        EXPECT_TRUE(log().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox6")) + u' ' + pfad + QStringLiteral(": ")))
            << log().toStdString();
        EXPECT_TRUE(meldungen().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox10"))
                                         + QDir::toNativeSeparators(Logdatei()) + QStringLiteral("'.")));
        // The success text comes last, Update is "0", and both import forms are gone.
        EXPECT_EQ(meldungen().last(), Sprachtext(QStringLiteral("frmMassenimport_Msgbox12")));
        EXPECT_EQ(update(), QStringLiteral("0"));
        EXPECT_EQ(frmMassenimport2_geladen(), nullptr);
        EXPECT_FALSE(frmMassenimport::istGeladen());

        // Again over the same tree: every file is known by its regulator and minute.
        importieren();
        // The second run adds no measurement, regulator or type. The type count is 2: 'Alt' and
        // O'Tauch_default.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 4);
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete")), 2);
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraetetypen")), 2);
        EXPECT_EQ(zaehlerstand, QStringLiteral("4"));
        EXPECT_EQ(update(), QStringLiteral("0"));
    }
}

// Regression: under Berlin a header time the spring change skips (29.03.2026 02:30) was an
// invalid local moment: the row took the save's time, the regulator's inspection date moved to
// it, and the duplicate test compared "", so the next run imported the file again.
TEST_F(MassenimportLauf, AHeaderTimeInTheSpringGapIsStoredAsWrittenAndKnownOnTheNextRun)
{
    // The zone is set for this test only. The check guards against a system where setting it has
    // no effect.
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    // The clock is fixed far from the header time, so taking the save's time instead would show in
    // Datum and geprueft.
    const GestellteWanduhr uhr(QDateTime(QDate(2026, 5, 20), QTime(17, 45)));
    // 02:30 on 29 March 2026 does not exist in Berlin, because the clocks jump from 02:00 to 03:00
    // that night.
    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs({QDate(2026, 3, 29), QTime(2, 30)}));
    const auto gespeichert = [this] {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        EXPECT_TRUE(q.exec(QStringLiteral("select m.Datum, g.geprueft from Messung m join Geraete g "
                                          "on g.GeraeteID = m.GeraeteID")));
        QStringList z;
        while (q.next())
            z << q.value(0).toString() + u'|' + q.value(1).toString();
        return z;
    };
    importieren();
    // Both the measurement's Datum and the regulator's geprueft keep the header time as written.
    EXPECT_EQ(gespeichert(), QStringList{QStringLiteral("2026-03-29 02:30:00|2026-03-29 02:30:00")});
    importieren();
    EXPECT_EQ(gespeichert(), QStringList{QStringLiteral("2026-03-29 02:30:00|2026-03-29 02:30:00")});
    // The second run still counts the file, but the row stays single.
    EXPECT_EQ(zaehlerstand, QStringLiteral("1"));
}

TEST_F(MassenimportLauf, AnAbortEndsAfterTheCurrentFileAndTheNextRunGoesOn)
{
    baum();
    // Update is set to "1" first, so the test can show that an aborted run leaves it alone.
    INI_schreiben(kDesktop, kUpdate, QStringLiteral("1"));
    abbrechenBei = QStringLiteral("1");
    importieren();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 1);
    EXPECT_EQ(update(), QStringLiteral("1"));
    // An aborted run shows no success text, and its progress form is unloaded.
    EXPECT_FALSE(meldungen().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox12"))));
    EXPECT_EQ(frmMassenimport2_geladen(), nullptr);

    abbrechenBei.clear();
    importieren();
    // The next run brings in the other three files and no second row for the first one.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 4);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete")), 2);
    EXPECT_EQ(update(), QStringLiteral("0"));
}

// A regulator whose rights row cannot be written is not left behind without it: the run logs
// the serial number and goes on with the next file.
TEST_F(MassenimportLauf, ARegulatorGoesInOnlyWithItsRightsRow)
{
    // Every insert into Geraeterechte fails, so no regulator can get its rights row.
    sql(QStringLiteral("create trigger sperre before insert on Geraeterechte begin select raise(abort, 'gesperrt'); end"));
    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
    ablegen(wurzel + QStringLiteral("/Alpha/B1.bfs"), bfs(um(2, 9, 6)));
    importieren();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 0);
    // Each serial is logged between the Msgbox7 and Msgbox8 texts, so both files were tried.
    for (const char* sn : {"A1", "B1"})
        EXPECT_TRUE(log().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox7")) + QLatin1String(sn)
                                   + Sprachtext(QStringLiteral("frmMassenimport_Msgbox8"))))
            << sn << log().toStdString();
    EXPECT_TRUE(meldungen().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox10"))
                                     + QDir::toNativeSeparators(Logdatei()) + QStringLiteral("'.")));
    EXPECT_EQ(update(), QStringLiteral("0"));
    // Once the rights can be written, the next run brings both in.
    sql(QStringLiteral("drop trigger sperre"));
    importieren();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete g join Geraeterechte r on r.GeraeteID = g.GeraeteID")), 2);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 2);
}

// A file whose save fails leaves no regulator behind either; one that existed before stays.
TEST_F(MassenimportLauf, AFileWhoseSaveFailsLeavesNoNewRegulator)
{
    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
    ablegen(wurzel + QStringLiteral("/Alpha/B1.bfs"), bfs(um(2, 9, 6)));
    // B1 and its type exist before the run, and every Messung insert fails.
    sql(QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (40, 'Alpha_default', 0)"));
    sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid) values (123456000001, 'B1', 40)"));
    sql(QStringLiteral("create trigger sperre before insert on Messung begin select raise(abort, 'gesperrt'); end"));
    importieren();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 0);
    // B1, which existed before, stays; A1, created for the failed file, is gone; and no rights row
    // remains.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete where SerienNr = 'B1'")), 1);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete where SerienNr = 'A1'")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraeterechte")), 0);
    EXPECT_TRUE(meldungen().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox10"))
                                     + QDir::toNativeSeparators(Logdatei()) + QStringLiteral("'.")));
    sql(QStringLiteral("drop trigger sperre"));
    importieren();
    // Once saves work again, both files go in and A1 gets its rights row.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 2);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete g join Geraeterechte r on r.GeraeteID = g.GeraeteID "
                                  "where g.SerienNr = 'A1'")),
              1);
}

// What [Desktop] Update holds before the run decides what comes before the question; No ends the
// run and keeps it from the next start.
TEST_F(MassenimportLauf, UpdateValueAndTheAnswerToTheQuestion)
{
    const struct
    {
        const char* wert; // nullptr: no key
        bool einstellungen;
    } faelle[] = {{"2", true}, {"1", false}, {nullptr, false}, {"x", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert ? f.wert : "missing");
        QFile::remove(home.file(QStringLiteral("ZEMBRA.INI")));
        // Each case starts from a fresh settings file, so the key is missing unless written.
        einstellungen(1);
        if (f.wert)
            INI_schreiben(kDesktop, kUpdate, QLatin1String(f.wert));
        Dialoge::leeren();
        bool erstesMal = false;
        if (f.einstellungen) {
            // Ok answers Msgbox9, which comes before the options dialog.
            Dialoge::naechsteAntwort(Dialoge::Antwort::Ok);
            sobaldModal<frmOptions>(&zeitgeber, [&](frmOptions& d) {
                erstesMal = d.mnuErstesMal;
                d.cmdCancel->click();
            });
        }
        importieren(false);
        const QString frage = Sprachtext(QStringLiteral("frmMassenimport_Msgbox1")) + u'\n'
                              + Sprachtext(QStringLiteral("frmMassenimport_Msgbox2"));
        const QStringList m = meldungen();
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(m.last(), frage);
        EXPECT_EQ(m.contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox9"))), f.einstellungen);
        EXPECT_EQ(erstesMal, f.einstellungen);
        // After No, Update reads "0" in every case, including a missing key and "x".
        EXPECT_EQ(update(), QStringLiteral("0"));
    }

    // "2" becomes "1" before the question: a run ended at the explanation keeps it.
    INI_schreiben(kDesktop, kUpdate, QStringLiteral("2"));
    Dialoge::leeren();
    sobaldModal<frmOptions>(&zeitgeber, [](frmOptions& d) { d.cmdCancel->click(); });
    // Queued in the order asked: Ok for Msgbox9, then Yes for the question. The explanation form
    // is then cancelled.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Ok);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    sobaldModal<frmMassenimport>(&zeitgeber, [](frmMassenimport& f) { f.CmdAbbrechen->click(); });
    Massenimport_ausfuehren();
    EXPECT_EQ(update(), QStringLiteral("1"));
    // The test expects Msgbox12 last even though the run ended at the explanation.
    EXPECT_EQ(meldungen().last(), Sprachtext(QStringLiteral("frmMassenimport_Msgbox12")));
}

TEST_F(MassenimportLauf, TypeIdsUpTo999)
{
    const struct
    {
        const char* name;
        int hoechste;    // highest type id below 1000 already used
        int eingelesen;  // files of Alpha and Beta read in
        bool zeta;       // the folder whose type exists, listed last
        bool voll;       // Msgbox5
        bool keinOrdner; // Msgbox11
    } faelle[] = {{"room for every folder", 996, 2, true, false, false},
                  {"full before the last entry", 997, 2, false, true, false},
                  {"room for one", 998, 1, false, true, false},
                  {"no room", 999, 0, false, true, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        sql(QStringLiteral("delete from Messung"));
        sql(QStringLiteral("delete from Geraete"));
        sql(QStringLiteral("delete from Geraetetypen"));
        QDir(wurzel).removeRecursively();
        // The highest type id below 1000 already in use for this case.
        sql(QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (?, 'Alt', 0)"), {f.hoechste});
        // A type of the folder's name is used whatever its id.
        sql(QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (5000, 'Zeta_default', 0)"));
        ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
        ablegen(wurzel + QStringLiteral("/Beta/B1.bfs"), bfs(um(2, 9, 6)));
        ablegen(wurzel + QStringLiteral("/Zeta/Z1.bfs"), bfs(um(2, 9, 7)));
        INI_schreiben(kDesktop, kUpdate, QStringLiteral("1"));
        Dialoge::leeren();
        importieren();
        const QStringList m = meldungen();
        EXPECT_EQ(m.contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox5"))), f.voll);
        EXPECT_EQ(m.contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox11")) + QStringLiteral(" '")
                             + QDir::toNativeSeparators(wurzel) + u'\''),
                  f.keinOrdner);
        // The type pass stops before the first entry looked at past 999, even one whose type
        // exists.
        const int zeta = f.zeta ? 1 : 0;
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), f.eingelesen + zeta);
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Geraete where typid = 5000")), zeta);
        EXPECT_EQ(zahl(QStringLiteral("select max(typid) from Geraetetypen where typid < 1000")),
                  std::min(999, f.hoechste + f.eingelesen));
        // Only the run that imports nothing keeps Update at "1".
        EXPECT_EQ(update(), f.keinOrdner ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// A run from the menu leaves the stored windows that are open as they were.
TEST_F(MassenimportLauf, AnOpenStoredWindowKeepsItsNumberAndMeasurement)
{
    gespeicherteMessung(123456000077.0);
    // The stored copy the loaded measurement reads from.
    ablegen(Messdatei_Pfad(G().cfg.Pufferverzeichnis, 123456000077LL, false), bfs(um(9, 9, 9)));
    sobaldModal<BI>(&zeitgeber, [](BI& bi) { bi.Command1->click(); });
    Messung_laden(123456000077.0);
    // Window number 2 holds the stored measurement before the import.
    QPointer<Messfenster> offen = Messfenster_Nr(2);
    ASSERT_TRUE(offen);
    ASSERT_EQ(offen->Messid, 123456000077.0);
    // An analysis of a window closed earlier left a loop picture under the number the import takes.
    const QString altbild = Messbild_Pfad(Messbild_Name(G().benutzer.BenutzerID, 3)) + QStringLiteral(".jpg");
    ablegen(altbild, "kein Bild dieser Datei");

    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
    importieren();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 2);
    ASSERT_TRUE(offen);
    // After the run the same window is still number 2, with the same measurement and label.
    EXPECT_EQ(Messfenster_Nr(2), offen.data());
    EXPECT_EQ(offen->Messid, 123456000077.0);
    EXPECT_EQ(offen->lblMDINr->text(), QStringLiteral("2"));
    // The stale picture is gone and did not become the imported measurement's picture.
    EXPECT_FALSE(QFile::exists(altbild));
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select MessID from Messung where MessID <> 123456000077")) && q.next());
    EXPECT_FALSE(QFile::exists(Messbild_Pfad(QStringLiteral("M") + q.value(0).toString()) + QStringLiteral(".jpg")))
        << "the stale loop picture became the import's";
}

// Without the old folder the user picks the root; nothing picked ends the run.
TEST_F(MassenimportLauf, MissingRootOpensThePickerAtTheProgramDirectory)
{
    // The data directory lies elsewhere, so that no folder named buffer is beside the program.
    G().cfg.Pufferverzeichnis = home.path() + QStringLiteral("/Daten");
    QDir().mkpath(G().cfg.Pufferverzeichnis);
    const QString anderswo = home.path() + QStringLiteral("/alt");
    ablegen(anderswo + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
    const struct
    {
        const char* name;
        int knopf; // 0 OK on anderswo, 1 Cancel, 2 close box
        bool importiert;
    } faelle[] = {{"Cancel", 1, false}, {"close box", 2, false}, {"OK", 0, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        INI_schreiben(kDesktop, kUpdate, QStringLiteral("1"));
        // A choice left from an earlier use of the picker is no answer.
        G().ablauf.VerzAuswahl = anderswo;
        Dialoge::leeren();
        QString start, frage;
        sobaldModal<frmVerzDialog>(&zeitgeber, [&](frmVerzDialog& d) {
            start = d.pfad();
            frage = d.lblFrage->text();
            if (f.knopf == 0) {
                ASSERT_TRUE(d.Dir1->setPath(anderswo));
                d.CmdOk->click();
            } else if (f.knopf == 1) {
                d.CmdAbbrechen->click();
            } else {
                d.close();
            }
        });
        importieren();
        // The picker starts at the home path and asks with Msgbox3.
        EXPECT_EQ(start, home.path());
        EXPECT_EQ(frage, Sprachtext(QStringLiteral("frmMassenimport_Msgbox3")));
        // Cancel and the close box both end with Msgbox4, no row, and Update kept at "1". OK on
        // the other folder imports the file and sets "0".
        EXPECT_EQ(meldungen().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox4"))), !f.importiert);
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), f.importiert ? 1 : 0);
        EXPECT_EQ(update(), f.importiert ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_F(MassenimportLauf, ImportAllRunsWithoutARightsTest)
{
    // The exchange commands are bound so the menu entry exists. Cleared rights show that the entry
    // runs without a rights test.
    Austauschbefehle_anbinden(*haupt);
    G().benutzer.Rechte.clear();
    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    sobaldModal<frmMassenimport>(&zeitgeber, [](frmMassenimport& f) { f.CmdWeiter->click(); });
    haupt->Eintrag(QStringLiteral("mnuMessungMassenimport"))->trigger();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 1);
    EXPECT_FALSE(meldungen().contains(Sprachtext(QStringLiteral("NoAccess"))));
}

// The bulk import stores what Measurement › Import of the same file and Save store.
TEST_F(MassenimportLauf, TheRowIsTheOneImportAndSaveGive)
{
    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5), 2000));
    importieren();
    ASSERT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 1);

    // Rights "#6#" are set for the single-file import through the menu.
    G().benutzer.Rechte = QStringLiteral("#6#");
    // The file dialog's answer is queued before the menu entry opens it.
    Dialoge::naechsteDatei(wurzel + QStringLiteral("/Alpha/A1.bfs"));
    sobaldModal<BI>(&zeitgeber, [](BI& bi) { bi.Command1->click(); });
    haupt->Eintrag(QStringLiteral("mnuFileImport"))->trigger();
    QPointer<Messfenster> w = Messfenster_Nr(G().fenster.MessFensterAnzahl);
    ASSERT_TRUE(w);
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    QSqlQuery regler(db);
    ASSERT_TRUE(regler.exec(QStringLiteral("select GeraeteID from Geraete")) && regler.next());
    // The manual import is given the regulator the bulk import created, so GeraeteID can match.
    w->reglerSetzen(regler.value(0).toString());
    // finish() ends the open result set before Speichern writes to the same database.
    regler.finish();
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    ASSERT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 2) << meldungen().join(u'|').toStdString();

    // MessID is left out, because the two rows necessarily differ in it.
    const QString spalten = QStringLiteral("GeraeteID, Datum, LzMessung, typid_SNr1, SNr1, Atemweg_min, Atemweg_max, "
                                           "Mitteldruck_min, Mitteldruck_max, Flaschendruck, cpoint, Atemarbeit, "
                                           "AtemarbeitEin, AtemarbeitAus, Bemerkungen, Sensor3bez, Sensor3Einheit");
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select ") + spalten + QStringLiteral(" from Messung order by MessID")));
    ASSERT_TRUE(q.next());
    QVariantList massenimport;
    for (int i = 0; i < q.record().count(); ++i)
        massenimport << q.value(i);
    ASSERT_TRUE(q.next());
    for (int i = 0; i < q.record().count(); ++i)
        EXPECT_EQ(massenimport[i], q.value(i)) << q.record().fieldName(i).toStdString();
}

// A statement that fails where the run cannot go on ends it with Update as it was; only in
// debug mode is the reason shown.
TEST_F(MassenimportLauf, AnUnexpectedFailureEndsTheRun)
{
    ablegen(wurzel + QStringLiteral("/Alpha/A1.bfs"), bfs(um(2, 9, 5)));
    // Without this table a statement fails where the run cannot go on.
    sql(QStringLiteral("drop table Geraetetypen"));
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "plain");
        // The run is checked once without debug mode and once with it; only debug mode shows the
        // failing table's name.
        G().ablauf.debugModus = debug;
        INI_schreiben(kDesktop, kUpdate, QStringLiteral("1"));
        Dialoge::leeren();
        importieren();
        // Update stays "1", no row is written, no success text is shown, and the progress form is
        // unloaded.
        EXPECT_EQ(update(), QStringLiteral("1"));
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from Messung")), 0);
        const QStringList m = meldungen();
        EXPECT_FALSE(m.contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox12"))));
        EXPECT_EQ(std::any_of(m.begin(), m.end(), [](const QString& t) { return t.contains(QLatin1String("Geraetetypen")); }),
                  debug)
            << m.join(u'|').toStdString();
        EXPECT_EQ(frmMassenimport2_geladen(), nullptr);
    }
}
