// The step tests' state machines without windows: whole replies, parameters, the leak test's
// verdicts on both benches, the flow question and the vacuum result.
#include "inspection/Schrittpruefungen.h"

#include "core/Format.h"
#include "core/Sprache.h"
#include "laufattrappe.h"
#include "support/TestHome.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString text(const char* k)
{
    return Sprachtext(QLatin1String(k));
}

class Schrittpruefungen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        G().cfg.Sprache = QStringLiteral("EN ");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    TestHome home;
    Laufattrappe lauf;
};

TEST(Antwortsammler, RepliesAreWholeAtTheirCarriageReturnOrAfterAQuietTick)
{
    struct Fall
    {
        const char* name;
        std::vector<QByteArray> ticks;
        std::vector<QByteArray> erwartet;
    };
    const Fall faelle[] = {
        {"whole in one read", {"U-READY\r"}, {"U-READY\r"}},
        {"split over two ticks", {"U-RE", "ADY\r"}, {"", "U-READY\r"}},
        {"a number split after its integer part", {"VOL=12", ".34\r"}, {"", "VOL=12.34\r"}},
        {"a whole line and the start of the next", {"U-MEAS 3\rVOL=1", "2.5\r"}, {"U-MEAS 3\r", "VOL=12.5\r"}},
        {"no carriage return: whole once a tick passes quietly", {"VOL=7", ""}, {"", "VOL=7"}},
        {"nothing at all", {"", ""}, {"", ""}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Antwortsammler s;
        for (size_t i = 0; i < f.ticks.size(); ++i)
            EXPECT_EQ(s.takt(f.ticks[i]), f.erwartet[i]) << i;
    }
}

TEST(Parameterwert, NumberAfterTheFirstColon)
{
    const std::pair<const char*, double> faelle[] = {
        {"Dauer: 30", 30}, {"30", 30}, {"Limit: 12.5 mbar", 12.5}, {"a: b: 3", 0}, {"", 0}, {"Dauer:", 0},
        {"Dauer: 12,5", 12}, {" -4.5", -4.5},
    };
    for (const auto& [spalte, wert] : faelle)
        EXPECT_DOUBLE_EQ(Parameterwert(QString::fromLatin1(spalte)), wert) << spalte;
}

TEST_F(Schrittpruefungen, ConverterLeakTestJudgesAfterItsDurationAndOnlyInARun)
{
    lauf.spalten[3] = QStringLiteral("Dauer: 2");
    Dichtigkeitspruefung p(0, 1.0f);
    Schrittaktion a = p.laden(&lauf);
    EXPECT_TRUE(a.leer());
    EXPECT_EQ(p.DauerMax(), 2);
    EXPECT_TRUE(p.taktLaeuft());
    const Fensterwerte w{QStringLiteral("1,0"), QStringLiteral("-3,0"), QStringLiteral("2,0"), {}};
    EXPECT_TRUE(p.takt({}, w, &lauf).leer());
    // No run any more when the duration is reached: nothing is written and the clock goes on.
    EXPECT_TRUE(p.takt({}, w, nullptr).leer());
    EXPECT_EQ(p.dauer(), 2);
    EXPECT_TRUE(p.taktLaeuft());
    a = p.takt({}, w, &lauf);
    EXPECT_EQ(a.spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR1, QStringLiteral("OK")}}));
    EXPECT_TRUE(a.schliessen);
    EXPECT_TRUE(a.weiter);
    EXPECT_EQ(p.dauer(), 3);

    // Durations are rounded; none closes the dialog with its message and writes nothing.
    for (const auto& [spalte, dauerMax] : {std::pair{"Dauer: 2.6", 3}, {"Dauer: 0.4", 0}, {"", 0}, {"x", 0}}) {
        lauf.spalten[3] = QString::fromLatin1(spalte);
        Dichtigkeitspruefung q(0, 1.0f);
        a = q.laden(&lauf);
        EXPECT_EQ(q.DauerMax(), dauerMax) << spalte;
        EXPECT_EQ(a.meldung.isEmpty(), dauerMax != 0) << spalte;
        EXPECT_EQ(a.schliessen, dauerMax == 0) << spalte;
        EXPECT_TRUE(a.spalten.isEmpty());
    }
}

// The extremes as window 1 shows them: read with their decimal comma and taken back to mbar
// with the psi display, so that 12,5 is not 12 and mpsi are not compared with mbar limits.
// Captions that hold no extremes are no measurement: an empty caption once read as 0 and passed
// limits around 0 while the converter could not be read.
TEST_F(Schrittpruefungen, ConverterLeakVerdictComparesTheShownExtremesInMbar)
{
    const QString nichtOk = text("Msgbox1");
    struct Fall
    {
        const char* name;
        const char *unten, *oben; // columns 4 and 5
        const char *ATU, *AtO;    // captions of window 1
        float faktor;
        QString urteil;
        const char* grund = nullptr; // key of the no-measurement reason; none: no message
    };
    const Fall faelle[] = {
        {"both limits empty", "", "", "-50,0", "50,0", 1.0f, "OK"},
        {"within the limits", "min: -13", "max: 12.5", "-12,5", "12,5", 1.0f, "OK"},
        {"the limits themselves pass", "min: -12.5", "max: 12.5", "-12,5", "12,5", 1.0f, "OK"},
        {"maximum 12,5 above 12.4", "min: -13", "max: 12.4", "-12,5", "12,5", 1.0f, nichtOk},
        {"minimum -12,5 below -12.4", "min: -12.4", "", "-12,5", "0,0", 1.0f, nichtOk},
        {"an empty lower limit is skipped", " ", "max: 20", "-99,0", "0,0", 1.0f, "OK"},
        {"a measured 0,0 within limits around 0", "min: -1", "max: 1", "0,0", "0,0", 1.0f, "OK"},
        {"psi display: 181,3 mpsi is 12.5 mbar", "min: -13", "max: 13", "-181,3", "181,3", 14.5038f, "OK"},
        {"psi display: 195,8 mpsi is 13.5 mbar", "min: -14", "max: 13", "-181,3", "195,8", 14.5038f, nichtOk},
        {"no captions within limits around 0", "min: -1", "max: 1", "", "", 1.0f, nichtOk, "m_Bartest_OhneExtreme"},
        {"no captions and no limits", "", "", " ", "", 1.0f, nichtOk, "m_Bartest_OhneExtreme"},
        {"only the maximum shown", "min: -1", "max: 1", "", "0,0", 1.0f, nichtOk, "m_Bartest_OhneExtreme"},
        {"captions that are no number", "min: -1", "max: 1", "-", "n/a", 1.0f, nichtOk, "m_Bartest_OhneExtreme"},
        {"extremes at their start values", "", "", "9999,0", "-9999,0", 1.0f, nichtOk, "m_Bartest_Startwerte"},
        {"start values in mpsi", "", "", "145023,5", "-145023,5", 14.5038f, nichtOk, "m_Bartest_Startwerte"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        lauf.spalten[3] = QStringLiteral("Dauer: 1");
        lauf.spalten[4] = QString::fromLatin1(f.unten);
        lauf.spalten[5] = QString::fromLatin1(f.oben);
        Dichtigkeitspruefung p(0, f.faktor);
        p.laden(&lauf);
        const Fensterwerte w{{}, QString::fromLatin1(f.ATU), QString::fromLatin1(f.AtO), {}};
        const Schrittaktion a = p.takt({}, w, &lauf);
        EXPECT_EQ(a.spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR1, f.urteil}}));
        EXPECT_TRUE(a.schliessen);
        EXPECT_TRUE(a.weiter);
        if (f.grund)
            EXPECT_EQ(a.meldung, text("m_Bartest_KeineMessung") + u' ' + text(f.grund));
        else
            EXPECT_TRUE(a.meldung.isEmpty()) << a.meldung.toStdString();
    }
}

TEST_F(Schrittpruefungen, SerialLeakTestWaitsForReadyThenAsksOnceTheVolumeCame)
{
    Schrittzeiten z;
    z.takt = 1000;
    z.bereitLimit = 3000;
    Schrittzeiten_setzen(z);
    lauf.spalten[3] = QStringLiteral("Dauer: 30");
    Dichtigkeitspruefung p(1, 1.0f);
    EXPECT_EQ(p.laden(&lauf).senden, QByteArray("SV!"));
    EXPECT_EQ(p.zustand(), Dichtigkeitspruefung::Zustand::Vorbereiten);
    // A ready reply split over two reads is still ready.
    EXPECT_TRUE(p.takt("U-RE", {}, &lauf).leer());
    EXPECT_EQ(p.takt("ADY\r", {}, &lauf).senden, QByteArray("SU!"));
    EXPECT_EQ(p.dauer(), 0);
    EXPECT_TRUE(p.takt("U-MEAS 1\r", {}, &lauf).leer());
    EXPECT_EQ(p.hinweis(), text("m_Bartest6") + QStringLiteral(" U-MEAS 1"));
    Schrittaktion a = p.takt("<FAILED>\r", {}, &lauf);
    EXPECT_EQ(a.meldung, text("m_Bartest5"));
    EXPECT_TRUE(p.taktLaeuft()) << "a failure leaves the clock running";
    EXPECT_TRUE(p.takt("VOL=12", {}, &lauf).leer());
    a = p.takt(".34\r", {}, &lauf);
    EXPECT_EQ(p.hinweis(), text("m_Bartest6") + QStringLiteral(" VOL=12.34"));
    EXPECT_EQ(a.frage, text("m_Bartest7"));
    EXPECT_FALSE(p.taktLaeuft());
    EXPECT_EQ(p.dauer(), 4);
    a = p.antwort(false, &lauf);
    // The measured volume goes into the step beside the operator's verdict.
    EXPECT_EQ(a.spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR2, QStringLiteral("Vol.=12,34 [ccm]")},
                                                      {Pruefung::kR1, text("Msgbox1")}}));
    EXPECT_TRUE(a.schliessen && a.weiter);

    // A "VOL=" reply without a number measured no volume: the verdict alone.
    Dichtigkeitspruefung v(1, 1.0f);
    v.laden(&lauf);
    v.takt("U-READY\r", {}, &lauf);
    EXPECT_EQ(v.takt("VOL=\r", {}, &lauf).frage, text("m_Bartest7"));
    EXPECT_EQ(v.antwort(true, &lauf).spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR1, QStringLiteral("OK")}}));

    // No ready within the limit: the message, closed, nothing written.
    Dichtigkeitspruefung q(1, 1.0f);
    q.laden(&lauf);
    EXPECT_TRUE(q.takt("PREPAR\r", {}, &lauf).leer());
    EXPECT_TRUE(q.takt({}, {}, &lauf).leer());
    a = q.takt({}, {}, &lauf);
    EXPECT_EQ(a.meldung, text("m_Bartest2"));
    EXPECT_TRUE(a.schliessen);
    EXPECT_TRUE(a.spalten.isEmpty());
    EXPECT_FALSE(a.weiter);
    Schrittzeiten_setzen({});
}

TEST_F(Schrittpruefungen, FlowTestAsksWithTheStepsValueOrRecordsACancel)
{
    lauf.spalten[3] = QStringLiteral("Dauer: 2");
    lauf.spalten[4] = QStringLiteral("Flow: 150");
    Durchsatzpruefung p;
    EXPECT_TRUE(p.takt(&lauf).leer()) << "the clock starts at the prompt";
    EXPECT_EQ(p.dauer(), 0);
    p.startKlick();
    EXPECT_TRUE(p.takt(&lauf).leer());
    Schrittaktion a = p.takt(&lauf);
    EXPECT_EQ(a.frage, text("FlowTest_Msgbox1") + QStringLiteral(" Flow: 150! ") + text("FlowTest_Msgbox1a"));
    EXPECT_FALSE(p.taktLaeuft());
    a = p.antwort(true);
    EXPECT_EQ(a.spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR1, QStringLiteral("OK")}}));
    EXPECT_TRUE(a.weiter && a.schliessen);

    Durchsatzpruefung q;
    a = q.abbrechen();
    EXPECT_EQ(a.spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR1, text("Msgbox1")}}));
    EXPECT_TRUE(a.weiter && a.schliessen);
}

TEST_F(Schrittpruefungen, VacuumTestReadyComesBeforeTheResultAndTheCountdownStopsAtZero)
{
    Schrittzeiten z;
    z.countdown = 2;
    Schrittzeiten_setzen(z);
    lauf.spalten[4] = QStringLiteral("Limit: 5");
    Unterdruckpruefung p;
    EXPECT_TRUE(p.laden(0.5).meldung.isEmpty());
    Schrittaktion a = p.knopfKlick();
    EXPECT_EQ(a.meldung, text("frm_Sondermessungen1"));
    EXPECT_EQ(a.senden, QByteArray("SV!"));
    EXPECT_FALSE(p.knopfAn());
    EXPECT_FALSE(p.kalibrierAn());
    // Ready and a volume in one read: ready only.
    EXPECT_TRUE(p.takt("U-READY\rVOL=3\r", &lauf).leer());
    EXPECT_EQ(p.zustand(), Unterdruckpruefung::Zustand::Bereit);
    EXPECT_EQ(p.status(), text("frm_Sondermessungen5"));
    EXPECT_EQ(p.knopfSchluessel(), QStringLiteral("Sondermess_Durchfuehren"));
    EXPECT_TRUE(p.knopfAn());
    EXPECT_FALSE(p.kalibrierAn());
    EXPECT_EQ(p.knopfKlick().senden, QByteArray("SU!"));
    EXPECT_EQ(p.zaehler(), QStringLiteral("2 s"));
    for (const char* zaehler : {"1 s", "0 s", "0 s"}) {
        EXPECT_TRUE(p.takt({}, &lauf).leer());
        EXPECT_EQ(p.zaehler(), QString::fromLatin1(zaehler));
    }
    a = p.takt("VOL=5.5\r", &lauf);
    EXPECT_EQ(p.status(), text("frm_Sondermessungen8") + QStringLiteral(" 5,00 ccm"));
    EXPECT_EQ(a.spalten, (Pruefungslauf::Spaltenwerte{{Pruefung::kR2, QStringLiteral("Vol.=5,00 [ccm]")},
                                                      {Pruefung::kR1, text("Msgbox2")}}));
    EXPECT_TRUE(a.schliessen && a.weiter);
    EXPECT_EQ(p.zaehler(), QString());

    // Without a stored offset only a calibration run is possible; its answer Yes stores the raw
    // volume and measuring is possible from then on.
    Unterdruckpruefung q;
    EXPECT_EQ(q.laden(std::nullopt).meldung, text("frm_Sondermessungen3"));
    EXPECT_FALSE(q.knopfAn());
    EXPECT_TRUE(q.knopfKlick().leer());
    EXPECT_TRUE(q.kalibrierAn());
    EXPECT_EQ(q.kalibrierKlick().senden, QByteArray("SV!"));
    q.takt("U-READY\r", nullptr);
    EXPECT_EQ(q.status(), text("frm_Sondermessungen4"));
    q.knopfKlick();
    a = q.takt("VOL=1.25\r", nullptr);
    EXPECT_EQ(a.frage, text("Sondermess_Wert_ok"));
    EXPECT_EQ(q.status(), text("frm_Sondermessungen7") + QStringLiteral(" 1,25"));
    a = q.antwort(true);
    EXPECT_EQ(a.kalibrierung, 1.25);
    EXPECT_TRUE(a.spalten.isEmpty());
    EXPECT_FALSE(a.schliessen) << "outside a run the dialog stays";
    EXPECT_TRUE(q.knopfAn());
    EXPECT_FALSE(q.kalibriermodus());
    Schrittzeiten_setzen({});
}

// "VOL=" without a number measured nothing: no volume of 0 ccm (less the offset) that passes,
// and nothing for a calibration run to offer. In a step it ends as a failure does.
TEST_F(Schrittpruefungen, VacuumReplyWithoutANumberIsNoResult)
{
    lauf.spalten[4] = QStringLiteral("Limit: 5");
    struct Fall
    {
        const char* name;
        bool kalibrieren;
        bool imSchritt;
        Pruefungslauf::Spaltenwerte spalten;
    };
    const Fall faelle[] = {
        {"test in a step", false, true, {{Pruefung::kR1, text("Msgbox1")}}},
        {"test from the menu", false, false, {}},
        {"calibration run in a step", true, true, {}},
        {"calibration run from the menu", true, false, {}},
    };
    for (const Fall& f : faelle) {
        for (const QByteArray& antwort : {QByteArray("VOL=\r"), QByteArray("VOL= ccm\r")}) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << antwort.trimmed().constData());
            Unterdruckpruefung p;
            p.laden(12.34);
            if (f.kalibrieren)
                p.kalibrierKlick();
            else
                p.knopfKlick();
            p.takt("U-READY\r", f.imSchritt ? &lauf : nullptr);
            p.knopfKlick();
            const Schrittaktion a = p.takt(antwort, f.imSchritt ? &lauf : nullptr);
            EXPECT_TRUE(a.frage.isEmpty());
            EXPECT_FALSE(a.kalibrierung);
            EXPECT_EQ(a.spalten, f.spalten);
            EXPECT_EQ(a.schliessen, !f.spalten.isEmpty());
            EXPECT_EQ(a.weiter, !f.spalten.isEmpty());
            EXPECT_EQ(p.status(), text("Sondermess_kein_Volumen"));
            EXPECT_EQ(p.zustand(), Unterdruckpruefung::Zustand::Leerlauf);
            EXPECT_FALSE(p.kalibriermodus());
            EXPECT_EQ(p.kalibrierung(), 12.34);
            EXPECT_TRUE(p.zaehler().isEmpty());
        }
    }
}

// A calibration run inside a step is no result of the step: neither its volume nor a failure is
// written, the dialog stays idle and the run stays on the step; the real test then writes.
TEST_F(Schrittpruefungen, VacuumCalibrationInAStepWritesNothing)
{
    lauf.spalten[4] = QStringLiteral("Limit: 5");
    struct Fall
    {
        const char* name;
        QByteArray antwort;
        std::optional<bool> frage; // the answer to "is the value right?"; none: no question
    };
    const Fall faelle[] = {
        {"volume, Yes", "VOL=3.25\r", true},
        {"volume, No", "VOL=3.25\r", false},
        {"failure", "<FAILED>\r", std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Unterdruckpruefung p;
        p.laden(1.0);
        p.kalibrierKlick();
        p.takt("U-READY\r", &lauf);
        p.knopfKlick();
        Schrittaktion a = p.takt(f.antwort, &lauf);
        EXPECT_EQ(!a.frage.isEmpty(), f.frage.has_value());
        if (f.frage)
            a = p.antwort(*f.frage);
        EXPECT_TRUE(a.spalten.isEmpty());
        EXPECT_FALSE(a.schliessen);
        EXPECT_FALSE(a.weiter);
        EXPECT_EQ(p.zustand(), Unterdruckpruefung::Zustand::Leerlauf);
        EXPECT_TRUE(p.knopfAn());
        EXPECT_EQ(p.kalibrierung(), f.frage.value_or(false) ? 3.25 : 1.0);

        // The measuring run that follows is the step's result.
        p.knopfKlick();
        p.takt("U-READY\r", &lauf);
        p.knopfKlick();
        a = p.takt("VOL=6.25\r", &lauf);
        const QString vol = Format(6.25 - *p.kalibrierung(), QStringLiteral("#0.00"));
        EXPECT_EQ(a.spalten.value(0), (QPair<int, QString>{Pruefung::kR2, QStringLiteral("Vol.=") + vol + QStringLiteral(" [ccm]")}));
        EXPECT_TRUE(a.schliessen && a.weiter);
    }
}

} // namespace
