#include "devices/Kalibrierwerte.h"

#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Zahlen.h"
#include "devices/MessVariablen.h"

#include <QSet>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

const QString kKalib = QStringLiteral("Kalib");
const QString kMessung = QStringLiteral("Messung");
const QString kAD = QStringLiteral("AD");
// Longest sweep and sample period the window takes, ms (as for typed values).
constexpr int32_t kGroessteLaenge = 32000;

// Bad values already written to the log, so that a window reading its settings again (every
// return to the ready state does) does not repeat the line.
QSet<QString>& gemeldet()
{
    static QSet<QString>* s = [] {
        auto* m = new QSet<QString>;
        Zuruecksetzen_anmelden([m] { m->clear(); });
        return m;
    }();
    return *s;
}

// One key on its own: a missing or empty value leaves `ziel` (the default) alone and is no
// fault; a value that is not a number or does not fit `T` leaves it too and is reported.
template <typename T>
void lesen(KalibLesung& e, const QString& abschnitt, const QString& schluessel, T& ziel)
{
    const QString text = INI_lesen(abschnitt, schluessel, QString());
    if (text.isEmpty())
        return;
    const auto z = Zahlen::parse(text);
    bool passt = z && std::isfinite(*z);
    if (passt && std::is_integral_v<T>) {
        // Checked before rounding: a value of 1e308 must not reach the conversion to an integer.
        passt = *z >= static_cast<double>(std::numeric_limits<T>::min()) - 0.5
             && *z <= static_cast<double>(std::numeric_limits<T>::max()) + 0.5;
        if (passt) {
            const long long r = Zahlen::runden(*z);
            passt = r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max();
            if (passt)
                ziel = static_cast<T>(r);
        }
    } else if (passt) {
        ziel = static_cast<T>(*z);
    }
    if (passt)
        return;
    const QString eintrag = QStringLiteral("[%1] %2=%3").arg(abschnitt, schluessel, text);
    e.ungueltig.append(eintrag);
    if (!gemeldet().contains(eintrag)) {
        gemeldet().insert(eintrag);
        Log_schreiben(QStringLiteral("Settings: %1 is not a usable number; the default stays").arg(eintrag));
    }
}

} // namespace

KalibLesung Kalibrierwerte_lesen(MessVariablen& w, void (*ereignisse)(), const Sweepquelle& quelle)
{
    KalibLesung e;
    MessGemeinsam& m = G().mess;
    Einstellungen& cfg = G().cfg;

    // Every key is read on its own: one bad value costs only that value, never the keys after it.
    m.Kalibrierwerte = MessGemeinsam{}.Kalibrierwerte;
    for (int i = 1; i <= 12; ++i)
        lesen(e, kKalib, QStringLiteral("t%1").arg(i), m.Kalibrierwerte[i]);

    // Defaults of the measurement settings; GWL, EPVL, oskala, Com, Typ and tem have none and keep
    // what they held.
    if (ereignisse)
        ereignisse();
    w.iv = 12000;
    w.tiv = 2400;
    w.sr = 1;
    w.imax = 12000;
    m.Sensor3Einheit.clear();
    m.PortBasis = 632;
    w.atd = -1;
    w.mit = -1;
    m.DAWandlerTyp = 4;
    m.Sensor3bez = QStringLiteral("High Pressure~bar");

    lesen(e, kMessung, QStringLiteral("atd"), w.atd);
    lesen(e, kMessung, QStringLiteral("mit"), w.mit);
    lesen(e, kMessung, QStringLiteral("portbase"), m.PortBasis);
    const QString& sweep = quelle.abschnitt;
    lesen(e, sweep, QStringLiteral("iv"), w.iv);
    lesen(e, sweep, QStringLiteral("tiv"), w.tiv);
    if (quelle.tivPruefen && w.tiv < 1)
        w.tiv = 2400;
    int16_t sr = 1;
    lesen(e, sweep, QStringLiteral("sr"), sr);
    // A sample period below 1 ms would divide by zero in imax = iv / sr and stall the live loop.
    if (sr < 1 || sr > kGroessteLaenge) {
        e.srAbgelehnt = true;
        e.srText = INI_lesen(sweep, QStringLiteral("sr"), QString());
    } else {
        w.sr = sr;
    }
    // The sweep length within what the window can hold: a setting of millions of ms would make
    // it allocate gigabytes of buffers. A refused one is reported, the default used.
    const bool ivPasst = quelle.passt ? quelle.passt(w.iv, w.sr) : (w.iv >= 1 && w.iv <= kGroessteLaenge);
    if (!ivPasst) {
        e.ivAbgelehnt = true;
        e.ivText = INI_lesen(sweep, QStringLiteral("iv"), QString());
        w.iv = 12000;
    }
    lesen(e, kMessung, QStringLiteral("GWL"), m.GWL);
    lesen(e, kMessung, QStringLiteral("EPVL"), m.EPVL);
    lesen(e, kMessung, QStringLiteral("oskala"), m.oskala);
    const QString bez = INI_lesen(kMessung, QStringLiteral("Sensor3bez"), QString());
    if (!bez.isEmpty())
        m.Sensor3bez = bez;
    m.Sensor3Einheit = INI_lesen(kMessung, QStringLiteral("Sensor3Einheit"), QString());
    lesen(e, kAD, QStringLiteral("devicetyp"), m.DAWandlerTyp);
    lesen(e, kAD, QStringLiteral("Com"), cfg.Tvcomport);
    lesen(e, kAD, QStringLiteral("Typ"), cfg.Banktyp);
    lesen(e, kMessung, QStringLiteral("tem"), w.tem);

    // Sample slots of one sweep.
    w.imax = static_cast<int32_t>(Zahlen::runden(static_cast<double>(w.iv) / w.sr));
    return e;
}

std::optional<Nullabgleich_Ergebnis> Nullabgleich_berechnen(double t1, double t2, double t7, double t8, float U)
{
    if (t8 == t7)
        return std::nullopt;
    Nullabgleich_Ergebnis e;
    e.U0 = static_cast<float>(t1 - (t2 - t1) * t7 / (t8 - t7));
    e.d = U - e.U0;
    // Three decimals: formatted with "#0.000" and read back.
    const auto drei = [](double x) { return Zahlen::parse(Format(x, QStringLiteral("#0.000"))).value_or(x); };
    e.t1 = drei(t1 + e.d);
    e.t2 = drei(t2 + e.d);
    return e;
}

void Sensor3bez_teilen()
{
    MessGemeinsam& m = G().mess;
    const qsizetype p = m.Sensor3bez.indexOf(u'~');
    if (p < 0)
        return;
    const QString eigene = m.Sensor3bez.mid(p + 1);
    m.Sensor3bez = m.Sensor3bez.left(p);
    const bool vomSchalter = eigene == QLatin1String("bar") && m.Sensor3Einheit == QLatin1String("psi")
                             && G().cfg.Einheitenfaktor != 1.0f;
    if (!vomSchalter)
        m.Sensor3Einheit = eigene;
}

QString Sensor3_Eigeneinheit()
{
    QString bez = INI_lesen(kMessung, QStringLiteral("Sensor3bez"), QString());
    if (bez.isEmpty())
        bez = QStringLiteral("High Pressure~bar");
    const qsizetype p = bez.indexOf(u'~');
    return p < 0 ? QString() : bez.mid(p + 1);
}
