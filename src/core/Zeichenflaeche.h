#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QString>

#include "core/Zeichenziel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// A drawing surface for charts: the picture box of the old windows with its user scale and its
// persistent drawing.
//
// Coordinates are scale units. Unless Scale() fixed a user scale, the scale is twips of the
// inner area (15 per pixel; left 0, top 0, width and height follow the widget's size), so a
// chart drawn in twips keeps its pixel places when the widget grows. With a user scale the
// same left/top/width/height are stretched over whatever size the widget has.
//
// Everything drawn lands on a persistent image that paint events only copy, and is also kept
// as a list of commands since the last Cls(). When the widget's size changes, the image is
// drawn anew from that list at the new size, so a chart survives repaint and resize without
// its owner's help. An owner that prefers to draw itself from its own data (for a new grid at
// the new size) does so in its resize handler: Cls() and draw again.
//
// Pixel positions are the scale position rounded to the nearest pixel, so a test can probe a
// pixel at a computed place: pixel x = round((x - ScaleLeft) / ScaleWidth * inner width).
class Zeichenflaeche : public QFrame, public Zeichenziel
{
    Q_OBJECT
public:
    /// A white surface with a thin box border, scale in twips.
    explicit Zeichenflaeche(QWidget* parent = nullptr);
    ~Zeichenflaeche() override;

    // --- scale ---
    /// Fixes a user scale: the inner area runs from left to left + width and from top to
    /// top + height (a negative height turns the y axis upwards). width or height 0 is refused.
    void Scale(double left, double top, double width, double height);
    /// Back to the twips scale that follows the widget's size.
    void ScaleTwips();
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    /// Width and height of a text in the current font, in scale units.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text = QStringLiteral("Ag")) const;
    /// The pixel of the inner area (image coordinates) that a scale point lands on.
    QPoint pixel(double x, double y) const;

    // --- pen, colours, font ---
    /// Pen width in pixels for the lines drawn from now on (at least 1).
    void setDrawWidth(int px) override;
    int DrawWidth() const { return m_breite; }
    /// Colour of lines, points and text that are drawn without a colour of their own.
    void setForeColor(const QColor& c) { m_vorne = c; }
    QColor ForeColor() const { return m_vorne; }
    /// Background that Cls() fills the surface with.
    void setBackColor(const QColor& c);
    QColor BackColor() const { return m_hinten; }
    /// Font of Print() from now on.
    void setSchrift(const QFont& f);

    // --- drawing ---
    /// Clears the surface to the background, forgets what was drawn, and sets CurrentX/Y to
    /// the scale's left top.
    void Cls() override;
    /// A line from (x1, y1) to (x2, y2) in the fore colour, including both end points.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, const QColor& farbe) override;
    /// A rectangle between two corners; filled or as an outline.
    void Box(double x1, double y1, double x2, double y2, const QColor& farbe, bool gefuellt);
    /// One point.
    void PSet(double x, double y, const QColor& farbe);
    /// Text with its top left corner at (CurrentX, CurrentY); then CurrentY moves one line down
    /// and CurrentX back to ScaleLeft, as the old Print did.
    void Print(const QString& text);
    /// Print at (x, y).
    void Text(double x, double y, const QString& text) override;
    double CurrentX = 0;
    double CurrentY = 0;

    /// The drawing as it stands, inner area only (for pictures, reports and tests).
    QImage bild() const;
    /// Number of commands kept for the redraw at a new size.
    std::size_t befehlsanzahl() const { return m_befehle.size(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Befehl
    {
        enum class Art : unsigned char { Linie, Rechteck, Flaeche, Punkt, Text };
        Art art;
        unsigned char breite;
        QRgb farbe;
        double x1, y1, x2, y2;
        int text = -1; // index into m_texte
        int schrift = -1; // index into m_schriften
    };

    QSize innenPixel() const;
    QPointF nachPixel(double x, double y) const;
    void bildPassend() const;
    QPainter& maler() const;
    void malerBeenden() const;
    void ausfuehren(QPainter& p, const Befehl& b, QPoint a, QPoint e) const;
    qreal pixelVerhaeltnis() const;
    void merken(const Befehl& b);
    void aktualisieren(const QRect& bereich);

    bool m_benutzerskala = false;
    double m_links = 0, m_oben = 0, m_breiteSkala = 1, m_hoeheSkala = 1;
    int m_breite = 1;
    QColor m_vorne = Qt::black;
    QColor m_hinten = Qt::white;

    std::vector<Befehl> m_befehle;
    std::vector<QString> m_texte;
    std::vector<QFont> m_schriften;
    // Past this many commands the list is dropped: a resize then keeps the image as it is.
    static constexpr std::size_t maxBefehle = 500000;
    bool m_listeVollstaendig = true;

    mutable QSize m_groesseGemerkt{-1, -1}; // size and frame the inner size was taken at
    mutable int m_rahmenGemerkt = -1;
    mutable QSize m_innenGemerkt;
    mutable qreal m_dprGemerkt = 1;
    mutable QImage m_bild;
    mutable std::unique_ptr<QPainter> m_maler; // open on m_bild between two paint events
    // What the open painter holds, so that a curve of many segments sets its pen once.
    mutable QRgb m_stiftFarbe = 0;
    mutable int m_stiftBreite = -1;
    // The pixel a 1-pixel line or point painted last, and its colour; cleared by anything else.
    mutable std::optional<QPoint> m_letzterPunkt;
    mutable QRgb m_letzteFarbe = 0;
};
