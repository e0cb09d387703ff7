/*
 * Tests the helpers that read a buffer file back into the program. Kanaele_zuordnen maps chosen
 * channel entries to buffer slots. Hersteller_und_Seriennummer splits a file path into maker and
 * serial number. Kanaele_auflisten builds the channel list with display units, date and point
 * count. Kanal_einlesen copies one channel's samples into a Messpuffer. The last two tests read
 * real file contents through Bufferdatei::lesen, one from a fixture file and one from bytes
 * written just before with Bufferdatei::schreiben.
 */
#include "archive/Pufferlesen.h"

#include "devices/Messpuffer.h"
#include "support/TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A four-channel file whose fourth channel is the volume, one of the fourth channels the mapping
// reads even when it is not chosen.
const QStringList kVierMitVolumen{QStringLiteral("Atemwegsdruck [mbar]"), QStringLiteral("Mitteldruck [bar]"),
                                  QStringLiteral("Hochdruck [bar]"), QStringLiteral("Vol. [ltr.]")};

// Turns 1-based channel numbers into a choice vector of n entries. Example: wahl({1, 2, 4}, 4)
// gives {true, true, false, true}.
std::vector<bool> wahl(std::initializer_list<int> an, int n)
{
    std::vector<bool> a(static_cast<size_t>(n));
    for (int i : an)
        a[static_cast<size_t>(i - 1)] = true;
    return a;
}

// Renders a plan as channel>slot pairs plus an optional vInfo, so that each case compares one
// string, e.g. "1>1 2>2 3>3 4>4 vInfo=Vol.".
QString plan(const Leseplan& p)
{
    QStringList s;
    for (const Zuordnung& z : p.kanaele)
        s << QStringLiteral("%1>%2").arg(z.kanal).arg(z.slot);
    return s.join(u' ') + (p.vInfo ? QStringLiteral(" vInfo=") + *p.vInfo : QString());
}

} // namespace

TEST(Pufferlesen, ChosenChannelsFillTheBuffersInOrder)
{
    const QStringList vierAndere{kVierMitVolumen[0], kVierMitVolumen[1], kVierMitVolumen[2], QStringLiteral("Temp [C]")};
    const QStringList vierCd{kVierMitVolumen[0], kVierMitVolumen[1], kVierMitVolumen[2], QStringLiteral("CDPos. [bit]")};
    const QStringList sechs = vierAndere + QStringList{QStringLiteral("K5 [V]"), QStringLiteral("K6 [V]")};
    struct Fall
    {
        const char* name;
        QStringList eintraege;
        std::vector<bool> auswahl;
        const char* soll;
    };
    // The expectations show the rule: chosen channels fill slots 1 to 3 in order. A fourth channel
    // named volume or drive position goes into slot 4 even unchosen, with vInfo set to its name
    // without the bracketed unit. Any other fourth channel takes the next free slot only when
    // chosen.
    const Fall faelle[] = {
        {"volume read into v although not chosen", kVierMitVolumen, wahl({1, 2, 3}, 4), "1>1 2>2 3>3 4>4 vInfo=Vol."},
        {"drive position likewise", vierCd, wahl({1, 2, 3}, 4), "1>1 2>2 3>3 4>4 vInfo=CDPos."},
        {"channel 4 reached by skipping goes into c", kVierMitVolumen, wahl({1, 2, 4}, 4), "1>1 2>2 4>3"},
        {"two chosen of four: channel 4 not read", kVierMitVolumen, wahl({1, 2}, 4), "1>1 2>2"},
        {"other fourth channel chosen goes into c", vierAndere, wahl({1, 2, 4}, 4), "1>1 2>2 4>3"},
        {"other fourth channel not chosen", vierAndere, wahl({1, 2, 3}, 4), "1>1 2>2 3>3"},
        {"two-channel file", QStringList{kVierMitVolumen[0], kVierMitVolumen[1]}, wahl({1, 2}, 2), "1>1 2>2"},
        {"sixth channel of an older file", sechs, wahl({1, 2, 6}, 6), "1>1 2>2 6>3"},
        {"more than three chosen fill at most four buffers", sechs, wahl({1, 2, 3, 4, 5, 6}, 6), "1>1 2>2 3>3 4>4"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(plan(Kanaele_zuordnen(f.eintraege, f.auswahl)).toStdString(), f.soll);
    }
}

TEST(Pufferlesen, MakerAndSerialNumberComeFromThePath)
{
    struct Fall
    {
        const char* pfad;
        const char* hersteller;
        const char* seriennummer;
    };
    // Paths in both separator styles must split alike.
    const Fall faelle[] = {
        {"C:\\BUFFER\\Tauchwerk\\SN1234.BFS", "Tauchwerk", "SN1234"},
        {"/media/alt/buffer/Tauchwerk/SN1234.BFS", "Tauchwerk", "SN1234"},
        {"C:\\BUFFER\\Messungen\\M123456000001.bfs", "Messungen", "M123456000001"},
        // no maker folder after BUFFER
        {"/daten/BUFFER/SN9.bfs", "", "SN9"},
        // a name with points: up to the first
        {"/daten/BUFFER/Tauchwerk/SN.12.bfs", "Tauchwerk", "SN"},
        // no BUFFER folder (a Bufferdateien folder is not one): the file's own folder
        {"/home/eva/Bufferdateien/Messungen/M17.bfs", "Messungen", "M17"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad);
        const auto [hersteller, seriennummer] = Hersteller_und_Seriennummer(QString::fromUtf8(f.pfad));
        EXPECT_EQ(hersteller, QString::fromUtf8(f.hersteller));
        EXPECT_EQ(seriennummer, QString::fromUtf8(f.seriennummer));
    }
}

TEST(Pufferlesen, ListShowsUnitsOfTheDisplayAndTheLastChannelsHeader)
{
    TestHome home;
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/archive/alt_startindex_ohne_endbyte.bfs"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    const auto r = Bufferdatei::lesen({reinterpret_cast<const uint8_t*>(d.constData()), static_cast<size_t>(d.size())});
    ASSERT_TRUE(r.inhalt);

    // Factor 1.0 is the metric display, so the pressure units are listed as stored.
    const Kanalliste metrisch = Kanaele_auflisten(*r.inhalt, 1.0f, true);
    EXPECT_EQ(metrisch.eintraege, (QStringList{QStringLiteral("Atemdruck [mbar]"), QStringLiteral("Mitteldruck [bar]"),
                                               QStringLiteral("Flaschendruck \u00dc\u00b0 [bar]")}));
    EXPECT_EQ(metrisch.datum, QStringLiteral("15.03.2024 14:30:20"));
    EXPECT_EQ(metrisch.punkte, QStringLiteral("75")); // its own point count 77 minus start index 2
    EXPECT_EQ(metrisch.zeiteinheit, QStringLiteral("sec "));
    EXPECT_EQ(metrisch.aufnahme, (Wandzeit{QDate(2024, 3, 15), QTime(14, 30, 20)}));

    // psi display: the pressures in psi; the third channel in bar only on the picker road
    EXPECT_EQ(Kanaele_auflisten(*r.inhalt, 14.5038f, true).eintraege,
              (QStringList{QStringLiteral("Atemdruck [mpsi]"), QStringLiteral("Mitteldruck [psi]"),
                           QStringLiteral("Flaschendruck \u00dc\u00b0 [psi]")}));
    // The same psi factor with the last argument false keeps the third channel in bar.
    EXPECT_EQ(Kanaele_auflisten(*r.inhalt, 14.5038f, false).eintraege.at(2),
              QStringLiteral("Flaschendruck \u00dc\u00b0 [bar]"));
}

TEST(Pufferlesen, SamplesAreKeptAboveTheStartAndBelowImax)
{
    // 13,000 samples of raw i (value i / 65536 x 65536 = i): value and time show what was kept where.
    const int32_t m = 13000;
    // Sample i holds value i + 1, so a kept value names its own sample number.
    std::vector<float> werte(m);
    for (int32_t i = 0; i < m; ++i)
        werte[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    const Bufferdatei::Schreibkanal k{QStringLiteral("A"), QStringLiteral("mbar"), werte};
    const QByteArray d = Bufferdatei::schreiben(std::span(&k, 1), m, 0.001f, Wandzeit{});
    const auto r = Bufferdatei::lesen({reinterpret_cast<const uint8_t*>(d.constData()), static_cast<size_t>(d.size())});
    ASSERT_TRUE(r.inhalt);
    const Bufferdatei::Kanal& kanal = r.inhalt->kanaele[0];

    struct Fall
    {
        const char* name;
        int64_t start;
        int32_t imax;
        int32_t erstes, letztes; // kept elements
        int32_t t_max;
    };
    // Tracing the second case: start 100 skips samples 1 to 100, and sample 12000 (imax) is
    // dropped, so 101 to 11999 stay at their own indices. That gives behalten = 11899 and a last
    // time of 11999 - 100 = 11899.
    const Fall faelle[] = {
        {"sample numbered imax is dropped", 0, 12000, 1, 11999, 11999},
        {"offset 100 keeps samples 101.. at their own places from 1 ms on", 100, 12000, 101, 11999, 11899},
        {"whole file in slots of its own length", 0, 13000, 1, 12999, 12999},
        {"offset beyond imax keeps nothing", 20000, 12000, 0, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Messpuffer p;
        // The buffer is made larger than imax so that the slot just past the last kept sample can
        // be read.
        p.dimensionieren(f.imax + 10);
        const Kanalwerte w = Kanal_einlesen(kanal, f.start, f.imax, 1, p);
        EXPECT_EQ(w.t_max, f.t_max);
        if (f.erstes == 0) {
            EXPECT_EQ(w.behalten, 0);
            // With nothing kept the maximum stays at its start value -9999.
            EXPECT_EQ(w.max, -9999.0f);
            continue;
        }
        EXPECT_EQ(w.behalten, f.letztes - f.erstes + 1);
        // Zeros on both sides of the kept range show that nothing was written outside it.
        EXPECT_EQ(p.a[static_cast<size_t>(f.erstes - 1)], 0.0f);
        // The first kept slot carries time 1, whatever the offset.
        EXPECT_EQ(p.ti[static_cast<size_t>(f.erstes)], 1);
        EXPECT_NEAR(p.a[static_cast<size_t>(f.erstes)], static_cast<float>(f.erstes), 0.5f);
        EXPECT_NEAR(p.a[static_cast<size_t>(f.letztes)], static_cast<float>(f.letztes), 0.5f);
        EXPECT_EQ(p.a[static_cast<size_t>(f.letztes + 1)], 0.0f);
        EXPECT_NEAR(w.max, static_cast<float>(f.letztes), 0.5f);
        EXPECT_NEAR(w.min, static_cast<float>(f.erstes), 0.5f);
    }
}
