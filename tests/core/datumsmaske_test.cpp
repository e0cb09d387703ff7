/*
 * Checks a date-entry mask, first through plain functions and then through a real widget. The
 * functions `taste`, `betreten`, `klicken`, `einfuegen` and `verlassen` each take a `Zustand`
 * (text, selection start, selection length) under a `Maske` from `vierstellig()` or
 * `zweistellig()` and give back a new state or a verdict, and `datum` turns a text into an
 * optional date. `tippen` replays a written key string through `taste` so each table row reads as
 * one typing session. The `Datumsfeld` tests then drive a shown window with QTest keys and clicks,
 * using the global language setting and the dialog record `Dialoge::aufrufe()`.
 */
#include "core/Datumsfeld.h"
#include "core/Datumsmaske.h"
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Sprache.h"

#include "support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Datumsmaske;

/// Keys written as text: a digit or letter is typed, "<" is Backspace, "~" Delete, "{" Left,
/// "}" Right, "[" Shift+Left, "]" Shift+Right.
Zustand tippen(const Maske& m, Zustand s, const QString& tasten)
{
    // Each character becomes one `Eingabe` for `taste`, and the returned state is fed into the
    // next key, so later keys act on the result of earlier ones.
    for (const QChar c : tasten) {
        Eingabe e;
        if (c == u'<')
            e.taste = Taste::Ruecktaste;
        else if (c == u'~')
            e.taste = Taste::Entf;
        else if (c == u'{' || c == u'[')
            e.taste = Taste::Links;
        else if (c == u'}' || c == u']')
            e.taste = Taste::Rechts;
        else
            e.zeichen = c;
        // Shift is set only for "[" and "]", so "{" and "[" are both Left, differing only in the
        // modifier.
        e.shift = c == u'[' || c == u']';
        s = taste(m, s, e);
    }
    return s;
}

// One typing session: which mask, the starting text and selection, the keys as `tippen` reads
// them, and the text and selection expected afterwards.
struct Tastenfall
{
    const char* name;
    bool zweistellig;
    const char* text;
    // Selection start and length in characters; a length of 0 is a bare caret, as after the last
    // digit where the selection is (10, 0).
    int start, laenge;
    const char* tasten;
    const char* erwartet;
    int erwStart, erwLaenge;
};

// Worked row: from the empty mask with place 0 selected, "3" fills place 0 and "1" fills place 1,
// and the selection then skips the point to (3, 1). After eight digits only a caret at 10 is left,
// so a ninth digit changes nothing.
const Tastenfall kTastenfaelle[] = {
    {"digits fill the mask, jumping the first point", false, "__.__.____", 0, 1, "31", "31.__.____", 3, 1},
    {"digits jump the second point", false, "__.__.____", 0, 1, "3112", "31.12.____", 6, 1},
    {"eight digits give the whole date", false, "__.__.____", 0, 1, "31122004", "31.12.2004", 10, 0},
    {"a ninth digit finds the field full", false, "__.__.____", 0, 1, "311220049", "31.12.2004", 10, 0},
    {"backspace on the fourth place selects the second", false, "31.12.2004", 3, 1, "<", "31._2.2004", 1, 1},
    {"backspace on the first place stays there", false, "31.12.2004", 0, 1, "<", "_1.12.2004", 0, 1},
    {"backspace behind the last place clears it", false, "31.12.2004", 10, 0, "<", "31.12.200_", 8, 1},
    {"a letter writes _ and keeps the place", false, "31.12.2004", 1, 1, "a", "3_.12.2004", 1, 1},
    {"delete over a point clears digits, keeps the point", false, "31.12.2004", 3, 5, "~", "31.__.__04", 7, 1},
    {"delete on one digit keeps it selected", false, "31.12.2004", 4, 1, "~", "31.1_.2004", 4, 1},
    {"delete on the whole text gives the mask", false, "31.12.2004", 0, 10, "~", "__.__.____", 9, 1},
    {"a digit over the whole text starts again", false, "31.12.2004", 0, 10, "0", "0_.__.____", 1, 1},
    {"right skips a point", false, "31.12.2004", 1, 1, "}", "31.12.2004", 3, 1},
    {"left skips a point", false, "31.12.2004", 3, 1, "{", "31.12.2004", 1, 1},
    {"right stops on the last place", false, "31.12.2004", 9, 1, "}}", "31.12.2004", 9, 1},
    {"left stops on the first place", false, "31.12.2004", 0, 1, "{", "31.12.2004", 0, 1},
    {"shift+arrows widen the selection", false, "31.12.2004", 3, 1, "]][", "31.12.2004", 2, 4},
    {"two-digit mask: six digits", true, "__.__.__", 0, 1, "311204", "31.12.04", 8, 0},
    {"a text shorter than the mask is completed first", false, "31.1", 4, 0, "2", "31.12.____", 6, 1},
};

TEST(Datumsmaske, KeySequences)
{
    for (const Tastenfall& f : kTastenfaelle) {
        SCOPED_TRACE(f.name);
        // Rows marked two-digit use the eight-character mask "__.__.__"; the others use the
        // ten-character one.
        const Maske m = f.zweistellig ? zweistellig() : vierstellig();
        const Zustand s = tippen(m, {QString::fromLatin1(f.text), f.start, f.laenge}, QString::fromLatin1(f.tasten));
        EXPECT_EQ(s, (Zustand{QString::fromLatin1(f.erwartet), f.erwStart, f.erwLaenge}));
        // Every outcome keeps the mask's length, including the last row, whose four-character
        // start text is padded out before the digit is written.
        EXPECT_EQ(s.text.size(), m.laenge());
    }
}

TEST(Datumsmaske, EnteringAndClicking)
{
    const Maske m = vierstellig();
    // A default state, a blank text and a text of underscores alone all enter as the empty mask
    // with the first place selected.
    EXPECT_EQ(betreten(m, {}), (Zustand{m.text, 0, 1}));
    EXPECT_EQ(betreten(m, {QStringLiteral("  "), 0, 0}), (Zustand{m.text, 0, 1}));
    EXPECT_EQ(betreten(m, {QStringLiteral("__________"), 4, 0}), (Zustand{m.text, 0, 1}));
    // A stored date is shown unchanged.
    EXPECT_EQ(betreten(m, {QStringLiteral("31.12.2004"), 0, 0}).text, QStringLiteral("31.12.2004"));
    // A click selects the place at the caret; on a point the one before it.
    EXPECT_EQ(klicken(m, {QStringLiteral("31.12.2004"), 4, 0}), (Zustand{QStringLiteral("31.12.2004"), 4, 1}));
    // Caret 5 sits on the second point of "31.12.2004", so the month's last digit at 4 is
    // selected.
    EXPECT_EQ(klicken(m, {QStringLiteral("31.12.2004"), 5, 0}), (Zustand{QStringLiteral("31.12.2004"), 4, 1}));
    // A caret past the end selects the last place, 9.
    EXPECT_EQ(klicken(m, {QStringLiteral("31.12.2004"), 10, 0}), (Zustand{QStringLiteral("31.12.2004"), 9, 1}));
}

TEST(Datumsmaske, PasteRunsThroughTheKeys)
{
    const Maske m = vierstellig();
    EXPECT_EQ(einfuegen(m, {m.text, 0, 1}, QStringLiteral("31.12.2004")).text, QStringLiteral("31.12.2004"));
    // A letter in the pasted text writes "_" as a typed letter would; the text keeps its length.
    EXPECT_EQ(einfuegen(m, {m.text, 0, 1}, QStringLiteral("1x2")), (Zustand{QStringLiteral("12.__.____"), 3, 1}));
    // With the whole text selected the paste starts from the mask again; only the first eight of
    // the thirteen digits fit.
    EXPECT_EQ(einfuegen(m, {QStringLiteral("31.12.2004"), 0, 10}, QStringLiteral("0101199912345")).text,
              QStringLiteral("01.01.1999"));
}

TEST(Datumsmaske, StrictDatesAndTwoDigitYears)
{
    struct Fall
    {
        const char* text;
        QDate erwartet;
    };
    // Dots and slashes both separate, hyphens do not. Two-digit years 00 to 29 fall in the 2000s
    // and 30 to 99 in the 1900s, and day and month are checked against the real calendar, leap
    // years included.
    const Fall faelle[] = {
        {"31.12.2004", QDate(2004, 12, 31)}, {"29.02.2004", QDate(2004, 2, 29)}, {"31/12/2004", QDate(2004, 12, 31)},
        {"31.02.2004", {}},                  {"29.02.2003", {}},                 {"00.01.2004", {}},
        {"3_.12.2004", {}},                  {"31.12.200", {}},                  {"31-12-2004", {}},
        {"31.12.04", QDate(2004, 12, 31)},   {"01.01.30", QDate(1930, 1, 1)},    {"31.12.99", QDate(1999, 12, 31)},
        {"01.01.29", QDate(2029, 1, 1)},     {"01.01.00", QDate(2000, 1, 1)},    {"31.04.05", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const auto d = datum(QString::fromLatin1(f.text));
        // `value_or(QDate())` turns a refused text into an invalid date, so those rows compare
        // with the `{}` of their expectation.
        EXPECT_EQ(d.value_or(QDate()), f.erwartet);
    }
}

TEST(Datumsmaske, Leaving)
{
    const Maske m = vierstellig();
    // An untouched mask with either separator, or no text, is emptied; a real date is kept; a
    // full-length text that is no date is refused.
    EXPECT_EQ(verlassen(m, m.text), Verlassen::Leeren);
    EXPECT_EQ(verlassen(m, QStringLiteral("__/__/____")), Verlassen::Leeren);
    EXPECT_EQ(verlassen(m, QString()), Verlassen::Leeren);
    EXPECT_EQ(verlassen(m, QStringLiteral("31.12.2004")), Verlassen::Behalten);
    EXPECT_EQ(verlassen(m, QStringLiteral("31.02.2004")), Verlassen::Ablehnen);
    EXPECT_EQ(verlassen(m, QStringLiteral("3_.__.____")), Verlassen::Ablehnen);
    // A text shorter than the mask gives `Zuruecksetzen`, unlike the full-length partial entry
    // just above, which is refused.
    EXPECT_EQ(verlassen(m, QStringLiteral("3")), Verlassen::Zuruecksetzen);
    EXPECT_EQ(verlassen(zweistellig(), QStringLiteral("__/__/__")), Verlassen::Leeren);
    EXPECT_EQ(verlassen(zweistellig(), QStringLiteral("31.12.04")), Verlassen::Behalten);
}

// The widget: real keys and a click on a button of the same window.
class DatumsfeldTest : public ::testing::Test
{
protected:
    // The language is set before the widget is built, and the window must be active before
    // `setFocus` can take effect, so both waits come first.
    void SetUp() override
    {
        G().cfg.Sprache = QStringLiteral("EN ");
        auto* v = new QVBoxLayout(&fenster);
        feld = new Datumsfeld(vierstellig(), QStringLiteral("frm_Regulators3"), &fenster);
        knopf = new QPushButton(QStringLiteral("Save"), &fenster);
        v->addWidget(feld);
        v->addWidget(knopf);
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
        feld->setFocus();
        ASSERT_TRUE(waitUntil([&] { return feld->hasFocus(); }));
    }

    // Declared first, so it is built before the window and destroyed after it.
    TestHome home;
    QWidget fenster;
    Datumsfeld* feld = nullptr;
    QPushButton* knopf = nullptr;
};

TEST_F(DatumsfeldTest, InvalidDateKeepsFocusAndTheClickedButtonDoesNotAct)
{
    EXPECT_EQ(feld->text(), QStringLiteral("__.__.____"));
    QSignalSpy bearbeitet(feld, &Datumsfeld::bearbeitet);
    QTest::keyClicks(feld, QStringLiteral("31022004"));
    EXPECT_EQ(feld->text(), QStringLiteral("31.02.2004"));
    // One `bearbeitet` signal per typed key, eight for eight digits.
    EXPECT_EQ(bearbeitet.count(), 8);

    QSignalSpy geklickt(knopf, &QPushButton::clicked);
    // 31 February is not a date, so the click on the other button must not go through.
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(geklickt.count(), 0);
    EXPECT_TRUE(feld->hasFocus());
    EXPECT_EQ(feld->text(), QStringLiteral("31.02.2004"));
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    // Exactly one dialog was shown, and its text is the one looked up from the key given to the
    // widget.
    EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QStringLiteral("frm_Regulators3")));

    // Corrected to a real date, the field lets the click through.
    QTest::keyClick(feld, Qt::Key_Home);
    // After Home the day's first place is selected, so "28" overwrites the day and gives
    // 28.02.2004.
    QTest::keyClicks(feld, QStringLiteral("28"));
    QTest::mouseClick(knopf, Qt::LeftButton);
    EXPECT_EQ(geklickt.count(), 1);
    EXPECT_EQ(feld->datum(), QDate(2004, 2, 28));
}

TEST_F(DatumsfeldTest, UntouchedMaskIsEmptiedAndPasteUsesTheMask)
{
    // Leaving the untouched mask with Tab empties the field without a dialog.
    QTest::keyClick(feld, Qt::Key_Tab);
    EXPECT_EQ(feld->text(), QString());
    EXPECT_TRUE(Dialoge::aufrufe().empty());

    feld->setFocus();
    ASSERT_TRUE(waitUntil([&] { return feld->hasFocus(); }));
    QApplication::clipboard()->setText(QStringLiteral("1.2x"));
    QTest::keyClick(feld, Qt::Key_V, Qt::ControlModifier);
    // The clipboard text goes through the mask's keys, as in `PasteRunsThroughTheKeys`.
    EXPECT_EQ(feld->text(), QStringLiteral("12.__.____"));
    // Backspace and Delete never shorten the text.
    QTest::keyClick(feld, Qt::Key_Backspace);
    QTest::keyClick(feld, Qt::Key_Delete);
    // After both keys the text still has the mask's ten characters.
    EXPECT_EQ(feld->text().size(), 10);
}

} // namespace
