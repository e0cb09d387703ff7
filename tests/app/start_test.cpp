#include "core/Benutzerspeicher.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "app/Einzelinstanz.h"
#include "app/Start.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "exchange/frmBasisDownload.h"
#include "exchange/frmMassenimport.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"

#include "support/ManualClock.h"
#include "support/Modal.h"
#include "support/TestHome.h"
#include "support/Testbufferdatei.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Clicks the start window away as soon as it shows, the way a user would. The timer belongs to
// `besitzer`, so that it ends with the test and never acts on a later test's start.
void startfensterWegklicken(QObject* besitzer)
{
    auto* t = new QTimer(besitzer);
    QObject::connect(t, &QTimer::timeout, t, [t] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible()) {
                s->close();
                t->deleteLater();
            }
    });
    t->start(10);
}

int zeilen(const QString& sql)
{
    QSqlDatabase db = DB_oeffnen(QStringLiteral("pruefung"));
    QSqlQuery q(db);
    q.exec(sql);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

class StartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("0"));
        INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
        INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Revisor"), QStringLiteral("O'Brien & Söhne"));
    }
    void TearDown() override
    {
        delete Hauptfenster();
        DB_schliessen(QStringLiteral("pruefung"));
    }
    int starten()
    {
        startfensterWegklicken(&zeitgeber);
        return Main({});
    }
    TestHome home;
    QObject zeitgeber; // parent of the test's timers: they go before the test's data
};

TEST_F(StartTest, FreshDirectoryReachesTheMainWindowOnce)
{
    ASSERT_EQ(starten(), -1);
    ASSERT_NE(Hauptfenster(), nullptr);
    EXPECT_EQ(Hauptfenster()->windowTitle(),
              QStringLiteral("Zembra-Control %1.%2").arg(ZEMBRA_VERSION_MAJOR).arg(ZEMBRA_VERSION_MINOR));
    EXPECT_TRUE(Hauptfenster()->isVisible());
    EXPECT_EQ(GetSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen")).toString(),
              QStringLiteral("-1"));
    EXPECT_EQ(zeilen(QStringLiteral("select geraeteid from geraete where geraeteid=0")), 1);
    EXPECT_EQ(zeilen(QStringLiteral("select firma from adresse where adressid=123456 and firma='O''Brien & Söhne'")), 1)
        << "the company name goes in as a bound value";

    // A second start on the same database adds neither row again.
    delete Hauptfenster();
    SaveSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen"), QStringLiteral("0"));
    ASSERT_EQ(starten(), -1);
    EXPECT_EQ(zeilen(QStringLiteral("select geraeteid from geraete where geraeteid=0")), 1);
    EXPECT_EQ(zeilen(QStringLiteral("select adressid from adresse where adressid=123456")), 1);
}

TEST_F(StartTest, YesToTheBasisDataQuestionAtFirstStartReadsTheChosenFile)
{
    const QString datei = home.file(QStringLiteral("ZCBasisDat123456.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"), datei));
    frmBasisDownload::setTakt(20);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    Dialoge::naechsteDatei(datei);
    ASSERT_EQ(starten(), -1);
    const auto& a = Dialoge::aufrufe();
    const auto frage = std::find_if(a.begin(), a.end(), [](const Dialoge::Aufruf& x) {
        return x.text == Sprachtext(QStringLiteral("Msgbox11"));
    });
    ASSERT_NE(frage, a.end());
    ASSERT_NE(frage + 1, a.end());
    EXPECT_EQ((frage + 1)->art, Dialoge::Aufruf::DateiOeffnen);
    ASSERT_NE(frage + 2, a.end());
    EXPECT_EQ((frage + 2)->text, Sprachtext(QStringLiteral("Basisdownload_Status2")));
    EXPECT_EQ(zeilen(QStringLiteral("select oemid from oemmodell")), 3);
    EXPECT_EQ(zeilen(QStringLiteral("select typid from grenzwerte")), 3);
    // The start goes on to the main window.
    ASSERT_NE(Hauptfenster(), nullptr);
    EXPECT_TRUE(Hauptfenster()->isVisible());
    EXPECT_EQ(GetSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen")).toString(),
              QStringLiteral("-1"));
}

TEST_F(StartTest, DebugArgumentShowsTheRevision)
{
    startfensterWegklicken(&zeitgeber);
    ASSERT_EQ(Main({QStringLiteral("debug")}), -1);
    EXPECT_TRUE(G().ablauf.debugModus);
    EXPECT_TRUE(Hauptfenster()->windowTitle().endsWith(QStringLiteral("-%1").arg(ZEMBRA_VERSION_REVISION)));
}

TEST_F(StartTest, StartWindowLeftAloneGoesAfterFiveSeconds)
{
    // While the start window shows, the program's clock moves 250 ms per turn of the event
    // loop. The window must stay for the first 5 s of that clock and go within a few turns
    // after, however the turns fall against the start of the wait.
    ManualClock uhr;
    Clock::setCurrent(&uhr);
    constexpr int kSchritt = 250;
    int64_t vorgestellt = 0;
    // Declared after what it writes, so that it is gone before them: a timer left running wrote
    // into this test's stack while a later test showed its start window.
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, &t, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible()) {
                uhr.advance(kSchritt);
                vorgestellt += kSchritt;
                return;
            }
        if (vorgestellt > 0)
            t.stop();
    });
    // Slower than the wait's own few-ms check, so that each step is seen before the next.
    t.start(50);
    const int ende = Main({});
    Clock::setCurrent(nullptr);
    ASSERT_EQ(ende, -1);
    EXPECT_GE(vorgestellt, 5000) << "the start window went before 5 s had passed";
    EXPECT_LE(vorgestellt, 5000 + 3 * kSchritt) << "the wait follows the program's clock";
}

// Regression: the single-instance check came after the language had been chosen and the program
// directory filled, so a second start read the settings and language files and wrote missing ones
// (and asked about a missing language file) before it noticed the running one.
TEST_F(StartTest, SecondInstanceEndsBeforeItTouchesAnyFile)
{
    QLockFile andere(home.file(QStringLiteral("zembra.lock")));
    ASSERT_TRUE(andere.tryLock(0));
    for (const QString& datei : {QStringLiteral("ZEMBRA.INI"), QStringLiteral("ZEMBRA-DE.MLS"), QStringLiteral("ZEMBRA-EN.MLS")})
        ASSERT_TRUE(QFile::remove(home.file(datei)));
    const QStringList vorher = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    Dialoge::leeren();

    EXPECT_EQ(starten(), 0);
    EXPECT_EQ(Hauptfenster(), nullptr);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), vorher) << "the second start wrote files";
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << Dialoge::aufrufe().front().text.toStdString();
}

// Regression: a program directory that could not be written ended the start with status 0 and
// no window, only a line on the error output. A file where the directory (or a folder above it)
// should be stops it for every account, the administrator's too.
TEST_F(StartTest, UnwritableProgramDirectoryIsToldAndEndsWithAnError)
{
    const QString datei = home.file(QStringLiteral("keinordner"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Fall
    {
        const char* name;
        QString verzeichnis;
    };
    const Fall faelle[] = {{"the directory is a file", datei},
                           {"a folder above it is a file", datei + QStringLiteral("/zembra")}};
    const QByteArray vorher = qgetenv("ZEMBRA_HOME");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Dialoge::leeren();
        qputenv("ZEMBRA_HOME", fall.verzeichnis.toLocal8Bit());
        const int ende = Main({});
        qputenv("ZEMBRA_HOME", vorher);
        EXPECT_NE(ende, 0);
        EXPECT_NE(ende, -1);
        EXPECT_EQ(Hauptfenster(), nullptr);
        EXPECT_FALSE(Einzelinstanz::gehalten());
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        const QString text = Dialoge::aufrufe().front().text;
        // No settings file to take a language from: the shipped English text.
        const QString kopf = ProfileFile::read(QStringLiteral(ZEMBRA_RESOURCES "/defaults/ZEMBRA-EN.MLS"),
                                               QStringLiteral("EN"), QStringLiteral("Start_VerzeichnisFehler"), {});
        ASSERT_FALSE(kopf.isEmpty());
        EXPECT_TRUE(text.startsWith(kopf + u'\n')) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(fall.verzeichnis))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << text.toStdString();
    }
}

// A second start of the program in the same program directory asks the running one to come to
// the front and ends, leaving every file as it was.
TEST_F(StartTest, SecondStartBringsTheRunningOneToTheFront)
{
    ASSERT_EQ(starten(), -1);
    frmMain* w = Hauptfenster();
    ASSERT_NE(w, nullptr);
    w->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return w->isMinimized(); }));

    const auto inhalt = [&] {
        QStringList t;
        for (const QString& d : QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            t << d + u'=' + QString::fromLatin1(home.read(d).toHex());
        return t;
    };
    const QStringList vorher = inhalt();

    QProcess zweiter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEMBRA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    zweiter.setProcessEnvironment(env);
    zweiter.start(QStringLiteral(ZEMBRA_EXE), {});
    ASSERT_TRUE(zweiter.waitForStarted(5000));
    // The event loop runs meanwhile, so that this program can answer the second one.
    const bool geendet = waitUntil([&] { return zweiter.state() == QProcess::NotRunning; }, 15000);
    if (!geendet) {
        zweiter.kill();
        zweiter.waitForFinished(5000);
    }
    ASSERT_TRUE(geendet) << "the second start ran on";
    EXPECT_EQ(zweiter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zweiter.exitCode(), 0) << zweiter.readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !w->isMinimized(); })) << "the running main window stayed minimised";
    EXPECT_EQ(inhalt(), vorher) << "the second start changed a file of the program directory";
}

// Regression: a language without a row in the database's language table was only logged; the
// user never learnt why the database's texts did not follow the interface language. A database
// without any language yet (before its basis data) is no fault to report, nor to log.
TEST_F(StartTest, LanguageUnknownToTheDatabaseIsToldToTheUser)
{
    struct Fall
    {
        const char* name;
        const char* zeilen; // rows of Sprachen before the start
        bool gemeldet;
    };
    const Fall faelle[] = {
        {"only another language", "(2, 'English', 'EN')", true},
        {"the interface language", "(1, 'Deutsch', 'DE '), (2, 'English', 'EN')", false},
        {"no language yet", nullptr, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestHome eigenes;
        SetUp();
        if (f.zeilen) {
            QSqlDatabase db = DB_oeffnen(QStringLiteral("pruefung"));
            ASSERT_TRUE(Datenbank_aktualisieren(db));
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("insert into Sprachen (spid, bez, iso) values ") + QLatin1String(f.zeilen)));
            q = QSqlQuery();
            db = QSqlDatabase();
            DB_schliessen(QStringLiteral("pruefung"));
        }
        ASSERT_EQ(starten(), -1);
        ASSERT_EQ(G().cfg.Sprache, QStringLiteral("DE "));
        const auto& a = Dialoge::aufrufe();
        const bool gemeldet = std::any_of(a.begin(), a.end(), [](const Dialoge::Aufruf& x) {
            return x.text.startsWith(Sprachtext(QStringLiteral("Start_SprachIDFehlt")));
        });
        EXPECT_EQ(gemeldet, f.gemeldet);
        EXPECT_EQ(QString::fromUtf8(eigenes.read(QStringLiteral("Zembra.Log"))).contains(QStringLiteral("SprachID")),
                  f.gemeldet);
        EXPECT_EQ(G().cfg.SprachID, f.gemeldet || !f.zeilen ? 0 : 1);
        delete Hauptfenster();
    }
}

} // namespace

// Unless [Desktop] Update says "0", the start offers the bulk import once the main window is
// loaded and the window registry sized; a tree in the data directory comes in as measurements.
TEST_F(StartTest, TheStartOffersTheBulkImportUnlessUpdateIsZero)
{
    ASSERT_TRUE(Testdatei_ablegen(home.file(QStringLiteral("BUFFER/Alpha/A1.bfs")),
                                  Testbufferdatei(Wandzeit{QDate(2019, 5, 2), QTime(9, 5)})));
    SaveSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen"), QStringLiteral("-1"));
    const QString frage = Sprachtext(QStringLiteral("frmMassenimport_Msgbox1"));
    for (const char* wert : {"0", "1"}) {
        SCOPED_TRACE(wert);
        delete Hauptfenster();
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Update"), QLatin1String(wert));
        Dialoge::leeren();
        const bool angeboten = QLatin1String(wert) != QLatin1String("0");
        if (angeboten) {
            Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
            sobaldModal<frmMassenimport>(&zeitgeber, [](frmMassenimport& f) { f.CmdWeiter->click(); });
        }
        ASSERT_EQ(starten(), -1);
        const auto& a = Dialoge::aufrufe();
        EXPECT_EQ(std::any_of(a.begin(), a.end(), [&](const Dialoge::Aufruf& x) { return x.text.startsWith(frage); }),
                  angeboten);
        EXPECT_EQ(zeilen(QStringLiteral("select messid from messung")), angeboten ? 1 : 0);
        EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Update"), {}), QStringLiteral("0"));
        ASSERT_NE(Hauptfenster(), nullptr);
        EXPECT_TRUE(Hauptfenster()->isVisible());
    }
}
