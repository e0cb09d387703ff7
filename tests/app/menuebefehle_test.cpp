#include "app/Menuebefehle.h"

#include "app/Anbindung.h"
#include "archive/frmDauermessungen.h"
#include "app/hauptmenue.h"
#include "core/Einstellungsdatei.h"
#include "core/Log.h"
#include "core/QtUebersetzung.h"
#include "core/Sprache.h"
#include "exchange/frmBasisDownload.h"
#include "core/Textanzeige.h"
#include "inspection/frmchecklists.h"
#include "measure/Funktgen.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "regulators/frmAdressen.h"
#include "support/ManualClock.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

namespace {

QString nichtVerfuegbar(const QString& fenster)
{
    return Sprachtext(QStringLiteral("Menu_NichtVerfuegbar")) + QStringLiteral(" (") + fenster + QStringLiteral(")");
}

Textanzeige* offeneTextanzeige()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Textanzeige*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

class Menuebefehle : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        G().cfg.Sprache = QStringLiteral("DE ");
        Subsysteme_anbinden(*haupt);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Textanzeige*>(w))
                delete w;
        MessfensterTest::TearDown();
    }

    QString bankEinheit()
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        q.prepare(QStringLiteral("SELECT Sensor3Einheit FROM Baenke WHERE bankid = ?"));
        q.addBindValue(G().cfg.BankID);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }
};

} // namespace

// Each command tests its rights first, then whether it needs the active ordinary measurement
// window, and only then runs.
TEST_F(Menuebefehle, CommandsByRightsAndActiveWindow)
{
    struct Fall
    {
        const char* name;
        const char* eintrag;
        const char* rechte;
        bool fenster; // an ordinary window is active
        int banktyp;
        QString meldung; // the one message shown; empty: none
    };
    const QString keinFenster = Sprachtext(QStringLiteral("System_Msgbox3"));
    const QString keinZutritt = Sprachtext(QStringLiteral("NoAccess"));
    const Fall faelle[] = {
        {"spreadsheet with right 3, no window", "mnuMessungTabelle", "#3#", false, 0, keinFenster},
        {"spreadsheet without right 3 or 6, no window: rights come first", "mnuMessungTabelle", "#1#", false, 0,
         keinZutritt},
        {"save needs no right but a window", "mnuFileSave", "", false, 0, keinFenster},
        {"detailed analysis with right 3, no window", "mnuMessungDetailanalyse", "#3#", false, 0, keinFenster},
        {"print, no window", "mnuFilePrint", "#1#", false, 0, keinFenster},
        {"generator without right 3 or 6", "mnuMessungFunctionsgenerator", "#13#", true, 0, keinZutritt},
        {"generator with right 3, no window", "mnuMessungFunctionsgenerator", "#3#", false, 0, keinFenster},
        {"generator with right 3 and a window opens its dialog", "mnuMessungFunctionsgenerator", "#3#", true, 0, {}},
        {"vacuum test on a converter bench", "mnuMessungUnterdruck", "", false, 0,
         Sprachtext(QStringLiteral("frm_Main_1"))},
        {"calibration without right 9", "mnuOptionenKalibrierung", "#3#6#", false, 0, keinZutritt},
        {"chip card with right 13 opens its window, which finds no reader configured", "mnuMessungChipkarte", "#13#",
         false, 0, Sprachtext(QStringLiteral("Msgbox9"))},
        {"chip card with right 3 only", "mnuMessungChipkarte", "#3#", false, 0, keinZutritt},
        {"customers without right 1 or 2", "mnuDatenbankKunden", "#13#", false, 0, keinZutritt},
        {"customers with right 2 opens the customer window", "mnuDatenbankKunden", "#2#", false, 0, {}},
        {"maintenance list opens the page view, which names a control file it cannot open",
         "mnuDatenbankWartungsliste", "", false, 0,
         Sprachtext(QStringLiteral("Seitenansicht_Msgbox1")) + QStringLiteral(" WartungslisteDE.prt ")
             + Sprachtext(QStringLiteral("Seitenansicht_Msgbox1a"))},
        {"upload without right 10", "mnuDatenbankWebupload", "#9#", false, 0, keinZutritt},
        {"upload with right 10 asks for the date; Cancel ends it silently", "mnuDatenbankWebupload", "#10#", false, 0,
         {}},
        {"mailing opens its window", "mnuDatabaseSerienbrief", "", false, 0, {}},
        {"checklists without right 5", "mnuDatenbankPruefplaene", "#3#6#", false, 0, keinZutritt},
        {"checklists with right 5 open the checklist window", "mnuDatenbankPruefplaene", "#5#", false, 0, {}},
        {"basis-data file without right 10", "mnuInternetDatenupdate", "#9#", false, 0, keinZutritt},
        {"basis-data download without right 10", "mnuDatenbankWebDownload", "#9#", false, 0, keinZutritt},
        {"basis-data file with right 10, file choice cancelled", "mnuInternetDatenupdate", "#10#", false, 0,
         Sprachtext(QStringLiteral("Basisdownload_Status5"))},
    };
    frmBasisDownload::setTakt(20);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        G().cfg.Banktyp = static_cast<int16_t>(f.banktyp);
        G().benutzer.Rechte = QLatin1String(f.rechte);
        if (f.fenster && !G().fenster.MessFenster.value(1))
            Neue_Messung_starten(0, 0);
        if (!f.fenster)
            G().fenster.MessFensterNr = 0;
        else
            G().fenster.MessFensterNr = 1;
        Dialoge::leeren();
        QAction* a = haupt->Eintrag(QLatin1String(f.eintrag));
        a->setEnabled(true); // Save, Print and Detailanalysis are switched on by the window states
        a->trigger();
        EXPECT_EQ(meldungen(), f.meldung.isEmpty() ? QStringList{} : QStringList{f.meldung});
    }
    ASSERT_TRUE(Funktgen_Fenster());
    EXPECT_TRUE(Funktgen_Fenster()->isVisible());
    ASSERT_TRUE(frmAdressen_offen());
    EXPECT_TRUE(G().ablauf.AdressenAufrufer.isEmpty());
    delete frmAdressen_offen();
    ASSERT_TRUE(frmchecklists_offen());
    EXPECT_TRUE(frmchecklists_offen()->isVisible());
    delete frmchecklists_offen();
}

// Every entry of the main window either runs a command or says which window it waits for.
TEST_F(Menuebefehle, EveryEntryHasACommand)
{
    const QStringList eigene{QStringLiteral("mnuFileExit"), QStringLiteral("mnuWindowCascade"),
                             QStringLiteral("mnuViewToolbar"), QStringLiteral("mnuViewStatusBar")};
    for (const Hauptmenue::Eintrag& e : Hauptmenue::eintraege()) {
        const QString name = QLatin1String(e.name);
        if (e.flags & (Hauptmenue::Untermenue | Hauptmenue::Trenner) || name.startsWith(QLatin1String("mnuFileMRU"))
            || eigene.contains(name))
            continue;
        EXPECT_TRUE(haupt->hatBefehl(name)) << e.name;
    }
}

// The frame's own commands wired again after the subsystems take no subsystem's command away:
// an entry whose window is built opens it, whatever the order of wiring.
TEST_F(Menuebefehle, WiringTheFrameAgainKeepsTheSubsystemsCommands)
{
    Menuebefehle_anbinden(*haupt);
    Dialoge::leeren();
    haupt->Eintrag(QStringLiteral("mnuMessungDauer"))->trigger();
    EXPECT_FALSE(meldungen().join(u'\n').contains(nichtVerfuegbar(QStringLiteral("frmDauermessungen"))));
    frmDauermessungen* f = frmDauermessungen_geladen();
    ASSERT_TRUE(f);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        delete sub;
    else
        delete f;
}

// Switching psi on and off again leaves the unit of the third sensor in the settings file and in
// the bench row as it was; only a unit of exactly "bar" turns into "psi" and back.
TEST_F(Menuebefehle, PsiOnAndOffAgainLeavesBenchTableAndSettingsAsBefore)
{
    for (const char* einheit : {"bar", "mbar", "Bar"}) {
        SCOPED_TRACE(einheit);
        const QString vorher = QLatin1String(einheit);
        einstellungen(0);
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("Sensor3Einheit"), vorher);
        G().cfg.BankID = 2;
        sql(QStringLiteral("DELETE FROM Baenke"));
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Sensor3Einheit) VALUES (2, 'Bank', ?)"), {vorher});
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Sensor3Einheit) VALUES (3, 'andere', 'bar')"));
        G().mess.Sensor3Einheit = vorher;
        const QByteArray iniVorher = home.read(QStringLiteral("ZEMBRA.INI"));
        const bool wird = vorher == QLatin1String("bar");

        haupt->mnuOptionenPSI->trigger();
        EXPECT_TRUE(haupt->mnuOptionenPSI->isChecked());
        EXPECT_EQ(G().cfg.Einheitenfaktor, 14.5038f);
        const QString an = wird ? QStringLiteral("psi") : vorher;
        EXPECT_EQ(G().mess.Sensor3Einheit, an);
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3Einheit"), {}), an);
        EXPECT_EQ(bankEinheit(), an);
        EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("PSI"), {}), QStringLiteral("-1"));

        haupt->mnuOptionenPSI->trigger();
        EXPECT_FALSE(haupt->mnuOptionenPSI->isChecked());
        EXPECT_EQ(G().cfg.Einheitenfaktor, 1.0f);
        EXPECT_EQ(G().mess.Sensor3Einheit, vorher);
        EXPECT_EQ(bankEinheit(), vorher);
        EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("PSI"), {}), QStringLiteral("0"));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.remove(QStringLiteral("\r\n[Desktop]\r\nPSI=0\r\n"));
        EXPECT_EQ(ini.toLatin1(), iniVorher) << "the settings file is as it was, but for [Desktop] PSI";
        G().cfg.BankID = 2;
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Sensor3Einheit FROM Baenke WHERE bankid = 3")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("bar")) << "other benches keep their unit";
    }
}

TEST_F(Menuebefehle, PsiRelabelsLiveWindowOne)
{
    G().mess.Sensor3Einheit = QStringLiteral("bar");
    sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Sensor3Einheit) VALUES (2, 'Bank', 'bar')"));
    G().cfg.BankID = 2;
    Neue_Messung_starten(0, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    haupt->mnuOptionenPSI->trigger();
    EXPECT_EQ(w->Label4->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("psi"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("psi"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("psi"));
    haupt->mnuOptionenPSI->trigger();
    EXPECT_EQ(w->Label4->text(), QStringLiteral("mbar"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("bar"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("bar"));
}

namespace {

// The four extremes as shown: text and colour.
QStringList extreme(const Messfenster& w)
{
    QStringList t;
    for (const QLabel* l : {w.AtO, w.ATU, w.Mio, w.Miu})
        t << l->text() + u' ' + l->palette().color(QPalette::WindowText).name();
    return t;
}

} // namespace

class PsiFenster : public Menuebefehle
{
protected:
    void SetUp() override
    {
        Menuebefehle::SetUp();
        // A converter bench without a bench row: the synthetic sweep, -6 .. 6 mbar and 8 bar.
        // Type 77: -4.5 .. 12.5 mbar and 8.5 .. 11.5 bar; its minima break the limits.
        einstellungen(0);
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("BankID=2"), QStringLiteral("BankID=0"))
                                                         .replace(QStringLiteral("iv=12000"), QStringLiteral("iv=600"))
                                                         .remove(u'\r'));
        G().cfg.Banktyp = 0;
        G().cfg.BankID = 0;
        G().mess.GWL = -1;
        sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (5, 'Hersteller')"));
        sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (77, 'Typ 77', 5)"));
        sql(QStringLiteral("INSERT INTO Grenzwerte (typid, Paramid, grenzwertmin, grenzwertmax) VALUES "
                           "(77, 1, -4.5, 12.5), (77, 2, 8.5, 11.5)"));
    }

    /// Window 1 of type 77, opened with the psi display as given.
    Messung* fenster1(bool psi)
    {
        haupt->mnuOptionenPSI->setChecked(psi);
        Neue_Messung_starten(77, 0);
        return qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    }

    /// One sweep recorded with the Measure button, on a clock that steps at every reading.
    static void aufnehmen(Messung& w)
    {
        SchrittUhr uhr(3);
        UhrTausch tausch(&uhr);
        QTest::mouseClick(w.pause, Qt::LeftButton);
    }

    void schliessen(Messung* w)
    {
        G().ablauf.MessFenster_offen = 0;
        delete w;
    }

    /// The psi switch through its menu entry, also while a window holding a recording keeps the
    /// entry off (it is made from another window).
    void umschalten()
    {
        haupt->mnuOptionenPSI->setEnabled(true);
        haupt->mnuOptionenPSI->trigger();
    }
};

// Regression: the psi switch relabelled live window 1 but left its limit lines in the old unit,
// so the next recording was coloured against them: "Max.: 63.5 mpsi" red for 4.4 mbar under
// 12.5 mbar; after psi off "Min.: -6.0 mbar" green under -4.5 mbar.
TEST_F(PsiFenster, SwitchWhileLiveColoursTheNextRecordingAsAStartInThatUnit)
{
    for (bool psi : {true, false}) {
        SCOPED_TRACE(psi ? "on" : "off");
        Messung* start = fenster1(psi);
        ASSERT_TRUE(start);
        aufnehmen(*start);
        const QStringList erwartet = extreme(*start);
        schliessen(start);

        Messung* w = fenster1(!psi);
        ASSERT_TRUE(w);
        umschalten();
        ASSERT_EQ(haupt->mnuOptionenPSI->isChecked(), psi);
        EXPECT_EQ(w->Label4->text(), psi ? QStringLiteral("mpsi") : QStringLiteral("mbar"));
        aufnehmen(*w);
        EXPECT_EQ(extreme(*w), erwartet);
        schliessen(w);
    }
}

// A switch made while window 1 holds a recording leaves the recording's numbers, units and
// colours (once relabelled in the other unit: "72.7 mbar" for 5.0 mbar); back in its ready
// state the window takes the display's units and limit lines, and its next recording is coloured
// as one of a start in that unit.
TEST_F(PsiFenster, WindowHoldingARecordingIsLeftAloneUntilItIsReadyAgain)
{
    Messung* start = fenster1(true);
    ASSERT_TRUE(start);
    aufnehmen(*start);
    const QStringList inPsi = extreme(*start);
    schliessen(start);

    Messung* w = fenster1(false);
    ASSERT_TRUE(w);
    aufnehmen(*w);
    ASSERT_EQ(w->propZustand, -1);
    const QStringList metrisch = extreme(*w);
    umschalten();
    ASSERT_TRUE(haupt->mnuOptionenPSI->isChecked());
    EXPECT_EQ(extreme(*w), metrisch);
    EXPECT_EQ(w->Label4->text(), QStringLiteral("mbar"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("bar"));
    EXPECT_FLOAT_EQ(w->a_max, 12.5f);
    // Redrawn (the comment button), it keeps its numbers and colours.
    QTest::mouseClick(w->CmdBemerkungen, Qt::LeftButton);
    EXPECT_EQ(extreme(*w), metrisch);

    w->Zustand(Zustand_Bereit);
    EXPECT_EQ(w->Label4->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("psi"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("psi"));
    EXPECT_FLOAT_EQ(w->a_max, 12.5f * 14.5038f);
    aufnehmen(*w);
    EXPECT_EQ(extreme(*w), inPsi);
    schliessen(w);
}

// Regression: any reload of the settings (a new window, the ready state) split "~bar" off the
// sensor's name and put "bar" back in memory while the settings file and the bench row held the
// "psi" of the switch; psi off then found nothing to change and left "psi" in both.
TEST_F(Menuebefehle, ThirdSensorKeepsOneUnitAcrossReloads)
{
    struct Fall
    {
        const char* name;
        const char* sensor;  // [Messung] Sensor3bez
        const char* vorher;  // the unit in the settings file and the bench row, metric display
        const char* mitPsi;  // while the psi display is on
        const char* nachher; // after psi off
    };
    const Fall faelle[] = {
        {"bar sensor", "High Pressure~bar", "bar", "psi", "bar"},
        {"left in psi by an earlier run", "High Pressure~bar", "psi", "psi", "bar"},
        {"psi sensor", "Sonde~psi", "psi", "psi", "psi"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        einstellungen(2);
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("Sensor3bez"), QLatin1String(f.sensor));
        INI_schreiben(QStringLiteral("Messung"), QStringLiteral("Sensor3Einheit"), QLatin1String(f.vorher));
        sql(QStringLiteral("DELETE FROM Baenke"));
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Sensor3Einheit) VALUES (2, 'Bank', ?)"),
            {QLatin1String(f.vorher)});
        G().cfg.BankID = 2;
        haupt->mnuOptionenPSI->setChecked(false);
        Neue_Messung_starten(0, 0);
        Messfenster* w1 = Messfenster_Nr(1);
        ASSERT_TRUE(w1);

        haupt->mnuOptionenPSI->trigger();
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3Einheit"), {}), QLatin1String(f.mitPsi));
        EXPECT_EQ(bankEinheit(), QLatin1String(f.mitPsi));
        // Reloads: a stored-measurement window reads the settings, and so does the ready state.
        ASSERT_TRUE(Messfenster_oeffnen());
        w1->Zustand(Zustand_Bereit);
        EXPECT_EQ(G().mess.Sensor3Einheit, QLatin1String(f.mitPsi));
        EXPECT_EQ(w1->Label2->text(), QLatin1String(f.mitPsi));

        haupt->mnuOptionenPSI->setEnabled(true);
        haupt->mnuOptionenPSI->trigger();
        ASSERT_FALSE(haupt->mnuOptionenPSI->isChecked());
        EXPECT_EQ(G().mess.Sensor3Einheit, QLatin1String(f.nachher));
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3Einheit"), {}), QLatin1String(f.nachher));
        EXPECT_EQ(bankEinheit(), QLatin1String(f.nachher));
        EXPECT_EQ(w1->Label2->text(), QLatin1String(f.nachher));
        for (auto& w : G().fenster.MessFenster)
            delete w.data();
        G().fenster = Fensterregister{};
        G().ablauf.MessFenster_offen = 0;
    }
}

// A bench row that cannot be written leaves the unit as it was in the settings file too, so the
// two never disagree; the user is told.
TEST_F(Menuebefehle, PsiKeepsTheUnitWhenTheBenchTableCannotBeWritten)
{
    G().mess.Sensor3Einheit = QStringLiteral("bar");
    sql(QStringLiteral("DROP TABLE Baenke"));
    Dialoge::leeren();
    haupt->mnuOptionenPSI->trigger();
    EXPECT_EQ(G().cfg.Einheitenfaktor, 14.5038f);
    EXPECT_EQ(G().mess.Sensor3Einheit, QStringLiteral("bar"));
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("Sensor3Einheit"), {}), QStringLiteral("bar"));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen().first().startsWith(Sprachtext(QStringLiteral("PSI_Bankfehler"))));
}

TEST_F(Menuebefehle, LogViewerShowsTheLogReadOnlyAndHandsItToTheEditor)
{
    Dialoge::leeren();
    QFile::remove(Logdatei());
    haupt->mnuFilePrintPreview->trigger();
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Textanzeige_Fehlt")) + u' '
                                       + QDir::toNativeSeparators(Logdatei())});
    EXPECT_FALSE(offeneTextanzeige());

    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        ASSERT_TRUE(Log_schreiben(QStringLiteral("Zeile mit Umlaut \u00e4 %1").arg(QLatin1String(sprache))));
        haupt->mnuFilePrintPreview->trigger();
        Textanzeige* t = offeneTextanzeige();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->txtInhalt->isReadOnly());
        EXPECT_TRUE(t->txtInhalt->toPlainText().contains(QStringLiteral("Zeile mit Umlaut \u00e4 %1").arg(QLatin1String(sprache))));
        EXPECT_EQ(t->cmdEditor->text(), Sprachtext(QStringLiteral("Textanzeige_Editor")));
        if (const QByteArray ordner = qgetenv("ZEMBRA_GRAB_DIR"); !ordner.isEmpty())
            t->grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(
                QStringLiteral("textanzeige_%1.png").arg(QLatin1String(sprache).trimmed())));
        delete t;
    }

    haupt->mnuFilePrintPreview->trigger();
    Textanzeige* t = offeneTextanzeige();
    ASSERT_TRUE(t);
    QList<QUrl> geoeffnet;
    bool erfolg = true;
    Textanzeige_Oeffner_setzen([&](const QUrl& u) {
        geoeffnet << u;
        return erfolg;
    });
    Dialoge::leeren();
    QTest::mouseClick(t->cmdEditor, Qt::LeftButton);
    EXPECT_EQ(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(Logdatei())});
    EXPECT_TRUE(meldungen().isEmpty());
    erfolg = false;
    QTest::mouseClick(t->cmdEditor, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Textanzeige_KeinEditor")) + u' '
                                       + QDir::toNativeSeparators(Logdatei())});
    QTest::mouseClick(t->cmdSchliessen, Qt::LeftButton);
    EXPECT_FALSE(offeneTextanzeige());
}

// Qt's own buttons follow the chosen language.
TEST(QtUebersetzung, StandardButtonsFollowTheLanguage)
{
    const auto ja = [] {
        QDialogButtonBox b(QDialogButtonBox::Yes | QDialogButtonBox::No);
        return b.button(QDialogButtonBox::Yes)->text() + u'/' + b.button(QDialogButtonBox::No)->text();
    };
    EXPECT_TRUE(Qt_Uebersetzung_laden(QStringLiteral("DE ")));
    EXPECT_EQ(ja(), QStringLiteral("&Ja/&Nein"));
    EXPECT_TRUE(Qt_Uebersetzung_laden(QStringLiteral("EN ")));
    EXPECT_EQ(ja(), QStringLiteral("&Yes/&No"));
    EXPECT_FALSE(Qt_Uebersetzung_laden(QStringLiteral("XX ")));
    EXPECT_EQ(ja(), QStringLiteral("&Yes/&No"));
}
