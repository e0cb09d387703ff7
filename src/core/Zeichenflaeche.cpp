/*
 * A framed drawing surface with scale and drawing calls in the style of the language it follows.
 * Each Line, Box, PSet and Print is painted at once onto a persistent image through a long-lived
 * QPainter. Up to maxBefehle commands are also kept in a list, so that a resize or a change of
 * pixel ratio can redraw them at the new size. Coordinates go through nachPixel: twips at 15 per
 * pixel, or a user scale set by Scale that maps left, top, width and height onto the inner pixel
 * area. paintEvent copies the damaged part of the image to the screen, and the painter is ended
 * before the image is read.
 */
#include "core/Zeichenflaeche.h"

#include "core/Log.h"
#include "core/Twips.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves up (2.5 to 3, -2.5 to -2).
int runden(double v)
{
    // Far outside any image a coordinate only needs to stay outside; clamp so the cast is defined.
    return static_cast<int>(std::floor(std::clamp(v, -1.0e6, 1.0e6) + 0.5));
}

} // namespace

Zeichenflaeche::Zeichenflaeche(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    // The image covers the whole inner area, so Qt need not erase the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The font list starts with one entry and Cls keeps its last, so back() and the index size() -
    // 1 in Print always refer to a font.
    m_schriften.push_back(font());
}

Zeichenflaeche::~Zeichenflaeche()
{
    // Ends the painter on m_bild.
    malerBeenden();
}

// --- scale ---

void Zeichenflaeche::Scale(double left, double top, double width, double height)
{
    // A zero extent would divide by zero in nachPixel. Negative extents are allowed: Scale(0, 100,
    // 10, -100) puts y = 100 on the top row and y = 0 on the bottom.
    if (width == 0 || height == 0 || !std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width)
        || !std::isfinite(height)) {
        Log_schreiben(QStringLiteral("Zeichenflaeche::Scale: refused scale of width or height 0"));
        return;
    }
    m_benutzerskala = true;
    m_links = left;
    m_oben = top;
    m_breiteSkala = width;
    m_hoeheSkala = height;
}

void Zeichenflaeche::ScaleTwips()
{
    // The stored user scale is kept but ignored until Scale is called again.
    m_benutzerskala = false;
}

double Zeichenflaeche::ScaleLeft() const
{
    return m_benutzerskala ? m_links : 0.0;
}

double Zeichenflaeche::ScaleTop() const
{
    return m_benutzerskala ? m_oben : 0.0;
}

double Zeichenflaeche::ScaleWidth() const
{
    // 300 inner pixels give 4500.
    return m_benutzerskala ? m_breiteSkala : static_cast<double>(Twips::twips(innenPixel().width()));
}

double Zeichenflaeche::ScaleHeight() const
{
    return m_benutzerskala ? m_hoeheSkala : static_cast<double>(Twips::twips(innenPixel().height()));
}

QSize Zeichenflaeche::innenPixel() const
{
    // contentsRect() asks the style and the screen; a curve asks for every sample.
    if (size() != m_groesseGemerkt || frameWidth() != m_rahmenGemerkt) {
        m_groesseGemerkt = size();
        m_rahmenGemerkt = frameWidth();
        m_innenGemerkt = contentsRect().size().expandedTo(QSize(0, 0));
        m_dprGemerkt = devicePixelRatioF();
    }
    return m_innenGemerkt;
}

qreal Zeichenflaeche::pixelVerhaeltnis() const
{
    innenPixel();
    return m_dprGemerkt;
}

QPointF Zeichenflaeche::nachPixel(double x, double y) const
{
    const QSize innen = innenPixel();
    if (!m_benutzerskala)
        return {x / Twips::proPixel, y / Twips::proPixel};
    // Scale(0, 0, 100, 50) on 200×100 inner pixels maps (25, 10) to (50, 20).
    return {(x - m_links) / m_breiteSkala * innen.width(), (y - m_oben) / m_hoeheSkala * innen.height()};
}

QPoint Zeichenflaeche::pixel(double x, double y) const
{
    const QPointF p = nachPixel(x, y);
    return {runden(p.x()), runden(p.y())};
}

double Zeichenflaeche::TextWidth(const QString& text) const
{
    const double px = QFontMetricsF(m_schriften.back()).horizontalAdvance(text);
    const int w = innenPixel().width();
    if (!m_benutzerskala)
        return px * Twips::proPixel;
    // With the absolute value, a flipped scale still gives a positive width: 80 px on a
    // 200-px-wide area of width 100 is 40 units.
    return w > 0 ? px / w * std::abs(m_breiteSkala) : 0.0;
}

double Zeichenflaeche::TextHeight(const QString& text) const
{
    const double px = QFontMetricsF(m_schriften.back()).boundingRect(text).height();
    const int h = innenPixel().height();
    if (!m_benutzerskala)
        return px * Twips::proPixel;
    return h > 0 ? px / h * std::abs(m_hoeheSkala) : 0.0;
}

// --- pen, colours, font ---

void Zeichenflaeche::setDrawWidth(int px)
{
    // The width is stored in the command as an unsigned char, so it must stay within 1..255.
    m_breite = std::clamp(px, 1, 255);
}

void Zeichenflaeche::setBackColor(const QColor& c)
{
    m_hinten = c;
}

void Zeichenflaeche::setSchrift(const QFont& f)
{
    m_schriften.push_back(f);
}

// --- drawing ---

void Zeichenflaeche::Cls()
{
    m_befehle.clear();
    m_texte.clear();
    // Keep only the font in force; earlier ones were for commands now gone.
    m_schriften.erase(m_schriften.begin(), m_schriften.end() - 1);
    // After an overflow, a cleared surface can keep a full list again.
    m_listeVollstaendig = true;
    malerBeenden();
    const QSize innen = innenPixel();
    const qreal dpr = pixelVerhaeltnis();
    // The image is in device pixels: 300×100 inner pixels at a ratio of 2 make 600×200.
    if (m_bild.size() != innen * dpr)
        m_bild = QImage(innen * dpr, QImage::Format_RGB32);
    m_bild.setDevicePixelRatio(dpr);
    m_bild.fill(m_hinten);
    CurrentX = ScaleLeft();
    CurrentY = ScaleTop();
    update();
}

void Zeichenflaeche::Line(double x1, double y1, double x2, double y2)
{
    Line(x1, y1, x2, y2, m_vorne);
}

void Zeichenflaeche::Line(double x1, double y1, double x2, double y2, const QColor& farbe)
{
    merken({Befehl::Art::Linie, static_cast<unsigned char>(m_breite), farbe.rgb(), x1, y1, x2, y2});
    CurrentX = x2;
    CurrentY = y2;
}

void Zeichenflaeche::Box(double x1, double y1, double x2, double y2, const QColor& farbe, bool gefuellt)
{
    merken({gefuellt ? Befehl::Art::Flaeche : Befehl::Art::Rechteck, static_cast<unsigned char>(m_breite),
            farbe.rgb(), x1, y1, x2, y2});
    CurrentX = x2;
    CurrentY = y2;
}

void Zeichenflaeche::PSet(double x, double y, const QColor& farbe)
{
    merken({Befehl::Art::Punkt, static_cast<unsigned char>(m_breite), farbe.rgb(), x, y, x, y});
    CurrentX = x;
    CurrentY = y;
}

void Zeichenflaeche::Print(const QString& text)
{
    Befehl b{Befehl::Art::Text, 1, m_vorne.rgb(), CurrentX, CurrentY, CurrentX, CurrentY};
    // Text and font are stored by index, which keeps each command small.
    b.text = static_cast<int>(m_texte.size());
    b.schrift = static_cast<int>(m_schriften.size()) - 1;
    m_texte.push_back(text);
    merken(b);
    // Once the list is incomplete, merken has already drawn the text and no command keeps its
    // index.
    if (!m_listeVollstaendig)
        m_texte.clear(); // nothing replays it
    CurrentX = ScaleLeft();
    CurrentY += TextHeight();
}

void Zeichenflaeche::merken(const Befehl& b)
{
    // The image must match the current size before painting, or the command would land on an image
    // of the old size.
    bildPassend();
    QPainter& p = maler();
    const QPoint a = pixel(b.x1, b.y1);
    const QPoint e = b.x2 == b.x1 && b.y2 == b.y1 ? a : pixel(b.x2, b.y2);
    ausfuehren(p, b, a, e);
    if (m_listeVollstaendig) {
        if (m_befehle.size() < maxBefehle) {
            m_befehle.push_back(b);
        } else {
            // Too much to keep for a redraw: from here a resize keeps the image as it stands.
            m_befehle.clear();
            m_befehle.shrink_to_fit();
            m_texte.clear();
            m_listeVollstaendig = false;
        }
    }
    // The damaged area is widened by the pen width plus one, so thick line edges repaint. A text
    // gets a broad fixed area from its start because its extent is not measured here.
    QRect r = QRect(a, e).normalized().adjusted(-b.breite - 1, -b.breite - 1, b.breite + 1, b.breite + 1);
    if (b.art == Befehl::Art::Text)
        r = QRect(a, QSize(10000, 200));
    aktualisieren(r);
}

void Zeichenflaeche::ausfuehren(QPainter& p, const Befehl& b, QPoint a, QPoint e) const
{
    const bool linieOderPunkt = b.art == Befehl::Art::Linie || b.art == Befehl::Art::Punkt;
    // A curve of many short segments puts most of them on the pixel where the last one ended:
    // painting it again in the same colour changes nothing.
    if (linieOderPunkt && a == e && m_letzterPunkt && *m_letzterPunkt == a && m_letzteFarbe == b.farbe
        && b.breite <= 1)
        return;
    m_letzterPunkt.reset();
    if (linieOderPunkt || b.art == Befehl::Art::Rechteck) {
        if (m_stiftFarbe != b.farbe || m_stiftBreite != b.breite) {
            // Pen width 0 is Qt's cosmetic one-pixel pen. The pen is set only when colour or width
            // changes, which spares a setPen for each segment of a curve.
            p.setPen(QPen(QColor::fromRgb(b.farbe), b.breite > 1 ? b.breite : 0));
            m_stiftFarbe = b.farbe;
            m_stiftBreite = b.breite;
        }
    }
    switch (b.art) {
    case Befehl::Art::Linie:
    case Befehl::Art::Punkt:
        if (a == e)
            p.drawPoint(a);
        else
            p.drawLine(a, e);
        // Only one-pixel strokes record the last point, because the skip above assumes a one-pixel
        // pen.
        if (b.breite <= 1) {
            m_letzterPunkt = e;
            m_letzteFarbe = b.farbe;
        }
        break;
    case Befehl::Art::Rechteck:
        p.setBrush(Qt::NoBrush);
        // A QRect outline is drawn one pixel wider and higher than the rect, so the rect is shrunk
        // to end on e.
        p.drawRect(QRect(a, e).normalized().adjusted(0, 0, -1, -1));
        break;
    case Befehl::Art::Flaeche:
        p.fillRect(QRect(a, e).normalized(), QColor::fromRgb(b.farbe));
        break;
    case Befehl::Art::Text: {
        // After an overflow has cleared m_texte, a text index can point past its end.
        if (b.text < 0 || static_cast<std::size_t>(b.text) >= m_texte.size())
            break;
        const QFont& f = m_schriften[static_cast<std::size_t>(std::max(b.schrift, 0))];
        p.setFont(f);
        p.setPen(QColor::fromRgb(b.farbe));
        // Forces the next line command to set its pen again.
        m_stiftBreite = -1; // the text pen replaced the line pen
        // The drawing position is the top of the text, so the baseline is moved down by the
        // ascent.
        p.drawText(QPointF(a.x(), a.y() + QFontMetricsF(f).ascent()), m_texte[static_cast<std::size_t>(b.text)]);
        break;
    }
    }
}

void Zeichenflaeche::aktualisieren(const QRect& bereich)
{
    // Image coordinates start inside the frame, so the area is shifted to the contents and clipped
    // there.
    if (isVisible())
        update(bereich.translated(contentsRect().topLeft()).intersected(contentsRect()));
}

QImage Zeichenflaeche::bild() const
{
    bildPassend();
    // The painter is ended so that the copy holds everything drawn so far.
    malerBeenden();
    return m_bild.copy();
}

QSize Zeichenflaeche::sizeHint() const
{
    return {300, 100};
}

// --- the persistent image ---

QPainter& Zeichenflaeche::maler() const
{
    if (!m_maler) {
        m_stiftBreite = -1;
        m_letzterPunkt.reset();
        m_maler = std::make_unique<QPainter>(&m_bild);
        m_maler->setRenderHint(QPainter::Antialiasing, false);
        // The clip is in logical pixels; the image's pixel ratio scales the painter.
        m_maler->setClipRect(QRect(QPoint(0, 0), innenPixel()));
    }
    return *m_maler;
}

void Zeichenflaeche::malerBeenden() const
{
    m_letzterPunkt.reset();
    if (m_maler) {
        m_maler->end();
        m_maler.reset();
    }
}

void Zeichenflaeche::bildPassend() const
{
    const QSize innen = innenPixel();
    const qreal dpr = pixelVerhaeltnis();
    if (!m_bild.isNull() && m_bild.size() == innen * dpr)
        return;
    malerBeenden();
    // The old image is kept to copy when no complete list can redraw it.
    QImage alt = m_bild;
    m_bild = QImage(innen * dpr, QImage::Format_RGB32);
    m_bild.setDevicePixelRatio(dpr);
    m_bild.fill(m_hinten);
    if (m_bild.isNull())
        return;
    // A complete list is replayed at the new scale; otherwise the old image is drawn unscaled at
    // the top left, cropped or padded with the background.
    if (m_listeVollstaendig) {
        QPainter& p = maler();
        for (const Befehl& b : m_befehle)
            ausfuehren(p, b, pixel(b.x1, b.y1), pixel(b.x2, b.y2));
    } else if (!alt.isNull()) {
        QPainter p(&m_bild);
        p.drawImage(QPoint(0, 0), alt);
    }
}

void Zeichenflaeche::paintEvent(QPaintEvent* e)
{
    // Invalidates the size cache so that innenPixel reads the pixel ratio again.
    m_groesseGemerkt = QSize(-1, -1); // the screen, and with it the pixel ratio, may have changed
    bildPassend();
    malerBeenden();
    QPainter p(this);
    const QRect innen = contentsRect();
    const QRect teil = e->rect().intersected(innen);
    if (!teil.isEmpty()) {
        const qreal dpr = m_bild.devicePixelRatio();
        // The damaged part relative to the contents, then multiplied by the ratio into device
        // pixels of the image.
        const QRect quelle = teil.translated(-innen.topLeft());
        p.drawImage(teil, m_bild,
                    QRectF(quelle.x() * dpr, quelle.y() * dpr, quelle.width() * dpr, quelle.height() * dpr));
    }
    p.end();
    // The border is painted after the image, so the image never covers it.
    QFrame::paintEvent(e); // the border
}

void Zeichenflaeche::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    bildPassend();
    update();
}

// Print draws at CurrentX and CurrentY and then moves them to the next line.
void Zeichenflaeche::Text(double x, double y, const QString& text)
{
    CurrentX = x;
    CurrentY = y;
    Print(text);
}
