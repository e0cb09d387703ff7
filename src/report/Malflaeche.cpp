/*
 * Draws a report surface's calls through a QPainter that subclasses supply via maler(), converting
 * twips to device pixels by pixelProTwip(). When maler() gives none, nothing is drawn, but Print,
 * Line and PSet still move the current position. Font metrics are built lazily on metrikGeraet()
 * and marked stale by every font change. Vorschauflaeche is the preview: a white RGB32 image at 96
 * dpi with 15 twips per pixel. Its painter stays open until the image is read, resized or
 * destroyed.
 */
#include "report/Malflaeche.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

QColor farbe(int32_t rgb)
{
    // Red sits in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

constexpr int dpm96 = 3780; // 96 dots per inch in dots per metre

} // namespace

Malflaeche::~Malflaeche() = default;

QFont Malflaeche::qfont() const
{
    const Schriftart& s = schrift();
    QFont f(s.name);
    // A size below 1 point, 0 included, becomes 1.
    f.setPointSizeF(std::max(1.0, s.groesse));
    f.setBold(s.fett);
    f.setItalic(s.kursiv);
    f.setUnderline(s.unterstrichen);
    return f;
}

void Malflaeche::schriftGeaendert()
{
    m_metrikGueltig = false;
}

void Malflaeche::metrikNeu() const
{
    if (m_metrikGueltig)
        return;
    m_metrik = std::make_unique<QFontMetricsF>(qfont(), metrikGeraet());
    // Pixel heights become twips by dividing by pixels per twip: 16 pixels at 1/15 pixel per twip
    // are 240 twips.
    m_zeilenhoehe = m_metrik->height() / pixelProTwip();
    m_metrikGueltig = true;
}

double Malflaeche::TextWidth(const QString& text) const
{
    metrikNeu();
    return m_metrik->horizontalAdvance(text) / pixelProTwip();
}

double Malflaeche::TextHeight() const
{
    metrikNeu();
    return m_zeilenhoehe;
}

QPointF Malflaeche::punkt(double x, double y) const
{
    return {x * pixelProTwip(), y * pixelProTwip()};
}

void Malflaeche::Print(const QString& text)
{
    metrikNeu();
    if (!text.isEmpty()) {
        if (QPainter* p = maler()) {
            p->setFont(qfont());
            p->setPen(farbe(ForeColor));
            // drawText places the baseline, so adding the ascent puts the text's top at the
            // current position.
            p->drawText(punkt(CurrentX, CurrentY) + QPointF(0, m_metrik->ascent()), text);
        }
    }
    // The position moves a line down even for empty text or no painter, so an empty Print leaves a
    // blank line.
    CurrentX = 0;
    CurrentY += m_zeilenhoehe;
}

void Malflaeche::Line(double x1, double y1, double x2, double y2, int32_t f)
{
    if (QPainter* p = maler()) {
        QPen stift(farbe(f));
        // A DrawWidth below 1 draws 1 pixel wide. Square caps extend each end by half the width,
        // so frame lines meet at the corners.
        stift.setWidthF(std::max(1, DrawWidth));
        stift.setCapStyle(Qt::SquareCap);
        p->setPen(stift);
        p->drawLine(punkt(x1, y1), punkt(x2, y2));
    }
    CurrentX = x2;
    CurrentY = y2;
}

void Malflaeche::PSet(double x, double y)
{
    if (QPainter* p = maler()) {
        const QPointF q = punkt(x, y);
        // The dot fills the whole device pixel that holds the point.
        p->fillRect(QRectF(std::floor(q.x()), std::floor(q.y()), 1, 1), farbe(ForeColor));
    }
    CurrentX = x;
    CurrentY = y;
}

void Malflaeche::Raster(double dx, double dy, double breite, double hoehe)
{
    QPainter* p = maler();
    // A step of 0 or less would never end the loops, so it draws nothing. Neither this case nor a
    // missing painter moves the position.
    if (!p || dx <= 0 || dy <= 0)
        return;
    // One dot per device pixel at most: steps finer than a pixel land on pixels already set.
    const double k = pixelProTwip();
    const QColor c = farbe(ForeColor);
    std::vector<double> spalten;
    double letzte = -1;
    // Steps start at 1 twip. Example at 1/15 pixel per twip with dx 5: px 1, 6, 11, 16 fall on
    // pixels 0, 0, 0, 1, so only columns 0 and 1 are kept.
    for (double px = 1; px <= breite; px += dx) {
        const double s = std::floor(px * k);
        if (s != letzte)
            spalten.push_back(s);
        letzte = s;
    }
    double letzteZeile = -1;
    for (double py = 1; py <= hoehe; py += dy) {
        const double z = std::floor(py * k);
        if (z == letzteZeile)
            continue;
        letzteZeile = z;
        for (double s : spalten)
            p->fillRect(QRectF(s, z, 1, 1), c);
    }
    CurrentX = 1;
    CurrentY = 1;
}

void Malflaeche::PaintPicture(const QImage& bild, double x, double y)
{
    if (QPainter* p = maler()) {
        const QPointF a = punkt(x, y);
        // 15 twips per image pixel, so a 100-pixel-wide image at 1/15 pixel per twip spans 100
        // device pixels.
        const QSizeF g(bild.width() * 15 * pixelProTwip(), bild.height() * 15 * pixelProTwip());
        p->drawImage(QRectF(a, g), bild);
    }
}

// --- preview ---

Vorschauflaeche::Vorschauflaeche()
    : m_metrikBild(1, 1, QImage::Format_RGB32)
{
    // A 1×1 image at 96 dpi is the metric device, so text widths stay the same whatever the
    // preview's size, even with no page image.
    m_metrikBild.setDotsPerMeterX(dpm96);
    m_metrikBild.setDotsPerMeterY(dpm96);
}

Vorschauflaeche::~Vorschauflaeche()
{
    malerEnde();
}

QPaintDevice* Vorschauflaeche::metrikGeraet() const
{
    return const_cast<QImage*>(&m_metrikBild);
}

void Vorschauflaeche::malerEnde() const
{
    // Ends drawing before m_bild is replaced, handed out or destroyed, so no painter stays active
    // on an image being changed or read.
    if (m_maler) {
        m_maler->end();
        m_maler.reset();
    }
}

void Vorschauflaeche::setGroesse(double breite, double hoehe)
{
    m_breite = breite;
    m_hoehe = hoehe;
    // Twips divided by 15 and rounded, after clamping to 0..maxSeite. Example: 11906 twips give
    // 794 pixels.
    const QSize px(static_cast<int>(std::lround(std::clamp(breite, 0.0, maxSeite) / 15)),
                   static_cast<int>(std::lround(std::clamp(hoehe, 0.0, maxSeite) / 15)));
    if (px == m_bild.size())
        return;
    // The picture box keeps what it shows where the new size still holds it.
    malerEnde();
    QImage neu;
    // A zero width or height leaves a null image, on which maler() gives nullptr and nothing is
    // drawn.
    if (!px.isEmpty()) {
        neu = QImage(px, QImage::Format_RGB32);
        neu.setDotsPerMeterX(dpm96);
        neu.setDotsPerMeterY(dpm96);
        neu.fill(Qt::white);
        if (!m_bild.isNull()) {
            // The old picture goes at the top-left, cropped when the new one is smaller and with
            // white around it when larger.
            QPainter p(&neu);
            p.drawImage(0, 0, m_bild);
        }
    }
    m_bild = neu;
}

void Vorschauflaeche::Cls()
{
    if (!m_bild.isNull()) {
        if (m_maler)
            m_maler->fillRect(m_bild.rect(), Qt::white);
        else
            m_bild.fill(Qt::white);
    }
    CurrentX = 0;
    CurrentY = 0;
}

QPainter* Vorschauflaeche::maler()
{
    if (m_bild.isNull())
        return nullptr;
    if (!m_maler) {
        // Created on the first drawing and kept across calls until malerEnde().
        m_maler = std::make_unique<QPainter>(&m_bild);
        m_maler->setRenderHint(QPainter::TextAntialiasing);
    }
    return m_maler.get();
}

const QImage& Vorschauflaeche::bild() const
{
    // Reading the picture ends the painter; the next drawing opens a new one on the same image.
    malerEnde();
    return m_bild;
}
