#include "bench/frmOptions.h"

#include "app/Anbindung.h"
#include "app/Start.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Feldpruefung.h"
#include "core/Globals.h"
#include "core/Nachbardienste.h"
#include "core/QtUebersetzung.h"
#include "core/Sprache.h"
#include "exchange/Austausch.h"
#include "exchange/Basisdaten.h"
#include "exchange/frmVerzDialog.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "platform/Ansi.h"
#include "support/Modal.h"
#include "support/Ortszeit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

// The settings dialog over live window 1 (on the recording stand-in device), with four benches.
class FrmOptionsTest : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        einstellungen(0, QStringLiteral("[AllLanguages]\n1=DE    Deutsch\n2=EN    English\n"));
        G().cfg.Sprache = QStringLiteral("EN ");
        G().cfg.BankID = 2;
        G().cfg.Tvcomport = 1;
        G().cfg.Pufferverzeichnis = home.path() + QStringLiteral("/BUFFER");
        Nachbardienste::registriert().VerzDialog_zeigen = frmVerzDialog_zeigen;
        G().mess.Sensor3Einheit = QStringLiteral("bar");
        sql(QStringLiteral("INSERT INTO Sensor3Einheiten (s3eid, ebez) VALUES (1, 'psi'), (2, 'bar'), (3, 'mbar')"));
        sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez, Banktyp, portbase, dawandler, Atemdruck, Mitteldruck, "
                           "Sensor3, Sensor3bez, Sensor3Einheit, Tvcomport) VALUES "
                           "(2, 'Bench A', 0, 1, 0, 1, 1, 0, 'High Pressure', 'bar', 1), "
                           "(3, 'Bench B', 0, 0, 1, 1, 0, 1, 'Tank', 'mbar', 2), "
                           "(4, 'Old TALVEX bench 1', 0, 2, 0, 1, 1, 0, 'HP', 'bar', 1), "
                           "(5, 'Electronics', 1, 0, 0, 1, 1, 1, 'Bottle', 'bar', 3)"));
    }

    void TearDown() override
    {
        f.reset();
        MessfensterTest::TearDown();
    }

    frmOptions& oeffnen()
    {
        f = std::make_unique<frmOptions>();
        f->show();
        return *f;
    }

    Messung* fenster1() const { return qobject_cast<Messung*>(Messfenster_Nr(1)); }

    /// The user leaves a field (Tab to the next control).
    static void verlassen(QLineEdit* feld)
    {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(feld, &e);
    }

    /// Selects a bench in the list by its name.
    void bankWaehlen(const QString& name) { f->ComBaenke->setCurrentIndex(f->ComBaenke->findText(name)); }

    QVariant spalte(const QString& name, int bankid)
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        q.prepare(QStringLiteral("SELECT %1 FROM Baenke WHERE bankid = ?").arg(name));
        q.addBindValue(bankid);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }

    std::unique_ptr<frmOptions> f;
};

TEST_F(FrmOptionsTest, LoadingOpensWindowOneAndShowsTheBenchInUse)
{
    frmOptions& d = oeffnen();
    ASSERT_NE(fenster1(), nullptr);
    // Opened here, window 1 keeps its loop running but takes no samples.
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, 0);
    EXPECT_EQ(d.angezeigteBank(), 2);
    EXPECT_EQ(d.ComBaenke->currentText(), QStringLiteral("Bench A"));
    EXPECT_TRUE(d.Typ[0]->isChecked());
    EXPECT_TRUE(d.Option1[1]->isChecked());
    EXPECT_EQ(d.Text1->text(), QStringLiteral("High Pressure"));
    EXPECT_EQ(d.ivl->text(), QStringLiteral("12000"));
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("EN    English"));
    // The shipped settings leave Buffer empty: so does the field, which shows the directory in
    // use as its placeholder.
    EXPECT_TRUE(d.txtbuffer->text().isEmpty());
    EXPECT_EQ(d.txtbuffer->placeholderText(), QDir::toNativeSeparators(G().cfg.Pufferverzeichnis));
    EXPECT_EQ(d.objectName(), QStringLiteral("frmOptions"));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
}

// The account's first start sets bench 2 where the settings name none, and the supplier's basis
// data bring its row: the sensor page shows that bench.
TEST_F(FrmOptionsTest, AfterTheFirstStartTheSensorPageShowsTheBenchItSet)
{
    INI_schreiben(QStringLiteral("AD"), QStringLiteral("BankID"), {});
    G().cfg.BankID = 0;
    sql(QStringLiteral("DELETE FROM Baenke"));
    Dialoge::naechsteEingabe(std::nullopt);
    Erster_Start();
    ASSERT_EQ(G().cfg.BankID, 2);
    QFile basis(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"));
    ASSERT_TRUE(basis.open(QIODevice::ReadOnly));
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    const Basisdaten::Basisdatendatei datei(Ansi::decode(basis.readAll()));
    ASSERT_TRUE(Basisdaten::importieren(db, datei).erfolg);

    frmOptions& d = oeffnen();
    EXPECT_EQ(d.angezeigteBank(), 2);
    EXPECT_EQ(d.ComBaenke->currentText(), QStringLiteral("Werkbank"));
    EXPECT_TRUE(d.Typ[0]->isChecked()) << "the converter bench of the row";
}

TEST_F(FrmOptionsTest, TimingFieldsAreCheckedOnLeavingAndReachWindowOne)
{
    struct Fall
    {
        const char* name;
        QLineEdit* frmOptions::*feld;
        const char* text;
        QStringList meldungen; // text keys, in order
        int32_t iv, sr, tiv;   // window 1 afterwards
    };
    const Fall faelle[] = {
        {"sweep 1499", &frmOptions::ivl, "1499", {"Opt_Msgbox2"}, 12000, 1, 2400},
        {"sweep 1500", &frmOptions::ivl, "1500", {}, 1500, 1, 2400},
        {"sweep 32000", &frmOptions::ivl, "32000", {}, 32000, 1, 2400},
        {"sweep 32001", &frmOptions::ivl, "32001", {"Opt_Msgbox2"}, 12000, 1, 2400},
        {"interval 0", &frmOptions::SRate, "0", {"Opt_Msgbox1", "Opt_Msgbox3"}, 12000, 1, 2400},
        {"interval empty", &frmOptions::SRate, "", {"Opt_Msgbox1", "Opt_Msgbox3"}, 12000, 1, 2400},
        {"interval 4", &frmOptions::SRate, "4", {}, 12000, 4, 2400},
        {"cycle 1499", &frmOptions::txttiv, "1499", {"Opt_Msgbox4"}, 12000, 1, 2400},
        {"cycle 1500", &frmOptions::txttiv, "1500", {}, 12000, 1, 1500},
        {"cycle 5000", &frmOptions::txttiv, "5000", {}, 12000, 1, 5000},
        {"cycle 5001", &frmOptions::txttiv, "5001", {"Opt_Msgbox4"}, 12000, 1, 2400},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        frmOptions& d = oeffnen();
        Messung* w = fenster1();
        ASSERT_NE(w, nullptr);
        Dialoge::leeren();
        QLineEdit* feld = d.*c.feld;
        feld->setText(QLatin1String(c.text));
        verlassen(feld);
        QStringList erwartet;
        for (const QString& k : c.meldungen)
            erwartet << Sprachtext(k);
        EXPECT_EQ(meldungen(), erwartet);
        EXPECT_EQ(w->iv, c.iv);
        EXPECT_EQ(w->sr, c.sr);
        EXPECT_EQ(w->tiv, c.tiv);
        if (c.sr == 4) {
            EXPECT_EQ(d.MWL->text(), QStringLiteral("3000"));
        }
        d.cmdCancel_Click();
        f.reset();
    }
}

TEST_F(FrmOptionsTest, ApplyWritesSettingsAndBenchRowAndCancelKeepsWhatWasApplied)
{
    const QString datenInGebrauch = G().cfg.Pufferverzeichnis;
    G().cfg.ChipkartenPort = 4; // not on the page: written back as it is
    frmOptions& d = oeffnen();
    d.Check1[1]->setChecked(false);
    d.Check1[2]->setChecked(true);
    d.Text1->setText(QStringLiteral("Tank's HP"));
    d.Text2->setCurrentText(QStringLiteral("psi"));
    d.DAWAndler[1]->setChecked(true);
    d.Option1[2]->setChecked(true);
    d.Check4->setChecked(false);
    d.Check6->setChecked(false);
    d.ChkChipkarte->setChecked(true);
    d.txta_min->setText(QStringLiteral("-12"));
    d.cmdApply_Click();

    const auto ini = [](const char* s, const char* k) { return INI_lesen(QLatin1String(s), QLatin1String(k), {}); };
    EXPECT_EQ(ini("Messung", "mit"), QStringLiteral("0"));
    EXPECT_EQ(ini("Messung", "tem"), QStringLiteral("-1"));
    EXPECT_EQ(ini("Messung", "Sensor3bez"), QStringLiteral("Tank's HP"));
    EXPECT_EQ(ini("Messung", "Sensor3einheit"), QStringLiteral("psi"));
    EXPECT_EQ(ini("Messung", "oskala"), QStringLiteral("0"));
    EXPECT_EQ(ini("Messung", "a_min"), QStringLiteral("-12"));
    EXPECT_EQ(ini("Desktop", "Toolbar"), QStringLiteral("0"));
    EXPECT_EQ(ini("Desktop", "Chipkarte"), QStringLiteral("-1"));
    // An empty Buffer stays empty (Apply wrote the folder in use there), and that folder stays in use.
    EXPECT_EQ(ini("Desktop", "Buffer"), QString());
    EXPECT_EQ(G().cfg.Pufferverzeichnis, datenInGebrauch);
    EXPECT_EQ(ini("Chipcard", "Com"), QStringLiteral("4"));
    EXPECT_EQ(ini("AD", "devicetyp"), QStringLiteral("8"));
    EXPECT_EQ(ini("AD", "Port"), QStringLiteral("3BC"));
    EXPECT_EQ(ini("AD", "BankID"), QStringLiteral("2"));
    EXPECT_EQ(ini("Desktop", "Language").trimmed(), QStringLiteral("EN"));
    EXPECT_EQ(spalte(QStringLiteral("Sensor3bez"), 2).toString(), QStringLiteral("Tank's HP"));
    EXPECT_EQ(spalte(QStringLiteral("Mitteldruck"), 2).toInt(), 0);
    EXPECT_EQ(spalte(QStringLiteral("dawandler"), 2).toInt(), 1);
    EXPECT_EQ(spalte(QStringLiteral("portbase"), 2).toInt(), 2);
    EXPECT_EQ(fenster1()->Frame3->title(), QStringLiteral("Tank's HP"));
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
    EXPECT_TRUE(haupt->Eintrag(QStringLiteral("mnuMessungChipkarte"))->isEnabled());

    // After the Apply: Cancel undoes only what changed since.
    d.Option1[0]->setChecked(true);
    d.Check4->setChecked(true);
    d.txta_min->setText(QStringLiteral("-5"));
    d.cmdCancel_Click();
    EXPECT_EQ(G().mess.PortBasis, 956);
    EXPECT_EQ(G().mess.DAWandlerTyp, 8);
    EXPECT_EQ(G().mess.oskala, 0);
    EXPECT_EQ(G().cfg.Default_a_min, -12.0f);
    EXPECT_FALSE(haupt->Tbar_sichtbar());
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, -1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_NE(fenster1(), nullptr);
}

TEST_F(FrmOptionsTest, CancelWithoutApplyRestoresTheLoadedState)
{
    G().mess.GWL = -1;
    frmOptions& d = oeffnen();
    d.Check2->setChecked(false);
    d.Typ[1]->setChecked(true);
    d.Check1[1]->setChecked(false);
    d.SRate->setText(QStringLiteral("2"));
    d.ivl->setText(QStringLiteral("20000"));
    verlassen(d.ivl);
    EXPECT_EQ(fenster1()->iv, 20000);
    d.cmdCancel_Click();
    EXPECT_EQ(G().mess.GWL, -1);
    EXPECT_EQ(G().cfg.Banktyp, 0);
    EXPECT_EQ(fenster1()->iv, 12000);
    EXPECT_EQ(fenster1()->sr, 1);
    // Unchecking a channel is not undone.
    EXPECT_EQ(fenster1()->mit, 0);
}

// The data-directory button starts the directory picker at the field's folder and takes what
// it returns; Cancel and the close box leave the field, even when an earlier use of the picker
// left a choice behind.
TEST_F(FrmOptionsTest, DataDirectoryButtonPicksThroughTheDirectoryPicker)
{
    struct Fall
    {
        const char* name;
        QString vorher; // VerzAuswahl left by an earlier use
        std::function<void(frmVerzDialog&)> tun;
        QString feld;
    };
    const QString buffer = G().cfg.Pufferverzeichnis;
    const QString anders = home.path() + QStringLiteral("/Anders");
    ASSERT_TRUE(QDir().mkpath(buffer));
    ASSERT_TRUE(QDir().mkpath(anders));
    const Fall faelle[] = {
        {"cancel", {}, [](frmVerzDialog& v) { v.CmdAbbrechen->click(); }, QString()},
        {"ok elsewhere", {}, [&](frmVerzDialog& v) {
             v.Dir1->setPath(anders);
             v.CmdOk->click();
         }, anders},
        {"close box after another choice", buffer, [](frmVerzDialog& v) { v.close(); }, anders},
    };
    frmOptions& d = oeffnen();
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        G().ablauf.VerzAuswahl = fall.vorher;
        // An empty field starts the picker at the folder in use.
        const QString start = d.txtbuffer->text().isEmpty() ? buffer : d.txtbuffer->text();
        bool gezeigt = false;
        auto* t = new QTimer(&d);
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, &d, [&, t] {
            auto* v = qobject_cast<frmVerzDialog*>(QApplication::activeModalWidget());
            if (!v || !v->isVisible())
                return;
            t->stop();
            t->deleteLater();
            gezeigt = true;
            EXPECT_EQ(v->pfad(), start);
            fall.tun(*v);
        });
        t->start();
        d.CmdBuffer->click();
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(d.txtbuffer->text(), fall.feld);
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
}

// A data directory of 64 characters or more: the dialog shows it whole and Apply writes it back
// whole; the folder in use is that one.
TEST_F(FrmOptionsTest, ALongDataDirectoryIsShownAndWrittenWhole)
{
    const QString lang = home.path() + u'/' + QString(100, u'p');
    ASSERT_TRUE(INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Buffer"), lang));
    frmOptions& d = oeffnen();
    EXPECT_EQ(d.txtbuffer->text(), lang);
    d.cmdApply_Click();
    EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Buffer"), {}), lang);
    EXPECT_EQ(G().cfg.Pufferverzeichnis, lang);
}

TEST_F(FrmOptionsTest, PsiDisplayConvertsDefaultLimits)
{
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    haupt->mnuOptionenPSI->setChecked(true);
    G().cfg.Einheitenfaktor = 14.5038f;
    G().cfg.Default_a_min = -10;
    G().mess.Sensor3Einheit = QStringLiteral("psi");
    frmOptions& d = oeffnen();
    EXPECT_EQ(d.lblE1->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(d.txta_min->text(), QStringLiteral("-145,038"));
    EXPECT_EQ(G().cfg.Default_a_min, -10.0f); // filling changes nothing
    d.txta_min->setText(QStringLiteral("-14"));
    d.txta_min->setText(QStringLiteral("-145,038"));
    EXPECT_FLOAT_EQ(G().cfg.Default_a_min, -10.0f);

    // Bench A has "bar"; the third sensor in psi from here on.
    d.Text2->setCurrentText(QStringLiteral("psi"));
    d.txtc_min->setText(QStringLiteral("30"));
    d.txtc_max->setText(QStringLiteral("30"));
    EXPECT_FLOAT_EQ(G().cfg.Default_c_min, 2.1f);
    EXPECT_NEAR(G().cfg.Default_c_max, 2.06843, 1e-5);
    d.Text2->setCurrentText(QStringLiteral("bar"));
    d.txtc_max->setText(QStringLiteral("31"));
    EXPECT_EQ(G().cfg.Default_c_max, 31.0f);
    d.txtc_max->setText(QStringLiteral("abc"));
    EXPECT_EQ(G().cfg.Default_c_max, 31.0f);
    QLocale::setDefault(vorher);
}

TEST_F(FrmOptionsTest, SwitchingBenchesWritesTheOldRowAtOnce)
{
    frmOptions& d = oeffnen();
    Messung* w = fenster1();
    d.txttiv->setText(QStringLiteral("3000"));
    verlassen(d.txttiv);
    ASSERT_EQ(w->tiv, 3000);
    d.Text1->setText(QStringLiteral("Edited"));

    bankWaehlen(QStringLiteral("Bench B"));
    EXPECT_EQ(spalte(QStringLiteral("Sensor3bez"), 2).toString(), QStringLiteral("Edited"));
    EXPECT_EQ(d.angezeigteBank(), 3);
    EXPECT_EQ(d.Text1->text(), QStringLiteral("Tank"));
    EXPECT_EQ(d.Text2->currentText(), QStringLiteral("mbar"));
    EXPECT_TRUE(d.Check1[2]->isChecked());
    EXPECT_TRUE(d.DAWAndler[1]->isChecked());
    EXPECT_EQ(w->Label2->text(), QStringLiteral("mbar"));
    // Two converter benches: the timing goes back to its defaults.
    EXPECT_EQ(w->tiv, 2400);
    EXPECT_EQ(d.txttiv->text(), QStringLiteral("2400"));

    // Picking the bench shown writes nothing.
    sql(QStringLiteral("UPDATE Baenke SET Sensor3bez = 'stored' WHERE bankid = 3"));
    bankWaehlen(QStringLiteral("Bench B"));
    EXPECT_EQ(spalte(QStringLiteral("Sensor3bez"), 3).toString(), QStringLiteral("stored"));

    // A bench named as a drive-position bench keeps the timing.
    d.txttiv->setText(QStringLiteral("3000"));
    verlassen(d.txttiv);
    bankWaehlen(QStringLiteral("Old TALVEX bench 1"));
    EXPECT_EQ(w->tiv, 3000);
    EXPECT_EQ(spalte(QStringLiteral("Sensor3bez"), 3).toString(), QStringLiteral("Tank"));

    // A change of type resets it whatever the name; type 1 takes a 1-ms interval and hides it.
    bankWaehlen(QStringLiteral("Electronics"));
    EXPECT_EQ(w->tiv, 2400);
    EXPECT_EQ(w->sr, 1);
    EXPECT_EQ(d.SRate->text(), QStringLiteral("1"));
    EXPECT_TRUE(d.SRate->isHidden());
    EXPECT_FALSE(d.FraCom->isHidden());
    EXPECT_TRUE(d.FraLPT->isHidden());
    EXPECT_TRUE(haupt->mnuMessungUnterdruck->isVisible());
    EXPECT_FALSE(d.Check1[2]->isEnabled());
    EXPECT_EQ(G().cfg.Banktyp, 1);

    // Cancel keeps the rows written by the switches; the bench in use stays.
    d.cmdCancel_Click();
    EXPECT_EQ(spalte(QStringLiteral("Sensor3bez"), 2).toString(), QStringLiteral("Edited"));
    EXPECT_EQ(G().cfg.BankID, 2);
    EXPECT_EQ(G().cfg.Banktyp, 0);
}

TEST_F(FrmOptionsTest, EmptyDescriptionNamesTheChannelThirdSensor)
{
    frmOptions& d = oeffnen();
    d.Text1->setText(QStringLiteral("  "));
    EXPECT_EQ(d.Check1[2]->text(), QStringLiteral("3. Sensor"));
    EXPECT_EQ(d.lblSensor3->text(), QStringLiteral("3. Sensor"));
    EXPECT_EQ(fenster1()->Frame3->title(), QStringLiteral("  "));
}

TEST_F(FrmOptionsTest, ABenchRowOutOfRangeLeavesItsOptionsUnchosen)
{
    sql(QStringLiteral("UPDATE Baenke SET Banktyp = 4, portbase = NULL WHERE bankid = 3"));
    frmOptions& d = oeffnen();
    bankWaehlen(QStringLiteral("Bench B"));
    EXPECT_FALSE(d.Typ[0]->isChecked());
    EXPECT_FALSE(d.Typ[1]->isChecked());
    EXPECT_EQ(d.Option1[0]->isChecked() + d.Option1[1]->isChecked() + d.Option1[2]->isChecked(), 0);
    EXPECT_TRUE(d.DAWAndler[1]->isChecked());
    d.cmdApply_Click();
    // The columns without a choice are left as they were.
    EXPECT_EQ(spalte(QStringLiteral("Banktyp"), 3).toInt(), 4);
    EXPECT_TRUE(spalte(QStringLiteral("portbase"), 3).isNull());
}

TEST_F(FrmOptionsTest, OkAppliesAndClosesWindowOne)
{
    frmOptions& d = oeffnen();
    QPointer<Messung> w = fenster1();
    d.cmdOK_Click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); }));
    EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
    EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Toolbar"), {}), QStringLiteral("1"));
}

TEST_F(FrmOptionsTest, FirstRunOpensTheDialogAndMarksTheUpdateDone)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("Update"), QStringLiteral("2"));
        Dialoge::leeren();
        QPointer<Messung> w;
        bool erstesMal = false;
        sobaldModal<frmOptions>(haupt.get(), [&](frmOptions& d) {
            erstesMal = d.mnuErstesMal;
            w = fenster1();
            if (ok)
                d.cmdOK->click();
            else
                d.cmdCancel->click();
        });
        Massenimport_ausfuehren();
        EXPECT_TRUE(erstesMal);
        ASSERT_TRUE(meldungen().contains(Sprachtext(QStringLiteral("frmMassenimport_Msgbox9"))));
        EXPECT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); }));
        EXPECT_EQ(G().ablauf.MessFenster_offen, 0);
        // The import's question follows the dialog; unanswered (No) it turns the import off.
        EXPECT_EQ(meldungen().last(), Sprachtext(QStringLiteral("frmMassenimport_Msgbox1")) + u'\n'
                                          + Sprachtext(QStringLiteral("frmMassenimport_Msgbox2")));
        EXPECT_EQ(INI_lesen(QStringLiteral("Desktop"), QStringLiteral("Update"), {}), QStringLiteral("0"));
    }
}

TEST_F(FrmOptionsTest, SettingsEntryAndButtonOpenTheDialogForRightNine)
{
    Subsysteme_anbinden(*haupt);
    G().benutzer.Rechte = QStringLiteral("#9#");
    for (QAction* a : {haupt->mnuOptionenSettings, haupt->TbarKnopf(Hauptfensterdienst::TbEinstellungen)}) {
        ASSERT_NE(a, nullptr);
        bool gezeigt = false;
        sobaldModal<frmOptions>(haupt.get(), [&](frmOptions& d) {
            gezeigt = !d.mnuErstesMal;
            d.cmdCancel->click();
        });
        a->setEnabled(true);
        a->trigger();
        EXPECT_TRUE(gezeigt);
    }
}

// A default limit is taken while it is typed ("-" starts a negative one, without a word); a
// text that is no number used to be passed over in silence. It is refused with a message that
// names the field when the field is left and at Apply; Cancel still leaves the dialog.
TEST_F(FrmOptionsTest, ALimitWithoutANumberIsNamedOnLeavingAndAtApply)
{
    frmOptions& d = oeffnen();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.tabs->setCurrentIndex(2);
    const QString name = Feldpruefung::feldname(
        {Sprachtext(QStringLiteral("Opt_Gwl")), Sprachtext(QStringLiteral("Mess_Mitteldruck")), QStringLiteral("Max. [bar]")});
    d.txtb_max->setFocus();
    ASSERT_TRUE(waitUntil([&] { return d.txtb_max->hasFocus(); }));
    d.txtb_max->clear();
    Dialoge::leeren();
    QTest::keyClicks(d.txtb_max, QStringLiteral("-"));
    EXPECT_TRUE(meldungen().isEmpty());
    QTest::keyClick(d.txtb_max, Qt::Key_Tab);
    EXPECT_EQ(meldungen(), QStringList{Feldpruefung::keineZahl(name)});
    EXPECT_TRUE(waitUntil([&] { return d.txtb_max->hasFocus(); }));

    Dialoge::leeren();
    d.txtb_max->setText(QStringLiteral("zehn"));
    d.cmdApply_Click();
    EXPECT_EQ(meldungen(), QStringList{Feldpruefung::keineZahl(name)});
    EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("b_max"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    Dialoge::leeren();
    d.cmdOK_Click();
    EXPECT_EQ(meldungen(), QStringList{Feldpruefung::keineZahl(name)});
    EXPECT_TRUE(d.isVisible());

    Dialoge::leeren();
    d.txtb_max->setFocus();
    ASSERT_TRUE(waitUntil([&] { return d.txtb_max->hasFocus(); }));
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    EXPECT_FALSE(d.isVisible());
}

// Under Arabic (Egypt) settings OK refused the dialog's own "٠" for a limit, so no setting could
// be saved; under Hebrew (Israel) every negative limit was refused, its "-4.5" being led by a
// direction mark. OK with nothing changed saves, and the limits keep their values.
TEST_F(FrmOptionsTest, OkWithoutAChangeSavesUnderEverySetting)
{
    for (const char* name : {"ar_EG", "he_IL", "fa_IR", "de_DE"}) {
        SCOPED_TRACE(name);
        const RegionGesetzt region{QLocale(QString::fromLatin1(name))};
        G().cfg.Default_a_min = -4.5f;
        G().cfg.Default_a_max = 0.0f;
        G().cfg.Default_b_min = 8.5f;
        frmOptions& d = oeffnen();
        EXPECT_NE(d.txta_min->text(), QStringLiteral("-4.5")) << "shown in the setting's own form";
        Dialoge::leeren();
        d.cmdOK_Click();
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("a_min"), {}), QStringLiteral("-4.5"));
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("a_max"), {}), QStringLiteral("0"));
        EXPECT_EQ(INI_lesen(QStringLiteral("Messung"), QStringLiteral("b_min"), {}), QStringLiteral("8.5"));
        EXPECT_EQ(G().cfg.Default_a_min, -4.5f);
        f.reset();
    }
}

// Two fields that both refuse their text handed the focus to each other without end (the stack
// ran out): the one that is left is checked, the one it hands the focus back to is not.
TEST_F(FrmOptionsTest, TwoRefusingFieldsHandTheFocusBackOnce)
{
    frmOptions& d = oeffnen();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.tabs->setCurrentIndex(2);
    d.txta_min->setText(QStringLiteral("eins"));
    d.txta_max->setText(QStringLiteral("zwei"));
    d.txta_min->setFocus();
    ASSERT_TRUE(waitUntil([&] { return d.txta_min->hasFocus(); }));
    Dialoge::leeren();
    d.txta_max->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    EXPECT_TRUE(d.txta_min->hasFocus());
    // The next move out of the field is checked again.
    Dialoge::leeren();
    d.txta_max->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
}

// The reader is chosen on the page as the settings file holds it: the simulated reader with its
// folder or a PC/SC reader with (part of) its name. Without a choice nothing is written.
// A port typed on a Persian keyboard was refused as "no whole number", and the bench row kept
// its old port without a word.
TEST_F(FrmOptionsTest, PortTypedInTheSettingsDigitsIsThePort)
{
    const RegionGesetzt region{QLocale(QStringLiteral("fa_IR"))};
    frmOptions& d = oeffnen();
    Dialoge::leeren();
    d.ComboPort->setCurrentText(QStringLiteral(u"\u06F3"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    EXPECT_EQ(G().cfg.Tvcomport, 3);
    d.cmdApply_Click();
    EXPECT_EQ(spalte(QStringLiteral("Tvcomport"), 2).toInt(), 3);
}

TEST_F(FrmOptionsTest, ChipCardPageChoosesTheReader)
{
    {
        frmOptions& d = oeffnen();
        EXPECT_FALSE(d.OptLeser[0]->isChecked());
        EXPECT_FALSE(d.OptLeser[1]->isChecked());
        EXPECT_EQ(d.txtKartenordner->text(), QStringLiteral("CHIPCARDS"));
        d.cmdApply_Click();
        EXPECT_EQ(INI_lesen(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("<none>")),
                  QStringLiteral("<none>"));
        d.cmdCancel_Click();
        f.reset();
    }
    INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("pcsc"));
    INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("PcscReader"), QStringLiteral("ACS"));
    frmOptions& d = oeffnen();
    d.ChkChipkarte->setChecked(true);
    EXPECT_TRUE(d.OptLeser[1]->isChecked());
    EXPECT_EQ(d.txtPcscLeser->text(), QStringLiteral("ACS"));
    EXPECT_TRUE(d.txtPcscLeser->isEnabled());
    EXPECT_FALSE(d.txtKartenordner->isEnabled());

    d.OptLeser[0]->setChecked(true);
    EXPECT_TRUE(d.txtKartenordner->isEnabled());
    EXPECT_FALSE(d.txtPcscLeser->isEnabled());
    d.txtKartenordner->setText(QStringLiteral("karten"));
    d.cmdApply_Click();
    const auto ini = [](const char* k) { return INI_lesen(QStringLiteral("Chipcard"), QLatin1String(k), {}); };
    EXPECT_EQ(ini("Reader"), QStringLiteral("Simulation"));
    EXPECT_EQ(ini("Folder"), QStringLiteral("karten"));
    EXPECT_EQ(ini("PcscReader"), QStringLiteral("ACS"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
}

// Qt's own texts (the buttons of its message boxes, the names of keys) follow a language switch
// at Apply, as the program's texts do for windows opened afterwards.
TEST_F(FrmOptionsTest, QtTextsFollowTheLanguageSwitch)
{
    const auto jaNein = [] {
        QMessageBox b(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        return b.button(QMessageBox::Yes)->text() + u'/' + b.button(QMessageBox::No)->text();
    };
    const auto taste = [] { return QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText); };
    Qt_Uebersetzung_laden(QStringLiteral("EN "));
    ASSERT_EQ(jaNein(), QStringLiteral("&Yes/&No"));
    frmOptions& d = oeffnen();
    d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("DE    Deutsch")));
    d.cmdApply_Click();
    EXPECT_EQ(G().cfg.Sprache, QStringLiteral("DE "));
    EXPECT_EQ(jaNein(), QStringLiteral("&Ja/&Nein"));
    EXPECT_EQ(taste(), QStringLiteral("Strg+K"));
    d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("EN    English")));
    d.cmdApply_Click();
    EXPECT_EQ(jaNein(), QStringLiteral("&Yes/&No"));
    EXPECT_EQ(taste(), QStringLiteral("Ctrl+K"));
}

// The menu bar and the tool-bar tips kept the old language after Apply until OK.
TEST_F(FrmOptionsTest, ApplyTranslatesTheMenusAndToolBarTips)
{
    frmOptions& d = oeffnen();
    for (const char* sprache : {"DE    Deutsch", "EN    English"}) {
        SCOPED_TRACE(sprache);
        d.Combo1->setCurrentIndex(d.Combo1->findText(QLatin1String(sprache)));
        d.cmdApply_Click();
        ASSERT_TRUE(haupt->TbarKnopf(1));
        EXPECT_EQ(haupt->TbarKnopf(1)->toolTip(), Sprachtext(QStringLiteral("Tb_Neu")));
        EXPECT_EQ(haupt->Eintrag(QStringLiteral("mnuHelpAbout"))->text(), Sprachtext(QStringLiteral("Menu_Info")));
    }
    EXPECT_NE(haupt->TbarKnopf(1)->toolTip(), QString()) << "texts of the language file, not empty ones";
}
