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
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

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
        return x.text == Sprachtext(QStringLiteral("Msgbox13"));
    }));
    EXPECT_TRUE(home.read(QStringLiteral("Zembra.Log")).contains("disk says no"));
    EXPECT_EQ(Systemmeldung_lesen(100).toString(), QStringLiteral("1"));
    delete Hauptfenster();
}

} // namespace
