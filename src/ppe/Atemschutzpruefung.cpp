#include "ppe/Atemschutzpruefung.h"

#include "core/Zahlen.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace Atemschutzpruefung {

namespace {

Meldung& meldung()
{
    static Meldung m;
    return m;
}

} // namespace

void Meldung_setzen(Meldung m)
{
    meldung() = std::move(m);
}

void melden(int zeile, const QString& text, bool bestanden)
{
    if (meldung())
        meldung()(zeile, text, bestanden);
}

bool angeboten(int art, int zeile)
{
    if (zeile < 0 || zeile >= kZeilen)
        return false;
    switch (art) {
    case 0: // Pressluftatmer
        return zeile <= 11;
    case 1: // Vollgesichtsmasken
        return zeile <= 3;
    case 2: // Lungenautomaten
        return zeile <= 7;
    case 3: // Schutzanzüge CSA
        return zeile == 0 || zeile == 13 || zeile == 14;
    case 4: // Tauchgeräte und -jackets
        return zeile <= 12;
    case 5: // Sonstiges
        return true;
    default:
        return false;
    }
}

double Zahl_am_Anfang(const QString& text)
{
    return Zahlen::Val(text);
}

int Zykluslaenge(double frequenz)
{
    if (!(frequenz > 0))
        return 0;
    return static_cast<int>(std::floor(60000.0 / frequenz));
}

QStringList Messdauern(int zyklusMs)
{
    const QString punkt = QLocale().decimalPoint();
    QStringList dauern;
    for (int k = 5; k <= 50; ++k) {
        QString t = Zahlen::text(static_cast<double>(zyklusMs) * k / 1000.0);
        t.replace(u'.', punkt);
        dauern << t;
    }
    return dauern;
}

} // namespace Atemschutzpruefung
