/*
 * Tests the window that finds stored inspection runs and the read-only view of one run, against a
 * database that the Gespeicherte fixture seeds on top of the Pruefablauf run fixture. SetUp adds
 * types, regulators, five runs with their steps and two measurements. The helpers drive the search
 * window as a user would: search, click a regulator, click a run, press Open. The tests cover how
 * search text is bound, sorting, the list of runs, and opening finished and unfinished runs under
 * different rights or while an inspection runs. They also cover the view's header, grid and
 * measurement boxes, unit conversion, printing and both languages, and TearDown unloads both
 * windows after each test.
 */
#include "inspection/frmPerg.h"
#include "inspection/frmPergOeffnen.h"

#include "app/Anbindung.h"
#include "archive/Reglerlistenmodell.h"
#include "core/Nachbardienste.h"
#include "core/Twips.h"
#include "inspection/pruefablauf_fixture.h"
#include "report/Berichtsbefehle.h"
#include "report/Fensterumgebung.h"
#include "report/Steuerdateien.h"
#include "report/frmSeitenansicht.h"
#include "support/Abgeschnitten.h"

#include <QAction>
#include <QTreeView>
#include <QTreeWidget>

namespace {

using Dialoge::Antwort;

constexpr qint64 kFertig = 100009000001;  // finished, three steps, two with a measurement
constexpr qint64 kOffen = 100009000002;   // left at its second step (PrID 12)
constexpr qint64 kNie = 100009000003;     // never closed (status Null)
constexpr qint64 kAnderer = 100009000004; // of the regulator without chip id
constexpr qint64 kWaise = 100009000005;   // its regulator row is gone
// Measurement ids that steps point to through Pergschritte.Messid: kMess has every value filled,
// while kMessLuecken has only some, and one of them is the non-numeric 'x'.
constexpr qint64 kMess = 100009000100;
constexpr qint64 kMessLuecken = 100009000101;

// Stored inspections beside the run fixture: types 50 "A-200" and 51 "O'Neil 5"; regulators
// SN-2 (chip ZEM0000000042), SN-3 (no chip id), SN_4 (chip "AB%CD", type 51) and SN-5 of a type
// without a type row. SN-2 has a finished, an unfinished and a never closed run.
class Gespeicherte : public Pruefablauf
{
protected:
    // The base fixture runs first, so kRegler (SN-2) and kPerg already exist; the rows here only
    // add to them.
    void SetUp() override
    {
        Pruefablauf::SetUp();
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha')");
        sql("insert into Geraetetypen (typid, oemid, typbez) values (50, 1, 'A-200')");
        // The doubled quote is SQL's escape, so the stored type name is O'Neil 5, which the search
        // case with a quote needs.
        sql("insert into Geraetetypen (typid, oemid, typbez) values (51, 1, 'O''Neil 5')");
        sql(QStringLiteral("insert into Geraete (GeraeteID, SerienNr, typid, EigentuemerID) values (?, 'SN-3', 50, 555)"),
            {kRegler + 1});
        // A chip id holding '%' and a serial holding '_' let the search cases show whether these
        // act as wildcards.
        sql(QStringLiteral("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                           "values (?, 'AB%CD', 'SN_4', 51, 555)"),
            {kRegler + 2});
        // Type 99 has no Geraetetypen row, so SN-5 never appears in any search result, not even
        // with all fields empty.
        sql(QStringLiteral("insert into Geraete (GeraeteID, ChipID, SerienNr, typid, EigentuemerID) "
                           "values (?, 'ZZ9', 'SN-5', 99, 555)"),
            {kRegler + 3});

        // Finished runs get status -1 (the later check reads "OK -1"); kOffen gets 12, the PrID of
        // its step "2", which marks where it resumes; kNie gets Null. Step "10" sits between "1"
        // and "2" so that the view's text order of steps can be checked.
        lauf(kFertig, kRegler, "2026-03-01 10:00:00", QStringLiteral("OK"), -1,
             {{"1", 11, kMess}, {"10", 13, kMessLuecken}, {"2", 12, 0}});
        lauf(kOffen, kRegler, "2026-03-02 10:00:00", {}, 12, {{"1", 11, 0}, {"2", 12, 0}, {"3", 13, 0}});
        lauf(kNie, kRegler, "2026-02-01 10:00:00", {}, {}, {{"1", 11, 0}, {"2", 12, 0}});
        lauf(kAnderer, kRegler + 1, "2026-01-01 10:00:00", QStringLiteral("not ok"), -1, {{"1", 11, 0}});
        // No Geraete row has id 555555, so this run has no regulator.
        lauf(kWaise, 555555, "2026-01-05 10:00:00", QStringLiteral("OK"), -1, {{"1", 11, 0}, {"2", 12, 0}});
        // Values are stored as text so that the view's rounding and grouping can be checked, e.g.
        // '1234.56' showing as "1,234.6".
        sql(QStringLiteral("insert into Messung (MessID, GeraeteID, Datum, Atemweg_min, Atemweg_max, Mitteldruck_min, "
                           "Mitteldruck_max, Flaschendruck, cpoint, Atemarbeit, Sensor3bez, Sensor3Einheit) values "
                           "(?, ?, '2026-03-01 09:30:00', '-5.12', '4.2', '9.3', '1234.56', '200', '-1.2', '1.05', "
                           "'HD', 'bar')"),
            {kMess, kRegler});
        // Datum is left out and Atemweg_max holds 'x', so those boxes must come out empty; '9'
        // must show as "9.0".
        sql(QStringLiteral("insert into Messung (MessID, GeraeteID, Mitteldruck_min, Atemweg_max, Sensor3bez, "
                           "Sensor3Einheit) values (?, ?, '9', 'x', 'HD', 'bar')"),
            {kMessLuecken, kRegler});
    }
    // One test swaps a neighbour-service hook, so it is reset here. Both windows are removed so
    // that the next test starts with neither. Deleting the result of frmPerg_offen() is harmless
    // when it is null.
    void TearDown() override
    {
        Nachbardienste::zuruecksetzen();
        frmPergOeffnen_entladen();
        delete frmPerg_offen();
        Pruefablauf::TearDown();
    }

    // One step row for lauf: its step text, its PrID and its measurement id, where 0 means none.
    struct Schritt
    {
        const char* schritt;
        int prid;
        qint64 messid;
    };
    // Inserts the Perg row, then one Pergschritte row per step with Methodenid 2. R1 is 'OK' only
    // when the step has a measurement and otherwise a null QString. Passing an empty QVariant for
    // status stores Null.
    void lauf(qint64 id, qint64 geraet, const char* datum, const QVariant& ergebnis, const QVariant& status,
              const QList<Schritt>& schritte)
    {
        sql(QStringLiteral("insert into Perg (PergID, GeraeteID, Datum, Endergebnis, status) values (?, ?, ?, ?, ?)"),
            {id, geraet, QString::fromLatin1(datum), ergebnis, status});
        for (const Schritt& s : schritte)
            sql(QStringLiteral("insert into Pergschritte (PergID, PrID, Schritt, bez, R1, Methodenid, Messid) "
                               "values (?, ?, ?, 'Hose intact?', ?, 2, ?)"),
                {id, s.prid, QString::fromLatin1(s.schritt), s.messid ? QStringLiteral("OK") : QString(), s.messid});
    }

    /// The window with the three search texts searched.
    frmPergOeffnen& suchen(const QString& chip = {}, const QString& serie = {}, const QString& typ = {})
    {
        // frmPergOeffnen_zeigen hands back the same window while it is loaded, so all three texts
        // are set every time; otherwise a previous case's text would remain.
        frmPergOeffnen* w = frmPergOeffnen_zeigen();
        w->txtFindeChipid->setText(chip);
        w->txtFindeSerienNr->setText(serie);
        w->txtFindeReglertyp->setText(typ);
        QTest::mouseClick(w->CmdSearch, Qt::LeftButton);
        return *w;
    }
    // Matches the device id held in column 0's UserRole and then clicks the row's centre, so the
    // selection travels through the view's own signals as a real click would. A missing regulator
    // is only a non-fatal failure.
    static void reglerWaehlen(frmPergOeffnen& w, qint64 geraet)
    {
        QAbstractItemModel* m = w.Geraeteliste->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data(Qt::UserRole).toLongLong() == geraet) {
                const QRect r = w.Geraeteliste->visualRect(m->index(i, 0));
                QTest::mouseClick(w.Geraeteliste->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        ADD_FAILURE() << "regulator not listed: " << geraet;
    }
    // Runs are keyed by "M" followed by the PergID, e.g. "M100009000001", in column 0's UserRole;
    // the result is null when the run is not listed.
    static QTreeWidgetItem* pergItem(frmPergOeffnen& w, qint64 id)
    {
        for (int i = 0; i < w.Messungenliste->topLevelItemCount(); ++i)
            if (w.Messungenliste->topLevelItem(i)->data(0, Qt::UserRole).toString() == QStringLiteral("M%1").arg(id))
                return w.Messungenliste->topLevelItem(i);
        return nullptr;
    }
    /// Finds the run of a regulator, chooses it and clicks Open.
    void oeffnen(qint64 geraet, qint64 id)
    {
        frmPergOeffnen& w = suchen();
        reglerWaehlen(w, geraet);
        QTreeWidgetItem* item = pergItem(w, id);
        ASSERT_TRUE(item) << id;
        QTest::mouseClick(w.Messungenliste->viewport(), Qt::LeftButton, {},
                          w.Messungenliste->visualItemRect(item).center());
        ASSERT_TRUE(w.CmdOpen->isEnabled());
        QTest::mouseClick(w.CmdOpen, Qt::LeftButton);
    }
    // Display texts of column s, from top to bottom in the model's current order.
    static QStringList spalte(const QAbstractItemModel& m, int s)
    {
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.index(i, s).data().toString();
        return r;
    }
};

// --- finding them ---

TEST_F(Gespeicherte, SearchBindsTypedTextAsSubstrings)
{
    struct Fall
    {
        const char* name;
        const char *chip, *serie, *typ;
        QStringList seriennummern; // in the list's order: by chip id, a Null first
    };
    // Expected serials follow the list's chip order: SN-3 (Null chip), AB%CD, then ZEM…. An empty
    // field adds no filter, so SN-3 is listed, but "%" needs a chip that is not Null, so SN-3
    // drops out. "SN_" also matches "SN-3" because '_' stands for any single character. "O'N" must
    // match without breaking the query, so the text is bound, not spliced.
    const Fall faelle[] = {
        {"all empty: every regulator of a known type", "", "", "", {"SN-3", "SN_4", "SN-2"}},
        {"chip and type", "ZEM", "", "A-2", {"SN-2"}},
        {"percent stays a wildcard", "%", "", "", {"SN_4", "SN-2"}},
        {"a quote is a character", "", "", "O'N", {"SN_4"}},
        {"underscore matches one character", "", "SN_", "", {"SN-3", "SN_4", "SN-2"}},
        {"nothing matches", "QQ", "", "", {}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        frmPergOeffnen& w = suchen(QString::fromUtf8(c.chip), QString::fromUtf8(c.serie), QString::fromUtf8(c.typ));
        EXPECT_EQ(spalte(*w.Geraeteliste->model(), 1), c.seriennummern);
        // A search that breaks or matches nothing must still show no message.
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    }
    frmPergOeffnen& w = suchen();
    // This search runs with empty fields, so all three regulators are listed; the Null chip id is
    // first and shown as an empty string.
    EXPECT_EQ(spalte(*w.Geraeteliste->model(), 0), (QStringList{{}, QStringLiteral("AB%CD"), QStringLiteral("ZEM0000000042")}))
        << "a Null chip id shows empty";
    // A header click sorts by its column; a second click on it flips the order.
    QTest::mouseClick(w.Geraeteliste->header()->viewport(), Qt::LeftButton, {},
                      QPoint(w.Geraeteliste->header()->sectionViewportPosition(1) + 5, 5));
    // Ascending by serial puts '-' (0x2D) before '_' (0x5F), hence SN-3 comes before SN_4.
    EXPECT_EQ(spalte(*w.Geraeteliste->model(), 1), (QStringList{"SN-2", "SN-3", "SN_4"}));
    QTest::mouseClick(w.Geraeteliste->header()->viewport(), Qt::LeftButton, {},
                      QPoint(w.Geraeteliste->header()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(spalte(*w.Geraeteliste->model(), 1), (QStringList{"SN_4", "SN-3", "SN-2"}));
}

TEST_F(Gespeicherte, RunsOfTheChosenRegulatorNewestFirstWithTheirResult)
{
    frmPergOeffnen& w = suchen();
    reglerWaehlen(w, kRegler);
    // SN-2 owns exactly kFertig, kOffen and kNie; the orphan run and SN-3's run are not listed.
    ASSERT_EQ(w.Messungenliste->topLevelItemCount(), 3);
    QStringList keys, ergebnisse;
    for (int i = 0; i < 3; ++i) {
        keys << w.Messungenliste->topLevelItem(i)->data(0, Qt::UserRole).toString();
        ergebnisse << w.Messungenliste->topLevelItem(i)->text(1);
    }
    // Newest first: kOffen (March 2), kFertig (March 1), kNie (February 1).
    EXPECT_EQ(keys, (QStringList{QStringLiteral("M%1").arg(kOffen), QStringLiteral("M%1").arg(kFertig),
                                 QStringLiteral("M%1").arg(kNie)}));
    // The result column shows Endergebnis; only kFertig has one.
    EXPECT_EQ(ergebnisse, (QStringList{{}, QStringLiteral("OK"), {}}));
    // Open stays disabled until a run is clicked.
    EXPECT_FALSE(w.CmdOpen->isEnabled());

    QTest::mouseClick(w.Messungenliste->viewport(), Qt::LeftButton, {},
                      w.Messungenliste->visualItemRect(pergItem(w, kFertig)).center());
    // The chosen id is held as a double, hence the cast.
    EXPECT_EQ(w.Gewaehlte_PergID(), static_cast<double>(kFertig));
    EXPECT_TRUE(w.CmdOpen->isEnabled());

    // Another regulator: its list replaces the runs, nothing is chosen.
    reglerWaehlen(w, kRegler + 2);
    EXPECT_EQ(w.Messungenliste->topLevelItemCount(), 0);
    EXPECT_FALSE(w.CmdOpen->isEnabled());
    EXPECT_EQ(w.Gewaehlte_PergID(), 0);

    // Cancel hides the window; shown again it keeps texts and lists.
    w.txtFindeSerienNr->setText(QStringLiteral("SN"));
    // Cancel only hides the window: the same instance comes back with its text and its three
    // regulators.
    QTest::mouseClick(w.CmdAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(frmPergOeffnen_zeigen(), &w);
    EXPECT_EQ(w.txtFindeSerienNr->text(), QStringLiteral("SN"));
    EXPECT_EQ(w.Geraeteliste->model()->rowCount(), 3);
    // After cancel, the column widths of both lists are found in the INI file.
    EXPECT_FALSE(INI_lesen(QStringLiteral("frmPergOeffnen"), QStringLiteral("GlisteSpbreite1"), QString()).isEmpty());
    EXPECT_FALSE(INI_lesen(QStringLiteral("frmPergOeffnen"), QStringLiteral("MlisteSpbreite2"), QString()).isEmpty());
}

// --- opening them ---

TEST_F(Gespeicherte, OpenShowsFinishedResumesUnfinishedOrRefuses)
{
    // One way of opening: the rights string, whether an inspection is running, and what must
    // follow.
    struct Fall
    {
        const char* name;
        qint64 id;
        const char* rechte;
        bool laeuft;        // an inspection is running
        const char* meldung; // key of the message shown, nullptr for none
        bool ansicht;       // the view shows the run
        int zeile;          // the resumed run's step, -1 when nothing resumes
    };
    // Finished runs open in the view even with right 3 alone. Resuming needs right 6 and no
    // running inspection. kOffen resumes at row 1, the step whose PrID matches its status 12, and
    // kNie, with status Null, resumes at row 0.
    const Fall faelle[] = {
        {"finished: the view", kFertig, "#3#6#", false, nullptr, true, -1},
        {"finished with right 3 alone", kFertig, "#3#", false, nullptr, true, -1},
        {"unfinished: resumed at its step", kOffen, "#3#6#", false, nullptr, false, 1},
        {"never closed: resumed at its first step", kNie, "#3#6#", false, nullptr, false, 0},
        {"unfinished while a run is running", kOffen, "#3#6#", true, "PergOeffnen_Msgbox2", false, -1},
        {"unfinished with right 3 alone", kOffen, "#3#", false, "NoAccess", false, -1},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        G().benutzer.Rechte = QLatin1String(c.rechte);
        G().ablauf.PruefStatus = c.laeuft ? 1 : 0;
        Dialoge::leeren();
        oeffnen(kRegler, c.id);
        // The search window hides after Open whether the run opened or was refused.
        EXPECT_FALSE(frmPergOeffnen_offen()->isVisible());
        EXPECT_EQ(meldungen(), c.meldung ? QStringList{text(c.meldung)} : QStringList());
        frmPerg* v = frmPerg_offen();
        EXPECT_EQ(v != nullptr, c.ansicht);
        if (v) {
            EXPECT_EQ(v->PergID, static_cast<double>(c.id));
        }
        frmPruef* p = frmPruef_offen();
        EXPECT_EQ(p != nullptr, c.zeile >= 0);
        if (p) {
            EXPECT_EQ(p->AktPergID(), c.id);
            EXPECT_EQ(p->laufendeZeile(), c.zeile);
            // A resumed run counts as a running inspection.
            EXPECT_EQ(G().ablauf.PruefStatus, 1);
        }
        // Leave nothing for the next case.
        G().ablauf.PruefStatus = 2;
        delete p;
        delete v;
        // Windows scheduled with deleteLater go now, so the next case finds no leftover window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        G().ablauf.PruefStatus = 0;
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        // A resume may have changed the stored statuses, so the seeded ones are put back.
        sql(QStringLiteral("update Perg set status = 12 where PergID = ?"), {kOffen});
        sql(QStringLiteral("update Perg set status = null where PergID = ?"), {kNie});
    }
}

TEST_F(Gespeicherte, ARunDeletedMeanwhileIsSaidAndTheListReadAgain)
{
    frmPergOeffnen& w = suchen();
    reglerWaehlen(w, kRegler);
    QTest::mouseClick(w.Messungenliste->viewport(), Qt::LeftButton, {},
                      w.Messungenliste->visualItemRect(pergItem(w, kOffen)).center());
    // The run disappears between being chosen and Open, as if another session had deleted it.
    sql(QStringLiteral("delete from Perg where PergID = ?"), {kOffen});
    QTest::mouseClick(w.CmdOpen, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{text("PergOeffnen_Geloescht")});
    // The window stays up with the list read again: two runs, nothing chosen, Open disabled.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Messungenliste->topLevelItemCount(), 2);
    EXPECT_EQ(pergItem(w, kOffen), nullptr);
    EXPECT_FALSE(w.CmdOpen->isEnabled());
    EXPECT_EQ(frmPruef_offen(), nullptr);
}

// An inspection window whose run has ended is closed before another run resumes: the ended run
// keeps its result and counts as finished, and the resume gets a window of its own.
TEST_F(Gespeicherte, OpenClosesAnEndedRunsWindowSoThatItsResultIsStored)
{
    // uebergeben comes from the base fixture and yields an inspection window on kPerg. QPointer
    // lets the test see when it is destroyed.
    QPointer<frmPruef> alt = uebergeben();
    ASSERT_TRUE(alt);
    ASSERT_TRUE(alt->Spalten_setzen({{Pruefung::kR1, QStringLiteral("OK")}}));
    // Ending the run sets PruefStatus to 2; Open must accept this as "not running".
    alt->Test_beenden();
    ASSERT_EQ(G().ablauf.PruefStatus, 2);

    oeffnen(kRegler, kOffen);
    // SQL concatenation checks result and status at once: the ended run was stored with "OK" and
    // -1, as a finished run.
    EXPECT_EQ(wert("select Endergebnis || ' ' || status from Perg where PergID = ?", {kPerg}).toString(),
              QStringLiteral("OK -1"));
    frmPruef* neu = frmPruef_offen();
    ASSERT_TRUE(neu);
    EXPECT_NE(neu, alt.data());
    EXPECT_EQ(neu->AktPergID(), kOffen);
    EXPECT_EQ(neu->laufendeZeile(), 1);
    // The old window is only scheduled for deletion; once posted deletes run, the QPointer turns
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alt.isNull());

    // In the list the ended run now shows as finished.
    frmPergOeffnen& w = suchen();
    reglerWaehlen(w, kRegler);
    ASSERT_TRUE(pergItem(w, kPerg));
    EXPECT_EQ(pergItem(w, kPerg)->text(1), QStringLiteral("OK"));
}

// The Revision menu's entry (the menu stays hidden) shows the window for a user with right 3 or
// 6; from it an unfinished run resumes where it was left, with its last measurement.
TEST_F(Gespeicherte, TheRevisionEntryFindsAndResumesARun)
{
    // Binding the subsystems creates the main window's menu entries, including the hidden revision
    // entry.
    Subsysteme_anbinden(*haupt);
    QAction* eintrag = haupt->Eintrag(QStringLiteral("mnuRevisionOeffnen"));
    ASSERT_TRUE(eintrag);
    // Right 5 alone is neither 3 nor 6, so the entry only shows NoAccess and no window.
    G().benutzer.Rechte = QStringLiteral("#5#");
    eintrag->trigger();
    EXPECT_EQ(frmPergOeffnen_offen(), nullptr);
    EXPECT_EQ(meldungen(), QStringList{text("NoAccess")});

    G().benutzer.Rechte = QStringLiteral("#6#");
    Dialoge::leeren();
    // Gives kOffen's first step a measurement, so the resumed window can show that step's last
    // measurement.
    sql(QStringLiteral("update Pergschritte set Messid = ?, R1 = 'OK' where PergID = ? and Schritt = '1'"),
        {kMess, kOffen});
    eintrag->trigger();
    ASSERT_TRUE(frmPergOeffnen_offen());
    EXPECT_TRUE(frmPergOeffnen_offen()->isVisible());
    oeffnen(kRegler, kOffen);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    frmPruef* f = frmPruef_offen();
    ASSERT_TRUE(f);
    // Row 1 is step "2", the step after the measured one, which the start button names.
    EXPECT_EQ(f->laufendeZeile(), 1);
    EXPECT_EQ(f->nextstep, QStringLiteral("2"));
    EXPECT_EQ(f->start->text(), text("frmPruef_Startschritt") + QStringLiteral(" 2"));
    EXPECT_TRUE(f->start->isEnabled());
    EXPECT_EQ(f->txtChipcardid->text(), QStringLiteral("ZEM0000000042"));
    // The inspection window shows the stored text "-5.12" without the view's one-decimal rounding.
    EXPECT_EQ(f->txtMessung[2]->text(), QStringLiteral("-5.12"));
    EXPECT_EQ(f->modell().text(0, Pruefung::kR1), QStringLiteral("OK"));

    // The resumed step runs: its verdict lands in the stored run.
    Dialoge::naechsteAntwort(Antwort::Yes);
    QTest::mouseClick(f->start, Qt::LeftButton);
    EXPECT_EQ(wert("select R1 from Pergschritte where PergID = ? and Schritt = '2'", {kOffen}).toString(),
              QStringLiteral("OK"));
    // The stored verdict moves the run on to step "3".
    EXPECT_EQ(f->nextstep, QStringLiteral("3"));
}

// --- the view ---

TEST_F(Gespeicherte, ViewShowsHeaderStepsAndTheChosenStepsMeasurement)
{
    // Widths are stored in twips. Columns 0 and 16 get a width too, yet they must stay hidden.
    INI_schreiben(QStringLiteral("frmPerg"), QStringLiteral("Spbreite0"), QStringLiteral("1500"));
    INI_schreiben(QStringLiteral("frmPerg"), QStringLiteral("Spbreite16"), QStringLiteral("1500"));
    INI_schreiben(QStringLiteral("frmPerg"), QStringLiteral("Spbreite3"), QStringLiteral("2100"));
    frmPerg* f = frmPerg_laden();
    f->Perg_oeffnen(static_cast<double>(kFertig));
    EXPECT_EQ(f->txtChipcardid->text(), QStringLiteral("ZEM0000000042"));
    EXPECT_EQ(f->txtRegulatortyp->text(), QStringLiteral("A-200"));
    EXPECT_EQ(f->txtSNr2->text(), QStringLiteral("SN-2"));
    // "Meer" comes from the base fixture's data for SN-2's owner entry 555.
    EXPECT_EQ(f->txtName->text(), QStringLiteral("Meer"));
    EXPECT_TRUE(f->txtPerg[0]->text().isEmpty());
    EXPECT_TRUE(f->txtPerg[1]->text().isEmpty());
    EXPECT_TRUE(f->txtPerg[2]->text().contains(QStringLiteral("2026"))) << f->txtPerg[2]->text().toStdString();

    // An asterisk marks each step with a measurement, and steps run in text order: "1", "10", "2".
    EXPECT_EQ(spalte(f->modell(), Pergansicht::kSchritt), (QStringList{"1*", "10*", "2"}));
    for (int n : {0, 1, 10, 15, 16})
        EXPECT_TRUE(f->DataGrid1->isColumnHidden(n)) << n;
    EXPECT_FALSE(f->DataGrid1->isColumnHidden(9));
    EXPECT_EQ(f->DataGrid1->columnWidth(3), Twips::px(2100));
    EXPECT_EQ(f->modell().headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(), text("Perg_Sp8"));
    // 150 pixels are written back as 2250 twips, 15 per pixel.
    f->DataGrid1->horizontalHeader()->resizeSection(7, 150);
    EXPECT_EQ(INI_lesen(QStringLiteral("frmPerg"), QStringLiteral("Spbreite7"), QString()), QStringLiteral("2250"));

    // A step with every value, then one with gaps: nothing of the first stays.
    f->DataGrid1->selectRow(0);
    QStringList boxen;
    for (QLineEdit* e : f->txtMessung)
        boxen << e->text();
    // Box 0 is the MessID, box 1 the date, and the rest are values. -5.12 becomes "-5.1" and
    // 1234.56 becomes "1,234.6" with a group separator, while "200", "-1.2" and "1.05" show as
    // stored.
    EXPECT_EQ(boxen, (QStringList{QString::number(kMess), boxen[1], "-5.1", "4.2", "9.3", "1,234.6", "200", "-1.2",
                                  "1.05"}));
    EXPECT_TRUE(boxen[1].contains(QStringLiteral("2026")));
    // The third sensor's label joins its stored name and unit, "HD [bar]".
    EXPECT_EQ(f->lblmessung[6]->text(), QStringLiteral("HD [bar]"));
    f->DataGrid1->selectRow(1);
    boxen.clear();
    for (QLineEdit* e : f->txtMessung)
        boxen << e->text();
    // Every box the gaps leave empty must be cleared, including box 3, whose 'x' is not a number;
    // box 4's '9' shows as "9.0".
    EXPECT_EQ(boxen, (QStringList{QString::number(kMessLuecken), {}, {}, {}, "9.0", {}, {}, {}, {}}));
    // A step without a measurement empties every box; a double click on it finds nothing to open.
    f->DataGrid1->selectRow(2);
    for (QLineEdit* e : f->txtMessung)
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // Step "2" has no measurement, so the double click only shows this message.
    emit f->DataGrid1->doubleClicked(f->modell().index(2, Pergansicht::kSchritt));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Messung konnte nicht geöffnet werden")});
    Dialoge::leeren();

    // Open again on the loaded window: header and grid are replaced.
    f->DataGrid1->selectRow(0);
    EXPECT_EQ(frmPerg_laden(), f);
    // kAnderer's regulator SN-3 has no chip id, so that box must end up empty rather than keep
    // ZEM….
    f->Perg_oeffnen(static_cast<double>(kAnderer));
    EXPECT_TRUE(f->txtChipcardid->text().isEmpty());
    EXPECT_EQ(f->txtSNr2->text(), QStringLiteral("SN-3"));
    EXPECT_EQ(spalte(f->modell(), Pergansicht::kSchritt), QStringList{"1"});
    EXPECT_TRUE(f->txtMessung[2]->text().isEmpty());
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(Gespeicherte, ViewOfARunWhoseRegulatorIsGoneShowsItsSteps)
{
    // The header stays empty because no Geraete row matches, yet the date and both steps still
    // load without a message.
    frmPerg* f = frmPerg_laden();
    f->Perg_oeffnen(static_cast<double>(kWaise));
    for (QLineEdit* e : {f->txtChipcardid, f->txtRegulatortyp, f->txtSNr2, f->txtName})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_FALSE(f->txtPerg[2]->text().isEmpty());
    EXPECT_EQ(spalte(f->modell(), Pergansicht::kSchritt), (QStringList{"1", "2"}));
    EXPECT_TRUE(meldungen().isEmpty());
}

TEST_F(Gespeicherte, ViewInThePsiDisplayConvertsPressuresAndCrackingPoint)
{
    // The unit factor, the expected label suffixes, the minimum pressure box and the cracking
    // point box.
    struct Fall
    {
        float faktor;
        const char *atem, *mittel, *min, *cpoint;
    };
    // -5.12 × 14.5038 = -74.259…, shown as "-74.3". -1.2 × 14.5038 = -17.40456, shown in full, so
    // the cracking point is not rounded.
    const Fall faelle[] = {
        {1.0f, " [mbar]", " [bar]", "-5.1", "-1.2"},
        {14.5038f, " [mpsi]", " [psi]", "-74.3", "-17.40456"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.faktor);
        G().cfg.Einheitenfaktor = c.faktor;
        // Labels are built when the window loads, so it is recreated for each factor.
        delete frmPerg_offen();
        frmPerg* f = frmPerg_laden();
        EXPECT_EQ(f->lblmessung[10]->text(), text("Perg_lblmessung3") + QLatin1String(c.atem));
        EXPECT_EQ(f->lblmessung[11]->text(), text("Perg_lblmessung4") + QLatin1String(c.mittel));
        f->Perg_oeffnen(static_cast<double>(kFertig));
        f->DataGrid1->selectRow(0);
        EXPECT_EQ(f->txtMessung[2]->text(), QLatin1String(c.min));
        EXPECT_EQ(f->txtMessung[7]->text(), QLatin1String(c.cpoint));
        // The third sensor's value is not converted by the factor.
        EXPECT_EQ(f->txtMessung[6]->text(), QStringLiteral("200")) << "the third sensor as stored";
    }
}

// Print asks the page view for the checklist report of the language; the report finds the view
// (a child of the main window) and its run while it builds.
TEST_F(Gespeicherte, PrintAsksForTheLanguagesChecklistReport)
{
    QString datei;
    double pergid = 0;
    QString feld;
    // Replaces the page view with a hook that records the report file. While the report would
    // build, the hook finds the view and reads its PergID property and its txtPerg[2] box by name.
    Nachbardienste::registriert().Seitenansicht_nichtmodal = [&](const QString& d) {
        datei = d;
        if (QWidget* w = frmPerg_finden()) {
            pergid = w->property("PergID").toDouble();
            feld = DynaFeld(QStringLiteral("txtPerg[2]"), w);
        }
    };
    // Before any view is loaded, the lookup finds nothing.
    EXPECT_EQ(frmPerg_finden(), nullptr);
    frmPerg* f = frmPerg_laden();
    f->Perg_oeffnen(static_cast<double>(kFertig));
    QTest::mouseClick(f->cmdDrucken, Qt::LeftButton);
    // The file name carries the language code, English in this setup.
    EXPECT_EQ(datei, QStringLiteral("checklistEN.prt"));
    EXPECT_EQ(pergid, static_cast<double>(kFertig));
    EXPECT_EQ(feld, f->txtPerg[2]->text());
    EXPECT_TRUE(frmPerg_offen()) << "the view stays open while the report builds";
}

// Print through the page view itself: the shipped checklist report of the language reads the
// view's boxes and run and lays out one block for each of the two measured steps.
TEST_F(Gespeicherte, PrintShowsTheChecklistReportWithItsMeasurementBlocks)
{
    // Binds the real report commands and writes the control files into the buffer folder, so the
    // real page view builds the report.
    Berichtsbefehle_anbinden(*haupt);
    ASSERT_TRUE(Steuerdateien_einrichten(G().cfg.Pufferverzeichnis));
    frmPerg* f = frmPerg_laden();
    f->Perg_oeffnen(static_cast<double>(kFertig));
    Dialoge::leeren();
    QTest::mouseClick(f->cmdDrucken, Qt::LeftButton);
    frmSeitenansicht* s = frmSeitenansicht::vorhanden();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DruckSteuerdatei, QStringLiteral("checklistEN.prt"));
    // Pages forward to the last page; the cap of 10 stops the loop if the counters never meet.
    while (s->lblSeite->text() != s->lblMaxSeite->text() && s->lblSeite->text().toInt() < 10)
        s->cmdNext_Click();
    float bloecke = 0;
    for (float n : s->zustand().BloeckeJeSeite)
        bloecke += n;
    // Two blocks, one each for kMess and kMessLuecken; step "2" has none.
    EXPECT_EQ(bloecke, 2.f);
    // The loop pictures were never stored: one message per block in the user's language, naming
    // the file but not the folder (it was an English "File not found" with the whole path).
    QStringList texte;
    for (const auto& a : Dialoge::aufrufe())
        texte << a.text;
    // Expected messages come in step text order, "1" then "10", each naming the picture
    // "M<Messid>.jpg".
    QStringList erwartet;
    QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
    ASSERT_TRUE(
        q.exec(QStringLiteral("select Messid from Pergschritte where PergID = %1 and Messid > 0 order by Schritt")
                   .arg(kFertig)));
    while (q.next())
        erwartet << text("Pr_Bild_fehlt").arg(QStringLiteral("M%1.jpg").arg(q.value(0).toLongLong()));
    EXPECT_EQ(texte, erwartet);
    // No message may contain the buffer folder's path.
    for (const QString& t : texte)
        EXPECT_FALSE(t.contains(G().cfg.Pufferverzeichnis)) << t.toStdString();
    s->hide();
}

TEST_F(Gespeicherte, WindowsInBothLanguages)
{
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        // Both windows are rebuilt for each language, so their texts come from the language just
        // set.
        frmPergOeffnen_entladen();
        delete frmPerg_offen();
        frmPergOeffnen& w = suchen();
        reglerWaehlen(w, kRegler);
        EXPECT_EQ(w.windowTitle(), text("PergOeff_Titel"));
        for (QLabel* l : {w.Label1, w.Label2, w.Label3, w.Label4})
            EXPECT_FALSE(l->text().isEmpty()) << l->objectName().toStdString();
        // No text of the window may be reported by abgeschnitteneTexte.
        EXPECT_EQ(abgeschnitteneTexte(&w), QStringList());

        // The view is a child of the main window, so the main window is shown for the view to be
        // laid out with its frame.
        haupt->show();
        frmPerg* f = frmPerg_laden();
        f->Perg_oeffnen(static_cast<double>(kFertig));
        f->DataGrid1->selectRow(0);
        EXPECT_EQ(f->windowTitle(), text("Perg_Label3"));
        EXPECT_EQ(abgeschnitteneTexte(f), QStringList());
        // Screenshots are saved only when ZEMBRA_GRAB_DIR is set; otherwise this part is skipped.
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty()) {
            w.grab().save(QDir(bild).filePath(QStringLiteral("frmPergOeffnen_%1.png").arg(QLatin1String(sprache))));
            QWidget* rahmen = f->parentWidget() ? f->parentWidget() : f; // with its MDI frame
            rahmen->grab().save(QDir(bild).filePath(QStringLiteral("frmPerg_%1.png").arg(QLatin1String(sprache))));
        }
    }
}

} // namespace
