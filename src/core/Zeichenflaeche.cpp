#include "core/Zeichenflaeche.h"

#include "core/Log.h"
#include "core/Twips.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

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
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_schriften.push_back(font());
}

Zeichenflaeche::~Zeichenflaeche()
{
    malerBeenden();
}

// --- scale ---

void Zeichenflaeche::Scale(double left, double top, double width, double height)
{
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
    return m_benutzerskala ? m_breiteSkala : static_cast<double>(Twips::twips(innenPixel().width()));
}

double Zeichenflaeche::ScaleHeight() const
{
    return m_benutzerskala ? m_hoeheSkala : static_cast<double>(Twips::twips(innenPixel().height()));
}

QSize Zeichenflaeche::innenPixel() const
{
    return contentsRect().size().expandedTo(QSize(0, 0));
}

QPointF Zeichenflaeche::nachPixel(double x, double y) const
{
    const QSize innen = innenPixel();
    if (!m_benutzerskala)
        return {x / Twips::proPixel, y / Twips::proPixel};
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
    m_listeVollstaendig = true;
    malerBeenden();
    const QSize innen = innenPixel();
    const qreal dpr = devicePixelRatioF();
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
    b.text = static_cast<int>(m_texte.size());
    b.schrift = static_cast<int>(m_schriften.size()) - 1;
    m_texte.push_back(text);
    merken(b);
    if (!m_listeVollstaendig)
        m_texte.clear(); // nothing replays it
    CurrentX = ScaleLeft();
    CurrentY += TextHeight();
}

void Zeichenflaeche::merken(const Befehl& b)
{
    bildPassend();
    QPainter& p = maler();
    ausfuehren(p, b);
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
    const QPoint a = pixel(b.x1, b.y1);
    const QPoint e = pixel(b.x2, b.y2);
    QRect r = QRect(a, e).normalized().adjusted(-b.breite - 1, -b.breite - 1, b.breite + 1, b.breite + 1);
    if (b.art == Befehl::Art::Text)
        r = QRect(a, QSize(10000, 200));
    aktualisieren(r);
}

void Zeichenflaeche::ausfuehren(QPainter& p, const Befehl& b) const
{
    const QColor farbe = QColor::fromRgb(b.farbe);
    const QPoint a = pixel(b.x1, b.y1);
    const QPoint e = pixel(b.x2, b.y2);
    switch (b.art) {
    case Befehl::Art::Linie:
        p.setPen(QPen(farbe, b.breite > 1 ? b.breite : 0));
        if (a == e)
            p.drawPoint(a);
        else
            p.drawLine(a, e);
        break;
    case Befehl::Art::Rechteck:
        p.setPen(QPen(farbe, b.breite > 1 ? b.breite : 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(a, e).normalized().adjusted(0, 0, -1, -1));
        break;
    case Befehl::Art::Flaeche:
        p.fillRect(QRect(a, e).normalized(), farbe);
        break;
    case Befehl::Art::Punkt:
        p.setPen(QPen(farbe, b.breite > 1 ? b.breite : 0));
        p.drawPoint(a);
        break;
    case Befehl::Art::Text: {
        if (b.text < 0 || static_cast<std::size_t>(b.text) >= m_texte.size())
            break;
        const QFont& f = m_schriften[static_cast<std::size_t>(std::max(b.schrift, 0))];
        p.setFont(f);
        p.setPen(farbe);
        p.drawText(QPointF(a.x(), a.y() + QFontMetricsF(f).ascent()), m_texte[static_cast<std::size_t>(b.text)]);
        break;
    }
    }
}

void Zeichenflaeche::aktualisieren(const QRect& bereich)
{
    if (isVisible())
        update(bereich.translated(contentsRect().topLeft()).intersected(contentsRect()));
}

QImage Zeichenflaeche::bild() const
{
    bildPassend();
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
        m_maler = std::make_unique<QPainter>(&m_bild);
        m_maler->setRenderHint(QPainter::Antialiasing, false);
        m_maler->setClipRect(QRect(QPoint(0, 0), innenPixel()));
    }
    return *m_maler;
}

void Zeichenflaeche::malerBeenden() const
{
    if (m_maler) {
        m_maler->end();
        m_maler.reset();
    }
}

void Zeichenflaeche::bildPassend() const
{
    const QSize innen = innenPixel();
    const qreal dpr = devicePixelRatioF();
    if (!m_bild.isNull() && m_bild.size() == innen * dpr)
        return;
    malerBeenden();
    QImage alt = m_bild;
    m_bild = QImage(innen * dpr, QImage::Format_RGB32);
    m_bild.setDevicePixelRatio(dpr);
    m_bild.fill(m_hinten);
    if (m_bild.isNull())
        return;
    if (m_listeVollstaendig) {
        QPainter& p = maler();
        for (const Befehl& b : m_befehle)
            ausfuehren(p, b);
    } else if (!alt.isNull()) {
        QPainter p(&m_bild);
        p.drawImage(QPoint(0, 0), alt);
    }
}

void Zeichenflaeche::paintEvent(QPaintEvent* e)
{
    bildPassend();
    malerBeenden();
    QPainter p(this);
    const QRect innen = contentsRect();
    const QRect teil = e->rect().intersected(innen);
    if (!teil.isEmpty()) {
        const qreal dpr = m_bild.devicePixelRatio();
        const QRect quelle = teil.translated(-innen.topLeft());
        p.drawImage(teil, m_bild,
                    QRectF(quelle.x() * dpr, quelle.y() * dpr, quelle.width() * dpr, quelle.height() * dpr));
    }
    p.end();
    QFrame::paintEvent(e); // the border
}

void Zeichenflaeche::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    bildPassend();
    update();
}
