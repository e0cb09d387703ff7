/*
 * Draws a clock face of 60 chords with one hand on a fixed-size drawing surface, measured in twips
 * from the centre of its scale. Uhr_eins_weiter draws the current angle and then steps it, and a
 * resize redraws the angle that was last drawn.
 */
#include "exchange/Uhr.h"

#include "core/Twips.h"

#include <QResizeEvent>

#include <cmath>

namespace {

constexpr double kPi = 3.1415927;
constexpr double kZeigerlaenge = 240; // twips
constexpr double kRadius = 285;       // twips: the face around the hand
constexpr int kGroesse = 660;         // twips, width and height

} // namespace

Uhr::Uhr(QWidget* parent)
    : Zeichenflaeche(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedSize(Twips::px(kGroesse), Twips::px(kGroesse));
    setBackColor(palette().color(QPalette::Window));
    setDrawWidth(2);
    // The new clock already shows its hand at 0 degrees, pointing right.
    zeichnen(0);
}

QPointF Uhr::zeigerspitze(int winkel)
{
    // With y growing downwards, 90 degrees gives (0, 240), straight down, so rising angles turn
    // the hand clockwise.
    const double rad = winkel * kPi / 180.0;
    return {kZeigerlaenge * std::cos(rad), kZeigerlaenge * std::sin(rad)};
}

void Uhr::Uhr_eins_weiter()
{
    zeichnen(m_winkel);
    m_winkel += 6;
    // After the 60th call has drawn 354 degrees, the angle wraps to 0.
    if (m_winkel >= 360)
        m_winkel = 0;
}

void Uhr::zeichnen(int winkel)
{
    m_gezeichnet = winkel;
    Cls();
    const double mx = ScaleLeft() + ScaleWidth() / 2;
    const double my = ScaleTop() + ScaleHeight() / 2;
    // The face: a circle of 60 chords, one per step of the hand.
    const QColor rand(0x40, 0x40, 0x40);
    for (int i = 0; i < 60; ++i) {
        const double a1 = i * 6 * kPi / 180.0;
        const double a2 = (i + 1) * 6 * kPi / 180.0;
        Line(mx + kRadius * std::cos(a1), my + kRadius * std::sin(a1), mx + kRadius * std::cos(a2),
             my + kRadius * std::sin(a2), rand);
    }
    const QPointF s = zeigerspitze(winkel);
    Line(mx, my, mx + s.x(), my + s.y(), QColor(0x00, 0x00, 0x80));
}

void Uhr::resizeEvent(QResizeEvent* e)
{
    Zeichenflaeche::resizeEvent(e);
    // Uses m_gezeichnet, not m_winkel, because m_winkel already stands one step ahead of the hand
    // on the face.
    zeichnen(m_gezeichnet);
}
