// The bench of window 1 lent to dialogs, against the electronics simulator: the live loop stays
// off the port while a lease is held and polls again when it ends, whichever way it ends.
#include "measure/Messplatz.h"

#include "devices/Tornavix.h"
#include "simulatorfenster_fixture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTimer>

namespace {

class MessplatzTest : public SimulatorfensterTest
{
protected:
    int abfragen() const { return static_cast<int>(m_sim.befehle().count(QStringLiteral("CM?"))); }

    /// Lets the event loop run for `ms` (the live loop's passes run meanwhile).
    static void laufenLassen(int ms)
    {
        QElapsedTimer uhr;
        uhr.start();
        waitUntil([&] { return uhr.elapsed() >= ms; }, ms + 1000);
    }
};

enum class Ende { LeiheAufgeloest, Schliessknopf, Abgebrochen, DialogZerstoert, Zurueckgegeben };

TEST_F(MessplatzTest, LeaseKeepsTheLiveLoopOffThePortAndGivesItBackOnEveryRoad)
{
    QPointer<Messung> w = liveFensterAmSimulator(200);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tvmess, -1) << meldungen().join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return abfragen() >= 3; }, 10000)) << "the live loop does not poll";
    Messplatz& platz = Messplatz_holen();
    QSignalSpy verliehen(&platz, &Messplatz::Verliehen);

    for (Ende ende :
         {Ende::LeiheAufgeloest, Ende::Schliessknopf, Ende::Abgebrochen, Ende::DialogZerstoert, Ende::Zurueckgegeben}) {
        SCOPED_TRACE(static_cast<int>(ende));
        auto* dialog = new QDialog;
        dialog->show();
        std::unique_ptr<Messplatz::Leihe> leihe = platz.ausleihen(Messplatz::Sperre::Liveanzeige, dialog);
        ASSERT_TRUE(leihe->port());
        EXPECT_TRUE(leihe->port()->isOpen());
        EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
        EXPECT_TRUE(platz.verliehen());
        const int vorher = abfragen();
        laufenLassen(600);
        EXPECT_EQ(abfragen(), vorher) << "polled while lent";

        switch (ende) {
        case Ende::LeiheAufgeloest:
            leihe.reset();
            delete dialog;
            break;
        case Ende::Schliessknopf:
            dialog->close();
            break;
        case Ende::Abgebrochen:
            dialog->reject();
            break;
        case Ende::DialogZerstoert:
            delete dialog;
            break;
        case Ende::Zurueckgegeben:
            leihe->zurueckgeben();
            leihe->zurueckgeben(); // a second return changes nothing
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return !platz.verliehen(); })) << "lease not given back";
        EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
        if (leihe) {
            EXPECT_EQ(leihe->port(), nullptr);
        }
        EXPECT_TRUE(waitUntil([&] { return abfragen() > vorher + 2; }, 10000)) << "the live loop polls no more";
        leihe.reset();
        if (ende != Ende::LeiheAufgeloest && ende != Ende::DialogZerstoert)
            delete dialog;
    }
    EXPECT_EQ(verliehen.count(), 10);

    // The calibration's lease keeps the parser off the electronics by tvmess and restores it.
    {
        auto leihe = platz.ausleihen(Messplatz::Sperre::tvmess);
        EXPECT_EQ(w->tvmess, 0);
    }
    EXPECT_EQ(w->tvmess, -1);
}

TEST_F(MessplatzTest, PressureTestPortIsRefusedWhileWindowOneHoldsIt)
{
    QPointer<Messung> w = liveFensterAmSimulator(200);
    ASSERT_TRUE(w);
    Messplatz& platz = Messplatz_holen();
    ASSERT_TRUE(platz.portGehalten());
    MessVariablen mv;
    Tornavix eigene(mv);
    Geraeteergebnis e = platz.elektronikOeffnen(eigene);
    EXPECT_FALSE(e.ok);
    EXPECT_FALSE(eigene.Com.isOpen());
    EXPECT_EQ(e.meldung.schluessel, QStringLiteral("Mess_Msgbox8"));
    EXPECT_EQ(e.meldung.art, Geraetemeldung::Art::Fehler);

    // Once window 1 has let the port go, the dialog gets one of its own on the same COM number.
    ASSERT_TRUE(waitUntil([&] { return !w->Timer2->isActive(); }));
    Fenster_entladen(w);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_FALSE(platz.portGehalten());
    EXPECT_EQ(platz.fenster(), nullptr);
    e = platz.elektronikOeffnen(eigene);
    ASSERT_TRUE(e.ok) << e.meldung.schluessel.toStdString();
    EXPECT_TRUE(eigene.Com.isOpen());
    eigene.Com.close();
}

} // namespace
