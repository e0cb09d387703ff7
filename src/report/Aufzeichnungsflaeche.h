#pragma once

#include "report/Druckflaeche.h"

#include <QStringList>

// A surface that draws nothing and logs every operation in twips, with fixed text metrics: each
// character is zeichenbreite twips wide (whatever the font), a line is zeilenhoehe twips high.
// Tests read the log to check where the drawing layer put things.
class Aufzeichnungsflaeche final : public Druckflaeche
{
public:
    explicit Aufzeichnungsflaeche(double zeilenhoehe = 200, double zeichenbreite = 100)
        : m_zeilenhoehe(zeilenhoehe), m_zeichenbreite(zeichenbreite)
    {
    }

    double TextWidth(const QString& text) const override { return text.size() * m_zeichenbreite; }
    double TextHeight() const override { return m_zeilenhoehe; }
    void Print(const QString& text) override;
    void Line(double x1, double y1, double x2, double y2, int32_t farbe) override;
    void PSet(double x, double y) override;
    void Raster(double dx, double dy, double breite, double hoehe) override;
    void PaintPicture(const QImage& bild, double x, double y) override;
    void setGroesse(double breite, double hoehe) override;
    double ScaleWidth() const override { return m_breite; }
    double ScaleHeight() const override { return m_hoehe; }
    void Cls() override;
    std::optional<QString> EndDoc() override;

    /// One line per operation, e.g. "Text 1134 2268 \"Hallo\"", "Linie 0 0 567 0 w1 c255",
    /// "Punkt 10 10", "Raster 283 283 11907 16839.9", "Bild 567 567 100x50", "Groesse 11907 16839.9",
    /// "Cls", "EndDoc". Texts also name their font when it is bold or coloured: "Text ... fett c255".
    QStringList log;
    /// Only the printed texts, in order.
    QStringList texte() const;

    /// A number as the log writes it.
    static QString zahl(double x);

private:
    double m_zeilenhoehe;
    double m_zeichenbreite;
    double m_breite = 0;
    double m_hoehe = 0;
};
