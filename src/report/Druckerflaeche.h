#pragma once

#include "report/Malflaeche.h"

#include <QPrinter>

// The printer as a report surface. On a printer every EndDoc sends what was drawn as a job of
// its own; into a PDF file every EndDoc ends a page of the one file, which abschliessen() closes.
class Druckerflaeche final : public Malflaeche
{
public:
    explicit Druckerflaeche(QPrinter& drucker);
    ~Druckerflaeche() override;

    void setGroesse(double breite, double hoehe) override;
    double ScaleWidth() const override { return m_breite; }
    double ScaleHeight() const override { return m_hoehe; }
    void Cls() override;
    std::optional<QString> EndDoc() override;
    /// Ends the last document; the reason when it could not be written.
    std::optional<QString> abschliessen();
    /// Pages handed to the printer or the file so far.
    int seiten() const { return m_seiten; }

protected:
    QPainter* maler() override;
    double pixelProTwip() const override;
    QPaintDevice* metrikGeraet() const override;

private:
    bool pdf() const;

    QPrinter& m_drucker;
    QPainter m_maler;
    bool m_seiteOffen = false;  // something was drawn on the current page
    bool m_neueSeite = false;   // the next drawing starts a new page of the open document
    double m_breite = 0;
    double m_hoehe = 0;
    int m_seiten = 0;
    std::optional<QString> m_fehler;
};
