// Window 1 holding an unsaved recording is closed with another window (the stored window's close,
// or a quit) and asks whether to save: Yes without a regulator opens the register and keeps the
// window. It stays window 1 as before, and the regulator taken over in the register reaches it,
// whatever window is current; No closes it and stores nothing.
#include "anlauf_fixture.h"

#include "app/Anbindung.h"
#include "core/Hauptfenster.h"
#include "core/Messbilder.h"
#include "measure/Messung.h"
#include "regulators/frmRegulators.h"
#include "support/Kanalwahl.h"
#include "support/Testbufferdatei.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace {

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

/// How the close of window 1 begins.
enum class Weg {
    Systemmenue,      // the stored window, opened after the recording, closed by its system menu's Close
    Schliessfeld,     // the same closed by its close box
    BeendenVorher,    // Quit, the stored row opened before the recording: the stored window is asked first
    BeendenNachher,   // Quit, the stored row opened after the recording and in front: window 1 is asked first
};

/// Which register's take-over hands the regulator over.
enum class Quelle {
    Frage,            // the register that the close question's save opened
    EigenesSpeichern, // window 1 activated, its own Save
    Knopf,            // window 1 activated, its "..." (after Weiter asked about the recording)
};

struct Fall
{
    const char* name;
    Weg weg;
    Quelle quelle = Quelle::Frage;
};

std::string fallname(const ::testing::TestParamInfo<Fall>& i)
{
    return i.param.name;
}

} // namespace

// Window 1 on the simulated electronics, the whole program's commands, a stored measurement of
// regulator SN-2 with its buffer file, and a second regulator SN-3 for the register.
class Schliessfrage : public AnlaufAmSimulator
{
protected:
    static constexpr double kGespeichert = 123456000010.0;

    void SetUp() override
    {
        AnlaufAmSimulator::SetUp();
        Subsysteme_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#13#");
        zweiterRegler();
        QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS"),
                    Messdatei_Pfad(daten, static_cast<qint64>(kGespeichert), true));
        ASSERT_TRUE(simulatorFuerAnlauf(100));
        haupt->resize(1280, 1024);
        haupt->show();
    }

    void TearDown() override
    {
        delete frmRegulators_offen();
        AnlaufAmSimulator::TearDown();
    }

    /// Window 1 with an unsaved recording and the stored window, opened in the road's order;
    /// false when either is missing.
    bool fensterOeffnen(Weg weg)
    {
        if (weg == Weg::BeendenVorher && !gespeichertOeffnen())
            return false;
        Neue_Messung_starten(0, 0);
        w1 = qobject_cast<Messung*>(Messfenster_Nr(1));
        if (!w1 || !aufnehmen(*w1))
            return false;
        aufnahme = w1->puffer();
        proben = w1->t_max;
        return weg == Weg::BeendenVorher || gespeichertOeffnen();
    }

    bool gespeichertOeffnen()
    {
        Messung_laden(kGespeichert);
        gespeichert = Messfenster_Nr(G().fenster.MessFensterAnzahl);
        return gespeichert && gespeichert->Messid == kGespeichert;
    }

    /// Begins the road's close of window 1 with the save question answered `antwort`; for a
    /// quit, the quit question answered Yes.
    void schliessen(Weg weg, Dialoge::Antwort antwort)
    {
        Dialoge::leeren();
        switch (weg) {
        case Weg::Systemmenue: {
            auto* sub = qobject_cast<QMdiSubWindow*>(gespeichert->parentWidget());
            ASSERT_TRUE(sub && sub->systemMenu());
            Dialoge::naechsteAntwort(antwort);
            // Close is the last entry of the frame's system menu.
            sub->systemMenu()->actions().constLast()->trigger();
            break;
        }
        case Weg::Schliessfeld:
            Dialoge::naechsteAntwort(antwort);
            Fenster_entladen(gespeichert);
            break;
        case Weg::BeendenVorher:
        case Weg::BeendenNachher:
            Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
            Dialoge::naechsteAntwort(antwort);
            haupt->Eintrag(QStringLiteral("mnuFileExit"))->trigger();
            break;
        }
    }

    /// The measurement windows in the main window's area.
    int messfenster() const
    {
        int n = 0;
        for (QMdiSubWindow* sub : haupt->mdiBereich()->subWindowList())
            n += qobject_cast<Messfenster*>(sub->widget()) ? 1 : 0;
        return n;
    }

    qint64 zeilen(const char* bedingung = "1 = 1")
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        return sqlWert(db, QStringLiteral("select count(*) from Messung where ") + QLatin1String(bedingung)).toLongLong();
    }

    QPointer<Messung> w1;
    QPointer<Messfenster> gespeichert;
    Messpuffer aufnahme;
    int32_t proben = 0;
    Kanalwahl m_picker{{0, 1}};
};

class SchliessfrageJa : public Schliessfrage, public ::testing::WithParamInterface<Fall>
{
};

// The stored window's close (or the quit) ended the live loop and cleared the flag that says
// window 1 is open; window 1's save then stored nothing and refused its close, but the flag stayed
// clear and its timer off. The take-over then made a new window 1 in its place, which could not
// open the port the recording window held; and with the stored window current, the regulator
// went into the stored window, whose Save offered to move its stored row to that regulator.
TEST_P(SchliessfrageJa, RegulatorAskedForReachesTheRecordingWindow)
{
    const Fall& f = GetParam();
    ASSERT_TRUE(fensterOeffnen(f.weg)) << meldungen().join(u'|').toStdString();
    const int anzahl = G().fenster.MessFensterAnzahl;
    const bool beenden = f.weg == Weg::BeendenVorher || f.weg == Weg::BeendenNachher;
    const bool gespeichertBleibt = f.weg == Weg::BeendenNachher;
    schliessen(f.weg, Dialoge::Antwort::Yes);
    ASSERT_TRUE(waitUntil([] { return frmRegulators_offen() != nullptr; }, 10000)) << meldungen().join(u'|').toStdString();
    QStringList gefragt;
    if (beenden)
        gefragt << text("System_Msgbox2");
    gefragt << text("Mess_Msgbox6") << text("Mess_Msgbox2");
    EXPECT_EQ(meldungen(), gefragt);
    ASSERT_TRUE(w1);
    ASSERT_TRUE(waitUntil([&] { return gespeichertBleibt || gespeichert.isNull(); })) << "the stored window stayed";
    ASSERT_EQ(gespeichert.isNull(), !gespeichertBleibt);

    // Window 1 as before the stored window went: its flag, its timer, New and Ctrl+N off.
    EXPECT_EQ(G().ablauf.MessFenster_offen, -1);
    EXPECT_TRUE(w1->Timer2->isActive());
    EXPECT_EQ(w1->nummer(), 1);
    EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
    EXPECT_FALSE(haupt->Eintrag(QStringLiteral("mnuFileNew"))->isEnabled());
    EXPECT_FALSE(haupt->TbarButton(1)->isEnabled());
    haupt->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == haupt.get(); }));
    QTest::keyClick(haupt.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::activeModalWidget()) << "Ctrl+N opened the new-measurement dialog";
    EXPECT_TRUE(haupt->isVisible());

    if (f.quelle != Quelle::Frage) {
        delete frmRegulators_offen();
        if (f.quelle == Quelle::Knopf) {
            // Weiter asks about the recording; its save opens the register again and keeps it.
            Dialoge::leeren();
            Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
            w1->pause->click();
            EXPECT_EQ(meldungen(), (QStringList{text("Mess_Msgbox4"), text("Mess_Msgbox2")}));
            EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
            delete frmRegulators_offen();
        }
        Fenster_aktivieren(w1);
        ASSERT_EQ(G().fenster.MessFensterNr, 1);
        QTest::mouseClick(f.quelle == Quelle::Knopf ? static_cast<QAbstractButton*>(w1->CmdRegler)
                                                     : static_cast<QAbstractButton*>(w1->CmdSpeichern),
                          Qt::LeftButton);
        ASSERT_TRUE(frmRegulators_offen());
    }
    const int16_t aktuell = G().fenster.MessFensterNr;
    QWidget* vorne = vorn();
    Dialoge::leeren();
    zweitenUebernehmen(*w1);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(meldungen(), QStringList()) << "the take-over told of a port error";
    EXPECT_EQ(Messfenster_Nr(1), w1.data());
    EXPECT_EQ(G().fenster.MessFensterAnzahl, anzahl);
    EXPECT_EQ(messfenster(), gespeichertBleibt ? 2 : 1) << "another measurement window came up";
    EXPECT_EQ(G().fenster.MessFensterNr, aktuell);
    EXPECT_EQ(vorn(), vorne);
    EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
    if (gespeichertBleibt) {
        EXPECT_EQ(gespeichert->regler(), QString::number(static_cast<qint64>(kRegler)));
        EXPECT_EQ(gespeichert->txtRegSerienNr->text(), QStringLiteral("SN-2"));
    }
    EXPECT_EQ(zeilen("GeraeteID = 123456000002 and MessID = 123456000010"), 1) << "the stored row was moved";

    // The recording window's Save stores the recording with the regulator taken over.
    Dialoge::leeren();
    QTest::mouseClick(w1->CmdSpeichern, Qt::LeftButton);
    ASSERT_GT(w1->Messid, 0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(zeilen("GeraeteID = 123456000003"), 1);
    QFile datei(Messdatei_Pfad(daten, static_cast<qint64>(w1->Messid), false));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Haelt_Aufnahme(datei.readAll(), aufnahme, proben));

    // Weiter brings the live display back; the electronics answer.
    Dialoge::leeren();
    w1->pause->click();
    QPointer<frmNeuMessungDlg> d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    QTest::mouseClick(d->CmdAbbrechen, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(w1->propZustand, Zustand_Bereit);
    EXPECT_TRUE(wiederAbgefragt()) << "the live display does not poll again";
    EXPECT_EQ(meldungen(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Wege, SchliessfrageJa,
                         ::testing::Values(Fall{"SystemMenuClose", Weg::Systemmenue},
                                           Fall{"CloseBox", Weg::Schliessfeld},
                                           Fall{"QuitStoredOpenedFirst", Weg::BeendenVorher},
                                           Fall{"QuitStoredOpenedLastInFront", Weg::BeendenNachher},
                                           Fall{"SystemMenuCloseThenOwnSave", Weg::Systemmenue, Quelle::EigenesSpeichern},
                                           Fall{"QuitStoredOpenedFirstThenRegulatorButton", Weg::BeendenVorher,
                                                Quelle::Knopf}),
                         fallname);

class SchliessfrageNein : public Schliessfrage, public ::testing::WithParamInterface<Fall>
{
};

// No to the save question still closes window 1 on every road and drops the recording: it sends
// its standby and gives its port up, nothing is stored, and a quit goes on to its end.
TEST_P(SchliessfrageNein, NoClosesWindowOneAndStoresNothing)
{
    const Fall& f = GetParam();
    ASSERT_TRUE(fensterOeffnen(f.weg)) << meldungen().join(u'|').toStdString();
    const qint64 vorher = zeilen();
    QSignalSpy ende(haupt.get(), &frmMain::programmEnde);
    schliessen(f.weg, Dialoge::Antwort::No);
    ASSERT_TRUE(waitUntil([&] { return w1.isNull(); }, 10000)) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(meldungen().contains(text("Mess_Msgbox6")));
    EXPECT_FALSE(frmRegulators_offen());
    EXPECT_EQ(zeilen(), vorher);
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    EXPECT_TRUE(standbyGesendet());
    const bool beenden = f.weg == Weg::BeendenVorher || f.weg == Weg::BeendenNachher;
    EXPECT_EQ(ende.count(), beenden ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Wege, SchliessfrageNein,
                         ::testing::Values(Fall{"SystemMenuClose", Weg::Systemmenue}, Fall{"CloseBox", Weg::Schliessfeld},
                                           Fall{"QuitStoredOpenedFirst", Weg::BeendenVorher},
                                           Fall{"QuitStoredOpenedLastInFront", Weg::BeendenNachher}),
                         fallname);
