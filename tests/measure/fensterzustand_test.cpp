// A window's state is its own: window 1 switches its buttons, the bench's menu entries and the
// live loop by what it holds, whichever window is current, and the main window's Save, Print and
// Analysis show the current window's.
#include "anlauf_fixture.h"

#include "core/Hauptfenster.h"
#include "core/Messbilder.h"
#include "measure/Messung.h"
#include "support/Porthalter.h"
#include "support/Testbufferdatei.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

namespace {

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

} // namespace

class Fensterzustand : public AnlaufAmSimulator
{
protected:
    /// Makes w the current window as the Window menu does.
    static void aktivieren(Messfenster* w) { Fenster_aktivieren(w); }

    /// The new-measurement dialog's "Wiederholen": the same regulator once more.
    static bool wiederholen()
    {
        QPointer<frmNeuMessungDlg> d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
        if (!d)
            return false;
        QTest::mouseClick(d->CmdAbbrechen, Qt::LeftButton);
        return waitUntil([&] { return d.isNull(); });
    }

    /// Lets window w's Timer2 tick n times.
    static void ticken(Messfenster& w, int n)
    {
        QSignalSpy ticks(w.Timer2, &QTimer::timeout);
        waitUntil([&] { return ticks.count() >= n; }, 5000);
    }
};

// Window 1 records while a stored window is made current during the sweep (Window > 2). The
// recording used to stay behind "Messung läuft..." with Save off, and the next click started a
// new recording over it without a question.
TEST_F(Fensterzustand, RecordingEndedWhileAStoredWindowIsCurrentIsSaveableAndAsked)
{
    ASSERT_TRUE(simulatorFuerAnlauf(100));
    haupt->show();
    Neue_Messung_starten(0, 0);
    QPointer<Messung> w1 = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(w1);
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messung> w2 = qobject_cast<Messung*>(Messfenster_Nr(2));
    ASSERT_TRUE(w2);
    // A stored window in state 0 shows no NULL button; read from a file it offers Save.
    EXPECT_FALSE(w2->CmdNullabgleich->isVisibleTo(w2));
    w2->Zustand(Zustand_Geladen);

    aktivieren(w1);
    ASSERT_EQ(G().fenster.MessFensterNr, 1);
    QTimer::singleShot(1500, w2, [w2] { aktivieren(w2); });
    ASSERT_TRUE(aufnehmen(*w1)) << meldungen().join(u'|').toStdString();
    ASSERT_EQ(G().fenster.MessFensterNr, 2) << "window 2 was not made current during the sweep";

    EXPECT_EQ(w1->pause->text(), text("Mess_Weiter"));
    EXPECT_TRUE(w1->pause->isEnabled());
    for (QPushButton* k : {w1->CmdSpeichern, w1->CmdDrucken, w1->Command1})
        EXPECT_TRUE(k->isEnabled()) << k->objectName().toStdString();
    EXPECT_FALSE(w1->start->isEnabled());
    EXPECT_FALSE(w1->CmdNullabgleich->isVisibleTo(w1));
    // The bench's entries stay off while window 1 holds its recording; activating a stored
    // window does not switch them on.
    aktivieren(w1);
    aktivieren(w2);
    for (QAction* a : {haupt->mnuOptionenPSI, haupt->mnuOptionenSettings, haupt->mnuMessungUnterdruck,
                       haupt->mnuRevisionNeu})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);
    const qsizetype abfragen = m_sim.befehle().count(QStringLiteral("CM?"));
    ticken(*w1, 3);
    EXPECT_EQ(m_sim.befehle().count(QStringLiteral("CM?")), abfragen) << "window 1 polls while it holds a recording";

    // Weiter with window 2 current asks before the recording goes; Yes stores it as recorded.
    aktivieren(w2);
    ASSERT_EQ(G().fenster.MessFensterNr, 2);
    const Messpuffer aufnahme = w1->puffer();
    const int32_t proben = w1->t_max;
    Dialoge::leeren();
    w1->reglerSetzen(QString::number(static_cast<qint64>(kRegler)));
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    w1->pause->click(); // a click without focus: window 2 stays current
    EXPECT_TRUE(gefragt("Mess_Msgbox4"));
    ASSERT_GT(w1->Messid, 0) << meldungen().join(u'|').toStdString();
    QFile datei(Messdatei_Pfad(daten, static_cast<qint64>(w1->Messid), false));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Haelt_Aufnahme(datei.readAll(), aufnahme, proben));
    ASSERT_TRUE(wiederholen());
    EXPECT_EQ(w1->propZustand, Zustand_Bereit);
    EXPECT_TRUE(wiederAbgefragt()) << "the live display does not poll again";

    // Weiter > No > Wiederholen on a second recording, window 2 current: window 1 is ready and
    // polls again, its Save off; the main window's Save stays window 2's.
    ASSERT_TRUE(aufnehmen(*w1));
    aktivieren(w2);
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    w1->pause->click();
    EXPECT_TRUE(gefragt("Mess_Msgbox4"));
    ASSERT_TRUE(wiederholen());
    EXPECT_EQ(w1->propZustand, Zustand_Bereit);
    EXPECT_EQ(w1->pause->text(), text("Mess_Messung"));
    EXPECT_FALSE(w1->CmdSpeichern->isEnabled());
    ASSERT_EQ(G().fenster.MessFensterNr, 2);
    EXPECT_TRUE(haupt->mnuFileSave->isEnabled()) << "the main window's Save is window 2's";
    EXPECT_TRUE(haupt->mnuOptionenPSI->isEnabled());
    EXPECT_TRUE(haupt->mnuOptionenSettings->isEnabled());
    EXPECT_TRUE(wiederAbgefragt()) << "the live display does not poll again";
    aktivieren(w1);
    EXPECT_FALSE(haupt->mnuFileSave->isEnabled());
}

// A new window 1 whose port another program holds has recorded nothing: Analysis, Print and
// Save are off, and so is the main window's Save once it is current, also when a stored window
// was current while it loaded (its ready state used to switch nothing then).
TEST_F(Fensterzustand, NewWindowOneWhosePortIsHeldOffersNothingToSave)
{
    ASSERT_TRUE(simulatorFuerAnlauf(100));
    haupt->show();
    Porthalter halter;
    ASSERT_TRUE(halter.halten(m_sim.pty()));
    struct Fall
    {
        const char* name;
        bool gespeichertAktuell;
    };
    const Fall faelle[] = {{"alone", false}, {"a stored window current during its load", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        QPointer<Messung> w2;
        bool imLadenAktuell = false;
        if (f.gespeichertAktuell) {
            ASSERT_TRUE(Messfenster_oeffnen());
            w2 = qobject_cast<Messung*>(Messfenster_Nr(G().fenster.MessFensterAnzahl));
            ASSERT_TRUE(w2);
            w2->Zustand(Zustand_Geladen);
            // Made current while window 1 loads (window 1 is registered once it has loaded).
            QTimer::singleShot(0, w2, [&] {
                w2->Form_Activate();
                imLadenAktuell = !Messfenster_Nr(1) && G().fenster.MessFensterNr == w2->nummer();
            });
        }
        Neue_Messung_starten(0, 0);
        QPointer<Messung> w1 = qobject_cast<Messung*>(Messfenster_Nr(1));
        ASSERT_TRUE(w1);
        EXPECT_EQ(meldungen(), QStringList{text("Mess_Msgbox8")});
        EXPECT_EQ(imLadenAktuell, f.gespeichertAktuell) << "the stored window was not current during the load";
        EXPECT_EQ(w1->propZustand, Zustand_Bereit);
        for (QPushButton* k : {w1->Command1, w1->CmdDrucken, w1->CmdSpeichern})
            EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
        EXPECT_EQ(w1->pause->text(), text("Mess_Messung"));
        aktivieren(w1);
        ASSERT_EQ(G().fenster.MessFensterNr, 1);
        EXPECT_FALSE(haupt->mnuFileSave->isEnabled());
        delete w1.data();
        delete w2.data();
        G().ablauf.MessFenster_offen = 0;
    }
}
