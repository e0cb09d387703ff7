/*
 * Checks how the program reads and writes its settings file and the set-up that depends on it.
 * Each test builds a `TestHome` program directory, writes a `ZEMBRA.INI` or language file into it,
 * then calls `Einstellungen_lesen`, `Sprache::waehlen`, `PSI_lesen`, `Erster_Start` or
 * `Installation_lesen` and inspects the global `G()`, the written file or the log. Input boxes are
 * answered in order from values queued with `Dialoge::naechsteEingabe`, and `Dialoge::aufrufe()`
 * records which dialogs appeared. The last tests cover an unreadable file, text outside the file's
 * code page, and the key set of the shipped defaults file.
 */
#include "core/Benutzerspeicher.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "app/Start.h"
#include "core/Zahlen.h"

#include "platform/ProfileFile.h"

#include "support/Ortszeit.h"
#include "support/TestHome.h"

#include <QDir>
#include <QHash>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// Per the rows: off when the text starts with "0", equals "no" in any case, or starts with "nein"
// in any case; so "none" and "nei" stay on, as do "-1" and an empty value.
TEST(Userlogin, FirstCharacterZeroOrNoOrNeinSwitchItOff)
{
    const struct
    {
        const char* wert;
        bool an;
    } rows[] = {
        {"0", false}, {"0abc", false}, {"00", false}, {"no", false}, {"NO", false}, {"Nein", false},
        {"nEiN", false}, {"-1", true}, {"1", true}, {"yes", true}, {"", true}, {"none", true}, {"neinx", false}, {"nei", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wert);
        EXPECT_EQ(Userlogin_an(QString::fromLatin1(r.wert)), r.an);
    }
}

TEST(Einstellungen, NoSettingsFileGivesTheDefaults)
{
    TestHome home(false);
    // The language is chosen before reading so the missing language file can be reported in that
    // language's texts.
    Sprache::waehlen();
    Einstellungen_lesen();
    const Einstellungen& c = G().cfg;
    EXPECT_EQ(c.TvSettings, QStringLiteral("115200,n,8,1"));
    EXPECT_EQ(c.Pufferverzeichnis, home.file(QStringLiteral("BUFFER")));
    EXPECT_EQ(c.DBVerbindung, home.file(QStringLiteral("ZEMBRA.db")));
    EXPECT_TRUE(c.Userlogin);
    EXPECT_TRUE(c.LufKor);
    EXPECT_EQ(c.AwFarbeR, 0);
    EXPECT_EQ(c.AwFarbeG, 128);
    EXPECT_EQ(c.AwFarbeB, 64);
    EXPECT_EQ(c.Banktyp, 0);
    // With no settings file the only dialog is the missing language file message; reading the
    // defaults raises none.
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text, QStringLiteral("Missing Zembra.mls-File for language support."));
    EXPECT_EQ(Dialoge::aufrufe()[0].titel, QStringLiteral("ERROR"));
}

TEST(Einstellungen, ValuesAreTakenOnlyWhenTheyConvert)
{
    TestHome home(false);
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"),
                   QStringLiteral("[AD]\nTyp=abc\nCom=2,6\nBankID=17\n"
                                  "[Tornavix]\nglaetten=-3\nLufKor=1\nSettings=9600,n,8,1\n"
                                  "[Desktop]\nChipkarte=True\nCpoint=yes\nMessautomatik=-1\nAwFarbeR=255\nAwFarbeG=x\n"
                                  "Connect=") + QString(80, u'c') + QStringLiteral("\n"
                                  "[Messung]\na_min=-2,5\na_max=4.5\nb_min=abc\nc_max=300\n"));
    // Set beforehand so the refused negative smoothing count can be seen to leave the value alone.
    G().cfg.Glaettung = 4;
    Einstellungen_lesen();
    const Einstellungen& c = G().cfg;
    EXPECT_EQ(c.Banktyp, 0);
    // "Com=2,6" is read with a decimal comma and rounded, giving 3.
    EXPECT_EQ(c.Tvcomport, 3);
    EXPECT_EQ(c.BankID, 17);
    EXPECT_EQ(c.Glaettung, 4) << "a negative smoothing count keeps the value";
    EXPECT_TRUE(c.LufKor) << "only -1 and 0 are taken";
    EXPECT_EQ(c.TvSettings, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(c.Chipkarte_aktiv);
    // "Cpoint=yes" reads as off, while "Chipkarte=True" and "Messautomatik=-1" read as on.
    EXPECT_FALSE(c.Cpoint);
    EXPECT_TRUE(c.Messautomatik);
    // "AwFarbeR=255" is taken; "AwFarbeG=x" does not convert and keeps the default 128.
    EXPECT_EQ(c.AwFarbeR, 255);
    EXPECT_EQ(c.AwFarbeG, 128);
    EXPECT_EQ(c.DBVerbindung, home.file(QString(80, u'c'))) << "read whole, inside the program directory";
    EXPECT_FLOAT_EQ(c.Default_a_min, -2.5f);
    EXPECT_FLOAT_EQ(c.Default_a_max, 4.5f);
    // "b_min=abc" does not convert and leaves 0.
    EXPECT_FLOAT_EQ(c.Default_b_min, 0.0f);
    EXPECT_FLOAT_EQ(c.Default_c_max, 300.0f);
}

TEST(Einstellungen, StoredPathsBecomeAbsoluteNativePaths)
{
    // Paths of 64 characters or more were cut at 63, and another database and folder were used.
    const QByteArray langDb = "/srv/zembra/" + QByteArray(90, 'd') + "/zembra.db";
    const QByteArray langPuffer = "/srv/zembra/" + QByteArray(120, 'p');
    const struct
    {
        const char* name;
        const char* connect;
        const char* buffer;
        QString db;
        QString puffer;
    } rows[] = {
        {"long paths are read whole", langDb.constData(), langPuffer.constData(), QString::fromLatin1(langDb),
         QString::fromLatin1(langPuffer)},
        {"Windows paths land in the program directory", "C:\\Zembra\\ZEMBRA.MDB", "C:\\BUFFER", "Zembra/ZEMBRA.MDB",
         "BUFFER"},
        {"relative paths too", "daten\\zembra.db", "messdaten", "daten/zembra.db", "messdaten"},
        {"absolute paths stay", "/srv/zembra/z.db", "/srv/zembra/puffer", "/srv/zembra/z.db", "/srv/zembra/puffer"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TestHome home(false);
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[Desktop]\nConnect=%1\nBuffer=%2\n")
                                                         .arg(QString::fromLatin1(r.connect), QString::fromLatin1(r.buffer)));
        Einstellungen_lesen();
        // An expected path starting with "/" stands as written; any other is joined to the program
        // directory.
        const auto erwartet = [&](const QString& p) { return p.startsWith(u'/') ? p : home.file(p); };
        // The Windows row loses its drive, its backslashes become slashes, and it lands under the
        // program directory.
        EXPECT_EQ(G().cfg.DBVerbindung, erwartet(r.db));
        EXPECT_EQ(G().cfg.Pufferverzeichnis, erwartet(r.puffer));
    }
}

TEST(Einstellungen, NumbersAreWrittenWithAPointAndReadBack)
{
    TestHome home;
    // `INI_zahl` writes 4.5 with a point, and the settings reader takes that back as 4.5.
    ASSERT_TRUE(INI_schreiben(QStringLiteral("Messung"), QStringLiteral("a_max"), INI_zahl(4.5)));
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("a_max"), {}), QStringLiteral("4.5"));
    Einstellungen_lesen();
    EXPECT_FLOAT_EQ(G().cfg.Default_a_max, 4.5f);
}

TEST(Einstellungen, SingleValuesAreWrittenAsTypedAndReadBackExactly)
{
    // A Single written through the double overload came out as "4.84700012207031".
    TestHome home;
    const struct
    {
        const char* name;
        float wert;
        // Only the read-back is checked for the tiny factor; its written text is not fixed.
        const char* text; // nullptr: only the read-back is checked
    } rows[] = {
        {"calibration volts", 4.847f, "4.847"},
        {"negative whole", -10.0f, "-10"},
        {"zero", 0.0f, "0"},
        {"tiny factor", 0.000080173f, nullptr},
        {"large", 210.0f, "210"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // `r.wert` is a float, so the float overload of `INI_zahl` is the one tested.
        const QString text = INI_zahl(r.wert);
        if (r.text) {
            EXPECT_EQ(text, QString::fromLatin1(r.text));
        }
        ASSERT_TRUE(INI_schreiben(QStringLiteral("Kalib"), QStringLiteral("t1"), text));
        const auto zurueck = Zahlen::parse(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t1"), {}));
        ASSERT_TRUE(zurueck.has_value());
        // Parsed back as a double and narrowed to float, the value must equal the original
        // exactly, not just approximately.
        EXPECT_EQ(static_cast<float>(*zurueck), r.wert);
    }
    // Whole and double arguments are written without trailing zeros or exponent.
    EXPECT_EQ(INI_zahl(12000), QStringLiteral("12000"));
    EXPECT_EQ(INI_zahl(2.5), QStringLiteral("2.5"));
}

TEST(Einstellungen, WholeNumbersThatDoNotFitKeepTheCurrentValue)
{
    TestHome home;
    // -40000, 70000, 1e300 and 99999 are refused, while 32767 is taken.
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"),
                   QStringLiteral("[AD]\nTyp=-40000\nCom=70000\nBankID=1e300\n[Chipcard]\nCom=32767\n"
                                  "[Tornavix]\nglaetten=99999\n[Desktop]\nAwFarbeB=2,5\n"));
    // Each preset value differs from its default, so "kept" and "reset" can be told apart.
    G().cfg.Banktyp = 1;
    G().cfg.Tvcomport = 4;
    G().cfg.BankID = 2;
    G().cfg.Glaettung = 3;
    Einstellungen_lesen();
    const Einstellungen& c = G().cfg;
    EXPECT_EQ(c.Banktyp, 1);
    EXPECT_EQ(c.Tvcomport, 4);
    EXPECT_EQ(c.BankID, 2);
    EXPECT_EQ(c.ChipkartenPort, 32767);
    EXPECT_EQ(c.Glaettung, 3);
    // "2,5" lies exactly halfway and rounds to the even 2.
    EXPECT_EQ(c.AwFarbeB, 2) << "halves round to even";

    INI_schreiben(QStringLiteral("Tornavix"), QStringLiteral("glaetten"), QStringLiteral("2,6"));
    Einstellungen_lesen();
    EXPECT_EQ(c.Glaettung, 3) << "a decimal comma reads as in every other number";
}

TEST(Sprache, ChoiceFromTheSettings)
{
    const struct
    {
        // Each row gives the file, the expected three-character language code (padded with
        // spaces), and whether a message appears.
        const char* name;
        const char* ini;
        const char* sprache;
        bool meldung;
    } rows[] = {
        {"desktop code with matching entry", "[Desktop]\nlanguage=DE\n[AllLanguages]\n1=DE    Deutsch\n", "DE ", false},
        {"three letters are cut to two", "[Desktop]\nlanguage=ENG\n[AllLanguages]\n1=ENG   English\n", "EN ", true},
        {"global default when desktop is missing", "[Global Defaults]\nlanguage=E\n[AllLanguages]\n1=E     English\n",
         "E  ", false},
        {"gap ends the list", "[Desktop]\nlanguage=FR\n[AllLanguages]\n1=DE    Deutsch\n2=EN    English\n4=FR    Francais\n",
         "FR ", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TestHome home(false);
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QString::fromLatin1(r.ini));
        Sprache::waehlen();
        EXPECT_EQ(G().cfg.Sprache, QString::fromLatin1(r.sprache));
        EXPECT_EQ(Dialoge::aufrufe().size(), r.meldung ? 1u : 0u);
    }
}

TEST(Sprache, TextsComeFromTheFileOfTheCurrentLanguage)
{
    TestHome home(false);
    home.writeAnsi(QStringLiteral("ZEMBRA-DE.MLS"), QStringLiteral("[DE]\nMess_Atemwegsdruck=Atemwegsdruck\nLeer=\n"));
    home.writeAnsi(QStringLiteral("ZEMBRA-EN.MLS"), QStringLiteral("[EN]\nMess_Atemwegsdruck=Airway pressure\n"));
    G().cfg.Sprache = QStringLiteral("DE ");
    // The counter is read before the lookups, and only its difference is checked.
    const int vorher = Sprache::fehlendeTexte();
    // The key is found though it is spelled "MESS_" and the file has "Mess_", so lookup ignores
    // letter case.
    EXPECT_EQ(Sprachtext(QStringLiteral("MESS_Atemwegsdruck")), QStringLiteral("Atemwegsdruck"));
    EXPECT_EQ(Sprachtext(QStringLiteral("Leer")), QString());
    // An empty value and a missing key both give an empty text, and each counts once toward
    // `fehlendeTexte`.
    EXPECT_EQ(Sprachtext(QStringLiteral("Fehlt")), QString());
    EXPECT_EQ(Sprache::fehlendeTexte() - vorher, 2) << "each empty text beeps once";
    G().cfg.Sprache = QStringLiteral("EN ");
    // Changing `G().cfg.Sprache` alone switches lookups to the EN file.
    EXPECT_EQ(Sprachtext(QStringLiteral("Mess_Atemwegsdruck")), QStringLiteral("Airway pressure"));
}

TEST(PSI, SettingSwitchesTheUnitFactor)
{
    const struct
    {
        const char* wert;
        bool an;
        float faktor;
    } rows[] = {{"-1", true, 14.5038f}, {"0", false, 1.0f}, {"abc", false, 1.0f}, {"", false, 1.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wert);
        TestHome home(false);
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[Desktop]\nPSI=") + QString::fromLatin1(r.wert));
        EXPECT_EQ(PSI_lesen(), r.an);
        EXPECT_FLOAT_EQ(G().cfg.Einheitenfaktor, r.faktor);
    }
}

TEST(ErsterStart, FillsOnlyMissingBenchKeysAndTakesANumericCalibration)
{
    TestHome home(false);
    // The file has a bench type and a t1 but no BankID, so only BankID is added.
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[AD]\nTyp=0\n[Tornavix]\nt1=0.03\n"));
    // The queued answer uses a decimal comma and is written back with a point as "0.05".
    Dialoge::naechsteEingabe(QStringLiteral("0,05"));
    Erster_Start();
    EXPECT_EQ(INI_lesen(QStringLiteral("AD"), QStringLiteral("Typ"), {}), QStringLiteral("0"))
        << "a configured bench type is kept";
    EXPECT_EQ(INI_lesen(QStringLiteral("AD"), QStringLiteral("BankID"), {}), QStringLiteral("2"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("t1"), {}), QStringLiteral("0.05"));
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    EXPECT_EQ(Dialoge::aufrufe().back().vorgabe, QStringLiteral("0.03")) << "the input box shows the current t1";

    // `std::nullopt` answers the box as Cancel.
    Dialoge::naechsteEingabe(std::nullopt);
    Erster_Start();
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("t1"), {}), QStringLiteral("0.05"))
        << "Cancel leaves t1 as it was";
    // A non-numeric answer is not stored either.
    Dialoge::naechsteEingabe(QStringLiteral("abc"));
    Erster_Start();
    EXPECT_EQ(INI_lesen(QStringLiteral("Tornavix"), QStringLiteral("t1"), {}), QStringLiteral("0.05"));
}

TEST(Installation, StationNumberIsAskedOnceAndStored)
{
    TestHome home(false);
    // The three answers are used in order: station number, workshop name, own OEM code.
    Dialoge::naechsteEingabe(QStringLiteral("4711"));
    Dialoge::naechsteEingabe(QStringLiteral("Werkstatt Nord"));
    Dialoge::naechsteEingabe(QStringLiteral("ZEMX"));
    ASSERT_TRUE(Installation_lesen());
    // "4711" is padded with zeros to six digits.
    EXPECT_EQ(G().ident.Stationsnummer, QStringLiteral("004711"));
    EXPECT_EQ(G().ident.Revisor, QStringLiteral("Werkstatt Nord"));
    // "ZEMX" is cut to its first three characters.
    EXPECT_EQ(G().ident.EigeneOEM, QStringLiteral("ZEM"));

    resetState();
    // After `resetState` the program path is set again, so the second read finds the file the
    // first one wrote.
    G().Programmpfad = home.path() + u'/';
    // Cleared so that the next check sees only dialogs from the second read.
    Dialoge::leeren();
    ASSERT_TRUE(Installation_lesen());
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << "a stored identity is not asked again";
    EXPECT_EQ(G().ident.Stationsnummer, QStringLiteral("004711"));
}

// Regression: six Persian digits as station number were refused and the program ended, and an
// OEM code typed in Arabic digits was written as "???", so the installation's own regulators and
// cards counted as another maker's ever after.
TEST(Installation, StationNumberAndOemCodeTypedInTheSettingsDigitsAreKeptInPlainDigits)
{
    const struct
    {
        const char* name;
        const char* locale;
        const char* station;
        const char* oem;
    } faelle[] = {
        {"Persian digits", "fa_IR", "\u06F5\u06F5\u06F5\u06F5\u06F5\u06F5", "\u06F1\u06F2\u06F3"},
        {"Arabic digits", "ar_EG", "\u0665\u0665\u0665\u0665\u0665\u0665", "\u0661\u0662\u0663"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome home(false);
        // Held for one pass of the loop, so the answers are typed under that locale's digits.
        const RegionGesetzt region{QLocale(QString::fromLatin1(f.locale))};
        Dialoge::naechsteEingabe(QString::fromUtf8(f.station));
        Dialoge::naechsteEingabe(QStringLiteral("Werkstatt Nord"));
        Dialoge::naechsteEingabe(QString::fromUtf8(f.oem));
        ASSERT_TRUE(Installation_lesen());
        EXPECT_EQ(G().ident.Stationsnummer, QStringLiteral("555555"));
        EXPECT_EQ(G().ident.EigeneOEM, QStringLiteral("123"));
        EXPECT_EQ(G().ident.Revisor, QStringLiteral("Werkstatt Nord"));
        // The file must hold plain ASCII digits, not only the values kept in memory.
        const QByteArray datei = home.read(QStringLiteral("ZEMBRA.INI"));
        EXPECT_TRUE(datei.contains("Stationsnummer=555555")) << datei.toStdString();
        EXPECT_TRUE(datei.contains("EigeneOEM=123")) << datei.toStdString();
    }
}

TEST(Installation, StoredStationZeroIsAskedForAgain)
{
    // Station 0 would hand out the keys 1 to 999999 that rows from elsewhere keep; the input
    // box refused it, but a stored 000000 was taken as it stood.
    TestHome home(false);
    // A complete stored identity whose station is all zeros.
    INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("000000"));
    INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Revisor"), QStringLiteral("Werkstatt"));
    INI_schreiben(QStringLiteral("Installation"), QStringLiteral("EigeneOEM"), QStringLiteral("ZEM"));
    Dialoge::naechsteEingabe(QStringLiteral("815"));
    ASSERT_TRUE(Installation_lesen());
    // Workshop name and OEM code are taken from the file; only the station box appears.
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u) << "only the station number is asked";
    // "815" is padded to "000815" and also written to the file.
    EXPECT_EQ(G().ident.Stationsnummer, QStringLiteral("000815"));
    EXPECT_EQ(G().ident.Revisor, QStringLiteral("Werkstatt"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), {}),
              QStringLiteral("000815"));
}

TEST(Installation, InvalidStationNumberStopsTheStart)
{
    TestHome home(false);
    Dialoge::naechsteEingabe(QStringLiteral("12ab"));
    // "12ab" is not a number, so the start fails and no station number is stored.
    EXPECT_FALSE(Installation_lesen());
    EXPECT_EQ(INI_lesen(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), {}), QString());
}

// Regression: a settings file that exists but could not be read was taken as empty, and the
// next write replaced it by a file holding only the written key. The folder is writable for
// everybody and the file for nobody; a root test process reads it as another user (its file
// system id only), since root itself reads every file.
TEST(Einstellungen, FileThatCannotBeReadIsNeverReplaced)
{
    TestHome home(false);
    const QString ini = home.file(QStringLiteral("ZEMBRA.INI"));
    // The fixture holds a configured station, checked on the next lines, so a replaced file would
    // show.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/core/zembra_configured_station.ini"), ini));
    const QByteArray vorher = home.read(QStringLiteral("ZEMBRA.INI"));
    ASSERT_TRUE(vorher.contains("Stationsnummer=123456"));
    // The folder is open to everybody, so a write could create a new file there; the file itself
    // gets no permissions at all.
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(ini, QFileDevice::Permissions());

    const bool root = geteuid() == 0;
    // Only the file-system user id changes, and it is set back to 0 straight after the write.
    if (root)
        setfsuid(65534);
    const bool geschrieben = INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("PSI"), QStringLiteral("-1"));
    if (root)
        setfsuid(0);

    EXPECT_FALSE(geschrieben);
    // Permissions are restored so the test can read the file back and compare it.
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), vorher) << "the unreadable file was replaced";
    EXPECT_TRUE(home.read(QStringLiteral("Zembra.Log")).contains("cannot be read")) << "the failure was not logged";
}

// The settings file keeps the Windows code page: a company name with Polish letters loses them
// to "?", which must not happen unnoticed.
TEST(Einstellungen, TextOutsideTheCodePageIsLogged)
{
    TestHome home;
    // The umlauts exist in Windows-1252, so no code-page entry is logged.
    EXPECT_TRUE(INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Revisor"), QStringLiteral("Müller Söhne")));
    EXPECT_FALSE(home.read(QStringLiteral("Zembra.Log")).contains("Windows-1252"));
    EXPECT_TRUE(INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Revisor"), QStringLiteral("Łódź Sp. z o.o.")));
    // "Ł" and "ź" are outside the code page and are stored as "?".
    EXPECT_EQ(INI_lesen(QStringLiteral("Installation"), QStringLiteral("Revisor"), {}), QStringLiteral("?ód? Sp. z o.o."));
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Windows-1252"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Łódź"))) << "the log names the text as it was meant";
}

// The shipped settings file holds the documented default of a key or the language set-up the
// start needs, nothing else: an invented value there (limit lines, a cracking point switched on,
// a bench type) would act as if the installation had chosen it.
TEST(Einstellungen, ShippedSettingsHoldOnlyDefaults)
{
    // Every key the shipped file may hold, with the value it must have there.
    const QHash<QString, QString> standard = {
        {"Global Defaults/language", "EN"}, {"Desktop/Language", "DE"}, {"AllLanguages/1", "DE    Deutsch"},
        {"AllLanguages/2", "EN    English"}, {"Desktop/Userlogin", "-1"}, {"Desktop/Connect", ""},
        {"Desktop/Buffer", ""}, {"Desktop/Toolbar", "-1"}, {"Desktop/PSI", "0"}, {"Desktop/Chipkarte", "0"},
        {"Desktop/Messautomatik", "0"}, {"Desktop/St", ""}, {"AD/devicetyp", "4"},
        {"Tornavix/Settings", "115200,n,8,1"}, {"Tornavix/glaetten", "0"}, {"Tornavix/LufKor", "-1"},
        {"Tornavix/t1", "0.03"}, {"Tornavix/t2", "0.0073"}, {"Tornavix/t3", "0.000080173"}, {"Tornavix/t4", "1.64"},
        {"Tornavix/t4b", "23"}, {"Tornavix/t5", "1"}, {"Tornavix/t6", "1"}, {"Tornavix/CV", "2.5"},
        {"Messung/atd", "-1"}, {"Messung/mit", "-1"}, {"Messung/iv", "12000"}, {"Messung/tiv", "2400"},
        {"Messung/sr", "1"}, {"Messung/portbase", "632"}, {"Messung/Sensor3bez", "High Pressure~bar"},
        {"Kalib/t1", "4.847"}, {"Kalib/t2", "6.463"}, {"Kalib/t3", "0.088"}, {"Kalib/t4", "6.021"},
        {"Kalib/t5", "1.885"}, {"Kalib/t6", "8.149"}, {"Kalib/t7", "-10"}, {"Kalib/t8", "15"}, {"Kalib/t9", "0"},
        {"Kalib/t10", "9.4"}, {"Kalib/t11", "0"}, {"Kalib/t12", "210"}, {"LzMessung/iv", "12000"},
        {"LzMessung/tiv", "2400"}, {"LzMessung/sr", "1"}, {"Upload/Datum", "1.1.2000 0:00"},
        {"Druck/JetDrawWidth", "2"}, {"Druck/LaserDrawWidth", "8"}, {"Ftp/server", ""}, {"Ftp/port", "21"},
        {"Ftp/path", "/"}, {"Ftp/user", "zcuser"}, {"Ftp/pass", ""}, {"Download/Server", ""},
        {"Mail/Server", ""}, {"Mail/Port", "587"}, {"Mail/From", ""}, {"Mail/User", ""}, {"Mail/Pass", ""},
        {"Mail/CAFile", ""},
    };
    QFile f(QStringLiteral(ZEMBRA_RESOURCES "/defaults/ZEMBRA.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is parsed with the program's own profile parser, so sections and keys are seen as
    // the program sees them.
    const ProfileDocument doc = ProfileDocument::parse(f.readAll());
    for (const QString& abschnitt : doc.sections())
        for (const QString& schluessel : doc.keys(abschnitt)) {
            const QString name = abschnitt + u'/' + schluessel;
            SCOPED_TRACE(name.toStdString());
            // The check runs from the file to the table: each key in the file must be listed, but
            // a listed key may be absent from the file.
            ASSERT_TRUE(standard.contains(name)) << "a key without a documented default";
            // A key without a value compares as an empty text.
            EXPECT_EQ(doc.value(abschnitt, schluessel).value_or(QString()), standard.value(name));
        }
}

} // namespace
