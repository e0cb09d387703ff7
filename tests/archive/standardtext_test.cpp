/*
 * Tests the standard-text helpers, the repository over the test database, and the standard-text
 * window as it runs in the main window. The first test runs the helpers over tables of cases:
 * line-break normalisation, the one-line settings form, composing texts and length limits. The
 * repository test checks key assignment, quoting, ordering by text and failure reports after the
 * table is dropped. The StandardtextFenster fixture wires the subsystems to the main window, seeds
 * three rows and the default mark "a1", and drives the window with real mouse and key events.
 * Dialog answers are queued with Dialoge::naechsteAntwort, and the shown texts are read back
 * through meldungen().
 */
#include "archive/frmStandardtext.h"
#include "archive/standardtexte.h"

#include "app/Anbindung.h"
#include "core/Einstellungsdatei.h"
#include "core/Log.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fetches the connection named "test", the same name the repository test closes with DB_schliessen
// at its end.
QSqlDatabase testDb()
{
    return DB_oeffnen(QStringLiteral("test"));
}

} // namespace

// Each case runs one input through all four conversions. For example, "a\rb\nc" turns each lone CR
// or LF into CR LF, giving "a\r\nb\r\nc". That text counts two breaks, and its settings-file form
// writes each break as backslash-slash: "a\/b\/c".
TEST(Standardtexte, LineBreaksCompositionAndLimits)
{
    using namespace Standardtexte;
    struct Fall
    {
        const char* name;
        QString ein;
        QString crlf;
        int umbrueche;
        QString vorgabe;
    };
    const Fall faelle[] = {
        {"no break", QStringLiteral("Membran ok"), QStringLiteral("Membran ok"), 0, QStringLiteral("Membran ok")},
        {"box breaks", QStringLiteral("a\nb"), QStringLiteral("a\r\nb"), 1, QStringLiteral("a\\/b")},
        {"stored CR LF", QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\r\nb\r\n"), 2, QStringLiteral("a\\/b\\/")},
        // A lone CR or LF must not reach the settings file, where it would end the line.
        {"lone CR and LF", QStringLiteral("a\rb\nc"), QStringLiteral("a\r\nb\r\nc"), 2, QStringLiteral("a\\/b\\/c")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(alsCrLf(f.ein), f.crlf);
        EXPECT_EQ(Zeilenumbrueche(f.ein), f.umbrueche);
        EXPECT_EQ(Vorgabewert(f.ein), f.vorgabe);
        // Text meant for a box must hold only LF breaks, whatever mix of CR and LF it came with.
        EXPECT_FALSE(alsZeilen(f.ein).contains(QLatin1Char('\r')));
    }

    struct Anfuegen
    {
        const char* name;
        QString bisher;
        QString text;
        bool warnen;
    };
    // anfuegen joins with a newline. A composition with four breaks ("1".."5") takes "Leck"
    // quietly, while one with five breaks ("1".."6") warns but still appends.
    const Anfuegen anfuegen_[] = {
        {"empty composition takes the text alone", {}, QStringLiteral("Leck"), false},
        {"four breaks: no warning", QStringLiteral("1\n2\n3\n4\n5"), QStringLiteral("1\n2\n3\n4\n5\nLeck"), false},
        {"five breaks: warning, appended all the same", QStringLiteral("1\n2\n3\n4\n5\n6"),
         QStringLiteral("1\n2\n3\n4\n5\n6\nLeck"), true},
    };
    for (const Anfuegen& a : anfuegen_) {
        SCOPED_TRACE(a.name);
        // The appended text is always the literal "Leck", so each expected result is bisher plus
        // "\nLeck", or "Leck" alone when bisher is empty.
        const Zusammenstellung z = anfuegen(a.bisher, QStringLiteral("Leck"));
        EXPECT_EQ(z.text, a.text);
        EXPECT_EQ(z.warnen, a.warnen);
    }

    // A line break counts twice against the limit, as the table keeps it as CR LF.
    EXPECT_EQ(begrenzt(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    // "ab\ncd" with limit 4: "ab" uses 2 and the break counts 2, reaching 4, so "cd" is cut.
    EXPECT_EQ(begrenzt(QStringLiteral("ab\ncd"), 4), QStringLiteral("ab\n"));
    // "abc\nd" with limit 4: "abc" uses 3 and the break would bring it to 5, so the break itself
    // is dropped and "abc" remains.
    EXPECT_EQ(begrenzt(QStringLiteral("abc\nd"), 4), QStringLiteral("abc"));
    // The emoji is two UTF-16 units, so with "a" the text is 3 units. Keeping one more unit would
    // split the pair, so only "a" is left.
    EXPECT_EQ(begrenzt(QStringLiteral("a\U0001F600"), 2), QStringLiteral("a")) << "a surrogate pair is never split";
}

// Datenbank_aktualisieren brings the test database to the current schema before the table is
// emptied, so the keys below start from nothing.
TEST(Standardtexte, RepositoryKeysQuotesAndOrder)
{
    TestHome home;
    QSqlDatabase db = testDb();
    ASSERT_TRUE(Datenbank_aktualisieren(db));
    QSqlQuery(db).exec(QStringLiteral("delete from Standardtexte"));
    {
        // The block ends the repository's lifetime before db is cleared and the connection is
        // closed.
        Standardtexte::Repository repo(db);

        EXPECT_EQ(repo.einfuegen(QStringLiteral("Zeta"), QStringLiteral("b-Text")), 1) << "empty table";
        // Quotes are data, not SQL.
        const QString quote = QStringLiteral("O'Neil's'); drop table Standardtexte; --");
        // The quote-laden name must be stored as text: the table survives, the next key is 2, and
        // the listing shows name and text unchanged.
        EXPECT_EQ(repo.einfuegen(quote, QStringLiteral("a-Text '")), 2);
        QSqlQuery(db).exec(QStringLiteral("insert into Standardtexte values (40, 'x', 'c')"));
        // After a raw row with key 40, the next key is 41. The key is highest key + 1, not row
        // count + 1, which would give 4.
        EXPECT_EQ(repo.einfuegen(QStringLiteral("n"), QStringLiteral("d")), 41) << "highest key + 1";

        auto liste = repo.liste();
        ASSERT_TRUE(liste);
        QStringList reihe;
        for (const auto& e : *liste)
            reihe << QString::number(e.StID) + u'|' + e.StBez + u'|' + e.StText;
        // The order follows StText: "a-Text '" < "b-Text" < "c" < "d". The keys therefore come out
        // 2, 1, 40, 41.
        EXPECT_EQ(reihe, (QStringList{QStringLiteral("2|") + quote + QStringLiteral("|a-Text '"),
                                      QStringLiteral("1|Zeta|b-Text"), QStringLiteral("40|x|c"), QStringLiteral("41|n|d")}))
            << "ordered by the text, not the name";

        EXPECT_TRUE(repo.aendern(1, QStringLiteral("Zeta"), QStringLiteral("e-Text")));
        QSqlError fehler;
        // Updating key 99, which has no row, returns false and fills the optional error instead of
        // claiming success.
        EXPECT_FALSE(repo.aendern(99, QStringLiteral("weg"), QStringLiteral("weg"), &fehler))
            << "a row deleted meanwhile is not reported as saved";
        EXPECT_TRUE(fehler.isValid());
        EXPECT_TRUE(repo.loeschen(40));
        // Deleting a key that is already absent still reports true.
        EXPECT_TRUE(repo.loeschen(40)) << "already gone";
        liste = repo.liste();
        ASSERT_TRUE(liste);
        EXPECT_EQ(liste->size(), 3);
        // Key 1's text is now "e-Text", which sorts after "b-Text"'s removal and "d", so it comes
        // last.
        EXPECT_EQ(liste->back().StText, QStringLiteral("e-Text"));

        QSqlQuery(db).exec(QStringLiteral("drop table Standardtexte"));
        // With the table gone, liste yields an empty result and einfuegen a false one, and both
        // report through the error pointer.
        EXPECT_FALSE(repo.liste(&fehler));
        EXPECT_FALSE(repo.einfuegen(QStringLiteral("a"), QStringLiteral("b"), &fehler));
        EXPECT_TRUE(fehler.isValid());
    }
    // Drops this handle on the connection before DB_schliessen closes it by name.
    db = QSqlDatabase();
    DB_schliessen(QStringLiteral("test"));
}

namespace {

// The main window with the subsystems wired to it, as the program runs, and the measurement
// windows in its MDI area.
class StandardtextFenster : public MessfensterTest
{
protected:
    // Row 1 is stored with CR LF, as the table keeps breaks. The settings key "Stchecked" holds
    // "a" plus the StID of the default entry, so "a1" marks row 1.
    void SetUp() override
    {
        MessfensterTest::SetUp();
        einstellungen(0);
        G().cfg.Sprache = QStringLiteral("DE ");
        Subsysteme_anbinden(*haupt);
        haupt->show();
        sql(QStringLiteral("delete from Standardtexte"));
        sql(QStringLiteral("insert into Standardtexte values (1, 'Standardtext', ?)"),
            {QStringLiteral("Gerät geprüft\r\nohne Befund")});
        sql(QStringLiteral("insert into Standardtexte values (2, 'Leck', 'Membran undicht')")); // first by text
        sql(QStringLiteral("insert into Standardtexte values (3, 'Wartung', 'Wartung fällig')"));
        INI_schreiben(QStringLiteral("frmStandardtext"), QStringLiteral("Stchecked"), QStringLiteral("a1"));
    }
    void TearDown() override
    {
        // The window is thrown away without its close handling, before the base fixture tears down
        // the main window.
        wegwerfen(frmStandardtext_offen());
        MessfensterTest::TearDown();
    }

    // Returns null if showing failed. Visibility is only checked on a real window, so each caller
    // asserts on the pointer.
    static frmStandardtext* oeffnen()
    {
        frmStandardtext_zeigen();
        frmStandardtext* w = frmStandardtext_offen();
        if (w) {
            EXPECT_TRUE(w->isVisible());
        }
        return w;
    }
    /// Deletes the window with its MDI frame, without its close handling.
    static void wegwerfen(frmStandardtext* w)
    {
        if (!w)
            return;
        // Deleting the MDI frame also deletes its child window. Deleting only the child would
        // leave an empty frame in the MDI area.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            delete sub;
        else
            delete w;
    }

    /// The rows of the table as "StID|StBez|StText", by StID.
    QStringList zeilen()
    {
        QSqlQuery q(testDb());
        q.exec(QStringLiteral("select StID, StBez, StText from Standardtexte order by StID"));
        QStringList z;
        while (q.next())
            z << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return z;
    }

    // Lists the entries in screen order, with " [x]" after each checked name.
    static QStringList liste(const frmStandardtext* w)
    {
        QStringList l;
        for (int i = 0; i < w->LstStandardtexte->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w->LstStandardtexte->topLevelItem(i);
            l << it->text(0) + (it->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QString());
        }
        return l;
    }

    // Matches names exactly in column 0. It returns null when the name is absent, which klicken
    // turns into a failed assertion.
    static QTreeWidgetItem* eintrag(const frmStandardtext* w, const QString& name)
    {
        const auto gefunden = w->LstStandardtexte->findItems(name, Qt::MatchExactly, 0);
        return gefunden.isEmpty() ? nullptr : gefunden.first();
    }

    /// A point in the row of the entry: in the text column, or at the right end of the name
    /// column (clear of its check box).
    static QPoint mitte(const frmStandardtext* w, QTreeWidgetItem* i, int spalte = 1)
    {
        const QTreeWidget* l = w->LstStandardtexte;
        // In column 1 the point is 20 px into the column. In column 0 it is 10 px left of the
        // column's right edge, so the row is selected without toggling the check box at the left.
        const int x = spalte == 1 ? l->columnViewportPosition(1) + 20 : l->columnWidth(0) - 10;
        return QPoint(x, l->visualItemRect(i).center().y());
    }
    static void klicken(frmStandardtext* w, const QString& name, int spalte = 1)
    {
        QTreeWidgetItem* i = eintrag(w, name);
        ASSERT_TRUE(i) << name.toStdString();
        // Item views take mouse events on their viewport, not on the tree widget itself.
        QTest::mouseClick(w->LstStandardtexte->viewport(), Qt::LeftButton, {}, mitte(w, i, spalte));
    }
    static void doppelklicken(frmStandardtext* w, const QString& name)
    {
        QTreeWidgetItem* i = eintrag(w, name);
        ASSERT_TRUE(i) << name.toStdString();
        // As the system delivers it: a click, then the second press as a double-click.
        QWidget* v = w->LstStandardtexte->viewport();
        QTest::mouseClick(v, Qt::LeftButton, {}, mitte(w, i));
        QTest::mouseDClick(v, Qt::LeftButton, {}, mitte(w, i));
        QTest::mouseRelease(v, Qt::LeftButton, {}, mitte(w, i));
    }
    /// Toggles the check box of an entry with the keyboard, as a user can.
    static void haken(frmStandardtext* w, const QString& name)
    {
        klicken(w, name, 0);
        // Space toggles the check box of the current item. The click in column 0 makes the entry
        // current without toggling it.
        QTest::keyClick(w->LstStandardtexte, Qt::Key_Space);
    }

    // Edit mode is read from the enabled state of the widgets: list, New, Delete and Close off,
    // Save on.
    static bool bearbeitet(const frmStandardtext* w)
    {
        return !w->LstStandardtexte->isEnabled() && w->CmdSpeichern->isEnabled() && !w->CmdNeu->isEnabled()
               && !w->CmdDelete->isEnabled() && !w->cmdClose->isEnabled();
    }

    static QString ini(const char* abschnitt, const char* schluessel)
    {
        return INI_lesen(QLatin1String(abschnitt), QLatin1String(schluessel), QStringLiteral("<none>"));
    }
};

} // namespace

TEST_F(StandardtextFenster, ListsByTextChecksTheDefaultAndOpensOnce)
{
    frmStandardtext* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(liste(w), (QStringList{QStringLiteral("Standardtext [x]"), QStringLiteral("Leck"),
                                     QStringLiteral("Wartung")}));
    EXPECT_EQ(w->windowTitle(), Sprachtext(QStringLiteral("frmStandardtext")));
    EXPECT_FALSE(w->CmdSpeichern->isEnabled());
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget())) << "a child of the main window";

    // The menu entry shows the same window again.
    haupt->Eintrag(QStringLiteral("mnuMessungStandardtext"))->trigger();
    // Triggering the menu entry brings back the same window object, not a second one.
    EXPECT_EQ(frmStandardtext_offen(), w);

    klicken(w, QStringLiteral("Standardtext"));
    EXPECT_EQ(w->txtSt0->text(), QStringLiteral("Standardtext"));
    // The CR LF stored in row 1 is shown with a plain LF.
    EXPECT_EQ(w->txtSt1->toPlainText(), QStringLiteral("Gerät geprüft\nohne Befund"));
    EXPECT_EQ(w->AktStID(), 1);
    EXPECT_FALSE(bearbeitet(w)) << "selecting is no edit";

    // Cancel while browsing closes the window and keeps the default mark.
    INI_schreiben(QStringLiteral("frmStandardtext"), QStringLiteral("Stchecked"), QString());
    // Stchecked was emptied just before, so finding "a1" after the close proves the close writes
    // the mark back.
    QTest::mouseClick(w->CmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([] { return !frmStandardtext_offen(); }));
    EXPECT_EQ(ini("frmStandardtext", "Stchecked"), QStringLiteral("a1"));
}

TEST_F(StandardtextFenster, EmptyTableTypingStartsANewEntryAndSaveChecksBothBoxes)
{
    sql(QStringLiteral("delete from Standardtexte"));
    frmStandardtext* w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->LstStandardtexte->topLevelItemCount(), 0);

    // The first keystroke starts a new entry and is replaced by the default name.
    QTest::keyClicks(w->txtSt0, QStringLiteral("x"));
    // Typing into the name box of an empty list switches to new-entry mode.
    EXPECT_TRUE(w->NeuModus());
    EXPECT_TRUE(bearbeitet(w));
    EXPECT_EQ(w->txtSt0->text(), Sprachtext(QStringLiteral("frmStandardtext_Bez")));
    EXPECT_EQ(w->txtSt1->toPlainText(), QString());

    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    // Save with the text box still empty shows one message, stores nothing and leaves the edit
    // open.
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("frmStandardtext_Msgbox6"))});
    EXPECT_TRUE(zeilen().isEmpty());
    EXPECT_TRUE(bearbeitet(w)) << "the edit stays open";

    w->txtSt0->setFocus();
    w->txtSt0->selectAll();
    QTest::keyClicks(w->txtSt0, QStringLiteral("O'Neil"));
    QTest::keyClicks(w->txtSt1, QStringLiteral("Zeile 1"));
    QTest::keyClick(w->txtSt1, Qt::Key_Return);
    QTest::keyClicks(w->txtSt1, QStringLiteral("Zeile 2"));
    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    // Return in the box yields LF, which the row stores as CR LF under the first key, 1.
    EXPECT_EQ(zeilen(), QStringList{QStringLiteral("1|O'Neil|Zeile 1\r\nZeile 2")}) << "first key 1, CR LF kept";
    EXPECT_FALSE(bearbeitet(w));
    EXPECT_FALSE(w->NeuModus());
    EXPECT_EQ(w->AktStID(), 1);
    EXPECT_EQ(w->LstStandardtexte->currentItem(), eintrag(w, QStringLiteral("O'Neil")));

    // Typing again edits the entry just saved; the text box holds no more than the column.
    QTest::keyClicks(w->txtSt1, QString(260, QLatin1Char('z')));
    EXPECT_TRUE(bearbeitet(w));
    EXPECT_FALSE(w->NeuModus());
    EXPECT_EQ(Standardtexte::alsCrLf(w->txtSt1->toPlainText()).size(), Standardtexte::kTextLaenge);
    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    EXPECT_EQ(zeilen().size(), 1);
    // The row string is "1|O'Neil|" plus the stored text, whose length equals the limit exactly.
    EXPECT_EQ(zeilen().value(0).size(), QStringLiteral("1|O'Neil|").size() + Standardtexte::kTextLaenge);
}

TEST_F(StandardtextFenster, EditSavesOrCancelsAndTheRowMovesWithItsText)
{
    frmStandardtext* w = oeffnen();
    ASSERT_TRUE(w);
    klicken(w, QStringLiteral("Leck"));
    // Typing into the text of a selected entry edits that entry; it does not start a new one.
    QTest::keyClicks(w->txtSt1, QStringLiteral(" - "));
    EXPECT_TRUE(bearbeitet(w));
    EXPECT_FALSE(w->NeuModus());

    // Cancel asks; No keeps the edit, Yes restores what was shown.
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    QTest::mouseClick(w->CmdAbbrechen, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("frmStandardtext_Msgbox2"))});
    EXPECT_TRUE(bearbeitet(w));
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->CmdAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(bearbeitet(w));
    EXPECT_EQ(w->txtSt1->toPlainText(), QStringLiteral("Membran undicht"));
    EXPECT_TRUE(frmStandardtext_offen()) << "cancelling an edit does not close the window";

    // Saved: the row changes and moves to its place by text.
    Dialoge::leeren();
    w->txtSt1->selectAll();
    QTest::keyClicks(w->txtSt1, QStringLiteral("Zahnrad verschlissen"));
    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(zeilen().value(1), QStringLiteral("2|Leck|Zahnrad verschlissen"));
    // "Zahnrad verschlissen" now sorts after "Wartung fällig", so Leck moves to the end of the
    // list.
    EXPECT_EQ(liste(w), (QStringList{QStringLiteral("Standardtext [x]"), QStringLiteral("Wartung"),
                                     QStringLiteral("Leck")}));

    // Nothing changed: Cancel ends the edit without asking.
    QTest::keyClicks(w->txtSt0, QStringLiteral("x"));
    QTest::keyClick(w->txtSt0, Qt::Key_Backspace);
    // Typing "x" and erasing it restores the shown values, and Cancel then ends the edit without a
    // question.
    QTest::mouseClick(w->CmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_FALSE(bearbeitet(w));
}

TEST_F(StandardtextFenster, DeleteRefusesTheDefaultAndAsksForOthers)
{
    frmStandardtext* w = oeffnen();
    ASSERT_TRUE(w);
    // With no entry selected, Delete shows nothing and changes nothing.
    QTest::mouseClick(w->CmdDelete, Qt::LeftButton); // nothing selected
    EXPECT_TRUE(meldungen().isEmpty());

    klicken(w, QStringLiteral("Standardtext"));
    QTest::mouseClick(w->CmdDelete, Qt::LeftButton);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("frmStandardtext_Msgbox3"))});
    EXPECT_EQ(zeilen().size(), 3);

    Dialoge::leeren();
    klicken(w, QStringLiteral("Wartung"));
    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    QTest::mouseClick(w->CmdDelete, Qt::LeftButton);
    EXPECT_EQ(zeilen().size(), 3);
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->CmdDelete, Qt::LeftButton);
    // The same question is recorded twice, once answered No and once Yes.
    EXPECT_EQ(meldungen(), (QStringList(2, Sprachtext(QStringLiteral("frmStandardtext_Msgbox1")))));
    EXPECT_EQ(zeilen(), (QStringList{QStringLiteral("1|Standardtext|Gerät geprüft\r\nohne Befund"),
                                     QStringLiteral("2|Leck|Membran undicht")}));
    EXPECT_EQ(liste(w), (QStringList{QStringLiteral("Standardtext [x]"), QStringLiteral("Leck")}));
    // After the delete both boxes are cleared, leaving no entry selected.
    EXPECT_TRUE(w->txtSt0->text().isEmpty());
    EXPECT_TRUE(w->txtSt1->toPlainText().isEmpty());

    // With nothing selected the next keystroke starts a new entry.
    QTest::keyClicks(w->txtSt1, QStringLiteral("n"));
    EXPECT_TRUE(w->NeuModus());
}

TEST_F(StandardtextFenster, DefaultMarkIsReplacedNeverRemovedAndReachesNewMeasurements)
{
    // Desktop/St is seeded with "alt" to show exactly when a default text is written there.
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("St"), QStringLiteral("alt"));
    frmStandardtext* w = oeffnen();
    ASSERT_TRUE(w);

    // Toggling the already checked default leaves it checked and asks nothing.
    haken(w, QStringLiteral("Standardtext"));
    EXPECT_EQ(liste(w).value(0), QStringLiteral("Standardtext [x]")) << "the default cannot be unchecked";
    EXPECT_TRUE(meldungen().isEmpty());

    Dialoge::naechsteAntwort(Dialoge::Antwort::No);
    haken(w, QStringLiteral("Leck"));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("frmStandardtext_Msgbox5"))});
    EXPECT_EQ(liste(w).value(1), QStringLiteral("Leck"));
    // Answering No leaves both the check marks and Desktop/St untouched.
    EXPECT_EQ(ini("Desktop", "St"), QStringLiteral("alt"));

    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    haken(w, QStringLiteral("Leck"));
    EXPECT_EQ(liste(w), (QStringList{QStringLiteral("Standardtext"), QStringLiteral("Leck [x]"),
                                     QStringLiteral("Wartung")}));
    EXPECT_EQ(w->CheckSchluessel(), QStringLiteral("a2"));
    // Yes moves the mark to key 2 and copies that entry's text into Desktop/St.
    EXPECT_EQ(ini("Desktop", "St"), QStringLiteral("Membran undicht"));

    // A text with line breaks goes into the settings file on one line, and a new measurement
    // window turns it back into lines.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    haken(w, QStringLiteral("Standardtext"));
    // The two-line text of row 1 is written with its break as "\/", keeping the settings entry on
    // one line.
    EXPECT_EQ(ini("Desktop", "St"), QStringLiteral("Gerät geprüft\\/ohne Befund"));
    EXPECT_EQ(liste(w).value(1), QStringLiteral("Leck"));

    // Editing the default entry leaves the stored default text as it was.
    klicken(w, QStringLiteral("Standardtext"));
    w->txtSt1->selectAll();
    QTest::keyClicks(w->txtSt1, QStringLiteral("neu"));
    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    // Desktop/St holds a copy made when the mark moved, so saving the default entry leaves it as
    // it was.
    EXPECT_EQ(ini("Desktop", "St"), QStringLiteral("Gerät geprüft\\/ohne Befund"));

    QTest::mouseClick(w->CmdAbbrechen, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !frmStandardtext_offen(); }));
    // The mark moved back to row 1 is written on close as "a1".
    EXPECT_EQ(ini("frmStandardtext", "Stchecked"), QStringLiteral("a1"));
    Neue_Messung_starten(0, 0);
    Messfenster* m = Messfenster_Nr(1);
    ASSERT_TRUE(m);
    // The new window's comment comes from Desktop/St, and alsZeilen turns the "\/" form back into
    // lines.
    EXPECT_EQ(Standardtexte::alsZeilen(m->txtBemerkungen->toPlainText()), QStringLiteral("Gerät geprüft\nohne Befund"));
}

TEST_F(StandardtextFenster, CommentLabelOfTheMeasurementWindowComposesIntoItsComment)
{
    Neue_Messung_starten(0, 0);
    auto* m = qobject_cast<Messung*>(Messfenster_Nr(1));
    ASSERT_TRUE(m);
    // Makes window 1 the active one, whose comment the standard-text window starts from and later
    // takes over into.
    G().fenster.MessFensterNr = 1;
    m->txtBemerkungen->setPlainText(QStringLiteral("Vorher"));
    // The comment label is only clicked once CmdBemerkungen has shown it.
    QTest::mouseClick(m->CmdBemerkungen, Qt::LeftButton);
    ASSERT_TRUE(m->lblBemerkungen->isVisible());
    QTest::mouseClick(m->lblBemerkungen, Qt::LeftButton);
    frmStandardtext* w = frmStandardtext_offen();
    ASSERT_TRUE(w) << "the comment label opens the standard texts";
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(w->txt->toPlainText(), QStringLiteral("Vorher")) << "the comment of the active window";

    doppelklicken(w, QStringLiteral("Leck"));
    doppelklicken(w, QStringLiteral("Standardtext"));
    // Each double-click appends the entry's text on a new line, and row 1's CR LF arrives as LF.
    EXPECT_EQ(w->txt->toPlainText(), QStringLiteral("Vorher\nMembran undicht\nGerät geprüft\nohne Befund"));
    // Later edits of the measurement's comment are not followed.
    m->txtBemerkungen->setPlainText(QStringLiteral("inzwischen"));
    doppelklicken(w, QStringLiteral("Wartung"));
    doppelklicken(w, QStringLiteral("Wartung"));
    EXPECT_TRUE(meldungen().isEmpty());
    // The composition already has six lines (Vorher, Membran, Gerät, ohne Befund, Wartung,
    // Wartung), so five breaks. A third Wartung warns, and the text then has six breaks.
    doppelklicken(w, QStringLiteral("Wartung")); // six lines, five breaks already
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("frmStandardtext_Msgbox4"))});
    EXPECT_EQ(Standardtexte::Zeilenumbrueche(w->txt->toPlainText()), 6) << "appended all the same";

    // While an edit is in progress a double-click does nothing.
    klicken(w, QStringLiteral("Leck"));
    // Typing into the name starts an edit, and the composition must then ignore double-clicks.
    QTest::keyClicks(w->txtSt0, QStringLiteral("2"));
    const QString vorher = w->txt->toPlainText();
    doppelklicken(w, QStringLiteral("Leck"));
    EXPECT_EQ(w->txt->toPlainText(), vorher);
    // Yes answers Cancel's question, so the edit is dropped before Take over is tried.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    QTest::mouseClick(w->CmdAbbrechen, Qt::LeftButton);

    // With no measurement window to take it, Take over does nothing and the window stays.
    G().fenster.MessFensterNr = 0;
    // With MessFensterNr 0 no window takes the composition: the standard-text window stays open
    // and the comment keeps "inzwischen".
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_EQ(frmStandardtext_offen(), w);
    EXPECT_EQ(m->txtBemerkungen->toPlainText(), QStringLiteral("inzwischen"));

    G().fenster.MessFensterNr = 1;
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    // Take over replaces the whole comment with the composition, so "inzwischen" is gone.
    EXPECT_EQ(m->txtBemerkungen->toPlainText(), vorher);
    EXPECT_TRUE(waitUntil([] { return !frmStandardtext_offen(); }));
}

TEST_F(StandardtextFenster, DatabaseFailuresAreReportedAndKeepTheEdit)
{
    frmStandardtext* w = oeffnen();
    ASSERT_TRUE(w);
    // The table is dropped after the window has listed its rows, so only the save meets the
    // failure.
    sql(QStringLiteral("drop table Standardtexte"));
    QTest::mouseClick(w->CmdNeu, Qt::LeftButton);
    QTest::keyClicks(w->txtSt0, QStringLiteral("Neu"));
    QTest::keyClicks(w->txtSt1, QStringLiteral("Text"));
    QTest::mouseClick(w->CmdSpeichern, Qt::LeftButton);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen().value(0).startsWith(Sprachtext(QStringLiteral("frmStandardtext_Fehler"))));
    EXPECT_TRUE(bearbeitet(w)) << "nothing typed is lost";
    EXPECT_EQ(w->txtSt1->toPlainText(), QStringLiteral("Text"));
    QFile log(Logdatei());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The failure is also logged under the window's name and the failed operation.
    EXPECT_TRUE(log.readAll().contains("frmStandardtext (insert)"));

    // Opening on a database without the table reports it and shows an empty list.
    wegwerfen(w);
    Dialoge::leeren();
    // Reopening on the missing table gives exactly one message and an empty list.
    w = oeffnen();
    ASSERT_TRUE(w);
    EXPECT_EQ(meldungen().size(), 1);
    EXPECT_EQ(w->LstStandardtexte->topLevelItemCount(), 0);
}

TEST_F(StandardtextFenster, ShowsInGermanAndEnglish)
{
    for (const char* sprache : {"DE ", "EN "}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = QLatin1String(sprache);
        frmStandardtext* w = oeffnen();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        klicken(w, QStringLiteral("Standardtext"));
        doppelklicken(w, QStringLiteral("Leck"));
        EXPECT_EQ(w->CmdNeu->text(), Sprachtext(QStringLiteral("frmStandardtext_Neu")));
        EXPECT_EQ(w->lblZusammenstellung->text(), Sprachtext(QStringLiteral("frmStandardtext_Zusammenstellung")) + u':');
        // Each caption, without its '&' mnemonic and with an 8 px margin, must fit its button in
        // both languages.
        for (QPushButton* b : {w->CmdNeu, w->CmdSpeichern, w->CmdDelete, w->CmdAbbrechen, w->cmdClose})
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove(u'&')) + 8, b->width())
                << b->objectName().toStdString();
        // Screenshots are only saved when ZEMBRA_GRAB_DIR is set. The file names use the trimmed
        // language code, "DE" or "EN".
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty()) {
            w->grab().save(QDir(bild).filePath(QStringLiteral("frmStandardtext_%1.png").arg(QLatin1String(sprache).trimmed())));
            haupt->grab().save(
                QDir(bild).filePath(QStringLiteral("frmStandardtext_haupt_%1.png").arg(QLatin1String(sprache).trimmed())));
        }
        wegwerfen(w);
    }
}
