/*
 * Tests the FTP upload of the station's export and its measurement pictures against a local test
 * FTP server. Each test seeds three measurements around the stored cut-off and writes picture
 * files holding every byte value, then calls Webupload_erstellen through hochladen, which answers
 * the date prompt and starts a 10 ms watcher that finds the visible frmFTPtransfer, hands each new
 * dialog call to the test's callback and, once the finished display shows, records its state and
 * clicks Close. The checks compare the files the server received, the messages shown and the
 * cut-off stored under Upload/Datum, which moves on after a complete transfer and stays after each
 * loss tested here.
 */
#include "exchange/Webupload.h"
#include "exchange/frmFTPtransfer.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "exchange/Uhr.h"
#include "exchange/Uploadexport.h"

#include "support/Abgeschnitten.h"
#include "support/Testdatenbank.h"
#include "support/Testftpserver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// The last test checks that this password never shows in a message or the log.
const QString kKennwort = QStringLiteral("Sehr-geheim-4711");
// The cut-off as typed at the date prompt and the moment it stands for; tests that expect it kept
// compare moment() with kBestaetigtAm, since the upload stores it in a form of its own.
const QString kBestaetigt = QStringLiteral("10.12.2026 09:30:00");
const QDateTime kBestaetigtAm(QDate(2026, 12, 10), QTime(9, 30));
// IDs of the two measurements after the cut-off; their pictures are named from them, e.g.
// M123456000001.jpg.
constexpr qint64 kM1 = 123456000001;
constexpr qint64 kM2 = 123456000002;

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreiben(const QString& pfad, const QByteArray& daten)
{
    // Creates the folder first, since a picture path may lie in a subfolder of the buffer.
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
}

// Every byte value, so that a text-mode transfer would show.
QByteArray bild(char kennung)
{
    // One identifying byte, then all 256 values 16 times over (4096 bytes), then CR LF LF CR, so
    // any line-end conversion or changed byte shows in the comparison.
    QByteArray b(1, kennung);
    for (int i = 0; i < 4096; ++i)
        b.append(static_cast<char>(i % 256));
    b.append("\r\n\n\r");
    return b;
}

class Ftptransfer : public Datenbanktest
{
protected:
    Ftptransfer()
        : Datenbanktest(QStringLiteral("ftptransfer"))
    {
    }
    void SetUp() override
    {
        // Skipped when no FTP server can run; the base set-up is then never reached, so TearDown
        // checks IsSkipped.
        if (const QString grund = Testftpserver::fehlt(); !grund.isEmpty())
            GTEST_SKIP() << grund.toStdString();
        Datenbanktest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Sets the window's tick to 20 and its time limit to 3000 for the test.
        frmFTPtransfer::setTakt(20);
        frmFTPtransfer::setZeitlimit(3000);
        // Station 123456 gives the export name ZCBasisDat123456.txt on the server and the prefix
        // of the measurement IDs.
        G().ident.Stationsnummer = QStringLiteral("123456");
        G().cfg.Sprache = QStringLiteral("DE ");
        Dialoge::leeren();
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("server"), QStringLiteral("127.0.0.1"));
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("user"), QStringLiteral("zc"));
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("pass"), kKennwort);
        // The stored cut-off; hochladen confirms this same value at the prompt.
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), kBestaetigt);
        // Two measurements after the cut-off: the first with both pictures, the second with its
        // curve picture only; one before it whose pictures stay home.
        sql("insert into Messung (MessID, GeraeteID, Datum) values "
            "(123456000001, 0, '2026-12-11 10:00'), (123456000002, 0, '2026-12-11 11:00'), "
            "(123456000000, 0, '2026-12-01 10:00')");
        const QString puffer = G().cfg.Pufferverzeichnis;
        schreiben(Schleifenbild_Pfad(puffer, kM1), bild('M'));
        schreiben(Kurvenbild_Pfad(puffer, kM1), bild('A'));
        schreiben(Kurvenbild_Pfad(puffer, kM2), bild('a'));
        // Measurement 123456000000 lies before the cut-off, so this picture must not go.
        schreiben(Schleifenbild_Pfad(puffer, 123456000000), bild('x'));
    }
    void TearDown() override
    {
        server.beenden();
        QLocale::setDefault(m_locale);
        if (!IsSkipped())
            Datenbanktest::TearDown();
    }

    // Runs the upload with the proposed date confirmed. `jeMeldung` runs after every message
    // box with the window; the test closes the window once the transfer is complete.
    void hochladen(const std::function<void(frmFTPtransfer&, const QString&)>& jeMeldung = {},
                   const std::function<void(frmFTPtransfer&)>& beobachten = {})
    {
        // Answers the date prompt with the stored value, so the cut-off going in is kBestaetigtAm.
        Dialoge::naechsteEingabe(kBestaetigt);
        QTimer wache;
        size_t gesehen = 0;
        // The watcher runs from the window's own loops while Webupload_erstellen blocks; it looks
        // only at visible transfer windows and remembers the last one in fenster.
        QObject::connect(&wache, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* t = qobject_cast<frmFTPtransfer*>(w);
                if (!t || !t->isVisible())
                    continue;
                fenster = t;
                if (beobachten)
                    beobachten(*t);
                // gesehen carries over between ticks, so each dialog call reaches jeMeldung once,
                // in order.
                while (gesehen < Dialoge::aufrufe().size()) {
                    const QString text = Dialoge::aufrufe()[gesehen++].text;
                    if (jeMeldung)
                        jeMeldung(*t, text);
                }
                // The third info label showing is taken as the finished display; its texts, any
                // cut-off labels and the clock angle are saved before Close ends the window.
                if (t->lblInfo[2]->isVisible()) {
                    fertigTitel = t->cmdClose->text();
                    fertigInfo = t->lblInfo[2]->text();
                    fertigAbgeschnitten = abgeschnitteneTexte(t);
                    endWinkel = t->Zeiger->winkel();
                    t->cmdClose->click();
                }
            }
        });
        wache.start(10);
        // Returns once the upload and its window are done.
        Webupload_erstellen();
    }

    QStringList meldungen()
    {
        QStringList m;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            if (a.art == Dialoge::Aufruf::Meldung)
                m << a.text;
        return m;
    }
    QString datum() { return INI_lesen(QStringLiteral("Upload"), QStringLiteral("Datum"), {}); }
    /// The moment the key holds: the upload writes it in a form of its own, not as it was typed.
    std::optional<QDateTime> moment() { return Upload_Datum_lesen(datum()); }
    QString puffer(const QString& name) { return QDir(G().cfg.Pufferverzeichnis).filePath(name); }

    Testftpserver server;
    QPointer<frmFTPtransfer> fenster;
    QString fertigTitel;
    QString fertigInfo; // the finished display's text
    QStringList fertigAbgeschnitten;
    int endWinkel = -1;
    QLocale m_locale = QLocale();
};

// kLeser lacks the write permissions kSchreiber has, which the permission case uses.
const Testftpserver::Benutzer kSchreiber{QStringLiteral("zc"), kKennwort, QStringLiteral("elradfmw")};
const Testftpserver::Benutzer kLeser{QStringLiteral("leser"), QStringLiteral("lesen-1"), QStringLiteral("elr")};

TEST_F(Ftptransfer, SendsTheExportThenThePicturesInOrderAndMovesTheCutOff)
{
    ASSERT_TRUE(server.starten({kSchreiber}));
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(server.port()));
    // The folder is taken from the login's starting folder.
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("path"), QStringLiteral("/eingang/"));
    QDir(server.ordner()).mkpath(QStringLiteral("eingang"));
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    hochladen();

    // Export first, then the first measurement's M and A pictures, then the second's A; the
    // picture of the measurement before the cut-off stays home.
    EXPECT_EQ(server.empfangen(), (QStringList{QStringLiteral("eingang/ZCBasisDat123456.txt"),
                                               QStringLiteral("eingang/M123456000001.jpg"),
                                               QStringLiteral("eingang/A123456000001.jpg"),
                                               QStringLiteral("eingang/A123456000002.jpg")}));
    const QString an = server.ordner() + QStringLiteral("/eingang/");
    // The export goes up under the station's basis-data name with the bytes of zembraexp.txt.
    EXPECT_EQ(lesen(an + QStringLiteral("ZCBasisDat123456.txt")), lesen(puffer(QStringLiteral("zembraexp.txt"))));
    EXPECT_EQ(lesen(an + QStringLiteral("M123456000001.jpg")), bild('M'));
    EXPECT_EQ(lesen(an + QStringLiteral("A123456000001.jpg")), bild('A'));
    EXPECT_EQ(lesen(an + QStringLiteral("A123456000002.jpg")), bild('a'));
    EXPECT_TRUE(lesen(puffer(QStringLiteral("zembraexp.txt"))).contains("[Messung2]\r\nmessid=123456000002\r\n"));
    EXPECT_EQ(meldungen(), QStringList{});
    EXPECT_EQ(fertigTitel, T("FTP_Close"));
    const auto neu = Upload_Datum_lesen(datum());
    ASSERT_TRUE(neu.has_value()) << datum().toStdString();
    EXPECT_GE(*neu, vorher) << "the cut-off is the moment the window closed";
}

// A picture that fails is skipped without a box of its own; the end tells how many are missing,
// and the cut-off stays, so the next upload sends them again.
TEST_F(Ftptransfer, RefusedPictureIsSkippedCountedAndKeepsTheCutOff)
{
    // The third argument lists file names the server refuses.
    ASSERT_TRUE(server.starten({kSchreiber}, 0, {QStringLiteral("M123456000001.jpg")}));
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(server.port()));
    hochladen();
    EXPECT_EQ(server.empfangen(), (QStringList{QStringLiteral("ZCBasisDat123456.txt"),
                                               QStringLiteral("A123456000001.jpg"),
                                               QStringLiteral("A123456000002.jpg")}));
    EXPECT_EQ(meldungen(), QStringList{T("FTP_BilderFehlen").arg(1)});
    EXPECT_EQ(fertigTitel, T("FTP_Close"));
    EXPECT_EQ(fertigInfo, T("FTP_InfoBilderFehlen").arg(1)) << "not \"complete\" with a picture missing";
    EXPECT_EQ(moment(), kBestaetigtAm) << datum().toStdString();
}

// A server that went away during the pictures raised a modal "keine Verbindung" for every
// remaining picture, and the cut-off moved on over the pictures that never arrived.
TEST_F(Ftptransfer, ServerStoppedDuringThePicturesGivesOneMessage)
{
    // The server goes away when the first picture is asked for: that one and the two after it
    // find no server.
    ASSERT_TRUE(server.starten({kSchreiber}, 0, {}, 0, {QStringLiteral("M123456000001.jpg")}));
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(server.port()));
    hochladen();
    EXPECT_EQ(server.empfangen(), QStringList{QStringLiteral("ZCBasisDat123456.txt")});
    EXPECT_EQ(meldungen(), QStringList{T("FTP_BilderFehlen").arg(3)}) << "no box per picture";
    EXPECT_EQ(fertigTitel, T("FTP_Close"));
    EXPECT_EQ(fertigInfo, T("FTP_InfoBilderFehlen").arg(3));
    // No label on the finished display is cut off.
    EXPECT_TRUE(fertigAbgeschnitten.isEmpty()) << fertigAbgeschnitten.join(u'|').toStdString();
    EXPECT_EQ(moment(), kBestaetigtAm) << datum().toStdString();
}

// The measurements since the cut-off cannot be listed once the export is out: no picture went,
// so the cut-off stays and the window does not call the transfer complete.
TEST_F(Ftptransfer, MeasurementsThatCannotBeListedKeepTheCutOff)
{
    ASSERT_TRUE(server.starten({kSchreiber}));
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(server.port()));
    bool weg = false;
    // Renaming Messung once the window shows makes listing the measurements fail after the export
    // went; weg records whether the rename worked.
    hochladen({}, [&](frmFTPtransfer&) {
        if (!weg)
            weg = sqlAusfuehren(db, QStringLiteral("alter table Messung rename to Messung_weg"), {});
    });
    ASSERT_TRUE(weg);
    EXPECT_EQ(server.empfangen(), QStringList{QStringLiteral("ZCBasisDat123456.txt")});
    EXPECT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(fertigInfo, T("FTP_InfoBilderUngewiss"));
    EXPECT_EQ(moment(), kBestaetigtAm) << datum().toStdString();
}

TEST_F(Ftptransfer, CloseWhileSendingWaitsForTheMeasurementsPictures)
{
    // The click lands while the first measurement's pictures are on their way: it is made from the
    // progress of that transfer itself. (Made from the watcher's timer, it came late on a busy
    // machine, once the label still named the first picture while the next measurement's began.)
    ASSERT_TRUE(server.starten({kSchreiber}, 0, {}, 8192));
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(server.port()));
    bool geklickt = false;
    QPointer<frmFTPtransfer> verbunden;
    hochladen({}, [&](frmFTPtransfer& w) {
        // beobachten runs on every tick, so the connection is made once per window.
        if (verbunden == &w)
            return;
        verbunden = &w;
        // gauge1 moves during a file's own transfer, so the click lands while that picture is on
        // its way.
        QObject::connect(w.gauge1, &QProgressBar::valueChanged, &w, [&] {
            if (!geklickt && w.LblTransfer->text().contains(QStringLiteral("M123456000001.jpg"))) {
                geklickt = true;
                w.cmdClose->click();
            }
        });
    });
    EXPECT_TRUE(geklickt);
    EXPECT_EQ(server.empfangen(), (QStringList{QStringLiteral("ZCBasisDat123456.txt"), QStringLiteral("M123456000001.jpg"),
                                               QStringLiteral("A123456000001.jpg")}))
        << "the measurement's pictures are finished, the next measurement's are not started";
    EXPECT_EQ(fertigTitel, QString()) << "the window closed without waiting for Close";
    EXPECT_EQ(meldungen(), QStringList{T("FTP_BilderFehlen").arg(1)}) << "the picture left out is counted";
    EXPECT_EQ(moment(), kBestaetigtAm) << datum().toStdString() << ": the next upload sends it";
}

TEST_F(Ftptransfer, AbsentServerIsWaitedForThenTheTransferRuns)
{
    // A free port with nothing listening: the window reports no connection until the server starts
    // there on the fourth failure.
    const quint16 port = Testftpserver::freierPort();
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(port));
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    int keineVerbindung = 0;
    bool beideInfos = false;
    bool blinkt = false;
    hochladen([&](frmFTPtransfer& w, const QString& text) {
        if (text != T("FTP_keineVerbindung"))
            return;
        ++keineVerbindung;
        beideInfos |= w.lblInfo[0]->isVisible();
        blinkt |= w.LblAnmelden->isVisible();
        if (keineVerbindung == 4) {
            ASSERT_TRUE(server.starten({kSchreiber}, port));
        }
    });
    EXPECT_GE(keineVerbindung, 4);
    // Each failed attempt turns the clock 6 degrees, e.g. 5 failures give 30.
    EXPECT_EQ(endWinkel, 6 * keineVerbindung % 360) << "one clock step per failed attempt";
    EXPECT_TRUE(beideInfos) << "the info texts take turns";
    EXPECT_TRUE(blinkt);
    EXPECT_EQ(server.empfangen().value(0), QStringLiteral("ZCBasisDat123456.txt"));
    // The export and the three pictures after the cut-off.
    EXPECT_EQ(server.empfangen().size(), 4);
    EXPECT_EQ(meldungen().count(T("FTP_keineVerbindung")), keineVerbindung);
    const auto neu = moment();
    ASSERT_TRUE(neu.has_value()) << datum().toStdString();
    EXPECT_GE(*neu, vorher) << "the cut-off is the moment the window closed";
}

TEST_F(Ftptransfer, ExportThatNeverArrivesKeepsTheCutOff)
{
    struct Fall
    {
        const char* name;
        Testftpserver::Benutzer anmeldung;
        const char* meldung;
    };
    // In both cases the export never arrives; the window is closed after the second failure
    // message, and the last message is Upload_keinFTP.
    const Fall faelle[] = {
        {"wrong password", {QStringLiteral("zc"), QStringLiteral("Falsch-0815"), {}}, "FTP_keineVerbindung"},
        {"user without write permission", kLeser, "FTP_nichtUebertragen"},
    };
    ASSERT_TRUE(server.starten({kSchreiber, kLeser}));
    INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("port"), QString::number(server.port()));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        // Each case starts from the same cut-off and its own login, so the first case's outcome
        // cannot carry over.
        INI_schreiben(QStringLiteral("Upload"), QStringLiteral("Datum"), kBestaetigt);
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("user"), f.anmeldung.name);
        INI_schreiben(QStringLiteral("Ftp"), QStringLiteral("pass"), f.anmeldung.kennwort);
        int fehlschlaege = 0;
        hochladen([&](frmFTPtransfer& w, const QString& text) {
            if (text == T(f.meldung) && ++fehlschlaege == 2)
                w.cmdClose->click();
        });
        EXPECT_GE(fehlschlaege, 2);
        EXPECT_EQ(meldungen().count(T(f.meldung)), fehlschlaege);
        EXPECT_EQ(meldungen().last(), T("Upload_keinFTP"));
        EXPECT_EQ(moment(), kBestaetigtAm) << datum().toStdString();
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            EXPECT_FALSE(a.text.contains(f.anmeldung.kennwort));
        // The password is also looked for in the log file.
        EXPECT_FALSE(lesen(Logdatei()).contains(f.anmeldung.kennwort.toUtf8()));
    }
    EXPECT_EQ(server.empfangen(), QStringList{});
}

} // namespace
