#include "analysis/Analyse.h"

#include "analysis/analyse_fixture.h"
#include "core/Format.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Zeichenflaeche.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

class ZoomTest : public AnalyseFensterTest
{
protected:
    Analyse* gewoehnlich()
    {
        G().fenster.Langzeitmodus = 0;
        Neue_Messung_starten(0, 0);
        Messfenster* w = G().fenster.MessFenster.value(1);
        if (!w)
            return nullptr;
        AnalyseSweep::aufgenommen(*w);
        w->ergebnisBeschriften(Ergebnisfeld::ATU, -10.0, QStringLiteral("-10"));
        w->ergebnisBeschriften(Ergebnisfeld::AtO, 10.0, QStringLiteral("10"));
        w->Zustand(-1);
        G().fenster.MessFensterNr = 1;
        Analyse_anzeigen();
        return qobject_cast<Analyse*>(G().fenster.AnalyseFenster.value(1).data());
    }

    /// A mouse event on the overview at pixel (x, y) of its inner area.
    static void maus(Analyse* a, QEvent::Type art, int x, int y, Qt::MouseButton knopf, Qt::MouseButtons gehalten)
    {
        const QPoint p = a->Picture1->contentsRect().topLeft() + QPoint(x, y);
        QMouseEvent e(art, p, a->Picture1->mapToGlobal(p), knopf, gehalten, Qt::NoModifier);
        QApplication::sendEvent(a->Picture1, &e);
    }

    static Ansicht ansicht(const Analyse* a) { return a->ansicht(); }
};

} // namespace

TEST_F(ZoomTest, ButtonsZoomAndScrollTheOverviewAndRestoreAFailedView)
{
    Analyse* a = gewoehnlich();
    ASSERT_TRUE(a);
    Messfenster* w = G().fenster.MessFenster.value(1);
    const Ansichtsgrenzen g = a->grenzen();
    const Ansicht voll = Ansicht_voll(g);
    EXPECT_EQ(ansicht(a), voll);
    EXPECT_FALSE(a->HScroll1->isVisibleTo(a));
    for (QPushButton* b : {a->Command2, a->Command3, a->Command4})
        EXPECT_TRUE(b->isEnabled());

    // Zoom in: the middle half; the scroll bar shows and steps a third and a tenth of the view.
    w->Timer2->start();
    QTest::mouseClick(a->Command4, Qt::LeftButton);
    const Ansicht halb = Ansicht_hinein(voll);
    EXPECT_EQ(ansicht(a), halb);
    EXPECT_TRUE(a->HScroll1->isVisibleTo(a));
    const long long breite = std::llround(halb.zeitBis) - std::llround(halb.zeitVon);
    EXPECT_EQ(a->HScroll1->pageStep(), breite / 3);
    EXPECT_EQ(a->HScroll1->singleStep(), breite / 10);
    EXPECT_FALSE(w->Timer2->isActive()); // every redraw stops the live loop
    EXPECT_EQ(a->HScroll1->value(), 0);  // zooming leaves the thumb alone

    // Scrolling keeps the width; past the end the view ends at the last sample.
    a->HScroll1->setValue(2000);
    EXPECT_FLOAT_EQ(ansicht(a).zeitVon, 2000.f);
    EXPECT_FLOAT_EQ(ansicht(a).zeitBis - ansicht(a).zeitVon, halb.zeitBis - halb.zeitVon);
    a->HScroll1->setValue(a->HScroll1->maximum());
    EXPECT_FLOAT_EQ(ansicht(a).zeitBis, voll.zeitBis);
    EXPECT_FLOAT_EQ(ansicht(a).zeitBis - ansicht(a).zeitVon, halb.zeitBis - halb.zeitVon);

    // Zooming in until the view is narrower than one sample says so and keeps the last view.
    Ansicht vorher;
    for (int i = 0; i < 40 && meldungen().isEmpty(); ++i) {
        vorher = ansicht(a);
        QTest::mouseClick(a->Command4, Qt::LeftButton);
    }
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Analyse_Msgbox"))});
    EXPECT_EQ(ansicht(a), vorher);
    EXPECT_EQ(a->zeitVonAlt, vorher.zeitVon);

    // Zoom out doubles; from near the end it overflows into the full view, pressures included.
    QTest::mouseClick(a->Command3, Qt::LeftButton);
    EXPECT_EQ(ansicht(a), Ansicht_heraus(vorher, g));
    for (int i = 0; i < 20 && !(ansicht(a) == voll); ++i)
        QTest::mouseClick(a->Command3, Qt::LeftButton);
    EXPECT_EQ(ansicht(a), voll);
    EXPECT_FALSE(a->HScroll1->isVisibleTo(a));

    // 100 % from a zoomed view: full view, the scroll bar hidden, its opening steps.
    QTest::mouseClick(a->Command4, Qt::LeftButton);
    QTest::mouseClick(a->Command2, Qt::LeftButton);
    EXPECT_EQ(ansicht(a), voll);
    EXPECT_FALSE(a->HScroll1->isVisibleTo(a));
    EXPECT_EQ(a->HScroll1->pageStep(), std::lround(w->t_max / 10.0));
}

TEST_F(ZoomTest, RubberBandZoomsReadOutAndSearchBack)
{
    Analyse* a = gewoehnlich();
    ASSERT_TRUE(a);
    const Ansicht voll = ansicht(a);
    const int breite = a->Picture1->contentsRect().width();

    // A click without moving changes nothing.
    maus(a, QEvent::MouseButtonPress, 100, 20, Qt::LeftButton, Qt::LeftButton);
    maus(a, QEvent::MouseButtonRelease, 100, 20, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ansicht(a), voll);

    // A drag from a quarter to half of the width: that part of the sweep, the thumb at its start.
    maus(a, QEvent::MouseButtonPress, breite / 4, 10, Qt::LeftButton, Qt::LeftButton);
    maus(a, QEvent::MouseMove, breite / 2, 100, Qt::NoButton, Qt::LeftButton);
    maus(a, QEvent::MouseButtonRelease, breite / 2, 100, Qt::LeftButton, Qt::NoButton);
    const Ansicht box = ansicht(a);
    EXPECT_NEAR(box.zeitVon, voll.zeitBis / 4, voll.zeitBis / 100);
    EXPECT_NEAR(box.zeitBis, voll.zeitBis / 2, voll.zeitBis / 100);
    EXPECT_LT(box.druckBis, voll.druckBis);
    EXPECT_EQ(a->HScroll1->value(), std::lround(box.zeitVon));
    EXPECT_TRUE(a->HScroll1->isVisibleTo(a));

    // A drag of a few pixels still gives a box of 200 twips each way.
    maus(a, QEvent::MouseButtonPress, 50, 10, Qt::LeftButton, Qt::LeftButton);
    maus(a, QEvent::MouseMove, 52, 11, Qt::NoButton, Qt::LeftButton);
    maus(a, QEvent::MouseButtonRelease, 52, 11, Qt::LeftButton, Qt::NoButton);
    const double twips = a->Picture1->ScaleWidth();
    EXPECT_NEAR(ansicht(a).zeitBis - ansicht(a).zeitVon, 200.0 / twips * (box.zeitBis - box.zeitVon), 1.0);

    // Read-out under the pointer: time in ms, pressures with two decimals.
    QTest::mouseClick(a->Command2, Qt::LeftButton);
    maus(a, QEvent::MouseMove, breite / 2, 50, Qt::NoButton, Qt::NoButton);
    const double t = 1 + (breite / 2.0) / breite * (voll.zeitBis - 1);
    EXPECT_NEAR(a->Label3->text().toDouble(), t, 20.0);
    const QStringList druecke{QStringLiteral("1,00"), QStringLiteral("-8,00"), QStringLiteral("10,00")};
    EXPECT_TRUE(druecke.contains(a->Label4->text())) << a->Label4->text().toStdString();
    EXPECT_EQ(a->Label5->text(), QStringLiteral("9,50"));

    // Another button: back to where the breathing pressure last fell below zero (605 ms into
    // a cycle); the view stays.
    maus(a, QEvent::MouseButtonPress, breite / 2, 50, Qt::RightButton, Qt::RightButton);
    const int n = a->Label3->text().toInt();
    EXPECT_NEAR(n % 2400, 605, 3);
    EXPECT_LT(n, t);
    EXPECT_TRUE(a->Label4->text().startsWith(QLatin1Char('-')));
    EXPECT_EQ(ansicht(a), voll);
}

// A long-term sweep sampled every 2 ms that stopped 1000 slots before its end: the analysis
// leaves it as recorded, takes every recorded sample, scales to the last recorded time (slot
// imax - 100 holds none) and reads out milliseconds.
TEST_F(ZoomTest, LongTermAnalysisKeepsTheSweepAndZoomsInSlots)
{
    // Until the long-term measurement window exists, a measurement window stands in as long-term window 1.
    Messfenster* w = new Messung;
    G().fenster.LzMessFenster[1] = w;
    G().fenster.LzMessFenster_offen = -1;
    w->nummerSetzen(1);
    w->ergebnisBeschriften(Ergebnisfeld::ATU, -10.0, QStringLiteral("-10"));
    w->ergebnisBeschriften(Ergebnisfeld::AtO, 10.0, QStringLiteral("10"));
    Messpuffer p;
    p.dimensionieren(6010);
    for (int32_t k = 1; k <= 5000; ++k) {
        const int32_t zeit = 2 * k;
        const int32_t phase = zeit % 2400;
        p.ti[static_cast<size_t>(k)] = zeit;
        p.a[static_cast<size_t>(k)] = phase < 605 ? 1.f : phase < 1205 ? -8.f : 10.f;
        p.b[static_cast<size_t>(k)] = 9.5f;
    }
    w->Messpuffer_uebernehmen(p);
    w->t_max = 5000;
    w->imax = 6000;
    w->iv = 12000;
    w->sr = 2;
    w->tiv = 2400;
    w->samin = -10;
    w->samax = 10;
    w->vInfo.clear();
    w->Timer2->start();

    G().fenster.LzMessFensterNr = 1;
    LzAnalyse_anzeigen();
    auto* a = qobject_cast<frmLzAnalyse*>(G().fenster.LzAnalyseFenster.value(1).data());
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->langzeit());
    EXPECT_TRUE(G().fenster.AnalyseFenster.value(1).isNull());
    Messpuffer danach;
    w->Messpuffer_uebergeben(danach);
    EXPECT_EQ(danach, p); // not resampled
    EXPECT_EQ(w->sr, 2);
    EXPECT_FALSE(w->Timer2->isActive());
    EXPECT_EQ(a->ergebnis().Schritt, 1); // every recorded sample
    EXPECT_EQ(a->ergebnis().fehler, AtemarbeitFehler::Keiner);
    EXPECT_EQ(a->ergebnis().marken.size(), 3u); // the fall at 605 ms comes too early for a mark
    EXPECT_FALSE(a->Label12->text().isEmpty());
    EXPECT_EQ(a->HScroll1->maximum(), 6000);
    EXPECT_EQ(a->HScroll1->pageStep(), 600);
    EXPECT_EQ(a->HScroll1->singleStep(), 120);
    EXPECT_EQ(ansicht(a).zeitBis, 6000.f);
    // The trace reaches the right edge at the last recorded sample.
    const QImage bild = a->Picture1->bild();
    bool rechts = false;
    for (int y = 0; y < bild.height(); ++y)
        rechts = rechts || bild.pixelColor(bild.width() - 2, y) != a->Picture1->BackColor();
    EXPECT_TRUE(rechts);

    QTest::mouseClick(a->Command4, Qt::LeftButton);
    EXPECT_EQ(ansicht(a), Ansicht_hinein(Ansicht_voll(a->grenzen())));
    // Slot 2000 was recorded at 4000 ms: the read-out shows that.
    const Ansicht v = ansicht(a);
    const int breite = a->Picture1->contentsRect().width();
    const double x = (2000 - v.zeitVon) / (v.zeitBis - v.zeitVon) * breite;
    maus(a, QEvent::MouseMove, static_cast<int>(std::lround(x)), 20, Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(a->Label3->text().toInt(), 4000, 30);
    QTest::mouseClick(a->Command2, Qt::LeftButton);
    EXPECT_EQ(ansicht(a).zeitBis, 6000.f);
    EXPECT_TRUE(meldungen().isEmpty());

    // A second press of the button brings the same window; closing it restarts the live loop.
    LzAnalyse_anzeigen();
    EXPECT_EQ(G().fenster.LzAnalyseFenster.value(1).data(), a);
    QPointer<frmLzAnalyse> zu(a);
    QTest::mouseClick(a->Command1, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return zu.isNull(); }));
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_TRUE(G().fenster.LzAnalyseFenster.value(1).isNull());
}

// Short long-term sweeps: fewer than 100 slots have no slot imax - 100 to scale to, and 25 slots
// round the small scroll step to 0. Neither may fault; the pass refuses the too-short sweep.
TEST_F(ZoomTest, ShortLongTermSweepsOpenWithoutFault)
{
    for (const int32_t imax : {25, 99}) {
        SCOPED_TRACE(imax);
        Dialoge::leeren();
        Messfenster* w = new Messung;
        G().fenster.LzMessFenster[1] = w;
        w->nummerSetzen(1);
        Messpuffer p;
        p.dimensionieren(imax + 10);
        for (int32_t k = 1; k <= imax; ++k)
            p.ti[static_cast<size_t>(k)] = 2 * k;
        w->Messpuffer_uebernehmen(p);
        w->t_max = imax;
        w->imax = imax;
        w->sr = 1;
        G().fenster.LzMessFensterNr = 1;
        LzAnalyse_anzeigen();
        auto* a = qobject_cast<frmLzAnalyse*>(G().fenster.LzAnalyseFenster.value(1).data());
        ASSERT_TRUE(a);
        EXPECT_GE(a->HScroll1->singleStep(), 1);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Ana_Zu_kurz"))});
        QTest::mouseClick(a->Command4, Qt::LeftButton); // nothing analysed: nothing to zoom
        delete a;
        delete w;
    }
}
