/*
 * Tests the channel picker BI. The tests cover which entries stay chosen after clicks, what
 * waehlen returns for Read, Return, Cancel and the close box, how Drittkanal splits the third
 * chosen entry into name and unit, and the labels in German and English. liste fills a picker with
 * four entries and fixed header values. gewaehlt turns the choice into a string of 1-based
 * positions.
 */
#include "archive/BI.h"

#include "archive/Pufferlesen.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "support/TestHome.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

Kanalliste liste(const QStringList& eintraege)
{
    Kanalliste l;
    l.eintraege = eintraege;
    // The date and the sample rate come back unchanged in Label4 and Label8.
    l.datum = QStringLiteral("15.03.2024 14:30:20");
    l.punkte = QStringLiteral("12000");
    l.abtastrate = QStringLiteral("0.001");
    l.zeiteinheit = QStringLiteral("s   ");
    return l;
}

// Each entry has the form "name [unit]", which Drittkanal splits.
const QStringList kVier{QStringLiteral("Atemwegsdruck [mbar]"), QStringLiteral("Mitteldruck [bar]"),
                        QStringLiteral("Hochdruck [bar]"), QStringLiteral("Vol. [ltr.]")};

void klicken(BI& bi, int eintrag)
{
    QListWidget* l = bi.List1;
    // The click goes to the viewport at the centre of the entry, so the list's own mouse handling
    // sets the choice, as a user's click would.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(eintrag)).center());
}

// For example, {true, true, false, true} gives "124". Each position is one digit, so this reads
// clearly only up to nine entries.
std::string gewaehlt(const std::vector<bool>& a)
{
    std::string s;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i])
            s += std::to_string(i + 1);
    return s;
}

} // namespace

TEST(BI, ClicksKeepBothPressuresAndOneMoreChannel)
{
    TestHome home;
    struct Fall
    {
        const char* name;
        std::vector<int> klicks; // 0-based entries, in order
        const char* soll;
    };
    // Filling chooses 1, 2 and 3. Entries 1 and 2 cannot be dropped, and choosing 4 replaces 3,
    // and the other way round.
    const Fall faelle[] = {
        {"as filled", {}, "123"},
        {"3 off", {2}, "12"},
        {"3 off, then 4 on", {2, 3}, "124"},
        {"4 on replaces 3", {3}, "124"},
        {"respiratory pressure cannot be dropped", {0}, "123"},
        {"middle pressure cannot be dropped", {1}, "123"},
        {"3 back after 4", {3, 2}, "123"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new picker for each case, so the clicks of one case do not carry into the next.
        BI bi;
        bi.fuellen(liste(kVier));
        bi.show();
        // Item rectangles are only real once the window has been exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bi));
        for (int k : f.klicks)
            klicken(bi, k);
        EXPECT_EQ(gewaehlt(bi.auswahl()), f.soll);
    }
}

TEST(BI, ReadReturnsTheChoiceCancelAndCloseBoxReturnNothing)
{
    TestHome home;
    struct Fall
    {
        const char* name;
        std::function<void(BI&)> antwort;
        std::optional<std::string> soll;
    };
    const Fall faelle[] = {
        {"Read after 3 then 4", [](BI& bi) { klicken(bi, 2); klicken(bi, 3); QTest::mouseClick(bi.Command1, Qt::LeftButton); },
         "124"},
        {"Return takes Read", [](BI& bi) { QTest::keyClick(&bi, Qt::Key_Return); }, "123"},
        {"Cancel", [](BI& bi) { QTest::mouseClick(bi.Command2, Qt::LeftButton); }, std::nullopt},
        {"close box", [](BI& bi) { bi.close(); }, std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        BI bi;
        bi.fuellen(liste(kVier));
        // waehlen runs its own modal loop, so the answer is queued for 0 ms and runs inside that
        // loop.
        QTimer::singleShot(0, &bi, [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&bi));
            f.antwort(bi);
        });
        const auto a = bi.waehlen();
        // Cancel and the close box must both give no value.
        ASSERT_EQ(a.has_value(), f.soll.has_value());
        if (a) {
            EXPECT_EQ(gewaehlt(*a), *f.soll);
        }
    }
}

TEST(BI, ThirdChosenEntryNamesTheThirdSensor)
{
    // The third chosen entry is entry 4, "Vol. [ltr.]", which splits into ("Vol.", "ltr.").
    EXPECT_EQ(Drittkanal(kVier, {true, true, false, true}), (std::pair{QStringLiteral("Vol."), QStringLiteral("ltr.")}));
    EXPECT_EQ(Drittkanal(kVier, {true, true, true, false}),
              (std::pair{QStringLiteral("Hochdruck"), QStringLiteral("bar")}));
    // two channels: the third sensor's frame is hidden
    EXPECT_FALSE(Drittkanal(kVier.mid(0, 2), {true, true}));
    EXPECT_FALSE(Drittkanal(kVier, {true, true, false, false}));
}

TEST(BI, ShowsTheFileInGermanAndEnglish)
{
    TestHome home;
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        // Sprachtext reads the language set here.
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        BI bi;
        bi.fuellen(liste(kVier));
        bi.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bi));
        EXPECT_EQ(bi.windowTitle(), Sprachtext(QStringLiteral("Bi_Ueberschrift")));
        EXPECT_FALSE(bi.Label3->text().isEmpty());
        EXPECT_EQ(bi.Label4->text(), QStringLiteral("15.03.2024 14:30:20"));
        EXPECT_EQ(bi.Label8->text(), QStringLiteral("0.001"));
        EXPECT_TRUE(bi.Command1->isDefault());
        // When this environment variable names a directory, a picture of each language's picker is
        // saved there.
        const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!bild.isEmpty())
            bi.grab().save(QDir(bild).filePath(QStringLiteral("BI_%1.png").arg(QLatin1String(sprache))));
    }
}
