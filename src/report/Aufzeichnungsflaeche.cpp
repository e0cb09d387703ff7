/*
 * Implements the logging surface: each drawing call appends one line to log and moves CurrentX and
 * CurrentY as a printer would, so tests can check positions without rendering anything.
 */
#include "report/Aufzeichnungsflaeche.h"

QString Aufzeichnungsflaeche::zahl(double x)
{
    // Ten significant digits: integral twips log without a decimal point (567.0 gives "567"), and
    // 16839.9 stays "16839.9".
    return QString::number(x, 'g', 10);
}

void Aufzeichnungsflaeche::Print(const QString& text)
{
    // An empty text logs nothing but still ends the line, like a printed one.
    if (!text.isEmpty()) {
        QString z = QStringLiteral("Text %1 %2 \"%3\"").arg(zahl(CurrentX), zahl(CurrentY), text);
        if (schrift().fett)
            z += QStringLiteral(" fett");
        if (ForeColor != 0)
            z += QStringLiteral(" c%1").arg(ForeColor);
        log << z;
    }
    // Each Print moves to the start of the next line, e.g. from Y 400 to 600 with the default line
    // height of 200.
    CurrentX = 0;
    CurrentY += m_zeilenhoehe;
}

void Aufzeichnungsflaeche::Line(double x1, double y1, double x2, double y2, int32_t farbe)
{
    log << QStringLiteral("Linie %1 %2 %3 %4 w%5 c%6")
               .arg(zahl(x1), zahl(y1), zahl(x2), zahl(y2))
               .arg(DrawWidth)
               .arg(farbe);
    CurrentX = x2;
    CurrentY = y2;
}

void Aufzeichnungsflaeche::PSet(double x, double y)
{
    log << QStringLiteral("Punkt %1 %2").arg(zahl(x), zahl(y));
    CurrentX = x;
    CurrentY = y;
}

void Aufzeichnungsflaeche::Raster(double dx, double dy, double breite, double hoehe)
{
    log << QStringLiteral("Raster %1 %2 %3 %4").arg(zahl(dx), zahl(dy), zahl(breite), zahl(hoehe));
    CurrentX = 1;
    CurrentY = 1;
}

void Aufzeichnungsflaeche::PaintPicture(const QImage& bild, double x, double y)
{
    log << QStringLiteral("Bild %1 %2 %3x%4").arg(zahl(x), zahl(y)).arg(bild.width()).arg(bild.height());
}

void Aufzeichnungsflaeche::setGroesse(double breite, double hoehe)
{
    m_breite = breite;
    m_hoehe = hoehe;
    log << QStringLiteral("Groesse %1 %2").arg(zahl(breite), zahl(hoehe));
}

void Aufzeichnungsflaeche::Cls()
{
    log << QStringLiteral("Cls");
    CurrentX = 0;
    CurrentY = 0;
}

std::optional<QString> Aufzeichnungsflaeche::EndDoc()
{
    log << QStringLiteral("EndDoc");
    return std::nullopt;
}

QStringList Aufzeichnungsflaeche::texte() const
{
    QStringList t;
    for (const QString& z : log)
        if (z.startsWith(QStringLiteral("Text "))) {
            // The text runs from the first quote to the last, so quotes inside it survive, and a "
            // fett" or colour suffix after the closing quote is left out.
            const qsizetype a = z.indexOf(u'"');
            const qsizetype e = z.lastIndexOf(u'"');
            t << z.mid(a + 1, e - a - 1);
        }
    return t;
}
