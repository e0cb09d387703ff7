#include "exchange/Wartungsliste.h"

#include "core/Format.h"
#include "core/Globals.h"

#include "support/Ortszeit.h"
#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

const QDate kVon(2026, 12, 1);
const QDate kBis(2026, 12, 31);

class Wartungslistetest : public Datenbanktest
{
protected:
    Wartungslistetest()
        : Datenbanktest(QStringLiteral("wartungsliste"))
    {
    }
    void SetUp() override
    {
        Datenbanktest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QDir().mkpath(G().cfg.Pufferverzeichnis);
        sql(QStringLiteral("insert into Adresse (AdressID, Firma, Anrede, Vorname, Name, email) values "
                           "(1, 'Tauchbasis Süd', 'Herr', 'Max', 'Müller', 'max@example.org'), "
                           "(2, null, 'Frau', null, 'Abel', 'abel@example.org')"));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        Datenbanktest::TearDown();
    }
    QString quelle() const { return QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("Sbriefsource.txt")); }
    QByteArray quelltext() const
    {
        QFile f(quelle());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QLocale m_locale = QLocale();
};

TEST_F(Wartungslistetest, DueRuleAsATable)
{
    struct Fall
    {
        const char* name;
        int owner;
        const char* geprueft;
        const char* erstellt;
        int intervall;
        int benachrichtigt;
        bool gelistet;
    };
    const Fall faelle[] = {
        {"inspected 12 months ago, interval 12: due 366 days later", 1, "2025-12-10 14:00:00", nullptr, 12, 0, true},
        {"first day of the range is inside", 1, "2025-11-30", nullptr, 12, 0, true},
        {"the day before the range", 1, "2025-11-29", nullptr, 12, 0, false},
        {"last day of the range is inside", 1, "2025-12-30 23:59:00", nullptr, 12, 0, true},
        {"the day after the range", 1, "2025-12-31", nullptr, 12, 0, false},
        {"inspected, owner already told: listed all the same", 1, "2025-12-10", nullptr, 12, 1, true},
        {"never inspected, owner not told", 1, nullptr, "2025-12-10 08:00:00", 12, 0, true},
        {"never inspected, owner told", 1, nullptr, "2025-12-10 08:00:00", 12, 1, false},
        {"no owner row", 99, "2025-12-10", nullptr, 12, 0, false},
        {"creation date as a chip card import writes it", 2, nullptr, "01.02.2020", 82, 0, true},
        {"a month of 30.5 days: the half day is no day", 2, "2026-11-05", nullptr, 1, 0, true},
        {"no interval", 1, "2025-12-10", nullptr, -1, 0, false},
        // The time of day counts: 30.5 days after 14:00 is 02:00 of the day after the next date.
        {"an afternoon inspection with an odd interval", 2, "2026-11-05 14:00:00", nullptr, 1, 0, true},
        {"an afternoon inspection due the day after the range", 2, "2026-12-01 14:00", nullptr, 1, 0, false},
    };
    QVector<qint64> erwartet;
    qint64 id = 100;
    for (const Fall& f : faelle) {
        ++id;
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, erstellt, Checkintervall, "
                           "benachrichtigt) values (?, ?, ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(f.name), f.owner, f.geprueft ? QVariant(QString::fromLatin1(f.geprueft)) : QVariant(),
             f.erstellt ? QVariant(QString::fromLatin1(f.erstellt)) : QVariant(),
             f.intervall < 0 ? QVariant() : QVariant(f.intervall), f.benachrichtigt});
    }
    const Wartungsliste w = Wartungsliste_erstellen(db, kVon, kBis, G().cfg.Pufferverzeichnis);
    ASSERT_TRUE(w.fehler.isEmpty()) << w.fehler.toStdString();
    QStringList gelistet;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select SerienNr from Temp_Mailing order by rowid")));
    while (q.next())
        gelistet << q.value(0).toString();
    id = 100;
    QStringList soll;
    // Owner 2 (Abel) comes before owner 1 (Müller).
    for (int owner : {2, 1})
        for (const Fall& f : faelle)
            if (f.gelistet && f.owner == owner)
                soll << QString::fromUtf8(f.name);
    EXPECT_EQ(gelistet, soll);
    EXPECT_EQ(w.zeilen, soll.size());
    EXPECT_EQ(wert(QStringLiteral("select Wartungsdatum from Temp_Mailing where geraeteid = 101")).toString(),
              QStringLiteral("11.12.2026"));
    EXPECT_EQ(wert(QStringLiteral("select Wartungsdatum from Temp_Mailing where geraeteid = 111")).toString(),
              QStringLiteral("05.12.2026"));
    EXPECT_EQ(wert(QStringLiteral("select Wartungsdatum from Temp_Mailing where geraeteid = 110")).toString(),
              QStringLiteral("07.12.2026"));
    EXPECT_EQ(wert(QStringLiteral("select Wartungsdatum from Temp_Mailing where geraeteid = 113")).toString(),
              QStringLiteral("06.12.2026"));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Temp_Mailing where SendMail <> '*'")).toInt(), 0);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Geraete where benachrichtigt = 1")).toInt(), 2)
        << "the list never changes benachrichtigt";
}

// Regression: a regulator whose interval an earlier version stored as the typed text, in Persian
// or Arabic digits, was left out of the list without a word, though it was due.
TEST_F(Wartungslistetest, IntervalStoredAsATextInTheSettingsDigitsIsListedWithItsDueDay)
{
    sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
                       "(7, 'integer', 1, '2025-12-10', 12), (8, 'Persian', 1, '2025-12-10', ?), "
                       "(9, 'Arabic', 1, '2025-12-10', ?), (10, 'no number', 1, '2025-12-10', 'zwei')"),
        {QStringLiteral("\u06F1\u06F2"), QStringLiteral("\u0661\u0662")});
    ASSERT_EQ(wert(QStringLiteral("select typeof(Checkintervall) from Geraete where GeraeteID = 8")).toString(),
              QStringLiteral("text"));
    const Wartungsliste w = Wartungsliste_erstellen(db, kVon, kBis, G().cfg.Pufferverzeichnis);
    ASSERT_TRUE(w.fehler.isEmpty()) << w.fehler.toStdString();
    QStringList gelistet;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select SerienNr, Wartungsdatum from Temp_Mailing order by geraeteid")));
    while (q.next())
        gelistet << q.value(0).toString() + u' ' + q.value(1).toString();
    EXPECT_EQ(gelistet, (QStringList{QStringLiteral("integer 11.12.2026"), QStringLiteral("Persian 11.12.2026"),
                                     QStringLiteral("Arabic 11.12.2026")}));
}

// Under German and English settings the source is the one the letters have always merged.
TEST_F(Wartungslistetest, SourceFileByteForByteAndKeptWhenNothingIsDue)
{
    sql("insert into Geraete (GeraeteID, ChipID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
        "(7, 'ABC123', 'SN-7', 2, '2025-12-10', 12), (8, null, 'SN-8', 1, '2025-12-20', 12)");
    sql("update Adresse set strasse = 'Hafenweg 1', plz = '20457', ort = 'Hamburg' where AdressID = 1");
    const QByteArray kopf =
        "SendMail\tgeraeteid\tFirma\tKontakt\tChipID\tSerienNr\teMail\tstrasse\tplz\tort\tland\tbriefanrede\tWartungsdatum\t\r\n";
    const struct
    {
        QLocale locale;
        QByteArray datei;
    } faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         kopf + "*\t7\t\tFrau  Abel\tABC123\tSN-7\tabel@example.org\t\t\t\t\t\t11.12.2026\t\r\n"
                "*\t8\tTauchbasis S\xfc" "d\tHerr Max M\xfcller\t\tSN-8\tmax@example.org\tHafenweg 1\t20457\tHamburg\t\t\t"
                "21.12.2026\t\r\n"},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         kopf + "*\t7\t\tFrau  Abel\tABC123\tSN-7\tabel@example.org\t\t\t\t\t\t12/11/2026\t\r\n"
                "*\t8\tTauchbasis S\xfc" "d\tHerr Max M\xfcller\t\tSN-8\tmax@example.org\tHafenweg 1\t20457\tHamburg\t\t\t"
                "12/21/2026\t\r\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.locale.name().toStdString());
        const RegionGesetzt region(f.locale, QStringLiteral("DE "));
        const Wartungsliste w = Wartungsliste_erstellen(db, kVon, kBis, G().cfg.Pufferverzeichnis);
        ASSERT_EQ(w.zeilen, 2);
        EXPECT_EQ(quelltext(), f.datei);
    }

    // A range without due regulators empties the list and leaves the file as it was.
    const Wartungsliste leer = Wartungsliste_erstellen(db, QDate(2030, 1, 1), QDate(2030, 1, 31), G().cfg.Pufferverzeichnis);
    EXPECT_EQ(leer.zeilen, 0);
    EXPECT_TRUE(leer.fehler.isEmpty());
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Temp_Mailing")).toInt(), 0);
    EXPECT_EQ(quelltext(), faelle[1].datei);
}

// Under a system without regional settings the due date came out as "08 12 2026": the separator
// was taken from the C locale's "d MMM yyyy". Then an English letter said "falls due on 08/12/2026"
// beside lists and pickers reading month first: the due date is the regional short date too.
TEST_F(Wartungslistetest, DueDateIsDayMonthYearWithTheRegionalSeparator)
{
    sql("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
        "(7, 'SN-7', 2, '2025-12-07 10:00:00', 12)");
    const struct
    {
        const char* name;
        QLocale locale;
        const char* sprache;
        const char* datum;
    } faelle[] = {
        {"C, German interface", QLocale::c(), "DE ", "08.12.2026"},
        {"C, English interface", QLocale::c(), "EN ", "12/8/2026"},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), "EN ", "08.12.2026"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "DE ", "12/8/2026"},
        {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "EN ", "08/12/2026"},
        {"fr_FR", QLocale(QLocale::French, QLocale::France), "DE ", "08/12/2026"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QLocale::setDefault(f.locale);
        G().cfg.Sprache = QString::fromLatin1(f.sprache);
        ASSERT_EQ(Wartungsliste_erstellen(db, kVon, kBis, G().cfg.Pufferverzeichnis).zeilen, 1);
        EXPECT_EQ(wert(QStringLiteral("select Wartungsdatum from Temp_Mailing")).toString(), QString::fromLatin1(f.datum));
        EXPECT_EQ(quelltext().split('\n').value(1).split('\t').value(12), QByteArray(f.datum)) << "Sbriefsource.txt";
    }
}

// Under Arabic and 67 other settings the due dates came out as "??/???/????", in nine of them
// the same bytes for 14 December and 2 March. Under every setting Qt knows the source holds no
// "?", the two due days read apart in one form, and a postcode stored in the setting's digits
// goes out in plain ones.
TEST_F(Wartungslistetest, SourceHoldsNoQuestionMarkForACharacterOfTheSettingUnderEverySetting)
{
    // Due on 14 December 2026 and on 2 March 2027 (12 months of 30.5 days after the inspection).
    sql("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
        "(7, 'SN-7', 2, '2025-12-13', 12), (8, 'SN-8', 1, '2026-03-01 09:00', 12)");
    sql(QStringLiteral(u"update Adresse set plz = '\u0662\u0660\u0664\u0665\u0667' where AdressID = 1"));
    const QDate dezember(2026, 12, 14);
    const QDate maerz(2027, 3, 2);
    // Some 600 lists: no journal file and no waiting for the disk after each.
    sql("pragma synchronous = off");
    sql("pragma journal_mode = memory");
    const auto listen = [&] {
        EXPECT_EQ(Wartungsliste_erstellen(db, kVon, QDate(2027, 3, 31), G().cfg.Pufferverzeichnis).zeilen, 2);
        const QList<QByteArray> zeilen = quelltext().split('\n');
        return std::pair{zeilen.value(1).split('\t'), zeilen.value(2).split('\t')};
    };
    for (const QLocale& loc : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const RegionGesetzt region(loc);
        const std::string ort = loc.name().toStdString() + ' ' + QLocale::scriptToString(loc.script()).toStdString();
        const auto [abel, mueller] = listen();
        ASSERT_FALSE(quelltext().contains('?')) << ort << '\n' << quelltext().toStdString();
        ASSERT_EQ(mueller.value(8), "20457") << ort;
        const QString eins = QString::fromLatin1(abel.value(12));
        const QString zwei = QString::fromLatin1(mueller.value(12));
        ASSERT_NE(eins, zwei) << ort;
        const bool regional = eins == Format(dezember, QStringLiteral("Short Date")) && zwei == Format(maerz, QStringLiteral("Short Date"));
        const bool schlicht = eins == QStringLiteral("14/12/2026") && zwei == QStringLiteral("02/03/2027");
        ASSERT_TRUE(regional || schlicht) << ort << ' ' << eins.toStdString() << ' ' << zwei.toStdString();
    }
    // Day, month and year in the order the merge has always had, in plain digits where the
    // setting's own cannot be written.
    const struct
    {
        QLocale locale;
        const char* dezember;
        const char* maerz;
    } faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany), "14.12.2026", "02.03.2027"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/14/2026", "3/2/2027"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "14/12/2026", "02/03/2027"},
        {QLocale(QLocale::Persian, QLocale::Iran), "14/12/2026", "02/03/2027"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.locale.name().toStdString());
        const RegionGesetzt region(f.locale);
        const auto [abel, mueller] = listen();
        EXPECT_EQ(abel.value(12), f.dezember);
        EXPECT_EQ(mueller.value(12), f.maerz);
        EXPECT_EQ(wert(QStringLiteral("select Wartungsdatum from Temp_Mailing where geraeteid = 7")).toString(),
                  QLatin1String(f.dezember));
    }
}

// A line break or TAB in a value split its row in the merge's source, and every later letter
// went to the wrong owner.
TEST_F(Wartungslistetest, LineBreaksAndTabsInAValueBecomeOneBlank)
{
    sql(QStringLiteral("update Adresse set Firma = ?, strasse = ?, email = ? where AdressID = 2"),
        {QStringLiteral("Tauch\r\nschule"), QStringLiteral("Hafen\tweg 1\nHof"), QStringLiteral("abel@example.org\r")});
    sql("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
        "(7, 'SN-7', 2, '2025-12-10', 12), (8, 'SN-8', 1, '2025-12-20', 12)");
    ASSERT_EQ(Wartungsliste_erstellen(db, kVon, kBis, G().cfg.Pufferverzeichnis).zeilen, 2);
    const QList<QByteArray> zeilen = quelltext().split('\n');
    ASSERT_EQ(zeilen.size(), 4) << quelltext().toStdString(); // the head, two rows, nothing after the last line end
    const QList<QByteArray> abel = zeilen[1].split('\t');
    ASSERT_EQ(abel.size(), 14);
    EXPECT_EQ(abel[2], "Tauch schule");
    EXPECT_EQ(abel[6], "abel@example.org ");
    EXPECT_EQ(abel[7], "Hafen weg 1 Hof");
    EXPECT_EQ(zeilen[2].split('\t').value(5), "SN-8");
    // The list itself keeps the values as stored.
    EXPECT_EQ(wert(QStringLiteral("select Firma from Temp_Mailing where geraeteid = 7")).toString(),
              QStringLiteral("Tauch\r\nschule"));
}

TEST_F(Wartungslistetest, UnwritableSourceFileIsReportedAndTheRowsStay)
{
    sql("insert into Geraete (GeraeteID, SerienNr, EigentuemerID, geprueft, Checkintervall) values "
        "(7, 'SN-7', 2, '2025-12-10', 12)");
    QDir().mkpath(quelle()); // a folder where the file should be
    const Wartungsliste w = Wartungsliste_erstellen(db, kVon, kBis, G().cfg.Pufferverzeichnis);
    EXPECT_EQ(w.zeilen, 1);
    EXPECT_FALSE(w.dateifehler.isEmpty());
    EXPECT_EQ(wert(QStringLiteral("select count(*) from Temp_Mailing")).toInt(), 1);
}

} // namespace
