#pragma once

#include "core/Zeichenflaeche.h"

// The waiting clock of the transfer windows: a round face (Shape1) and a hand (Zeiger) that
// advances 6 degrees a step, clockwise, one turn in 60 steps.
class Uhr : public Zeichenflaeche
{
    Q_OBJECT
public:
    explicit Uhr(QWidget* parent = nullptr);

    /// Draws the hand at the current angle, then advances the angle by 6 degrees (360 gives 0).
    void Uhr_eins_weiter();
    /// The angle at which the next step draws the hand, whole degrees 0..354.
    int winkel() const { return m_winkel; }
    /// End point of the hand at an angle, in twips from the face's centre (240 twips long;
    /// 0 degrees points right, y grows downwards).
    static QPointF zeigerspitze(int winkel);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void zeichnen(int winkel);

    int m_winkel = 0;
    int m_gezeichnet = 0; // angle of the hand on the face
};
