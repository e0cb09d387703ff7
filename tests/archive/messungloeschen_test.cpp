/*
 * Tests for Messung_loeschen, which deletes a measurement's database row and then its picture and
 * buffer files under a data folder, and reports in a Loeschergebnis whether the row went and any
 * error text. Before each test the fixture rebuilds the same state from scratch: two measurements,
 * kId and kAndere, each with two pictures and an upper-case buffer file, plus a lower-case buffer
 * copy for kId. Each test then compares the rows and files that are left. An optional callback
 * makes one chosen Loeschschritt fail, so a test can see which files remain when a single removal
 * is refused.
 */
#include "archive/Messungloeschen.h"

#include "core/Datenbank.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The two keys differ only in their last digit; kAndere must survive every deletion of kId, row
// and files.
constexpr qint64 kId = 123456000001;
constexpr qint64 kAndere = 123456000002;

class MessungLoeschen : public Datenbanktest
{
protected:
    MessungLoeschen()
        : Datenbanktest(QStringLiteral("loeschen"))
    {
    }

    void SetUp() override
    {
        Datenbanktest::SetUp();
        if (HasFatalFailure())
            return;
        daten = home.path() + QStringLiteral("/daten");
        // anlegen is called again by the table test for each case, because every case deletes kId.
        anlegen();
    }
    // Two measurements with their pictures and buffer files, as a save leaves them.
    void anlegen()
    {
        // Clearing both the folder and the table lets repeated calls start from the same state
        // rather than adding to the last one.
        QDir(daten).removeRecursively();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("delete from Messung")));
        for (qint64 id : {kId, kAndere}) {
            messung(id);
            datei(QStringLiteral("Messbilder/M%1.jpg").arg(id));
            datei(QStringLiteral("Messbilder/A%1.jpg").arg(id));
            datei(QStringLiteral("Messungen/M%1.BFS").arg(id));
        }
        // An import copy of the same key in the other letter case goes as well.
        datei(QStringLiteral("Messungen/M%1.bfs").arg(kId));
    }

    void messung(qint64 id)
    {
        ASSERT_TRUE(sqlAusfuehren(db, QStringLiteral("insert into Messung (MessID, GeraeteID) values (?, 7)"), {id}));
    }
    // Parent folders are made first because anlegen has just removed the whole data folder; each
    // file holds one byte.
    void datei(const QString& rel)
    {
        QDir().mkpath(QFileInfo(daten + u'/' + rel).absolutePath());
        QFile f(daten + u'/' + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QStringList dateien() const { return dateienUnter(daten); }
    QList<qint64> zeilen()
    {
        QList<qint64> l;
        QSqlQuery q(db);
        // Ordering by key keeps comparisons with lists such as {kId, kAndere} independent of row
        // order.
        EXPECT_TRUE(q.exec(QStringLiteral("select MessID from Messung order by MessID")));
        while (q.next())
            l << q.value(0).toLongLong();
        return l;
    }

    QString daten;
};

// Builds the relative paths a measurement may own; puffer adds both letter cases of the buffer
// file. Example: dateienVon(5, true, false, true) gives "Messbilder/A5.jpg" and
// "Messbilder/M5.jpg".
QStringList dateienVon(qint64 id, bool kurvenbild, bool puffer, bool schleife)
{
    QStringList l;
    if (kurvenbild)
        l << QStringLiteral("Messbilder/A%1.jpg").arg(id);
    if (schleife)
        l << QStringLiteral("Messbilder/M%1.jpg").arg(id);
    if (puffer)
        l << QStringLiteral("Messungen/M%1.BFS").arg(id) << QStringLiteral("Messungen/M%1.bfs").arg(id);
    return l;
}

TEST_F(MessungLoeschen, RemovesRowThenFilesAndReportsOnlyRealFailures)
{
    struct Fall
    {
        const char* name;
        bool mitKurvenbild;
        // The step the callback reports as failing; nullopt lets every step go through.
        std::optional<Loeschschritt> gestoert;
        bool kurvenbildBleibt, pufferBleibt, schleifeBleibt;
        bool fehlerErwartet;
    };
    const Fall faelle[] = {
        {"everything", true, std::nullopt, false, false, false, false},
        {"series keeps the curve picture", false, std::nullopt, true, false, false, false},
        {"a picture that cannot go: the rest still goes", true, Loeschschritt::Schleifenbild, false, false, true, true},
        {"a buffer file that cannot go", true, Loeschschritt::Bufferdatei, false, true, false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        anlegen();
        // The callback answers true for the disturbed step only, and for every step when no step
        // is disturbed it answers false.
        const Loeschergebnis e = Messung_loeschen(db, kId, daten, f.mitKurvenbild,
                                                  [&](Loeschschritt s) { return f.gestoert && *f.gestoert == s; });
        EXPECT_TRUE(e.zeileGeloescht);
        EXPECT_EQ(e.fehler.isEmpty(), !f.fehlerErwartet) << e.fehler.toStdString();
        EXPECT_EQ(zeilen(), QList<qint64>{kAndere});
        // kAndere has no lower-case copy, so its upper-case buffer file is added alone instead of
        // through dateienVon with puffer set.
        QStringList erwartet = dateienVon(kAndere, true, false, true);
        erwartet << QStringLiteral("Messungen/M%1.BFS").arg(kAndere);
        erwartet << dateienVon(kId, f.kurvenbildBleibt, false, f.schleifeBleibt);
        if (f.pufferBleibt) // the refused step leaves both letter cases
            erwartet << dateienVon(kId, false, true, false);
        erwartet.sort();
        EXPECT_EQ(dateien(), erwartet);
    }
}

TEST_F(MessungLoeschen, MissingFilesAreNoFailure)
{
    for (const QString& rel : dateienVon(kId, true, true, true))
        QFile::remove(daten + u'/' + rel);
    const Loeschergebnis e = Messung_loeschen(db, kId, daten, true);
    EXPECT_TRUE(e.zeileGeloescht);
    EXPECT_TRUE(e.fehler.isEmpty()) << e.fehler.toStdString();
    EXPECT_EQ(zeilen(), QList<qint64>{kAndere});
}

TEST_F(MessungLoeschen, FailingRowDeleteLeavesEveryFile)
{
    // The database itself refuses the delete (as a locked or read-only database would): the
    // measurement must stay whole, row and files, so that it can still be opened.
    QSqlQuery q(db);
    // The trigger makes every delete on Messung abort with this message, which the test then looks
    // for in fehler.
    ASSERT_TRUE(q.exec(QStringLiteral("create trigger kein_loeschen before delete on Messung "
                                      "begin select raise(abort, 'database is locked'); end")));
    const QStringList vorher = dateien();
    const Loeschergebnis e = Messung_loeschen(db, kId, daten, true);
    EXPECT_FALSE(e.zeileGeloescht);
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("locked"))) << e.fehler.toStdString();
    EXPECT_EQ(zeilen(), (QList<qint64>{kId, kAndere}));
    EXPECT_EQ(dateien(), vorher);
}

TEST_F(MessungLoeschen, InspectionStepsKeepTheKeyOfADeletedMeasurement)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QStringLiteral("insert into Pergschritte (PergID, PrID, Messid) values (5, 1, ?)")));
    q.addBindValue(kId);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    const Loeschergebnis e = Messung_loeschen(db, kId, daten, true);
    EXPECT_TRUE(e.zeileGeloescht);
    // The inspection step row still holds kId after the measurement row is gone.
    ASSERT_TRUE(q.exec(QStringLiteral("select Messid from Pergschritte where PergID = 5")) && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), kId);
}

TEST_F(MessungLoeschen, NoKeyDeletesNothing)
{
    const QStringList vorher = dateien();
    // Neither 0 nor -1 is a stored key; both must yield an error and leave rows and files
    // untouched.
    for (qint64 id : {qint64{0}, qint64{-1}}) {
        const Loeschergebnis e = Messung_loeschen(db, id, daten, true);
        EXPECT_FALSE(e.zeileGeloescht);
        EXPECT_FALSE(e.fehler.isEmpty());
    }
    EXPECT_EQ(zeilen(), (QList<qint64>{kId, kAndere}));
    EXPECT_EQ(dateien(), vorher);
}

} // namespace
