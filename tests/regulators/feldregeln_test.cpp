/*
 * Tests two field rules in table form. Ganzzahl turns a box's text or a column's value into an
 * optional 64-bit id. Feldregeln takes a regulator id, its chip id, its main-regulator value,
 * whether a creation date is stored and the own maker code, and returns a Feldfreigabe of open and
 * locked fields. Each row runs under SCOPED_TRACE, so a failure names its case.
 */
#include "regulators/Feldregeln.h"

#include <gtest/gtest.h>

namespace {

// Owner and regulator ids come from boxes (text) and from columns (numbers, Null).
TEST(Feldregeln, GanzzahlReadsIdsFromTextAndColumns)
{
    struct Fall
    {
        const char* name;
        QVariant wert;
        std::optional<qint64> erwartet;
    };
    // In these cases, blanks around the text are trimmed and a column's double gives the same id.
    // "12.7" is cut to 12, not rounded. An empty text, a typed Null and text with trailing letters
    // all give nullopt.
    const Fall faelle[] = {
        {"a typed id with blanks", QStringLiteral(" 100001000003 "), 100001000003LL},
        {"a column's number", QVariant(100001000003.0), 100001000003LL},
        {"a fraction is cut", QStringLiteral("12.7"), 12},
        {"an empty box", QString(), std::nullopt},
        {"a column's Null", QVariant(QMetaType::fromType<double>()), std::nullopt},
        {"no number", QStringLiteral("12a"), std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The comparison is between two std::optional values, so nullopt matches only nullopt and
        // a number only the same number.
        EXPECT_EQ(Ganzzahl(f.wert), f.erwartet);
    }
}

// Which fields stay open, by the maker of the card, Octopus or not, and the default regulator.
TEST(Feldregeln, LockMatrix)
{
    struct Fall
    {
        const char* name;
        QVariant id;
        const char* chipid;
        QVariant haupt;
        bool erstelltGesetzt;
        // expected: all locked, SerienNr, typ, SerienNr1, typ1, erstellt, owner buttons, Octopus button
        bool alle, snr, typ, snr1, typ1, erstellt, eigentuemer, aufheben;
    };
    // The invalid QVariant means no main regulator; the set id in haupt is what the Octopus rows
    // pass.
    const QVariant keinHaupt;
    const QVariant haupt = 100001000001LL;
    // By these rows, id 0 locks every field whatever the card. A chip id beginning with the maker
    // code, with "000", or empty keeps the first two fields open. A foreign card locks them, and
    // erstellt stays open only while no date is stored. Rows with haupt set lock SerienNr1, typ1
    // and the owner buttons and open the Octopus button.
    const Fall faelle[] = {
        {"own maker", 100001000001LL, "ZEM0000012345", keinHaupt, true, false, true, true, true, true, true, true, false},
        {"000 card", 100001000001LL, "0000000012345", keinHaupt, true, false, true, true, true, true, true, true, false},
        {"no card", 100001000001LL, "", keinHaupt, true, false, true, true, true, true, true, true, false},
        {"foreign card, date stored", 100001000001LL, "ABC0000012345", keinHaupt, true, false, false, false, false,
         false, false, true, false},
        {"foreign card, no date yet", 100001000001LL, "ABC0000012345", keinHaupt, false, false, false, false, false,
         false, true, true, false},
        {"own maker, Octopus", 100001000002LL, "ZEM0000012345", haupt, true, false, true, true, false, false, true,
         false, true},
        {"000 card, Octopus", 100001000002LL, "0000000012345", haupt, false, false, true, true, false, false, true,
         false, true},
        {"no card, Octopus", 100001000002LL, "", haupt, false, false, true, true, false, false, true, false, true},
        {"foreign card, Octopus", 100001000002LL, "ABC0000012345", haupt, true, false, false, false, false, false,
         false, false, true},
        {"default regulator, own maker", 0, "ZEM0000012345", keinHaupt, false, true, false, false, false, false, false,
         false, false},
        {"default regulator, no card", 0, "", keinHaupt, false, true, false, false, false, false, false, false, false},
        {"default regulator, foreign card, Octopus", 0, "ABC0000012345", haupt, true, true, false, false, false, false,
         false, false, false},
        {"a two-character maker code is foreign", 100001000001LL, "ZE000012345", keinHaupt, false, false, false,
         false, false, false, true, true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The last argument "ZEM" is the own maker code, so "ZEM0000012345" counts as own and
        // "ABC0000012345" as foreign. "ZE000012345" begins "ZE0", so it fails that match too.
        const Feldfreigabe r =
            Feldregeln(f.id, QString::fromLatin1(f.chipid), f.haupt, f.erstelltGesetzt, QStringLiteral("ZEM"));
        // Each flag gets its own check, so a failure names the one field that differs.
        EXPECT_EQ(r.alleGesperrt, f.alle);
        EXPECT_EQ(r.SerienNr, f.snr);
        EXPECT_EQ(r.typ, f.typ);
        EXPECT_EQ(r.SerienNr1, f.snr1);
        EXPECT_EQ(r.typ1, f.typ1);
        EXPECT_EQ(r.erstellt, f.erstellt);
        EXPECT_EQ(r.eigentuemerKnoepfe, f.eigentuemer);
        EXPECT_EQ(r.octopusAufheben, f.aufheben);
    }
}

} // namespace
