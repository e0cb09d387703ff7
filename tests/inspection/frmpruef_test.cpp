#include "inspection/frmPruef.h"

#include "core/Messbilder.h"
#include "inspection/pruefablauf_fixture.h"

#include <QTest>

namespace {

using Dialoge::Antwort;

// The whole road of a run on the bench: the hand-over creates the run, Start prepares window 1,
// a recording saved as the measurement step lands in the run with its key and the user's
// verdict, a row clicked meanwhile does not take the next verdict, the closing question ends
// the run mid-list and the close stores the final result.
TEST_F(Pruefablauf, HandOverRunsMeasurementYesNoAndClosingSteps)
{
    frmPruef* f = uebergeben();
    ASSERT_EQ(G().ablauf.PruefStatus, 1);
    EXPECT_EQ(f->AktPergID(), kPerg);
    EXPECT_EQ(wert("select GeraeteID from Perg").toLongLong(), kRegler);
    ASSERT_EQ(f->modell().rowCount(), 4);
    EXPECT_EQ(f->modell().text(0, 3), QStringLiteral("Pressure: 2.5"));
    EXPECT_TRUE(f->start->isEnabled());
    for (int i : {0, 1, 16, 17, 18, 19})
        EXPECT_TRUE(f->DataGrid1->isColumnHidden(i)) << i;
    EXPECT_EQ(f->modell().headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), text("frm_Pruef5") + QStringLiteral(" 1"));
    // A width the user drags is kept at once.
    f->DataGrid1->horizontalHeader()->resizeSection(7, 200);
    EXPECT_EQ(INI_lesen(QStringLiteral("frmneupruefchipid"), QStringLiteral("Spbreite7"), QString()),
              QStringLiteral("3000"));

    Messung* w = fenster1();
    ASSERT_TRUE(w);
    w->show();
    QTest::mouseClick(f->start, Qt::LeftButton);
    EXPECT_FALSE(f->start->isEnabled());
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("SN-2"));
    EXPECT_EQ(Tag(w->FraRegler), QString::number(kRegler));
    EXPECT_FALSE(w->CmdRegler->isEnabled());

    // Recorded and saved; the measurement is "not ok".
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    Dialoge::naechsteAntwort(Antwort::No);
    aufnehmen(*w);
    EXPECT_EQ(meldungen(), (QStringList{text("Mess_Msgbox4"), text("mess_Msgbox5")}));
    const qint64 messid = wert("select MessID from Messung").toLongLong();
    ASSERT_GT(messid, 0);
    EXPECT_EQ(wert("select Messid from Pergschritte where Schritt = '1'").toLongLong(), messid);
    EXPECT_EQ(f->modell().text(0, 19), QString::number(messid));
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("not ok"), {}, {}, {}}));
    EXPECT_FALSE(f->txtMessung[1]->text().isEmpty());
    EXPECT_FALSE(f->txtMessung[2]->text().isEmpty());
    EXPECT_EQ(w->propZustand, 0);
    EXPECT_FALSE(w->CmdRegler->isEnabled()) << "the run keeps the regulator";
    EXPECT_EQ(f->nextstep, QStringLiteral("2"));
    EXPECT_EQ(f->start->text(), text("frmPruef_Startschritt") + QStringLiteral(" 2"));
    ASSERT_TRUE(f->start->isEnabled());

    // The user clicks the last row; Start still runs step 2.
    f->DataGrid1->selectRow(3);
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Hose intact?")});
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("not ok"), QStringLiteral("OK"), {}, {}}));

    // The closing question ends the run at step 3; step 4 is never run.
    Dialoge::naechsteAntwort(Antwort::No);
    QTest::mouseClick(f->start, Qt::LeftButton);
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("not ok"), QStringLiteral("OK"), text("Msgbox3"), {}}));
    EXPECT_EQ(G().ablauf.PruefStatus, 2);
    EXPECT_EQ(f->lblEndergebnis->text(), text("Msgbox3"));
    EXPECT_EQ(f->start->text(), text("frmPruef_Ende"));
    EXPECT_FALSE(f->start->isEnabled());
    EXPECT_TRUE(f->CmdWeiter->isEnabled());
    EXPECT_FALSE(f->CmdAbbrechen->isEnabled());

    // To the closing page (window 1 goes), then closed without Save.
    QTest::mouseClick(f->CmdWeiter, Qt::LeftButton);
    EXPECT_TRUE(f->fraSpeichern->isVisibleTo(f));
    EXPECT_FALSE(f->CmdWritechipcard->isVisibleTo(f)) << "not the chip card wizard";
    EXPECT_TRUE(waitUntil([&] { return fenster1() == nullptr; }));
    QTest::mouseClick(f->CmdPruefergebnis_speichern, Qt::LeftButton);
    EXPECT_TRUE(f->lblPruefliste_gespeichert->isVisibleTo(f));
    EXPECT_TRUE(f->CmdFertig->isEnabled());
    QPointer<frmPruef> zu(f);
    QTest::mouseClick(f->CmdFertig, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_EQ(wert("select Endergebnis || ' ' || status from Perg").toString(), text("Msgbox3") + QStringLiteral(" -1"));
    EXPECT_EQ(G().ablauf.PruefStatus, 0);
    EXPECT_EQ(Pruefung::fPruefung(), nullptr);
}

// Closing a run that has not ended: Yes keeps it with the step where it was left, and a resume
// goes on there showing the last measurement; No deletes the run row and its measurements
// (rows, loop picture, buffer file) but keeps the curve picture and the step rows.
TEST_F(Pruefablauf, UnfinishedCloseKeepsOrDeletesAndAKeptRunResumes)
{
    const qint64 messid = 100001000321;
    const QStringList dateien = messungAblegen(messid);
    auto bisSchritt2 = [&] {
        frmPruef* f = uebergeben();
        EXPECT_TRUE(f->Spalten_setzen({{Pruefung::kMessid, QString::number(messid)}, {Pruefung::kR1, "OK"}}));
        f->Datagrid_Naechste_Zeile();
        return f;
    };

    frmPruef* f = bisSchritt2();
    const QString prid2 = f->modell().text(1, Pruefung::kPrID);
    Dialoge::naechsteAntwort(Antwort::Yes);
    Fenster_entladen(f);
    EXPECT_EQ(meldungen().value(0), text("Pruefchip_Msgbox12"));
    EXPECT_EQ(wert("select status from Perg where PergID = ?", {kPerg}).toString(), prid2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmPruef_offen(), nullptr);

    frmPruef* r = frmPruef_laden();
    r->Pruefbericht_aufrufen(static_cast<double>(kPerg));
    EXPECT_EQ(G().ablauf.PruefStatus, 1);
    EXPECT_EQ(r->laufendeZeile(), 1);
    EXPECT_EQ(r->nextstep, QStringLiteral("2"));
    EXPECT_EQ(r->start->text(), text("frmPruef_Startschritt") + QStringLiteral(" 2"));
    EXPECT_EQ(r->txtName->text(), QStringLiteral("Meer"));
    EXPECT_EQ(r->txtMessung[2]->text(), QStringLiteral("-5.1"));
    EXPECT_EQ(r->txtMessung[8]->text(), QStringLiteral("1.05"));
    EXPECT_EQ(r->txtMessung[1]->text(), QStringLiteral("2026-03-01 09:30:00"));
    EXPECT_FALSE(r->CmdZurueck->isEnabled());
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Antwort::No);
    Fenster_entladen(r);
    EXPECT_EQ(wert("select count(*) from Perg").toInt(), 0);
    EXPECT_EQ(wert("select count(*) from Messung").toInt(), 0);
    EXPECT_EQ(wert("select count(*) from Pergschritte").toInt(), 4);
    EXPECT_EQ(dateienUnter(daten), QStringList{dateien[1]});
    EXPECT_EQ(G().ablauf.PruefStatus, 0);

    // The next run does not take the key whose step rows stayed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmPruef* neu = uebergeben();
    EXPECT_EQ(neu->AktPergID(), kPerg + 1);
    EXPECT_EQ(neu->modell().rowCount(), 4);
}

TEST_F(Pruefablauf, ResumeFindsItsStepOrSaysWhy)
{
    struct Fall
    {
        const char* name;
        QVariant status;
        int zeile;       // running step afterwards (-1: none)
        bool meldung;    // the error is shown
    };
    const Fall faelle[] = {
        {"stored step", 3, 2, false},
        {"never closed: first step", QVariant(), 0, false},
        {"step gone", 999, -1, true},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        sql("delete from Perg");
        sql("delete from Pergschritte");
        frmPruef* f = uebergeben();
        G().ablauf.PruefStatus = 2; // closes without a question
        Fenster_entladen(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sql(QStringLiteral("update Perg set status = ?"), {c.status});
        Dialoge::leeren();
        frmPruef* r = frmPruef_laden();
        r->Pruefbericht_aufrufen(static_cast<double>(kPerg));
        EXPECT_EQ(meldungen().isEmpty(), !c.meldung) << meldungen().join(u'|').toStdString();
        if (c.zeile >= 0) {
            EXPECT_EQ(r->laufendeZeile(), c.zeile);
            EXPECT_EQ(r->nextstep, r->modell().text(c.zeile, Pruefung::kSchritt));
        }
        EXPECT_EQ(G().ablauf.PruefStatus, 1);
        G().ablauf.PruefStatus = 2;
        delete r;
        G().ablauf.PruefStatus = 0;
    }
}

// An empty checklist keeps no run; a switch to a checklist with steps creates the run anew.
TEST_F(Pruefablauf, EmptyChecklistKeepsNothingAndASwitchCreatesTheRunAnew)
{
    frmPruef* f = uebergeben(true);
    EXPECT_EQ(meldungen(), QStringList{text("frmPruef_Msgbox2")});
    EXPECT_EQ(G().ablauf.PruefStatus, 0);
    EXPECT_EQ(f->AktPergID(), 0);
    EXPECT_EQ(wert("select count(*) from Perg").toInt(), 0);
    EXPECT_FALSE(f->start->isEnabled());
    EXPECT_EQ(fenster1(), nullptr) << "no measurement window for an empty run";

    f->Prpl[0]->setEnabled(true);
    QTest::mouseClick(f->Prpl[0], Qt::LeftButton);
    EXPECT_EQ(G().ablauf.PruefStatus, 1);
    EXPECT_EQ(f->AktPergID(), kPerg);
    EXPECT_EQ(wert("select count(*) from Perg").toInt(), 1);
    EXPECT_EQ(f->modell().rowCount(), 4);
    EXPECT_TRUE(f->start->isEnabled());
    EXPECT_EQ(f->start->text(), text("frmPruef_Start"));
}

// A measurement saved as an inspection step had only its curve picture: the loop picture came
// from an analysis window alone, which the step never opens, and the checklist report then
// failed on it. Both pictures are stored now. Restart deletes the run's measurements (row, loop
// picture, buffer file; the curve picture stays) and keeps the results the grid shows.
TEST_F(Pruefablauf, MeasurementStepStoresBothPicturesAndRestartDeletesThem)
{
    // A sweep the breathing-work pass can step through (the fixture's 300 ms give it no step).
    QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
    ini.replace(QStringLiteral("iv=300"), QStringLiteral("iv=2400"));
    home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
    frmPruef* f = uebergeben();
    Messung* w = fenster1();
    ASSERT_TRUE(w);
    w->show();
    QTest::mouseClick(f->start, Qt::LeftButton);
    Dialoge::naechsteAntwort(Antwort::Yes);
    Dialoge::naechsteAntwort(Antwort::Yes);
    aufnehmen(*w);
    const qint64 messid = wert("select MessID from Messung").toLongLong();
    ASSERT_GT(messid, 0);
    EXPECT_FALSE(QImage(Kurvenbild_Pfad(daten, messid)).isNull());
    EXPECT_FALSE(QImage(Schleifenbild_Pfad(daten, messid)).isNull());
    EXPECT_TRUE(QFile::exists(Messdatei_Pfad(daten, messid, false)));
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    ASSERT_EQ(f->nextstep, QStringLiteral("3"));

    QTest::mouseClick(f->CmdReset, Qt::LeftButton);
    EXPECT_EQ(wert("select count(*) from Messung").toInt(), 0);
    EXPECT_EQ(dateienUnter(daten), QStringList{QStringLiteral("Messbilder/A%1.jpg").arg(messid)});
    EXPECT_EQ(ergebnisse(), (QStringList{QStringLiteral("OK"), QStringLiteral("OK"), {}, {}})) << "results stay";
    EXPECT_EQ(f->modell().text(0, Pruefung::kR1), QStringLiteral("OK"));
    EXPECT_EQ(f->modell().text(0, Pruefung::kMessid), QString::number(messid)) << "the rows keep their Messid";
    EXPECT_TRUE(f->nextstep.isEmpty());
    EXPECT_EQ(f->start->text(), text("frmPruef_Start"));
    EXPECT_TRUE(f->start->isEnabled());
    EXPECT_EQ(f->laufendeZeile(), 0);
    EXPECT_TRUE(f->Prpl[0]->isEnabled() && f->Prpl[1]->isEnabled());
    EXPECT_TRUE(f->CmdZurueck->isEnabled());
    EXPECT_EQ(G().ablauf.PruefStatus, 1);
}

// Delete on the closing page removes the run row and its measurements (the curve picture and
// the step rows stay), says so, and leaves only Close, which then stores nothing.
TEST_F(Pruefablauf, DeleteOnTheClosingPageRemovesTheRun)
{
    checkliste(50, 100001, {{"1", 2}, {"2", 6}});
    const qint64 messid = 100001000321;
    const QStringList dateien = messungAblegen(messid);
    frmPruef* f = uebergeben(true);
    ASSERT_EQ(f->modell().rowCount(), 2);
    ASSERT_TRUE(f->Spalten_setzen({{Pruefung::kMessid, QString::number(messid)}}));
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    ASSERT_EQ(G().ablauf.PruefStatus, 2);
    QTest::mouseClick(f->CmdWeiter, Qt::LeftButton);
    ASSERT_TRUE(f->fraSpeichern->isVisibleTo(f));

    QTest::mouseClick(f->CmdPruefergebnis_loeschen, Qt::LeftButton);
    EXPECT_TRUE(f->lblPruefliste_geloescht->isVisibleTo(f));
    EXPECT_FALSE(f->lblPruefliste_gespeichert->isVisibleTo(f));
    EXPECT_TRUE(f->CmdFertig->isEnabled());
    for (QPushButton* k : {f->CmdPruefergebnis_loeschen, f->CmdPruefergebnis_speichern, f->CmdAbbrechen,
                           f->CmdZurueck, f->CmdWeiter})
        EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
    EXPECT_EQ(wert("select count(*) from Perg").toInt(), 0);
    EXPECT_EQ(wert("select count(*) from Messung").toInt(), 0);
    EXPECT_EQ(wert("select count(*) from Pergschritte").toInt(), 2);
    EXPECT_EQ(dateienUnter(daten), QStringList{dateien[1]}) << "the curve picture stays";
    EXPECT_EQ(G().ablauf.PruefStatus, 0);

    QPointer<frmPruef> zu(f);
    QTest::mouseClick(f->CmdFertig, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_EQ(wert("select count(*) from Perg").toInt(), 0) << "the close stores nothing of a deleted run";
}

// Window 1 held an unsaved recording when the inspection chose its checklist: preparing window 1
// for the run dropped it without a word. It asks first: No prepares window 1 as before; Yes with
// a save that stores nothing (window 1 has no regulator) keeps the recording, and so does the
// next Start, which prepares nothing either and can be clicked again.
TEST_F(Pruefablauf, ChoosingAChecklistOffersAnUnsavedRecordingForSavingFirst)
{
    const QString frage = text("Mess_Msgbox4");
    for (const Antwort antwort : {Antwort::No, Antwort::Yes}) {
        SCOPED_TRACE(antwort == Antwort::No ? "No" : "Yes");
        Neue_Messung_starten(Messfamilie::Gewoehnlich, 0, 0);
        QPointer<Messung> w = fenster1();
        ASSERT_TRUE(w);
        w->show();
        aufnehmen(*w);
        ASSERT_EQ(w->propZustand, Zustand_Gemessen);
        const int32_t tMax = w->t_max;
        Dialoge::leeren();
        Dialoge::naechsteAntwort(antwort);
        frmPruef* f = uebergeben();
        ASSERT_FALSE(meldungen().isEmpty());
        EXPECT_EQ(meldungen().front(), frage);
        EXPECT_EQ(meldungen().count(frage), 1);
        ASSERT_TRUE(f->start->isEnabled());
        if (antwort == Antwort::No) {
            EXPECT_EQ(w->propZustand, Zustand_Bereit);
        } else {
            EXPECT_EQ(w->propZustand, Zustand_Gemessen);
            EXPECT_EQ(w->t_max, tMax);
            Dialoge::leeren();
            Dialoge::naechsteAntwort(Antwort::Yes);
            QTest::mouseClick(f->start, Qt::LeftButton);
            EXPECT_EQ(meldungen().count(frage), 1);
            EXPECT_EQ(w->propZustand, Zustand_Gemessen) << "Start keeps the recording too";
            EXPECT_TRUE(f->nextstep.isEmpty());
            EXPECT_TRUE(f->start->isEnabled());
        }
        delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete w.data();
        G().ablauf.MessFenster_offen = 0;
        G().ablauf.PruefStatus = 0;
        sql("delete from Pergschritte");
        sql("delete from Perg");
    }
}

// The hand-over prepared window 1 through Neue_Messung_starten while the long-term family was
// the active one, which opened the long-term live window; the run measures in window 1.
TEST_F(Pruefablauf, HandOverInLongTermModeOpensTheOrdinaryWindowOne)
{
    G().fenster.Langzeitmodus = -1;
    frmPruef* f = uebergeben();
    ASSERT_TRUE(f->start->isEnabled());
    EXPECT_TRUE(fenster1());
    EXPECT_EQ(Messfenster_Nr(1, true), nullptr) << "no long-term window 1";
    EXPECT_EQ(G().fenster.Langzeitmodus, -1) << "the family chosen stays";
}

// The card of the inspected regulator gets the last measurement, every other field carried
// over as read; a card of another regulator and a write-protected card are not written.
TEST_F(Pruefablauf, CardWriteCarriesOverTheRestAndRefusesOtherCards)
{
    using F = Chipkartensatz::Feld;
    const QString karten = home.path() + QStringLiteral("/karten");
    struct Fall
    {
        const char* name;
        const char* chipnummer;
        bool schreibgeschuetzt;
        QString meldung; // empty: written
    };
    const Fall faelle[] = {
        {"own card", "0000000042", false, {}},
        {"another regulator's card", "0000000043", false, text("Regulator_Msgbox4")},
        {"write-protected", "0000000042", true, QStringLiteral("?")},
    };
    QWidget wizard;
    wizard.setObjectName(QStringLiteral("frmNeuPruefchipid"));
    auto* bez = new QLabel(QStringLiteral("High Pressure"), &wizard);
    bez->setObjectName(QStringLiteral("lblSensor3Bez"));
    auto* einheit = new QLabel(QStringLiteral("bar"), &wizard);
    einheit->setObjectName(QStringLiteral("lblSensor3Einheit"));
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        QDir(karten).removeRecursively();
        QDir().mkpath(karten);
        Chipkarte::Fabrik_setzen([karten] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
        Chipkartensatz alt;
        alt.setText(F::OEM, QStringLiteral("ZEM"));
        alt.setText(F::Chipnummer, QLatin1String(c.chipnummer));
        alt.setText(F::Rest, QStringLiteral("rest of the card 12345"));
        alt.setText(F::Kaufdatum, QStringLiteral("01.02.2020"));
        alt.setText(F::Atemmin, QStringLiteral("old"));
        const QString pfad = karten + QStringLiteral("/karte.bin");
        {
            QFile k(pfad);
            ASSERT_TRUE(k.open(QIODevice::WriteOnly));
            k.write(alt.zumSchreiben());
        }
        if (c.schreibgeschuetzt) {
            ASSERT_TRUE(QFile::setPermissions(pfad, QFileDevice::ReadOwner));
        }
        ASSERT_EQ(Chipkarte::Suchen(1), 0); // the wizard's search binds the reader

        frmPruef* f = frmPruef_laden();
        f->fPruefVorlauf = &wizard;
        f->Access(2);
        f->txtChipcardid->setText(QStringLiteral("ZEM0000000042"));
        f->txtName->setText(QStringLiteral("Meer"));
        f->lblUserID->setText(QStringLiteral("555"));
        f->lbltypid->setText(QStringLiteral("50"));
        f->lblSNr2->setText(QStringLiteral("SN-2"));
        const QStringList boxen{QStringLiteral("01.03.26 09:30:15"), QStringLiteral("-5.12345"), QStringLiteral("4.2"),
                                QStringLiteral("9.3"), QStringLiteral("9.9"), QStringLiteral("200"),
                                QStringLiteral("-1.2"), QStringLiteral("1.05")};
        for (int i = 0; i < boxen.size(); ++i)
            f->txtMessung[static_cast<size_t>(i + 1)]->setText(boxen[i]);
        EXPECT_TRUE(f->CmdWritechipcard->isVisibleTo(f));
        EXPECT_EQ(f->lblSensor3Einheit->text(), QStringLiteral("bar"));

        Dialoge::leeren();
        f->CmdWritechipcard_Click();
        QFile k(pfad);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly));
        const Chipkartensatz neu = Chipkartensatz::ausBytes(k.readAll());
        if (c.meldung.isEmpty()) {
            EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
            EXPECT_TRUE(f->lblChipkarte_gespeichert->isVisibleTo(f));
            EXPECT_EQ(neu.roh(F::Rest), alt.roh(F::Rest));
            EXPECT_EQ(neu.roh(F::Kaufdatum), alt.roh(F::Kaufdatum));
            EXPECT_EQ(neu.text(F::Atemmin), QStringLiteral("-5,123"));
            EXPECT_EQ(neu.text(F::Arbeit), QStringLiteral("1,05"));
            EXPECT_EQ(neu.text(F::Cpoint), QStringLiteral("-1,2"));
            EXPECT_EQ(neu.text(F::Datum), QStringLiteral("01.03.26 09:30:15"));
            EXPECT_EQ(neu.text(F::RevisorID), QStringLiteral("100001"));
            EXPECT_EQ(neu.text(F::EigentuemerID), QStringLiteral("555"));
            EXPECT_EQ(neu.text(F::Sensor3bez), QStringLiteral("High Pressure"));
            EXPECT_TRUE(neu.pruefenText());
        } else {
            EXPECT_EQ(meldungen().size(), 1);
            if (c.meldung != QLatin1String("?")) {
                EXPECT_EQ(meldungen().value(0), c.meldung);
            }
            EXPECT_FALSE(f->lblChipkarte_gespeichert->isVisibleTo(f));
            EXPECT_EQ(neu.text(F::Atemmin), QStringLiteral("old"));
        }
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f->fPruefVorlauf.clear();
        delete f;
    }
}

} // namespace
