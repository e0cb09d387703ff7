#pragma once

#include "report/Druckflaeche.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>

// The drawing of a report surface on QPainter, shared by the preview page and the printer:
// twips are scaled to the device's pixels; texts are drawn with their top at the position.
class Malflaeche : public Druckflaeche
{
public:
    ~Malflaeche() override;

    double TextWidth(const QString& text) const override;
    double TextHeight() const override;
    void Print(const QString& text) override;
    void Line(double x1, double y1, double x2, double y2, int32_t farbe) override;
    void PSet(double x, double y) override;
    void Raster(double dx, double dy, double breite, double hoehe) override;
    void PaintPicture(const QImage& bild, double x, double y) override;

    /// The font as the device sees it.
    QFont qfont() const;

protected:
    /// The painter to draw with, nullptr when the surface cannot draw now.
    virtual QPainter* maler() = 0;
    /// Device pixels per twip.
    virtual double pixelProTwip() const = 0;
    /// The device whose resolution the text metrics follow.
    virtual QPaintDevice* metrikGeraet() const = 0;
    void schriftGeaendert() override;

private:
    QPointF punkt(double x, double y) const;
    void metrikNeu() const;

    mutable bool m_metrikGueltig = false;
    mutable double m_zeilenhoehe = 0;
    mutable std::unique_ptr<QFontMetricsF> m_metrik;
};

/// The white page of the page view: an image at 15 twips per pixel (96 dpi), keeping its drawing.
class Vorschauflaeche final : public Malflaeche
{
public:
    Vorschauflaeche();
    ~Vorschauflaeche() override;

    void setGroesse(double breite, double hoehe) override;
    double ScaleWidth() const override { return m_breite; }
    double ScaleHeight() const override { return m_hoehe; }
    void Cls() override;

    /// The page as drawn so far.
    const QImage& bild() const;

    /// Largest page side accepted, twips (about 1 m).
    static constexpr double maxSeite = 56700;

protected:
    QPainter* maler() override;
    double pixelProTwip() const override { return 1.0 / 15.0; }
    QPaintDevice* metrikGeraet() const override;

private:
    void malerEnde() const;

    double m_breite = 0;
    double m_hoehe = 0;
    mutable QImage m_bild;
    mutable std::unique_ptr<QPainter> m_maler;
    QImage m_metrikBild;
};
