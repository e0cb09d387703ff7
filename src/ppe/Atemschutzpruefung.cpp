#include "ppe/Atemschutzpruefung.h"

#include "core/Format.h"
#include "core/Globals.h"
#include "core/Sprache.h"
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

namespace {

const QString kKeinWert = QStringLiteral("---");

/// One decimal, as the display shows a value and the verdict compares it.
double aufZehntel(double x)
{
    return std::round(x * 10.0) / 10.0;
}

QString wertText(double wert)
{
    return Format(wert, QStringLiteral("#0.0"));
}

} // namespace

Druckhaltung::Druckhaltung(QString einheit, bool drittkanal)
    : m_einheit(std::move(einheit))
    , m_drittkanal(drittkanal)
{
}

bool Druckhaltung::erreicht(double wert, double pruefdruck)
{
    const double w = aufZehntel(wert);
    return pruefdruck >= 0 ? w >= pruefdruck : w <= pruefdruck;
}

void Druckhaltung::wert(std::optional<float> wert, bool gemessen)
{
    m_wert = wert;
    if (!gemessen || !wert)
        return;
    ++m_messungen;
    if (m_phase == Phase::Druckaufbau)
        m_erreicht = erreicht(*wert, m_vorgaben.pruefdruck);
}

float Druckhaltung::anzeigewert(float wert) const
{
    return eigeneEinheit() ? wert : G().cfg.Einheitenfaktor * wert;
}

QString Druckhaltung::aufbauen(const Vorgaben& v)
{
    m_vorgaben = v;
    m_phase = Phase::Druckaufbau;
    m_erreicht = false;
    return aufbauText();
}

QString Druckhaltung::aufbauText() const
{
    if (m_erreicht)
        return QStringLiteral("Prüfdruck erreicht");
    // The manometer's pre-pressure is set by hand while the live display runs.
    return m_drittkanal ? QStringLiteral("Manuell den Prüfdruck einstellen") : QStringLiteral("Prüfdruck wird aufgebaut");
}

QString Druckhaltung::halten(const Vorgaben& v, bool angezeigt)
{
    m_vorgaben = v;
    m_phase = Phase::Halten;
    m_erreicht = false;
    m_start.reset();
    if (angezeigt && m_wert)
        m_start = static_cast<float>(aufZehntel(*m_wert));
    m_messungenStart = m_messungen;
    return QStringLiteral("Start: ") + (m_start ? wertText(*m_start) : kKeinWert) + u' ' + m_einheit;
}

Druckhaltung::Urteil Druckhaltung::urteil(bool kanalAn, const QString& dauerText)
{
    m_phase = Phase::Ruhe;
    // Whatever the values, no pass without a measurement: the reasons in this order.
    const char* grund = nullptr;
    if (!kanalAn)
        grund = "Druckpruefung_Kanal_aus";
    else if (m_messungen == m_messungenStart || !m_wert)
        grund = "Druckpruefung_kein_Messwert";
    else if (!m_start)
        grund = "Druckpruefung_kein_Startwert";
    else if (!erreicht(*m_start, m_vorgaben.pruefdruck))
        // A pressure that was reached and then lost before the lock closed holds nothing.
        grund = "Druckpruefung_nicht_erreicht";

    // Start, end and difference as the status line shows them: one decimal each.
    Urteil u;
    std::optional<double> differenz;
    if (m_wert) {
        u.ende = static_cast<float>(aufZehntel(*m_wert));
        if (m_start)
            differenz = aufZehntel(std::fabs(static_cast<double>(*u.ende) - static_cast<double>(*m_start)));
    }
    u.zeile = QStringLiteral("Start: ") + (m_start ? Zahlen::singleText(*m_start) : kKeinWert) + QStringLiteral("  Ende: ")
              + (u.ende ? wertText(*u.ende) : kKeinWert) + QStringLiteral("  Erg: ")
              + (differenz ? wertText(*differenz) : kKeinWert) + m_einheit + QStringLiteral(" in ") + dauerText
              + QStringLiteral(" s");
    // A tenth of the last digit shown keeps a difference equal to the limit within it.
    u.bestanden = !grund && differenz && *differenz <= m_vorgaben.grenze + 1e-6;
    if (grund)
        u.zeile += QStringLiteral(" (") + Sprachtext(QLatin1String(grund)) + u')';
    return u;
}

double Zahl_am_Anfang(const QString& text)
{
    return Zahlen::eingabe(text);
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
