#include "core/Datenbank.h"
#include "core/Datensatzeditor.h"
#include "core/Globals.h"
#include "regulators/ReglerRepository.h"

#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Rechte = QVector<QPair<qint64, qint64>>;

// A database with the whole schema and this installation as station 100001.
class ReglerRepositoryTest : public Datenbanktest
{
protected:
    ReglerRepositoryTest()
        : Datenbanktest(QStringLiteral("repo"))
    {
    }

    void SetUp() override
    {
        G().ident.Stationsnummer = QStringLiteral("100001");
        Datenbanktest::SetUp();
        if (HasFatalFailure())
            return;
        repo = std::make_unique<ReglerRepository>(db, QStringLiteral("100001"));
    }
    void TearDown() override
    {
        repo.reset();
        Datenbanktest::TearDown();
    }

    void regler(qint64 id, const QString& snr = QStringLiteral("S"))
    {
        sql(QStringLiteral("insert into geraete (geraeteid, seriennr) values (?, ?)"), {id, snr});
    }
    void recht(qint64 id, qint64 adressid)
    {
        sql(QStringLiteral("insert into geraeterechte (geraeteid, adressid, reid) values (?, ?, 4)"), {id, adressid});
    }
    qint64 anzahl(const QString& tabelle)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*) from ") + tabelle);
        q.next();
        return q.value(0).toLongLong();
    }

    std::unique_ptr<ReglerRepository> repo;
};

TEST_F(ReglerRepositoryTest, StationKeysCountOnlyThisStationsNumericRange)
{
    EXPECT_EQ(repo->naechsterSchluessel(), 100001000001LL);
    // Ids of other stations, the default regulator and imported ids around this station's range.
    regler(0);
    regler(100002000005LL);
    regler(100000999999LL);
    regler(99999LL);            // as text "99999" sorts above "100001..." in a text compare
    regler(1000010000099LL);    // 13 digits: not a key of this station
    EXPECT_EQ(repo->naechsterSchluessel(), 100001000001LL);
    regler(100001000001LL);
    regler(100001000041LL);
    EXPECT_EQ(repo->naechsterSchluessel(), 100001000042LL);
    // A full counter gives no key rather than one of the next station.
    regler(100001999999LL);
    EXPECT_FALSE(repo->naechsterSchluessel().has_value());
}

TEST_F(ReglerRepositoryTest, TypesAddedWithoutAStageOrMakerAreOfferedForBothStages)
{
    // The new-measurement dialog and the card import add types without a stage; a regulator of
    // such a type must still be savable in a database without basis data. A card's placeholder
    // type has no maker row: its OEM code stands where the maker's name would.
    sql("insert into oemmodell (oemid, bez) values (1, 'Hersteller')");
    sql("insert into geraetetypen (typid, oemid, typbez) values (11, 1, 'Ohne Stufe')");
    sql("insert into geraetetypen (typid, oemid, typbez, stufe) values (12, 1, 'Erste', 1)");
    sql("insert into geraetetypen (typid, oemid, typbez, stufe) values (13, 1, 'Zweite', 2)");
    sql("insert into geraetetypen (typid, oemid, typbez) values (42, 7, 'dummy (42)')");
    const auto liste = [&](bool ersteStufe) {
        QStringList r;
        for (const auto& t : repo->typen(ersteStufe))
            r << QString::number(t.typid) + u'=' + t.tbez;
        return r;
    };
    EXPECT_EQ(liste(true), (QStringList{"42=007 / dummy (42)", "12=Hersteller / Erste", "11=Hersteller / Ohne Stufe"}));
    EXPECT_EQ(liste(false), (QStringList{"42=007 / dummy (42)", "11=Hersteller / Ohne Stufe", "13=Hersteller / Zweite"}));
}

TEST_F(ReglerRepositoryTest, NewRegulatorWithItsRightsInOneTransaction)
{
    Datensatz d{{"SerienNr", "A1"}, {"EigentuemerID", 555}, {"typid", 3}};
    ASSERT_FALSE(repo->anlegen(d).isValid());
    EXPECT_EQ(d.value("GeraeteID").toLongLong(), 100001000001LL);
    EXPECT_EQ(repo->rechte(100001000001LL), (Rechte{{555, 4}, {100001, 4}}));

    // A provisional key that another writer took in the meantime is allocated anew.
    Datensatz e{{"GeraeteID", 100001000001LL}, {"SerienNr", "A2"}, {"EigentuemerID", 0}};
    ASSERT_FALSE(repo->anlegen(e).isValid());
    EXPECT_EQ(e.value("GeraeteID").toLongLong(), 100001000002LL);
    EXPECT_EQ(repo->rechte(100001000002LL), (Rechte{{100001, 4}}));

    // The owner is the installation itself: one row.
    Datensatz f{{"SerienNr", "A3"}, {"EigentuemerID", 100001}};
    ASSERT_FALSE(repo->anlegen(f).isValid());
    EXPECT_EQ(repo->rechte(f.value("GeraeteID").toLongLong()), (Rechte{{100001, 4}}));

    // A rights row that cannot be written takes the regulator row back with it.
    sql(QStringLiteral("create trigger kein_recht before insert on geraeterechte when new.adressid = 777 "
                       "begin select raise(abort, 'refused'); end"));
    Datensatz g{{"SerienNr", "A4"}, {"EigentuemerID", 777}};
    EXPECT_TRUE(repo->anlegen(g).isValid());
    EXPECT_EQ(anzahl(QStringLiteral("geraete")), 3);
    EXPECT_EQ(anzahl(QStringLiteral("geraeterechte where geraeteid=100001000004")), 0);
}

TEST_F(ReglerRepositoryTest, RightsRowsAreBroughtIntoOrder)
{
    struct Fall
    {
        const char* name;
        Rechte vorher; // (AdressID, reid) rows before
        qint64 eigentuemer;
        Rechte nachher;
    };
    const Fall faelle[] = {
        {"new, no owner", {}, 0, {{100001, 4}}},
        {"new, owner", {}, 555, {{555, 4}, {100001, 4}}},
        {"owner is the station", {}, 100001, {{100001, 4}}},
        {"stray rows go", {{9, 4}, {555, 4}, {100001, 4}}, 555, {{555, 4}, {100001, 4}}},
        {"no owner: one foreign row becomes the station's", {{9, 4}}, 0, {{100001, 4}}},
        {"no owner: several rows leave the station's", {{9, 4}, {8, 4}, {100001, 4}}, 0, {{100001, 4}}},
        // Deleting all but the station's row left no row at all when the station had none.
        {"no owner: several foreign rows leave one station row", {{9, 4}, {8, 4}}, 0, {{100001, 4}}},
    };
    qint64 id = 100001000100LL;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ++id;
        regler(id);
        for (const auto& [adresse, reid] : f.vorher)
            recht(id, adresse);
        ASSERT_FALSE(repo->Geraeterechte_eintragen(id, f.eigentuemer).isValid());
        EXPECT_EQ(repo->rechte(id), f.nachher);
    }
}

TEST_F(ReglerRepositoryTest, OwnerChangeMovesTheOwnersRow)
{
    struct Fall
    {
        const char* name;
        Rechte vorher;
        qint64 alt, neu;
        Rechte nachher;
    };
    const Fall faelle[] = {
        {"first owner", {{100001, 4}}, 0, 555, {{555, 4}, {100001, 4}}},
        {"owner back to none", {{555, 4}, {100001, 4}}, 555, 0, {{100001, 4}}},
        {"other owner", {{555, 4}, {100001, 4}}, 555, 666, {{666, 4}, {100001, 4}}},
        {"same owner again", {{555, 4}, {100001, 4}}, 555, 555, {{555, 4}, {100001, 4}}},
        // The station as the old owner keeps its own row; the station as the new owner gets no second one.
        {"from the station", {{100001, 4}}, 100001, 555, {{555, 4}, {100001, 4}}},
        {"to the station", {{555, 4}, {100001, 4}}, 555, 100001, {{100001, 4}}},
    };
    qint64 id = 100001000200LL;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ++id;
        regler(id);
        for (const auto& [adresse, reid] : f.vorher)
            recht(id, adresse);
        ASSERT_FALSE(repo->Geraeterechte_aendern(id, f.alt, f.neu).isValid());
        EXPECT_EQ(repo->rechte(id), f.nachher);
    }
}

TEST_F(ReglerRepositoryTest, DeleteLeavesRightsAndMeasurements)
{
    regler(100001000001LL);
    recht(100001000001LL, 100001);
    sql(QStringLiteral("insert into messung (messid, geraeteid) values (7, 100001000001)"));
    EXPECT_FALSE(repo->loeschen(100001000001LL).isValid());
    EXPECT_EQ(anzahl(QStringLiteral("geraete")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("geraeterechte")), 1);
    EXPECT_EQ(repo->messungen(100001000001LL), (QVector<qint64>{7}));
    // A row that is already gone is an error, not a silent success.
    EXPECT_TRUE(repo->loeschen(100001000001LL).isValid());
}

// The record editor over the regulator table: a change is written when it moves off the row,
// and a row changed elsewhere in the meantime is not overwritten.
TEST_F(ReglerRepositoryTest, EditorWritesOnLeavingAndRefusesAConflict)
{
    regler(100001000001LL, QStringLiteral("A"));
    regler(100001000002LL, QStringLiteral("B"));
    Datensatzeditor e(*repo, QStringLiteral("%1/ %2"));
    int ersteAenderungen = 0;
    e.ersteAenderung = [&] { ++ersteAenderungen; };
    ASSERT_TRUE(e.oeffnen());
    EXPECT_EQ(e.statusText(), QStringLiteral("1/ 2"));
    e.setzen(QStringLiteral("bez"), QStringLiteral("eins"));
    e.setzen(QStringLiteral("bez"), QStringLiteral("zwei"));
    EXPECT_EQ(ersteAenderungen, 1);
    ASSERT_TRUE(e.naechste());
    EXPECT_EQ(e.statusText(), QStringLiteral("2/ 2"));
    QSqlQuery q(db);
    q.exec(QStringLiteral("select bez from geraete where geraeteid=100001000001"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("zwei"));

    e.setzen(QStringLiteral("SerienNr"), QStringLiteral("B-neu"));
    sql(QStringLiteral("update geraete set seriennr='B-anders' where geraeteid=100001000002"));
    EXPECT_FALSE(e.vorherige());
    EXPECT_TRUE(e.fehler().isValid());
    EXPECT_EQ(e.statusText(), QStringLiteral("2/ 2"));
    EXPECT_EQ(e.suchen(4711), false);
    EXPECT_EQ(e.statusText(), QStringLiteral("2/ 2")); // still refused: the change is pending
}

} // namespace
