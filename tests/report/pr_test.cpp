/*
 * Tests for the Pr report printer, run against recording surfaces that log each text, line,
 * picture and setting as a line of text. The tests cover text placement relative to the margins,
 * alignment, wrapping, the printer reusing the preview's positions, line widths, paper size, the
 * grid, font, framed pictures and pixel output of the real preview. PrTabelleTest draws tables
 * from a test database, including where a page ends and how a second call carries on with the held
 * rows. textBei reads positions back from the log, and a Stelle left at -1 means the text was
 * never drawn. The last test checks the messages the report picture loader gives for a missing or
 * unreadable file.
 */
#include "core/Datenbank.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "report/Berichtsbild.h"
#include "report/Aufzeichnungsflaeche.h"
#include "report/Datenbankabfrage.h"
#include "report/Malflaeche.h"
#include "report/Pr.h"
#include "support/TestHome.h"
#include "support/Testdatenbank.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One character is 1 mm wide on this surface, a line 200 twips high.
constexpr double mm = Pr::Faktor;

// Both coordinates default to -1, so a lookup that finds nothing compares equal to -1; the table
// tests use this to show that a row was not drawn.
struct Stelle
{
    double x = -1, y = -1;
};

// Where the recording shows the text (its n-th occurrence).
Stelle textBei(const Aufzeichnungsflaeche& f, const QString& text, int n = 0)
{
    // Captures x, y and the quoted text of a logged "Text x y "…"" line; x and y are in twips.
    static const QRegularExpression re(QStringLiteral("^Text (\\S+) (\\S+) \"(.*)\""));
    for (const QString& z : f.log) {
        const auto m = re.match(z);
        // n is counted down only on lines whose text matches, because of the && order, so n = 1
        // returns the second occurrence of that exact text.
        if (m.hasMatch() && m.captured(3) == text && n-- == 0)
            return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    // Not found: {-1, -1}.
    return {};
}

class PrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pr.Ansicht = &vorschau;
        pr.Drucker = &drucker;
        pr.Meldung = [this](const QString& t) { meldungen << t; };
        // A4 portrait, 210 mm wide and 297 mm high; the paper-size test logs it as 11907 by
        // 16839.9 twips.
        pr.Seitengroesse_festlegen(297, 210);
        // Text positions count from a 20 mm left margin and a 10 mm top margin: x "10" and y "20"
        // land at 30, 30 mm. The right margin lies at 210 - 20 = 190 mm.
        pr.Seitenraender_einstellen(20, 20, 10, 10);
    }

    // Text width comes from the preview: a 20-character string is 20 mm wide, and wrapping
    // advances 200 twips per line.
    Aufzeichnungsflaeche vorschau{200, mm};
    // Its lines are 300 twips high, yet the printer test expects the preview's positions on it as
    // well.
    Aufzeichnungsflaeche drucker{300, mm};
    Pr pr;
    QStringList meldungen;
};

} // namespace

TEST_F(PrTest, TextWithoutPositionsContinuesTheLineAndBadPositionsKeepTheirCoordinate)
{
    // Puts "abc" at 30, 30 mm; the next call without positions continues 3 characters further, at
    // 33 mm.
    pr.Drucken(QStringLiteral("abc"), QStringLiteral("10"), QStringLiteral("20"));
    pr.Drucken(QStringLiteral("de"));
    // An empty x keeps the running x (35 mm after "de"); the unreadable y "x" keeps y at 30 mm.
    pr.Drucken(QStringLiteral("fg"), QString(), QStringLiteral("x"));
    // x "5" restarts at 20 + 5 = 25 mm, and the empty y keeps 30 mm.
    pr.Drucken(QStringLiteral("hi"), QStringLiteral("5"), QString());
    EXPECT_NEAR(textBei(vorschau, "abc").x, 30 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "abc").y, 30 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "de").x, 33 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "de").y, 30 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "fg").x, 35 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "fg").y, 30 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "hi").x, 25 * mm, 0.01);
    EXPECT_NEAR(textBei(vorschau, "hi").y, 30 * mm, 0.01);
}

TEST_F(PrTest, AlignmentsPlaceTheTextOnThePreviewsMetrics)
{
    // Twenty characters, so 20 mm wide on the preview.
    const QString zwanzig(20, u'x');
    struct Fall
    {
        int16_t align;
        const char* x;
        double beginn; // mm
    } faelle[] = {
        {0, "50", 70},
        {1, "50", 170},              // ends at the right margin, 210 - 20
        {2, "50", (70 + 190) / 2.0 - 10}, // centred between x and the right margin
        {3, "50", 50},               // ends at SeiteLinks + 50
        {7, "50", 70},
    };
    for (const Fall& f : faelle) {
        vorschau.log.clear();
        // y "0" is the top margin; only x depends on the alignment.
        pr.Drucken(zwanzig, QString::fromLatin1(f.x), QStringLiteral("0"), f.align);
        // The text's start is the only thing that moves with the alignment.
        EXPECT_NEAR(textBei(vorschau, zwanzig).x, f.beginn * mm, 0.01) << "align " << f.align;
        // The next text goes on from x as it was before the alignment.
        EXPECT_NEAR(pr.Textposition.x(), 90, 0.001) << "align " << f.align;
    }
}

TEST_F(PrTest, WrappingBreaksAtBlanksHyphensAndLineEndsAndInsideTooWideWords)
{
    struct Fall
    {
        const char* text;
        float breite; // mm, one character each
        QStringList zeilen;
    } faelle[] = {
        {"abc def", 6, {"abc", "def"}},
        {"a-b", 2, {"a-", "b"}},
        {"a\r\nb", 10, {"a", "b"}},
        {"a\rb", 10, {"a", "b"}},
        {"a\nb", 10, {"a", "b"}},
        {"abcdef", 4, {"abcd", "ef"}},
        {"ab", 0.5f, {"a", "b"}}, // the first line is empty
        {"abc de fgh", 100, {"abc de fgh"}},
    };
    for (const Fall& f : faelle) {
        vorschau.log.clear();
        // The start lies 5 mm from the paper's edge and 100 twips down, in surface coordinates.
        vorschau.CurrentX = 5 * mm;
        vorschau.CurrentY = 100;
        float x = 0, y = 0;
        const int n = pr.Text_umbrechen(f.breite, QString::fromLatin1(f.text), x, y);
        EXPECT_EQ(vorschau.texte(), f.zeilen) << f.text;
        // With a column narrower than one character, the first line holds nothing. It counts as a
        // line and draws no text, so "ab" gives 3 lines but only "a" and "b" are logged.
        const int erwartet = f.breite < 1 ? 3 : static_cast<int>(f.zeilen.size());
        EXPECT_EQ(n, erwartet) << f.text;
        EXPECT_NEAR(x, 5, 0.0001);
        // y comes back in mm: 100 twips plus 200 per line, for example 500 twips for the two lines
        // of "abc def".
        EXPECT_NEAR(y * mm, 100 + 200 * erwartet, 0.05) << f.text;
        // Every wrapped line starts at the same x, 5 mm.
        for (int i = 0; i < f.zeilen.size(); ++i)
            EXPECT_NEAR(textBei(vorschau, f.zeilen[i]).x, 5 * mm, 0.01) << f.text;
    }
    float x = 7, y = 8;
    vorschau.log.clear();
    // A zero or negative width draws nothing, returns 0 and leaves x and y as they were.
    EXPECT_EQ(pr.Text_umbrechen(0, QStringLiteral("abc"), x, y), 0);
    EXPECT_EQ(pr.Text_umbrechen(-3, QStringLiteral("abc"), x, y), 0);
    EXPECT_TRUE(vorschau.log.isEmpty());
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST_F(PrTest, WrappedTextLeavesThePositionBelowItsLastLine)
{
    // From x = 20 + 160 the column holds 10 characters up to the right margin.
    pr.Drucken(QStringLiteral("aaaa bbbb cccc"), QStringLiteral("160"), QStringLiteral("0"), 0, true);
    EXPECT_EQ(vorschau.texte(), (QStringList{"aaaa bbbb", "cccc"}));
    // x stays at the column's start, 180 mm.
    EXPECT_NEAR(pr.Textposition.x(), 180, 0.001);
    // Top margin plus two 200-twip lines.
    EXPECT_NEAR(pr.Textposition.y() * mm, 10 * mm + 400, 0.05);
}

TEST_F(PrTest, PrinterGetsThePreviewsPositionsAlthoughItsLinesAreHigher)
{
    pr.Drucker_ON = true;
    // From 20 + 165 = 185 mm only 5 characters fit before the 190 mm margin, so each of the four
    // words gets a line. With "rechts" that makes the five texts checked below.
    pr.Drucken(QStringLiteral("eins zwei drei vier"), QStringLiteral("165"), QStringLiteral("5"), 0, true);
    pr.Drucken(QStringLiteral("rechts"), QStringLiteral("0"), QStringLiteral("50"), 1);
    ASSERT_EQ(drucker.texte(), vorschau.texte());
    ASSERT_EQ(vorschau.texte().size(), 5);
    for (const QString& t : vorschau.texte()) {
        // The printer's 300-twip lines would push later lines lower; matching y shows that the
        // preview's metrics place the printer's texts too.
        EXPECT_NEAR(textBei(drucker, t).x, textBei(vorschau, t).x, 0.001) << t.toStdString();
        EXPECT_NEAR(textBei(drucker, t).y, textBei(vorschau, t).y, 0.001) << t.toStdString();
    }
}

TEST_F(PrTest, LineWidthsPaperSizeGridAndFont)
{
    pr.Drucker_ON = true;
    pr.Drucker_Linienstaerke = 8;
    // Width 0 draws at 1 on the preview and at Drucker_Linienstaerke, 8, on the printer.
    pr.Linie(0, 0, 10, 0, 255, 0);
    EXPECT_TRUE(vorschau.log.last().endsWith(QStringLiteral("w1 c255")));
    EXPECT_TRUE(drucker.log.last().endsWith(QStringLiteral("w8 c255")));
    EXPECT_EQ(vorschau.DrawWidth, 1);

    pr.Drucker_Linienstaerke = 0;
    // With Drucker_Linienstaerke at 0, the printer takes the given width 3, and the setting is
    // raised to 1.
    pr.Linie(0, 0, 10, 0, 0, 3);
    EXPECT_TRUE(drucker.log.last().contains(QStringLiteral(" w3 ")));
    EXPECT_EQ(pr.Drucker_Linienstaerke, 1);

    ASSERT_FALSE(pr.Seitengroesse_festlegen(297, 210));
    // 297 mm is 16839.9 twips; the printer gets a whole number of twips, 16840.
    EXPECT_EQ(vorschau.log.last(), QStringLiteral("Groesse 11907 16839.9"));
    EXPECT_EQ(drucker.log.last(), QStringLiteral("Groesse 11907 16840"));
    // A negative or oversized dimension returns true and is refused.
    EXPECT_TRUE(pr.Seitengroesse_festlegen(-1, 210));
    EXPECT_TRUE(pr.Seitengroesse_festlegen(297, 5000));

    // The grid starts at the paper's corner; a spacing of 0 twips is refused, a negative one draws nothing.
    ASSERT_FALSE(pr.Raster(5, 5));
    // 5 mm is 283.5 twips, logged as 283; the grid covers the whole paper from its corner.
    EXPECT_EQ(vorschau.log.last(), QStringLiteral("Raster 283 283 11907 16839.9"));
    vorschau.log.clear();
    EXPECT_TRUE(pr.Raster(0, 5));
    // 0.01 mm is under one twip, so the spacing counts as 0 and is refused like 0 itself.
    EXPECT_TRUE(pr.Raster(5, 0.01f));
    EXPECT_FALSE(pr.Raster(-5, 5));
    EXPECT_FALSE(pr.Raster(5, -1));
    // Neither the refused calls nor the negative ones log anything.
    EXPECT_TRUE(vorschau.log.isEmpty());

    pr.Schrift(QStringLiteral("Times"), 12, false, false, false, 0);
    // An empty name and size 0 keep Times 12, while the style flags and colour 255 still change,
    // on both surfaces.
    pr.Schrift(QString(), 0, true, true, true, 255);
    for (const Druckflaeche* f : {static_cast<Druckflaeche*>(&vorschau), static_cast<Druckflaeche*>(&drucker)}) {
        EXPECT_EQ(f->schrift().name, QStringLiteral("Times"));
        EXPECT_EQ(f->schrift().groesse, 12);
        EXPECT_TRUE(f->schrift().fett);
        EXPECT_TRUE(f->schrift().kursiv);
        EXPECT_TRUE(f->schrift().unterstrichen);
        EXPECT_EQ(f->ForeColor, 255);
    }
}

TEST_F(PrTest, PictureIsFramedWithOvershootAndAMissingOneGivesOneMessage)
{
    TestHome home(false);
    QImage bild(20, 10, QImage::Format_RGB32);
    bild.fill(Qt::red);
    const QString datei = home.file(QStringLiteral("b.png"));
    ASSERT_TRUE(bild.save(datei));

    pr.Bild(datei, 10, 20, true);
    // The 20 × 10 pixel picture is drawn 15 twips per pixel, 300 × 150 twips.
    const double x = 10 * mm, y = 20 * mm, w = 300, h = 150;
    const auto z = [](double v) { return Aufzeichnungsflaeche::zahl(v); };
    // After the picture come top and left edges at its size; the right edge runs 5 twips past the
    // bottom and the bottom edge 5 twips past the right.
    EXPECT_EQ(vorschau.log.mid(vorschau.log.size() - 5),
              (QStringList{QStringLiteral("Bild %1 %2 20x10").arg(z(x), z(y)),
                           QStringLiteral("Linie %1 %2 %3 %4 w1 c0").arg(z(x), z(y), z(x + w), z(y)),
                           QStringLiteral("Linie %1 %2 %3 %4 w1 c0").arg(z(x), z(y), z(x), z(y + h)),
                           QStringLiteral("Linie %1 %2 %3 %4 w1 c0").arg(z(x + w), z(y), z(x + w), z(y + h + 5)),
                           QStringLiteral("Linie %1 %2 %3 %4 w1 c0").arg(z(x), z(y + h), z(x + w + 5), z(y + h))}));
    // The drawing position ends at the picture's bottom edge.
    EXPECT_NEAR(vorschau.CurrentY, y + h, 0.001);
    EXPECT_TRUE(meldungen.isEmpty());

    vorschau.log.clear();
    // A missing file gives one message and draws nothing, not even the frame.
    pr.Bild(home.file(QStringLiteral("fehlt.jpg")), 10, 20, true);
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(vorschau.log.isEmpty());
}

TEST_F(PrTest, PreviewDrawsTextAndLinesWhereTheTwipsSay)
{
    Vorschauflaeche seite;
    pr.Ansicht = &seite;
    // No printer, so only the pixel preview draws.
    pr.Drucker = nullptr;
    ASSERT_FALSE(pr.Seitengroesse_festlegen(100, 100));
    // 100 mm is 5670 twips, and at 15 twips per pixel that is 378 px.
    ASSERT_EQ(seite.bild().size(), QSize(378, 378));
    pr.Linie(10, 20, 50, 20, 255, 1);
    // 0xFF0000 is blue in this colour layout, where 255 is red.
    pr.Schrift(QString(), 20, true, false, false, 0xFF0000);
    pr.Drucken(QStringLiteral("WWW"), QStringLiteral("0"), QStringLiteral("40"));
    const QImage b = seite.bild();
    // 20 mm = 75.6 px down, 10 .. 50 mm across.
    const auto rot = [&](int x) {
        // Rows 74 to 77 take in the 75.6 px of the 20 mm line.
        for (int y = 74; y <= 77; ++y)
            if (b.pixelColor(x, y) == QColor(255, 0, 0))
                return true;
        return false;
    };
    // 30 mm falls inside the line's 10 to 50 mm span, 60 mm lies past its end.
    EXPECT_TRUE(rot(int(30 * mm / 15)));
    EXPECT_FALSE(rot(int(60 * mm / 15)));
    // Something blue in the text's box, nothing blue above it.
    int blau = 0, blauDarueber = 0;
    for (int x = 0; x < b.width(); ++x)
        for (int y = 0; y < b.height(); ++y) {
            const QColor c = b.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 100) {
                // The text stands at y 40 from the 10 mm top margin, 50 mm down the paper, so no
                // blue may appear above that row.
                if (y < int(50 * mm / 15))
                    ++blauDarueber;
                else
                    ++blau;
            }
        }
    EXPECT_GT(blau, 20);
    EXPECT_EQ(blauDarueber, 0);
}

// --- tables ---

namespace {

class PrTabelleTest : public Datenbanktest
{
protected:
    // Opens the test database under the name "prtabelle".
    PrTabelleTest() : Datenbanktest(QStringLiteral("prtabelle")) {}

    void SetUp() override
    {
        Datenbanktest::SetUp();
        sql("create table t (a text, b text, c integer)");
        pr.Ansicht = &vorschau;
        pr.Meldung = [this](const QString& t) { meldungen << t; };
        pr.Abfrage = Datenbankabfrage;
        pr.Seitengroesse_festlegen(297, 210);
        pr.Seitenraender_einstellen(20, 20, 20, 20);
        // Each of these tests draws from the top-left of the printable area, at 20, 20 mm.
        pr.Tabelle_Neu(0, 0);
        pr.Tabelle_Spaltenanzahl(3);
        // The field is given as "A" while the queries select "a"; the rows still show column a's
        // values.
        pr.Tabelle_Spaltendef(1, QStringLiteral("Erste"), 10, QStringLiteral("A"), 0);
        // Without a heading this column adds no text to the header row.
        pr.Tabelle_Spaltendef(2, QString(), 10, QStringLiteral("b"), 0);
        pr.Tabelle_Spaltendef(3, QStringLiteral("c"), 10, QString(), 0);
        // Column 4 lies beyond the count of 3 and is not added.
        pr.Tabelle_Spaltendef(4, QStringLiteral("x"), 10, QStringLiteral("x"), 0);
    }

    Aufzeichnungsflaeche vorschau{200, mm};
    Pr pr;
    QStringList meldungen;
};

} // namespace

TEST_F(PrTabelleTest, NoRowsDrawsTheHeaderOnly)
{
    vorschau.log.clear();
    float ende = -1;
    pr.Tabelle_anzeigen(QStringLiteral("select a, b, c from t"), ende);
    EXPECT_EQ(vorschau.texte(), (QStringList{"Erste", "c"}));
    EXPECT_TRUE(vorschau.log.first().startsWith(QStringLiteral("Text")));
    // The header is drawn bold, and afterwards the font is no longer bold.
    EXPECT_TRUE(vorschau.log.first().endsWith(QStringLiteral("fett")));
    EXPECT_FALSE(vorschau.schrift().fett);
    EXPECT_EQ(pr.modDSAz, 0);
    EXPECT_EQ(pr.modWechselDS, 0);
    // With no rows the table ends right below the 200-twip header line.
    EXPECT_NEAR(ende * mm, 20 * mm + 200, 0.05);
    EXPECT_TRUE(meldungen.isEmpty());
    // Column 5 beyond the count changes nothing; a negative number is an error.
    EXPECT_FALSE(pr.Tabelle_Spaltendef(5, QStringLiteral("y"), 1, QStringLiteral("y"), 0));
    EXPECT_EQ(pr.Spalten().size(), 3u);
    EXPECT_TRUE(pr.Tabelle_Spaltendef(-1, QStringLiteral("y"), 1, QStringLiteral("y"), 0));
}

// A heading wider than its column used to run over the next heading. It wraps inside its column,
// short of its right edge, a word too long for the column broken with "-", and the rows begin
// below the tallest heading.
TEST_F(PrTabelleTest, AHeadingWrapsInsideItsColumnAndTheRowsGoBelowIt)
{
    pr.Tabelle_Spaltendef(1, QStringLiteral("Seriennummer 2. Stufe"), 10, QStringLiteral("A"), 0);
    sql("insert into t values (?, ?, ?)", {QStringLiteral("kurz"), QVariant(), QVariant()});
    vorschau.log.clear();
    float ende = -1;
    pr.Tabelle_anzeigen(QStringLiteral("select a, b, c from t"), ende);
    ASSERT_TRUE(meldungen.isEmpty()) << meldungen.join(u'|').toStdString();
    // 10 mm less 1.5 mm: 8 characters of 1 mm a line.
    EXPECT_EQ(vorschau.texte(), (QStringList{"Serienn-", "ummer 2.", "Stufe", "c", "kurz"}));
    const double kopf = 20 * mm;
    EXPECT_NEAR(textBei(vorschau, "Stufe").y, kopf + 2 * 200, 0.05);
    EXPECT_NEAR(textBei(vorschau, "c").y, kopf, 0.05);
    EXPECT_NEAR(textBei(vorschau, "kurz").y, kopf + 3 * 200, 0.05);
    // Three heading lines, one row line and the 50 twips after the row.
    EXPECT_NEAR(ende * mm, kopf + 4 * 200 + 50, 0.05);
}

TEST_F(PrTabelleTest, RowsAreAsHighAsTheirTallestCellAndNullIsEmpty)
{
    sql("insert into t values (?, ?, ?)", {QStringLiteral("kurz"), QStringLiteral("eins zwei drei vier"), 1});
    sql("insert into t values (?, ?, ?)", {QVariant(), QVariant(), QVariant()});
    sql("insert into t values (?, ?, ?)", {QStringLiteral("x"), QStringLiteral("y"), 3});
    float ende = -1;
    pr.Tabelle_anzeigen(QStringLiteral("select a, b, c from t order by rowid"), ende);
    ASSERT_TRUE(meldungen.isEmpty()) << meldungen.join(u'|').toStdString();
    const double kopf = 20 * mm;
    // The header is one line, so the first row starts 200 twips below the top.
    const double zeile1 = kopf + 200;
    // "eins zwei drei vier" wraps into two lines of the 10 mm column.
    EXPECT_NEAR(textBei(vorschau, "kurz").y, zeile1, 0.05);
    EXPECT_NEAR(textBei(vorschau, "eins zwei").y, zeile1, 0.05);
    EXPECT_NEAR(textBei(vorschau, "drei vier").y, zeile1 + 200, 0.05);
    // The columns start 11 mm apart: 10 mm wide with 1 mm between them.
    EXPECT_NEAR(textBei(vorschau, "eins zwei").x, (20 + 11) * mm, 0.05);
    EXPECT_NEAR(textBei(vorschau, "1").x, (20 + 11 + 11) * mm, 0.05);
    // The empty row still takes one line; 50 twips after every row.
    const double zeile2 = zeile1 + 2 * 200 + 50;
    const double zeile3 = zeile2 + 200 + 50;
    EXPECT_NEAR(textBei(vorschau, "x").y, zeile3, 0.05);
    // One line and one gap after the last row's top.
    EXPECT_NEAR(ende * mm, zeile3 + 250, 0.05);
    EXPECT_EQ(pr.modDSAz, 3);
    EXPECT_EQ(pr.modWechselDS, 0);
}

TEST_F(PrTabelleTest, StopsBelowTheUsableHeightAndContinuesWithTheRowsHeld)
{
    // 297 - 20 - 20 = 257 mm from the top edge; rows are 250 twips high from 20 mm + 200 twips.
    for (int i = 1; i <= 80; ++i)
        sql("insert into t values (?, ?, ?)", {QStringLiteral("r%1").arg(i), QString(), i});
    float ende = -1;
    pr.Tabelle_anzeigen(QStringLiteral("select a, b, c from t order by c"), ende);
    int r = 1;
    // The loop finds the first row whose bottom passes 257 mm: 1134 + 200 + 53 · 250 = 14584 twips
    // is more than 14571.9, so r = 53. That row is still drawn; the next is not.
    while ((20 * mm + 200 + r * 250) / mm <= 257)
        ++r;
    EXPECT_EQ(pr.modWechselDS, r);
    // An unfinished table leaves ende untouched and holds its place in modWechselDS.
    EXPECT_EQ(ende, -1);
    EXPECT_NE(textBei(vorschau, QStringLiteral("r%1").arg(r)).x, -1);
    EXPECT_EQ(textBei(vorschau, QStringLiteral("r%1").arg(r + 1)).x, -1);

    vorschau.log.clear();
    pr.Tabelle_Neu(0, 0);
    // An empty query carries on from the held rows under a fresh header at the top.
    pr.Tabelle_anzeigen(QString(), ende);
    EXPECT_EQ(vorschau.texte().mid(0, 3), (QStringList{"Erste", "c", QStringLiteral("r%1").arg(r + 1)}));
    EXPECT_NEAR(textBei(vorschau, QStringLiteral("r%1").arg(r + 1)).y, 20 * mm + 200, 0.05);
    EXPECT_EQ(pr.modWechselDS, 0);
    EXPECT_NEAR(textBei(vorschau, QStringLiteral("r80")).x, 20 * mm, 0.01);
    // The remaining 80 - 53 = 27 rows end the table.
    EXPECT_NEAR(ende * mm, 20 * mm + 200 + (80 - r) * 250, 0.1);
}

// Regression: a table whose last row ended past the bottom limit announced one more page, which
// then showed nothing but the heading.
TEST_F(PrTabelleTest, ALastRowPastTheBottomLimitEndsTheTableOnItsPage)
{
    int r = 1;
    while ((20 * mm + 200 + r * 250) / mm <= 257)
        ++r;
    for (int i = 1; i <= r; ++i)
        sql("insert into t values (?, ?, ?)", {QStringLiteral("r%1").arg(i), QString(), i});
    float ende = -1;
    pr.Tabelle_anzeigen(QStringLiteral("select a, b, c from t order by c"), ende);
    // Every row was drawn, so no further part is held and ende is set even though the last row
    // ends past the limit.
    EXPECT_EQ(pr.modWechselDS, 0);
    EXPECT_NE(textBei(vorschau, QStringLiteral("r%1").arg(r)).x, -1);
    EXPECT_NEAR(ende * mm, 20 * mm + 200 + r * 250, 0.1);
}

TEST_F(PrTabelleTest, QueryErrorsAreShownAsNumberAndText)
{
    sql("insert into t values ('a', 'b', 1)");
    float ende = -1;
    // The query lacks column c, and the message starts with "3265: ".
    pr.Tabelle_anzeigen(QStringLiteral("select a, b from t"), ende);
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("3265: "))) << meldungen[0].toStdString();
    pr.Tabelle_anzeigen(QStringLiteral("select nichts from keine"), ende);
    ASSERT_EQ(meldungen.size(), 2);
    // An unknown table still gives a message in the number-and-text form.
    EXPECT_TRUE(meldungen[1].contains(QStringLiteral(": "))) << meldungen[1].toStdString();
    EXPECT_EQ(ende, -1);
}

// The page view's picture loader: a missing or unreadable picture is told in the user's language
// with the file's name, not the folder it was looked for in (it was an English "File not found"
// with the whole path).
TEST(Berichtsbild, MissingOrUnreadablePictureIsToldInTheUsersLanguage)
{
    TestHome home;
    {
        QFile kaputt(home.file(QStringLiteral("kaputt.jpg")));
        ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("no picture");
    }
    QImage gut(4, 3, QImage::Format_RGB32);
    gut.fill(Qt::red);
    ASSERT_TRUE(gut.save(home.file(QStringLiteral("gut.jpg")), "JPG"));
    struct Fall
    {
        const char* datei;
        const char* schluessel; // nullptr: loaded
    };
    const Fall faelle[] = {{"fehlt.jpg", "Pr_Bild_fehlt"}, {"kaputt.jpg", "Pr_Bild_unlesbar"}, {"gut.jpg", nullptr}};
    for (const char* sprache : {"DE", "EN"}) {
        // Both languages run through all three files.
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        for (const Fall& c : faelle) {
            SCOPED_TRACE(std::string(sprache) + ' ' + c.datei);
            QString fehler;
            const QImage bild = Berichtsbild_laden(home.file(QLatin1String(c.datei)), fehler);
            if (!c.schluessel) {
                EXPECT_FALSE(bild.isNull());
                EXPECT_TRUE(fehler.isEmpty());
                continue;
            }
            EXPECT_TRUE(bild.isNull());
            // The message is the language's text filled in with the bare file name.
            EXPECT_EQ(fehler, Sprachtext(QLatin1String(c.schluessel)).arg(QLatin1String(c.datei)));
            EXPECT_FALSE(fehler.contains(home.path()));
        }
    }
}
