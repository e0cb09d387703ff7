#include "bench/Kalibrierung.h"
#include "core/Format.h"
#include "core/Zahlen.h"
#include "inspection/Schrittpruefungen.h"
#include "regulators/kartenanzeige.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
