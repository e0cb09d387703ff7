/*
 * Tests Wandzeit, a date and time taken as the wall clock shows it, with no time zone. Each test
 * sets TZ to Europe/Berlin with a scoped ZeitzoneGesetzt and stops if berlinerLueckeGilt reports
 * that the zone did not take effect. The tests cover reading with isoLesen, writing with iso, and
 * adding, subtracting and comparing across the 2026 clock changes. A header time that falls in the
 * spring gap must survive Bufferdatei::schreiben, lesen, Aufnahmezeitpunkt and Format unchanged.
 */
#include "core/Wandzeit.h"

#include "core/Bufferdatei.h"
#include "support/Ortszeit.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(Wandzeit, StoredTextsReadWithTheirTimeAsWritten)
{
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    struct Fall
    {
        // Accepted: a space or 'T' between date and time, missing seconds, a date alone (midnight)
        // and surrounding spaces. Rejected: an unpadded month, day-first order, 30 February, hour
        // 24, a one-digit second and a zone suffix. 02:30 on 29 March is skipped by the Berlin
        // clock, yet it reads as written.
        const char* text;
        std::optional<Wandzeit> erwartet;
    } const faelle[] = {
        {"2026-03-29 02:30:00", Wandzeit{QDate(2026, 3, 29), QTime(2, 30)}},
        {"2026-03-29T02:30", Wandzeit{QDate(2026, 3, 29), QTime(2, 30)}},
        {" 2026-10-25 02:10:05 ", Wandzeit{QDate(2026, 10, 25), QTime(2, 10, 5)}},
        {"2026-03-04", Wandzeit{QDate(2026, 3, 4), QTime(0, 0)}},
        {"", std::nullopt},
        {"2026-3-4 09:30:00", std::nullopt},
        {"04.03.2026 09:30", std::nullopt},
        {"2026-02-30 09:30:00", std::nullopt},
        {"2026-03-04 24:00:00", std::nullopt},
        {"2026-03-04 09:30:0", std::nullopt},
        {"2026-03-04 09:30:00 +01", std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(Wandzeit::isoLesen(QString::fromLatin1(f.text)), f.erwartet);
    }
    EXPECT_EQ((Wandzeit{QDate(2026, 3, 29), QTime(2, 30)}).iso(), QStringLiteral("2026-03-29 02:30:00"));
    // A default-constructed value writes as an empty text.
    EXPECT_EQ(Wandzeit{}.iso(), QString());
}

// Arithmetic and order go by the wall clock: across the clock changes of 2026 under Berlin an
// hour later is the next hour's digits, and a time of the repeated hour compares by its digits.
TEST(Wandzeit, AnHourLaterIsTheWallClocksNextHour)
{
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    // The instant at +02:00 becomes the first 02:10 of the repeated autumn hour. One wall-clock
    // hour later gives 03:10, whereas one elapsed hour would give the second 02:10.
    const Wandzeit herbst = Wandzeit::aus(QDateTime::fromString(QStringLiteral("2026-10-25T02:10:00+02:00"), Qt::ISODate).toLocalTime());
    ASSERT_EQ(herbst, (Wandzeit{QDate(2026, 10, 25), QTime(2, 10)}));
    EXPECT_EQ(herbst.plusSekunden(3600), (Wandzeit{QDate(2026, 10, 25), QTime(3, 10)}));
    // Adding an hour to 01:30 on the spring day gives 02:30, a time the real clock skips.
    EXPECT_EQ((Wandzeit{QDate(2026, 3, 29), QTime(1, 30)}).plusSekunden(3600), (Wandzeit{QDate(2026, 3, 29), QTime(2, 30)}));
    EXPECT_EQ((Wandzeit{QDate(2026, 12, 31), QTime(23, 30)}).plusSekunden(3600), (Wandzeit{QDate(2027, 1, 1), QTime(0, 30)}));
    // sekundenBis counts by wall-clock digits too, so it undoes plusSekunden exactly.
    EXPECT_EQ(herbst.sekundenBis(herbst.plusSekunden(3600)), 3600);
    EXPECT_LT((Wandzeit{QDate(2026, 3, 29), QTime(2, 30)}), (Wandzeit{QDate(2026, 3, 29), QTime(3, 0)}));
    EXPECT_LT((Wandzeit{QDate(2026, 3, 28), QTime(23, 0)}), (Wandzeit{QDate(2026, 3, 29), QTime(0, 0)}));
    EXPECT_EQ((Wandzeit{QDate(2026, 3, 4), QTime(9, 30, 41)}).aufMinute(), (Wandzeit{QDate(2026, 3, 4), QTime(9, 30)}));
}

// A buffer file's header time that the spring change skips reads and formats as written.
TEST(Wandzeit, AHeaderTimeInTheSpringGapReadsAndShowsAsWritten)
{
    const ZeitzoneGesetzt berlin("Europe/Berlin");
    ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    // A German region and language make the Format patterns below give day-first dates.
    const RegionGesetzt de(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("DE "));
    const Wandzeit luecke{QDate(2026, 3, 29), QTime(2, 30)};
    const std::vector<float> werte{1.0f, 2.0f, 3.0f};
    const Bufferdatei::Schreibkanal k{QStringLiteral("Atem"), QStringLiteral("mbar"), werte};
    // Writes one channel of three values with the gap time as its header time, then reads the
    // bytes back.
    const QByteArray datei = Bufferdatei::schreiben(std::span(&k, 1), 3, 0.001f, luecke);
    const auto inhalt = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(datei.constData()),
                                                     static_cast<size_t>(datei.size())));
    ASSERT_TRUE(inhalt.inhalt);
    ASSERT_EQ(inhalt.inhalt->kanaele.size(), 1u);
    // The recording time comes back exactly as written, with no shift out of the gap.
    EXPECT_EQ(Bufferdatei::Aufnahmezeitpunkt(inhalt.inhalt->kanaele[0].kopf), luecke);
    // Format with "Short Date" and "hh:nn" gives 29.03.2026 02:30 under the German region,
    // matching the stored digits.
    EXPECT_EQ(Format(luecke, QStringLiteral("Short Date")) + u' ' + Format(luecke, QStringLiteral("hh:nn")),
              QStringLiteral("29.03.2026 02:30"));
}
