#include "analysis/Analyse.h"

#include "analysis/analyse_fixture.h"
#include "core/Messbilder.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Zeichenflaeche.h"
#include "devices/Umio.h"
#include "measure/Messfensterregister.h"
#include "platform/Clock.h"
#include "platform/SimulatedParallelPort.h"
#include "support/ManualClock.h"
#include "support/simulatorgeraet.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using AnalyseSweep::aufgenommen;

class AnalyseTest : public AnalyseFensterTest
{
protected:
    void SetUp() override
    {
        AnalyseFensterTest::SetUp();
        G().benutzer.BenutzerID = 7;
        G().mess.oskala = -1;
    }

    /// Opens the analysis of window n the way the measurement window's command does.
    static Analyse* analyseOeffnen(int n)
    {
        G().fenster.MessFensterNr = static_cast<int16_t>(n);
        Analyse_anzeigen();
        return qobject_cast<Analyse*>(G().fenster.AnalyseFenster.value(n).data());
    }

    static QColor pixel(const Zeichenflaeche& bild, double x, double y)
    {
        const QImage img = bild.bild();
        const QPoint p = bild.pixel(x, y);
        return img.pixelColor(std::clamp(p.x(), 0, img.width() - 1), std::clamp(p.y(), 0, img.height() - 1));
    }

    Messfenster* liveFenster()
    {
        Neue_Messung_starten(0, 0);
        Messfenster* w1 = G().fenster.MessFenster.value(1);
        if (w1) {
            aufgenommen(*w1);
            w1->Zustand(-1);
        }
        return w1;
    }
};

} // namespace

TEST_F(AnalyseTest, RecordedSweepDrawsMarksLoopAndResults)
{
    Messfenster* w1 = liveFenster();
    ASSERT_TRUE(w1);
    ASSERT_TRUE(G().ablauf.MessFenster_offen);
    w1->Timer2->start();
    G().mess.AtemarbeitErgebnis = QStringLiteral("alt");

    Analyse* a = analyseOeffnen(1);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isVisible());
    // The measurement window's own sweep is now on the 1-ms grid and its live timer is off.
    EXPECT_EQ(w1->sr, 1);
    EXPECT_EQ(w1->imax, 12000);
    Messpuffer gitter;
    w1->Messpuffer_uebergeben(gitter);
    EXPECT_EQ(gitter.ti[500], 500);
    EXPECT_FALSE(w1->Timer2->isActive());

    const AtemarbeitErgebnisse& r = a->ergebnis();
    ASSERT_EQ(r.fehler, AtemarbeitFehler::Keiner);
    ASSERT_EQ(r.marken.size(), 4u);
    EXPECT_EQ(r.marken.front().t, 2411);
    EXPECT_EQ(a->Label10->text(), QStringLiteral("0,50"));
    EXPECT_EQ(a->Label1->text(), QStringLiteral("1,25"));
    EXPECT_EQ(a->Label12->text(), QStringLiteral("1,75"));
    EXPECT_EQ(a->Label12->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(a->Label14->text(), QStringLiteral("0,06"));
    EXPECT_TRUE(a->LblInjektor->isVisibleTo(a));
    EXPECT_EQ(a->LblInjektor->text(), Sprachtext(QStringLiteral("Ana_Injektor")));
    EXPECT_EQ(a->Frame1->title(), Sprachtext(QStringLiteral("Analyse_Frame1")));
    EXPECT_EQ(a->Label7->text(), w1->Label4->text());
    EXPECT_EQ(G().mess.AtemarbeitErgebnis, QStringLiteral("1,75"));
    EXPECT_TRUE(a->Command1->isEnabled());

    // Overview: the first mark is a line in the first cycle's colour from top to bottom.
    const Zeichenflaeche& p1 = *a->Picture1;
    const double xMarke = std::nearbyint(2411.0 / gitter.ti[static_cast<size_t>(w1->t_max)] * p1.ScaleWidth());
    EXPECT_EQ(pixel(p1, xMarke, p1.ScaleHeight() * 0.3), QColor(0, 0, 128));
    // Loop: the cycles lie on top of each other, the last one (colour 4) drawn last. Its
    // inhalation point at 10601 ms (-8 mbar, 30.5 % of the width) is where the pass put it.
    const Zeichenflaeche& p2 = *a->Picture2;
    const auto it = std::find(r.pvt.begin(), r.pvt.end(), 10601);
    ASSERT_NE(it, r.pvt.end());
    const auto i = static_cast<size_t>(it - r.pvt.begin());
    EXPECT_NEAR(r.pvl[i], 0.305, 1e-3); // x is rounded to whole scale units
    EXPECT_EQ(r.pvc[i], static_cast<int32_t>(RGB(128, 0, 0)));
    EXPECT_EQ(pixel(p2, r.pvl[i] * p2.ScaleWidth(), p2.ScaleHeight() * (1.0 - (-8.0 + 10.0) / 20.0)),
              QColor(128, 0, 0));
    // A place inside the loop, away from its lines and the grid, stays white.
    EXPECT_EQ(pixel(p2, p2.ScaleWidth() * 0.3, p2.ScaleHeight() * 0.65), QColor(Qt::white));

    // Window 1 writes its loop picture, complete, under the name that saving renames.
    const QString jpg = Messbild_Pfad(Messbild_Name(7, 1)) + QStringLiteral(".jpg");
    EXPECT_EQ(a->Bildpfad, jpg);
    QImage bild(jpg);
    ASSERT_FALSE(bild.isNull()) << jpg.toStdString();
    EXPECT_EQ(bild.size(), p2.bild().size());

    std::vector<float> pvl;
    std::vector<int32_t> pvc, pvt;
    a->PVLBuffer_uebergeben(pvl, pvc, pvt);
    EXPECT_EQ(pvl, r.pvl);
    EXPECT_EQ(pvt, r.pvt);
    EXPECT_EQ(pvc[1], static_cast<int32_t>(RGB(0, 0, 128)));

    // Cancel closes the analysis; the live window's timer runs again and the next analysis
    // is a new window.
    QPointer<Analyse> zu(a);
    QTest::mouseClick(a->Command1, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_TRUE(w1->Timer2->isActive());
    EXPECT_TRUE(G().fenster.AnalyseFenster.value(1).isNull());
}

TEST_F(AnalyseTest, ClosingAnalysisOfStoredWindowLeavesLiveTimerOff)
{
    Messfenster* w1 = liveFenster();
    ASSERT_TRUE(w1);
    ASSERT_TRUE(Messfenster_oeffnen());
    Messfenster* w2 = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w2);
    aufgenommen(*w2);
    w2->Zustand(3);
    w1->Timer2->stop();

    Analyse* a = analyseOeffnen(2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->lblMDINr->text(), QStringLiteral("2"));
    EXPECT_EQ(a->Label12->text(), QStringLiteral("1,75"));
    // A stored measurement writes no loop picture.
    EXPECT_FALSE(QFile::exists(Messbild_Pfad(Messbild_Name(7, 2)) + QStringLiteral(".jpg")));

    // Activating the analysis makes its window number the active one.
    G().fenster.MessFensterNr = 1;
    a->Form_Activate();
    EXPECT_EQ(G().fenster.MessFensterNr, 2);

    QPointer<Analyse> zu(a);
    ASSERT_TRUE(a->close());
    ASSERT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_FALSE(w1->Timer2->isActive());

    // Opened again it analyses anew in a new window; an imported measurement, not yet stored,
    // writes its loop picture under its own window number.
    w2->Import = -1;
    Analyse* neu = analyseOeffnen(2);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->Label12->text(), QStringLiteral("1,75"));
    EXPECT_TRUE(QFile::exists(Messbild_Pfad(Messbild_Name(7, 2)) + QStringLiteral(".jpg")));
}

TEST_F(AnalyseTest, LoopGridFollowsScaleSettingAndUnits)
{
    struct Fall
    {
        const char* name;
        int16_t oskala;
        float faktor;
        const char* einheit;
        std::vector<double> grau; // heights in display units (mbar or mpsi) with a grid line
        std::vector<double> weiss; // heights without
    };
    // Display scale -10 .. 10 mbar; in psi display -145.038 .. 145.038 mpsi.
    const Fall faelle[] = {
        {"metric grid every 5 mbar", -1, 1.0f, "mbar", {-5, 0, 5}, {-7.5, 2.5}},
        {"no scale: no zero line, no grid", 0, 1.0f, "mbar", {}, {-5, 0, 5}},
        {"psi grid every 50 mpsi", -1, 14.5038f, "mpsi", {-100, -50, 0, 50}, {-72.5}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(Messfenster_oeffnen());
        const int n = G().fenster.MessFensterAnzahl;
        Messfenster* w = G().fenster.MessFenster.value(n);
        ASSERT_TRUE(w);
        aufgenommen(*w);
        // After the window's load, which reads the settings file.
        G().mess.oskala = f.oskala;
        G().cfg.Einheitenfaktor = f.faktor;
        w->Label4->setText(QString::fromLatin1(f.einheit));
        Analyse* a = analyseOeffnen(n);
        ASSERT_TRUE(a);
        const Zeichenflaeche& p2 = *a->Picture2;
        const double unten = -10.0 * f.faktor;
        const double oben = 10.0 * f.faktor;
        // Right of the loop (which ends at 80.5 % of the width).
        const double x = p2.ScaleWidth() * 0.95;
        auto y = [&](double k) { return p2.ScaleHeight() - (k - unten) / (oben - unten) * p2.ScaleHeight(); };
        for (double k : f.grau)
            EXPECT_EQ(pixel(p2, x, y(k)), QColor(128, 128, 128)) << k;
        for (double k : f.weiss)
            EXPECT_EQ(pixel(p2, x, y(k)), QColor(Qt::white)) << k;
        // The overview always has its zero line.
        const Zeichenflaeche& p1 = *a->Picture1;
        EXPECT_EQ(pixel(p1, p1.ScaleWidth() * 0.99, p1.ScaleHeight() / 2), QColor(128, 128, 128));
    }
}

TEST_F(AnalyseTest, TooShortSweepIsRefusedWithAMessage)
{
    ASSERT_TRUE(Messfenster_oeffnen());
    Messfenster* w2 = G().fenster.MessFenster.value(2);
    ASSERT_TRUE(w2);
    // 300 ms: the step rounds to 0 samples.
    Messpuffer p;
    p.dimensionieren(310);
    for (int32_t i = 1; i <= 300; ++i)
        p.ti[i] = i - 1;
    w2->Messpuffer_uebernehmen(p);
    w2->t_max = 300;
    w2->imax = 310;
    w2->iv = 301;
    w2->Zustand(3);
    G().mess.AtemarbeitErgebnis = QStringLiteral("1,23");
    Dialoge::leeren();

    Analyse* a = analyseOeffnen(2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ergebnis().fehler, AtemarbeitFehler::SchrittNull);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Ana_Zu_kurz"))});
    EXPECT_TRUE(G().mess.AtemarbeitErgebnis.isEmpty());
    EXPECT_TRUE(a->Label12->text().isEmpty());
    EXPECT_TRUE(a->Command1->isEnabled());
}

// The program's clock steps 1 ms at every reading, so that the waits and the sweep pass at once;
// the simulated converter looks at it without stepping it, so that reading a channel bit by bit
// costs no time on the breathing curve.
class Programmuhr final : public Clock
{
public:
    int64_t ms() const override { return m_ms += 1; }
    int64_t stand() const { return m_ms; }

private:
    mutable int64_t m_ms = 1000000;
};

class Wandleruhr final : public Clock
{
public:
    explicit Wandleruhr(const Programmuhr& u) : m_u(u) {}
    int64_t ms() const override { return m_u.stand(); }

private:
    const Programmuhr& m_u;
};

// The converter simulation closed its drive-position switch at the end of each whole cycle, half
// a cycle away from where a drive puts it (the end of inhalation): a drive-position sweep then
// started at an exhalation, and its analysis gave 0.00 J/l for every half. The same simulated
// curve recorded on a bench without the drive-position channel (breathing pressure only) is the
// reference.
TEST_F(AnalyseTest, SimulatedDrivePositionSweepGivesThePressureOnlyWork)
{
    Programmuhr uhr;
    Wandleruhr wandleruhr(uhr);
    UhrTausch tausch(&uhr);
    struct PortWeg
    {
        ~PortWeg() { Umio::setPort(nullptr); }
    } portWeg;
    Simulatorgeraet_einsetzen();
    sql(QStringLiteral("INSERT INTO Baenke (bankid, bankbez) VALUES (2, 'Talvex Bench 1'), (3, 'Wandlerbank')"));

    struct Fall
    {
        const char* name;
        int bankid;
        const char* vInfo;
    };
    const Fall faelle[] = {{"breathing pressure only", 3, ""}, {"drive position", 2, "CDPos."}};
    std::optional<float> gesamt[2];
    for (size_t i = 0; i < 2; ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(f.name);
        Umio::setPort(std::make_unique<SimulatedParallelPort>(wandleruhr, 10));
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n")
                             .replace(QStringLiteral("BankID=2"), QStringLiteral("BankID=%1").arg(f.bankid)));
        G().cfg.Banktyp = 0;
        G().cfg.BankID = static_cast<int16_t>(f.bankid);
        Neue_Messung_starten(0, 0);
        Messfenster* w1 = G().fenster.MessFenster.value(1);
        ASSERT_TRUE(w1);
        ASSERT_EQ(w1->vInfo, QLatin1String(f.vInfo));
        QTest::mouseClick(w1->pause, Qt::LeftButton);
        ASSERT_GT(w1->t_max, 1000);
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();

        Analyse* a = analyseOeffnen(1);
        ASSERT_TRUE(a);
        const AtemarbeitErgebnisse& r = a->ergebnis();
        ASSERT_EQ(r.fehler, AtemarbeitFehler::Keiner);
        ASSERT_TRUE(r.gesamt) << a->Label12->text().toStdString();
        EXPECT_GE(r.marken.size(), 3u);
        gesamt[i] = r.gesamt;

        delete a;
        G().ablauf.MessFenster_offen = 0;
        delete w1;
    }
    ASSERT_TRUE(gesamt[0] && gesamt[1]);
    EXPECT_GT(*gesamt[0], 0.3f);
    EXPECT_NEAR(*gesamt[1], *gesamt[0], 0.05f);
}

TEST(Messbilder, UserAndWindowNumberAreSeparated)
{
    EXPECT_EQ(Messbild_Name(7, 1), QStringLiteral("Messung7_1"));
    EXPECT_NE(Messbild_Name(1, 11), Messbild_Name(11, 1));
    EXPECT_EQ(Messbild_Name(123456000001.0, 2), QStringLiteral("Messung123456000001_2"));
}
