#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// A surface the report's drawing layer draws on: the preview page, the printer, or a recording
// for tests. Every position and length is in twips (1/1440 inch) from the paper's top-left
// corner. A surface keeps a current position, a font, a fore colour and a line width, as the
// old picture boxes and the printer object did.
class Druckflaeche
{
public:
    virtual ~Druckflaeche() = default;

    /// The font of the texts that follow.
    struct Schriftart
    {
        QString name = QStringLiteral("Arial");
        double groesse = 8; // points
        bool fett = false;
        bool kursiv = false;
        bool unterstrichen = false;
    };

    double CurrentX = 0;
    double CurrentY = 0;

    // --- font, colour, line width ---
    void setSchriftname(const QString& n) { m_schrift.name = n; schriftGeaendert(); }
    void setSchriftgroesse(double pt) { m_schrift.groesse = pt; schriftGeaendert(); }
    void setFett(bool an) { m_schrift.fett = an; schriftGeaendert(); }
    void setKursiv(bool an) { m_schrift.kursiv = an; schriftGeaendert(); }
    void setUnterstrichen(bool an) { m_schrift.unterstrichen = an; schriftGeaendert(); }
    const Schriftart& schrift() const { return m_schrift; }
    /// Colour of texts, dots and frames, as an RGB value of the old platform (red in the low byte).
    int32_t ForeColor = 0;
    /// Width in the surface's own pixels (dots on a printer) of the lines drawn next; at least 1.
    int DrawWidth = 1;

    // --- text ---
    /// Width of a text in the current font, twips.
    virtual double TextWidth(const QString& text) const = 0;
    /// Height of one text line in the current font, twips.
    virtual double TextHeight() const = 0;
    /// Draws the text at the current position (its top-left corner) and moves the current
    /// position to the start of the next line: x 0, y one line height lower.
    virtual void Print(const QString& text) = 0;

    // --- graphics ---
    /// A straight line in the given colour and the current line width; the current position
    /// becomes its end point.
    virtual void Line(double x1, double y1, double x2, double y2, int32_t farbe) = 0;
    /// One dot in the fore colour; the current position becomes the dot.
    virtual void PSet(double x, double y) = 0;
    /// Dots in the fore colour at every (1 + i * dx, 1 + j * dy) up to the given width and height
    /// (dx, dy > 0). A surface may leave out dots that fall on a pixel it has set already.
    virtual void Raster(double dx, double dy, double breite, double hoehe) = 0;
    /// Paints a picture at its natural size (15 twips per pixel) with its top-left corner at (x, y).
    virtual void PaintPicture(const QImage& bild, double x, double y) = 0;

    // --- page ---
    /// Size of the drawing area (the preview) or of the paper (the printer), twips.
    virtual void setGroesse(double breite, double hoehe) = 0;
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    /// Clears the page to white and moves the current position to the corner.
    virtual void Cls() = 0;
    /// Ends the document so far: on a printer what was drawn goes out; nullopt when it did,
    /// else the reason why not.
    virtual std::optional<QString> EndDoc() { return std::nullopt; }

protected:
    virtual void schriftGeaendert() {}

private:
    Schriftart m_schrift;
};
