#include "core/Ansiform.h"

#include "support/Ortszeit.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// A leak-test result stored under Arabic settings went to the supplier as "Vol.=12?34 [ccm]":
// the code page has no Arabic decimal sign. Digits, signs and marks become plain; a letter of
// another script is still the code page's limit.
TEST(Ansiform, TextsBecomeWholeInTheCodePage)
{
    struct Fall
    {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const Fall faelle[] = {
        {"Arabic decimal sign", QStringLiteral(u"Vol.=12\u066B34 [ccm]"), "Vol.=12.34 [ccm]"},
        {"Arabic-Indic digits with group and decimal sign", QStringLiteral(u"\u0661\u0662\u066C\u0663\u0664\u0665\u066B\u0666"),
         "12,345.6"},
        {"Persian digits and a right-to-left mark before the minus", QStringLiteral(u"\u200F-\u06F5\u066B\u06F2"), "-5.2"},
        {"an Arabic letter mark between the parts of a date", QStringLiteral(u"\u0661\u0664\u061C/\u0661\u0662\u061C/\u0662\u0660\u0662\u0666"),
         "14/12/2026"},
        {"digits of a script outside the basic plane (Adlam)", QStringLiteral(u"\U0001E951\U0001E954"), "14"},
        // Regional negative numbers in a stored text: the setting's minus sign is no code of the page.
        {"a minus sign U+2212", QStringLiteral(u"Vol.=\u22121,5 [ccm]"), "Vol.=-1,5 [ccm]"},
        {"a negative number as a Persian setting writes it", QLocale(QStringLiteral("fa_IR")).toString(-5.25), "-5.25"},
        {"the code page's own characters stay", QStringLiteral(u"M\u00fcller \u20ac 1,5"), "M\xfcller \x80 1,5"},
        {"a name in another script stays the code page's limit", QStringLiteral(u"\u0645\u062d\u0645\u062f \u0663"), "???? 3"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Ansiform::kodieren(f.text), f.bytes);
    }
}

// The form is chosen from the setting once: its own where the code page can write it, else the
// plain one. Settings that write only their afternoon with a marker the code page lacks (nus_SS)
// take the plain date and time for both, so that the two read apart.
TEST(Ansiform, FormsFollowTheSettingWhereTheCodePageCanWriteThem)
{
    struct Fall
    {
        const char* name;
        QLocale locale;
        const char* sprache;
        const char* morgens;
        const char* abends;
        const char* tag;
        const char* zahl;
    };
    const Fall faelle[] = {
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), "EN ", "14.12.2026 05:56:00", "14.12.2026 17:56:00",
         "14.12.2026", "-6,5"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "DE ", "12/14/2026 5:56:00 AM",
         "12/14/2026 5:56:00 PM", "12/14/2026", "-6.5"},
        {"C, German interface", QLocale::c(), "DE ", "14.12.2026 05:56:00", "14.12.2026 17:56:00", "14.12.2026", "-6.5"},
        {"es_ES: no brackets of a time zone", QLocale(QLocale::Spanish, QLocale::Spain), "EN ", "14/12/2026 5:56:00",
         "14/12/2026 17:56:00", "14/12/2026", "-6,5"},
        {"ar_EG", QLocale(QLocale::Arabic, QLocale::Egypt), "EN ", "2026-12-14 05:56:00", "2026-12-14 17:56:00",
         "14/12/2026", "-6.5"},
        {"fa_IR", QLocale(QLocale::Persian, QLocale::Iran), "EN ", "2026-12-14 05:56:00", "2026-12-14 17:56:00",
         "14/12/2026", "-6.5"},
        {"nus_SS", QLocale(QLocale::Nuer, QLocale::SouthSudan), "EN ", "2026-12-14 05:56:00", "2026-12-14 17:56:00",
         "14/12/2026", "-6.5"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const RegionGesetzt region(f.locale, QString::fromLatin1(f.sprache));
        const Ansiform form = Ansiform::ausEinstellung();
        EXPECT_EQ(form.datumZeit(QDateTime(QDate(2026, 12, 14), QTime(5, 56))), QString::fromUtf8(f.morgens));
        EXPECT_EQ(form.datumZeit(QDateTime(QDate(2026, 12, 14), QTime(17, 56))), QString::fromUtf8(f.abends));
        EXPECT_EQ(form.datum(QDate(2026, 12, 14)), QString::fromUtf8(f.tag));
        EXPECT_EQ(form.zahl(QStringLiteral("-6.5")), QString::fromUtf8(f.zahl));
    }
}

} // namespace
