/*
 * Drives the checklist window frmchecklists and its two helper windows, frmAnweisungen and
 * frmMethoden, with QTest clicks and keys over the Checklistendaten rows. Each test then checks
 * both the grid and the pruefprotokolle table. The Checklistenfenster fixture opens the window
 * once the data is in place and deletes it and any open helper window in TearDown. Its helpers
 * pick a type, click cells, type into the open editor, choose combo entries and read single
 * columns back. Message boxes go through Dialoge, whose recorded calls gefragt() returns and whose
 * next answer tests preset, so tests empty that record before the action they check. Grid columns
 * used are 0 row marker, 1 hidden PrID, 4 label, 5 to 8 parameters, 9 method and 10 instruction.
 */
#include "inspection/frmchecklists.h"

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Feldpruefung.h"
#include "core/Sprache.h"
#include "inspection/checklisten_fixture.h"
#include "inspection/frmAnweisungen.h"
#include "inspection/frmMethoden.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

class Checklistenfenster : public Checklistendaten
{
protected:
    Checklistenfenster()
        : Checklistendaten(QStringLiteral("checklistenfenster"))
    {
    }

    void SetUp() override
    {
        Checklistendaten::SetUp();
        if (HasFatalFailure())
            return;
        // Opened in SetUp, so every test starts with the window shown and no type chosen.
        oeffnen();
    }
    void TearDown() override
    {
        // f is a QPointer, so it is null here if the window was already destroyed, and deleting
        // null does nothing. The helper windows reported open are deleted as well.
        delete f.data();
        delete frmAnweisungen_offen();
        delete frmMethoden_offen();
        Checklistendaten::TearDown();
    }

    void oeffnen()
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, not from SetUp.
        f = frmchecklists_zeigen();
        ASSERT_TRUE(f);
    }
    void typ(qint64 typid)
    {
        // Selects by item data, the typid, not by text. The assertion checks that the window took
        // the type as current.
        f->ComTyp->setCurrentIndex(f->ComTyp->findData(typid));
        ASSERT_EQ(f->Aktueller_Typ(), typid);
    }
    // Assumes the cell has an item; a null item would crash here.
    QString zelle(int zeile, int spalte) const { return f->PruefListe->item(zeile, spalte)->text(); }
    bool grau(int zeile, int spalte) const
    {
        // Greyed means the item lacks Qt::ItemIsEditable.
        return !(f->PruefListe->item(zeile, spalte)->flags() & Qt::ItemIsEditable);
    }
    // Sets the current cell first, then clicks the viewport at the cell's centre, so the window's
    // own click handling runs as it would for a user.
    void klick(int zeile, int spalte)
    {
        QTableWidget* g = f->PruefListe;
        g->setCurrentCell(zeile, spalte);
        const QRect r = g->visualRect(g->model()->index(zeile, spalte));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Both casts give null when no editor is open or when the open editor is of the other kind.
    QLineEdit* textEditor() const { return qobject_cast<QLineEdit*>(f->offenerEditor()); }
    QComboBox* kombi() const { return qobject_cast<QComboBox*>(f->offenerEditor()); }
    /// Clicks the cell, replaces its text and presses Enter.
    void eingeben(int zeile, int spalte, const QString& text)
    {
        klick(zeile, spalte);
        QLineEdit* e = textEditor();
        ASSERT_TRUE(e);
        // Select all followed by Backspace empties the editor. An empty text then sends only
        // Return, which is how the "emptied" case is produced.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    void waehlen(const QString& text)
    {
        QComboBox* c = kombi();
        ASSERT_TRUE(c);
        // findText needs the exact text, including the trailing space of methods without a unit,
        // such as "Visual ".
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        // Only changes the combo's index and sends no key. The tests show that the window applies
        // the choice at once.
        c->setCurrentIndex(i);
    }
    QStringList gefragt() const
    {
        QStringList l;
        for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
            l << a.text;
        return l;
    }
    QVariant spalte(qint64 prid, const char* name)
    {
        // The column name is spliced into the query and the PrID is bound. An invalid QVariant
        // means no row, which the delete checks rely on.
        return wert(QStringLiteral("select %1 from pruefprotokolle where PrID = ?").arg(QLatin1String(name)), {prid});
    }

    QPointer<frmchecklists> f;
};

TEST_F(Checklistenfenster, LoadedWithoutTypeShowsOnlyTheNewEntryLineAndIgnoresClicks)
{
    EXPECT_EQ(f->windowTitle(), Sprachtext(QStringLiteral("Checklists_frmBearbeiten")));
    // Both types from typen() are offered, but none is selected yet.
    EXPECT_EQ(f->ComTyp->count(), 2);
    EXPECT_EQ(f->ComTyp->itemText(0), QStringLiteral("Alpha, Maker"));
    EXPECT_EQ(f->ComTyp->currentIndex(), -1);
    // Without a type, only the new-entry line is shown, marked "*".
    EXPECT_EQ(f->PruefListe->rowCount(), 1);
    EXPECT_EQ(zelle(0, 0), QStringLiteral("*"));
    EXPECT_TRUE(f->Gesperrt());
    EXPECT_FALSE(f->CmdMethods->isVisible());
    // With the window locked, neither a click nor a typed letter opens an editor or adds a step,
    // so the table keeps its six rows.
    klick(0, 4);
    QTest::keyClick(f->PruefListe, 'a');
    EXPECT_FALSE(f->offenerEditor());
    EXPECT_EQ(wert("select count(*) from pruefprotokolle").toInt(), 6);
    // It opened in the middle of the screen, not at its corner over the main window's menu.
    const QRect frei = QApplication::primaryScreen()->availableGeometry();
    EXPECT_NE(f->pos(), frei.topLeft());
    EXPECT_TRUE(frei.contains(f->geometry().center())) << f->x() << "," << f->y();
    // Centred vertically to within 10 pixels of the available screen area.
    EXPECT_LE(std::abs(f->geometry().center().y() - frei.center().y()), 10);
}

TEST_F(Checklistenfenster, FillShowsStepsMarkersAndGreyedParameters)
{
    typ(10);
    // Four steps listed in English plus the new-entry line.
    ASSERT_EQ(f->PruefListe->rowCount(), 5);
    // Column 0 numbers the rows and adds "*" when bench 1 cannot run the method. A parameter cell
    // shows the label with ": value", or the label alone when the value is empty.
    const QStringList erwartet[] = {
        {"1", "100001000001", "1", "Pressure: 2.5", "Time: 3", "", "", "Leak mbar", "Check"},
        {"2*", "100001000002", "10", "", "", "", "", "Visual ", ""},
        {"3", "100001000003", "2", "Pressure", "Time", "", "", "Leak mbar", ""},
        {"4*", "100001000005", "4", "", "", "", "", "Visual ", "Maker text"},
        {"*", "", "", "", "", "", "", "", ""},
    };
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const int spalten[] = {0, 1, 4, 5, 6, 7, 8, 9, 10};
        QStringList ist;
        for (int c : spalten)
            ist << zelle(r, c);
        EXPECT_EQ(ist, erwartet[r]);
    }
    EXPECT_FALSE(grau(0, 5));
    EXPECT_TRUE(grau(0, 7)) << "the method has no third parameter";
    EXPECT_TRUE(grau(0, 8)) << "an empty label: greyed although the table holds a value";
    EXPECT_TRUE(grau(4, 5)) << "the new-entry line starts from label, method or instruction";
    // After a fill, the cursor sits on the hidden PrID column of the first row.
    EXPECT_EQ(f->PruefListe->currentRow(), 0);
    EXPECT_EQ(f->PruefListe->currentColumn(), 1);
    EXPECT_TRUE(f->PruefListe->isColumnHidden(1));
    EXPECT_FALSE(f->Gesperrt());

    klick(0, 7);
    EXPECT_FALSE(f->offenerEditor()) << "a greyed cell opens nothing";
    typ(11);
    EXPECT_EQ(f->PruefListe->rowCount(), 1) << "a type without own steps";
}

TEST_F(Checklistenfenster, NewStepsFromTheNewEntryLine)
{
    // With the table empty, the first step gets key 100001000001.
    sql("delete from pruefprotokolle");
    typ(10);
    f->PruefListe->setCurrentCell(0, 4);
    // A letter typed on the new-entry line inserts the step into the table before the editor
    // opens.
    QTest::keyClick(f->PruefListe, 'S');
    EXPECT_EQ(spalte(100001000001, "typid").toInt(), 10) << "the step is in the table at once";
    QLineEdit* e = textEditor();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), QStringLiteral("S")) << "the letter stays in the editor of the same cell";
    QTest::keyClicks(e, "tart");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_FALSE(f->offenerEditor());
    // Enter commits the label and moves on to the first parameter column.
    EXPECT_EQ(f->PruefListe->currentColumn(), 5);
    ASSERT_EQ(f->PruefListe->rowCount(), 2);
    EXPECT_EQ(zelle(0, 0), QStringLiteral("1"));
    EXPECT_EQ(zelle(0, 1), QStringLiteral("100001000001"));
    EXPECT_EQ(zelle(0, 4), QStringLiteral("Start"));
    EXPECT_TRUE(grau(0, 5)) << "method 0 has no parameters";
    EXPECT_EQ(zelle(1, 0), QStringLiteral("*"));

    // A method chosen on the new-entry line makes the next step and lays out its parameters.
    klick(1, 9);
    // Choosing a method on the new-entry line also creates a step, here 100001000002, and fills in
    // that method's parameter labels at once.
    waehlen(QStringLiteral("Leak mbar"));
    EXPECT_EQ(spalte(100001000002, "AdressID").toInt(), 100001) << "the next key: +1";
    EXPECT_EQ(zelle(1, 5), QStringLiteral("Pressure"));
    EXPECT_FALSE(grau(1, 5));
    EXPECT_EQ(zelle(1, 0), QStringLiteral("2"));
    // Return commits the method, and a fresh new-entry line appears, giving three rows.
    QTest::keyClick(kombi(), Qt::Key_Return);
    EXPECT_EQ(zelle(1, 9), QStringLiteral("Leak mbar"));
    EXPECT_EQ(f->PruefListe->rowCount(), 3);

    Dialoge::leeren();
    f->CmdSave->click();
    // A successful save shows exactly one message.
    EXPECT_EQ(gefragt(), QStringList{Sprachtext(QStringLiteral("frmchecklists_Msgbox"))});
    EXPECT_EQ(spalte(100001000001, "Schritt").toString(), QStringLiteral("Start"));
    EXPECT_EQ(spalte(100001000002, "MethodenID").toInt(), 4);
    EXPECT_FALSE(spalte(100001000002, "updated_date").isNull());
}

// A step started without an instruction, where instruction 0 has no text in the language: the
// window said "saved", yet the step was gone at the next fill and from every inspection. The
// save now refuses it, names its row and keeps what was typed, also when the window is closed;
// with an instruction chosen it is saved and stays listed; Delete is the other way out.
TEST_F(Checklistenfenster, StepTheListWouldDropIsRefusedByRowAndKept)
{
    // Sets the window's language code to EN.
    G().cfg.Sprache = Sprache::code3(QStringLiteral("EN"));
    // Without any text for instruction 0, every step left at instruction 0 drops out of the
    // listing, so "10" and "2" vanish.
    sql("delete from anweisungensp where AnweisungsID = 0");
    typ(10);
    // Listed: "1" (instruction Check) and "4" (instruction 7); row 2 is the new-entry line.
    ASSERT_EQ(f->PruefListe->rowCount(), 3);
    f->PruefListe->setCurrentCell(2, 4);
    // Typing on the new-entry line starts step "Neu" with instruction 0, which the listing would
    // drop.
    QTest::keyClick(f->PruefListe, 'N');
    QTest::keyClicks(textEditor(), "eu");
    QTest::keyClick(textEditor(), Qt::Key_Return);
    ASSERT_EQ(f->Werte().size(), 3);
    const qint64 neu = f->Werte()[2].PrID;
    klick(2, 9);
    waehlen(QStringLiteral("Leak mbar"));
    QTest::keyClick(kombi(), Qt::Key_Up);

    // The refusal names the 1-based row, here row index 2 shown as 3, and the typed label.
    const QString abgelehnt = Sprachtext(QStringLiteral("Checklists_OhneAnweisung")).arg(3).arg(QStringLiteral("Neu"));
    ASSERT_TRUE(abgelehnt.startsWith(QStringLiteral("Row 3 (step \"Neu\")")));
    Dialoge::leeren();
    f->CmdSave->click();
    EXPECT_EQ(gefragt(), QStringList{abgelehnt}) << "no \"saved\" after a refusal";
    // The row was inserted with a null label, and the refused save wrote nothing to it.
    EXPECT_TRUE(spalte(neu, "Schritt").isNull()) << "nothing was written";
    EXPECT_EQ(zelle(2, 4), QStringLiteral("Neu"));
    EXPECT_EQ(f->Werte()[2].MethodenID, 4);
    EXPECT_EQ(f->PruefListe->currentRow(), 2);
    // After the refusal, the cursor is moved to the offending row's instruction column.
    EXPECT_EQ(f->PruefListe->currentColumn(), frmchecklists::SpalteAnweisung);

    Dialoge::leeren();
    // close() is refused with the same message while the step would still be lost.
    EXPECT_FALSE(f->close()) << "closing would lose the label typed";
    EXPECT_EQ(gefragt(), QStringList{abgelehnt});

    klick(2, 10);
    waehlen(QStringLiteral("Check"));
    QTest::keyClick(kombi(), Qt::Key_Up);
    Dialoge::leeren();
    f->CmdSave->click();
    EXPECT_EQ(gefragt(), QStringList{Sprachtext(QStringLiteral("frmchecklists_Msgbox"))});
    EXPECT_EQ(spalte(neu, "Schritt").toString(), QStringLiteral("Neu"));
    EXPECT_EQ(spalte(neu, "AnweisungsID").toLongLong(), 100001000001);
    // The refill lists "1", "4" and "Neu", plus the new-entry line.
    f->Pruefliste_fuellen(10);
    ASSERT_EQ(f->PruefListe->rowCount(), 4);
    EXPECT_EQ(zelle(2, 4), QStringLiteral("Neu")) << "listed after the refill";

    // Another step left without an instruction goes with Delete, unrefused.
    f->PruefListe->setCurrentCell(3, 4);
    // A second step without an instruction, created on the new-entry line.
    QTest::keyClick(f->PruefListe, 'X');
    QTest::keyClick(textEditor(), Qt::Key_Return);
    const qint64 x = f->Werte()[3].PrID;
    f->PruefListe->setCurrentCell(3, 4);
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    // With Yes preset, the confirmation is answered and the step row is deleted. Close then
    // succeeds because nothing is left that would drop out.
    f->Cmddelete->click();
    EXPECT_EQ(gefragt(), QStringList{Sprachtext(QStringLiteral("Checklists_Msgbox1"))});
    EXPECT_FALSE(spalte(x, "PrID").isValid());
    EXPECT_TRUE(f->close());
}

TEST_F(Checklistenfenster, ParameterEntriesAreCheckedByOneNumberRule)
{
    struct Fall
    {
        const char* name;
        QString eingabe;
        bool meldung;
        double gespeichert;
        QString angezeigt;
    };
    // The cases run in order on the same cell, so a refused or empty entry keeps the previous
    // case's value. The cell shows the entry as typed, as "1.000,5" shows.
    const Fall faelle[] = {
        {"decimal comma", QStringLiteral("2,5"), false, 2.5, QStringLiteral("Pressure: 2,5")},
        {"decimal point", QStringLiteral("7.25"), false, 7.25, QStringLiteral("Pressure: 7.25")},
        {"not a number: the old value stays", QStringLiteral("abc"), true, 7.25, QStringLiteral("Pressure: 7.25")},
        // a number as the grouped patterns write it: the last separator is the decimal sign
        {"both separators", QStringLiteral("1.000,5"), false, 1000.5, QStringLiteral("Pressure: 1.000,5")},
        {"groups of no pattern", QStringLiteral("1,00.5"), true, 1000.5, QStringLiteral("Pressure: 1.000,5")},
        {"emptied: the old value stays", QString(), false, 1000.5, QStringLiteral("Pressure: 1.000,5")},
    };
    typ(10);
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        Dialoge::leeren();
        eingeben(0, 5, c.eingabe);
        // The message names the parameter.
        EXPECT_EQ(gefragt(), c.meldung ? QStringList{Feldpruefung::keineZahl(QStringLiteral("Pressure"))} : QStringList{});
        EXPECT_EQ(zelle(0, 5), c.angezeigt);
        ASSERT_TRUE(f->Werte()[0].Param[0]);
        EXPECT_EQ(*f->Werte()[0].Param[0], c.gespeichert);
        // Each case's value is written, so the table follows the grid.
        ASSERT_TRUE(f->Daten_Speichern());
        EXPECT_EQ(spalte(100001000001, "Param1").toDouble(), c.gespeichert);
    }
}

TEST_F(Checklistenfenster, MethodChangeAndEscapeInTheCombos)
{
    typ(10);
    // Step "1": method Leak with Pressure 2.5 and Time 3.
    klick(0, 9);
    // Visual has no parameter labels, so every parameter is cleared, including Param4. The
    // repository save, by contrast, keeps an unlabelled value.
    waehlen(QStringLiteral("Visual "));
    EXPECT_EQ(zelle(0, 5), QString()) << "relabelled at once, before the cell is left";
    EXPECT_TRUE(grau(0, 5));
    EXPECT_TRUE(grau(0, 6));
    // Bench 1 has no row for method 5, so the marker appears as soon as the method changes.
    EXPECT_EQ(zelle(0, 0), QStringLiteral("1*"));
    EXPECT_FALSE(f->Werte()[0].Param[0]);
    EXPECT_EQ(f->Werte()[0].Param[3], std::nullopt) << "every parameter is dropped";
    QTest::keyClick(kombi(), Qt::Key_Escape);
    EXPECT_FALSE(f->offenerEditor());
    EXPECT_EQ(f->Werte()[0].MethodenID, 5) << "Escape keeps a new method";
    EXPECT_EQ(zelle(0, 9), QStringLiteral("Visual "));

    klick(0, 10);
    waehlen(QStringLiteral("Maker text"));
    // Escape keeps a new method (checked above) but drops a new instruction.
    QTest::keyClick(kombi(), Qt::Key_Escape);
    EXPECT_EQ(f->Werte()[0].AnweisungsID, 100001000001) << "Escape drops a new instruction";
    EXPECT_EQ(zelle(0, 10), QStringLiteral("Check"));

    klick(0, 10);
    waehlen(QStringLiteral("Maker text"));
    QTest::keyClick(kombi(), Qt::Key_Return);
    EXPECT_TRUE(kombi()) << "Enter in the last column leaves the combo open";
    QTest::keyClick(kombi(), Qt::Key_Up);
    EXPECT_EQ(f->Werte()[0].AnweisungsID, 7);

    ASSERT_TRUE(f->Daten_Speichern());
    EXPECT_EQ(spalte(100001000001, "MethodenID").toInt(), 5);
    EXPECT_EQ(spalte(100001000001, "AnweisungsID").toInt(), 7);
    EXPECT_TRUE(spalte(100001000001, "Param1").isNull());
}

TEST_F(Checklistenfenster, SavesOnlyAfterAnEditAndTakesAnOpenEdit)
{
    typ(10);
    typ(11);
    // Switching types without an edit writes nothing, so no row gets an updated_date.
    EXPECT_EQ(wert("select count(*) from pruefprotokolle where updated_date is not null").toInt(), 0)
        << "an untouched checklist keeps its dates";

    typ(10);
    klick(0, 4);
    // The editor stays open, without Enter, when the type changes.
    QTest::keyClicks(textEditor(), "Z");
    typ(11);
    EXPECT_EQ(spalte(100001000001, "Schritt").toString(), QStringLiteral("Z")) << "the open edit went with the type change";

    typ(10);
    // "Z" sorts after "4", so the first row is now step "10" (100001000002).
    ASSERT_EQ(zelle(3, 4), QStringLiteral("Z")) << "the renamed step sorts last now";
    klick(0, 4);
    QTest::keyClicks(textEditor(), "Y");
    // Closing with the editor open saves the edit and writes the column widths under
    // frmchecklists. The hidden column 1 stores 0.
    f->close();
    EXPECT_EQ(spalte(100001000002, "Schritt").toString(), QStringLiteral("Y")) << "closing with an open edit keeps it";
    EXPECT_EQ(INI_lesen(QStringLiteral("frmchecklists"), QStringLiteral("Spbreite4"), {}), QStringLiteral("1000"));
    EXPECT_EQ(INI_lesen(QStringLiteral("frmchecklists"), QStringLiteral("Spbreite1"), {}), QStringLiteral("0"));
}

TEST_F(Checklistenfenster, WindowDestroyedWithAnOpenComboKeepsTheChoice)
{
    // The grid's editor reported its edit to the window while the window was being destroyed.
    typ(10);
    klick(0, 10);
    waehlen(QStringLiteral("Maker text"));
    // The combo choice was never committed with a key; destroying the window still writes it.
    delete f.data();
    EXPECT_EQ(spalte(100001000001, "AnweisungsID").toLongLong(), 7);
}

TEST_F(Checklistenfenster, DeleteRightAfterChoosingATypeTakesTheFirstStep)
{
    typ(10);
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    // With No preset, the step is not deleted and all six rows remain.
    f->Cmddelete->click();
    EXPECT_EQ(wert("select count(*) from pruefprotokolle").toInt(), 6);

    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    // After a fill the current row is 0, so Yes deletes step "1".
    f->Cmddelete->click();
    EXPECT_EQ(gefragt(), QStringList{Sprachtext(QStringLiteral("Checklists_Msgbox1"))});
    EXPECT_FALSE(spalte(100001000001, "PrID").isValid());
    ASSERT_EQ(f->PruefListe->rowCount(), 4) << "refilled";
    EXPECT_EQ(zelle(0, 4), QStringLiteral("10"));
    EXPECT_FALSE(f->Geaendert());

    // Nothing is deleted from an empty cell (the new-entry line).
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    f->PruefListe->setCurrentCell(3, 4);
    f->Cmddelete->click();
    // The second recorded message is frm_Checklist, and no row is deleted.
    EXPECT_EQ(gefragt().value(1), Sprachtext(QStringLiteral("frm_Checklist")));
    EXPECT_EQ(wert("select count(*) from pruefprotokolle").toInt(), 5);

    // A pending edit of another step is saved before the delete.
    klick(1, 4);
    QTest::keyClicks(textEditor(), "neu");
    f->PruefListe->setCurrentCell(2, 4);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    // Row 1 (step "2", 100001000003) holds the uncommitted edit, and row 2 (step "4",
    // 100001000005) is deleted after that edit is saved.
    f->Cmddelete->click();
    EXPECT_EQ(spalte(100001000003, "Schritt").toString(), QStringLiteral("neu"));
    EXPECT_FALSE(spalte(100001000005, "PrID").isValid());
}

class Anweisungsfenster : public Checklistenfenster
{
};

TEST_F(Anweisungsfenster, NewTextInTheCurrentLanguageAndTheComboReloaded)
{
    // All steps and every instruction except 0 are removed, so the first new key is 100001000001.
    sql("delete from pruefprotokolle");
    sql("delete from anweisungen where AnweisungsID <> 0");
    sql("delete from anweisungensp where AnweisungsID <> 0");
    f->Kombi_aktualisieren(10);
    f->CmdAnweisungen->click();
    frmAnweisungen* a = frmAnweisungen_offen();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->DataGrid1->rowCount(), 1) << "only the row for a new instruction";

    QTableWidget* g = a->DataGrid1;
    g->setCurrentCell(0, 1);
    g->edit(g->currentIndex());
    auto* e = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
    ASSERT_TRUE(e);
    QTest::keyClicks(e, "Open the valve");
    // The first keystroke allocates the key, inserts the anweisungen row and appends a fresh empty
    // row.
    EXPECT_EQ(a->schluessel(0), 100001000001) << "the key comes with the first change";
    EXPECT_EQ(wert("select count(*) from anweisungen where AnweisungsID = 100001000001").toInt(), 1);
    EXPECT_EQ(g->rowCount(), 2);
    QTest::keyClick(e, Qt::Key_Return);
    // Leaving the row writes the text, and only in language 2.
    g->setCurrentCell(1, 1);
    EXPECT_EQ(wert("select bez from anweisungensp where AnweisungsID = 100001000001 and spid = 2").toString(),
              QStringLiteral("Open the valve"))
        << "written when the row is left";
    EXPECT_EQ(wert("select count(*) from anweisungensp where AnweisungsID = 100001000001").toInt(), 1);

    a->CmdClose->click();
    typ(10);
    klick(0, 10);
    // Closing the instruction window reloads the instruction combo of the checklist window.
    EXPECT_GE(kombi()->findText(QStringLiteral("Open the valve")), 0) << "the instruction combo was reloaded";
}

TEST_F(Anweisungsfenster, DeletingIsRefusedWhileAStepUsesTheInstruction)
{
    sql("insert into anweisungen (AnweisungsID) values (100001000002)");
    sql("insert into anweisungensp (AnweisungsID, spid, bez) values (100001000002, 2, 'Unused')");
    frmAnweisungen* a = frmAnweisungen_zeigen();
    // "Check", "Unused" and the row for a new instruction; instruction 0 is never listed.
    ASSERT_EQ(a->DataGrid1->rowCount(), 3);
    EXPECT_EQ(a->DataGrid1->item(0, 1)->text(), QStringLiteral("Check"));

    a->DataGrid1->setCurrentCell(0, 1);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    a->Cmddel->click();
    // The second recorded message is the refusal, which follows the confirmation, and the row is
    // kept.
    EXPECT_EQ(gefragt().value(1), Sprachtext(QStringLiteral("Anweis_Verwendet")));
    EXPECT_EQ(wert("select count(*) from anweisungen where AnweisungsID = 100001000001").toInt(), 1);
    EXPECT_EQ(a->DataGrid1->rowCount(), 3);

    Dialoge::leeren();
    a->DataGrid1->setCurrentCell(1, 1);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    a->Cmddel->click();
    EXPECT_EQ(gefragt(), QStringList{Sprachtext(QStringLiteral("Anweis_Msgbox1"))});
    // An unused instruction loses both its anweisungen row and its text rows.
    EXPECT_EQ(wert("select count(*) from anweisungen where AnweisungsID = 100001000002").toInt(), 0);
    EXPECT_EQ(wert("select count(*) from anweisungensp where AnweisungsID = 100001000002").toInt(), 0);
    EXPECT_EQ(a->DataGrid1->rowCount(), 2);
}

TEST_F(Checklistenfenster, MethodListIsReadOnly)
{
    frmMethoden* m = frmMethoden_zeigen();
    // The English methods 0, 4 and 5; method 6 has no English text. Name and unit sit in separate
    // columns.
    ASSERT_EQ(m->DataGrid1->rowCount(), 3);
    EXPECT_EQ(m->DataGrid1->item(1, 1)->text(), QStringLiteral("Leak"));
    EXPECT_EQ(m->DataGrid1->item(1, 2)->text(), QStringLiteral("mbar"));
    m->DataGrid1->setCurrentCell(1, 1);
    QTest::keyClick(m->DataGrid1, 'x');
    // A key press opens no editor, and the text stays unchanged.
    EXPECT_FALSE(m->DataGrid1->indexWidget(m->DataGrid1->currentIndex()));
    EXPECT_EQ(m->DataGrid1->item(1, 1)->text(), QStringLiteral("Leak"));
}


// The three windows report a failed read of their own table alike: a log line under the
// window's name and the database's reason after the message text, shown over the window.
class Checklistenlesefehler : public Checklistendaten
{
protected:
    Checklistenlesefehler()
        : Checklistendaten(QStringLiteral("checklistenlesefehler"))
    {
    }
};

TEST_F(Checklistenlesefehler, IsLoggedUnderTheWindowsNameAndShown)
{
    struct Fall
    {
        const char* fenster;
        const char* tabelle; // read when the window loads
        std::function<QWidget*()> oeffnen;
    };
    // Each window reads its table when constructed, so renaming that table to "weg" makes the read
    // fail.
    const Fall faelle[] = {
        {"frmchecklists", "geraetetypen", [] { return static_cast<QWidget*>(new frmchecklists); }},
        {"frmAnweisungen", "anweisungensp", [] { return static_cast<QWidget*>(new frmAnweisungen); }},
        {"frmMethoden", "methodensp", [] { return static_cast<QWidget*>(new frmMethoden); }},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.fenster);
        const QString tabelle = QLatin1String(c.tabelle);
        sql(QStringLiteral("alter table %1 rename to weg").arg(tabelle));
        Dialoge::leeren();
        // unique_ptr deletes each window before the table name is restored.
        std::unique_ptr<QWidget> w(c.oeffnen());
        const std::vector<Dialoge::Aufruf> a = Dialoge::aufrufe();
        ASSERT_FALSE(a.empty());
        // The message text is followed by one space and then the database's reason, which names
        // the missing table.
        EXPECT_TRUE(a.front().text.startsWith(Sprachtext(QStringLiteral("Checklists_DBFehler")) + u' '))
            << a.front().text.toStdString();
        EXPECT_TRUE(a.front().text.contains(tabelle)) << a.front().text.toStdString();
        EXPECT_EQ(a.front().symbol, Dialoge::Symbol::Warnung);
        // The log is read from the home directory.
        const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
        EXPECT_TRUE(log.contains(QLatin1String(c.fenster) + QStringLiteral(": ")) && log.contains(tabelle))
            << log.toStdString();
        // Restores the name so the next case and TearDown see the usual tables.
        sql(QStringLiteral("alter table weg rename to %1").arg(tabelle));
    }
}

} // namespace
