/*
 * Checks the pure helpers behind the options dialog and the bench update. These are the range
 * checks of the timing fields, the conversion of limits between shown and stored units, the
 * language list, and the ordered list of settings entries. The Bankrepository tests build the
 * update statement, then read and write bench rows in a fresh test database. Most cases run as
 * tables under SCOPED_TRACE, so a failure names its case.
 */
#include "bench/Optionen.h"

#include "bench/Bankrepository.h"
#include "core/Datenbank.h"
#include "core/Globals.h"
#include "support/TestHome.h"

#include <QLocale>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>

TEST(Optionen, TimingFieldsTakeTheirRangesOnly)
{
    // Each case pairs one checker with its input and the message key it must return; an empty key
    // means the input is accepted.
    struct Fall
    {
        const char* name;
        QString (*pruefen)(const QString&);
        const char* text;
        const char* meldung; // empty: taken
    };
    // The table checks both bounds of each range: sweep 1500 to 32000, cycle 1500 to 5000. The
    // sampling interval refuses 0 and an empty text but accepts a decimal comma.
    const Fall faelle[] = {
        {"sweep below", Optionen::Ablenkzeit_pruefen, "1499", "Opt_Msgbox2"},
        {"sweep lowest", Optionen::Ablenkzeit_pruefen, "1500", ""},
        {"sweep highest", Optionen::Ablenkzeit_pruefen, "32000", ""},
        {"sweep above", Optionen::Ablenkzeit_pruefen, "32001", "Opt_Msgbox2"},
        {"sweep no number", Optionen::Ablenkzeit_pruefen, "12000ms", "Opt_Msgbox2"},
        {"interval zero", Optionen::Abtastrate_pruefen, "0", "Opt_Msgbox3"},
        {"interval empty", Optionen::Abtastrate_pruefen, "", "Opt_Msgbox3"},
        {"interval decimal comma", Optionen::Abtastrate_pruefen, "1,5", ""},
        {"cycle below", Optionen::Zykluszeit_pruefen, "1499", "Opt_Msgbox4"},
        {"cycle lowest", Optionen::Zykluszeit_pruefen, "1500", ""},
        {"cycle highest", Optionen::Zykluszeit_pruefen, "5000", ""},
        {"cycle above", Optionen::Zykluszeit_pruefen, "5001", "Opt_Msgbox4"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.pruefen(QLatin1String(f.text)), QLatin1String(f.meldung));
    }
}

TEST(Optionen, LimitsShowInDisplayUnitsAndStoreInBaseUnits)
{
    const QLocale vorher;
    // The German default gives the comma as decimal sign. The previous locale is restored at the
    // end so that other tests are not affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Shown value is stored value times factor: -10 × 14.5038 = -145.038, written "-145,038".
    // Grenze_lesen divides back to -10.
    EXPECT_EQ(Optionen::Grenze_anzeigen(-10.0f, 14.5038f), QStringLiteral("-145,038"));
    EXPECT_FLOAT_EQ(*Optionen::Grenze_lesen(QStringLiteral("-145,038"), 14.5038f, false), -10.0f);
    // The third sensor in psi: the lower limit is rounded to one decimal, the upper one is not.
    EXPECT_FLOAT_EQ(*Optionen::Grenze_lesen(QStringLiteral("30"), 14.5038f, true), 2.1f);
    EXPECT_NEAR(*Optionen::Grenze_lesen(QStringLiteral("30"), 14.5038f, false), 2.06843, 1e-5);
    // A text that is no number gives an empty result.
    EXPECT_FALSE(Optionen::Grenze_lesen(QStringLiteral("-"), 1.0f, false));
    // Only the exact unit text "psi" selects the factor; "psi " with a trailing space falls back
    // to 1.
    EXPECT_EQ(Optionen::Sensor3_faktor(QStringLiteral("psi"), 14.5038f), 14.5038f);
    EXPECT_EQ(Optionen::Sensor3_faktor(QStringLiteral("psi "), 14.5038f), 1.0f);
    QLocale::setDefault(vorher);
}

TEST(Optionen, LanguageListFindsTheCodeAndApplyPadsIt)
{
    // Trailing spaces are cut, and the list ends at the first empty entry, so "FR" after the empty
    // one is dropped.
    const QStringList liste = Optionen::Sprachliste({QStringLiteral("DE    Deutsch  "), QStringLiteral("EN    English"),
                                                     QString(), QStringLiteral("FR    Francais")});
    EXPECT_EQ(liste, (QStringList{QStringLiteral("DE    Deutsch"), QStringLiteral("EN    English")}));
    // Lookup goes by the three-character code at the start of each entry and gives -1 when none
    // matches.
    EXPECT_EQ(Optionen::Sprache_finden(liste, QStringLiteral("EN ")), 1);
    EXPECT_EQ(Optionen::Sprache_finden(liste, QStringLiteral("IT ")), -1);
    // The code is the first three characters; an empty entry gives three spaces.
    EXPECT_EQ(Optionen::Sprache_aus_Liste(QStringLiteral("EN    English")), QStringLiteral("EN "));
    EXPECT_EQ(Optionen::Sprache_aus_Liste(QString()), QStringLiteral("   "));
}

// Flags are written as -1 for true in the Messung, Desktop/Chipkarte and GWL keys, but Toolbar
// writes 1. Fields left unset write 0. The port base goes out in hex (956 = 0x3BC), and the
// language is padded to three characters ("EN" becomes "EN ").
TEST(Optionen, ApplyWritesTheThirtyKeysInOrder)
{
    Optionen::Werte w;
    w.atd = -1;
    w.tem = -1;
    w.iv = 12000;
    w.sr = 2;
    w.tiv = 2400;
    w.GWL = true;
    w.PortBasis = 956;
    w.oskala = true;
    w.Sensor3bez = QStringLiteral("High Pressure");
    w.Sensor3Einheit = QStringLiteral("bar");
    w.Buffer = QStringLiteral("/daten");
    w.Toolbar = true;
    w.Chipkarte_aktiv = true;
    w.ChipkartenPort = 3;
    w.a_min = -10;
    w.a_max = 15.5f;
    w.b_max = 9.4f;
    w.c_max = 210;
    w.DAWandlerTyp = 8;
    w.Tvcomport = 4;
    w.Banktyp = 1;
    w.bankid = 7;
    w.Sprache = QStringLiteral("EN");
    const QStringList erwartet{
        "Messung/atd=-1", "Messung/mit=0", "Messung/tem=-1", "Messung/iv=12000", "Messung/sr=2",
        "Messung/tiv=2400", "Messung/GWL=-1", "Messung/portbase=956", "Messung/EPVL=0", "Messung/oskala=-1",
        "Messung/Sensor3bez=High Pressure", "Messung/Sensor3einheit=bar", "Desktop/Buffer=/daten",
        "Desktop/Cpoint=0", "Desktop/Toolbar=1", "Desktop/Chipkarte=-1", "Chipcard/Com=3",
        "Desktop/Messautomatik=0", "Messung/a_min=-10", "Messung/a_max=15.5", "Messung/b_min=0",
        "Messung/b_max=9.4", "Messung/c_min=0", "Messung/c_max=210", "AD/devicetyp=8", "AD/Port=3BC", "AD/Com=4",
        "AD/Typ=1", "AD/BankID=7", "Desktop/Language=EN ",
    };
    QStringList geschrieben;
    for (const auto& e : Optionen::Eintraege(w))
        geschrieben << e.abschnitt + u'/' + e.schluessel + u'=' + e.wert;
    EXPECT_EQ(geschrieben, erwartet);
    // Both constants are 1-based positions in this list: Messautomatik is entry 18 and c_max entry
    // 24.
    EXPECT_EQ(geschrieben.indexOf(QStringLiteral("Desktop/Messautomatik=0")) + 1, Optionen::kNachChipkarte);
    EXPECT_EQ(geschrieben.indexOf(QStringLiteral("Messung/c_max=210")) + 1, Optionen::kNachGrenzen);

    w.Toolbar = false;
    w.PortBasis = 888;
    const auto zweite = Optionen::Eintraege(w);
    // Index 14 is Toolbar, now "0". Index 25 is AD/Port: 888 = 0x378.
    EXPECT_EQ(zweite[14].wert, QStringLiteral("0"));
    EXPECT_EQ(zweite[25].wert, QStringLiteral("378"));
}

// --- the bench statement ---

TEST(Bankrepository, StatementCarriesOnlyTheColumnsThatHaveAValue)
{
    Bankseite voll;
    voll.Atemdruck = 1;
    voll.Mitteldruck = 1;
    voll.Sensor3bez = QStringLiteral("High Pressure");
    voll.Sensor3Einheit = QStringLiteral("bar");
    voll.Banktyp = 0;
    voll.Tvcomport = QStringLiteral("1");
    voll.dawandler = 0;
    voll.portbase = 0;
    // A side with every field set gives all nine columns. Sensor3 goes in with its default 0, the
    // port text "1" as the integer 1, and the bench id last, as 2.0.
    const Bankanweisung a = Bankrepository::Bank_anweisung(2, voll);
    EXPECT_EQ(a.sql, QStringLiteral("update baenke set Atemdruck=?, Mitteldruck=?, Sensor3=?, Sensor3bez=?, "
                                    "sensor3Einheit=?, Banktyp=?, Tvcomport=?, dawandler=?, portbase=? where bankid=?"));
    EXPECT_EQ(a.werte, (QVariantList{1, 1, 0, QStringLiteral("High Pressure"), QStringLiteral("bar"), 0, 1, 0, 0, 2.0}));

    // For none of these port texts, whether a number, zero, a letter or empty, does a side without
    // type, converter and port base add any of those four columns. Only the five columns present
    // in every statement remain.
    for (const char* port : {"13", "0", "x", ""}) {
        SCOPED_TRACE(port);
        Bankseite leer;
        leer.Tvcomport = QLatin1String(port);
        EXPECT_EQ(Bankrepository::Bank_anweisung(5, leer).sql,
                  QStringLiteral("update baenke set Atemdruck=?, Mitteldruck=?, Sensor3=?, Sensor3bez=?, "
                                 "sensor3Einheit=? where bankid=?"));
    }
}

TEST(Bankrepository, RowsAreReadAndWrittenAsTyped)
{
    // TestHome provides a temporary home, and Datenbank_aktualisieren creates the tables in the
    // "baenke" connection before rows are inserted.
    TestHome home;
    QSqlDatabase db = DB_oeffnen(QStringLiteral("baenke"));
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    QSqlQuery q(db);
    // Bank A has the out-of-range type 7 and a NULL port base, and is inserted after bank B.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Banktyp, portbase, dawandler, Atemdruck, "
                                      "Mitteldruck, Sensor3, Sensor3bez, Sensor3Einheit, Tvcomport) VALUES "
                                      "(2, 'Bank B', 0, 1, 0, 1, 1, 0, 'HP', 'bar', 1), "
                                      "(1, 'Bank A', 7, NULL, 2, 1, 0, 1, 'x', 'psi', 3)")));
    {
        // Repository and queries live in this block, so nothing holds the connection when it is
        // released below.
        Bankrepository repo(db);
        const auto liste = repo.Baenke();
        ASSERT_TRUE(liste);
        ASSERT_EQ(liste->size(), 2);
        // Bank A comes first in the list although it was inserted second.
        EXPECT_EQ(liste->at(0).bankbez, QStringLiteral("Bank A"));

        const auto a = repo.lesen(1);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->Banktyp, 7); // out of range: the dialog leaves the type unchosen
        // The NULL port base reads back as an empty value.
        EXPECT_FALSE(a->portbase);
        EXPECT_EQ(a->dawandler, 2);
        EXPECT_FALSE(repo.lesen(99));

        Bankseite s;
        s.Sensor3 = 1;
        // Quotes in names and units must come back unchanged.
        s.Sensor3bez = QStringLiteral("Tank's \"HP\"");
        s.Sensor3Einheit = QStringLiteral("bar'");
        s.Banktyp = 1;
        s.Tvcomport = QStringLiteral("5");
        ASSERT_TRUE(repo.Bank_updaten(2, s));
        const auto b = repo.lesen(2);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Sensor3bez, s.Sensor3bez);
        EXPECT_EQ(b->Sensor3Einheit, s.Sensor3Einheit);
        EXPECT_EQ(b->Banktyp, 1);
        EXPECT_EQ(b->portbase, 1); // left out: kept
        // Atemdruck is always part of the statement, so the side's default 0 overwrites the stored
        // 1.
        EXPECT_EQ(b->Atemdruck, 0);
        // A bench without a row: nothing changes, and that is no failure.
        EXPECT_TRUE(repo.Bank_updaten(99, s));
    }
    // The handle is dropped before DB_schliessen, so that no copy of the connection is still in
    // use when it closes.
    db = QSqlDatabase();
    DB_schliessen(QStringLiteral("baenke"));
}
