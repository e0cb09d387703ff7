#include "devices/Kalibrierwerte.h"

#include "core/Einstellungsdatei.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Zahlen.h"
#include "devices/MessVariablen.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace {

const QString kKalib = QStringLiteral("Kalib");
const QString kMessung = QStringLiteral("Messung");
const QString kAD = QStringLiteral("AD");
// Longest sweep and sample period the window takes, ms (as for typed values).
constexpr int32_t kGroessteLaenge = 32000;

template <typename T>
std::optional<T> ganzzahl(const QString& abschnitt, const QString& schluessel)
{
    const auto z = Zahlen::parse(INI_lesen(abschnitt, schluessel, QString()));
    if (!z)
        return std::nullopt;
    const long long r = Zahlen::runden(*z);
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

KalibLesung Kalibrierwerte_lesen(MessVariablen& w, void (*ereignisse)())
{
    KalibLesung e;
    MessGemeinsam& m = G().mess;
    Einstellungen& cfg = G().cfg;

    // Calibration: defaults, then the keys up to the first bad one.
    m.Kalibrierwerte = MessGemeinsam{}.Kalibrierwerte;
    for (int i = 1; i <= 12; ++i) {
        const auto z = Zahlen::parse(INI_lesen(kKalib, QStringLiteral("t%1").arg(i), QString()));
        if (!z)
            break;
        m.Kalibrierwerte[i] = *z;
        e.kalibGelesen = i;
    }

    // Defaults of the measurement settings.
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

    // The keys in their order; the first unreadable number ends the reading.
#define ZEMBRA_LESEN(typ, abschnitt, schluessel, ziel)                                                         \
    do {                                                                                                       \
        const auto z = ganzzahl<typ>(abschnitt, QStringLiteral(schluessel));                                   \
        if (!z) {                                                                                              \
            e.abbruchSchluessel = QStringLiteral(schluessel);                                                  \
            return e;                                                                                          \
        }                                                                                                      \
        ziel = *z;                                                                                             \
    } while (false)

    ZEMBRA_LESEN(int16_t, kMessung, "atd", w.atd);
    ZEMBRA_LESEN(int16_t, kMessung, "mit", w.mit);
    ZEMBRA_LESEN(int16_t, kMessung, "portbase", m.PortBasis);
    ZEMBRA_LESEN(int32_t, kMessung, "iv", w.iv);
    ZEMBRA_LESEN(int32_t, kMessung, "tiv", w.tiv);
    // The sweep length within the limits a typed one has: a setting of millions of ms would
    // make the window allocate gigabytes of buffers. A refused one is reported, the default used.
    if (w.iv < 1 || w.iv > kGroessteLaenge) {
        e.ivAbgelehnt = true;
        e.ivText = INI_lesen(kMessung, QStringLiteral("iv"), QString());
        w.iv = 12000;
    }
    int16_t sr = 1;
    ZEMBRA_LESEN(int16_t, kMessung, "sr", sr);
    // A sample period below 1 ms would divide by zero in imax = iv / sr and stall the live loop.
    if (sr < 1 || sr > kGroessteLaenge) {
        e.srAbgelehnt = true;
        e.srText = INI_lesen(kMessung, QStringLiteral("sr"), QString());
    } else {
        w.sr = sr;
    }
    ZEMBRA_LESEN(int16_t, kMessung, "GWL", m.GWL);
    ZEMBRA_LESEN(int16_t, kMessung, "EPVL", m.EPVL);
    ZEMBRA_LESEN(int16_t, kMessung, "oskala", m.oskala);
    m.Sensor3bez = INI_lesen(kMessung, QStringLiteral("Sensor3bez"), QString());
    m.Sensor3Einheit = INI_lesen(kMessung, QStringLiteral("Sensor3Einheit"), QString());
    ZEMBRA_LESEN(int16_t, kAD, "devicetyp", m.DAWandlerTyp);
    ZEMBRA_LESEN(int16_t, kAD, "Com", cfg.Tvcomport);
    ZEMBRA_LESEN(int16_t, kAD, "Typ", cfg.Banktyp);
    ZEMBRA_LESEN(int16_t, kMessung, "tem", w.tem);
#undef ZEMBRA_LESEN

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
