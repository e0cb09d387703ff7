/*
 * Stateless helpers behind the calibration window: reading and writing field numbers, the live
 * value between two calibration points, the drive period from two times, the pump polls and their
 * replies, and the conversion of sensor values into counts and of counts back into row values.
 * Abfragebefehl and Antwort_lesen form one poll round trip; Zaehlwerte and Zeilenwert convert in
 * opposite directions with the same factors.
 */
#include "bench/Kalibrierung.h"

#include "bench/Optionen.h"
#include "core/Format.h"
#include "core/Hilfsfunktionen.h"
#include "core/Zahlen.h"
#include "devices/MessVariablen.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Kalibrierung {

std::optional<double> Zahl_lesen(const QString& text)
{
    return Zahlen::parse(text);
}

QString Zahltext(double wert)
{
    // Writes up to 15 significant digits in the current locale, with no group separator.
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(wert, 'g', 15);
}

double Feldwert(const QString& text)
{
    // The window's own texts (regional digits and signs, a grouped pressure) read as the number
    // they show; anything else keeps the leading-number rule.
    if (const auto v = Zahlen::parse(text))
        return *v;
    return Zahlen::Val(Punkt_statt_Komma(text));
}

// Straight line through (Va, Pa) and (Vb, Pb): Va=0, Pa=0, Vb=10, Pb=5 and V=4 give 2. Equal
// counts give no line, so nullopt; a non-finite result is nullopt too.
std::optional<float> Livewert(double V, double Va, double Vb, double Pa, double Pb)
{
    if (Vb == Va)
        return std::nullopt;
    const double p = (V - Va) * (Pb - Pa) / (Vb - Va) + Pa;
    if (!std::isfinite(p))
        return std::nullopt;
    return static_cast<float>(p);
}

const std::array<Kanalvorgabe, 3> kVorgaben{{
    {3.267, -5.6, 6.504, 4.9},
    {0.024414, 0, 3.838, 9.6},
    {0.786133, 0, 5.801, 2.5},
}};

// A zero time means no reading. iv is tiv times the whole number of old cycles in the sweep:
// erste=100, zweite=350, alterZyklus=200 and sweep=1000 give tiv=250, n=5 and iv=1250. A
// non-positive old cycle gives iv=0, and the clamp keeps the cast within int32.
std::optional<Antriebsperiode> Antriebsperiode_berechnen(int32_t erste, int32_t zweite, int32_t alterZyklus,
                                                         double sweep)
{
    if (erste == 0 || zweite == 0)
        return std::nullopt;
    Antriebsperiode a;
    a.tiv = zweite - erste;
    const double n = alterZyklus > 0 ? std::floor(sweep / alterZyklus) : 0;
    a.iv = static_cast<int32_t>(std::clamp(n * a.tiv, -2147483648.0, 2147483647.0));
    return a;
}

Zeitfehler Zeitfelder_pruefen(const QString& iv, const QString& tiv)
{
    Zeitfehler f;
    // The sweep is checked first; the cycle is checked only when the sweep passes, and the sweep
    // flag tells which field failed.
    f.meldung = Optionen::Ablenkzeit_pruefen(iv);
    if (!f.meldung.isEmpty()) {
        f.sweep = true;
        return f;
    }
    f.meldung = Optionen::Zykluszeit_pruefen(tiv);
    return f;
}

QByteArray Abfragebefehl(int n)
{
    // n=0, 1, 2 ask CV, CP, CO; n=4 asks CP again.
    switch (n % 3) {
    case 0:
        return QByteArrayLiteral("CV?");
    case 1:
        return QByteArrayLiteral("CP?");
    default:
        return QByteArrayLiteral("CO?");
    }
}

std::optional<Abfrageantwort> Antwort_lesen(const QByteArray& empfangen)
{
    Abfrageantwort a;
    if (empfangen.contains("CP="))
        a.art = Abfrageantwort::Art::CP;
    else if (empfangen.contains("CV="))
        a.art = Abfrageantwort::Art::CV;
    else if (empfangen.contains("CO="))
        a.art = Abfrageantwort::Art::CO;
    else
        return std::nullopt;
    QString ziffern;
    for (qsizetype i = 3; i < empfangen.size(); ++i)
        if (empfangen[i] >= '0' && empfangen[i] <= '9')
            ziffern.append(QLatin1Char(empfangen[i]));
    // A run of digits too long for a number is no reply either.
    bool ok = false;
    const double zahl = ziffern.left(15).toDouble(&ok);
    if (!ok || ziffern.size() > 15)
        return std::nullopt;
    a.wert = static_cast<float>(a.art == Abfrageantwort::Art::CP ? zahl : zahl / 1000);
    a.text = Optionen::Single_text(a.wert);
    return a;
}

std::array<std::optional<float>, 6> Zaehlwerte(const MessVariablen& w, const std::array<float, 4>& s)
{
    // Counts are value / factor + zero count; a zero factor gives nullopt instead of a division by
    // zero.
    const auto teilen = [](float wert, float faktor, float null) -> std::optional<float> {
        if (faktor == 0)
            return std::nullopt;
        return wert / faktor + null;
    };
    return {teilen(w.tvniedrig, w.tvt1, 0), teilen(w.tvmittel, w.tvt2, 0), teilen(w.tvtCO + s[0], w.tvt3, 0),
            teilen(s[1], w.tvt4, w.tvt4b),  teilen(s[2], w.tvt5, w.tvt5b), teilen(s[3], w.tvt6, w.tvt6b)};
}

// Inverse of Zaehlwerte for one row. Rows 3..5 use zero count tb[zeile-3]: t=2, counts=110 and
// zero=100 give 20. Only rows 0, 1 and 3 take the unit factor, and row 2 subtracts CO.
std::optional<double> Zeilenwert(int zeile, double zaehler, const Faktoren& f, float Einheitenfaktor)
{
    if (zeile < 0 || zeile > 5 || !f.t[static_cast<std::size_t>(zeile)])
        return std::nullopt;
    const double t = *f.t[static_cast<std::size_t>(zeile)];
    switch (zeile) {
    case 0:
    case 1:
        return t * zaehler * Einheitenfaktor;
    case 2:
        return t * zaehler - f.CO;
    default: {
        const auto& null = f.tb[static_cast<std::size_t>(zeile - 3)];
        if (!null)
            return std::nullopt;
        const double wert = t * (zaehler - *null);
        return zeile == 3 ? wert * Einheitenfaktor : wert;
    }
    }
}

QString Zeilenwert_text(int zeile, double wert)
{
    // Pressures get one decimal, volume two, and the auxiliary sensors the settings file's number
    // text.
    switch (zeile) {
    case 0:
    case 1:
    case 3:
        return Format(wert, QStringLiteral("#,##0.0"));
    case 2:
        return Format(wert, QStringLiteral("#,##0.00"));
    default:
        return Optionen::Single_text(static_cast<float>(wert));
    }
}

} // namespace Kalibrierung
