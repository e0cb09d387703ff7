// The verdict of the sheet's pressure tests without a window: the build-up's status line, the
// hold's start value against the test pressure, the measured change and the reasons that leave
// only "failed".
#include "ppe/Atemschutzpruefung.h"

#include "core/Globals.h"
#include "core/Sprache.h"
#include "support/TestHome.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Atemschutzpruefung::Druckhaltung;

/// One tick of the live display: the channel's value and whether the bench measured it then.
struct Takt
{
    float wert;
    bool gemessen = true;
};

struct Fall
{
    const char* name;
    const char* einheit;
    bool drittkanal;
    Druckhaltung::Vorgaben vorgaben;
    std::vector<Takt> aufbau; // ticks while the pressure is built up
    const char* aufbauText;   // the status line when the lock is closed
    bool angezeigt;           // the display shows a value when the lock is closed
    std::vector<Takt> halten; // ticks of the hold
    bool kanalAn;
    bool psi;                 // the program shows psi
    bool bestanden;
    const char* zeile;        // the status line of the verdict, without its reason
    const char* grund;        // key of the reason; nullptr: none
};

const char* const kAufbau = "Prüfdruck wird aufgebaut";
const char* const kErreicht = "Prüfdruck erreicht";
const char* const kManuell = "Manuell den Prüfdruck einstellen";
const Druckhaltung::Vorgaben kUnterdruck{-10.0, 1, 60};
const Druckhaltung::Vorgaben kUeberdruck{10.0, 1, 60};
const Druckhaltung::Vorgaben kMano{300, 10, 60};

const Fall kFaelle[] = {
    {"never reached", "mbar", false, kUnterdruck, {{-5.0f}, {-9.9f}}, kAufbau, true, {{-9.9f}}, true, false, false,
     "Start: -9,9  Ende: -9,9  Erg: 0,0mbar in 60 s", "Druckpruefung_nicht_erreicht"},
    // The pressure reached -10,2 and fell back to 0,0 before the lock was closed: the hold
    // lost nothing more, and measured nothing at the test pressure.
    {"reached, then lost before the lock", "mbar", false, kUnterdruck, {{-10.2f}, {-4.0f}, {0.0f}}, kAufbau, true,
     {{0.0f}}, true, false, false, "Start: 0  Ende: 0,0  Erg: 0,0mbar in 60 s", "Druckpruefung_nicht_erreicht"},
    {"reached at the lock and tight", "mbar", false, kUnterdruck, {{-9.0f}, {-10.2f}}, kErreicht, true,
     {{-10.2f}, {-10.1f}}, true, false, true, "Start: -10,2  Ende: -10,1  Erg: 0,1mbar in 60 s", nullptr},
    {"reached and tight, psi shown", "mbar", false, kUnterdruck, {{-9.0f}, {-10.2f}}, kErreicht, true,
     {{-10.2f}, {-10.1f}}, true, true, true, "Start: -10,2  Ende: -10,1  Erg: 0,1mbar in 60 s", nullptr},
    {"reached and leaking", "mbar", false, kUnterdruck, {{-10.6f}}, kErreicht, true, {{-9.8f}, {-9.0f}}, true, false,
     false, "Start: -10,6  Ende: -9,0  Erg: 1,6mbar in 60 s", nullptr},
    {"over-pressure, a drop equal to the limit", "mbar", false, kUeberdruck, {{10.5f}}, kErreicht, true, {{9.5f}}, true,
     false, true, "Start: 10,5  Ende: 9,5  Erg: 1,0mbar in 60 s", nullptr},
    // A switched-off channel gives 0 without measuring.
    {"channel off", "mbar", false, kUnterdruck, {{0.0f, false}}, kAufbau, true, {{0.0f, false}}, false, false, false,
     "Start: 0  Ende: 0,0  Erg: 0,0mbar in 60 s", "Druckpruefung_Kanal_aus"},
    // The electronics fell silent at the lock: the display keeps its last value.
    {"no value during the hold", "mbar", false, kUnterdruck, {{-10.3f}}, kErreicht, true, {{-10.3f, false}}, true,
     false, false, "Start: -10,3  Ende: -10,3  Erg: 0,0mbar in 60 s", "Druckpruefung_kein_Messwert"},
    {"lock closed while the display shows no value", "mbar", false, kUnterdruck, {{-10.3f}}, kErreicht, false,
     {{-10.3f}}, true, false, false, "Start: ---  Ende: -10,3  Erg: ---mbar in 60 s", "Druckpruefung_kein_Startwert"},
    {"manometer at 300,4", "bar", true, kMano, {{290.0f}, {300.4f}}, kErreicht, true, {{298.0f}}, true, false, true,
     "Start: 300,4  Ende: 298,0  Erg: 2,4bar in 60 s", nullptr},
    {"manometer at 301", "bar", true, kMano, {{301.0f}}, kErreicht, true, {{301.0f}}, true, false, true,
     "Start: 301  Ende: 301,0  Erg: 0,0bar in 60 s", nullptr},
    {"manometer at 299,9", "bar", true, kMano, {{299.9f}}, kManuell, true, {{299.9f}}, true, false, false,
     "Start: 299,9  Ende: 299,9  Erg: 0,0bar in 60 s", "Druckpruefung_nicht_erreicht"},
    {"manometer reached, then lost", "bar", true, kMano, {{300.4f}, {250.0f}}, kManuell, true, {{250.0f}}, true, false,
     false, "Start: 250  Ende: 250,0  Erg: 0,0bar in 60 s", "Druckpruefung_nicht_erreicht"},
};

class DruckhaltungTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        G().cfg.Sprache = QStringLiteral("DE ");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    TestHome home; // its end resets the program's state, the display unit with it
};

TEST_F(DruckhaltungTest, OnlyAHoldStartedAtTheTestPressureAndMeasuredThroughCanPass)
{
    constexpr float kPsi = 14.5038f;
    for (const Fall& f : kFaelle) {
        SCOPED_TRACE(f.name);
        G().cfg.Einheitenfaktor = f.psi ? kPsi : 1.0f;
        Druckhaltung h(QString::fromLatin1(f.einheit), f.drittkanal);
        // The live pressure before the build-up in the display unit, the third channel always
        // in its own.
        const float faktor = f.psi && !f.drittkanal ? kPsi : 1.0f;
        EXPECT_FLOAT_EQ(h.anzeigewert(-10.0f), -10.0f * faktor);

        QStringList texte;
        texte << h.aufbauen(f.vorgaben);
        EXPECT_FLOAT_EQ(h.anzeigewert(-10.0f), -10.0f) << "built up in the dialog's unit";
        for (const Takt& t : f.aufbau) {
            h.wert(t.wert, t.gemessen);
            texte << h.aufbauText();
        }
        EXPECT_EQ(texte.last(), QString::fromUtf8(f.aufbauText)) << texte.join(u'|').toStdString();
        EXPECT_EQ(texte.first(), QString::fromUtf8(f.drittkanal ? kManuell : kAufbau));

        h.halten(f.vorgaben, f.angezeigt);
        EXPECT_EQ(h.startwert().has_value(), f.angezeigt);
        for (const Takt& t : f.halten)
            h.wert(t.wert, t.gemessen);
        const Druckhaltung::Urteil u = h.urteil(f.kanalAn, QStringLiteral("60"));
        EXPECT_EQ(u.bestanden, f.bestanden);
        QString zeile = QString::fromUtf8(f.zeile);
        if (f.grund) {
            ASSERT_FALSE(Sprachtext(QLatin1String(f.grund)).isEmpty());
            zeile += QStringLiteral(" (") + Sprachtext(QLatin1String(f.grund)) + u')';
        }
        EXPECT_EQ(u.zeile, zeile);
        EXPECT_EQ(h.phase(), Druckhaltung::Phase::Ruhe);
    }
}

// Reached is at or beyond the test pressure in its sign, to one decimal as the display shows it.
TEST_F(DruckhaltungTest, ReachedIsAtOrBeyondTheTestPressureToOneDecimal)
{
    struct Fall
    {
        double wert, pruefdruck;
        bool erreicht;
    };
    for (const Fall& f : {Fall{-10.0, -10.0, true}, Fall{-9.96, -10.0, true}, Fall{-9.94, -10.0, false},
                          Fall{-12.0, -10.0, true}, Fall{10.0, 10.0, true}, Fall{9.9, 10.0, false},
                          Fall{300.4, 300, true}, Fall{299.9, 300, false}, Fall{0.0, 0.0, true}}) {
        SCOPED_TRACE(testing::Message() << f.wert << " of " << f.pruefdruck);
        EXPECT_EQ(Druckhaltung::erreicht(f.wert, f.pruefdruck), f.erreicht);
    }
}

} // namespace
