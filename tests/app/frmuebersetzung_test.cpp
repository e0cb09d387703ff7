/*
 * These tests drive the translation window through its widgets. Before each test the fixture
 * writes a Windows-1252 translation file into the test home. A test then opens the window, types a
 * key into the search box and clicks the search button. It reads the language and translation
 * lists back as rows of text, and checks the file's bytes after each edit. Editing follows one
 * order: click a row, type in the text box, then press Enter to write or Esc to discard.
 */
#include "app/Uebersetzungsdatei.h"
#include "app/frmUebersetzung.h"
#include "core/Globals.h"

#include "support/TestHome.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A translation file as translators keep it: Windows-1252 with umlauts, a comment, a German
// section with a key of its own, an English one, and no line break after its last line.
const QByteArray kDatei = QByteArray("; Zembra \xdc" "bersetzungen\r\n"
                                     "[AllLanguages]\r\n"
                                     "1=D Deutsch\r\n"
                                     "2=E English\r\n"
                                     "\r\n"
                                     "[D]\r\n"
                                     "Kalib=Kalibrierung\r\n"
                                     "Nur_D=Gr\xf6\xdf" "e \xe4ndern\r\n"
                                     "\r\n"
                                     "[E]\r\n"
                                     "Kalib=Calibration");

class FrmUebersetzungTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile f(home.file(QStringLiteral("zembra.MLS"))); // found without regard to letter case
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile closes when SetUp returns, so the bytes are on disk before any test opens the
        // window that reads them.
        f.write(kDatei);
    }
    // The QPointer turns null once the window is deleted, so this delete does nothing when no
    // window was opened or a test already deleted it.
    void TearDown() override { delete m_fenster.data(); }

    frmUebersetzung& oeffnen()
    {
        // Each call makes a new window, so a test that opens a second one deletes the first before
        // calling again.
        m_fenster = new frmUebersetzung;
        // The window is shown so that its tree rows have on-screen rectangles for waehlen to
        // click.
        m_fenster->show();
        return *m_fenster;
    }
    void suchen(const QString& schluessel)
    {
        m_fenster->txtEintrag->setText(schluessel);
        QTest::mouseClick(m_fenster->CmdSuchen, Qt::LeftButton);
    }
    // Joins each top-level row's columns with '|'. For example, the cells 1, D and Deutsch give
    // "1|D|Deutsch", and an empty translation stays an empty field, as in "E|".
    QStringList zeilen(QTreeWidget* l) const
    {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            QStringList spalten;
            for (int c = 0; c < l->columnCount(); ++c)
                spalten << l->topLevelItem(i)->text(c);
            out << spalten.join(u'|');
        }
        return out;
    }
    void waehlen(int zeile)
    {
        QTreeWidget* l = m_fenster->lstUebersetzung;
        // Clicks the centre of the row's rectangle in viewport coordinates, so the row must be
        // visible.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(zeile)).center());
    }

    TestHome home;
    QPointer<frmUebersetzung> m_fenster;
};

TEST_F(FrmUebersetzungTest, ListsTheLanguagesAndLooksAKeyUpInEach)
{
    frmUebersetzung& f = oeffnen();
    EXPECT_EQ(zeilen(f.LstSprache), (QStringList{QStringLiteral("1|D|Deutsch"), QStringLiteral("2|E|English")}));
    EXPECT_EQ(f.CmdSuchen->text(), QStringLiteral("|\nv"));
    // The lowercase key finds "Nur_D", so the lookup ignores case. [E] has no such key, so its row
    // shows empty text.
    suchen(QStringLiteral("nur_d"));
    EXPECT_EQ(zeilen(f.lstUebersetzung), (QStringList{QStringLiteral("D|Größe ändern"), QStringLiteral("E|")}));
}

TEST_F(FrmUebersetzungTest, EnterWritesTheChosenLanguageAndKeepsEveryOtherByte)
{
    frmUebersetzung& f = oeffnen();
    suchen(QStringLiteral("Nur_D"));
    waehlen(1); // E, still empty
    EXPECT_FALSE(f.lstUebersetzung->isEnabled()) << "the first row click after opening starts editing";
    f.txt->setFocus();
    QTest::keyClicks(f.txt, QStringLiteral("Resize"));
    // The search box is locked while an edit is under way, as well as the list.
    EXPECT_FALSE(f.txtEintrag->isEnabled());
    QTest::keyClick(f.txt, Qt::Key_Return);

    // kDatei ends without a line break, so a key missing from [E] is appended after a CRLF and
    // ends with one of its own.
    EXPECT_EQ(home.read(QStringLiteral("zembra.MLS")), kDatei + "\r\nNur_D=Resize\r\n")
        << "only the new line is added; umlauts, comment and line breaks stay as they were";
    EXPECT_EQ(zeilen(f.lstUebersetzung), (QStringList{QStringLiteral("D|Größe ändern"), QStringLiteral("E|Resize")}));
    EXPECT_TRUE(f.lstUebersetzung->isEnabled());
    EXPECT_TRUE(f.txtEintrag->isEnabled());
    EXPECT_TRUE(f.txt->toPlainText().isEmpty());

    // A row click now only fills the box; typing starts editing again. Replacing the German
    // text rewrites its own line only.
    waehlen(0);
    EXPECT_TRUE(f.lstUebersetzung->isEnabled());
    EXPECT_EQ(f.txt->toPlainText(), QStringLiteral("Größe ändern"));
    f.txt->selectAll();
    QTest::keyClicks(f.txt, QStringLiteral("Neu"));
    EXPECT_FALSE(f.lstUebersetzung->isEnabled());
    QTest::keyClick(f.txt, Qt::Key_Enter);
    QByteArray erwartet = kDatei + "\r\nNur_D=Resize\r\n";
    // The appended English line stays, and the German line is rewritten in place.
    erwartet.replace("Nur_D=Gr\xf6\xdf" "e \xe4ndern", "Nur_D=Neu");
    EXPECT_EQ(home.read(QStringLiteral("zembra.MLS")), erwartet);
}

TEST_F(FrmUebersetzungTest, EscDiscardsAndNothingIsWrittenWithoutARowOrKey)
{
    frmUebersetzung& f = oeffnen();
    suchen(QStringLiteral("Kalib"));
    waehlen(0);
    QTest::keyClicks(f.txt, QStringLiteral("xyz"));
    // Esc restores the row's text and leaves the file's bytes untouched.
    QTest::keyClick(f.txt, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible()) << "Esc in the text box discards, it does not close the window";
    EXPECT_EQ(home.read(QStringLiteral("zembra.MLS")), kDatei);
    EXPECT_EQ(zeilen(f.lstUebersetzung), (QStringList{QStringLiteral("D|Kalibrierung"), QStringLiteral("E|Calibration")}));

    // Enter before any row was chosen writes nothing.
    delete m_fenster.data();
    frmUebersetzung& g = oeffnen();
    g.txtEintrag->setText(QStringLiteral("Kalib"));
    QTest::keyClicks(g.txt, QStringLiteral("abc"));
    QTest::keyClick(g.txt, Qt::Key_Return);
    EXPECT_EQ(home.read(QStringLiteral("zembra.MLS")), kDatei);

    // Keys that would add lines or sections of their own are never written.
    for (const char* key : {"", "a=b", "[X]", ";x", "a\nb"})
        EXPECT_FALSE(Uebersetzungsdatei::schreiben(home.file(QStringLiteral("zembra.MLS")), QStringLiteral("E"),
                                                   QString::fromLatin1(key), QStringLiteral("t")))
            << key;
    EXPECT_EQ(home.read(QStringLiteral("zembra.MLS")), kDatei);
}

TEST_F(FrmUebersetzungTest, MissingFileGivesEmptyLists)
{
    // Removed before opening, so the window builds its lists from no file at all.
    QFile::remove(home.file(QStringLiteral("zembra.MLS")));
    frmUebersetzung& f = oeffnen();
    EXPECT_EQ(f.LstSprache->topLevelItemCount(), 0);
    suchen(QStringLiteral("Kalib"));
    EXPECT_EQ(f.lstUebersetzung->topLevelItemCount(), 0);
}

} // namespace
