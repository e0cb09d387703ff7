#include "report/Druckerflaeche.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>

Druckerflaeche::Druckerflaeche(QPrinter& drucker)
    : m_drucker(drucker)
{
    m_drucker.setFullPage(true);
}

Druckerflaeche::~Druckerflaeche()
{
    abschliessen();
}

bool Druckerflaeche::pdf() const
{
    return m_drucker.outputFormat() == QPrinter::PdfFormat;
}

double Druckerflaeche::pixelProTwip() const
{
    return m_drucker.resolution() / 1440.0;
}

QPaintDevice* Druckerflaeche::metrikGeraet() const
{
    return &m_drucker;
}

void Druckerflaeche::setGroesse(double breite, double hoehe)
{
    m_breite = breite;
    m_hoehe = hoehe;
    if (breite > 0 && hoehe > 0) {
        // Twips are twentieths of a point.
        const QPageSize groesse(QSizeF(breite / 20.0, hoehe / 20.0), QPageSize::Point, QString(),
                                QPageSize::ExactMatch);
        m_drucker.setPageLayout(QPageLayout(groesse, QPageLayout::Portrait, QMarginsF()));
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
        if (!m_maler.begin(&m_drucker)) {
            m_fehler = pdf() ? QStringLiteral("%1: %2").arg(m_drucker.outputFileName(),
                                                            QFileInfo(m_drucker.outputFileName()).absoluteDir().exists()
                                                                ? QStringLiteral("cannot be written")
                                                                : QStringLiteral("folder does not exist"))
                             : QStringLiteral("%1: cannot be opened").arg(m_drucker.printerName());
            return nullptr;
        }
        m_neueSeite = false;
    } else if (m_neueSeite) {
        if (!m_drucker.newPage()) {
            m_fehler = QStringLiteral("%1: no new page").arg(m_drucker.outputFileName());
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
    ++m_seiten;
    m_seiteOffen = false;
    if (pdf()) {
        m_neueSeite = true;
    } else {
        if (!m_maler.end())
            m_fehler = QStringLiteral("%1: the job could not be sent").arg(m_drucker.printerName());
        return m_fehler;
    }
    return std::nullopt;
}

std::optional<QString> Druckerflaeche::abschliessen()
{
    if (m_maler.isActive() && !m_maler.end() && !m_fehler)
        m_fehler = QStringLiteral("%1: cannot be written").arg(m_drucker.outputFileName());
    if (!m_fehler && pdf() && m_seiten > 0 && !QFileInfo::exists(m_drucker.outputFileName()))
        m_fehler = QStringLiteral("%1: cannot be written").arg(m_drucker.outputFileName());
    return m_fehler;
}
