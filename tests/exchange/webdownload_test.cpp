/*
 * Tests the window that downloads base data over HTTP(S). A local Testwebserver serves two paths
 * from per-path queues of answers: request A, whose page names the file, and request B, which
 * delivers that file. Each test writes the server address to the settings, then opens the window
 * through laden. laden returns only after the window has ended, since all checks follow it. While
 * the window runs, a test may act on it from timers or from the server's per-request callback.
 * Results are read from the requested paths, the status label, the messages Dialoge recorded and
 * the rows the import left behind.
 */
#include "exchange/frmBasisDownload.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/QtUebersetzung.h"
#include "core/Sprache.h"
#include "exchange/Uhr.h"

#include "support/Testdatenbank.h"
#include "support/Testpythonserver.h"
#include "support/Testwebserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Request A carries 123456, the Stationsnummer SetUp sets; request B fetches the file that A's
// answer names.
const QString kA = QStringLiteral("/atemregler/create_file.php?revisorid=123456");
const QString kB = QStringLiteral("/atemregler/out/ZCBasisDat123456.txt");

// Looks up a text by key in the currently loaded interface language, so expected strings follow
// whatever language a test has switched to.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// Keeps only message boxes from the recorded dialog calls; SetUp and the looping tests clear the
// record, so each case sees just its own messages.
QStringList meldungen()
{
    QStringList m;
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
        if (a.art == Dialoge::Aufruf::Meldung)
            m << a.text;
    return m;
}

// Raw fixture bytes; several tests cut or rewrite them to build broken downloads.
QByteArray fixtur()
{
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Whole log file, or empty if it can't be opened; counts taken from it are made relative to a
// starting value where earlier output may be present.
QString logtext()
{
    QFile f(Logdatei());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A's answer page contains the same file name that ends kB, which is the path requested next.
const Testwebserver::Antwort kDateiname{200, "<html>ZCBasisDat123456.txt created</html>"};

// Database fixture named webdownload, with one test server per test and the TLS default
// configuration saved at construction.
class Webdownload : public Datenbanktest
{
protected:
    Webdownload()
        : Datenbanktest(QStringLiteral("webdownload"))
    {
    }
    void SetUp() override
    {
        Datenbanktest::SetUp();
        // Short retry tick and time limit, so retrying and timing-out cases finish quickly.
        frmBasisDownload::setTakt(20);
        frmBasisDownload::setZeitlimit(300);
        G().ident.Stationsnummer = QStringLiteral("123456");
        // Starts each test with an empty dialog record, so meldungen reports only this test's
        // messages.
        Dialoge::leeren();
    }
    void TearDown() override
    {
        // One test adds a CA to the process-wide default configuration; putting the saved one back
        // keeps later tests from trusting that certificate.
        QSslConfiguration::setDefaultConfiguration(m_ssl);
        Datenbanktest::TearDown();
    }
    void serverSetzen(const QString& adresse)
    {
        // The window takes its address from Download/Server; an empty string is the no-server
        // case.
        INI_schreiben(QStringLiteral("Download"), QStringLiteral("Server"), adresse);
    }
    // Opens the window in download mode; `waehrend` runs once the window waits.
    void laden(const std::function<void(frmBasisDownload&)>& waehrend = {})
    {
        frmBasisDownload w;
        w.NurDateiEinlesen = false;
        // Queued with zero delay, so it runs once anzeigen's event loop is running and the window
        // is open.
        if (waehrend)
            QTimer::singleShot(0, &w, [&] { waehrend(w); });
        w.anzeigen();
        server.angefragt = {}; // it may name the window, which is gone now
    }
    // 3 means the fixture was imported, 0 that nothing was written.
    int typen() { return wert(QStringLiteral("select count(*) from geraetetypen")).toInt(); }

    Testwebserver server;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
};

TEST_F(Webdownload, FetchesTheNameThenTheFileAndImportsIt)
{
    ASSERT_TRUE(server.starten());
    server.antworten(kA, {kDateiname});
    server.antworten(kB, {{200, fixtur()}});
    serverSetzen(server.adresse());
    laden();
    // One A and one B only: with both answers right there is no retry.
    EXPECT_EQ(server.anfragen, (QStringList{kA, kB}));
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status2")});
    EXPECT_EQ(typen(), 3);
    EXPECT_EQ(wert(QStringLiteral("select bez from userart where uartid=2")).toString(), QStringLiteral("Händler"))
        << "the download is read as Windows-1252";
}

TEST_F(Webdownload, WrongAnswersAreRetried)
{
    ASSERT_TRUE(server.starten());
    serverSetzen(server.adresse());

    // Request A answers an error page three times: retried each tick, the page logged once.
    const QByteArray seite = "<html>Fehlerseite 4711</html>";
    // One queued answer is used per request, so only the fourth request A gets the file name.
    server.antworten(kA, {{200, seite}, {200, seite}, {200, seite}, kDateiname});
    // Request B first answers without DownloadDatum: the next attempt starts again with A.
    server.antworten(kB, {{200, "no data"}, {200, fixtur()}});
    QStringList status;
    // Runs as each request arrives and records the window's status at that moment, so status[i] is
    // what was shown when request i came in.
    server.angefragt = [&](const QString&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmBasisDownload*>(w))
                status << f->lblStatus->text();
    };
    laden();
    // Three bad A pages, a good A, a B without DownloadDatum, then the whole sequence starts again
    // from A and B succeeds.
    EXPECT_EQ(server.anfragen, (QStringList{kA, kA, kA, kA, kB, kA, kB}));
    // At the second request the status already reflects the first rejected A.
    EXPECT_EQ(status.value(1), T("Basisdownload_Status1"));
    EXPECT_EQ(status.value(5), T("Basisdownload_Status3")) << "B without DownloadDatum";
    // The same error page arrived three times but was logged once.
    EXPECT_EQ(logtext().count(QStringLiteral("Fehlerseite 4711")), 1);
    EXPECT_TRUE(frmBasisDownload::antwortProtokolliert());
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status2")});
    EXPECT_EQ(typen(), 3);
}

TEST_F(Webdownload, TextWithLfLineEndsFailsAndChangesNothing)
{
    sql("insert into oemmodell (oemid, bez) values (1, 'Alt')");
    ASSERT_TRUE(server.starten());
    server.antworten(kA, {kDateiname});
    // Same content with LF-only line ends, which the import must reject.
    server.antworten(kB, {{200, fixtur().replace("\r\n", "\n")}});
    serverSetzen(server.adresse());
    laden();
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status3")});
    // The old oemmodell row survives, so the rejected text changed nothing.
    EXPECT_EQ(wert(QStringLiteral("select group_concat(oemid || bez) from oemmodell")).toString(), QStringLiteral("1Alt"));
    EXPECT_EQ(typen(), 0);
}

// A server that sends no length and closes the connection early hands over a cut text as if it
// were whole; the import found its counts, emptied the limits and reported success.
TEST_F(Webdownload, TextCutByAClosedConnectionChangesNothing)
{
    const QByteArray ganz = fixtur();
    struct Fall
    {
        const char* name;
        QByteArray body;
        const char* meldung;
    };
    // The first three cases end the text mid-data at different depths; the last sends the whole
    // text, also without a length, and must import.
    const Fall faelle[] = {
        {"cut inside the benches", ganz.left(ganz.indexOf("[Baenke1]") + 20), "Basisdownload_Status3"},
        {"cut inside the last value", ganz.left(ganz.lastIndexOf("methodenid=1") + 11), "Basisdownload_Status3"},
        {"cut after a line of the last record", ganz.left(ganz.lastIndexOf("adressid=") + 11), "Basisdownload_Status3"},
        {"whole, without a length", ganz, "Basisdownload_Status2"},
    };
    ASSERT_TRUE(server.starten());
    serverSetzen(server.adresse());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        // Each case starts with no device types and a single sentinel limit row 9999. A failed
        // import shows as the sentinel still in place, a successful one as its replacement.
        sql("delete from geraetetypen");
        sql("delete from grenzwerte");
        sql("insert into grenzwerte values (9999, 1, 0, 1)");
        server.antworten(kA, {kDateiname});
        server.antworten(kB, {{200, f.body, false, true}});
        laden();
        EXPECT_EQ(meldungen(), QStringList{T(f.meldung)});
        const bool ok = qstrcmp(f.meldung, "Basisdownload_Status2") == 0;
        const QString grenzen =
            wert(QStringLiteral("select group_concat(typid) from (select typid from grenzwerte order by typid)")).toString();
        // Success replaces the limits with the fixture's 5001,5001,5002; failure leaves 9999.
        EXPECT_EQ(grenzen, ok ? QStringLiteral("5001,5001,5002") : QStringLiteral("9999"));
        EXPECT_EQ(typen(), ok ? 3 : 0);
    }
}

// The status showed why a request failed in Qt's English and was clipped by the window's fixed
// height; now the window grows until the whole text shows, in the user's language.
TEST_F(Webdownload, FailedRequestIsShownWholeInTheUsersLanguage)
{
    struct Fall
    {
        const char* name;
        const char* sprache;
        bool server;              // false: nobody listens
        QString fehler;           // what the status shows under its first line
    };
    // A long reason phrase, so the status wraps over several lines and the window has to grow to
    // show it.
    const QByteArray grund = "Service unavailable for maintenance until tomorrow morning, please try again later";
    const Fall faelle[] = {
        {"refused connection, German", "DE ", false, QStringLiteral("Verbindung verweigert")},
        {"refused connection, English", "EN ", false, QStringLiteral("Connection refused")},
        {"an error status, German", "DE ", true,
         QStringLiteral("Der Server antwortete: 503 ") + QString::fromLatin1(grund)},
        {"an error status, English", "EN ", true, QStringLiteral("The server answered: 503 ") + QString::fromLatin1(grund)},
    };
    ASSERT_TRUE(server.starten());
    // Only the cases with server set to true reach this 503 answer with the long reason.
    server.antworten(kA, {{503, "gleich wieder da", false, false, grund}});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        G().cfg.Sprache = QString::fromLatin1(f.sprache);
        Qt_Uebersetzung_laden(G().cfg.Sprache);
        // A free port that nobody listens on gives a refused connection.
        serverSetzen(f.server ? server.adresse() : QStringLiteral("http://127.0.0.1:%1").arg(Testpythonserver::freierPort()));
        QString status;
        bool ganz = false;
        laden([&](frmBasisDownload& w) {
            auto* t = new QTimer(&w);
            auto gesehen = std::make_shared<QElapsedTimer>();
            // Polls every 10 ms until the status has a second line. It then checks that the label
            // is tall enough for its wrapped text, lies inside the window and stays clear of
            // Zeiger.
            QObject::connect(t, &QTimer::timeout, &w, [&, t, gesehen] {
                if (!w.lblStatus->text().contains(u'\n'))
                    return;
                status = w.lblStatus->text();
                const QRect r = w.lblStatus->geometry();
                ganz = r.height() >= w.lblStatus->heightForWidth(r.width()) && w.rect().contains(r)
                       && !r.intersects(w.Zeiger->geometry());
                // The layout follows the new text on a later pass of the event loop: a loaded
                // machine may show the text a tick before its label has grown.
                if (!gesehen->isValid())
                    gesehen->start();
                // Rechecks for up to 2 s after the text first appeared, then stops with whatever
                // ganz last was.
                if (!ganz && gesehen->elapsed() < 2000)
                    return;
                t->stop();
                // Saves a screenshot only when ZEMBRA_BILDER names a folder.
                if (const QString ziel = qEnvironmentVariable("ZEMBRA_BILDER"); !ziel.isEmpty())
                    w.grab().save(ziel + QStringLiteral("/basisdownload_") + QString::fromLatin1(f.sprache).trimmed()
                                  + QString::number(f.server) + QStringLiteral(".png"));
                // Cancel ends the window so laden returns and the checks can run.
                w.CmdCancel->click();
            });
            t->start(10);
        });
        EXPECT_EQ(status, T("Basisdownload_Status1") + u'\n' + f.fehler);
        EXPECT_TRUE(ganz) << "the whole status shows";
    }
    // Reloads English translations so later tests don't inherit the last case's language.
    Qt_Uebersetzung_laden(QStringLiteral("EN "));
}

// A body cut by a closed connection or a transfer that stopped showed "The server answered:
// 200 OK", a success named as the cause; with no server set Qt's 'Protocol "" is unknown'.
TEST_F(Webdownload, FailedTransferNamesItsCause)
{
    const QByteArray ganz = fixtur();
    const QByteArray haelfte = ganz.left(ganz.size() / 2);
    struct Fall
    {
        const char* name;
        const char* sprache;
        bool server;
        Testwebserver::Antwort b;
        const char* status; // the first line of the status
        const char* grund;  // the line under it
    };
    // Announces the whole file's length but sends only half, so the body ends short of its length.
    const Testwebserver::Antwort abgeschnitten{200, haelfte, false, false, {}, int(ganz.size())};
    // Same half body and length; the last flag gives the stalled-transfer case.
    const Testwebserver::Antwort stockt{200, haelfte, false, false, {}, int(ganz.size()), true};
    const Fall faelle[] = {
        {"body cut by a closed connection, German", "DE ", true, abgeschnitten, "Basisdownload_Status3",
         "Basisdownload_Abgeschnitten"},
        {"body cut by a closed connection, English", "EN ", true, abgeschnitten, "Basisdownload_Status3",
         "Basisdownload_Abgeschnitten"},
        {"transfer stalled, German", "DE ", true, stockt, "Basisdownload_Status3", "Basisdownload_Stockt"},
        {"transfer stalled, English", "EN ", true, stockt, "Basisdownload_Status3", "Basisdownload_Stockt"},
        {"no server set, German", "DE ", false, {}, "Basisdownload_Status1", "Basisdownload_KeinServer"},
        {"no server set, English", "EN ", false, {}, "Basisdownload_Status1", "Basisdownload_KeinServer"},
    };
    ASSERT_TRUE(server.starten());
    // Lines already in the log, so only the lines this test adds are counted.
    const qsizetype zeilenVorher = logtext().count(u'\n');
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        G().cfg.Sprache = QString::fromLatin1(f.sprache);
        Qt_Uebersetzung_laden(G().cfg.Sprache);
        server.antworten(kA, {kDateiname});
        server.antworten(kB, {f.b});
        // An empty address gives the no-server case, where request A is never sent.
        serverSetzen(f.server ? server.adresse() : QString());
        QString status;
        laden([&](frmBasisDownload& w) {
            auto* t = new QTimer(&w);
            QObject::connect(t, &QTimer::timeout, &w, [&, t] {
                if (!w.lblStatus->text().contains(u'\n'))
                    return;
                t->stop();
                status = w.lblStatus->text();
                if (const QString ziel = qEnvironmentVariable("ZEMBRA_BILDER"); !ziel.isEmpty())
                    w.grab().save(ziel + QStringLiteral("/basisdownload_") + QString::fromLatin1(f.grund)
                                  + QString::fromLatin1(f.sprache).trimmed() + QStringLiteral(".png"));
                w.CmdCancel->click();
            });
            t->start(10);
        });
        // The first status line names the phase, the second the cause, both in the loaded
        // language.
        EXPECT_EQ(status, T(f.status) + u'\n' + T(f.grund));
        EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status5")});
        EXPECT_EQ(typen(), 0);
    }
    Qt_Uebersetzung_laden(QStringLiteral("EN "));
    // Logged once per run each: the failed transfer of the file, and request A without a server.
    EXPECT_EQ(logtext().count(u'\n') - zeilenVorher, 2) << logtext().toStdString();
}

TEST_F(Webdownload, ServerMissingAtFirstIsWaitedFor)
{
    // A free port that nobody listens on yet.
    ASSERT_TRUE(server.starten());
    const quint16 port = server.serverPort();
    const QString adresse = server.adresse();
    // Requests to this address are refused until starten(port) reopens the same port.
    server.close();
    serverSetzen(adresse);
    server.antworten(kA, {kDateiname});
    server.antworten(kB, {{200, fixtur()}});
    QString statusOhneServer;
    laden([&](frmBasisDownload& w) {
        // A few refused attempts, then the server comes up; nothing is reopened.
        QTimer::singleShot(200, &w, [&] {
            statusOhneServer = w.lblStatus->text();
            // The window keeps retrying the same address and succeeds once the server is back on
            // that port.
            ASSERT_TRUE(server.starten(port));
        });
    });
    EXPECT_TRUE(statusOhneServer.startsWith(T("Basisdownload_Status1"))) << statusOhneServer.toStdString();
    EXPECT_GT(statusOhneServer.size(), T("Basisdownload_Status1").size()) << "the failure is shown";
    // Refused attempts never reached the server, so it logged just one A and one B.
    EXPECT_EQ(server.anfragen, (QStringList{kA, kB}));
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status2")});
    EXPECT_EQ(typen(), 3);
}

TEST_F(Webdownload, ServerThatNeverAnswersTimesOutAndCancelEnds)
{
    ASSERT_TRUE(server.starten());
    server.antworten(kA, {{200, {}, true}});
    serverSetzen(server.adresse());
    laden([&](frmBasisDownload& w) {
        // After two timed-out attempts the window still takes a click.
        server.angefragt = [&](const QString&) {
            // Clicking Cancel only after the second request means at least one attempt was
            // retried, and the window still reacts.
            if (server.anfragen.size() == 2)
                w.CmdCancel->click();
        };
    });
    EXPECT_GE(server.anfragen.size(), 2);
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status5")});
    EXPECT_EQ(typen(), 0);
}

TEST_F(Webdownload, CancelWhileTheFileArrivesStillImports)
{
    ASSERT_TRUE(server.starten());
    server.antworten(kA, {kDateiname});
    server.antworten(kB, {{200, fixtur()}});
    serverSetzen(server.adresse());
    laden([&](frmBasisDownload& w) {
        // Cancel is clicked as the file is requested; the import still completes and reports
        // success.
        server.angefragt = [&](const QString& pfad) {
            if (pfad == kB)
                w.CmdCancel->click();
        };
    });
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status2")});
    EXPECT_EQ(typen(), 3);
}

TEST_F(Webdownload, NoServerSetRetriesUntilCancel)
{
    serverSetzen(QString());
    int versuche = 0;
    laden([&](frmBasisDownload& w) {
        auto* t = new QTimer(&w);
        QObject::connect(t, &QTimer::timeout, &w, [&, t] {
            // After the third 25 ms poll that finds the first-phase status, Cancel is clicked; the
            // window must end with Status5.
            if (w.lblStatus->text().startsWith(T("Basisdownload_Status1")) && ++versuche == 3) {
                t->stop();
                w.CmdCancel->click();
            }
        });
        t->start(25);
    });
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status5")});
}

TEST_F(Webdownload, HttpsOnlyWithATrustedCertificate)
{
    // A freshly generated certificate that the default configuration does not trust.
    const Testzertifikat z = Testzertifikat_erzeugen();
    ASSERT_FALSE(z.zertifikat.isNull());
    ASSERT_TRUE(server.starten());
    server.tls(z.zertifikat, z.schluessel);
    server.antworten(kA, {kDateiname});
    server.antworten(kB, {{200, fixtur()}});
    serverSetzen(server.adresse());

    // Not trusted: the handshake fails, no request gets through, the window retries.
    laden([&](frmBasisDownload& w) {
        // No request gets through, so Cancel after 300 ms ends the retrying.
        QTimer::singleShot(300, &w, [&] { w.CmdCancel->click(); });
    });
    EXPECT_TRUE(server.anfragen.isEmpty());
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status5")});
    EXPECT_EQ(typen(), 0);

    // Trusted by the test: the download goes through.
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Trusting the certificate as a CA lets the same server through; TearDown restores the saved
    // configuration.
    c.addCaCertificate(z.zertifikat);
    QSslConfiguration::setDefaultConfiguration(c);
    Dialoge::leeren();
    laden();
    EXPECT_EQ(server.anfragen, (QStringList{kA, kB}));
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status2")});
    EXPECT_EQ(typen(), 3);
}

} // namespace
