/*
 * Tests the measurement table module: the pure helpers that format cells, choose the first sample
 * of a 19-row page, name export files and build export bytes, then the table window opened from a
 * measurement window. A fixture registers fake measurement windows in the shared window lists and
 * opens tables through the same entry points the program uses. Each table is reached through its
 * slot in the matching table list, and the teardown frees every table still listed. Export tests
 * check exact bytes under several locales, and the window tests click the table's buttons and read
 * its grid cells.
 */
#include "analysis/Tabelle.h"
#include "analysis/messtabelle.h"

#include "analysis/analyse_fixture.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "support/Ortszeit.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace {

/// A recording of t_max + 1 samples 1 ms apart (sample k at k ms), imax slots.
Messpuffer millisekunden(int32_t tMax, int32_t obergrenze)
{
    // The recording is sized to `obergrenze` slots, so it may hold more slots than the t_max + 1
    // samples filled below.
    Messpuffer p;
    p.dimensionieren(obergrenze);
    for (int32_t k = 0; k <= tMax; ++k) {
        const auto i = static_cast<size_t>(k);
        p.ti[i] = k;
        // Channel a cycles through -1, -0.75, ... 0.75 every eight samples; sample 1501 has 1501 %
        // 8 = 5 and so 0.25, the value the export test expects.
        p.a[i] = 0.25f * static_cast<float>(k % 8) - 1.f;
        p.b[i] = 9.5f;
        p.c[i] = 200.f;
        // The fourth channel alternates 0 and 1, so the export's last column tells even samples
        // from odd ones.
        p.v[i] = static_cast<float>(k % 2);
    }
    return p;
}

// Adds to the analysis window fixture a way to register measurement windows and open their tables.
class TabelleTest : public AnalyseFensterTest
{
protected:
    void TearDown() override
    {
        // Tables are created by the code under test and stay listed in both families' lists; each
        // one still referenced is deleted before the base teardown runs.
        for (auto* liste : {&G().fenster.TabellenFenster, &G().fenster.LzTabellenFenster})
            for (auto& t : *liste)
                delete t.data();
        AnalyseFensterTest::TearDown();
    }

    /// Measurement window n of a family with a recording; a measurement window stands in for a
    /// long-term one.
    Messfenster* fenster(int n, bool lz, const Messpuffer& p, int32_t tMax, int32_t imax)
    {
        auto* w = new Messung;
        auto& liste = lz ? G().fenster.LzMessFenster : G().fenster.MessFenster;
        // The window list is grown so that index n exists; slots below n stay as they were.
        if (liste.size() <= n)
            liste.resize(n + 1);
        liste[n] = w;
        w->lblMDINr->setText(QString::number(n));
        // The recording is handed over before the state, t_max and the sizes are set, so the
        // window counts as measured with exactly these limits.
        w->Messpuffer_uebernehmen(p);
        w->Zustand(Zustand_Gemessen);
        w->t_max = tMax;
        w->imax = imax;
        w->iv = imax;
        w->sr = 1;
        // With this channel info set, the table shows a fourth data column headed "Vol.".
        w->vInfo = QStringLiteral("Vol.");
        return w;
    }

    // Opens the table of window n through the current window number of its family, then looks it
    // up in that family's table list; value(n) yields a null pointer when no table was opened.
    static Tabelle* oeffnen(int n, bool lz)
    {
        if (lz) {
            G().fenster.LzMessFensterNr = static_cast<int16_t>(n);
            LzTabelle_anzeigen();
            return qobject_cast<Tabelle*>(G().fenster.LzTabellenFenster.value(n).data());
        }
        G().fenster.MessFensterNr = static_cast<int16_t>(n);
        Tabelle_anzeigen();
        return qobject_cast<Tabelle*>(G().fenster.TabellenFenster.value(n).data());
    }

    static QString zelle(const Tabelle* t, int zeile, int spalte)
    {
        const QTableWidgetItem* it = t->Grid1->item(zeile, spalte);
        // A cell without an item reads as an empty string, so missing cells compare unequal to any
        // expected text.
        return it ? it->text() : QString();
    }
};

} // namespace

TEST(Messtabelle, CellsPagesAndNames)
{
    Messpuffer p;
    p.dimensionieren(3);
    p.ti[2] = 1234;
    p.a[2] = 1.5f;
    p.b[2] = -0.25f;
    p.c[2] = 2.f;
    p.v[2] = 1.f;
    struct Fall
    {
        const char* name;
        Tabellenformat f;
        int spalte;
        const char* text;
    };
    const Fall faelle[] = {
        {"time, seven digits", {1, false}, 0, "0001234"},
        {"breathing pressure", {1, false}, 1, "1.500"},
        {"middle pressure times the factor", {14.5038, false}, 2, "-3.626"},
        {"third sensor stays without psi", {14.5038, false}, 3, "2.000"},
        {"third sensor scaled in psi", {14.5038, true}, 3, "29.008"},
        {"channel 4", {14.5038, true}, 4, "1.000"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Middle pressure -0.25 times 14.5038 gives -3.626; the third sensor is multiplied by the
        // factor only when the second field is true: 2 times 14.5038 gives 29.008.
        EXPECT_EQ(Tabellenzelle(p, 2, f.spalte, f.f), QString::fromLatin1(f.text));
    }
    // Sample 4 lies past the three-slot snapshot sized above, so the cell text is empty.
    EXPECT_EQ(Tabellenzelle(p, 4, 1, {}), QString()); // outside the snapshot

    struct Seite
    {
        const char* name;
        int pos;
        Tabellenzaehler z;
        int32_t obergrenze;
        std::optional<int32_t> start;
    };
    // A page shows 19 samples: the last page starts at 12000 - 18 = 11982. Long-term positions are
    // divided by 0.5, so 15000 starts at 30000, while 29995 would start at 59990 and is clamped to
    // 59000 - 18 = 58982. A smaller snapshot clamps the same way: 3000 - 18 = 2982.
    const Seite seiten[] = {
        {"first page", 1, {12000, 12000, false, 1}, 12010, 1},
        {"last page", 12000, {12000, 12000, false, 1}, 12010, 11982},
        {"fewer than 19 samples", 1, {18, 12000, false, 1}, 12010, std::nullopt},
        {"long-term, half a position a sample", 15000, {60000, 60000, true, 0.5f}, 60010, 30000},
        {"long-term end clamps to t_max", 29995, {59000, 60000, true, 0.5f}, 60010, 58982},
        {"a smaller snapshot is never read past", 5000, {12000, 12000, false, 1}, 3000, 2982},
    };
    for (const Seite& s : seiten) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Tabellenseite(s.pos, s.z, s.obergrenze), s.start);
    }
    // Backslashes and slashes are dropped from the serial number and "Data " is put in front.
    EXPECT_EQ(Exportname(QStringLiteral("..\\AB/12")), QStringLiteral("Data ..AB12"));
}

namespace {

/// Three samples with a negative, a fractional and a tiny value, and a header with an umlaut.
struct Exportprobe
{
    Messpuffer p;
    Exportkopf kopf;
    Exportprobe()
    {
        p.dimensionieren(2);
        const float a[] = {-6.5f, 1.567932f, 0.f};
        const float b[] = {9.5f, -0.25f, 1.5e-8f};
        for (size_t k = 0; k < 3; ++k) {
            p.ti[k] = static_cast<int32_t>(k);
            p.a[k] = a[k];
            p.b[k] = b[k];
            p.c[k] = 200.f;
            p.v[k] = static_cast<float>(k % 2);
        }
        kopf.zeilen = {{{QStringLiteral("Reglertyp"), QStringLiteral("TW 300")},
                        {QStringLiteral("Hersteller"), QStringLiteral("S\u00fcdwerk")},
                        {QStringLiteral("Chipkarte"), QString()},
                        {QStringLiteral("Seriennummer"), QStringLiteral("AB12")},
                        {QStringLiteral("Eigent\u00fcmer"), QStringLiteral("Tauchbasis")}}};
        kopf.Frame1 = QStringLiteral("Atemweg");
        kopf.Label4 = QStringLiteral("mbar");
        kopf.Frame2 = QStringLiteral("Mitteldruck");
        kopf.Label11 = QStringLiteral("bar");
        kopf.Frame3 = QStringLiteral("Flasche");
        kopf.Label2 = QStringLiteral("bar");
        kopf.vInfo = QStringLiteral("Vol.");
    }
};

} // namespace

// Under German and English settings the export is the file spreadsheets have always read; under
// Arabic settings, whose decimal sign the code page lacks, its numbers have a decimal point
// (every one of them was "-6?5").
TEST(Messtabelle, ExportBytesUnderGermanEnglishAndArabicSettings)
{
    const Exportprobe probe;
    // The header is one tab-separated key-value line per entry, each umlaut is a single byte, and
    // a column line follows: time in ms, three named channels with their units, then the channel
    // info with unit bit.
    const QByteArray kopf = "Reglertyp\tTW 300\r\nHersteller\tS\xfc" "dwerk\r\nChipkarte\t\r\nSeriennummer\tAB12\r\n"
                            "Eigent\xfcmer\tTauchbasis\r\nms\tAtemweg [mbar]\tMitteldruck [bar]\tFlasche [bar]\tVol. [bit]\r\n";
    const struct
    {
        QLocale locale;
        QByteArray datei;
    } faelle[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         kopf + "0\t-6,5\t9,5\t200\t0\r\n1\t1,567932\t-0,25\t200\t1\r\n2\t0\t1,5E-08\t200\t0\r\n"},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         kopf + "0\t-6.5\t9.5\t200\t0\r\n1\t1.567932\t-0.25\t200\t1\r\n2\t0\t1.5E-08\t200\t0\r\n"},
        {QLocale(QLocale::Arabic, QLocale::Egypt),
         kopf + "0\t-6.5\t9.5\t200\t0\r\n1\t1.567932\t-0.25\t200\t1\r\n2\t0\t1.5E-08\t200\t0\r\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.locale.name().toStdString());
        const RegionGesetzt region(f.locale);
        // Sample index 2 is the last one written, so rows 0 to 2 follow the header; the tiny value
        // goes out in exponent form as 1,5E-08 or 1.5E-08.
        EXPECT_EQ(Export_inhalt(probe.p, 2, probe.kopf, {}), f.datei);
    }
}

// Under every setting Qt knows the export holds no "?": its numbers have the setting's decimal
// sign or a point, and a serial number typed in the setting's digits goes out in plain ones.
TEST(Messtabelle, ExportHoldsNoQuestionMarkUnderEverySetting)
{
    Exportprobe probe;
    // The serial number is given in Arabic-Indic digits to check that it is written with plain
    // digits under every locale.
    probe.kopf.zeilen[3].second = QStringLiteral(u"AB\u0661\u0662");
    // The back-reference makes both decimal signs of the first data row match: both a comma or
    // both a point.
    static const QRegularExpression zahlen(QStringLiteral("^0\t-6([.,])5\t9\\g{1}5\t200\t0\r$"));
    for (const QLocale& loc : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const RegionGesetzt region(loc);
        const std::string ort = loc.name().toStdString() + ' ' + QLocale::scriptToString(loc.script()).toStdString();
        const QByteArray bytes = Export_inhalt(probe.p, 2, probe.kopf, {});
        ASSERT_FALSE(bytes.contains('?')) << ort << '\n' << bytes.toStdString();
        const QList<QByteArray> zeilen = bytes.split('\n');
        ASSERT_EQ(zeilen.value(3), "Seriennummer\tAB12\r") << ort;
        ASSERT_TRUE(zahlen.match(QString::fromLatin1(zeilen.value(6))).hasMatch()) << ort << ' ' << zeilen.value(6).toStdString();
    }
}

TEST_F(TabelleTest, OpensOncePerWindowAndNotWithoutOne)
{
    G().fenster.MessFensterNr = 0;
    Tabelle_anzeigen();
    // With window number 0 there is no measurement window: a single message appears and no table
    // is opened.
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("System_Msgbox3"))});
    for (const auto& t : G().fenster.TabellenFenster)
        EXPECT_TRUE(t.isNull());

    // Both windows first: a new measurement window in its ready state closes the table of window 1.
    fenster(1, false, millisekunden(100, 110), 100, 100);
    fenster(2, false, millisekunden(100, 110), 100, 100);
    Tabelle* t = oeffnen(1, false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->windowTitle(), Sprachtext(QStringLiteral("Tab_Ueberschrift")) + QStringLiteral(" 1"));
    // Opening the same window a second time returns the existing table instead of making a new
    // one.
    EXPECT_EQ(oeffnen(1, false), t);
    EXPECT_EQ(t->Grid1->columnCount(), 5); // with a fourth channel
    EXPECT_EQ(zelle(t, 0, 4), QStringLiteral("Vol."));
    // Row 0 holds the headings; data rows 1 to 19 start at sample 1, with the time padded to seven
    // digits.
    EXPECT_EQ(zelle(t, 1, 0), QStringLiteral("0000001"));
    EXPECT_EQ(zelle(t, 19, 0), QStringLiteral("0000019"));

    // Activating another table makes its window the current one.
    Tabelle* t2 = oeffnen(2, false);
    ASSERT_TRUE(t2);
    // Opening table 2 made window 2 current; activating table 1 switches the current window number
    // back to 1.
    t->Form_Activate();
    EXPECT_EQ(G().fenster.MessFensterNr, 1);

    QPointer<Tabelle> zu(t);
    QTest::mouseClick(t->Command2, Qt::LeftButton);
    // The test waits until the guarded pointer turns null rather than checking right after the
    // click.
    ASSERT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_TRUE(G().fenster.TabellenFenster.value(1).isNull());
}

TEST_F(TabelleTest, ExportWritesHeaderAndEverySampleWithCrLf)
{
    Messfenster* w = fenster(1, false, millisekunden(12000, 12010), 12000, 12000);
    w->txtRegSerienNr->setText(QStringLiteral("AB/12"));
    w->txtReglertyp->setText(QStringLiteral("TW 300"));
    Tabelle* t = oeffnen(1, false);
    ASSERT_TRUE(t);
    t->VScroll1->setValue(t->VScroll1->maximum());
    EXPECT_EQ(zelle(t, 1, 0), QStringLiteral("0011982"));
    EXPECT_EQ(zelle(t, 19, 0), QStringLiteral("0012000"));
    // 12000 % 8 = 0 gives -1; the grid shows three decimals while the export below writes plain
    // -1.
    EXPECT_EQ(zelle(t, 19, 1), QStringLiteral("-1,000")); // 12000 % 8 = 0

    const QString ziel = home.file(QStringLiteral("export.txt"));
    Dialoge::naechsteDatei(ziel);
    QTest::mouseClick(t->cmdexport, Qt::LeftButton);
    ASSERT_FALSE(Dialoge::aufrufe().empty());
    EXPECT_TRUE(Dialoge::aufrufe().back().vorgabe.endsWith(QStringLiteral("/Data AB12")))
        << Dialoge::aufrufe().back().vorgabe.toStdString();

    QFile f(ziel);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    // Six header lines plus 12001 samples, each line ending in CRLF; the equal count of bare LF
    // proves no line ends in LF alone.
    EXPECT_EQ(inhalt.count("\r\n"), 6 + 12001);
    EXPECT_EQ(inhalt.count('\n'), inhalt.count("\r\n"));
    const QList<QByteArray> zeilen = inhalt.split('\n');
    // Splitting on LF leaves one empty element after the final CRLF.
    ASSERT_EQ(zeilen.size(), 6 + 12001 + 1);
    EXPECT_TRUE(zeilen[0].endsWith("\tTW 300\r"));
    EXPECT_TRUE(zeilen[3].endsWith("\tAB/12\r"));
    EXPECT_TRUE(zeilen[5].startsWith("ms\t"));
    EXPECT_TRUE(zeilen[5].endsWith("\tVol. [bit]\r"));
    EXPECT_EQ(zeilen[6], QByteArray("0\t-1\t9,5\t200\t0\r"));
    EXPECT_EQ(zeilen[6 + 1501], QByteArray("1501\t0,25\t9,5\t200\t1\r"));
    EXPECT_EQ(zeilen[6 + 12000], QByteArray("12000\t-1\t9,5\t200\t0\r"));

    // A cancelled dialog writes nothing; a folder that cannot be written says so.
    QFile::remove(ziel);
    // The queued file was used by the first export, so this dialog returns nothing and no file is
    // written.
    QTest::mouseClick(t->cmdexport, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(ziel));
    Dialoge::leeren();
    Dialoge::naechsteDatei(home.file(QStringLiteral("nicht/da/export.txt")));
    QTest::mouseClick(t->cmdexport, Qt::LeftButton);
    // A target in a folder that does not exist yields exactly one message.
    EXPECT_EQ(meldungen().size(), 1);
}

TEST_F(TabelleTest, LongTermTableScalesItsScrollBarAndEndsAtTheLastSample)
{
    Messfenster* w = fenster(1, true, millisekunden(60000, 60010), 60000, 60000);
    Tabelle* t = oeffnen(1, true);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->langzeit());
    // 60000 long-term samples on a scroll bar of 30000 positions give a scale of 0.5.
    EXPECT_FLOAT_EQ(t->Skala, 0.5f);
    EXPECT_EQ(t->VScroll1->maximum(), 30000);
    t->VScroll1->setValue(15000);
    // Position 15000 divided by the scale 0.5 starts the page at sample 30000.
    EXPECT_EQ(zelle(t, 1, 0), QStringLiteral("0030000"));
    EXPECT_EQ(zelle(t, 19, 0), QStringLiteral("0030018"));

    // Past 29991 the page ends at t_max.
    w->t_max = 59000;
    // 29995 / 0.5 = 59990 runs past the lowered t_max, so the page is clamped to 58982 .. 59000.
    t->VScroll1->setValue(29995);
    EXPECT_EQ(zelle(t, 1, 0), QStringLiteral("0058982"));
    EXPECT_EQ(zelle(t, 19, 0), QStringLiteral("0059000"));
}

TEST_F(TabelleTest, InterpolationResamplesTheWindowAndRenewsTheSnapshot)
{
    // Samples 2 ms apart: sample k at 2 (k - 1) ms.
    Messpuffer p;
    p.dimensionieren(6010);
    for (int32_t k = 1; k <= 6000; ++k) {
        p.ti[static_cast<size_t>(k)] = 2 * (k - 1);
        p.a[static_cast<size_t>(k)] = static_cast<float>(k);
    }
    Messfenster* w = fenster(1, false, p, 6000, 6000);
    w->sr = 2;
    w->iv = 12000;
    Tabelle* t = oeffnen(1, false);
    ASSERT_TRUE(t);
    // Before resampling, row 2 shows sample 2, which lies at 2 ms.
    EXPECT_EQ(zelle(t, 2, 0), QStringLiteral("0000002"));
    QTest::mouseClick(t->Command1, Qt::LeftButton);
    EXPECT_EQ(w->sr, 1);
    EXPECT_EQ(t->VScroll1->maximum(), w->t_max);
    EXPECT_EQ(zelle(t, 1, 0), QStringLiteral("0000001"));
    EXPECT_EQ(zelle(t, 2, 0), QStringLiteral("0000002"));
    // After interpolation on the 1 ms grid, rows 1 and 2 lie at 1 and 2 ms, the scroll bar ends at
    // the new t_max and the table's snapshot is sized to the window's new imax.
    EXPECT_EQ(t->puffer().obergrenze(), w->imax);
}
