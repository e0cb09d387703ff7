#pragma once

#include <QColor>
#include <QString>

// What the chart code draws on: a surface with a user scale (x from 0 at the left to
// ScaleWidth, y from 0 at the top to ScaleHeight). The charts of the windows, the report's
// curve boxes and the long-term and pressure-course charts draw grids, limit lines and curves
// through it, whatever surface holds the drawing.
class Zeichenziel
{
public:
    virtual ~Zeichenziel() = default;

    /// Clears the surface to its background.
    virtual void Cls() = 0;
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    /// Pen width in pixels for the lines drawn from now on (at least 1).
    virtual void setDrawWidth(int px) = 0;
    /// A line from (x1, y1) to (x2, y2), including both end points.
    virtual void Line(double x1, double y1, double x2, double y2, const QColor& farbe) = 0;
    /// Text with its top left corner at (x, y).
    virtual void Text(double x, double y, const QString& text) = 0;

protected:
    Zeichenziel() = default;
    Zeichenziel(const Zeichenziel&) = default;
    Zeichenziel& operator=(const Zeichenziel&) = default;
};
