/*
 * Tests how a measurement window switches its own buttons, the main window's menu entries and the
 * global live-loop flags per state, and how its Comments, Print, Zero-adjust, Regulator and Save
 * buttons act. Each test opens window 1 with Neue_Messung_starten, and window 2 with
 * Messfenster_oeffnen where needed, then calls Zustand or clicks with QTest. Hooks in
 * Nachbardienste::registriert() are replaced by lambdas that record their calls, so analysis,
 * print preview, regulator register, storing and the panel result are observed without their real
 * windows. G() is global, so whatever one table row or case leaves there is what the next one
 * starts from.
 */
#include "measure/Messung.h"

#include "core/Analyseanzeige.h"
#include "core/Einstellungsdatei.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "messfenster_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// An analysis window that shows the work it is given.
class Analyseattrappe final : public QWidget, public Analyseanzeige
{
public:
    // Moves the given work into the public field that Atemarbeit_gezeigt returns, so a test can
    // change what the window shows by writing to arbeit afterwards.
    explicit Analyseattrappe(Arbeit a)
        : arbeit(std::move(a))
    {
    }
    // Returns the field as it is at the time of the call, so the second print in the print test
    // sees a total of "2,5" set after the window was made.
    Arbeit Atemarbeit_gezeigt() const override { return arbeit; }
    Arbeit arbeit;
};

// Casts the register entry to Messung; the result is null when no such window is registered, so
// each caller asserts on it before use.
Messung* fenster(int nr)
{
    return qobject_cast<Messung*>(G().fenster.MessFenster.value(nr).data());
}

} // namespace

// The main window is shown, so that the measurement windows in it are and take clicks.
class MessungZustand : public MessfensterTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, since haupt is used right after it.
        MessfensterTest::SetUp();
        haupt->show();
    }
};

// Buttons and main-window entries per state; a row leaves out (nullopt) what its state does not touch.
TEST_F(MessungZustand, StateTableSwitchesButtonsAndMenus)
{
    // Settings are written before the standard comment and before any window opens, so both read
    // them.
    einstellungen(0);
    // The stored standard comment separates its lines with a backslash and slash; the ready row
    // expects it back as the two lines "Dichtheit ok" and "Sichtpruefung ok".
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("St"), QStringLiteral("Dichtheit ok\\/Sichtpruefung ok"));
    Neue_Messung_starten(0, 0);
    // Opens window 2, which the later block treats as read from a file.
    ASSERT_TRUE(Messfenster_oeffnen());
    Messung* w1 = fenster(1);
    Messung* w2 = fenster(2);
    ASSERT_TRUE(w1 && w2);

    using O = std::optional<bool>;
    // One expected outcome per state: the plain bools are always compared, the optional fields and
    // pauseText only when set.
    struct Zeile
    {
        const char* name;
        int fenster;
        int16_t zustand;
        bool start, pause, analyse, drucken, speichern, regler;
        O nullabgleich;
        const char* pauseText; // key of the Measure caption; nullptr: not set by this state
        O mnuRevisionNeu, mnuOptionenSettings, mnuOptionenKalibrierung, mnuOptionenPSI;
        O schleife; // live loop flags on (-1) or off
        O messidBleibt;
    };
    // The order matters because rows share G() and the windows: "ready" follows "recorded" on
    // window 1 and turns the loop on, and the two loaded rows then check that window 2 leaves that
    // loop flag as it found it.
    const Zeile zeilen[] = {
        {"recorded", 1, Zustand_Gemessen, false, true, true, true, true, true, false, "Mess_Weiter",
         false, false, false, false, false, {}},
        {"ready", 1, Zustand_Bereit, true, true, false, false, false, true, true, "Mess_Messung",
         true, true, true, true, true, false},
        {"loaded", 2, Zustand_Geladen, false, false, true, true, true, true, {}, nullptr,
         {}, {}, {}, {}, {}, false},
        {"loaded after a channel choice", 2, Zustand_Geladen_Auswahl, false, false, true, true, true, true, {}, nullptr,
         {}, {}, {}, {}, {}, true},
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.name);
        Messung* w = z.fenster == 1 ? w1 : w2;
        // Makes the row's window current, since the main window's Analysis, Print and Save entries
        // mirror the current window.
        G().fenster.MessFensterNr = static_cast<int16_t>(z.fenster);
        // Messid and the comment are set to known values before each call, so the checks below
        // show whether Zustand kept 42 or cleared it to 0, and kept "typed" or replaced it.
        w->Messid = 42;
        w->txtBemerkungen->setPlainText(QStringLiteral("typed"));
        // Taken before Zustand, because rows without a schleife value must leave the loop flag
        // unchanged.
        const bool schleifeVorher = G().ablauf.Messschleife_aktiv != 0;
        w->Zustand(z.zustand);

        EXPECT_EQ(w->propZustand, z.zustand);
        EXPECT_EQ(w->start->isEnabled(), z.start);
        EXPECT_EQ(w->pause->isEnabled(), z.pause);
        EXPECT_EQ(w->Command1->isEnabled(), z.analyse);
        EXPECT_EQ(w->CmdDrucken->isEnabled(), z.drucken);
        EXPECT_EQ(w->CmdSpeichern->isEnabled(), z.speichern);
        EXPECT_EQ(w->CmdRegler->isEnabled(), z.regler);
        // The main window mirrors Analysis, Print and Save.
        EXPECT_EQ(haupt->mnuMessungDetailanalyse->isEnabled(), z.analyse);
        EXPECT_EQ(haupt->mnuFilePrint->isEnabled(), z.drucken);
        EXPECT_EQ(haupt->mnuFileSave->isEnabled(), z.speichern);
        if (z.nullabgleich) {
            EXPECT_EQ(w->CmdNullabgleich->isVisibleTo(w), *z.nullabgleich);
        }
        if (z.pauseText) {
            EXPECT_EQ(w->pause->text(), Sprachtext(QString::fromLatin1(z.pauseText)));
        }
        // Pairs each expected value with its action, so one loop checks all four entries and skips
        // those left as nullopt.
        const std::pair<const O*, QAction*> menues[] = {
            {&z.mnuRevisionNeu, haupt->mnuRevisionNeu},
            {&z.mnuOptionenSettings, haupt->mnuOptionenSettings},
            {&z.mnuOptionenKalibrierung, haupt->mnuOptionenKalibrierung},
            {&z.mnuOptionenPSI, haupt->mnuOptionenPSI},
        };
        for (const auto& [erwartet, aktion] : menues)
            if (*erwartet) {
                // Here erwartet points to the optional; dereferenced twice it gives the expected
                // bool.
                EXPECT_EQ(aktion->isEnabled(), **erwartet) << aktion->objectName().toStdString();
            }
        if (z.schleife) {
            // Both flags use -1 for on and 0 for off.
            EXPECT_EQ(G().ablauf.Messschleife_aktiv, *z.schleife ? -1 : 0);
            EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, *z.schleife ? -1 : 0);
        } else {
            EXPECT_EQ(G().ablauf.Messschleife_aktiv != 0, schleifeVorher) << "a loaded window leaves the live loop alone";
        }
        if (z.messidBleibt) {
            EXPECT_EQ(w->Messid, *z.messidBleibt ? 42 : 0);
        }
        // Only the ready state puts the standard comment back.
        EXPECT_EQ(w->txtBemerkungen->toPlainText(), z.zustand == Zustand_Bereit
                                                        ? QStringLiteral("Dichtheit ok\nSichtpruefung ok")
                                                        : QStringLiteral("typed"));
    }

    // The live window while a stored window is current: its own buttons, the bench's entries and
    // the live loop follow its state; Save, Print and Analysis of the main window stay those of
    // window 2, which was read from a file (all on).
    G().fenster.MessFensterNr = 2;
    // A row for window 1 while window 2 stays current; bereit is true only for the ready state.
    struct Nebenzeile
    {
        const char* name;
        int16_t zustand;
        bool bereit;
    };
    const Nebenzeile nebenzeilen[] = {{"recorded", Zustand_Gemessen, false}, {"ready", Zustand_Bereit, true}};
    for (const Nebenzeile& z : nebenzeilen) {
        SCOPED_TRACE(std::string("window 2 current, window 1 ") + z.name);
        w1->Zustand(z.zustand);
        EXPECT_EQ(w1->propZustand, z.zustand);
        EXPECT_EQ(w1->start->isEnabled(), z.bereit);
        EXPECT_EQ(w1->pause->text(), Sprachtext(z.bereit ? QStringLiteral("Mess_Messung") : QStringLiteral("Mess_Weiter")));
        EXPECT_EQ(w1->CmdNullabgleich->isVisibleTo(w1), z.bereit);
        // Window 1's own Save, Print and Analysis are on only when recorded, while the main
        // window's entries below stay on, taken from window 2.
        for (QPushButton* k : {w1->CmdSpeichern, w1->CmdDrucken, w1->Command1})
            EXPECT_EQ(k->isEnabled(), !z.bereit) << k->objectName().toStdString();
        for (QAction* a : {haupt->mnuFileSave, haupt->mnuFilePrint, haupt->mnuMessungDetailanalyse})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        for (QAction* a : {haupt->mnuOptionenSettings, haupt->mnuOptionenPSI})
            EXPECT_EQ(a->isEnabled(), z.bereit) << a->objectName().toStdString();
        EXPECT_EQ(G().ablauf.Messschleife_aktiv, z.bereit ? -1 : 0);
        EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, z.bereit ? -1 : 0);
    }

    // A stored window's ready and recorded states change none of its controls nor the live loop.
    for (const int16_t zustand : {Zustand_Bereit, Zustand_Gemessen}) {
        SCOPED_TRACE(zustand);
        // The flag is cleared first, so that switching the loop on from window 2 would show as -1.
        G().ablauf.Messschleife_aktiv = 0;
        w2->Zustand(zustand);
        EXPECT_EQ(w2->propZustand, zustand);
        EXPECT_FALSE(w2->start->isEnabled());
        EXPECT_FALSE(w2->pause->isEnabled());
        EXPECT_TRUE(w2->CmdSpeichern->isEnabled());
        EXPECT_FALSE(w2->CmdNullabgleich->isVisibleTo(w2));
        EXPECT_EQ(G().ablauf.Messschleife_aktiv, 0);
    }
}

TEST_F(MessungZustand, CommentsButtonTwiceReturnsToTheLoadedState)
{
    Neue_Messung_starten(0, 0);
    Messung* w = fenster(1);
    ASSERT_TRUE(w);
    // The caption at load is kept, so that after the second click it can show that the toggle
    // returns to it exactly.
    const QString beiLaden = w->CmdBemerkungen->text();
    EXPECT_EQ(beiLaden, Sprachtext(QStringLiteral("Mess_Bemerk")) + u' ' + Sprachtext(QStringLiteral("Mess_Beman")));
    QTest::mouseClick(w->CmdBemerkungen, Qt::LeftButton);
    EXPECT_TRUE(w->txtBemerkungen->isVisibleTo(w));
    EXPECT_TRUE(w->lblBemerkungen->isVisibleTo(w));
    EXPECT_TRUE(w->lblUser->isVisibleTo(w));
    EXPECT_EQ(w->CmdBemerkungen->text(), Sprachtext(QStringLiteral("Mess_Bemerk")) + u' ' + Sprachtext(QStringLiteral("Mess_Bemaus")));

    // The caption does not decide: a translated caption that happens to read like "on" changes nothing.
    QTest::mouseClick(w->CmdBemerkungen, Qt::LeftButton);
    EXPECT_EQ(w->CmdBemerkungen->text(), beiLaden);
    EXPECT_FALSE(w->txtBemerkungen->isVisibleTo(w));
    EXPECT_FALSE(w->lblBemerkungen->isVisibleTo(w));
    EXPECT_FALSE(w->lbllogon->isVisibleTo(w));

    // The comment label opens the standard texts.
    QTest::mouseClick(w->CmdBemerkungen, Qt::LeftButton);
    // The third click has shown the comment area again, so the label can take a click; the counter
    // is hooked only now, so only the label click counts.
    int standardtexte = 0;
    Nachbardienste::registriert().Standardtext_zeigen = [&] { ++standardtexte; };
    QTest::mouseClick(w->lblBemerkungen, Qt::LeftButton);
    EXPECT_EQ(standardtexte, 1);
}

TEST_F(MessungZustand, PrintOpensTheAnalysisFirstAndNamesTheControlFile)
{
    Neue_Messung_starten(0, 0);
    Messung* w = fenster(1);
    ASSERT_TRUE(w);
    // With Sprache "DE " the control file expected below is "MessungDE.prt": the trailing space of
    // the setting is not in the file name.
    G().cfg.Sprache = QStringLiteral("DE ");
    w->Zustand(Zustand_Gemessen);
    Analyseattrappe* analyse = nullptr;
    // The hook creates the analysis window and puts its total into the global result, the way a
    // real analysis would; the first print therefore previews "MessungDE.prt|1,23".
    Nachbardienste::registriert().Analyse_erzeugen = [&] {
        analyse = new Analyseattrappe({{}, {}, QStringLiteral("1,23"), true});
        G().mess.AtemarbeitErgebnis = analyse->arbeit.gesamt;
        return analyse;
    };
    QStringList vorschau;
    Nachbardienste::registriert().Seitenansicht_zeigen = [&](const QString& datei) {
        // Joins the file name with the global total as it is when the preview is asked for, so one
        // string checks both.
        vorschau << datei + u'|' + G().mess.AtemarbeitErgebnis;
    };
    QTest::mouseClick(w->CmdDrucken, Qt::LeftButton);
    ASSERT_NE(analyse, nullptr) << "no analysis window was opened";
    EXPECT_EQ(vorschau, QStringList{QStringLiteral("MessungDE.prt|1,23")});

    // With the analysis window open its total work is taken as it shows it.
    analyse->arbeit.gesamt = QStringLiteral("2,5");
    // The analysis is already open, so no new one is made, and the total is read from what it
    // shows, "2,5", not from the earlier global value.
    QTest::mouseClick(w->CmdDrucken, Qt::LeftButton);
    EXPECT_EQ(vorschau.value(1), QStringLiteral("MessungDE.prt|2,5"));
    // The hook handed out a plain pointer, so the test deletes the window it created.
    delete analyse;
}

TEST_F(MessungZustand, ZeroAdjustOnConverterBenchMovesBothCalibrationVoltages)
{
    // Calibration values t1 to t12 go to Kalibrierwerte[1] to [12]; the adjustment expected below
    // moves t1 and t2 by the same 0.007 and writes them back, leaving t3 to t12 as they are.
    einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                    "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"));
    // Voltages answered by the fixture's converter during the zero adjust.
    spannung = {5.5, 6.0, 0.0};
    Neue_Messung_starten(0, 0);
    Messung* w = fenster(1);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->CmdNullabgleich->isVisibleTo(w));
    QTest::mouseClick(w->CmdNullabgleich, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(G().mess.Kalibrierwerte[1], 4.854);
    EXPECT_DOUBLE_EQ(G().mess.Kalibrierwerte[2], 6.47);
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t1"), {}), QStringLiteral("4.854"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t2"), {}), QStringLiteral("6.47"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t3"), {}), QStringLiteral("0.088")) << "t3 .. t12 stay";
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

    // Two calibration points at one pressure have no zero: refused, nothing written.
    G().mess.Kalibrierwerte[8] = G().mess.Kalibrierwerte[7];
    // The refused adjust must leave t1 at its last value and show exactly one message.
    QTest::mouseClick(w->CmdNullabgleich, Qt::LeftButton);
    EXPECT_EQ(INI_lesen(QStringLiteral("Kalib"), QStringLiteral("t1"), {}), QStringLiteral("4.854"));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Nullabgleich_unmoeglich"))});
}

TEST_F(MessungZustand, ZeroAdjustOnTornavixBenchStartsTheElectronicsAgain)
{
    Neue_Messung_starten(0, 0);
    Messung* w = fenster(1);
    ASSERT_TRUE(w);
    // The log is cleared, so the check below sees only the calls made by the zero adjust.
    geraet->clear();
    w->CmdNullabgleich_Click();
    EXPECT_TRUE(geraet->contains(QStringLiteral("TVinit"))) << geraet->join(u'|').toStdString();
}

TEST_F(MessungZustand, RegulatorButtonHandsTheRegulatorOfTheWindowToTheRegister)
{
    Neue_Messung_starten(0, 0);
    Messung* w = fenster(1);
    ASSERT_TRUE(w);
    QStringList gezeigt;
    Nachbardienste::registriert().Regulators_zeigen = [&](const QString& b) { gezeigt << b; };
    // Both a set regulator and an empty one must reach the hook unchanged, in click order.
    w->reglerSetzen(QStringLiteral("123456000002"));
    QTest::mouseClick(w->CmdRegler, Qt::LeftButton);
    // The register is told which window called it.
    EXPECT_EQ(G().ablauf.Regler_Aufrufer, QStringLiteral("Messung"));
    w->reglerSetzen(QString());
    QTest::mouseClick(w->CmdRegler, Qt::LeftButton);
    EXPECT_EQ(gezeigt, (QStringList{QStringLiteral("123456000002"), QString()}));

    // Until the register is there, the button says so.
    Nachbardienste::registriert().Regulators_zeigen = {};
    // Earlier messages are cleared, so exactly one message from this click is expected.
    Dialoge::leeren();
    QTest::mouseClick(w->CmdRegler, Qt::LeftButton);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar"))));
}

// The line goes green only when the limits were checked (limit lines on) and every value was in
// them; window 1 hides and then closes, giving the bench back with "SB!".
TEST_F(MessungZustand, SaveDuringTheRespiratoryProtectionTestReportsToThePanelInstead)
{
    // One case per way of saving: gwl sets the limit-line mode, rotesExtrem marks one extreme red,
    // gruen is the expected panel colour.
    struct Fall
    {
        const char* name;
        int16_t gwl;
        bool rotesExtrem;
        const char* vorsatz; // before the line; nullptr: none
        bool gruen;
    };
    const Fall faelle[] = {
        {"within the limits", -1, false, nullptr, true},
        {"a red extreme", -1, true, nullptr, false},
        {"limit lines off", 0, false, "Atemschutz_ohne_Grenzwerte", false},
    };
    // The hooks are set once for all cases, so the store counter must stay 0 through all of them.
    int speichern = 0;
    Nachbardienste::registriert().Speichern = [&](Messfenster&, const QString&, int16_t&) { ++speichern; };
    std::vector<std::pair<QString, bool>> panel;
    Nachbardienste::registriert().Atemschutz_Ergebnis = [&](const QString& t, bool g) { panel.emplace_back(t, g); };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh window 1 per case, since the previous case's window closes.
        Neue_Messung_starten(0, 0);
        // A QPointer turns null once the window is deleted, which the closing check waits for.
        QPointer<Messung> w = fenster(1);
        ASSERT_TRUE(w);
        G().mess.GWL = f.gwl;
        w->Zustand(Zustand_Gemessen);
        // These captions form the panel text: ATU and AtO give "ND: -3,1/4,0", Miu and Mio give
        // "MD: 9,2/9,8".
        w->ergebnisBeschriften(Ergebnisfeld::ATU, -3.1, QStringLiteral("-3,1"));
        w->ergebnisBeschriften(Ergebnisfeld::AtO, 4.0, QStringLiteral("4,0"));
        w->ergebnisBeschriften(Ergebnisfeld::Miu, 9.2, QStringLiteral("9,2"));
        w->ergebnisBeschriften(Ergebnisfeld::Mio, 9.8, QStringLiteral("9,8"));
        if (f.rotesExtrem) {
            // A red text colour on AtO marks an extreme outside its limits, so this case must not
            // report green.
            QPalette rot = w->AtO->palette();
            rot.setColor(QPalette::WindowText, QColor(255, 0, 0));
            w->AtO->setPalette(rot);
        }
        // The analysis shows 0,6 in, 0,4 out and 1,0 in all, the total in the colour of a kept limit.
        auto analyse = std::make_unique<Analyseattrappe>(
            Analyseanzeige::Arbeit{QStringLiteral("0,6"), QStringLiteral("0,4"), QStringLiteral("1,0"), true});
        // Registered as analysis window 1, so saving reads the work it shows.
        G().fenster.AnalyseFenster[1] = analyse.get();
        // -1 switches the respiratory protection test on, which turns Save into a report to the
        // panel.
        G().ablauf.Atemschutz_aktiv = -1;
        panel.clear();
        geraet->clear();
        Dialoge::leeren();

        QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
        EXPECT_EQ(speichern, 0) << "nothing is stored";
        ASSERT_EQ(panel.size(), 1u);
        // Only with limit lines off is the translated note put in brackets, followed by a space,
        // before the line.
        const QString vorsatz = f.vorsatz ? u'(' + Sprachtext(QLatin1String(f.vorsatz)) + QStringLiteral(") ") : QString();
        // The work is listed as A 0,4 then E 0,6 then total 1,0, so the second and first fields of
        // Arbeit appear in that order.
        EXPECT_EQ(panel[0].first, vorsatz + QStringLiteral("ND: -3,1/4,0  MD: 9,2/9,8  Arb. A:0,4 E:0,6 Ges:1,0"));
        EXPECT_EQ(panel[0].second, f.gruen);
        // Hidden counts whether the window itself or its sub-window frame is hidden, or whether it
        // is already gone.
        EXPECT_TRUE(!w || !w->isVisible() || (w->parentWidget() && !w->parentWidget()->isVisible())) << "the window is hidden";
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); })) << "and closes";
        EXPECT_TRUE(geraet->contains(QStringLiteral("senden(SB!)"))) << geraet->join(u'|').toStdString();
        EXPECT_TRUE(Dialoge::aufrufe().empty()) << "the sweep is not offered for saving";
        // Cleared before the end of the loop body destroys the attrappe, so the register does not
        // keep a pointer to a deleted window.
        G().fenster.AnalyseFenster[1] = nullptr;
    }
}
