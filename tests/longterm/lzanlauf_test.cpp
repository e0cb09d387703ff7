// The long-term window 1 leaves the port to the electronics' start-up as the ordinary one does:
// no poll between "CI!" and the "READY" that ends it. Its live loop polls every 10 ms, so a poll
// during the start-up used to take the READY, and the electronics were "not ready".
#include "longterm/frmLZMessung.h"

#include "measure/Messfensterregister.h"
#include "measure/Messplatz.h"
#include "measure/anlauf_fixture.h"

#include <QTimer>

class LzAnlauf : public AnlaufAmSimulator
{
protected:
    void SetUp() override
    {
        AnlaufAmSimulator::SetUp();
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        G().fenster.Langzeitmodus = -1;
    }

    QPointer<frmLZMessung> fenster1()
    {
        Neue_Messung_starten(0, 0);
        QPointer<frmLZMessung> w = qobject_cast<frmLZMessung*>(Messfenster_Nr(1, true));
        if (w)
            w->show();
        return w;
    }
};

// Weiter after a long-term recording that is not saved, then Start: the start-up on the reused
// window reaches READY with no poll in between, and the next recording is made.
TEST_F(LzAnlauf, StartUpAfterWeiterKeepsTheLiveLoopOffThePort)
{
    ASSERT_TRUE(simulatorFuerAnlauf(2000));
    QPointer<frmLZMessung> w = fenster1();
    ASSERT_TRUE(w);
    ASSERT_TRUE(aufnehmen(*w)) << meldungen().join(u'|').toStdString();
    Dialoge::leeren();
    const qsizetype marke = m_sim.protokoll().size();
    ASSERT_TRUE(weiterUndStarten(*w, Dialoge::Antwort::No)) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(gefragt("Mess_Msgbox4"));
    EXPECT_EQ(w->propZustand, Zustand_Bereit);
    anlaufUngestoert(*w, marke);
    EXPECT_TRUE(aufnehmen(*w)) << meldungen().join(u'|').toStdString();
}

// NULL while the long-term live display runs; the comment band switched meanwhile draws the
// charts anew and turns the live display on again, and still nothing polls.
TEST_F(LzAnlauf, ZeroAdjustDuringTheLiveDisplayKeepsTheLoopOffThePort)
{
    ASSERT_TRUE(simulatorFuerAnlauf(2000));
    QPointer<frmLZMessung> w = fenster1();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000));
    ASSERT_TRUE(wiederAbgefragt()) << "the live display does not run";
    bool umgeschaltet = false;
    QTimer::singleShot(700, w, [&] {
        QTest::mouseClick(w->CmdBemerkungen, Qt::LeftButton);
        umgeschaltet = Messplatz_holen().gehalten();
    });
    const qsizetype marke = m_sim.protokoll().size();
    QTest::mouseClick(w->CmdNullabgleich, Qt::LeftButton);
    EXPECT_TRUE(umgeschaltet) << "the comment band was not switched during the start-up";
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    anlaufUngestoert(*w, marke);
}
