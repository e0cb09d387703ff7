#include "app/Benutzerspeicher.h"
#include "app/Datenbank.h"
#include "app/Dialoge.h"
#include "app/Einstellungsdatei.h"
#include "app/Globals.h"
#include "app/Kennwort.h"
#include "app/Start.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"

#include "support/TestHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the login dialog as soon as the start shows it modally.
void amLogin(std::function<void(frmLogin&)> tun)
{
    auto* t = new QTimer(qApp);
    QObject::connect(t, &QTimer::timeout, t, [t, tun] {
        if (auto* d = qobject_cast<frmLogin*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            t->stop();
            t->deleteLater();
            tun(*d);
        }
    });
    t->start(10);
}

class StartLoginTest : public ::testing::Test
{
protected:
    void SetUp() override { vorbereiten(); }
    static void vorbereiten()
    {
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("-1"));
        INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
        QSqlDatabase db = DB_oeffnen(QStringLiteral("vorbereitung"));
        ASSERT_TRUE(Datenbank_aktualisieren(db));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Users (UserID, ProfileID, UserName, PwHash) values (7, 2, 'meister', ?)"));
        q.addBindValue(Kennwort::hash(QStringLiteral("Zange"), 1000));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into rechtecenter (ProfileID, reid) values (2, 3)")));
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("vorbereitung"));
    }
    void TearDown() override { delete Hauptfenster(); }

    TestHome home;
};

TEST_F(StartLoginTest, CancelledLoginEndsWithoutMainWindowOrFirstRun)
{
    amLogin([](frmLogin& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
    EXPECT_EQ(Main({}), 0);
    EXPECT_EQ(Hauptfenster(), nullptr);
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
        TestHome frueher;
        vorbereiten();
        amLogin([](frmLogin& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
        ASSERT_EQ(Main({}), 0);
    }
    TestHome jetzt;
    vorbereiten();

    amLogin([](frmLogin& d) {
        d.txtUserName->setText(QStringLiteral("Meister"));
        QTest::keyClicks(d.txtPassword, QStringLiteral("Zange"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(Main({}), -1);
    ASSERT_NE(Hauptfenster(), nullptr);
    EXPECT_TRUE(Hauptfenster()->isVisible());
    EXPECT_EQ(G().benutzer.Benutzername, QStringLiteral("meister"));
    EXPECT_EQ(G().benutzer.BenutzerID, 7.0);
    EXPECT_EQ(G().benutzer.Rechte, QStringLiteral("#3#"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmLogin*>(w)) << "the start unloads its login dialog";
}

TEST_F(StartLoginTest, AUserWhoMayMeasureStartsWithTheLiveWindow)
{
    // A bench type without a device keeps the test away from serial ports.
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Typ"), QStringLiteral("2"));
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("vorbereitung"));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("insert into rechtecenter (ProfileID, reid) values (2, 6)")));
        db = QSqlDatabase();
        DB_schliessen(QStringLiteral("vorbereitung"));
    }
    amLogin([](frmLogin& d) {
        d.txtUserName->setText(QStringLiteral("meister"));
        QTest::keyClicks(d.txtPassword, QStringLiteral("Zange"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(Main({}), -1);
    ASSERT_GE(G().fenster.MessFenster.size(), 2);
    EXPECT_FALSE(G().fenster.MessFenster[1].isNull()) << "window 1 is open";
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 1);
}

TEST_F(StartLoginTest, WithoutRightSixNoMeasurementWindowOpens)
{
    amLogin([](frmLogin& d) {
        d.txtUserName->setText(QStringLiteral("meister"));
        QTest::keyClicks(d.txtPassword, QStringLiteral("Zange"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(Main({}), -1);
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 0);
}

} // namespace
