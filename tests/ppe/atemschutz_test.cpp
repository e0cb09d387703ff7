/*
 * Drives the breathing-protection sheet frmAtemschutz and the dialogs its rows open, through the
 * real widgets. It covers row results and colours, the rows each product type offers, every way of
 * closing and what reopening resets, the pressure dialogs, the visual inspection and the values
 * frmDynBeat derives. Most tests build on MessfensterTest with the sheet bound to the main window.
 * The simulator tests add electronics that record the CP! and CV! commands window 1 sends at
 * start-up. They also check that Save on window 1 reports into the sheet while it is open and
 * stores again once it is closed. Shared state lives in G(), and closing is checked by polling
 * until the deferred deletion has run.
 */
#include "analysis/Analyse.h"
#include "archive/Archivbefehle.h"
#include "core/Globals.h"
#include "core/Hauptfenster.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "measure/Messung.h"
#include "measure/simulatorfenster_fixture.h"
#include "ppe/Atemschutzbefehle.h"
#include "ppe/Druckpruefung.h"
#include "ppe/frmAtemschutz.h"
#include "ppe/frmDynBeat.h"
#include "ppe/frmSichtpruefung.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <set>

namespace {

// Background colours the sheet gives a result label: green after a report passed as true, red
// after one passed as false, as the reports below show.
const QColor kGruen(0, 255, 0);
const QColor kRot(255, 0, 0);

// Gives an invalid QColor when the label does not fill its background, so a row without a result
// differs from any colour.
QColor hintergrund(const QLabel* l)
{
    return l->autoFillBackground() ? l->palette().color(QPalette::Window) : QColor();
}

/// The panel is gone once its deferred deletion ran.
bool geschlossen()
{
    return waitUntil([] { return frmAtemschutz_offen() == nullptr; });
}

} // namespace

class AtemschutzTest : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        // Binds the sheet's commands to the main window the base fixture made; it needs haupt, so
        // it has to follow the base SetUp.
        Atemschutz_anbinden(*haupt);
    }

    /// A frequency chosen from the dialog's list, as a click in the list makes it.
    static void waehlen(frmDynBeat& d, const QString& frequenz)
    {
        const int i = d.Hubfreq->findText(frequenz);
        ASSERT_GE(i, 0);
        d.Hubfreq->setCurrentIndex(i);
        // setCurrentIndex emits no activated, and the dialog derives its values only on activated,
        // as the typing check in the frequency test shows.
        emit d.Hubfreq->activated(i);
    }
};

TEST_F(AtemschutzTest, ProductTypeOffersItsRowsAndKeepsResults)
{
    // A fresh sheet turns the mode on (-1), selects type 5 and offers every row, with Details
    // shown but disabled.
    frmAtemschutz& p = frmAtemschutz_zeigen();
    EXPECT_EQ(G().ablauf.Atemschutz_aktiv, -1);
    EXPECT_TRUE(p.Option1[5]->isChecked());
    for (int i = 0; i < frmAtemschutz::kZeilen; ++i) {
        EXPECT_TRUE(p.cmdStart[i]->isEnabled()) << i;
        EXPECT_TRUE(p.cmdDetails[i]->isVisibleTo(&p)) << i;
        EXPECT_FALSE(p.cmdDetails[i]->isEnabled()) << i;
    }
    // Row 13 is withdrawn by most types, row 7 by two of them.
    p.Ergebnis_melden(7, QStringLiteral("ND: 1/2"), true);
    p.Ergebnis_melden(13, QStringLiteral("dicht"), false);

    struct Fall
    {
        int art;
        std::set<int> zeilen;
    };
    // The rows each product type leaves enabled; every other row has its Start disabled and its
    // Details hidden.
    const Fall faelle[] = {
        {3, {0, 13, 14}},
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, {0, 1, 2, 3}},
        {2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Fall& f : faelle) {
        p.Option1[f.art]->click();
        for (int i = 0; i < frmAtemschutz::kZeilen; ++i) {
            const bool an = f.zeilen.count(i) > 0;
            EXPECT_EQ(p.cmdStart[i]->isEnabled(), an) << "type " << f.art << " row " << i;
            EXPECT_EQ(p.cmdDetails[i]->isVisibleTo(&p), an) << "type " << f.art << " row " << i;
            // Details is enabled exactly where a result exists, rows 7 and 13, whatever the type
            // and whether or not the row is shown.
            EXPECT_EQ(p.cmdDetails[i]->isEnabled(), i == 7 || i == 13) << "type " << f.art << " row " << i;
        }
        EXPECT_EQ(p.lblErg[7]->text(), QStringLiteral("ND: 1/2"));
        EXPECT_EQ(hintergrund(p.lblErg[13]), kRot);
    }
}

TEST_F(AtemschutzTest, EveryWayOfClosingEndsTheModeAndReopeningStartsEmpty)
{
    struct Weg
    {
        const char* name;
        std::function<void(frmAtemschutz&)> schliessen;
    };
    // Each way closes a sheet that holds a result and a changed type, so the reopened sheet can
    // show both were dropped.
    const Weg wege[] = {
        {"Save", [](frmAtemschutz& p) { QTest::mouseClick(p.Command1, Qt::LeftButton); }},
        {"Close", [](frmAtemschutz& p) { QTest::mouseClick(p.Command3, Qt::LeftButton); }},
        {"Enter in a header field", [](frmAtemschutz& p) { QTest::keyClick(p.ID, Qt::Key_Return); }},
        {"close box", [](frmAtemschutz& p) { Fenster_entladen(&p); }},
    };
    // Set beforehand to show that closing leaves the breathing parameters alone.
    G().ablauf.AS_Volumen = 3000;
    G().ablauf.AS_Periode = 2400;
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.name);
        frmAtemschutz& p = frmAtemschutz_zeigen();
        EXPECT_EQ(G().ablauf.Atemschutz_aktiv, -1);
        p.Ergebnis_melden(0, QStringLiteral("ohne sichtbare Mängel"), true);
        p.Option1[3]->click();
        w.schliessen(p);
        // The mode ends at once, before the deferred deletion, and stays off after it.
        EXPECT_EQ(G().ablauf.Atemschutz_aktiv, 0);
        ASSERT_TRUE(geschlossen());
        EXPECT_EQ(G().ablauf.Atemschutz_aktiv, 0);
        EXPECT_EQ(G().ablauf.AS_Volumen, 3000.0f);
        EXPECT_EQ(G().ablauf.AS_Periode, 2400.0f);
    }
    // After every way, a new sheet starts with type 5, no results and every row offered.
    frmAtemschutz& p = frmAtemschutz_zeigen();
    EXPECT_TRUE(p.Option1[5]->isChecked());
    EXPECT_TRUE(p.lblErg[0]->text().isEmpty());
    EXPECT_FALSE(p.cmdDetails[0]->isEnabled());
    EXPECT_TRUE(p.cmdStart[1]->isEnabled());
    // The menu brings the open panel to the front instead of opening a second one.
    EXPECT_EQ(&frmAtemschutz_zeigen(), &p);
}

TEST_F(AtemschutzTest, ReportReplacesTheRowAndOpensAClosedPanelAfresh)
{
    frmAtemschutz& p = frmAtemschutz_zeigen();
    // A second report to the same row replaces both text and colour.
    Atemschutz_melden(0, QStringLiteral("Riss"), false);
    Atemschutz_melden(0, QStringLiteral("ok"), true);
    EXPECT_EQ(p.lblErg[0]->text(), QStringLiteral("ok"));
    EXPECT_EQ(hintergrund(p.lblErg[0]), kGruen);
    EXPECT_TRUE(p.cmdDetails[0]->isEnabled());
    QTest::mouseClick(p.Command3, Qt::LeftButton);
    ASSERT_TRUE(geschlossen());

    // The measurement window's hand-over goes into row 7 of a fresh panel, mode on again.
    Nachbardienste::Atemschutz_Ergebnis(QStringLiteral("ND: -3.1/4.2"), false);
    frmAtemschutz* neu = frmAtemschutz_offen();
    ASSERT_TRUE(neu);
    EXPECT_EQ(G().ablauf.Atemschutz_aktiv, -1);
    EXPECT_EQ(neu->lblErg[7]->text(), QStringLiteral("ND: -3.1/4.2"));
    EXPECT_EQ(hintergrund(neu->lblErg[7]), kRot);
    EXPECT_TRUE(neu->cmdDetails[7]->isEnabled());
    EXPECT_TRUE(neu->lblErg[0]->text().isEmpty());
    EXPECT_FALSE(hintergrund(neu->lblErg[0]).isValid());
    EXPECT_FALSE(neu->cmdDetails[0]->isEnabled());
}

TEST_F(AtemschutzTest, PressureRowsOpenTheirDialogsAndOtherRowsDoNothing)
{
    // COM1 names a file in the test home that is never created, so opening the port fails and
    // shows Mess_Msgbox8.
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(home.file(QStringLiteral("kein-port"))));
    frmAtemschutz& p = frmAtemschutz_zeigen();
    struct Fall
    {
        int zeile;
        Druckpruefungsart art;
        const char* name;
    };
    // The rows that have a pressure dialog, with the kind and object name each one opens.
    for (const Fall& f : {Fall{1, Druckpruefungsart::Unterdruck, "frmUnterdruckpruefung"},
                          Fall{2, Druckpruefungsart::HDDichtpr, "frmHDDichtpr"}, Fall{8, Druckpruefungsart::HDMano, "frmHDMano"}}) {
        SCOPED_TRACE(f.name);
        QTest::mouseClick(p.cmdStart[f.zeile], Qt::LeftButton);
        Druckpruefung* d = Druckpruefung_offen(f.art);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->objectName(), QString::fromUtf8(f.name));
        EXPECT_TRUE(d->isVisibleTo(haupt.get()));
        // Start prepares the dialog for a new test; Details shows it as it was left.
        d->Atem->setText(QStringLiteral("1,0"));
        d->cmdMaske->setEnabled(true);
        // Enabled by hand, since no result was reported in these rows.
        p.cmdDetails[f.zeile]->setEnabled(true);
        QTest::mouseClick(p.cmdDetails[f.zeile], Qt::LeftButton);
        EXPECT_EQ(Druckpruefung_offen(f.art), d);
        EXPECT_EQ(d->Atem->text(), QStringLiteral("1,0"));
        // Start reuses the same dialog but resets it: reading back to "---", mask button off, pkf
        // button on.
        QTest::mouseClick(p.cmdStart[f.zeile], Qt::LeftButton);
        EXPECT_EQ(Druckpruefung_offen(f.art), d);
        EXPECT_EQ(d->Atem->text(), QStringLiteral("---"));
        EXPECT_FALSE(d->cmdMaske->isEnabled());
        EXPECT_TRUE(d->cmdpkf->isEnabled());
    }
    // The second vacuum dialog is opened by no row.
    EXPECT_FALSE(Druckpruefung_offen(Druckpruefungsart::Ueberdruck));
    // Each dialog tried its own port once, at its first opening.
    EXPECT_EQ(meldungen(), QStringList(3, Sprachtext(QStringLiteral("Mess_Msgbox8"))));
    Dialoge::leeren();
    // Counting the main window's child widgets shows that these rows create none.
    const int fenster = haupt->findChildren<QWidget*>().size();
    for (int i : {3, 4, 5, 6, 9, 10, 11, 12, 13, 14})
        QTest::mouseClick(p.cmdStart[i], Qt::LeftButton);
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(haupt->findChildren<QWidget*>().size(), fenster);
}

TEST_F(AtemschutzTest, VisualInspectionReportsIntoRowZeroAndKeepsItsRemarkUntilClosed)
{
    frmAtemschutz& p = frmAtemschutz_zeigen();
    QTest::mouseClick(p.cmdStart[0], Qt::LeftButton);
    frmSichtpruefung* s = frmSichtpruefung_offen();
    ASSERT_TRUE(s);
    // A new inspection opens with this default remark.
    EXPECT_EQ(s->Bemerk->toPlainText(), QStringLiteral("ohne sichtbare Mängel"));
    s->Bemerk->setPlainText(QStringLiteral("Riss am Ventil"));
    // Command2 reports the edited remark into row 0, which turns red, and hides the dialog.
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    EXPECT_FALSE(s->isVisibleTo(haupt.get()) && s->parentWidget()->isVisible()) << "hides after reporting";
    EXPECT_EQ(p.lblErg[0]->text(), QStringLiteral("Riss am Ventil"));
    EXPECT_EQ(hintergrund(p.lblErg[0]), kRot);
    ASSERT_TRUE(p.cmdDetails[0]->isEnabled());

    // Details shows it as it was left; an empty remark passed replaces the row.
    QTest::mouseClick(p.cmdDetails[0], Qt::LeftButton);
    ASSERT_EQ(frmSichtpruefung_offen(), s);
    EXPECT_EQ(s->Bemerk->toPlainText(), QStringLiteral("Riss am Ventil"));
    s->Bemerk->clear();
    // Command1 reports the empty remark, and the row is cleared and turns green.
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    EXPECT_EQ(p.lblErg[0]->text(), QString());
    EXPECT_EQ(hintergrund(p.lblErg[0]), kGruen);

    // Its close box discards it.
    QTest::mouseClick(p.cmdStart[0], Qt::LeftButton);
    // The close box deletes the dialog, and the next Start builds a new one with the default
    // remark.
    Fenster_entladen(s);
    ASSERT_TRUE(waitUntil([] { return frmSichtpruefung_offen() == nullptr; }));
    QTest::mouseClick(p.cmdStart[0], Qt::LeftButton);
    ASSERT_TRUE(frmSichtpruefung_offen());
    EXPECT_EQ(frmSichtpruefung_offen()->Bemerk->toPlainText(), QStringLiteral("ohne sichtbare Mängel"));
}

TEST_F(AtemschutzTest, BreathingDialogDerivesCycleAndDurationsFromTheChosenFrequency)
{
    // Durations are shown with the locale's decimal point.
    const QString punkt = QLocale().decimalPoint();
    struct Fall
    {
        const char* frequenz;
        const char* zyklus;
        QString erste, zweite, letzte;
    };
    // Cycle is 60000 divided by the frequency: 60000/25 = 2400, and 60000/7 = 8571.4 shown as
    // 8571. The 46 durations are 5 to 50 cycles divided by 1000: 2400×5 = 12, ×6 = 14.4, ×50 =
    // 120; 8571×5 = 42.855.
    const Fall faelle[] = {
        {"25", "2400", QStringLiteral("12"), QStringLiteral("14") + punkt + QStringLiteral("4"), QStringLiteral("120")},
        {"7", "8571", QStringLiteral("42") + punkt + QStringLiteral("855"),
         QStringLiteral("51") + punkt + QStringLiteral("426"), QStringLiteral("428") + punkt + QStringLiteral("55")},
    };
    frmDynBeat& d = frmDynBeat_zeigen();
    // Nine volumes ending at 5000, and 50 frequencies.
    EXPECT_EQ(d.HubVol->count(), 9);
    EXPECT_EQ(d.HubVol->itemText(8), QStringLiteral("5000"));
    EXPECT_EQ(d.Hubfreq->count(), 50);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.frequenz);
        waehlen(d, QLatin1String(f.frequenz));
        EXPECT_EQ(d.Zyklus->text(), QLatin1String(f.zyklus));
        ASSERT_EQ(d.Messdauer->count(), 46);
        EXPECT_EQ(d.Messdauer->itemText(0), f.erste);
        EXPECT_EQ(d.Messdauer->itemText(1), f.zweite);
        EXPECT_EQ(d.Messdauer->itemText(45), f.letzte);
        // Choosing a frequency also selects the shortest duration.
        EXPECT_EQ(d.Messdauer->currentText(), f.erste);
    }
    // A frequency typed without choosing it changes nothing.
    d.Hubfreq->lineEdit()->selectAll();
    QTest::keyClicks(d.Hubfreq->lineEdit(), QStringLiteral("30"));
    EXPECT_EQ(d.Hubfreq->currentText(), QStringLiteral("30"));
    EXPECT_EQ(d.Zyklus->text(), QStringLiteral("8571"));
    EXPECT_EQ(d.Messdauer->itemText(0), faelle[1].erste);
}

TEST_F(AtemschutzTest, BreathingDialogOkTakesVolumeAndCycleOrJustClosesOnABadDuration)
{
    G().ablauf.AS_Volumen = 111;
    G().ablauf.AS_Periode = 222;
    frmDynBeat* d = &frmDynBeat_zeigen();
    // A duration that is not a number.
    d->Messdauer->setEditText(QStringLiteral("zwölf"));
    // OK then only closes: volume and period stay as set, and no measurement starts.
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return frmDynBeat_offen() == nullptr; }));
    EXPECT_EQ(G().ablauf.AS_Volumen, 111.0f);
    EXPECT_EQ(G().ablauf.AS_Periode, 222.0f);
    EXPECT_FALSE(G().fenster.MessFenster.value(1)) << "no measurement started";

    // A comma ends the volume's number; the dialog opens fresh with its defaults.
    d = &frmDynBeat_zeigen();
    // The reopened dialog shows its default cycle 2400 again.
    EXPECT_EQ(d->Zyklus->text(), QStringLiteral("2400"));
    d->HubVol->setEditText(QStringLiteral("1,5"));
    // Frequency 20 gives cycle 60000/20 = 3000, which OK stores as the period.
    waehlen(*d, QStringLiteral("20"));
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return frmDynBeat_offen() == nullptr; }));
    // "1,5" is read as 1, and window 1 is prepared for the measurement.
    EXPECT_EQ(G().ablauf.AS_Volumen, 1.0f);
    EXPECT_EQ(G().ablauf.AS_Periode, 3000.0f);
    EXPECT_TRUE(G().fenster.MessFenster.value(1)) << "window 1 prepared";
}

// Window 1 held an unsaved recording when the dynamic breathing row's dialog was confirmed: the
// new measurement replaced it without a word. The dialog's OK asks first; No goes on as before,
// Yes saves, and a save that stores nothing (no regulator chosen) keeps the recording and starts
// nothing.
TEST_F(AtemschutzTest, BreathingDialogOffersAnUnsavedRecordingForSavingFirst)
{
    // The save path needs these settings: language, rights, station, no chip card and an existing
    // buffer directory.
    Archiv_anbinden(*haupt);
    G().cfg.Sprache = QStringLiteral("EN ");
    G().benutzer.Rechte = QStringLiteral("#3#6#");
    G().ident.Stationsnummer = QStringLiteral("000042");
    G().cfg.Chipkarte_aktiv = false;
    G().cfg.Pufferverzeichnis = home.path() + QStringLiteral("/daten");
    QDir().mkpath(G().cfg.Pufferverzeichnis);
    gespeicherteMessung(123456000010.0); // the regulator and its owner
    struct Fall
    {
        const char* name;
        Dialoge::Antwort antwort;
        QString regler;
        bool neueMessung; // the recording made way for the new measurement
        int gespeichert;  // rows stored by the save
    };
    const Fall faelle[] = {
        {"No", Dialoge::Antwort::No, QStringLiteral("123456000002"), true, 0},
        {"Yes without a regulator", Dialoge::Antwort::Yes, QString(), false, 0},
        {"Yes with a regulator", Dialoge::Antwort::Yes, QStringLiteral("123456000002"), true, 1},
    };
    // Counting rows in Messung before and after each case shows whether the save stored anything.
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int vorher = sqlWert(db, QStringLiteral("select count(*) from Messung")).toInt();
        // Opens window 1 and fills it with a generated recording; Messid 0 means it is not stored
        // yet.
        Neue_Messung_starten(0, 0);
        QPointer<Messfenster> w1 = G().fenster.MessFenster.value(1).data();
        ASSERT_TRUE(w1);
        w1->Funktionsgen();
        ASSERT_EQ(w1->propZustand, Zustand_Gemessen);
        ASSERT_EQ(w1->Messid, 0);
        // An empty regulator makes the Yes save store nothing.
        w1->reglerSetzen(f.regler);
        const int32_t tMax = w1->t_max;
        // 111 marks the volume as untouched; a new measurement sets it to the dialog's 2000.
        G().ablauf.AS_Volumen = 111;
        Dialoge::leeren();
        // The answer the next question dialog will get.
        Dialoge::naechsteAntwort(f.antwort);
        frmDynBeat* d = &frmDynBeat_zeigen();
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return frmDynBeat_offen() == nullptr; }));
        // Mess_Msgbox4 is the first message and is asked only once.
        ASSERT_FALSE(meldungen().isEmpty());
        EXPECT_EQ(meldungen().front(), Sprachtext(QStringLiteral("Mess_Msgbox4")));
        EXPECT_EQ(meldungen().count(Sprachtext(QStringLiteral("Mess_Msgbox4"))), 1);
        EXPECT_EQ(sqlWert(db, QStringLiteral("select count(*) from Messung")).toInt(), vorher + f.gespeichert);
        if (f.neueMessung) {
            EXPECT_EQ(w1->propZustand, Zustand_Bereit);
            EXPECT_EQ(G().ablauf.AS_Volumen, 2000.0f);
        } else {
            EXPECT_EQ(w1->propZustand, Zustand_Gemessen);
            EXPECT_EQ(w1->t_max, tMax) << "the recording stays";
            EXPECT_EQ(G().ablauf.AS_Volumen, 111.0f) << "no new measurement";
        }
        // Deleting window 1 and clearing the open count lets the next case start a fresh window 1.
        delete w1.data();
        G().ablauf.MessFenster_offen = 0;
    }
}

// Once the breathing test's row had opened window 1 maximized, the sheet and the next pressure
// dialog showed maximized: the main window's area maximizes the window that comes to the front
// after a maximized one has gone (window 1 goes with the Save that reports into the sheet). They
// keep their own size, and the sheet its place at the top left corner of the area.
TEST_F(AtemschutzTest, SheetAndPressureDialogsNeverShowMaximized)
{
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(home.file(QStringLiteral("kein-port"))));
    haupt->show(); // the area activates its windows only while it is shown
    frmAtemschutz& p = frmAtemschutz_zeigen();
    QPointer<QMdiSubWindow> blatt = qobject_cast<QMdiSubWindow*>(p.parentWidget());
    ASSERT_TRUE(blatt);
    // The sheet's frame geometry, compared again at the end.
    const QRect lage = blatt->geometry();
    EXPECT_EQ(lage.topLeft(), QPoint(0, 0));

    // OK in the breathing dialog opens window 1 maximized.
    QTest::mouseClick(p.cmdStart[Atemschutzpruefung::kZeileDynBeat], Qt::LeftButton);
    ASSERT_TRUE(frmDynBeat_offen());
    QTest::mouseClick(frmDynBeat_offen()->Command1, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return frmDynBeat_offen() == nullptr; }));
    QPointer<Messfenster> w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    auto* fenster1 = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(fenster1 && fenster1->isMaximized());
    // Closing the maximized window 1 is what made the next window brought to the front open
    // maximized.
    Fenster_entladen(w);
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));

    // The area maximizes on activation; the frames go back once that has ended.
    frmAtemschutz_zeigen();
    // Polls for up to 2000 until the sheet's frame is no longer maximized.
    EXPECT_TRUE(waitUntil([&] { return !blatt->isMaximized(); }, 2000));
    QTest::mouseClick(p.cmdStart[Atemschutzpruefung::kZeileUnterdruck], Qt::LeftButton);
    Druckpruefung* d = Druckpruefung_offen(Druckpruefungsart::Unterdruck);
    ASSERT_TRUE(d);
    QPointer<QMdiSubWindow> dialog = qobject_cast<QMdiSubWindow*>(d->parentWidget());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitUntil([&] { return !blatt->isMaximized() && !dialog->isMaximized(); }, 2000))
        << blatt->isMaximized() << dialog->isMaximized();
    // Same place and size as when the sheet first opened.
    EXPECT_EQ(blatt->geometry(), lage);
    Fenster_entladen(d);
}

using AtemschutzSimulatorTest = SimulatorfensterTest;

// The breathing parameters reach the electronics at window 1's start-up while the sheet is open;
// without a chosen cycle the window keeps its own.
TEST_F(AtemschutzSimulatorTest, BreathingParametersReachTheElectronics)
{
    Atemschutz_anbinden(*haupt);
    // The simulator logs to sim.log, and COM1 is pointed at its pseudo-terminal.
    ASSERT_TRUE(m_sim.starten(home.file(QStringLiteral("sim.log")), 100));
    einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n").arg(m_sim.pty()));
    // With no cycle chosen, CP! carries this 3000, as expected below.
    INI_schreiben(QStringLiteral("Messung"), QStringLiteral("tiv"), QStringLiteral("3000"));
    G().cfg.Banktyp = 1;
    frmAtemschutz_zeigen();

    // Never confirmed: cycle 0 and volume 0.
    Neue_Messung_starten(0, 0);
    // Polls for up to 20000 for the first CV!, then checks both start-up values.
    ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().filter(QStringLiteral("CV!")).size() == 1; }, 20000));
    EXPECT_EQ(m_sim.befehle().filter(QStringLiteral("CP!")), QStringList{QStringLiteral("CP!3000")});
    EXPECT_EQ(m_sim.befehle().filter(QStringLiteral("CV!")), QStringList{QStringLiteral("CV!2500")});

    frmDynBeat& d = frmDynBeat_zeigen();
    d.HubVol->setEditText(QStringLiteral("2000"));
    const int i = d.Hubfreq->findText(QStringLiteral("25"));
    d.Hubfreq->setCurrentIndex(i);
    emit d.Hubfreq->activated(i);
    // Cleared so that the 2400 checked below can only come from the dialog's OK.
    G().ablauf.AS_Periode = 0;
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    // OK restarts window 1, and its second start-up sends the chosen cycle and volume.
    ASSERT_TRUE(waitUntil([&] { return m_sim.befehle().filter(QStringLiteral("CV!")).size() == 2; }, 20000));
    EXPECT_EQ(G().ablauf.AS_Periode, 2400.0f);
    EXPECT_EQ(m_sim.befehle().filter(QStringLiteral("CP!")).last(), QStringLiteral("CP!2400"));
    EXPECT_EQ(m_sim.befehle().filter(QStringLiteral("CV!")).last(), QStringLiteral("CV!2000"));
    Fenster_entladen(G().fenster.MessFenster.value(1));
    // Closing window 1 has to put the electronics into standby.
    ASSERT_TRUE(standbyGesendet());
}

// A recorded sweep's Save goes to row 7 while the sheet is open: nothing is stored, window 1
// hides and closes, which gives the electronics' port back for the sheet's pressure dialogs. The
// row is green only when the limits were checked (limit lines on) and held.
TEST_F(AtemschutzSimulatorTest, SaveHandsTheSweepToTheSheetAndFreesThePort)
{
    Atemschutz_anbinden(*haupt);
    Nachbardienste::registriert().Analyse_erzeugen = Analyse_erzeugen;
    int gespeichert = 0;
    // Replaces the store with a counter, so any store shows up as a count.
    Nachbardienste::registriert().Speichern = [&](Messfenster&, const QString&, int16_t&) { ++gespeichert; };
    // A label counts as within limits when its text colour is (0,128,0).
    const auto imRahmen = [](const QLabel* l) { return l && l->palette().color(QPalette::WindowText) == QColor(0, 128, 0); };
    struct Fall
    {
        const char* name;
        const char* gwl;
    };
    // GWL -1 turns the limit lines on, 0 turns them off.
    for (const Fall& f : {Fall{"limit lines on", "-1"}, Fall{"limit lines off", "0"}}) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(simulatorStarten(100));
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("GWL"), QLatin1String(f.gwl));
        frmAtemschutz& p = frmAtemschutz_zeigen();
        Neue_Messung_starten(0, 0);
        QPointer<Messung> w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
        ASSERT_TRUE(w);
        // A nonzero tvmess shows the electronics answered; pause then stops on a recorded sweep.
        ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
        QTest::mouseClick(w->pause, Qt::LeftButton);
        ASSERT_EQ(w->pause->text(), Sprachtext(QStringLiteral("Mess_Weiter"))) << "sweep recorded";
        // Command1 opens the analysis window whose labels the row text quotes.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QWidget* analyse = G().fenster.AnalyseFenster.value(G().fenster.MessFensterNr);
        ASSERT_TRUE(analyse);
        const auto wert = [&](const char* name) { return analyse->findChild<QLabel*>(QLatin1String(name)); };
        const bool grenzen = QLatin1String(f.gwl) != QLatin1String("0");
        // The row text joins window 1's ND and MD pairs and three analysis values; without limit
        // lines it is prefixed with a note in parentheses.
        QString erwartet = QStringLiteral("ND: ") + w->ATU->text() + u'/' + w->AtO->text() + QStringLiteral("  MD: ")
                           + w->Miu->text() + u'/' + w->Mio->text() + QStringLiteral("  Arb. A:") + wert("Label1")->text()
                           + QStringLiteral(" E:") + wert("Label10")->text() + QStringLiteral(" Ges:")
                           + wert("Label12")->text();
        if (!grenzen)
            erwartet.prepend(u'(' + Sprachtext(QStringLiteral("Atemschutz_ohne_Grenzwerte")) + QStringLiteral(") "));
        // Green needs limit lines on and all five values within limits.
        const bool gruen = grenzen && imRahmen(w->ATU) && imRahmen(w->AtO) && imRahmen(w->Miu) && imRahmen(w->Mio)
                           && imRahmen(wert("Label12"));
        // Without limit lines the labels keep their design colour: it must not read as a pass.
        if (!grenzen) {
            EXPECT_TRUE(imRahmen(w->ATU) && imRahmen(w->AtO));
        }

        Dialoge::leeren();
        w->CmdSpeichern->click();
        // While the sheet is open, Save stores nothing and the sweep goes into row 7.
        EXPECT_EQ(gespeichert, 0);
        EXPECT_EQ(p.lblErg[7]->text(), erwartet);
        EXPECT_EQ(hintergrund(p.lblErg[7]), gruen ? kGruen : kRot);
        EXPECT_TRUE(p.cmdDetails[7]->isEnabled());
        // Saves a screenshot of the row only when this environment variable names a directory.
        const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bilder.isEmpty() && !grenzen)
            p.grab().save(QDir(bilder).filePath(QStringLiteral("frmAtemschutz_Zeile7.png")));
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); })) << "window 1 closes";
        EXPECT_TRUE(standbyGesendet());
        // No question dialog offered the reported sweep for saving.
        EXPECT_TRUE(Dialoge::aufrufe().empty()) << "the reported sweep is not offered for saving";

        // The over-pressure dialog now gets the port.
        QTest::mouseClick(p.cmdStart[2], Qt::LeftButton);
        Druckpruefung* d = Druckpruefung_offen(Druckpruefungsart::HDDichtpr);
        ASSERT_TRUE(d);
        // With window 1 gone, the dialog opens the port and shows no message.
        EXPECT_TRUE(d->tornavix().Com.isOpen());
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        QPointer<Druckpruefung> dp(d);
        // Closes the dialog, the sheet and the simulator so the next case starts from scratch.
        Fenster_entladen(d);
        QTest::mouseClick(p.Command3, Qt::LeftButton);
        ASSERT_TRUE(geschlossen());
        ASSERT_TRUE(waitUntil([&] { return dp.isNull(); }));
        ASSERT_TRUE(m_sim.beenden());
    }
}

// Once the sheet is closed, by any road, Save stores the measurement again.
TEST_F(AtemschutzSimulatorTest, SaveStoresAgainOnceTheSheetIsClosed)
{
    Atemschutz_anbinden(*haupt);
    int gespeichert = 0;
    Nachbardienste::registriert().Speichern = [&](Messfenster&, const QString&, int16_t&) { ++gespeichert; };
    // One live window at the simulator, kept across all three ways of closing.
    QPointer<Messung> w = liveFensterAmSimulator(100);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
    QTest::mouseClick(w->pause, Qt::LeftButton);
    ASSERT_EQ(w->pause->text(), Sprachtext(QStringLiteral("Mess_Weiter"))) << "sweep recorded";

    struct Weg
    {
        const char* name;
        std::function<void(frmAtemschutz&)> schliessen;
    };
    const Weg wege[] = {
        {"Close", [](frmAtemschutz& p) { QTest::mouseClick(p.Command3, Qt::LeftButton); }},
        {"Enter in a header field", [](frmAtemschutz& p) { QTest::keyClick(p.Checker, Qt::Key_Return); }},
        {"close box", [](frmAtemschutz& p) { Fenster_entladen(&p); }},
    };
    for (const Weg& weg : wege) {
        SCOPED_TRACE(weg.name);
        // Each way opens the sheet and closes it again before Save.
        weg.schliessen(frmAtemschutz_zeigen());
        ASSERT_TRUE(geschlossen());
        // Brings window 1 back to the front before Save.
        Kindfenster_zeigen(w);
        w->CmdSpeichern->click();
        // One store per way; the counter is reset for the next one.
        EXPECT_EQ(gespeichert, 1);
        EXPECT_TRUE(w) << "a stored sweep leaves the window open";
        gespeichert = 0;
    }
    Fenster_entladen(w);
    ASSERT_TRUE(standbyGesendet());
}
