// While the electronics start up nothing else talks to their port: window 1's live loop sends no
// poll between the start-up's "CI!" and the "READY" that ends it, on the roads into a start-up
// while the live loop runs. A poll in between used to take the READY off the port, and the
// electronics were "not ready" until a restart; a start-up that only checks "READY reached" can
// pass by luck, so the simulator's log is read.
#include "anlauf_fixture.h"

#include "measure/Messplatz.h"
#include "measure/Messung.h"

#include <QMdiSubWindow>
#include <QTimer>

class Anlaufhalt : public AnlaufAmSimulator
{
protected:
    int gespeicherteMessungen()
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        return sqlWert(db, QStringLiteral("select count(*) from Messung")).toInt();
    }
};

// Weiter after a recording, saved or not, then Start in the new-measurement dialog: the start-up
// on the reused window 1 reaches READY with no poll in between, the live display polls again
// afterwards and the next recording is made.
TEST_F(Anlaufhalt, StartUpAfterWeiterKeepsTheLiveLoopOffThePort)
{
    ASSERT_TRUE(simulatorFuerAnlauf(2000));
    Neue_Messung_starten(0, 0);
    QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(w);
    w->show();
    ASSERT_TRUE(aufnehmen(*w)) << meldungen().join(u'|').toStdString();

    struct Fall
    {
        const char* name;
        Dialoge::Antwort speichern;
    };
    const Fall faelle[] = {{"saved", Dialoge::Antwort::Yes}, {"not saved", Dialoge::Antwort::No}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        const qsizetype marke = m_sim.protokoll().size();
        const int gespeichert = gespeicherteMessungen();
        ASSERT_TRUE(weiterUndStarten(*w, f.speichern)) << meldungen().join(u'|').toStdString();
        EXPECT_TRUE(gefragt("Mess_Msgbox4"));
        EXPECT_EQ(gespeicherteMessungen() - gespeichert, f.speichern == Dialoge::Antwort::Yes ? 1 : 0);
        EXPECT_EQ(w->propZustand, Zustand_Bereit);
        anlaufUngestoert(*w, marke);
        ASSERT_TRUE(aufnehmen(*w)) << meldungen().join(u'|').toStdString();
    }
}

// NULL on the live display runs the start-up again; the window resized meanwhile (which draws
// its charts anew and turns the live display on again) still leaves the port to the start-up.
TEST_F(Anlaufhalt, ZeroAdjustDuringTheLiveDisplayKeepsTheLoopOffThePort)
{
    ASSERT_TRUE(simulatorFuerAnlauf(2000));
    haupt->show();
    Neue_Messung_starten(0, 0);
    QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000));
    ASSERT_TRUE(wiederAbgefragt()) << "the live display does not run";

    bool imAnlaufVergroessert = false;
    QTimer::singleShot(700, w, [&] {
        const QSize vorher = w->size();
        QWidget* rahmen = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w.data();
        rahmen->showNormal();
        rahmen->resize(rahmen->size() + QSize(60, 40));
        QCoreApplication::processEvents();
        imAnlaufVergroessert = Messplatz_holen().gehalten() && w->size() != vorher;
    });
    const qsizetype marke = m_sim.protokoll().size();
    QTest::mouseClick(w->CmdNullabgleich, Qt::LeftButton);
    EXPECT_TRUE(imAnlaufVergroessert) << "the window was not resized during the start-up";
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    anlaufUngestoert(*w, marke);
}
