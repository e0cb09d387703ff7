#include "app/Start.h"
#include "app/frmLogin.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/Benutzerspeicher.h"
#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Kennwort.h"
#include "core/Sprache.h"
#include "measure/Geraetefabrik.h"
#include "measure/Messfenster.h"
#include "measure/frmNeuMessungDlg.h"

#include "support/TestHome.h"
#include "support/Testdatenbank.h"
#include "support/simulatorgeraet.h"
#include "support/tornavix_sim_prozess.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVariantList>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The start and end of the whole program, as main() runs it.
class StartBeendenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        INI_schreiben(QStringLiteral("Installation"), QStringLiteral("Stationsnummer"), QStringLiteral("123456"));
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Update"), QStringLiteral("0"));
        SaveSetting(QStringLiteral("Zembra"), QStringLiteral("Allgemein"), QStringLiteral("ErstesOeffnen"),
                    QStringLiteral("-1"));
        m_verbindungen = QSqlDatabase::connectionNames().size();
    }
    void TearDown() override
    {
        delete Hauptfenster();
        MessGeraet_Fabrik_setzen({});
    }

    /// Runs statements on the program's database before the start, each with its bound values.
    static void vorher(const QList<std::pair<QString, QVariantList>>& befehle)
    {
        {
            QSqlDatabase db = DB_oeffnen(QStringLiteral("vorbereitung"));
            ASSERT_TRUE(Datenbank_aktualisieren(db));
            for (const auto& [text, werte] : befehle)
                ASSERT_TRUE(sqlAusfuehren(db, text, werte));
        }
        DB_schliessen(QStringLiteral("vorbereitung"));
    }

    /// What the start gives back on its way out: the lock, its connections, its windows.
    void allesFreigegeben() const
    {
        EXPECT_EQ(Hauptfenster(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(qobject_cast<frmMain*>(w)) << "the main window is left";
            EXPECT_FALSE(qobject_cast<Messfenster*>(w) && w->isVisible()) << "a measurement window is left";
        }
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), m_verbindungen)
            << QSqlDatabase::connectionNames().join(u',').toStdString();
        QLockFile sperre(home.file(QStringLiteral("zembra.lock")));
        EXPECT_TRUE(sperre.tryLock(0)) << "the instance lock is still held";
    }

    static QStringList meldungen()
    {
        QStringList t;
        for (const auto& a : Dialoge::aufrufe())
            t << a.text;
        return t;
    }

    TestHome home;
    QObject zeitgeber; // parent of the test's timers: they go before the test's data
    int m_verbindungen = 0;
};

// Regression: Quit answered Yes while window 1 waited for the electronics at the end of the start
// (before the event loop runs) was lost: the main window went, window 1 then showed as a stray
// top-level window with its port open, and the program ran on without a main window.
TEST_F(StartBeendenTest, QuitDuringTheStartUpOfWindowOneEndsTheProgram)
{
    TornavixSimProzess sim;
    ASSERT_TRUE(sim.starten(home.file(QStringLiteral("sim.log")), 1500));
    Simulatorgeraet_einsetzen();
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("-1"));
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Typ"), QStringLiteral("1"));
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("Com"), QStringLiteral("1"));
    INI_schreiben(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.pty());
    // A user who may measure (right 6): the start offers him a new measurement, whose Start
    // opens window 1.
    vorher({{QStringLiteral("insert into Users (UserID, ProfileID, UserName, PwHash) values (7, 2, 'meister', ?)"),
             {Kennwort::hash(QStringLiteral("Zange"), 1000)}},
            {QStringLiteral("insert into rechtecenter (ProfileID, reid) values (2, 6)"), {}},
            {QStringLiteral("insert into oemmodell (oemid, bez) values (5, 'Hersteller')"), {}},
            {QStringLiteral("insert into Geraetetypen (typid, typbez, oemid) values (77, 'Typ 77', 5)"), {}}});

    auto* anmelden = new QTimer(&zeitgeber);
    QObject::connect(anmelden, &QTimer::timeout, anmelden, [anmelden] {
        if (auto* d = qobject_cast<frmLogin*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            anmelden->stop();
            d->txtUserName->setText(QStringLiteral("meister"));
            QTest::keyClicks(d->txtPassword, QStringLiteral("Zange"));
            QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        }
    });
    anmelden->start(10);
    auto* neueMessung = new QTimer(&zeitgeber);
    QObject::connect(neueMessung, &QTimer::timeout, neueMessung, [neueMessung] {
        if (auto* d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            neueMessung->stop();
            d->ComOEM->setEditText(QStringLiteral("Hersteller"));
            QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
        }
    });
    neueMessung->start(10);

    // Quit from the tool bar as soon as the main window shows and the electronics start up.
    bool geklickt = false;
    bool fensterNochNichtDa = false;
    auto* beenden = new QTimer(&zeitgeber);
    QObject::connect(beenden, &QTimer::timeout, beenden, [&, beenden] {
        frmMain* h = Hauptfenster();
        if (!h || !h->isVisible() || h->mnuOptionen->isEnabled())
            return;
        beenden->stop();
        fensterNochNichtDa = G().fenster.MessFenster.value(1).isNull();
        Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
        QTest::mouseClick(h->TbarButton(15), Qt::LeftButton);
        geklickt = true;
    });
    beenden->start(10);
    // Should the quit be lost, the program would run on: end it from outside after a while.
    QTimer notbremse;
    notbremse.setSingleShot(true);
    QObject::connect(&notbremse, &QTimer::timeout, qApp, &QCoreApplication::quit);
    notbremse.start(20000);

    const int ende = Programm_ausfuehren({});
    EXPECT_TRUE(notbremse.isActive()) << "the program did not end by itself";
    notbremse.stop();
    ASSERT_TRUE(geklickt);
    EXPECT_TRUE(fensterNochNichtDa) << "the quit came after window 1 was in place";
    EXPECT_EQ(ende, 0);
    EXPECT_EQ(meldungen().count(Sprachtext(QStringLiteral("System_Msgbox2"))), 1);
    EXPECT_TRUE(sim.befehle().contains(QStringLiteral("SB!"))) << "window 1 closed with the standby command";
    EXPECT_EQ(sim.offeneDeskriptoren(), 0) << "serial port left open";
    allesFreigegeben();
}

// Regression: a start that ended after the main window existed (here the own address row cannot
// be written) left the main window and its database connection behind.
TEST_F(StartBeendenTest, StartEndingAfterTheMainWindowExistsGivesItBack)
{
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Userlogin"), QStringLiteral("0"));
    vorher({{QStringLiteral("create trigger kein_platz before insert on adresse begin "
                            "select raise(abort, 'database or disk is full'); end"),
             {}}});
    auto* t = new QTimer(&zeitgeber);
    QObject::connect(t, &QTimer::timeout, t, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
                s->close();
    });
    t->start(10);

    EXPECT_EQ(Main({}), 1);
    EXPECT_TRUE(meldungen().join(u'|').contains(QStringLiteral("database or disk is full")))
        << meldungen().join(u'|').toStdString();
    allesFreigegeben();
}

} // namespace
