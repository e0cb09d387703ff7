/*
 * Runs the program's start routine Main through its login paths against a settings file and
 * database made fresh for each test, then checks the user who is logged in, that user's rights and
 * what the main window allows. Main runs its own modal loops, so each test first starts a timer
 * that polls for the login dialog or the start window and acts on it from inside that loop. SetUp
 * turns login on, sets a station number and seeds user 7 in profile 2 holding right 3. TearDown
 * deletes any main window left behind. Main returns 0 after a cancelled login and -1 when it goes
 * on with a main window.
 */
#include "core/Benutzerspeicher.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Kennwort.h"
#include "core/Sprache.h"
#include "app/Start.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/frmProfiles.h"
#include "app/frmSplash.h"
#include "exchange/frmBasisDownload.h"
#include "measure/frmNeuMessungDlg.h"

#include "support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the login dialog as soon as the start shows it modally. The timers of these helpers
// belong to `besitzer`, so that they end with the test and never act on a later test's start.
void amLogin(QObject* besitzer, std::function<void(frmLogin&)> tun)
{
    // The timer is a child of besitzer, so deleting besitzer also deletes a timer that never found
    // its dialog.
    auto* t = new QTimer(besitzer);
    // The timer itself is the connection's context, so once it is deleted no queued timeout can
    // still run the lambda.
    QObject::connect(t, &QTimer::timeout, t, [t, tun] {
        // Only a visible modal login dialog counts. Until Main shows it, the timer keeps polling
        // every 10 ms.
        if (auto* d = qobject_cast<frmLogin*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            // The timer stops before tun runs, so a click that spins a nested event loop cannot
            // make tun run a second time.
            t->stop();
            // deleteLater and not delete, because the timer is the sender of the timeout being
            // handled.
            t->deleteLater();
            // tun runs inside the dialog's modal loop, so its clicks end that loop and return
            // control to Main.
            tun(*d);
        }
    });
    t->start(10);
}

// Clicks the start window away as soon as it shows; notes whether a login dialog was ever shown.
void startfensterWegklicken(QObject* besitzer, bool* loginGesehen)
{
    // The timer stays alive until it finds a visible start window, and it checks every top-level
    // widget on each tick.
    auto* t = new QTimer(besitzer);
    QObject::connect(t, &QTimer::timeout, t, [t, loginGesehen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The login check comes before the start-window check, so a login dialog that is
            // visible on the same tick is still noted.
            if (qobject_cast<frmLogin*>(w) && w->isVisible())
                *loginGesehen = true;
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible()) {
                // Closing the start window lets Main go on. The timer then removes itself, and the
                // loop may still go through the remaining widgets on that tick.
                s->close();
                t->deleteLater();
            }
        }
    });
    t->start(10);
}

// How often the dialog service was asked with the text of a key.
int gefragt(const QString& key)
{
    // The match is on the whole text, so a message that only contains the key's text is not
    // counted.
    int n = 0;
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
        n += a.text == Sprachtext(key) ? 1 : 0;
    return n;
}

// Gives each test its own program directory with login turned on and one user who can log in with
// the password Zange.
class StartLoginTest : public ::testing::Test
{
protected:
    // The preparation is a separate static function so a test can run it again for another
    // directory it switches to.
    void SetUp() override { vorbereiten(); }
    static void vorbereiten()
    {
        // The value -1 turns the login on. The test without a login writes "nein" here instead.
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("-1"));
        INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
        QSqlDatabase db = DB_oeffnen(QStringLiteral("vorbereitung"));
        // The tables must exist before the rows below can be inserted.
        ASSERT_TRUE(Datenbank_aktualisieren(db));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Users (UserID, ProfileID, UserName, PwHash) values (7, 2, 'meister', ?)"));
        // Only a hash of the password is stored; the login dialog receives the plain text.
        q.addBindValue(Kennwort::hash(QStringLiteral("Zange"), 1000));
        ASSERT_TRUE(q.exec());
        // This row gives profile 2 right 3, which becomes user 7's rights string "#3#".
        ASSERT_TRUE(q.exec(QStringLiteral("insert into rechtecenter (ProfileID, reid) values (2, 3)")));
        // The handle's copy of the connection is dropped first, so no copy of the named connection
        // is still held when DB_schliessen closes it.
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("vorbereitung"));
    }
    // If no main window exists, Hauptfenster() is null and the delete does nothing.
    void TearDown() override { delete Hauptfenster(); }

    // Declared before zeitgeber, so the directory is destroyed after the timers.
    TestHome home;
    QObject zeitgeber; // parent of the test's timers: they go before the test's data
};

TEST_F(StartLoginTest, CancelledLoginEndsWithoutMainWindowOrFirstRun)
{
    amLogin(&zeitgeber, [](frmLogin& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
    EXPECT_EQ(Main({}), 0);
    EXPECT_EQ(Hauptfenster(), nullptr);
    // A cancelled login must not leave the first-opening setting behind.
    EXPECT_FALSE(GetSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen")).isValid());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " still shown";
    EXPECT_TRUE(G().benutzer.Rechte.isEmpty());
}

TEST_F(StartLoginTest, SuccessfulLoginOpensTheMainWindowForThatUser)
{
    // A cancelled start in another program directory before it: that start once left its
    // database connection open, and the next start went on with the earlier directory's file.
    {
        // For this block frueher replaces the program directory, and vorbereiten seeds that
        // directory as well.
        TestHome frueher;
        vorbereiten();
        amLogin(&zeitgeber, [](frmLogin& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
        ASSERT_EQ(Main({}), 0);
    }
    // A second fresh directory with its own seed: the login below has to read this database, not
    // the earlier one.
    TestHome jetzt;
    vorbereiten();

    amLogin(&zeitgeber, [](frmLogin& d) {
        // The stored name is "meister" and the check below expects that spelling, so the name is
        // matched regardless of case and the stored form is kept.
        d.txtUserName->setText(QStringLiteral("Meister"));
        QTest::keyClicks(d.txtPassword, QStringLiteral("Zange"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // -1: Main ended with the main window showing.
    ASSERT_EQ(Main({}), -1);
    ASSERT_NE(Hauptfenster(), nullptr);
    EXPECT_TRUE(Hauptfenster()->isVisible());
    EXPECT_EQ(G().benutzer.Benutzername, QStringLiteral("meister"));
    EXPECT_EQ(G().benutzer.BenutzerID, 7.0);
    // Only the one rechtecenter row for profile 2 exists, so the rights string holds only right 3.
    EXPECT_EQ(G().benutzer.Rechte, QStringLiteral("#3#"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmLogin*>(w)) << "the start unloads its login dialog";

    // The rights of the login reach the main window: right 3 opens stored measurements, but a
    // new measurement (right 6) is refused. Without [Desktop] Chipkarte the chip card entries
    // are off.
    frmMain& w = *Hauptfenster();
    EXPECT_FALSE(w.mnuMessungChipkarte->isEnabled());
    EXPECT_FALSE(w.mnuRevisionNeuChipkarte->isEnabled());
    int oeffnen = 0, neu = 0;
    // The two commands are replaced by counters, so a click shows whether the command ran without
    // opening its real dialogs.
    w.setBefehl(QStringLiteral("mnuFileOpen"), [&] { ++oeffnen; });
    w.setBefehl(QStringLiteral("mnuFileNewNeu"), [&] { ++neu; });
    // The recorded dialog calls are cleared so gefragt counts only the two clicks below.
    Dialoge::leeren();
    // Toolbar button 2 runs mnuFileOpen, which right 3 allows: the counter reaches 1 and no
    // NoAccess message appears.
    QTest::mouseClick(w.TbarButton(2), Qt::LeftButton);
    EXPECT_EQ(oeffnen, 1);
    EXPECT_EQ(gefragt(QStringLiteral("NoAccess")), 0);
    // Toolbar button 1 needs right 6, which this user lacks: the command does not run and exactly
    // one NoAccess message is shown.
    QTest::mouseClick(w.TbarButton(1), Qt::LeftButton);
    EXPECT_EQ(neu, 0);
    EXPECT_EQ(gefragt(QStringLiteral("NoAccess")), 1);
}

TEST_F(StartLoginTest, WithoutLoginNobodyHoldsARight)
{
    // With "nein" no login dialog is shown; the Chipkarte value of -1 turns on the chip card
    // entries checked further down.
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("nein"));
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Chipkarte"), QStringLiteral("-1"));
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Username"), QStringLiteral("meister"));
    bool loginGesehen = false;
    // No login dialog is expected here, so only the start window is clicked away while
    // loginGesehen watches.
    startfensterWegklicken(&zeitgeber, &loginGesehen);
    ASSERT_EQ(Main({}), -1);
    EXPECT_FALSE(loginGesehen);
    ASSERT_NE(Hauptfenster(), nullptr);
    EXPECT_TRUE(G().benutzer.Rechte.isEmpty());
    EXPECT_TRUE(G().benutzer.Benutzername.isEmpty()) << "the last user name is not a login";
    EXPECT_EQ(G().benutzer.BenutzerID, 0.0);

    frmMain& w = *Hauptfenster();
    EXPECT_TRUE(w.mnuMessungChipkarte->isEnabled());
    EXPECT_TRUE(w.mnuRevisionNeuChipkarte->isEnabled());
    int gelaufen = 0;
    // Seven guarded buttons, two of them given by named constants. Each button's command is
    // reached through its object name.
    const std::initializer_list<int> bewacht = {1, 2, 5, 6, frmMain::TbEinstellungen, frmMain::TbKalib, 13};
    for (int knopf : bewacht)
        w.setBefehl(w.TbarKnopf(knopf)->objectName(), [&] { ++gelaufen; });
    Dialoge::leeren();
    for (int knopf : bewacht)
        QTest::mouseClick(w.TbarButton(knopf), Qt::LeftButton);
    EXPECT_EQ(gelaufen, 0);
    // Seven clicks with no rights give seven refusals and no command runs.
    EXPECT_EQ(gefragt(QStringLiteral("NoAccess")), 7) << "every guarded button refuses";
}

TEST_F(StartLoginTest, AUserWhoMayMeasureStartsWithTheNewMeasurementDialog)
{
    // A bench type without a device keeps the test away from serial ports.
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Typ"), QStringLiteral("2"));
    {
        // Right 6 is added to profile 2 before the start, using the same open, drop and close
        // order as vorbereiten.
        QSqlDatabase db = DB_oeffnen(QStringLiteral("vorbereitung"));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("insert into rechtecenter (ProfileID, reid) values (2, 6)")));
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("vorbereitung"));
    }
    amLogin(&zeitgeber, [](frmLogin& d) {
        d.txtUserName->setText(QStringLiteral("meister"));
        QTest::keyClicks(d.txtPassword, QStringLiteral("Zange"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // Main returns with the new-measurement dialog still modal on top of the main window.
    ASSERT_EQ(Main({}), -1);
    auto* dialog = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "the new-measurement dialog is open";
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 0) << "window 1 waits for the dialog's Start";
    // The QPointer turns null once the dialog is destroyed, which shows that Cancel deletes it and
    // does not merely hide it.
    QPointer<frmNeuMessungDlg> d = dialog;
    QTest::mouseClick(dialog->CmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
}

TEST_F(StartLoginTest, WithoutRightSixNoMeasurementWindowOpens)
{
    amLogin(&zeitgeber, [](frmLogin& d) {
        d.txtUserName->setText(QStringLiteral("meister"));
        QTest::keyClicks(d.txtPassword, QStringLiteral("Zange"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(Main({}), -1);
    // Profile 2 holds only right 3 here, so the start opens no measurement window.
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 0);
}

// A fresh installation: the first administrator is made at the first login, before any
// language is known, and the basis data read at that first start bring the languages. From the
// next start the users window lists the profiles in the current language, and the
// administrator's profile, named only under language 0, was gone from it: nobody could add users
// to it or set their passwords.
TEST_F(StartLoginTest, FirstAdministratorKeepsItsProfileAfterTheBasisDataOfTheFirstStart)
{
    // Each language gets a fresh directory, so the first start really finds no users and no
    // languages.
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        TestHome frisch;
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("-1"));
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("language"), QLatin1String(sprache));
        INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
        INI_schreiben(QStringLiteral("AD"), QStringLiteral("Typ"), QStringLiteral("2")); // no serial port
        // The basis data file is copied into the program directory. The file dialog is then
        // answered with it, and the queued Yes answers the start's first question.
        const QString datei = frisch.file(QStringLiteral("ZCBasisDat123456.txt"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"), datei));
        frmBasisDownload::setTakt(20);
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        Dialoge::naechsteDatei(datei);
        // Cancels the new-measurement dialog if a start left one modal, then waits until it is
        // destroyed. It does nothing when none is open.
        const auto neuMessungAbbrechen = [] {
            if (auto* d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget())) {
                QPointer<frmNeuMessungDlg> zu = d;
                QTest::mouseClick(d->CmdAbbrechen, Qt::LeftButton);
                waitUntil([&] { return zu.isNull(); });
            }
        };

        // Each start has its own timer owner, destroyed at the end of the loop pass together with
        // any timer that never acted.
        QObject ersterStart;
        amLogin(&ersterStart, [](frmLogin& d) {
            d.txtUserName->setText(QStringLiteral("chef"));
            QTest::keyClicks(d.txtPassword, QStringLiteral("Anfang1"));
            // No user exists yet, so this first login asks for the password twice and creates the
            // administrator.
            QTest::keyClicks(d.txtPassword2, QStringLiteral("Anfang1"));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        ASSERT_EQ(Main({}), -1);
        ASSERT_NE(Hauptfenster(), nullptr);
        ASSERT_EQ(G().benutzer.Benutzername, QStringLiteral("chef"));
        neuMessungAbbrechen();
        // The first main window is deleted so the second Main builds its own.
        delete Hauptfenster();

        QObject zweiterStart;
        amLogin(&zweiterStart, [](frmLogin& d) {
            d.txtUserName->setText(QStringLiteral("chef"));
            QTest::keyClicks(d.txtPassword, QStringLiteral("Anfang1"));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        ASSERT_EQ(Main({}), -1);
        ASSERT_NE(Hauptfenster(), nullptr);
        neuMessungAbbrechen();
        ASSERT_EQ(G().benutzer.Benutzername, QStringLiteral("chef"));
        // Opens the users window, which is created as a child of the main window.
        Hauptfenster()->mnuDatabaseUserprofile->trigger();
        auto* f = Hauptfenster()->findChild<frmProfiles*>();
        ASSERT_NE(f, nullptr);
        QStringList profile;
        QStringList benutzer;
        // Walks every profile record, collecting its name. For the administrator profile under its
        // current-language name, it also collects the user names in the grid.
        for (int i = 0; i < f->profilAnzahl(); ++i) {
            profile << f->txtFields[1]->toPlainText();
            if (profile.back() == Sprachtext(QStringLiteral("Login_AdminProfil")))
                for (int r = 0; r < f->grdDataGrid->rowCount(); ++r)
                    if (const QTableWidgetItem* it = f->grdDataGrid->item(r, frmProfiles::SpUserName))
                        benutzer << it->text();
            f->cmdNext_Click();
        }
        // The second profile's expected name follows the language that the basis data brought.
        const QString lieferant = QLatin1String(sprache) == QLatin1String("DE") ? QStringLiteral("Techniker")
                                                                                 : QStringLiteral("Technician");
        // Exactly two profiles are expected, the administrator first, and under this name in both
        // languages.
        EXPECT_EQ(profile, (QStringList{QStringLiteral("Administrator"), lieferant}));
        EXPECT_TRUE(benutzer.contains(QStringLiteral("chef"))) << benutzer.join(u',').toStdString();
        delete Hauptfenster();
    }
}

} // namespace
