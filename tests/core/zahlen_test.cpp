#include "bench/Kalibrierung.h"
#include "bench/Optionen.h"
#include "core/Hilfsfunktionen.h"
#include "core/Format.h"
#include "core/Zahlen.h"
#include "inspection/Schrittpruefungen.h"
#include "regulators/kartenanzeige.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class Zahlenlesen : public ::testing::Test
{
protected:
    QLocale vorher;
    void TearDown() override { QLocale::setDefault(vorher); }
};

const QLocale kLocales[] = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
                            QLocale::c(),
                            // groups separated by a narrow space, a decimal comma
                            QLocale(QLocale::French, QLocale::France)};

/// x rounded to `stellen` decimals, halves away from zero: the number a text of that many decimals shows.
double gezeigt(double x, int stellen)
{
    const double f = std::pow(10.0, stellen);
    return std::round(x * f) / f;
}

// Every number pattern the program writes, under each locale, reads back to the number the text
// shows: a result caption "1,234.0" was read as no number (and stored as 0), "1.234,0" as well.
TEST_F(Zahlenlesen, EveryWrittenNumberReadsBackToTheNumberShown)
{
    struct Muster
    {
        const char* muster;
        int stellen;
    };
    const Muster muster[] = {{"#0.0", 1},     {"##0.0", 1},    {"#,##0.0", 1}, {"#,##0.00", 2}, {"#,##0.000", 3},
                             {"#0.00", 2},    {"#0.000", 3},   {"##0.000", 3}, {"###0.00", 2},  {"0.0", 1},
                             {"0.000", 3},    {"0", 0},        {"##0", 0},     {"#####0", 0},   {"0000000", 0}};
    const double werte[] = {0, -6, 999.95, 1000, 1234, 2900.8, -1015.3, 32000};
    for (const QLocale& loc : kLocales) {
        QLocale::setDefault(loc);
        for (const Muster& m : muster)
            for (const double x : werte) {
                const QString text = Format(x, QString::fromLatin1(m.muster));
                SCOPED_TRACE(loc.name().toStdString() + ' ' + m.muster + " \"" + text.toStdString() + '"');
                const auto v = Zahlen::parse(text);
                ASSERT_TRUE(v.has_value());
                EXPECT_NEAR(*v, gezeigt(x, m.stellen), 1e-9);
            }
        for (const double x : werte) {
            SCOPED_TRACE(loc.name().toStdString() + " plain texts of " + std::to_string(x));
            EXPECT_NEAR(Zahlen::parse(Zahlen::singleText(static_cast<float>(x))).value_or(-1e9), static_cast<float>(x), 1e-3);
            EXPECT_EQ(Zahlen::parse(Zahlen::text(x)), x);
        }
    }
}

TEST_F(Zahlenlesen, TextsOfBothSeparatorsAndOfGroupsAlone)
{
    struct Fall
    {
        const char* text;
        std::optional<double> wert;
    };
    const Fall faelle[] = {
        {"1,234.5", 1234.5},
        {"1.234,5", 1234.5},
        {"-1.015,3", -1015.3},
        {"1,234,567.0", 1234567},
        {"1.234.567,0", 1234567},
        {"1.234.567", 1234567},
        {"1,234,567", 1234567},
        {" 2.900,8 ", 2900.8},
        // groups are three digits, in the integer part only, and the decimal sign stands once
        {"12,34.5", std::nullopt},
        {"1,2345.0", std::nullopt},
        {"1.234,5.6", std::nullopt},
        {"1,234.5,6", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5,", std::nullopt},
        // what was read before keeps its value
        {"2,5", 2.5},
        {"-0,5", -0.5},
        {"3.25", 3.25},
        {"1e5", 100000},
        {"1,5e+07", 15000000},
        {".5", 0.5},
        {"12000", 12000},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"3 mbar", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const QLocale& loc : kLocales) {
        QLocale::setDefault(loc);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(loc.name().toStdString() + " \"" + f.text + '"');
            const auto v = Zahlen::parse(QString::fromLatin1(f.text));
            ASSERT_EQ(v.has_value(), f.wert.has_value());
            if (v) {
                EXPECT_NEAR(*v, *f.wert, 1e-9);
            }
        }
    }
}

// "1,234" and "1.234" were 1.234 to one reader and 1234 to another, by locale. No number
// pattern writes either for 1234 (the grouped patterns all have decimals), and a single comma
// is a typed decimal comma: every reader takes both as 1.234, under every locale.
TEST_F(Zahlenlesen, EveryReaderGivesTheOneAnswer)
{
    for (const QLocale& loc : kLocales) {
        QLocale::setDefault(loc);
        for (const char* text : {"1,234", "1.234"}) {
            SCOPED_TRACE(loc.name().toStdString() + " \"" + text + '"');
            const QString t = QString::fromLatin1(text);
            EXPECT_EQ(Zahlen::parse(t), 1.234);
            EXPECT_EQ(Anzeigezahl_lesen(t), 1.234);
            EXPECT_EQ(Kartenanzeige::Anzeigezahl(t), 1.234);
            EXPECT_EQ(Kalibrierung::Zahl_lesen(t), 1.234);
        }
        const QString gross = Format(1234.5, QStringLiteral("#,##0.0"));
        SCOPED_TRACE(gross.toStdString());
        EXPECT_EQ(Anzeigezahl_lesen(gross), 1234.5);
        EXPECT_EQ(Kartenanzeige::Anzeigezahl(gross), 1234.5);
        EXPECT_EQ(Kalibrierung::Zahl_lesen(gross), 1234.5);
    }
}

/// Every setting Qt knows.
QList<QLocale> alleLocales()
{
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
}

bool gleich(double gelesen, double soll, double relativ)
{
    return std::abs(gelesen - soll) <= relativ * std::max(1.0, std::abs(soll));
}

// Under settings with digits of their own, direction marks or a minus sign of their own, the
// program's own number texts read as no number or as another: the settings dialog refused its
// "٠", a Hebrew "-4.5" (led by a direction mark) was refused, and a dead volume written "٠٫١٥"
// became 0. Every writer's text, under every setting, reads back as the number it shows.
TEST_F(Zahlenlesen, EveryWriterReadsBackUnderEverySetting)
{
    const double werte[] = {0, -4.5, -5.6, 2.5, 0.15, 1234.5, -1015.3, 3625.95, 32000, 1e-7, -3.25e-9, 2.5e20};
    const char* const muster[] = {"#,##0.000", "#0.000", "#,##0.0", "#0.0", "##0.000", "0.0", "#0.00", "0"};
    struct Schreiber
    {
        const char* name;
        std::function<QString(double)> schreiben;
        double genau; // relative
    };
    const Schreiber schreiber[] = {
        {"Feldtext", [](double x) { return Feldtext(x); }, 1e-14},
        {"Single_text", [](double x) { return Optionen::Single_text(static_cast<float>(x)); }, 1e-6},
        {"Zahltext", [](double x) { return Kalibrierung::Zahltext(x); }, 1e-14},
        {"singleText", [](double x) { return Zahlen::singleText(static_cast<float>(x)); }, 1e-6},
    };
    for (const QLocale& loc : alleLocales()) {
        QLocale::setDefault(loc);
        const std::string ort = loc.name().toStdString() + ' ' + QLocale::languageToCode(loc.language()).toStdString()
                                + '-' + QLocale::scriptToString(loc.script()).toStdString();
        for (const double x : werte) {
            for (const Schreiber& s : schreiber) {
                const QString text = s.schreiben(x);
                const auto v = Zahlen::parse(text);
                ASSERT_TRUE(v && gleich(*v, x, s.genau))
                    << ort << ' ' << s.name << " \"" << text.toStdString() << "\" -> " << v.value_or(-1);
            }
            if (std::abs(x) < 1e6 && std::abs(x) > 1e-3) {
                for (const char* m : muster) {
                    const QString text = Format(x, QString::fromLatin1(m));
                    const int stellen = static_cast<int>(QByteArray(m).size() - QByteArray(m).indexOf('.') - 1);
                    const auto v = Zahlen::parse(text);
                    ASSERT_TRUE(v && gleich(*v, gezeigt(x, QByteArray(m).contains('.') ? stellen : 0), 1e-12))
                        << ort << ' ' << m << " \"" << text.toStdString() << "\" -> " << v.value_or(-1);
                }
            }
        }
        // A whole number, as an ID column or a count is shown.
        const QString id = Feldtext(QVariant::fromValue<qlonglong>(444444000008LL));
        ASSERT_EQ(Zahlen::parse(id), 444444000008.0) << ort << " \"" << id.toStdString() << '"';
    }
}

// The Arabic decimal and group signs are read under every setting, so that a number written
// under an Arabic setting still reads after a change; superscripts and other signs that only
// have a digit value are no digits.
TEST_F(Zahlenlesen, ForeignDigitsSignsAndMarks)
{
    struct Fall
    {
        const char* name;
        QString text;
        std::optional<double> wert;
    };
    const Fall faelle[] = {
        {"Arabic-Indic digits and signs", QStringLiteral(u"\u0665\u066B\u0664\u0669\u0668"), 5.498},
        {"Arabic groups", QStringLiteral(u"\u0663\u066C\u0666\u0662\u0665\u066B\u0669\u0665\u0660"), 3625.95},
        {"Arabic groups alone", QStringLiteral(u"\u0661\u066C\u0662\u0663\u0664"), 1234},
        {"ALM before a minus", QStringLiteral(u"\u061C-\u0665\u066B\u0666"), -5.6},
        {"LRM before a minus", QStringLiteral(u"\u200E-4.5"), -4.5},
        {"RLM anywhere", QStringLiteral(u"1\u200F2"), 12},
        {"Bengali digits", QStringLiteral(u"\u09E8.\u09EB"), 2.5},
        {"Devanagari digits", QStringLiteral(u"\u0967\u0968"), 12},
        {"digits beyond the BMP (Adlam)", QStringLiteral(u"\U0001E951\U0001E952"), 12},
        {"Latin digits with an Arabic decimal sign", QStringLiteral(u"5\u066B498"), 5.498},
        {"superscript two", QStringLiteral(u"\u00B2"), std::nullopt},
        {"circled one", QStringLiteral(u"\u2460"), std::nullopt},
        {"two kinds of group signs", QStringLiteral(u"1\u066C234.567,5"), std::nullopt},
    };
    for (const QLocale& loc : kLocales) {
        QLocale::setDefault(loc);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(loc.name().toStdString() + ' ' + f.name);
            const auto v = Zahlen::parse(f.text);
            ASSERT_EQ(v.has_value(), f.wert.has_value()) << v.value_or(-1);
            if (v) {
                EXPECT_NEAR(*v, *f.wert, 1e-9);
            }
        }
    }
}

// A number typed on a Persian or Arabic keyboard comes in that setting's digits: the function
// generator, the breathing dialog and the offset asked when a long file is opened read it as 0.
// Whatever Val took before, it takes alike.
TEST_F(Zahlenlesen, TypedNumbersReadInTheDigitsOfEveryScript)
{
    struct Fall
    {
        const char* name;
        QString text;
        double wert;
    };
    const Fall faelle[] = {
        {"Persian digits", QStringLiteral(u"\u06F2\u06F5\u06F0\u06F0"), 2500},
        {"Arabic digits with the Arabic decimal sign", QStringLiteral(u"\u0662\u066B\u0665"), 2.5},
        {"Arabic minus as an Arabic setting writes it", QLocale(QStringLiteral("ar_EG")).toString(-3), -3},
        {"Persian minus as a Persian setting writes it", QLocale(QStringLiteral("fa_IR")).toString(-3), -3},
        {"Persian digits before a unit", QStringLiteral(u"\u06F1\u06F2 Hz"), 12},
        {"Latin digits before a unit", QStringLiteral("12 Hz"), 12},
        {"a comma ends the number, as ever", QStringLiteral("1,5"), 1},
        {"Arabic digits, the group sign ends the number as a comma does", QStringLiteral(u"\u0661\u066C\u0665"), 1},
        {"a point", QStringLiteral("1.5"), 1.5},
        {"no number", QStringLiteral("abc"), 0},
        {"empty", QString(), 0},
    };
    for (const QLocale& loc : kLocales) {
        QLocale::setDefault(loc);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(loc.name().toStdString() + ' ' + f.name);
            EXPECT_NEAR(Zahlen::eingabe(f.text), f.wert, 1e-9);
        }
    }
}

// The converter calibration computed its live values and zero adjust from fields it read as 0
// ("٥٫٦٠٠"), as -5 (a minus sign of its own, a decimal sign of its own) or as 3.625 (a
// reference pressure of 3,625.95 psi shown grouped): every text the window writes reads as shown.
TEST_F(Zahlenlesen, CalibrationFieldsReadAsShown)
{
    for (const char* name : {"ar_EG", "fa_IR", "he_IL", "sv_SE", "de_DE", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const double x : {-5.6, 5.498, 0.0, 3625.95}) {
            for (const QString& text : {Kalibrierung::Zahltext(x), Format(x, QStringLiteral("#,##0.000")),
                                        Format(x, QStringLiteral("#0.000"))}) {
                SCOPED_TRACE(std::string(name) + " \"" + text.toStdString() + '"');
                EXPECT_NEAR(Kalibrierung::Feldwert(text), x, 1e-9);
            }
        }
        // A text that is no number keeps the leading-number rule.
        EXPECT_EQ(Kalibrierung::Feldwert(QStringLiteral("4,5 V")), 4.5);
        EXPECT_EQ(Kalibrierung::Feldwert(QStringLiteral("x")), 0.0);
    }
}

} // namespace
