#include "app/Start.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "core/Sprache.h"

#include "support/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Regression: a schema upgrade that failed (a locked or full disk) ended the program at every
// start. It is rolled back and reported, and the start goes on to the main window.
TEST(StartDatenbank, FailedUpgradeIsReportedAndTheStartGoesOn)
{
    TestHome home;
    G().cfg.Sprache = QStringLiteral("DE ");
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("0"));
    INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
    {
        // A version-1 database whose version row refuses the change, as a write failure would.
        QSqlDatabase db = DB_oeffnen(QStringLiteral("vorbereitung"));
        ASSERT_FALSE(Schema::anlegen(db).isValid());
        QSqlQuery q(db);
        for (const char* s : {"insert into Systemmeldungen values (100, '1', 'Datenbankversion')",
                              "create trigger kaputt before update on Systemmeldungen "
                              "begin select raise(abort, 'disk says no'); end"})
            ASSERT_TRUE(q.exec(QLatin1String(s))) << s;
        q = QSqlQuery();
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("vorbereitung"));
    }
    QObject zeitgeber;
    auto* t = new QTimer(&zeitgeber);
    QObject::connect(t, &QTimer::timeout, t, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
                s->close();
    });
    t->start(10);

    EXPECT_EQ(Main({}), -1) << "the start ended";
    EXPECT_NE(Hauptfenster(), nullptr);
    const auto& a = Dialoge::aufrufe();
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const Dialoge::Aufruf& x) {
        return x.text.startsWith(Sprachtext(QStringLiteral("Msgbox13")));
    }));
    EXPECT_TRUE(home.read(QStringLiteral("Zembra.Log")).contains("disk says no"));
    EXPECT_EQ(Systemmeldung_lesen(100).toString(), QStringLiteral("1"));
    delete Hauptfenster();
}


// Starts with the start window clicked away; the result of Main.
int starten(QObject& zeitgeber)
{
    auto* t = new QTimer(&zeitgeber);
    QObject::connect(t, &QTimer::timeout, t, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
                s->close();
    });
    t->start(10);
    return Main({});
}

void ohneAnmeldung()
{
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("0"));
    INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
}

bool gefragt(const QString& teil)
{
    const auto& a = Dialoge::aufrufe();
    return std::any_of(a.begin(), a.end(), [&](const Dialoge::Aufruf& x) { return x.text.contains(teil); });
}

// Regression: a database missing where [Desktop] Connect points (an unmounted share) or a
// database file of 0 bytes silently became a new empty one with the first-administrator dialog.
TEST(StartDatenbank, MissingOrEmptyDatabaseIsCreatedOnlyWhenTheUserSaysSo)
{
    struct Fall
    {
        const char* name;
        bool connect;       // [Desktop] Connect points to the file
        bool leereDatei;    // a file of 0 bytes stands there
        bool gefragt;
        Dialoge::Antwort antwort;
        bool laeuft;        // the start reaches the main window
    };
    const Fall faelle[] = {
        {"Connect to a missing file, No", true, false, true, Dialoge::Antwort::No, false},
        {"Connect to a missing file, Yes", true, false, true, Dialoge::Antwort::Yes, true},
        {"empty file in the program directory, No", false, true, true, Dialoge::Antwort::No, false},
        {"empty file behind Connect, Yes", true, true, true, Dialoge::Antwort::Yes, true},
        {"first start: no Connect, no file", false, false, false, Dialoge::Antwort::No, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome home;
        QObject zeitgeber;
        ohneAnmeldung();
        const QString ordner = home.path() + QStringLiteral("/freigabe");
        QDir().mkpath(ordner);
        const QString pfad = f.connect ? ordner + QStringLiteral("/ZEMBRA.db") : home.file(QStringLiteral("ZEMBRA.db"));
        if (f.connect)
            INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Connect"), pfad);
        if (f.leereDatei) {
            QFile d(pfad);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        }
        if (f.gefragt)
            Dialoge::naechsteAntwort(f.antwort);
        const int ende = starten(zeitgeber);
        EXPECT_EQ(gefragt(QDir::toNativeSeparators(pfad)), f.gefragt);
        EXPECT_EQ(ende, f.laeuft ? -1 : 1);
        EXPECT_EQ(Hauptfenster() != nullptr, f.laeuft);
        if (!f.laeuft)
            EXPECT_EQ(QFileInfo(pfad).exists() ? QFileInfo(pfad).size() : -1, f.leereDatei ? 0 : -1)
                << "the file was left as it stood";
        else
            EXPECT_GT(QFileInfo(pfad).size(), 0);
        delete Hauptfenster();
    }
}

TEST(StartDatenbank, AFileThatIsNoDatabaseIsNamedAndTheProgramEnds)
{
    TestHome home;
    QObject zeitgeber;
    ohneAnmeldung();
    const QByteArray fremd("this is a text file, not a database, and it stays as it is\n");
    {
        QFile d(home.file(QStringLiteral("ZEMBRA.db")));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(fremd);
    }
    EXPECT_EQ(starten(zeitgeber), 1);
    EXPECT_EQ(Hauptfenster(), nullptr);
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    const QString text = Dialoge::aufrufe().back().text;
    EXPECT_TRUE(text.startsWith(Sprachtext(QStringLiteral("Start_DatenbankFehler")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(home.file(QStringLiteral("ZEMBRA.db"))))) << text.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.db")), fremd);
}

// The program directory holds the service key (settings) and the password hashes (database):
// other local accounts could read both.
TEST(StartDatenbank, ProgramDirectoryAndItsPrivateFilesAreForTheOwnerOnly)
{
    TestHome home(false);
    QObject zeitgeber;
    const QString dir = home.path() + QStringLiteral("/neu");
    qputenv("ZEMBRA_HOME", dir.toLocal8Bit());
    G().Programmpfad = dir + u'/';
    G().cfg.DBVerbindung = G().Programmpfad + QStringLiteral("ZEMBRA.db");
    // The station number is asked for and cancelled: the start ends after the files were made.
    EXPECT_EQ(starten(zeitgeber), 1);
    delete Hauptfenster();
    const auto modus = [](const QString& pfad) {
        struct stat st{};
        return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(modus(dir), 0700);
    for (const char* n : {"ZEMBRA.INI", "ZEMBRA.db", "Zembra.Log"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(modus(dir + u'/' + QLatin1String(n)), 0600);
    }
    qputenv("ZEMBRA_HOME", home.path().toLocal8Bit());
}

TEST(StartDatenbank, SettingsFileInAnotherEncodingIsReportedByNameAndNeverRewritten)
{
    TestHome home;
    QObject zeitgeber;
    ohneAnmeldung();
    // The same settings saved as UTF-16 by an editor.
    const QString text = QStringLiteral("[Desktop]\r\nUserlogin=0\r\n[Installation]\r\nStationsnummer=123456\r\n");
    QByteArray utf16("\xFF\xFE");
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    {
        QFile f(home.file(QStringLiteral("ZEMBRA.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(utf16);
    }
    Dialoge::naechsteEingabe(std::nullopt); // the station number cannot be read: asked, cancelled
    starten(zeitgeber);
    delete Hauptfenster();
    EXPECT_TRUE(gefragt(QDir::toNativeSeparators(home.file(QStringLiteral("ZEMBRA.INI"))) + QStringLiteral(" (UTF-16)")));
    // The language list is in the file that cannot be read: no message of a missing language file.
    EXPECT_FALSE(gefragt(QStringLiteral("Missing Zembra.mls-File")));
    EXPECT_FALSE(INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("PSI"), QStringLiteral("-1")));
    EXPECT_EQ(home.read(QStringLiteral("ZEMBRA.INI")), utf16);
}

TEST(StartDatenbank, StartTextsMissingInTheLanguageFileFallBackToTheShippedOnes)
{
    // A language without its file gave an input box without a prompt and empty messages.
    TestHome home;
    QObject zeitgeber;
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("0"));
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Language"), QStringLiteral("FR"));
    EXPECT_EQ(starten(zeitgeber), 1); // the station number is asked for and cancelled
    bool eingabe = false;
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe()) {
        EXPECT_FALSE(a.text.trimmed().isEmpty()) << "an empty dialog";
        eingabe = eingabe || a.art == Dialoge::Aufruf::Eingabe;
    }
    EXPECT_TRUE(eingabe);
    EXPECT_TRUE(gefragt(QStringLiteral("Station number of this installation")));
}

} // namespace
