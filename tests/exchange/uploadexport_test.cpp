#include "exchange/Uploadexport.h"
#include "exchange/Webupload.h"
#include "exchange/frmFTPtransfer.h"

#include "archive/Messungsuche.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "platform/Ansi.h"

#include "support/Ortszeit.h"
#include "support/Testdatenbank.h"
#include "support/Testftpserver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

const QString kStation = QStringLiteral("123456");
const QDateTime kStichtag(QDate(2026, 12, 10), QTime(9, 30, 0));
const QDateTime kJetzt(QDate(2026, 12, 13), QTime(10, 0, 0));

class Uploadexporttest : public Datenbanktest
{
protected:
    Uploadexporttest()
        : Datenbanktest(QStringLiteral("uploadexport"))
    {
    }
    void SetUp() override
    {
        Datenbanktest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        G().ident.Stationsnummer = kStation;
        G().cfg.Sprache = QStringLiteral("DE ");
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        Datenbanktest::TearDown();
    }

    void sql(const char* text) { Datenbanktest::sql(QString::fromUtf8(text)); }
    using Datenbanktest::sql;

    // The small database of the golden file: every kind of row that is in and out.
    void fuellen()
    {
        // The station's own address (below 1000000) and a customer changed in the cut-off
        // minute stay out; the customer changed a minute later, with an umlaut and a Null, is in.
        sql("insert into Adresse (AdressID, Firma, Name, email, created_date, updated_date) values "
            "(123456, 'Eigene Werkstatt', 'Revisor', 'w@example.org', '2026-12-01 08:00:00', '2026-12-11 08:00:00'), "
            "(123456000001, 'Im Stichtag', 'Alt', 'a@example.org', '2026-12-01 08:00:00', '2026-12-10 09:30:59'), "
            "(123456000002, 'Tauchbasis Süd', 'Müller', null, '2026-12-01 08:00:00', '2026-12-10 09:31:00')");
        // The default regulator (0) never goes; two regulators with their rights do.
        sql("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID, geprueft, Checkintervall, "
            "created_date, updated_date) values "
            "(0, 'Standard', 1, 0, null, 12, '2026-12-01 08:00:00', '2026-12-12 08:00:00'), "
            "(123456000001, 'SN-1', 7, 123456000002, '2026-12-11 14:05:00', 12, '2026-12-01 08:00:00', "
            "'2026-12-11 14:05:00'), "
            "(123456000002, 'SN-2', 7, 123456000002, null, 24, '2026-12-01 08:00:00', '2026-12-11 15:00:00')");
        sql("insert into Geraeterechte (GeraeteID, AdressID, reid) values "
            "(123456000001, 123456, 4), (123456000001, 123456000002, 1), (123456000002, 123456, 4)");
        // Measurements store their values as the texts the window showed.
        sql("insert into Messung (MessID, GeraeteID, Datum, Atemweg_min, Atemweg_max, Atemarbeit, Bemerkungen, "
            "updated_date, created_date) values "
            "(123456000001, 123456000001, '2026-12-10 09:30', '-2,5', '3,1', '1,12', 'im Stichtag', "
            "'2026-12-10 09:30:20', '2026-12-10 09:30:20'), "
            "(123456000002, 123456000001, '2026-12-11 14:05', '-2,6', '3,0', '1,10', 'Prüfung ok', "
            "'2026-12-11 14:05:40', '2026-12-11 14:05:40')");
        // Two finished inspections with 3 and 2 steps, and one unfinished (out).
        sql("insert into Perg (PergID, GeraeteID, Datum, SNr1, Endergebnis, status) values "
            "(123456000001, 123456000001, '2026-12-11 14:00:00', 'Revisor', 'OK', -1), "
            "(123456000002, 123456000002, '2026-12-11 15:00:00', 'Revisor', 'not ok', -1), "
            "(123456000003, 123456000002, '2026-12-11 16:00:00', 'Revisor', null, 0)");
        sql("insert into Pergschritte (PergID, PrID, Schritt, bez, R1, Methodenid, Messid) values "
            "(123456000001, 1, '1', 'Sichtprüfung', 'OK', 1, 0), "
            "(123456000001, 2, '2', 'Dichtheit', 'OK', 2, 0), "
            "(123456000001, 3, '3', 'Messung', 'OK', 4, 123456000002), "
            "(123456000002, 1, '1', 'Sichtprüfung', 'not ok', 1, 0), "
            "(123456000002, 2, '2', 'Dichtheit', 'OK', 2, 0), "
            "(123456000003, 1, '1', 'Sichtprüfung', null, 1, 0)");
        // Checklist steps: the station's own changed one is in, another station's is out.
        sql("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, Param2, MethodenID, AnweisungsID, "
            "created_date, updated_date) values "
            "(123456000001, 123456, 7, '1', 1.5, null, 4, 123456000001, '2026-12-11 10:00:00', '2026-12-11 10:00:00'), "
            "(999999000001, 999999, 7, '1', 2, null, 4, null, '2026-12-11 10:00:00', '2026-12-11 10:00:00')");
        // The station's own instructions go always, with their texts; others' never.
        sql("insert into Anweisungen (AnweisungsID) values (123456000001), (999999000001)");
        sql("insert into AnweisungenSP (AnweisungsID, spid, bez) values "
            "(123456000001, 1, 'Gehäuse prüfen'), (123456000001, 2, 'Check the housing'), "
            "(999999000001, 1, 'Fremd')");
    }

    // Two measurements at 05:56 and 17:56 of one day, one of them with a value stored as an
    // Arabic setting showed it; an inspection step with the leak-test result stored so; a
    // checklist step with a negative and a fractional parameter.
    void fuellenMorgensUndAbends()
    {
        sql("insert into Messung (MessID, GeraeteID, Datum, Atemweg_min, updated_date, created_date) values "
            "(123456000001, 123456000001, '2026-12-14 05:56:00', '-2,5', '2026-12-14 05:56:00', '2026-12-14 05:56:00'), "
            "(123456000002, 123456000001, '2026-12-14 17:56:00', '-\u0662\u066b\u0666', '2026-12-14 17:56:00', "
            "'2026-12-14 17:56:00')");
        sql("insert into Perg (PergID, GeraeteID, Datum, SNr1, Endergebnis, status) values "
            "(123456000001, 123456000001, '2026-12-14 17:56:00', 'Revisor', 'OK', -1)");
        sql("insert into Pergschritte (PergID, PrID, Schritt, bez, R1, R2, Methodenid, Messid) values "
            "(123456000001, 1, '1', 'Dichtheit', 'OK', 'Vol.=12\u066b34 [ccm]', 2, 0)");
        sql("insert into Pruefprotokolle (PrID, AdressID, typid, Schritt, Param1, Param2, MethodenID, "
            "created_date, updated_date) values "
            "(123456000001, 123456, 7, '1', -6.5, 0.25, 4, '2026-12-14 05:56:00', '2026-12-14 17:56:00')");
    }
    Uploadexport morgensUndAbends()
    {
        return Uploadexport_schreiben(db, QDateTime(QDate(2026, 12, 13), QTime(0, 0)), kStation,
                                      QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    }

    QLocale m_locale = QLocale();
};

// The value of `name` in the block [abschnitt] of an export; a null text when there is none.
QString wertIn(const QString& text, const QString& abschnitt, const QString& name)
{
    const qsizetype block = text.indexOf(u'[' + abschnitt + QStringLiteral("]\r\n"));
    if (block < 0)
        return {};
    const qsizetype ende = text.indexOf(QStringLiteral("\r\n\r\n"), block);
    const QString zeile = QStringLiteral("\r\n") + name + u'=';
    const qsizetype von = text.indexOf(zeile, block);
    if (von < 0 || (ende >= 0 && von > ende))
        return {};
    const qsizetype anfang = von + zeile.size();
    return text.mid(anfang, text.indexOf(QStringLiteral("\r\n"), anfang) - anfang);
}

QByteArray golden(const QString& datei)
{
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/exchange/") + datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    return f.readAll();
}

// Under German and English settings the file is the one the supplier has always read.
TEST_F(Uploadexporttest, WritesTheGoldenFileByteForByte)
{
    fuellen();
    const struct
    {
        QLocale locale;
        const char* datei;
    } faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany), "zembraexp_golden.txt"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "zembraexp_golden_en_US.txt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        const RegionGesetzt region(f.locale, QStringLiteral("DE "));
        std::vector<int> tabellen;
        const Uploadexport e = Uploadexport_schreiben(db, kStichtag, kStation, kJetzt, [&](int t) { tabellen.push_back(t); });
        ASSERT_TRUE(e.ok()) << e.fehler.toStdString();
        if (qEnvironmentVariableIsSet("ZEMBRA_GOLDEN_SCHREIBEN")) {
            QFile aus(QStringLiteral(ZEMBRA_FIXTURES "/exchange/") + QLatin1String(f.datei));
            ASSERT_TRUE(aus.open(QIODevice::WriteOnly));
            aus.write(e.daten);
        }
        EXPECT_EQ(e.daten, golden(QLatin1String(f.datei)));
        EXPECT_EQ(tabellen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
}

// Under Arabic settings every date of the export came out as "???/???/???? ?:??:?? ?", morning
// and afternoon alike, and every decimal as "-6?5"; under Nuer settings the afternoon's marker
// was "?". Under every setting Qt knows, the export holds no "?" the data did not hold, the two
// times read apart, every date of the file has one form, and a stored regional text goes out
// in plain digits and signs.
TEST_F(Uploadexporttest, NoCharacterOfTheSettingBecomesAQuestionMarkUnderEverySetting)
{
    fuellenMorgensUndAbends();
    const QDateTime morgens(QDate(2026, 12, 14), QTime(5, 56));
    const QDateTime abends(QDate(2026, 12, 14), QTime(17, 56));
    const QStringList schlicht{QStringLiteral("2026-12-14 05:56:00"), QStringLiteral("2026-12-14 17:56:00")};
    static const QRegularExpression datum(QStringLiteral("^(?:datum|created_date|updated_date)=(.*)\r$"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression sechsEinhalb(QStringLiteral("^-6[.,]5$"));
    for (const QLocale& loc : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const RegionGesetzt region(loc);
        const std::string ort = loc.name().toStdString() + ' ' + QLocale::scriptToString(loc.script()).toStdString();
        const Uploadexport e = morgensUndAbends();
        ASSERT_TRUE(e.ok()) << ort << ' ' << e.fehler.toStdString();
        ASSERT_FALSE(e.daten.contains('?')) << ort << '\n' << e.daten.toStdString();
        const QString text = Ansi::decode(e.daten);
        ASSERT_EQ(wertIn(text, QStringLiteral("Pergschritte1"), QStringLiteral("r2")), QStringLiteral("Vol.=12.34 [ccm]")) << ort;
        ASSERT_EQ(wertIn(text, QStringLiteral("Messung2"), QStringLiteral("atemweg_min")), QStringLiteral("-2.6")) << ort;
        ASSERT_TRUE(sechsEinhalb.match(wertIn(text, QStringLiteral("Pruefprotokolle1"), QStringLiteral("param1"))).hasMatch())
            << ort;
        const QString eins = wertIn(text, QStringLiteral("Messung1"), QStringLiteral("datum"));
        const QString zwei = wertIn(text, QStringLiteral("Messung2"), QStringLiteral("datum"));
        ASSERT_NE(eins, zwei) << ort;
        const QStringList regional{Format(morgens, QStringLiteral("General Date")), Format(abends, QStringLiteral("General Date"))};
        bool alleRegional = true;
        bool alleSchlicht = true;
        int daten = 0;
        for (auto m = datum.globalMatch(text); m.hasNext(); ++daten) {
            const QString wert = m.next().captured(1);
            alleRegional = alleRegional && regional.contains(wert);
            alleSchlicht = alleSchlicht && schlicht.contains(wert);
        }
        ASSERT_EQ(daten, 9) << ort;
        ASSERT_TRUE(alleRegional || alleSchlicht) << ort << " one form for every date:\n" << text.toStdString();
    }
}

// The forms of a few settings as the supplier reads them: the setting's own where the code page
// can write it; the plain date and time and the decimal point where it cannot.
TEST_F(Uploadexporttest, DatesAndNumbersInTheFormTheCodePageCanWrite)
{
    fuellenMorgensUndAbends();
    struct Fall
    {
        const char* name;
        QLocale locale;
        const char* morgens;
        const char* abends;
        const char* param1;
    };
    const Fall faelle[] = {
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), "14.12.2026 05:56:00", "14.12.2026 17:56:00", "-6,5"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "12/14/2026 5:56:00 AM", "12/14/2026 5:56:00 PM", "-6.5"},
        {"es_ES, no empty brackets", QLocale(QLocale::Spanish, QLocale::Spain), "14/12/2026 5:56:00", "14/12/2026 17:56:00",
         "-6,5"},
        {"ar_EG", QLocale(QLocale::Arabic, QLocale::Egypt), "2026-12-14 05:56:00", "2026-12-14 17:56:00", "-6.5"},
        {"fa_IR", QLocale(QLocale::Persian, QLocale::Iran), "2026-12-14 05:56:00", "2026-12-14 17:56:00", "-6.5"},
        {"nus_SS", QLocale(QLocale::Nuer, QLocale::SouthSudan), "2026-12-14 05:56:00", "2026-12-14 17:56:00", "-6.5"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const RegionGesetzt region(f.locale);
        const Uploadexport e = morgensUndAbends();
        ASSERT_TRUE(e.ok()) << e.fehler.toStdString();
        const QString text = Ansi::decode(e.daten);
        EXPECT_EQ(wertIn(text, QStringLiteral("Messung1"), QStringLiteral("datum")), QLatin1String(f.morgens));
        EXPECT_EQ(wertIn(text, QStringLiteral("Messung2"), QStringLiteral("datum")), QLatin1String(f.abends));
        EXPECT_EQ(wertIn(text, QStringLiteral("Pruefprotokolle1"), QStringLiteral("created_date")), QLatin1String(f.morgens));
        EXPECT_EQ(wertIn(text, QStringLiteral("Pruefprotokolle1"), QStringLiteral("param1")), QLatin1String(f.param1));
        // 14 December 2026 18:00 is day 46370.75.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nPR1=324595") + QLatin1Char(f.param1[2]) + QStringLiteral("25\r\n")))
            << text.right(40).toStdString();
    }
}

TEST_F(Uploadexporttest, EmptyTablesCountZero)
{
    const Uploadexport e = Uploadexport_schreiben(db, kStichtag, kStation, kJetzt);
    ASSERT_TRUE(e.ok());
    EXPECT_TRUE(e.daten.startsWith("[Allgemein]\r\nAdresse=0\r\nGeraete=0\r\ngeraeterechte=0\r\nMessung=0\r\n"))
        << e.daten.toStdString();
}

TEST_F(Uploadexporttest, FailedQueryGivesTheErrorAndNoBytes)
{
    sql("drop table Perg");
    const Uploadexport e = Uploadexport_schreiben(db, kStichtag, kStation, kJetzt);
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("Perg"), Qt::CaseInsensitive)) << e.fehler.toStdString();
    EXPECT_TRUE(e.daten.isEmpty());
}

TEST_F(Uploadexporttest, MoreRowsThanTheCountHoldsStopsTheExport)
{
    sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into Messung (MessID, GeraeteID, Datum) select 123456000000 + i, 0, '2026-12-11 10:00' from n")
            .arg(kUploadHoechstzahl + 1));
    const Uploadexport e = Uploadexport_schreiben(db, kStichtag, kStation, kJetzt);
    EXPECT_EQ(e.fehler, QStringLiteral("Overflow"));
    EXPECT_TRUE(e.daten.isEmpty());
}

TEST(Uploaddatum, ReadsTheFormsATechnicianTypes)
{
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Fall
    {
        const char* text;
        QDateTime erwartet;
    };
    const Fall faelle[] = {
        {"1.1.2000 0:00", QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {"10.12.2026 09:30:00", QDateTime(QDate(2026, 12, 10), QTime(9, 30))},
        {"10.12.2026", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
        {"2026-12-10 09:31", QDateTime(QDate(2026, 12, 10), QTime(9, 31))},
        {"gestern", QDateTime()},
        {"", QDateTime()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const auto d = Upload_Datum_lesen(QString::fromUtf8(f.text));
        EXPECT_EQ(d.has_value(), f.erwartet.isValid());
        if (d) {
            EXPECT_EQ(*d, f.erwartet);
        }
    }
    EXPECT_EQ(Upload_Datumstext(QDateTime(QDate(2026, 12, 10), QTime(9, 30))), QStringLiteral("10.12.2026 09:30:00"));
    QLocale::setDefault(vorher);
}

// The locales the dates must round-trip in: a system without regional settings (C) takes the
// form of the interface language.
struct Region
{
    const char* name;
    QLocale locale;
    const char* sprache;
    const char* morgens; // 13.12.2026 07:29:46 as written
};
const Region kRegionen[] = {
    {"C, German interface", QLocale::c(), "DE ", "13.12.2026 07:29:46"},
    {"C, English interface", QLocale::c(), "EN ", "12/13/2026 7:29:46 AM"},
    {"de_DE", QLocale(QLocale::German, QLocale::Germany), "EN ", "13.12.2026 07:29:46"},
    {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "DE ", "12/13/2026 7:29:46 AM"},
};

// Under C the date was written as "13 Dec 2026 07:29:46", which the reader could not read: the
// next upload proposed 1.1.2000 again and sent everything.
TEST(Uploaddatum, WrittenDatesReadBackInEveryLocale)
{
    const QLocale vorher;
    const QString sprache = G().cfg.Sprache;
    for (const Region& r : kRegionen) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(r.locale);
        G().cfg.Sprache = QString::fromLatin1(r.sprache);
        EXPECT_EQ(Upload_Datumstext(QDateTime(QDate(2026, 12, 13), QTime(7, 29, 46))), QString::fromLatin1(r.morgens));
        for (const QDateTime& t : {QDateTime(QDate(2026, 12, 13), QTime(7, 29, 46)),
                                   QDateTime(QDate(2027, 1, 2), QTime(19, 5, 0)), QDateTime(QDate(2000, 1, 1), QTime(0, 0))}) {
            const QString text = Upload_Datumstext(t);
            EXPECT_EQ(Upload_Datum_lesen(text), std::optional<QDateTime>(t)) << text.toStdString();
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}")))) << "no month name";
        }
        EXPECT_EQ(Upload_Datum_lesen(QStringLiteral("1.1.2000 0:00")), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    }
    QLocale::setDefault(vorher);
    G().cfg.Sprache = sprache;
}

// A date written before the regional settings or the interface language changed: under C the
// reader tried the other language's form, but a date written under en_US ("12/13/2026 7:29:46
// PM") was unreadable under de_DE, and the next upload proposed 1.1.2000 and sent everything.
// Written in each region and read in each other; then the forms with a short time.
TEST(Uploaddatum, DateWrittenBeforeARegionOrLanguageSwitchIsRead)
{
    const QLocale vorher;
    const QString sprache = G().cfg.Sprache;
    const QDateTime t(QDate(2026, 12, 13), QTime(19, 29, 46));
    for (const Region& geschrieben : kRegionen)
        for (const Region& gelesen : kRegionen) {
            SCOPED_TRACE(std::string(geschrieben.name) + " -> " + gelesen.name);
            QLocale::setDefault(geschrieben.locale);
            G().cfg.Sprache = QString::fromLatin1(geschrieben.sprache);
            const QString text = Upload_Datumstext(t);
            QLocale::setDefault(gelesen.locale);
            G().cfg.Sprache = QString::fromLatin1(gelesen.sprache);
            EXPECT_EQ(Upload_Datum_lesen(text), std::optional<QDateTime>(t)) << text.toStdString();
        }
    const QDateTime kurz(QDate(2026, 12, 13), QTime(17, 39));
    for (const Region& gelesen : kRegionen) {
        SCOPED_TRACE(gelesen.name);
        QLocale::setDefault(gelesen.locale);
        G().cfg.Sprache = QString::fromLatin1(gelesen.sprache);
        for (const char* text : {"12/13/2026 5:39 PM", "13.12.2026 17:39", "2026-12-13 17:39"})
            EXPECT_EQ(Upload_Datum_lesen(QString::fromLatin1(text)), std::optional<QDateTime>(kurz)) << text;
        // Day and month the other way round are never read as another day: a US-English text
        // whose day could be its month is the locale's own under English settings and no date
        // under German ones (a day-first locale with AM/PM writes the same text for 11 December).
        EXPECT_EQ(Upload_Datum_lesen(QStringLiteral("11/12/2026 5:39 PM")),
                  Regionalformat().language() == QLocale::English
                      ? std::optional<QDateTime>(QDateTime(QDate(2026, 11, 12), QTime(17, 39)))
                      : std::nullopt);
        EXPECT_EQ(Upload_Datum_lesen(QStringLiteral("11.12.2026 17:39")),
                  std::optional<QDateTime>(QDateTime(QDate(2026, 12, 11), QTime(17, 39))));
    }
    QLocale::setDefault(vorher);
    G().cfg.Sprache = sprache;
}

// A measurement recorded at 02:30 on the day the clocks skip that hour (a file from a clock
// without summer time) is stored as written; read back through a local date it was no time,
// and the export wrote "29.03.2026 " without one, as did the list of stored measurements.
TEST_F(Uploadexporttest, AStoredTimeTheClocksSkipIsWrittenAsStored)
{
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    sql("insert into Messung (MessID, GeraeteID, Datum, updated_date, created_date) values "
        "(123456000007, 123456000001, '2026-03-29 02:30:00', '2026-12-11 08:00:00', '2026-12-11 08:00:00')");
    const Uploadexport e = Uploadexport_schreiben(db, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), kStation, kJetzt);
    ASSERT_TRUE(e.ok()) << e.fehler.toStdString();
    EXPECT_TRUE(e.daten.contains("\r\ndatum=29.03.2026 02:30:00\r\n")) << e.daten.toStdString();
    EXPECT_EQ(Messungsuche::Datumstext(QStringLiteral("2026-03-29 02:30:00")), QStringLiteral("29.03.2026 02:30:00"));
}

// --- a stored upload date under other regional settings ---

struct Einstellung
{
    const char* name;
    const char* locale; // "C": no regional settings
    const char* sprache;
};
const Einstellung kEinstellungen[] = {
    {"de_DE", "de_DE", "DE "}, {"de_CH", "de_CH", "DE "}, {"en_US", "en_US", "EN "}, {"en_GB", "en_GB", "EN "},
    {"en_AU", "en_AU", "EN "}, {"fr_FR", "fr_FR", "EN "}, {"it_IT", "it_IT", "EN "}, {"es_ES", "es_ES", "EN "},
    {"nl_NL", "nl_NL", "EN "}, {"el_GR", "el_GR", "EN "}, {"ja_JP", "ja_JP", "EN "}, {"ko_KR", "ko_KR", "EN "},
    {"ar_EG", "ar_EG", "EN "}, {"C_German", "C", "DE "}, {"C_English", "C", "EN "},
};

// Puts the regional setting and the interface language back on every exit of a test.
class Einstellungswaechter
{
public:
    ~Einstellungswaechter()
    {
        QLocale::setDefault(m_locale);
        G().cfg.Sprache = m_sprache;
    }
    static void setzen(const Einstellung& e)
    {
        const QString name = QString::fromLatin1(e.locale);
        QLocale::setDefault(name == QLatin1String("C") ? QLocale::c() : QLocale(name));
        G().cfg.Sprache = QString::fromLatin1(e.sprache);
    }

private:
    QLocale m_locale;
    QString m_sprache = G().cfg.Sprache;
};

class UploaddatumJahr : public ::testing::TestWithParam<Einstellung>
{
};

// A date written with day and month the other way round was read as another day (a later one
// made the next upload skip what changed in between). Every day of a year, morning and
// afternoon, written under one setting and read under each: under the same setting the same
// moment; under another the same moment or none. The one exception is a text that the reading
// setting itself writes for another moment: the two cannot be told apart, and the reading
// setting's own meaning stands.
TEST_P(UploaddatumJahr, ReadsTheSameMomentOrNone)
{
    Einstellungswaechter waechter;
    const Einstellung& geschrieben = GetParam();
    Einstellungswaechter::setzen(geschrieben);
    std::vector<QDateTime> momente;
    QStringList texte;
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        for (const QTime z : {QTime(9, 5, 7), QTime(17, 5, 9)}) {
            momente.emplace_back(d, z);
            texte << Upload_Datumstext(momente.back());
        }
    for (const Einstellung& gelesen : kEinstellungen) {
        SCOPED_TRACE(gelesen.name);
        Einstellungswaechter::setzen(gelesen);
        const bool selbe = std::string(gelesen.name) == geschrieben.name;
        int falsch = 0;
        for (qsizetype i = 0; i < texte.size(); ++i) {
            const auto d = Upload_Datum_lesen(texte[i]);
            const bool richtig = selbe ? d == momente[size_t(i)]
                                       : !d || *d == momente[size_t(i)] || Upload_Datumstext(*d) == texte[i];
            if (!richtig && ++falsch <= 3)
                ADD_FAILURE() << texte[i].toStdString() << " read as "
                              << (d ? d->toString(Qt::ISODate).toStdString() : std::string("no date"));
        }
        EXPECT_EQ(falsch, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Einstellungen, UploaddatumJahr, ::testing::ValuesIn(kEinstellungen),
                         [](const ::testing::TestParamInfo<Einstellung>& i) { return std::string(i.param.name); });

// The texts that two settings write alike, and those that only look alike: "2/1/2026 5:05:09 PM"
// is 1 February under en_US and 2 January under en_AU; a day-first text with a 24-hour time is
// never read month first.
TEST(Uploaddatum, AmbiguousTextsAreTheReadingSettingsOwnOrNone)
{
    Einstellungswaechter waechter;
    const QDateTime jan2(QDate(2026, 1, 2), QTime(17, 5, 9));
    const QDateTime feb1(QDate(2026, 2, 1), QTime(17, 5, 9));
    const QDateTime aug12(QDate(2026, 8, 12), QTime(17, 5, 9));
    struct Fall
    {
        const char* text;
        const char* gelesen;
        std::optional<QDateTime> erwartet;
    };
    const Fall faelle[] = {
        {"2/1/2026 5:05:09 PM", "en_US", feb1},
        {"2/1/2026 5:05:09 PM", "C_English", feb1},
        {"2/1/2026 5:05:09 PM", "en_AU", jan2},
        {"2/1/2026 5:05:09 PM", "de_DE", std::nullopt},
        {"2/1/2026 5:05:09 PM", "C_German", std::nullopt},
        {"2/1/2026 5:05:09 PM", "en_GB", std::nullopt},
        {"2/1/2026 5:05:09 PM", "fr_FR", std::nullopt},
        {"02/01/2026 17:05:09", "de_DE", std::nullopt},
        {"02/01/2026 17:05:09", "en_US", std::nullopt},
        {"02/01/2026 17:05:09", "C_German", std::nullopt},
        {"02/01/2026 17:05:09", "en_GB", jan2},
        {"02/01/2026 17:05:09", "it_IT", jan2},
        {"12/08/2026 17:05:09", "de_DE", std::nullopt},
        {"12/08/2026 17:05:09", "en_US", std::nullopt},
        {"12/08/2026 17:05:09", "fr_FR", aug12},
        {"8/12/2026 5:05:09 PM", "de_DE", std::nullopt},
        {"8/13/2026 5:05:09 PM", "de_DE", QDateTime(QDate(2026, 8, 13), QTime(17, 5, 9))},
        {"02.01.2026 17:05:09", "en_US", jan2},
        {"1/1/2026 5:05:09 PM", "de_DE", QDateTime(QDate(2026, 1, 1), QTime(17, 5, 9))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + " under " + f.gelesen);
        for (const Einstellung& e : kEinstellungen)
            if (std::string(e.name) == f.gelesen)
                Einstellungswaechter::setzen(e);
        EXPECT_EQ(Upload_Datum_lesen(QString::fromLatin1(f.text)), f.erwartet);
    }
}

TEST_F(Uploadexporttest, ExportDatesReadBackInEveryLocale)
{
    fuellen();
    for (const Region& r : kRegionen) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(r.locale);
        G().cfg.Sprache = QString::fromLatin1(r.sprache);
        const Uploadexport e = Uploadexport_schreiben(db, kStichtag, kStation, kJetzt);
        ASSERT_TRUE(e.ok()) << e.fehler.toStdString();
        const QString text = QString::fromLatin1(e.daten);
        EXPECT_TRUE(text.contains(QStringLiteral("[Messung1]\r\nmessid=123456000002\r\ngeraeteid=123456000001\r\ndatum=")
                                  + Upload_Datumstext(QDateTime(QDate(2026, 12, 11), QTime(14, 5)))));
        static const QRegularExpression datum(
            QStringLiteral("^(?:datum|created_date|updated_date|erstellt|geprueft)=(.+)\r$"),
            QRegularExpression::MultilineOption);
        int daten = 0;
        for (auto m = datum.globalMatch(text); m.hasNext();) {
            const QString wert = m.next().captured(1);
            ++daten;
            const auto d = Upload_Datum_lesen(wert);
            ASSERT_TRUE(d.has_value()) << wert.toStdString();
            EXPECT_EQ(Upload_Datumstext(*d), wert);
        }
        EXPECT_GT(daten, 10);
    }
}

// --- the prompt of the upload ---

class Uploadfrage : public Uploadexporttest
{
protected:
    void SetUp() override
    {
        Uploadexporttest::SetUp();
        frmFTPtransfer::setTakt(20);
        // Nobody listens there: the transfer window waits until the test closes it.
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(Testftpserver::freierPort()));
        QDir().mkpath(G().cfg.Pufferverzeichnis);
        Dialoge::leeren();
    }
    QString datum() { return INI_lesen(QStringLiteral("Upload"), QStringLiteral("Datum"), {}); }
    QString exportdatei() { return QDir(G().cfg.Pufferverzeichnis).filePath(QStringLiteral("zembraexp.txt")); }

    // Runs the upload; the transfer window cannot connect, and the test closes it between two
    // attempts. True when the window was shown.
    bool hochladen()
    {
        bool gezeigt = false;
        QTimer wache;
        QObject::connect(&wache, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<frmFTPtransfer*>(w); t && t->isVisible()) {
                    gezeigt = true;
                    t->cmdClose->click();
                }
        });
        wache.start(50);
        Webupload_erstellen();
        return gezeigt;
    }
};

TEST_F(Uploadfrage, AnswersAsATable)
{
    struct Fall
    {
        const char* name;
        const char* gespeichert; // nullptr: no key
        std::vector<std::optional<QString>> antworten;
        const char* vorschlag;        // proposal of every question
        int fragen;                   // questions asked
        int zuSpaet;                  // refusals of a later date
        const char* datumDanach;      // [Upload] Datum afterwards
        bool fenster;                 // the export was written and the transfer window shown
    };
    const Fall faelle[] = {
        {"no key, Cancel", nullptr, {std::nullopt}, "1.1.2000 0:00", 1, 0, "", false},
        {"a later date is refused and asked again",
         "10.12.2026 09:30:00",
         {QStringLiteral("11.12.2026 09:30"), std::nullopt},
         "10.12.2026 09:30:00",
         2,
         1,
         "10.12.2026 09:30:00",
         false},
        {"not a date ends silently", "10.12.2026 09:30:00", {QStringLiteral("morgen")}, "10.12.2026 09:30:00", 1, 0,
         "10.12.2026 09:30:00", false},
        {"an earlier date is confirmed; no transfer keeps it",
         "10.12.2026 09:30:00",
         {QStringLiteral("1.12.2026 8:00")},
         "10.12.2026 09:30:00",
         1,
         0,
         "01.12.2026 08:00:00",
         true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        QFile::remove(exportdatei());
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"),
                      f.gespeichert ? QString::fromUtf8(f.gespeichert) : QString());
        for (const auto& a : f.antworten)
            Dialoge::naechsteEingabe(a);
        const bool gezeigt = hochladen();

        int fragen = 0;
        int zuSpaet = 0;
        QStringList meldungen;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe()) {
            if (a.art == Dialoge::Aufruf::Eingabe) {
                ++fragen;
                EXPECT_EQ(a.vorgabe, QString::fromUtf8(f.vorschlag));
                EXPECT_EQ(a.titel, QStringLiteral("Webupload"));
                EXPECT_EQ(a.text, T("Upload_Msgbox1") + u' ' + T("Upload_Msgbox2"));
            } else if (a.art == Dialoge::Aufruf::Meldung) {
                meldungen << a.text;
                zuSpaet += a.text == T("Upload_DatumZuSpaet");
            }
        }
        EXPECT_EQ(fragen, f.fragen);
        EXPECT_EQ(zuSpaet, f.zuSpaet);
        // The key's moment: an upload writes it in the form no setting reads as another day.
        EXPECT_EQ(Upload_Datum_lesen(datum()), Upload_Datum_lesen(QString::fromUtf8(f.datumDanach))) << datum().toStdString();
        EXPECT_EQ(datum().isEmpty(), *f.datumDanach == '\0');
        EXPECT_EQ(gezeigt, f.fenster);
        EXPECT_EQ(QFile::exists(exportdatei()), f.fenster);
        EXPECT_EQ(meldungen.contains(T("Upload_keinFTP")), f.fenster);
    }
}

// After an upload the stored moment is proposed and, confirmed as it stands, taken: the next
// upload starts where the last one ended, in every locale.
TEST_F(Uploadfrage, TheStoredMomentIsProposedAndTaken)
{
    for (const Region& r : kRegionen) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(r.locale);
        G().cfg.Sprache = QString::fromLatin1(r.sprache);
        Dialoge::leeren();
        QFile::remove(exportdatei());
        const QString gespeichert = Upload_Datumstext(QDateTime(QDate(2026, 12, 13), QTime(7, 29, 46)));
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), gespeichert);
        Dialoge::naechsteEingabe(gespeichert);
        EXPECT_TRUE(hochladen());
        ASSERT_FALSE(Dialoge::aufrufe().empty());
        EXPECT_EQ(Dialoge::aufrufe().front().vorgabe, gespeichert);
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            EXPECT_NE(a.text, T("Upload_DatumZuSpaet"));
        EXPECT_EQ(Upload_Datum_lesen(datum()), Upload_Datum_lesen(gespeichert)) << datum().toStdString();
        EXPECT_TRUE(QFile::exists(exportdatei()));
    }
}

// The key was written in the regional form: "2/1/2026 5:05:09 PM" (2 January under en_AU) was
// proposed under en_US as 1 February, and the export left out everything changed in between;
// under Albanian settings after noon the key was not read at all, and everything was sent again.
// The key an upload writes reads as the same wall-clock moment under every setting; a key an
// earlier version wrote in its setting's own form is still read as it was.
TEST_F(Uploadfrage, TheKeyAnUploadWritesIsTheSameMomentUnderEverySetting)
{
    Einstellungswaechter waechter;
    std::vector<Einstellung> einstellungen(std::begin(kEinstellungen), std::end(kEinstellungen));
    for (const char* name : {"en_NZ", "en_IN", "en_PH", "sq_AL", "he_IL", "fa_IR", "bn_BD"})
        einstellungen.push_back({name, name, "EN "});
    const QDateTime moment(QDate(2026, 1, 2), QTime(17, 5, 9));
    for (const Einstellung& geschrieben : einstellungen) {
        SCOPED_TRACE(std::string("written under ") + geschrieben.name);
        Einstellungswaechter::setzen(geschrieben);
        // A key as an earlier version wrote it, in this setting's own form, is proposed and read
        // as before; where the reader cannot read that form, the upload starts from a key the
        // program wrote.
        // (The settings file's code page turns letters and digits of other scripts into "?".)
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), Upload_Datumstext(moment));
        const QString alt = datum();
        const bool altGelesen = Upload_Datum_lesen(alt) == moment;
        const QString iso = Upload_Schluesseltext(moment);
        if (!altGelesen)
            INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), iso);
        const QString vorschlag = altGelesen ? alt.trimmed() : Upload_Vorschlag(iso, moment);
        Dialoge::leeren();
        QFile::remove(exportdatei());
        Dialoge::naechsteEingabe(vorschlag);
        Dialoge::naechsteEingabe(std::nullopt);
        EXPECT_TRUE(hochladen());
        ASSERT_FALSE(Dialoge::aufrufe().empty());
        EXPECT_EQ(Dialoge::aufrufe().front().vorgabe, vorschlag);
        const QString schluessel = datum();
        for (const Einstellung& gelesen : einstellungen) {
            SCOPED_TRACE(std::string("read under ") + gelesen.name);
            Einstellungswaechter::setzen(gelesen);
            EXPECT_EQ(Upload_Datum_lesen(schluessel), moment) << schluessel.toStdString();
        }
    }
}

// Under every setting Qt knows, the proposal for a key the program wrote, confirmed unchanged,
// is the key's very moment: not refused as later, and the export starts there. Under settings
// whose own text the reader cannot read back (Albanian after noon) the ISO text is proposed.
TEST_F(Uploadfrage, TheProposalForTheKeyIsItsMomentUnderEverySetting)
{
    Einstellungswaechter waechter;
    const QDateTime moment(QDate(2026, 12, 14), QTime(13, 5, 0));
    const QString schluessel = Upload_Schluesseltext(moment);
    EXPECT_EQ(schluessel, QStringLiteral("2026-12-14 13:05:00"));
    for (const QLocale& loc : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        QLocale::setDefault(loc);
        G().cfg.Sprache = QStringLiteral("EN ");
        const auto gelesen = Upload_Datum_lesen(schluessel);
        ASSERT_EQ(gelesen, moment) << loc.name().toStdString();
        const QString vorschlag = Upload_Vorschlag(schluessel, *gelesen);
        ASSERT_EQ(Upload_Datum_lesen(vorschlag), moment) << loc.name().toStdString() << " \"" << vorschlag.toStdString() << '"';
    }
    // The whole road under a few of them: confirmed unchanged, no refusal, and the export
    // starts from the key's moment.
    fuellen();
    for (const char* name : {"sq_AL", "ar_EG", "en_AU", "my_MM"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), QStringLiteral("2026-12-10 09:30:00"));
        Dialoge::leeren();
        QFile::remove(exportdatei());
        const QString vorschlag = Upload_Vorschlag(QStringLiteral("2026-12-10 09:30:00"),
                                                   QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        Dialoge::naechsteEingabe(vorschlag);
        EXPECT_TRUE(hochladen());
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            EXPECT_NE(a.text, T("Upload_DatumZuSpaet"));
        ASSERT_FALSE(Dialoge::aufrufe().empty());
        EXPECT_EQ(Dialoge::aufrufe().front().vorgabe, vorschlag);
        QFile f(exportdatei());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray export_ = f.readAll();
        // Changed at 09:30:59, in the cut-off minute: out; a minute later: in.
        EXPECT_FALSE(export_.contains("Im Stichtag"));
        EXPECT_TRUE(export_.contains("\r\nmessid=123456000002\r\n"));
    }
}

// An upload date written under en_GB or en_AU was read under de_DE as 1 February, and the
// measurement of 15 January was never sent. Not a date under German settings, it is proposed as
// 1.1.2000 0:00, and everything since then goes.
TEST_F(Uploadfrage, ADayFirstUploadDateIsNotReadAsALaterDay)
{
    fuellen();
    sql("insert into Messung (MessID, GeraeteID, Datum, Bemerkungen, updated_date, created_date) values "
        "(123456000015, 123456000001, '2026-01-15 10:00', 'Januar', '2026-01-15 10:00:20', '2026-01-15 10:00:20')");
    for (const char* gespeichert : {"02/01/2026 17:05:09", "2/1/2026 5:05:09 PM"}) {
        SCOPED_TRACE(gespeichert);
        Dialoge::leeren();
        QFile::remove(exportdatei());
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), QString::fromLatin1(gespeichert));
        Dialoge::naechsteEingabe(QStringLiteral("1.1.2000 0:00"));
        EXPECT_TRUE(hochladen());
        ASSERT_FALSE(Dialoge::aufrufe().empty());
        EXPECT_EQ(Dialoge::aufrufe().front().vorgabe, QStringLiteral("1.1.2000 0:00"));
        QFile f(exportdatei());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("\r\nmessid=123456000015\r\n"));
    }
}

TEST_F(Uploadfrage, ExportFileThatCannotBeCreatedStopsBeforeTheTransfer)
{
    INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), QStringLiteral("10.12.2026 09:30:00"));
    // A folder where the file should be.
    QDir().mkpath(exportdatei());
    Dialoge::naechsteEingabe(QStringLiteral("10.12.2026 09:30:00"));
    EXPECT_FALSE(hochladen());
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    const Dialoge::Aufruf& letzte = Dialoge::aufrufe().back();
    EXPECT_EQ(letzte.art, Dialoge::Aufruf::Meldung);
    EXPECT_FALSE(letzte.text.isEmpty());
    EXPECT_NE(letzte.text, T("Upload_keinFTP"));
    EXPECT_EQ(Upload_Datum_lesen(datum()), QDateTime(QDate(2026, 12, 10), QTime(9, 30))) << datum().toStdString();
}

} // namespace
