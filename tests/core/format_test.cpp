/*
 * Checks Format against number patterns under German and US settings, against date patterns and
 * named date forms, and against the fallback of dates to the Sprache setting when the system has
 * no regional settings. It also checks that "General Date" never ends in empty zone brackets under
 * any locale Qt knows. Tests that change the default locale run in FormatTest, which restores the
 * locale it saw at construction. The last test pins Zahlen::runden, which rounds halves to even,
 * unlike the half-away-from-zero rounding that Format's cases expect.
 */
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Zahlen.h"

#include "support/Ortszeit.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class FormatTest : public ::testing::Test
{
protected:
    // Built from the default locale before the test body runs, so TearDown puts back whatever
    // locale was current, whatever the test set with setDefault.
    QLocale vorher;
    void TearDown() override { QLocale::setDefault(vorher); }
};

struct ZahlFall
{
    const char* name;
    double wert;
    const char* muster;
    const char* deutsch;
    const char* englisch;
};

// Each case is checked under both settings. The pattern's "." and "," are positions, not
// characters: under German the decimal point prints as "," and the thousands group as ".".
// Example: 1234567.85 with "#,##0.0" rounds to 1234567.9 and prints as "1.234.567,9".
const ZahlFall kZahlen[] = {
    {"one decimal", 12.34, "#0.0", "12,3", "12.3"},
    {"half away from zero", 0.25, "0.0", "0,3", "0.3"},
    {"negative half away from zero", -0.25, "0.0", "-0,3", "-0.3"},
    {"binary 2.675 rounds up as written", 2.675, "0.00", "2,68", "2.68"},
    {"three decimals", 1.0005, "##0.000", "1,001", "1.001"},
    {"pads decimals", 5, "##0.000", "5,000", "5.000"},
    {"zero integer digit", 0.04, "#0.0", "0,0", "0.0"},
    {"negative rounding to zero keeps sign", -0.04, "0.0", "-0,0", "-0.0"},
    {"thousands", 1234567.85, "#,##0.0", "1.234.567,9", "1,234,567.9"},
    {"no thousands below 1000", 999.94, "#,##0.0", "999,9", "999.9"},
    {"carry into new digit", 999.96, "#,##0.0", "1.000,0", "1,000.0"},
    {"whole number", 2.5, "0", "3", "3"},
    {"optional decimals trimmed", 1.5, "0.##", "1,5", "1.5"},
    {"optional decimals keep point", 5, "#.##", "5,", "5."},
    {"no integer digit forced", 0.5, "#.0", ",5", ".5"},
    {"large id", 123000001, "0", "123000001", "123000001"},
    {"leading blank of the axis labels", 2.5, " 0.0", " 2,5", " 2.5"},
    {"leading blank, zero", 0, " 0.0", " 0,0", " 0.0"},
    {"trailing literal", 4.25, "0.0 bar", "4,3 bar", "4.3 bar"},
};

TEST_F(FormatTest, NumberPatterns)
{
    for (const ZahlFall& f : kZahlen) {
        SCOPED_TRACE(f.name);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(Format(f.wert, QString::fromLatin1(f.muster)), QString::fromLatin1(f.deutsch));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(Format(f.wert, QString::fromLatin1(f.muster)), QString::fromLatin1(f.englisch));
    }
}

TEST_F(FormatTest, DatePatterns)
{
    struct Fall
    {
        const char* muster;
        const char* deutsch;
    };
    // In these patterns "mm" after "hh:" stands for minutes and elsewhere for the month, "nn"
    // stands for minutes, and "/" stands for the setting's date separator. That is why
    // "dd/mm/yyyy" gives "11.12.2026" in German and "11/12/2026" in English.
    const Fall faelle[] = {
        {"Short Date", "11.12.2026"},
        {"hh:nn", "14:05"},
        {"hh:nn:ss", "14:05:09"},
        {"General Date", "11.12.2026 14:05:09"},
        {"dd/mm/yyyy", "11.12.2026"},
        {"hh:mm", "14:05"},
        {"yyyy-mm-dd", "2026-12-11"},
    };
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime t(QDate(2026, 12, 11), QTime(14, 5, 9));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.muster);
        EXPECT_EQ(Format(t, QString::fromLatin1(f.muster)), QString::fromLatin1(f.deutsch));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Under US settings "Short Date" puts the month first, while the explicit pattern keeps the
    // day first.
    EXPECT_EQ(Format(t, QStringLiteral("Short Date")), QStringLiteral("12/11/2026"));
    EXPECT_EQ(Format(t, QStringLiteral("dd/mm/yyyy")), QStringLiteral("11/12/2026"));
    EXPECT_EQ(Format(t, QStringLiteral("hh:nn")), QStringLiteral("14:05"));
}

// A system without regional settings (C, POSIX) wrote "11 Dec 2026" and "11 12 2026": dates take
// the interface language's form there; numbers keep the system's.
TEST_F(FormatTest, DatesUnderCTakeTheInterfaceLanguage)
{
    struct Fall
    {
        const char* name;
        QLocale locale;
        const char* sprache;
        const char* kurz;
        const char* allgemein;
        const char* tmj; // "dd/mm/yyyy"
    };
    // The C and "XX " rows show the fallback: a language without a locale of its own gets the US
    // form. The last row shows that a real regional setting is used ahead of Sprache.
    const Fall faelle[] = {
        {"C, German", QLocale::c(), "DE ", "11.12.2026", "11.12.2026 14:05:09", "11.12.2026"},
        {"C, English", QLocale::c(), "EN ", "12/11/2026", "12/11/2026 2:05:09 PM", "11/12/2026"},
        {"POSIX, German", QLocale(QStringLiteral("POSIX")), "DE ", "11.12.2026", "11.12.2026 14:05:09", "11.12.2026"},
        {"C, a language without a locale", QLocale::c(), "XX ", "12/11/2026", "12/11/2026 2:05:09 PM", "11/12/2026"},
        {"de_DE beats the interface language", QLocale(QLocale::German, QLocale::Germany), "EN ", "11.12.2026",
         "11.12.2026 14:05:09", "11.12.2026"},
    };
    // Sprache is global, so it is saved here and restored after the loop; only EXPECTs run inside
    // it, so the restore is always reached.
    const QString sprache = G().cfg.Sprache;
    const QDateTime t(QDate(2026, 12, 11), QTime(14, 5, 9));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QLocale::setDefault(f.locale);
        G().cfg.Sprache = QString::fromLatin1(f.sprache);
        EXPECT_EQ(Format(t, QStringLiteral("Short Date")), QString::fromUtf8(f.kurz));
        EXPECT_EQ(Format(t, QStringLiteral("General Date")), QString::fromUtf8(f.allgemein));
        EXPECT_EQ(Format(t, QStringLiteral("dd/mm/yyyy")), QString::fromUtf8(f.tmj));
        // Every date text written under each setting must read back through Regionaldatum_lesen to
        // the same moment.
        EXPECT_EQ(Regionaldatum_lesen(Format(t, QStringLiteral("General Date"))), std::optional<QDateTime>(t));
        EXPECT_EQ(Format(2.5, QStringLiteral("0.0")), QLocale().toString(2.5, 'f', 1)) << "numbers keep the system's form";
    }
    G().cfg.Sprache = sprache;
}

// The long time dropped only the time zone's letter: under Spanish, Catalan, Croatian, Persian,
// Chinese (Hong Kong, Taiwan) and other settings every "General Date" in the lists, the export
// and the upload's prompt ended in "()" or "[]". Under every setting Qt knows no such text ends in
// empty brackets, one read back is the same moment or none, and under the settings that put the
// zone in brackets it reads back, as does a text an earlier version wrote with them.
TEST_F(FormatTest, GeneralDateEndsInNoEmptyBracketsUnderEverySetting)
{
    // Matches an opening "(" or "[" followed only by blanks and a closing ")" or "]" at the end of
    // the text, which is what is left when a zone name comes out empty.
    static const QRegularExpression leer(QStringLiteral("[(\\[]\\s*[)\\]]\\s*$"));
    int eingeklammert = 0;
    for (const QLocale& loc : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        // Lives for one iteration only, so each locale is in force while Format runs for it and is
        // undone before the next.
        const RegionGesetzt region(loc);
        const std::string ort = loc.name().toStdString() + ' ' + QLocale::scriptToString(loc.script()).toStdString();
        const QString lang = loc.timeFormat(QLocale::LongFormat);
        // In Qt's time formats "t" is the time zone. A long time format holding "(t)" or "[t]"
        // marks a setting that brackets the zone, and klammern is the empty bracket such a text
        // used to end in.
        const QString klammern = lang.contains(QStringLiteral("(t)")) ? QStringLiteral(" ()")
                                 : lang.contains(QStringLiteral("[t]")) ? QStringLiteral(" []")
                                                                        : QString();
        eingeklammert += !klammern.isEmpty();
        // A morning and an afternoon time cover both the AM and the PM forms of twelve-hour
        // settings.
        for (const QTime z : {QTime(5, 56), QTime(17, 56)}) {
            const QDateTime t(QDate(2026, 12, 14), z);
            const QString text = Format(t, QStringLiteral("General Date"));
            ASSERT_FALSE(leer.match(text).hasMatch()) << ort << " \"" << text.toStdString() << '"';
            const auto gelesen = Regionaldatum_lesen(text);
            // A text may fail to parse, but one that parses must give the same moment.
            ASSERT_TRUE(!gelesen || *gelesen == t) << ort << " \"" << text.toStdString() << '"';
            if (!klammern.isEmpty()) {
                ASSERT_EQ(gelesen, t) << ort << " \"" << text.toStdString() << '"';
                // Appending the empty bracket reproduces the older text, which must still read
                // back to the same moment.
                ASSERT_EQ(Regionaldatum_lesen(text + klammern), t) << ort << " an earlier version's text";
            }
        }
    }
    // Fails if the bracket branch never ran, since the checks inside it would then have passed
    // without testing anything.
    EXPECT_GT(eingeklammert, 0) << "no setting with the zone in brackets met";
}

} // namespace

TEST(Zahlen, RoundToDecimalsTakesHalvesToEven)
{
    struct Fall
    {
        double x;
        int stellen;
        double erwartet;
    };
    // Halves go to the even digit: 0.125 at two places gives 0.12, 0.375 gives 0.38, and 2.5 at
    // zero places gives 2.
    const Fall faelle[] = {{0.125, 2, 0.12}, {0.375, 2, 0.38}, {-0.125, 2, -0.12}, {1.2345, 3, 1.234},
                           {0.0615, 3, 0.062}, {2.5, 0, 2.0}, {0.799945, 2, 0.8}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.x);
        EXPECT_DOUBLE_EQ(Zahlen::runden(f.x, f.stellen), f.erwartet);
    }
}
