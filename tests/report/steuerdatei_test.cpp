/*
 * Checks the report control-file interpreter: each test writes a control file into a temporary
 * home, renders one page into a recording surface and compares the recorded texts, log lines, page
 * counts and messages. Testumgebung supplies the windows, field colours, translated texts and
 * curve-box calls the interpreter asks for, and collects its messages. The fixture's SetUp wires
 * the preview and printer surfaces and the message sink into Pr, so rendern only works after it.
 * Two plain tests call the parameter splitter and the line splitter directly.
 */
#include "report/Aufzeichnungsflaeche.h"
#include "report/Seitenansicht.h"
#include "support/TestHome.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One millimetre in surface units: expected positions are built as n * mm, and logged positions
// are divided by mm to get whole millimetres.
constexpr double mm = Pr::Faktor;

// The windows a report reads, as plain maps; messages are collected.
class Testumgebung : public Berichtsumgebung
{
public:
    QString verzeichnis;
    QStringList meldungen;
    bool debugModus = false;
    bool cpoint = false;
    QMap<Fenster, QMap<QString, QString>> felder; // per open window: control name (lower case) -> text
    QMap<QString, int32_t> farben;                 // "messung.atu" -> colour
    QStringList aufrufe;                           // curve boxes and measurement blocks asked for

    QString Pufferverzeichnis() const override { return verzeichnis; }
    // Wraps the key in angle brackets instead of translating it, so expected messages such as
    // "<Seitenansicht_Msgbox2a>" match by key.
    QString Text(const QString& s) const override { return QLatin1Char('<') + s + QLatin1Char('>'); }
    void Meldung(const QString& t) override { meldungen << t; }
    bool debug() const override { return debugModus; }
    bool Cpoint() const override { return cpoint; }
    // A window counts as open exactly when it has a field map, even an empty one; removing the map
    // closes it.
    bool offen(Fenster f) const override { return felder.contains(f); }
    std::optional<QString> Feld(Fenster f, const QString& name) const override
    {
        // Names are lower-cased here, so keys in felder must be lower case; an unknown window or
        // control gives nullopt, which the tests expect to print as "#Name?#".
        if (!felder.contains(f) || !felder[f].contains(name.toLower()))
            return std::nullopt;
        return felder[f][name.toLower()];
    }
    std::optional<int32_t> Feldfarbe(Fenster f, const QString& name) const override
    {
        // Every window other than Messung is looked up under the "analyse." prefix.
        const QString k = (f == Fenster::Messung ? QStringLiteral("messung.") : QStringLiteral("analyse.")) + name.toLower();
        if (!farben.contains(k))
            return std::nullopt;
        return farben[k];
    }
    Ergebnis Messgraph_drucken(Pr&, const QString& typ, float x, float y, float h, float b, bool r) override
    {
        // The bool r goes through QString::arg as an integer, so a frame flag shows as 1 or 0, as
        // in "AWD 1 2 40 170 1"; returning nullopt reports success.
        aufrufe << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(typ).arg(x).arg(y).arg(h).arg(b).arg(r);
        return std::nullopt;
    }
    Ergebnis Messungen_drucken(Pr&, float yStart, Seitenzustand&) override
    {
        // Only the start height is recorded; the page state is not touched.
        aufrufe << QStringLiteral("Messungen %1").arg(yStart);
        return std::nullopt;
    }
};

class SteuerdateiTest : public ::testing::Test
{
protected:
    // The surfaces are fixture members and Pr keeps only pointers to them.
    void SetUp() override
    {
        u.verzeichnis = home.path();
        pr.Ansicht = &vorschau;
        pr.Drucker = &drucker;
        // Messages sent through Pr go into the same list as the environment's, so every check of
        // u.meldungen counts both.
        pr.Meldung = [this](const QString& t) { u.meldungen << t; };
    }

    /// Writes the control file (lines joined with CRLF) and renders the page.
    Ergebnis rendern(const QString& inhalt, const QString& seite = QStringLiteral("1"),
                     const QString& name = QStringLiteral("Test.prt"))
    {
        home.writeAnsi(name, inhalt);
        z.lblSeite = seite;
        // Only the log is cleared: the preview's font and colour carry over between renders, which
        // the font test relies on.
        vorschau.log.clear();
        // An empty Ergebnis means success, hence the ASSERT_FALSE around most calls.
        return interpreter.rendern(name, z);
    }

    QStringList texte() const { return vorschau.texte(); }

    TestHome home{false};
    Testumgebung u;
    Aufzeichnungsflaeche vorschau{200, mm};
    Aufzeichnungsflaeche drucker{300, mm};
    Pr pr;
    Seitenzustand z;
    // Declared last so that pr and u, which it is given, are already constructed.
    Seitenansicht interpreter{pr, u};
};

// With these margins a text at 0,0 lands 20 mm right and 10 mm down; a text at 10,20 lands at
// 30,30 mm.
const QString kopf = QStringLiteral("Seitengroesse_festlegen 297,210\nSeitenraender_einstellen 20,20,10,10\n");

} // namespace

// Unquoted blanks are dropped, quoted ones kept; quotes do not protect commas ("a, b" splits into
// a and " b"); surplus parameters are cut off and missing ones come back empty. The flag comes
// back false in every case with a quote.
TEST(Steuerdatei, ParameterSplittingKeepsBlanksOnlyInsideQuotes)
{
    struct Fall
    {
        const char* text;
        int n;
        QStringList erwartet; // p(1) .. p(n)
        bool feldinhalt;
    } faelle[] = {
        {"Hallo Welt,10,20", 3, {"HalloWelt", "10", "20"}, true},
        {"\"Hallo Welt\",10,20", 3, {"Hallo Welt", "10", "20"}, false},
        {"\"a, b\",1,2", 4, {"a", " b", "1", "2"}, false},
        {"x,,3", 3, {"x", "", "3"}, true},
        {"x,\"\",3", 3, {"x", "", "3"}, false},
        {"a,b,c,d", 2, {"a", "b"}, true},
        {"", 2, {"", ""}, true},
        {"a,b,", 2, {"a", "b"}, true},
    };
    for (const Fall& f : faelle) {
        QStringList p;
        bool feld = true;
        // The flag starts true so that each case shows whether the call clears it.
        EXPECT_TRUE(Seitenansicht::Parameter_Filtern(QString::fromLatin1(f.text), f.n, p, feld));
        // p holds n + 1 entries; the first is not part of the expectation.
        ASSERT_EQ(p.size(), f.n + 1) << f.text;
        EXPECT_EQ(p.mid(1), f.erwartet) << f.text;
        EXPECT_EQ(feld, f.feldinhalt) << f.text;
    }
}

// CR and CRLF always end a line; a bare LF does so only when the file holds no CR at all, so
// "a\nb\r\nc" keeps "a\nb" as one line.
TEST(Steuerdatei, LinesEndAtCrOrCrlfAndAtLfOnlyInAFileWithoutCr)
{
    struct Fall
    {
        QByteArray inhalt;
        QStringList zeilen;
    } faelle[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\r\nc", {"a\nb", "c"}},
        {"a\nb\n", {"a", "b"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"Gr\xfc\xdf" "e", {QStringLiteral("Grüße")}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Steuerdatei::Zeilen(f.inhalt), f.zeilen) << f.inhalt.toStdString();
}

// Only sections headed by the requested page are drawn. The page's header that follows its own
// section stops reading ("doubled header" draws "a" only), while one after another page's section
// resumes it ("sections 1/2/1" draws a and c). Header lines, commented, indented and lower-case
// lines are ignored, "01" does not match 1, and a command matched by prefix passes the rest of the
// word into its text.
TEST_F(SteuerdateiTest, SectionsOfThePageAreDrawnAndOthersSkipped)
{
    struct Fall
    {
        const char* name;
        QString datei;
        const char* seite;
        QStringList texte;
        int16_t maxSeite;
    } faelle[] = {
        {"no header", kopf + "Drucken \"a\",0,0\n", "1", {}, 1},
        {"sections 1/2/1", "Seite 1\n" + kopf + "Drucken \"a\",0,0\nSeite 2\nDrucken \"b\",0,0\nSeite 1\nDrucken \"c\"\n",
         "1", {"a", "c"}, 2},
        {"page 2", "Seite 1\n" + kopf + "Drucken \"a\",0,0\nSeite 2\nDrucken \"b\",0,0\nSeite 1\nDrucken \"c\"\n", "2",
         {"b"}, 2},
        {"doubled header", "Seite 1\n" + kopf + "Drucken \"a\",0,0\nSeite 1\nDrucken \"c\"\n", "1", {"a"}, 1},
        {"page 7", "Seite 1\n" + kopf + "Drucken \"a\",0,0\nSeite 7\nDrucken \"g\"\n", "1", {"a"}, 7},
        {"01 is not 1", "Seite 01\n" + kopf + "Drucken \"a\",0,0\n", "1", {}, 1},
        {"blanks around the number", "Seite   1  \n" + kopf + "Drucken \"a\",0,0\n", "1", {"a"}, 1},
        {"ignored lines", "Drucken \"vor\",0,0\nSeite 1\n" + kopf
                              + "' Drucken \"k\"\n drucken \"i\"\ndrucken \"l\"\nseite 1\nDrucken \"a\",0,0\n",
         "1", {"a"}, 1},
        {"prefix match", "Seite 1\n" + kopf + "DruckenXY \"a\",0,0\n", "1", {"Ya"}, 1},
    };
    for (const Fall& f : faelle) {
        // Reset per case so that MaxSeite and the labels of an earlier case do not carry over.
        z = Seitenzustand();
        ASSERT_FALSE(rendern(f.datei, QString::fromLatin1(f.seite))) << f.name;
        EXPECT_EQ(texte(), f.texte) << f.name;
        EXPECT_EQ(z.MaxSeite, f.maxSeite) << f.name;
        EXPECT_TRUE(u.meldungen.isEmpty()) << f.name << ": " << u.meldungen.join(u'|').toStdString();
    }
    // The page count of "page 7" shows at once; pages 2 to 6 come out empty.
    z = Seitenzustand();
    // Page 4 lies between the sections 1 and 7, so nothing is drawn but the count still reads 7.
    rendern("Seite 1\n" + kopf + "Seite 7\nDrucken \"g\",0,0\n", QStringLiteral("4"));
    EXPECT_EQ(z.lblMaxSeite, QStringLiteral("7"));
    EXPECT_TRUE(texte().isEmpty());
}

// Size 14, bold and colour 255 apply to the text drawn at the margin corner; after the last line
// size, weight, underline and colour return to 8, normal and 0, while the font name stays Courier.
TEST_F(SteuerdateiTest, FontIsSetBackAtTheEndOfTheFileOnly)
{
    const QString datei = "Seite 1\n" + kopf + "Schrift Courier,14,True,1,-1,255\nDrucken \"a\",0,0\n";
    ASSERT_FALSE(rendern(datei));
    EXPECT_EQ(vorschau.schrift().name, QStringLiteral("Courier"));
    EXPECT_EQ(vorschau.schrift().groesse, 8);
    EXPECT_FALSE(vorschau.schrift().fett);
    EXPECT_FALSE(vorschau.schrift().unterstrichen);
    EXPECT_EQ(vorschau.ForeColor, 0);
    EXPECT_TRUE(vorschau.log.contains(QStringLiteral("Text %1 %2 \"a\" fett c255")
                                          .arg(Aufzeichnungsflaeche::zahl(20 * mm), Aufzeichnungsflaeche::zahl(10 * mm))));
    // A second header of the page ends the reading before the reset.
    ASSERT_FALSE(rendern(datei + "Seite 1\n"));
    // With the appended header the reading stops before the end of the file, so bold and size 14
    // remain.
    EXPECT_TRUE(vorschau.schrift().fett);
    EXPECT_EQ(vorschau.schrift().groesse, 14);
}

TEST_F(SteuerdateiTest, TextsFieldsAndTheirRules)
{
    using F = Berichtsumgebung::Fenster;
    // Keys are lower case because Feld lower-cases the names the interpreter passes.
    u.felder[F::Messung] = {{"ato", "12,5"}, {"atu", "-3,0"}, {"cp", "CP: -2,5*"}, {"label5", "11.12.2026"}};
    u.felder[F::Analyse] = {{"label12", "1,75"}};
    u.felder[F::Perg] = {{"txtperg[2]", "Prüfer"}, {"txtname", "Kunde"}};
    // Field colours show in the log as " c" plus the decimal value: 0x0000FF as c255 and 0xFF0000
    // as c16711680.
    u.farben = {{"messung.atu", 0x0000FF}, {"analyse.label12", 0xFF0000}};
    struct Fall
    {
        const char* zeile;
        bool cpoint;
        QStringList log; // expected texts with their places in mm from the paper's corner
        const char* einheit = "mbar"; // the breathing-pressure unit label (Label4) of the window
    } faelle[] = {
        {"Drucken Hallo Welt,10,20", false, {"HalloWelt 30 30"}},
        {"Drucken \"Hallo Welt\",10,20", false, {"Hallo Welt 30 30"}},
        {"Drucken Messung.AtO,10,20", false, {"12,5 30 30"}},
        {"Drucken Messung.Fehlt,10,20", false, {"#Name?# 30 30"}},
        {"Drucken Messung.Fehlt,\"10\",20", false, {"Messung.Fehlt 30 30"}},
        {"Drucken Analyse.Label12,10,20", false, {"1,75 30 30 c16711680"}},
        {"Drucken messung.atu,10,20", false, {"messung.atu 30 30 c255"}},
        {"Drucken Messung.ATU,10,20", false, {"-3,0 30 30 c255"}},
        {"Drucken Messung.cp,10,20", false, {"CP: -2,5* 30 30"}},
        {"Drucken Messung.cp,10,20", true, {"<Mess_CpointDruck> 52 54", "-2,5* mbar 30 30"}},
        {"Drucken frmPerg.txtPerg(2),10,20", false, {"Prüfer 30 30"}},
        // In the psi display the point is in mpsi, the unit its window shows.
        {"Drucken Messung.cp,10,20", true, {"<Mess_CpointDruck> 52 54", "-56,6* mpsi 30 30"}, "mpsi"},
        {"Drucken frmPerg.txtPerg(x),10,20", false, {"#Name?# 30 30"}},
        {"Drucken frmPerg.txtPerg(7),10,20", false, {"#Name?# 30 30"}},
        {"Drucken frmPerg.TXTNAME,10,20", false, {"Kunde 30 30"}},
        {"Drucken \"Messungen\",10,20", false, {}},
    };
    // Window.control names resolve regardless of letter case, while a lower-case window prefix
    // prints the name itself (still in the field's colour); a quote anywhere on the line makes the
    // first parameter literal text. With Cpoint set, the cp field prints a caption at 52,54 mm and
    // its value after "CP: " with the unit from Label4. txtPerg(2) reads the control "txtperg[2]";
    // a non-numeric or absent index gives "#Name?#".
    for (const Fall& f : faelle) {
        u.cpoint = f.cpoint;
        const bool psi = QLatin1String(f.einheit) == QLatin1String("mpsi");
        u.felder[F::Messung][QStringLiteral("label4")] = QLatin1String(f.einheit);
        // The psi case gets its own value so that the printed number shows which field was read.
        u.felder[F::Messung][QStringLiteral("cp")] = psi ? QStringLiteral("CP: -56,6*") : QStringLiteral("CP: -2,5*");
        ASSERT_FALSE(rendern("Seite 1\n" + kopf + QString::fromUtf8(f.zeile) + "\n")) << f.zeile;
        QStringList log;
        // Splits "Text x y \"text\" rest"; positions are turned into whole millimetres and the
        // rest, such as " c255", stays attached.
        static const QRegularExpression re(QStringLiteral("^Text (\\S+) (\\S+) \"(.*)\"(.*)$"));
        for (const QString& l : vorschau.log)
            if (const auto m = re.match(l); m.hasMatch())
                log << QStringLiteral("%1 %2 %3%4")
                           .arg(m.captured(3))
                           .arg(qRound(m.captured(1).toDouble() / mm))
                           .arg(qRound(m.captured(2).toDouble() / mm))
                           .arg(m.captured(4));
        EXPECT_EQ(log, f.log) << f.zeile;
        EXPECT_TRUE(u.meldungen.isEmpty()) << f.zeile << ": " << u.meldungen.join(u'|').toStdString();
        // The colour goes back to what the page had.
        EXPECT_EQ(vorschau.ForeColor, 0) << f.zeile;
    }
    // Without the stored-checklist window its fields read "#Name?#".
    u.felder.remove(F::Perg);
    ASSERT_FALSE(rendern("Seite 1\n" + kopf + "Drucken frmPerg.txtPerg(2),10,20\nDrucken frmPerg.txtName\n"));
    EXPECT_EQ(texte(), (QStringList{"#Name?#", "#Name?#"}));
}

// Picture1 is handed on as AWD, Picture2 as MD and Analyse as PVL; -1 and True give frame 1, 0
// gives 0, and Picture3 produces no call. The measurement block is handed on only for a file named
// like a checklist, starting at height 0, also on a page with no drawn text.
TEST_F(SteuerdateiTest, CurveBoxesTablesAndBlocksAreHandedOn)
{
    ASSERT_FALSE(rendern("Seite 1\n" + kopf
                         + "Grafik Messung.Picture1,1,2,40,170,-1\nGrafik Messung.Picture2,1,2,40,170,0\n"
                           "Grafik Analyse,3,4,50,50,True\nGrafik Messung.Picture3,1,2,3,4,1\n")) << u.meldungen.join(u'|').toStdString();
    EXPECT_EQ(u.aufrufe, (QStringList{"AWD 1 2 40 170 1", "MD 1 2 40 170 0", "PVL 3 4 50 50 1"}));
    u.aufrufe.clear();
    ASSERT_FALSE(rendern("Seite 1\n" + kopf + "Drucken Messungen\n", QStringLiteral("1"), QStringLiteral("checklistDE.prt")));
    EXPECT_EQ(u.aufrufe, (QStringList{"Messungen 0"}));
    u.aufrufe.clear();
    ASSERT_FALSE(rendern("Seite 1\nSeite 2\nDrucken \"x\"\n", QStringLiteral("2"), QStringLiteral("checklistDE.prt")));
    EXPECT_EQ(u.aufrufe, (QStringList{"Messungen 0"}));
    EXPECT_TRUE(texte().isEmpty());
}

TEST_F(SteuerdateiTest, ErrorsOfALineStopTheRenderingAndNameTheLine)
{
    struct Fall
    {
        const char* name;
        QString datei;
        const char* seite;
        int zeile;
        const char* code;
    } faelle[] = {
        {"section not whole", "Seite 1\nDrucken \"a\"\nSeite 1,5\nDrucken \"b\"\n", "1", 3, "Seite 1,5"},
        {"section not a number", "Seite 1\nDrucken \"a\"\nSeite x\nDrucken \"b\"\n", "1", 3, "Seite x"},
        {"section above 32767", "Seite 1\nDrucken \"a\"\nSeite 40000\n", "1", 3, "Seite 40000"},
        {"parameter", "Seite 1\nDrucken \"a\"\nSchrift Arial,gross\nDrucken \"b\"\n", "1", 3, "Schrift Arial,gross"},
        {"no measurement window", "Seite 1\nDrucken \"a\"\nDrucken Messung.AtO\nDrucken \"b\"\n", "1", 3,
         "Drucken Messung.AtO"},
        {"no analysis window", "Seite 1\nDrucken \"a\"\nDrucken Analyse.Label12\n", "1", 3, "Drucken Analyse.Label12"},
        {"blocks outside a checklist", "Seite 1\nDrucken \"a\"\nDrucken Messungen\n", "1", 3, "Drucken Messungen"},
        {"grid spacing 0", "Seite 1\nDrucken \"a\"\nRaster 0,5\n", "1", 3, "Raster 0,5"},
        {"page above 500", "Seite 1\nDrucken \"a\"\n", "501", 0, ""},
    };
    for (const Fall& f : faelle) {
        u.meldungen.clear();
        z = Seitenzustand();
        ASSERT_FALSE(rendern(f.datei, QString::fromLatin1(f.seite))) << f.name;
        ASSERT_EQ(u.meldungen.size(), 1) << f.name;
        const QString erwartet = QStringLiteral("<Seitenansicht_Msgbox2a> \"Test.prt\"<Seitenansicht_Msgbox2b> %1\r")
                                     .arg(f.zeile);
        EXPECT_TRUE(u.meldungen[0].startsWith(erwartet)) << f.name << ": " << u.meldungen[0].toStdString();
        EXPECT_TRUE(u.meldungen[0].endsWith(QStringLiteral("\rCode: ") + QString::fromLatin1(f.code)))
            << f.name << ": " << u.meldungen[0].toStdString();
        // What was drawn before the line stays; nothing after it.
        EXPECT_EQ(texte(), f.zeile ? QStringList{"a"} : QStringList{}) << f.name;
    }

    // In debug mode the error goes to the caller, without a message.
    u.meldungen.clear();
    u.debugModus = true;
    const Ergebnis e = rendern("Seite 1\nDrucken Messung.AtO\n");
    ASSERT_TRUE(e);
    // 91 is the error number returned for a field of a window that is not open.
    EXPECT_EQ(e->Nummer, 91);
    EXPECT_TRUE(u.meldungen.isEmpty());
    // ... unless the stored-checklist window was read.
    EXPECT_FALSE(rendern("Seite 1\nDrucken frmPerg.txtPerg(0)\nDrucken Messung.AtO\n"));
    EXPECT_EQ(u.meldungen.size(), 1);
}

// A command reads its parameters left to right: the first that does not convert is the error
// of the line, whatever the parameters after it hold.
TEST_F(SteuerdateiTest, TheFirstParameterThatDoesNotConvertIsTheError)
{
    struct Fall
    {
        const char* name;
        const char* zeile;
        // Each case places a bad parameter before a different fault further right, e.g. an
        // overflowing size before an invalid flag gives 6, not 13.
        int nummer; // 13 type mismatch, 6 overflow
    } faelle[] = {
        {"size no number", "Schrift Arial,gross,True,0,0,0", 13},
        {"size overflows before a bad flag", "Schrift Arial,99999,vielleicht,0,0,0", 6},
        {"third flag no truth value", "Schrift Arial,10,True,False,vielleicht,0", 13},
        {"colour overflows", "Schrift Arial,10,True,False,False,9999999999", 6},
        {"margin no number before an overflow", "Seitenraender_einstellen 1,x,99999999999999999999999999999999999999999,4", 13},
        {"grid step no number", "Raster 1,x", 13},
        {"frame flag of a curve box", "Grafik Messung.Picture1,1,2,3,4,vielleicht", 13},
        {"alignment of a text", "Drucken \"a\",0,0,links,False", 13},
    };
    // Debug mode makes the error come back as an Ergebnis carrying its number instead of a
    // message.
    u.debugModus = true;
    for (const Fall& f : faelle) {
        z = Seitenzustand();
        const Ergebnis e = rendern(QStringLiteral("Seite 1\n") + QLatin1String(f.zeile) + QStringLiteral("\n"));
        ASSERT_TRUE(e) << f.name;
        EXPECT_EQ(e->Nummer, f.nummer) << f.name << ": " << e->Beschreibung.toStdString();
    }
}

// Regression: a table past the page table's 500 pages stopped with "Subscript out of range" of
// line 0, leaving the user to guess that rows were missing. The report still ends with page 500.
TEST_F(SteuerdateiTest, ATableBeyondPage500EndsThereAndSaysHowManyRowsItLeavesOut)
{
    // Supplies the page-limit text with its two placeholders and a one-column table named "Liste";
    // any other table name is not found.
    class Grenze final : public Testumgebung
    {
    public:
        QString Text(const QString& s) const override
        {
            return s == QLatin1String("Seitenansicht_Seitengrenze") ? QStringLiteral("ends with page %1, %2 rows left")
                                                                    : Testumgebung::Text(s);
        }
        std::optional<Tabellendefinition> Tabelle(const QString& name) const override
        {
            if (name != QLatin1String("Liste"))
                return std::nullopt;
            Tabellendefinition t;
            t.spalten.push_back({30, 0, QStringLiteral("Nr"), QStringLiteral("nr")});
            t.sql = QStringLiteral("liste");
            return t;
        }
    } grenze;
    grenze.verzeichnis = home.path();
    constexpr int kZeilen = 5000;
    // Every query returns the same 5000 numbered rows, far more than 500 short pages can hold.
    pr.Abfrage = [](const QString&, const QVariantList&) {
        Abfrageergebnis e;
        e.spalten = QStringList{QStringLiteral("nr")};
        for (int i = 1; i <= kZeilen; ++i)
            e.zeilen.push_back({i});
        return e;
    };
    // No printer surface, so only the preview draws.
    pr.Drucker = nullptr;
    Seitenansicht ansicht(pr, grenze);
    // A page 20 mm high holds a few rows only.
    home.writeAnsi(QStringLiteral("Lang.prt"), QStringLiteral("Seite 1\nSeitengroesse_festlegen 20,100\n"
                                                              "Seitenraender_einstellen 1,1,1,1\nTabelle_Neu 0,0,Liste\n"));
    for (int p = 1; p <= 499; ++p) {
        z.lblSeite = QString::number(p);
        ASSERT_FALSE(ansicht.rendern(QStringLiteral("Lang.prt"), z));
        ASSERT_TRUE(grenze.meldungen.isEmpty()) << p << ": " << grenze.meldungen.join(u'|').toStdString();
        // Each page before the last announces the next one with a trailing "+", meaning more rows
        // follow.
        ASSERT_EQ(z.lblMaxSeite, QString::number(p + 1) + u'+');
    }
    z.lblSeite = QStringLiteral("500");
    ASSERT_FALSE(ansicht.rendern(QStringLiteral("Lang.prt"), z));
    // pr.modWechselDS is read as the count of rows printed so far; it must lie between 500 and
    // 5000 for the limit to have cut rows.
    const int gedruckt = pr.modWechselDS;
    ASSERT_GT(gedruckt, 499);
    ASSERT_LT(gedruckt, kZeilen);
    // The message gives the rows left out, 5000 minus the rows printed.
    EXPECT_EQ(grenze.meldungen, QStringList{QStringLiteral("ends with page 500, %1 rows left").arg(kZeilen - gedruckt)});
    EXPECT_EQ(z.lblMaxSeite, QStringLiteral("500")) << "no page is announced beyond it";
}

TEST_F(SteuerdateiTest, AFileThatCannotBeOpenedIsReportedAndNothingIsDrawn)
{
    z.lblSeite = QStringLiteral("1");
    // A file that cannot be opened still returns success; the failure shows only as the message.
    EXPECT_FALSE(interpreter.rendern(QStringLiteral("Fehlt.prt"), z));
    ASSERT_EQ(u.meldungen.size(), 1);
    EXPECT_EQ(u.meldungen[0], QStringLiteral("<Seitenansicht_Msgbox1> Fehlt.prt <Seitenansicht_Msgbox1a>"));
    EXPECT_TRUE(vorschau.log.isEmpty());
}

// The control file name, the picture folder and the picture name are all given in a different
// letter case than on disk, and the picture path uses a backslash; the log records the picture's
// pixel size.
TEST_F(SteuerdateiTest, FilesAndPicturesAreFoundWithoutLetterCase)
{
    QImage bild(4, 2, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    QDir(home.path()).mkpath(QStringLiteral("Bilder"));
    ASSERT_TRUE(bild.save(home.file(QStringLiteral("Bilder/Logo.PNG"))));
    home.writeAnsi(QStringLiteral("AdresslisteDE.prt"), "Seite 1\n" + kopf + "Bild bilder\\logo.png,10,20\n");
    z.lblSeite = QStringLiteral("1");
    EXPECT_FALSE(interpreter.rendern(QStringLiteral("adresslistede.PRT"), z));
    EXPECT_TRUE(u.meldungen.isEmpty()) << u.meldungen.join(u'|').toStdString();
    EXPECT_TRUE(vorschau.log.contains(QStringLiteral("Bild %1 %2 4x2")
                                          .arg(Aufzeichnungsflaeche::zahl(10 * mm), Aufzeichnungsflaeche::zahl(20 * mm))));
}

// The printer surface must log the same text positions as the preview, including a wrapped text, a
// right-aligned one and one that continues below.
TEST_F(SteuerdateiTest, ThePrinterGetsThePreviewsPositions)
{
    pr.Drucker_ON = true;
    ASSERT_FALSE(rendern("Seite 1\n" + kopf
                         + "Drucken \"Ein langer Text mit vielen Woertern\",170,0,0,1\nDrucken \"rechts\",0,30,1\n"
                           "Drucken \"weiter\"\n"));
    ASSERT_EQ(drucker.texte(), vorschau.texte());
    const QStringList v = vorschau.log.filter(QStringLiteral("Text "));
    const QStringList d = drucker.log.filter(QStringLiteral("Text "));
    EXPECT_EQ(d, v);
    EXPECT_TRUE(drucker.log.contains(QStringLiteral("Groesse 11907 16840")));
}
