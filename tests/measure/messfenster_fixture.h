#pragma once

#include "core/Datenbank.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "app/frmMain.h"
#include "core/Hauptfenster.h"
#include "measure/Geraetefabrik.h"
#include "support/MessGeraetProtokoll.h"
#include "measure/Messfenster.h"
#include "measure/frmNeuMessungDlg.h"
#include "regulators/frmRegulators.h"
#include "support/QtPrinters.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

// A program directory with the measurement tables, a main window the measurement windows open
// in, and a recording bench device whose calls outlive the windows.
class MessfensterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        haupt = std::make_unique<frmMain>();
        Messhauptfenster_setzen(haupt.get());
        MessGeraet_Fabrik_setzen([this](MessVariablen&, QWidget*) {
            auto g = std::make_unique<MessGeraetProtokoll>(geraet);
            g->portOffen = portOffen;
            g->spannung = spannung;
            return g;
        });
        // A recording that goes on offers the new-measurement dialog, as the program wires it.
        NeuMessungDlg_anbinden();
        tabellenAnlegen();
        einstellungen(1);
    }

    /// A settings file with every measurement key, for a bench of the given type.
    void einstellungen(int banktyp, const QString& weitere = {})
    {
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"),
                       QStringLiteral("[Messung]\natd=-1\nmit=-1\nportbase=632\niv=12000\ntiv=2400\nsr=1\nGWL=-1\n"
                                      "EPVL=0\noskala=-1\nSensor3bez=High Pressure~bar\nSensor3Einheit=bar\ntem=0\n"
                                      "[AD]\ndevicetyp=4\nCom=1\nTyp=%1\nBankID=2\n")
                               .arg(banktyp)
                           + weitere);
    }

    void TearDown() override
    {
        // Windows go without their close handling; the test is over.
        for (auto* liste : {&G().fenster.MessFenster, &G().fenster.LzMessFenster})
            for (auto& w : *liste)
                delete w.data();
        haupt.reset();
        Messhauptfenster_setzen(nullptr);
        MessGeraet_Fabrik_setzen({});
        DB_schliessen(QStringLiteral("test"));
    }

    void sql(const QString& text, const QVariantList& werte = {})
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        ASSERT_TRUE(sqlAusfuehren(db, text, werte));
    }

    void tabellenAnlegen()
    {
        QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
        ASSERT_TRUE(Datenbank_aktualisieren(db));
    }

    /// A stored measurement `messid` with regulator, owner, type and maker.
    void gespeicherteMessung(double messid, int lz = 0)
    {
        sql(QStringLiteral("INSERT OR IGNORE INTO oemmodell (oemid, bez) VALUES (?, ?)"), {7, QStringLiteral("Tauchwerk")});
        sql(QStringLiteral("INSERT OR IGNORE INTO Geraetetypen (typid, typbez, oemid) VALUES (?, ?, ?)"),
            {57, QStringLiteral("TW 300"), 7});
        sql(QStringLiteral("INSERT OR IGNORE INTO Adresse (AdressID, Firma, Name, Vorname) VALUES (?, ?, ?, ?)"),
            {123456000001.0, QStringLiteral("Tauchbasis"), QVariant(), QVariant()});
        sql(QStringLiteral("INSERT OR IGNORE INTO Geraete (GeraeteID, ChipID, SerienNr, SerienNr1, typid, typid1, EigentuemerID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("SN-1"), 57, QVariant(),
             123456000001.0});
        sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, LzMessung, typid_SNr1, Bemerkungen) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {messid, 123456000002.0, lz, QStringLiteral("3000"), QStringLiteral("ok")});
    }

    /// A second regulator of type 57, SN-3, of the owner of gespeicherteMessung, for the register
    /// to hand over.
    static constexpr double kZweiterRegler = 123456000003.0;
    void zweiterRegler()
    {
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) VALUES (?, ?, ?, ?, ?)"),
            {kZweiterRegler, QStringLiteral("TW1235"), QStringLiteral("SN-3"), 57, 123456000001.0});
    }

    /// Take regulator in the open register, on the second regulator; it is to fill the frame of
    /// `empfaenger`.
    void zweitenUebernehmen(const Messfenster& empfaenger)
    {
        frmRegulators* r = frmRegulators_offen();
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->isVisible());
        ASSERT_FALSE(r->CmdTakeRegulator->isHidden());
        r->suchen(kZweiterRegler);
        ASSERT_EQ(r->txtfields[8]->text(), QStringLiteral("SN-3"));
        QTest::mouseClick(r->CmdTakeRegulator, Qt::LeftButton);
        EXPECT_EQ(empfaenger.regler(), QString::number(static_cast<qint64>(kZweiterRegler)));
        EXPECT_EQ(empfaenger.txtRegSerienNr->text(), QStringLiteral("SN-3"));
        EXPECT_EQ(Tag(empfaenger.txtReglertyp), QStringLiteral("57"));
    }

    /// The window in front of the main window's area.
    QWidget* vorn() const
    {
        QMdiSubWindow* sub = haupt->mdiBereich()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    /// The texts of the message boxes shown so far.
    static QStringList meldungen()
    {
        QStringList t;
        for (const auto& a : Dialoge::aufrufe())
            if (a.art == Dialoge::Aufruf::Meldung)
                t << a.text;
        return t;
    }

    TestHome home;
    std::unique_ptr<frmMain> haupt;
    std::shared_ptr<QStringList> geraet = std::make_shared<QStringList>();
    bool portOffen = false;
    std::array<double, 3> spannung{}; // converter voltages the stand-in answers, V
};
