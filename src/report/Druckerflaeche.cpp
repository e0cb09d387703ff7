#include "report/Druckerflaeche.h"

#include "core/Sprache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>

#include <algorithm>

namespace {

/// A reason the print failed, in the user's language, naming the printer or file.
QString grund(const char* schluessel, const QString& was)
{
    return Sprachtext(QString::fromLatin1(schluessel)).arg(was);
}

} // namespace

Druckerflaeche::Druckerflaeche(QPrinter& drucker, Auftragsversand versand)
    : m_drucker(drucker)
    , m_versand(std::move(versand))
{
    m_drucker.setFullPage(true);
    if (m_versand) {
        // Each page becomes a PDF file of its own, drawn as the printer would draw it.
        m_seite = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_seite->setOutputFormat(QPrinter::PdfFormat);
        m_seite->setResolution(m_drucker.resolution());
        m_seite->setFullPage(true);
        m_seite->setPageLayout(m_drucker.pageLayout());
        m_ordner = std::make_unique<QTemporaryDir>();
        if (!m_ordner->isValid())
            m_fehler = QStringLiteral("no temporary folder for the pages: ") + m_ordner->errorString();
    }
}

Druckerflaeche::~Druckerflaeche()
{
    abschliessen();
}

bool Druckerflaeche::pdf() const
{
    return m_drucker.outputFormat() == QPrinter::PdfFormat;
}

QPrinter& Druckerflaeche::ziel()
{
    return m_seite ? *m_seite : m_drucker;
}

double Druckerflaeche::pixelProTwip() const
{
    return m_drucker.resolution() / 1440.0;
}

QPaintDevice* Druckerflaeche::metrikGeraet() const
{
    return &m_drucker;
}

void Druckerflaeche::setTitel(const QString& titel)
{
    m_titel = titel;
}

QPageLayout Druckerflaeche::Seitenlayout(double breite, double hoehe)
{
    // Twips are twentieths of a point. A page wider than high is the upright paper turned: a
    // driver is given that paper in landscape, not a paper of its own that is wider than high.
    const QSizeF aufrecht(std::min(breite, hoehe) / 20.0, std::max(breite, hoehe) / 20.0);
    const QPageSize groesse(aufrecht, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(groesse, breite > hoehe ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void Druckerflaeche::setGroesse(double breite, double hoehe)
{
    m_breite = breite;
    m_hoehe = hoehe;
    if (breite > 0 && hoehe > 0) {
        const QPageLayout layout = Seitenlayout(breite, hoehe);
        m_drucker.setPageLayout(layout);
        if (m_seite)
            m_seite->setPageLayout(layout);
    }
}

void Druckerflaeche::Cls()
{
    CurrentX = 0;
    CurrentY = 0;
}

QPainter* Druckerflaeche::maler()
{
    if (m_fehler)
        return nullptr;
    if (!m_maler.isActive()) {
        QPrinter& z = ziel();
        if (m_seite)
            z.setOutputFileName(m_ordner->filePath(QStringLiteral("seite%1.pdf").arg(m_seiten + 1)));
        // The job's name; the queue shows it, so a page can be found and cancelled there.
        z.setDocName(m_titel);
        if (!m_maler.begin(&z)) {
            if (m_seite || !pdf())
                m_fehler = grund("Druck_NichtGeoeffnet", z.printerName().isEmpty() ? z.outputFileName() : z.printerName());
            else
                m_fehler = grund(QFileInfo(z.outputFileName()).absoluteDir().exists() ? "Druck_NichtGeschrieben"
                                                                                       : "Druck_OrdnerFehlt",
                                 z.outputFileName());
            return nullptr;
        }
        m_neueSeite = false;
    } else if (m_neueSeite) {
        if (!m_drucker.newPage()) {
            m_fehler = grund("Druck_KeineNeueSeite", m_drucker.outputFileName());
            return nullptr;
        }
        m_neueSeite = false;
    }
    m_seiteOffen = true;
    return &m_maler;
}

std::optional<QString> Druckerflaeche::EndDoc()
{
    // A page on which nothing was drawn still goes out as a page.
    if (!m_seiteOffen)
        maler();
    if (m_fehler)
        return m_fehler;
    m_seiteOffen = false;
    if (m_seite) {
        const QString datei = m_seite->outputFileName();
        if (!m_maler.end()) {
            m_fehler = grund("Druck_NichtGeschrieben", datei);
            return m_fehler;
        }
        const auto grund = m_versand(datei, m_titel);
        QFile::remove(datei);
        if (grund) {
            // The printer took no further page after one it refused: the print ends here.
            m_fehler = grund;
            return m_fehler;
        }
        ++m_seiten;
        return std::nullopt;
    }
    if (pdf()) {
        ++m_seiten;
        m_neueSeite = true;
        return std::nullopt;
    }
    if (!m_maler.end()) {
        m_fehler = grund("Druck_NichtGesendet", m_drucker.printerName());
        return m_fehler;
    }
    ++m_seiten;
    return std::nullopt;
}

std::optional<QString> Druckerflaeche::abschliessen()
{
    if (m_maler.isActive() && !m_maler.end() && !m_fehler)
        m_fehler = grund("Druck_NichtGeschrieben", ziel().outputFileName());
    if (!m_fehler && !m_seite && pdf() && m_seiten > 0 && !QFileInfo::exists(m_drucker.outputFileName()))
        m_fehler = grund("Druck_NichtGeschrieben", m_drucker.outputFileName());
    return m_fehler;
}
