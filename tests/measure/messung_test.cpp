#include "measure/Messung.h"

#include "core/Format.h"
#include "core/Sprache.h"
#include "measure/Livewerte.h"
#include "measure/Messbefehle.h"
#include "measure/Messfensterregister.h"
#include "measure/frmNeuMessungDlg.h"
#include "messfenster_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

QPointer<Messfenster> liveFenster()
{
    Neue_Messung_starten(0, 0);
    return G().fenster.MessFenster.value(1);
}

} // namespace

using MessungSchliessen = MessfensterTest;

TEST_F(MessungSchliessen, LiveWindowRefusesFirstCloseThenClosesItself)
{
    QPointer<Messfenster> w = liveFenster();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->propZustand, 0);
    ASSERT_EQ(G().ablauf.MessFenster_offen, -1);
    ASSERT_TRUE(waitUntil([&] { return !w->Timer2->isActive(); })) << "the live loop never started";

    // First pass: the close box ends the loop and is refused.
    EXPECT_FALSE(Fenster_entladen(w));
    ASSERT_TRUE(w);
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("MDINr"));
    EXPECT_FALSE(haupt->NochmalBeenden);

    // Second pass: the loop's end unloads the window, without a question.
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(G().fenster.MessFensterNr, 0);
    EXPECT_TRUE(haupt->mnuFileNew->isEnabled());
    // A Tornavix bench goes to standby.
    EXPECT_EQ(geraet->last(), QStringLiteral("senden(SB!)"));
    // The number stays taken.
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 1);
}

// Regression: a close of window 1 while its loop was not running (the timer only polls, as in the
// first half second after it opened) was refused and nothing unloaded the window afterwards: it
// stayed open without its number until the user closed it once more.
TEST_F(MessungSchliessen, LiveWindowClosedBeforeItsLoopRunsClosesItself)
{
    QPointer<Messfenster> w = liveFenster();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Timer2->isActive()) << "the loop already runs";
    EXPECT_FALSE(Fenster_entladen(w));
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    EXPECT_EQ(G().fenster.MessFensterNr, 0);
    EXPECT_EQ(geraet->filter(QStringLiteral("senden(SB!)")).size(), 1);
}

TEST_F(MessungSchliessen, MainWindowQuitsOnlyAfterLiveWindowHasGone)
{
    QPointer<Messfenster> w = liveFenster();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return !w->Timer2->isActive(); })) << "the live loop never started";

    // The quit question comes once; window 1 refuses and asks for a second close.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    EXPECT_FALSE(haupt->close());
    EXPECT_TRUE(haupt->NochmalBeenden);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));

    // The second close asks nothing.
    EXPECT_TRUE(haupt->close());
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("System_Msgbox2"))});
}

TEST_F(MessungSchliessen, UnsavedRecordingAsksBeforeClosing)
{
    QPointer<Messfenster> w = liveFenster();
    ASSERT_TRUE(w);
    w->Zustand(-1);
    ASSERT_EQ(w->propZustand, -1);
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);
    EXPECT_TRUE(haupt->mnuFileSave->isEnabled());

    // Yes, but nothing is saved: the window stays window 1, its loop and number untouched.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    EXPECT_FALSE(Fenster_entladen(w));
    ASSERT_TRUE(w);
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    const auto& frage = Dialoge::aufrufe().front();
    EXPECT_EQ(frage.text, Sprachtext(QStringLiteral("Mess_Msgbox6")));
    EXPECT_EQ(frage.knoepfe, Dialoge::Knoepfe::YesNo);
    EXPECT_EQ(frage.symbol, Dialoge::Symbol::Frage);
    EXPECT_EQ(G().ablauf.MessFenster_offen, -1);
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_EQ(w->propZustand, -1);

    // No: the recording is let go and the window closes.
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    EXPECT_TRUE(Fenster_entladen(w));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox6"))});
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
}

TEST_F(MessungSchliessen, ClosingStoredWindowAlsoClosesLiveWindow)
{
    QPointer<Messfenster> w1 = liveFenster();
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messfenster> w2 = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w1 && w2);
    w2->Zustand(2);
    EXPECT_TRUE(Fenster_entladen(w2));
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    ASSERT_TRUE(waitUntil([&] { return w1.isNull() && w2.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty());
}

TEST_F(MessfensterTest, LiveWindowSetsUpItsBench)
{
    struct Fall
    {
        const char* name;
        int banktyp;
        const char* bankbez; // nullptr: no row
        bool portOffen;
        const char* vInfo;
        QStringList aufrufe;
    };
    const Fall faelle[] = {
        {"converter, drive bench in other letter case", 0, "Halle 2 TALVEX bench neu", false, "CDPos.",
         {"Port_init", "Ausgang_setzen(1)"}},
        {"converter, other bench", 0, "Werkbank", false, "", {"Port_init", "Ausgang_setzen(1)"}},
        {"converter without a bench row", 0, nullptr, false, "", {"Port_init", "Ausgang_setzen(1)"}},
        {"Tornavix, port opens", 1, "Talvex Bench", true, "Vol.", {"ComportInit", "TVinit"}},
        {"Tornavix, port does not open", 1, nullptr, false, "Vol.", {"ComportInit"}},
        {"no bench", 2, nullptr, false, "", {}},
    };
    int bank = 1;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        einstellungen(f.banktyp);
        G().cfg.BankID = ++bank;
        if (f.bankbez)
            sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez) VALUES (?, ?)"),
                {bank, QString::fromLatin1(f.bankbez)});
        portOffen = f.portOffen;
        geraet->clear();
        G().ablauf.MessFenster_offen = 0;
        G().fenster.Langzeitmodus = 0;
        delete G().fenster.MessFenster.value(1).data();

        Neue_Messung_starten(0, 0);
        Messfenster* w = G().fenster.MessFenster.value(1);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->vInfo, QString::fromLatin1(f.vInfo));
        // The stand-in electronics never report ready.
        EXPECT_EQ(w->tvmess, 0);
        QStringList erwartet = f.aufrufe;
        EXPECT_EQ(*geraet, erwartet);
    }
}

// Equal calibration voltages make a channel read 0 at every voltage; the live window on a
// converter bench says so when it sets up its bench, and the channel still reads 0.
TEST_F(MessfensterTest, ConverterBenchReportsUnusableCalibration)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    einstellungen(0, QStringLiteral("[Kalib]\nt1=5\nt2=5\n"));
    G().cfg.Banktyp = 0;
    spannung = {6.0, 0.088, 1.885};
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_EQ(meldungen().front(), Sprachtext(QStringLiteral("Kalib_Fehler")).arg(QStringLiteral("1")));
    EXPECT_EQ(Kanalwert(1, 0, 6.0, 0.f), 0.f);

    // With a usable calibration nothing is said.
    Dialoge::leeren();
    G().ablauf.MessFenster_offen = 0;
    delete w;
    einstellungen(0);
    Neue_Messung_starten(0, 0);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

// Regression: a channel whose calibration voltages are equal showed "0.0" mbar as if measured
// whenever the settings had been read again after the load (a return to the ready state, a zero
// adjust); only the load said anything. Every reading now leaves its value labels empty, with
// the reason as tool tip, and a usable calibration read later brings the values back.
TEST_F(MessfensterTest, UnusableCalibrationShowsNoPressureAfterEveryReading)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    const QString gut = QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                       "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n");
    const auto schreiben = [&](const QString& kalib) {
        einstellungen(0, kalib);
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=60")); // short sweeps
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
    };
    schreiben(gut);
    spannung = {4.847, 6.021, 0.0};
    auto* w = qobject_cast<Messung*>(liveFenster().data());
    ASSERT_TRUE(w);
    haupt->show();
    const QString minus10 = Format(-10.0, QStringLiteral("#0.0"));
    const QString mittel = Format(9.4, QStringLiteral("#0.0"));
    // Waits for a sweep to end after now: the middle pressure's maximum is written at each end.
    const auto sweepEnde = [&] {
        w->Mio->clear();
        return waitUntil([&] { return !w->Mio->text().isEmpty(); }, 10000);
    };
    ASSERT_TRUE(sweepEnde()) << "no sweep ended";
    ASSERT_EQ(w->Atem->text(), minus10);
    ASSERT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // Channel 1 broken in the settings, read again by the return to the ready state.
    schreiben(QString(gut).replace(QStringLiteral("t2=6.463"), QStringLiteral("t2=4.847")));
    const QString grund = Sprachtext(QStringLiteral("Kalib_Fehler")).arg(1);
    G().fenster.MessFensterNr = 1;
    w->Zustand(0);
    const auto kanal1Leer = [&] {
        for (QLabel* l : {w->Atem, w->AtO, w->ATU}) {
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString() << ": " << l->text().toStdString();
            EXPECT_EQ(l->toolTip(), grund) << l->objectName().toStdString();
        }
    };
    kanal1Leer();
    EXPECT_EQ(meldungen(), QStringList{grund});
    ASSERT_TRUE(sweepEnde());
    ASSERT_TRUE(sweepEnde());
    kanal1Leer();
    EXPECT_EQ(w->Mittel->text(), mittel) << "the other channels go on";
    EXPECT_TRUE(w->Mittel->toolTip().isEmpty());
    if (const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR"); !bilder.isEmpty())
        w->grab().save(QDir(bilder).filePath(QStringLiteral("Messung_Kalibrierfehler_EN.png")));

    // Reading it again, or a zero adjust, which keeps the voltages equal: still no pressure, and
    // the same fault is not reported again.
    w->Zustand(0);
    ASSERT_TRUE(w->CmdNullabgleich->isVisible());
    QTest::mouseClick(w->CmdNullabgleich, Qt::LeftButton);
    ASSERT_TRUE(sweepEnde());
    kanal1Leer();
    EXPECT_EQ(meldungen(), QStringList{grund});

    // A usable calibration read later: the values come back without a word.
    schreiben(gut);
    w->Zustand(0);
    EXPECT_TRUE(w->Atem->toolTip().isEmpty());
    ASSERT_TRUE(sweepEnde());
    EXPECT_EQ(w->Atem->text(), minus10);
    EXPECT_EQ(meldungen(), QStringList{grund});
}

// Regression: a refused sample period was reported twice when window 1 opened (the load and
// its ready state both read the settings) and again at every return to the ready state.
TEST_F(MessfensterTest, RefusedSamplePeriodIsReportedOnce)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("sr=1"), QStringLiteral("sr=0")).remove(u'\r'));
    auto* w = qobject_cast<Messung*>(liveFenster().data());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->sr, 1);
    const QString text = Sprachtext(QStringLiteral("Mess_Abtastrate_ungueltig")) + QStringLiteral(" (sr=0)");
    EXPECT_EQ(meldungen(), QStringList{text});
    G().fenster.MessFensterNr = 1;
    w->Zustand(0);
    EXPECT_EQ(meldungen(), QStringList{text});
}

// Regression: a sweep length of two thousand million ms in the settings made the window
// allocate tens of gigabytes for its buffers. It is refused like a refused sample period.
TEST_F(MessfensterTest, SweepLengthBeyondTheLimitIsRefusedAndReportedOnce)
{
    G().cfg.Sprache = QStringLiteral("EN ");
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    ASSERT_TRUE(ini.contains(QStringLiteral("iv=12000")));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"),
                   ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=2000000000")).remove(u'\r'));
    auto* w = qobject_cast<Messung*>(liveFenster().data());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->iv, 12000);
    const QString text = Sprachtext(QStringLiteral("Mess_Messdauer_ungueltig")) + QStringLiteral(" (iv=2000000000)");
    EXPECT_FALSE(Sprachtext(QStringLiteral("Mess_Messdauer_ungueltig")).isEmpty());
    EXPECT_EQ(meldungen(), QStringList{text});
    G().fenster.MessFensterNr = 1;
    w->Zustand(0);
    EXPECT_EQ(meldungen(), QStringList{text});
}

TEST_F(MessfensterTest, StoredWindowLeavesTheBenchAlone)
{
    // Its caption is in the user's language (it was English in the German program).
    G().cfg.Sprache = QStringLiteral("DE ");
    ASSERT_TRUE(Messfenster_oeffnen());
    Messfenster* w = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(geraet->isEmpty());
    EXPECT_TRUE(w->vInfo.isEmpty());
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("2"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Messung 2 (gespeichert)"));
}

TEST_F(MessfensterTest, NewWindowWithoutMessungSectionUsesDefaults)
{
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), QStringLiteral("[AD]\nTyp=0\n"));
    G().cfg.Banktyp = 0;
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->iv, 12000);
    EXPECT_EQ(w->tiv, 2400);
    EXPECT_EQ(w->sr, 1);
    EXPECT_EQ(w->imax, 12000);
    EXPECT_EQ(w->atd, -1);
    EXPECT_EQ(w->mit, -1);
    EXPECT_EQ(w->tem, 0);
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("High Pressure"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("bar"));
    EXPECT_GE(w->puffer().obergrenze(), 12010);
}

TEST_F(MessfensterTest, PsiDisplaySwitchesUnitLabels)
{
    haupt->mnuOptionenPSI->setChecked(true);
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(G().cfg.Einheitenfaktor, 14.5038f);
    EXPECT_EQ(QStringList({w->Label4->text(), w->Label7->text(), w->Label11->text(), w->Label8->text()}),
              QStringList({"mpsi", "mpsi", "psi", "psi"}));
}

TEST_F(MessfensterTest, ActivatingStoredWindowMakesItCurrentAndMirrorsButtons)
{
    Neue_Messung_starten(0, 0);
    ASSERT_TRUE(Messfenster_oeffnen());
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messfenster> w1 = G().fenster.MessFenster.value(1);
    QPointer<Messfenster> w3 = G().fenster.MessFenster.value(3);
    ASSERT_TRUE(w1 && w3);
    w3->Zustand(2);
    Fenster_aktivieren(w1);
    EXPECT_EQ(G().fenster.MessFensterNr, 1);
    EXPECT_FALSE(haupt->mnuFileSave->isEnabled());
    Fenster_aktivieren(w3);
    EXPECT_EQ(G().fenster.MessFensterNr, 3);
    EXPECT_TRUE(haupt->mnuFileSave->isEnabled());
    EXPECT_TRUE(haupt->mnuFilePrint->isEnabled());
    EXPECT_TRUE(haupt->mnuMessungDetailanalyse->isEnabled());
}

TEST_F(MessfensterTest, BuffersPassAsIndependentCopies)
{
    ASSERT_TRUE(Messfenster_oeffnen());
    Messfenster* w = G().fenster.MessFenster.value(2);
    Messpuffer p;
    w->Messpuffer_uebergeben(p);
    const Messpuffer vorher = p;
    p.a[1] = 42;
    Messpuffer zurueck;
    w->Messpuffer_uebergeben(zurueck);
    EXPECT_EQ(zurueck, vorher);

    // Arrays of another length are taken as they are; imax stays.
    const int32_t imax = w->imax;
    Messpuffer kurz;
    kurz.dimensionieren(50);
    kurz.c[50] = 1.5f;
    w->Messpuffer_uebernehmen(kurz);
    w->Messpuffer_uebergeben(zurueck);
    EXPECT_EQ(zurueck, kurz);
    EXPECT_EQ(w->imax, imax);

    // Clearing with that imax would write past the buffers: refused with a message.
    Dialoge::leeren();
    w->buffer_init();
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Puffer_zu_klein"))});
    w->Messpuffer_uebergeben(zurueck);
    EXPECT_EQ(zurueck.c[50], 1.5f);
}

TEST_F(MessfensterTest, NewMeasurementEntryOpensTheDialogWhoseStartOpensLiveWindow)
{
    sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (5, 'Hersteller')"));
    sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (77, 'Typ 77', 5)"));
    Messbefehle_anbinden(*haupt);
    G().benutzer.Rechte = QStringLiteral("#6#");
    G().fenster.Langzeitmodus = -1;
    haupt->mnuFileNewNeu->trigger();
    EXPECT_EQ(G().fenster.Langzeitmodus, 0);
    QPointer<frmNeuMessungDlg> dialog = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog) << "New opens the new-measurement dialog";
    EXPECT_FALSE(G().fenster.MessFenster.value(1)) << "window 1 waits for Start";
    dialog->ComOEM->setEditText(QStringLiteral("Hersteller"));
    ASSERT_EQ(dialog->ComRegulator->currentText(), QStringLiteral("Typ 77"));
    QTest::mouseClick(dialog->SmdSelect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    QPointer<Messfenster> w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_EQ(w->windowTitle(), Sprachtext(QStringLiteral("Mess_Fenstertitel")));
    EXPECT_EQ(G().ablauf.MessFenster_offen, -1);
    EXPECT_EQ(haupt->mdi->subWindowList().size(), 1);
    EXPECT_FALSE(haupt->mnuFileNew->isEnabled());
    EXPECT_TRUE(haupt->mnuOptionenSettings->isEnabled());

    // Without right 6 the entry still sets the family, but opens nothing more.
    G().benutzer.Rechte = QStringLiteral("#3#");
    Dialoge::leeren();
    haupt->mnuFileNewNeuLz->trigger();
    EXPECT_EQ(G().fenster.Langzeitmodus, -1);
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, 0);
}

TEST_F(MessfensterTest, IvlAendernRedimensionsBuffersOrRefuses)
{
    ASSERT_TRUE(Messfenster_oeffnen());
    Messfenster* w = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w);
    w->t = 7;
    QString ivl = QStringLiteral("10000"), srate = QStringLiteral("3"), mwl;
    w->ivl_aendern(ivl, mwl, srate);
    EXPECT_EQ(mwl, MWL_text(10000.0 / 3));
    EXPECT_EQ(w->iv, 10000);
    EXPECT_EQ(w->sr, 3);
    EXPECT_EQ(w->imax, 3333);
    EXPECT_EQ(w->t, 0);
    Messpuffer p;
    w->Messpuffer_uebergeben(p);
    EXPECT_EQ(p.obergrenze(), 3333);
    EXPECT_TRUE(p.einheitlich());
    EXPECT_TRUE(meldungen().isEmpty());

    // A period that rounds to 0 ms: the message, the new sweep length, nothing else.
    ivl = QStringLiteral("12000");
    srate = QStringLiteral("0.4");
    mwl.clear();
    w->ivl_aendern(ivl, mwl, srate);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Opt_Msgbox3"))});
    EXPECT_EQ(w->iv, 12000);
    EXPECT_EQ(w->sr, 3);
    EXPECT_EQ(w->imax, 3333);
    EXPECT_TRUE(mwl.isEmpty());
}

TEST_F(MessfensterTest, ZustandSwitchesTheLiveWindowWhicheverWindowIsCurrent)
{
    Neue_Messung_starten(0, 0);
    Messung* w1 = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(Messfenster_oeffnen());
    Messfenster* w2 = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w1 && w2);

    // Window 2 is current: window 1's recorded state switches its buttons, the bench's entries
    // and the live loop; the main window's Save stays window 2's.
    ASSERT_EQ(G().fenster.MessFensterNr, 2);
    haupt->mnuFileSave->setEnabled(false);
    w1->Zustand(-1);
    EXPECT_EQ(w1->propZustand, -1);
    EXPECT_FALSE(w1->start->isEnabled());
    EXPECT_TRUE(w1->CmdSpeichern->isEnabled());
    EXPECT_FALSE(haupt->mnuFileSave->isEnabled());
    EXPECT_FALSE(haupt->mnuOptionenSettings->isEnabled());
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);

    // Window 1 current: the recorded state switches buttons, menus and the live loop.
    G().fenster.MessFensterNr = 1;
    w1->Zustand(-1);
    EXPECT_FALSE(w1->start->isEnabled());
    EXPECT_TRUE(w1->CmdSpeichern->isEnabled());
    EXPECT_TRUE(w1->Command1->isEnabled());
    EXPECT_TRUE(w1->CmdDrucken->isEnabled());
    EXPECT_FALSE(w1->CmdNullabgleich->isVisibleTo(w1));
    EXPECT_EQ(w1->pause->text(), Sprachtext(QStringLiteral("Mess_Weiter")));
    EXPECT_FALSE(haupt->mnuOptionenSettings->isEnabled());
    EXPECT_FALSE(haupt->mnuOptionenPSI->isEnabled());
    EXPECT_TRUE(haupt->mnuFileSave->isEnabled());
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);

    // States 2 and 3: 2 forgets the stored id, 3 keeps it; both stop Measure and Breathing.
    for (int16_t z : {2, 3}) {
        SCOPED_TRACE(z);
        w2->Messid = 42;
        w2->Zustand(z);
        EXPECT_EQ(w2->propZustand, z);
        EXPECT_EQ(w2->Messid, z == 2 ? 0 : 42);
        auto* m2 = qobject_cast<Messung*>(w2);
        EXPECT_FALSE(m2->start->isEnabled());
        EXPECT_FALSE(m2->pause->isEnabled());
        EXPECT_TRUE(m2->CmdSpeichern->isEnabled());
    }
}

// The live loop samples the bench and shows the values; at the end of each sweep the labels
// show its extremes, red where a limit is broken.
TEST_F(MessfensterTest, LiveLoopShowsCalibratedValuesAndColoursBrokenLimits)
{
    // A 60-ms sweep on the converter bench with the shipped calibration: 4.847 V is -10 mbar
    // on channel 1, 6.021 V is 9.4 bar on channel 2.
    einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                    "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"));
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    ini.replace(QStringLiteral("iv=12000"), QStringLiteral("iv=60"));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
    spannung = {4.847, 6.021, 0.0};

    auto* w = qobject_cast<Messung*>(liveFenster().data());
    ASSERT_TRUE(w);
    w->a_min = -12;
    w->a_max = -11; // the sweep's maximum of -10 mbar breaks it
    w->b_min = 9;
    w->b_max = 10;
    ASSERT_TRUE(waitUntil([&] { return !w->AtO->text().isEmpty(); }, 10000)) << "no sweep ended";
    EXPECT_EQ(w->Atem->text(), Format(-10.0, QStringLiteral("#0.0")));
    EXPECT_EQ(w->Mittel->text(), Format(9.4, QStringLiteral("#0.0")));
    EXPECT_EQ(w->AtO->text(), Format(-10.0, QStringLiteral("#0.0")));
    EXPECT_EQ(w->Miu->text(), Format(9.4, QStringLiteral("#0.0")));
    EXPECT_EQ(w->AtO->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w->ATU->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(w->Mio->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_LE(w->t, w->puffer().obergrenze());
}

TEST_F(MessfensterTest, NewMeasurementTakesTheLimitLinesOfItsType)
{
    einstellungen(2, QStringLiteral("[Messung]\nb_min=8\nb_max=12\n"));
    sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (5, 'Hersteller')"));
    sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (77, 'Typ 77', 5)"));
    sql(QStringLiteral("INSERT INTO Grenzwerte (typid, Paramid, grenzwertmin, grenzwertmax) VALUES (77, 1, -3, 4)"));
    G().cfg.Default_b_min = 8;
    G().cfg.Default_b_max = 12;
    Neue_Messung_starten(77, 0);
    Messfenster* w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(w->a_min, -3);
    EXPECT_FLOAT_EQ(w->a_max, 4);
    EXPECT_FLOAT_EQ(w->b_min, 8) << "the type has no middle-pressure limits: the settings' defaults";
    EXPECT_FLOAT_EQ(w->b_max, 12);
}
