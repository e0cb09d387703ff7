/*
 * Tests how rights are stored and checked, and which main-menu entries show and run. Rights travel
 * as a text of whole numbers between '#' marks. Rechte_bilden builds that text and Recht_enthalten
 * searches it. ZutrittCheck judges the user held in G().benutzer.Rechte and logs any refusal in
 * the scripted dialog record that Dialoge::aufrufe exposes. The menu tests look entries up by name
 * with Hauptmenue::finde, then judge them with sichtbar (debug flag and bench type) or erlaubt (a
 * rights text).
 */
#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Rechte.h"
#include "core/Sprache.h"
#include "app/hauptmenue.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

TEST(Rechte, RightsTextListsTheProfileRightsInOrderAndDropsNonRights)
{
    // Each right is followed by a '#' and the text opens with one, so {3, 6, 13} gives "#3#6#13#"
    // and an empty list gives a lone "#".
    EXPECT_EQ(Rechte_bilden({3, 6, 13}), QStringLiteral("#3#6#13#"));
    EXPECT_EQ(Rechte_bilden({}), QStringLiteral("#"));
    // A stored right 0 (or a negative number) would otherwise open every rights test.
    EXPECT_EQ(Rechte_bilden({0, 5, -1}), QStringLiteral("#5#"));
}

// A plain substring search would find "1" and "3" inside "#13#" and "9" inside "#19#". These cases
// require that only a whole number standing between two marks counts.
TEST(Rechte, RightNumbersMatchWhole)
{
    struct Fall
    {
        const char* name;
        QString rechte;
        // The right asked for is a double, so a fraction can reach the check: 6.5 never matches
        // "#6#", while 6.0 does.
        double recht;
        bool erwartet;
    };
    const Fall faelle[] = {
        {"13 is held", QStringLiteral("#13#19#"), 13, true},
        {"1 is not a prefix match of 13", QStringLiteral("#13#19#"), 1, false},
        {"3 is not a suffix match of 13", QStringLiteral("#13#19#"), 3, false},
        {"9 is not a suffix match of 19", QStringLiteral("#13#19#"), 9, false},
        {"empty text: nobody logged in", QString(), 6, false},
        {"profile without rights", QStringLiteral("#"), 6, false},
        {"0 is never a right", QStringLiteral("#0#6#"), 0, false},
        {"fractions are never rights", QStringLiteral("#6#"), 6.5, false},
        {"whole double", QStringLiteral("#6#"), 6.0, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Recht_enthalten(f.rechte, f.recht), f.erwartet);
    }
}

TEST(Rechte, ZutrittCheckRefusesWithNoAccessUnlessSilent)
{
    TestHome home;
    G().cfg.Sprache = QStringLiteral("EN ");
    G().benutzer.Rechte = QStringLiteral("#3#");
    // The user holds only right 3. Access passes here because 3 is one of the candidate rights,
    // and a passing check records no dialog.
    EXPECT_TRUE(ZutrittCheck(6, 3, 0, false));
    EXPECT_TRUE(Dialoge::aufrufe().empty());

    // The last argument makes the refusal silent: the result is false and the dialog record stays
    // empty.
    EXPECT_FALSE(ZutrittCheck(6, 0, 0, true));
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << "silent check shows nothing";

    // Neither 6 nor 13 is held, so a non-silent refusal records exactly one dialog: the "NoAccess"
    // language text under a fixed title.
    EXPECT_FALSE(ZutrittCheck(6, 13, 0, false));
    ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
    EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QStringLiteral("NoAccess")));
    // The looked-up text must not be empty, or the equality above could pass with both sides
    // empty.
    EXPECT_FALSE(Dialoge::aufrufe()[0].text.isEmpty());
    EXPECT_EQ(Dialoge::aufrufe()[0].titel, QStringLiteral("Zembra"));

    // Unused positions carry 0; a profile listing right 0 must not pass them.
    G().benutzer.Rechte = QStringLiteral("#0#");
    // Even with "#0#" as the profile, the 0 in the unused positions grants nothing.
    EXPECT_FALSE(ZutrittCheck(6, 0, 0, true));
}

// In the cases below, some entries show only in debug mode, mnuMessungUnterdruck shows only for
// bench type 1, and a few stay hidden even in debug mode.
TEST(Hauptmenue, VisibilityFollowsDebugModeAndBenchType)
{
    struct Fall
    {
        const char* eintrag;
        bool debug;
        int banktyp;
        bool sichtbar;
    };
    const Fall faelle[] = {
        {"mnuFileNewNeuLz", false, 1, false},       {"mnuFileNewNeuLz", true, 1, true},
        {"mnuMessungDauer", false, 0, false},       {"mnuMessungDauer", true, 0, true},
        {"mnuMessungFunctionsgenerator", true, 0, true},
        {"mnuMessungFunctionsgenerator", false, 0, false},
        {"mnuFileUebersetzung", true, 1, false},    {"mnuRevision", true, 1, false},
        {"mnuMessungUnterdruck", false, 0, false},  {"mnuMessungUnterdruck", false, 1, true},
        {"mnuViewToolbar", true, 1, false},         {"mnuFileOpen", false, 0, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.eintrag) + (f.debug ? " debug" : "") + " bank " + std::to_string(f.banktyp));
        const Hauptmenue::Eintrag* e = Hauptmenue::finde(QLatin1String(f.eintrag));
        // ASSERT stops this case before the dereference below if a name is absent from the menu
        // table.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Hauptmenue::sichtbar(*e, f.debug, f.banktyp), f.sichtbar);
    }
}

// An empty rights text means nobody is logged in. Unguarded entries, such as the about box and
// window cascade, still run, while every guarded entry refuses.
TEST(Hauptmenue, RightsDecideWhichCommandsRun)
{
    struct Fall
    {
        const char* name;
        QString rechte;
        std::vector<const char*> erlaubt;
        std::vector<const char*> verweigert;
    };
    const Fall faelle[] = {
        {"right 3 only: open and analyse, but no new measurement, import or chip card",
         QStringLiteral("#3#"),
         {"mnuFileOpen", "mnuMessungDetailanalyse", "mnuMessungTabelle", "mnuFileSave", "mnuFileExit"},
         {"mnuFileNewNeu", "mnuFileImport", "mnuMessungChipkarte", "mnuOptionenSettings"}},
        {"right 13: regulators and chip card",
         QStringLiteral("#13#"),
         {"mnuDatenbankRegler", "mnuMessungChipkarte"},
         {"mnuDatenbankKunden", "mnuFileOpen"}},
        {"nobody logged in: every guarded entry refuses",
         QString(),
         {"menuAtemschutz", "mnuHelpAbout", "mnuWindowCascade"},
         {"mnuDatabaseUserprofile", "mnuDatenbankWebupload", "mnuDatenbankPruefplaene", "mnuOptionenKalibrierung"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const char* n : f.erlaubt)
            EXPECT_TRUE(Hauptmenue::erlaubt(*Hauptmenue::finde(QLatin1String(n)), f.rechte)) << n;
        for (const char* n : f.verweigert)
            EXPECT_FALSE(Hauptmenue::erlaubt(*Hauptmenue::finde(QLatin1String(n)), f.rechte)) << n;
    }
}

TEST(Hauptmenue, ToolBarButtonsRunExistingEntries)
{
    // Counts buttons in table order; each button's position must equal its 1-based place, so the
    // positions run 1 to 15 with no gap or repeat.
    int knoepfe = 0;
    for (const Hauptmenue::Knopf& k : Hauptmenue::knoepfe()) {
        ++knoepfe;
        EXPECT_EQ(k.position, knoepfe);
        // Only buttons with a key are checked, and their command must name an entry that finde can
        // find.
        if (k.key) {
            EXPECT_NE(Hauptmenue::finde(QLatin1String(k.befehl)), nullptr) << k.key;
        }
    }
    EXPECT_EQ(knoepfe, 15);
}

} // namespace
