#pragma once

#include "report/Malflaeche.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The printer as a report surface. Into a PDF file (the printer has an output file name) every
// EndDoc ends a page of the one file, which abschliessen() closes. On a printer every EndDoc
// sends what was drawn as a job of its own: with a job sender each page is drawn into a PDF file
// of its own and handed to the sender, which says whether the page reached the printer; without
// one the printer's own engine sends it.
class Druckerflaeche final : public Malflaeche
{
public:
    /// Hands one page, a PDF file, to the printer as a job named `titel`; nullopt when the
    /// printer took it, else the reason why not.
    using Auftragsversand = std::function<std::optional<QString>(const QString& pdfDatei, const QString& titel)>;

    explicit Druckerflaeche(QPrinter& drucker, Auftragsversand versand = {});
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
    /// The name of the job that the next drawing starts (on a printer each page is one), or of
    /// the PDF file's document.
    void setTitel(const QString& titel);

    /// The page layout for a page of `breite` by `hoehe` twips: the standard paper size that the
    /// page is (within a few points) or else its own size, upright, in landscape orientation
    /// when the page is wider than high, so that a printer driver gets the paper it holds.
    static QPageLayout Seitenlayout(double breite, double hoehe);

protected:
    QPainter* maler() override;
    double pixelProTwip() const override;
    QPaintDevice* metrikGeraet() const override;

private:
    bool pdf() const;
    /// The device the current page is drawn on.
    QPrinter& ziel();

    QPrinter& m_drucker;
    Auftragsversand m_versand;
    std::unique_ptr<QPrinter> m_seite;   // with a job sender: the PDF file of the current page
    std::unique_ptr<QTemporaryDir> m_ordner;
    QPainter m_maler;
    bool m_seiteOffen = false;  // something was drawn on the current page
    bool m_neueSeite = false;   // the next drawing starts a new page of the open document
    double m_breite = 0;
    double m_hoehe = 0;
    int m_seiten = 0;
    QString m_titel;
    std::optional<QString> m_fehler;
};
