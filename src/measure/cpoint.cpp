/*
 * Finds one characteristic point per breathing cycle in a sweep buffer and averages those points
 * for the CP display. Cpoint_berechnen walks the samples from index 1 and places each in its cycle
 * by tiv and the sample period p.ti[1]. Late in each cycle it sums channel b's slopes as a
 * baseline. Early in the next cycle it looks for a run of ten slopes that begins below that
 * baseline by more than the threshold and whose mean stays there; channel a at the chosen index
 * gives the point. A bad index, a zero division or an overflow throws Abbruch, which ends the walk
 * and fills the error fields while the points found so far are kept.
 */
#include "measure/cpoint.h"

#include "core/Format.h"
#include "devices/Messpuffer.h"

#include <cmath>
#include <limits>

namespace {

// Constants of the detection, in ms or samples.
constexpr int kSteigungsfensterMs = 15;
constexpr int kErkennungMs = 1000;
constexpr int kRuheAbMs = 2200;
constexpr int kVorschau = 5;
constexpr int kLauf = 10;
// The threshold is compared as a single-precision number, as the slopes are held.
constexpr float kSchwelle = -0.0015f;

// Ends the evaluation: an index outside the arrays, a division by zero, an overflow.
struct Abbruch
{
    int nummer;
    const char* text;
};

template<typename T>
T lesen(const std::vector<T>& v, int64_t i)
{
    // An index outside v throws instead of reading. For example, t + 5 past the last sample ends
    // the evaluation with number 9.
    if (i < 0 || i >= static_cast<int64_t>(v.size()))
        throw Abbruch{9, "Subscript out of range"};
    return v[static_cast<size_t>(i)];
}

int16_t plusEins(int16_t v)
{
    if (v == std::numeric_limits<int16_t>::max())
        throw Abbruch{6, "Overflow"};
    return static_cast<int16_t>(v + 1);
}

float teilen(float z, int n)
{
    // A zero divisor throws: 0/0 is reported as overflow (6), any other numerator as division by
    // zero (11).
    if (n == 0)
        throw Abbruch{z == 0 ? 6 : 11, z == 0 ? "Overflow" : "Division by zero"};
    return z / static_cast<float>(n);
}

} // namespace

CpointErgebnis Cpoint_berechnen(const Messpuffer& p, int32_t t_max, int32_t tiv, float Einheitenfaktor)
{
    CpointErgebnis e;
    int16_t zyklus = 0;
    int16_t w = 0;
    float basisSumme = 0;
    int16_t basisAnzahl = 0;
    int32_t d = 0;
    int16_t lauf = 0;
    float laufSumme = 0;

    int32_t t = 1;
    if (t_max < 1) {
        e.tEnde = t; // no sample: nothing to evaluate, not even the period
        return e;
    }
    try {
        const int32_t periode = lesen(p.ti, 1);
        if (periode == 0)
            throw Abbruch{11, "Division by zero"};
        for (; t <= t_max; ++t) {
            // zyklus steps up once t passes zyklus*tiv/periode samples. With tiv 3000 and periode
            // 2, cycle 1 starts at t 1 and cycle 2 at t 1501.
            if (static_cast<double>(static_cast<int64_t>(zyklus) * tiv) / periode < t)
                zyklus = plusEins(zyklus);
            // pos is the sample's place within its cycle, 1 at the first sample: with those
            // numbers, t 1501 gives pos 1.
            const double posGenau = t - static_cast<double>(static_cast<int64_t>(zyklus - 1) * tiv) / periode;
            if (!(std::abs(posGenau) < 2.0e9))
                throw Abbruch{6, "Overflow"};
            const auto pos = static_cast<int32_t>(std::nearbyint(posGenau));
            if (pos == 1) {
                // At each cycle start, the slope window w is set to 15 ms in whole samples, so
                // periode 2 gives w 7. A period above 15 gives w 0, and the next slope division
                // throws.
                const double fenster = std::floor(static_cast<double>(kSteigungsfensterMs) / periode);
                if (fenster > std::numeric_limits<int16_t>::max() || fenster < std::numeric_limits<int16_t>::min())
                    throw Abbruch{6, "Overflow"};
                w = static_cast<int16_t>(fenster);
                continue;
            }
            // Detection runs only in the first 1000 ms of a cycle, only once a baseline sum
            // exists, and stops for the cycle once a point is found (lauf -1).
            if (pos < static_cast<double>(kErkennungMs) / periode && basisSumme != 0 && lauf != -1) {
                const float at = lesen(p.a, t);
                // d marks the first sample where channel a is negative but rises over the next
                // five samples. Once set, it stays for the cycle.
                if ((lesen(p.a, int64_t{t} + kVorschau) - at) / kVorschau > 0 && d == 0 && at < 0)
                    d = t;
                const float s = teilen(lesen(p.b, t) - lesen(p.b, int64_t{t} - w), w);
                const float basis = teilen(basisSumme, basisAnzahl);
                // A run starts at a slope more than the threshold below the baseline and then
                // takes every following slope, whatever its value.
                if (s - basis < kSchwelle || lauf > 0) {
                    laufSumme += s;
                    lauf = plusEins(lauf);
                }
                if (lauf == kLauf) {
                    // After ten slopes, the run's mean must still lie beyond the threshold;
                    // otherwise the run is dropped and a new one may start.
                    const float m = laufSumme / kLauf - basis;
                    if (m < kSchwelle) {
                        // The point of this cycle.
                        if (d >= t - kLauf || d <= 0)
                            d = t - kLauf;
                        Cpoint c;
                        c.t = t;
                        c.d = d;
                        c.wert = Einheitenfaktor * lesen(p.a, d);
                        c.ersatz = d == t - kLauf;
                        e.summe += c.wert;
                        e.punkte.push_back(c);
                        lauf = -1;
                    } else {
                        lauf = 0;
                        laufSumme = 0;
                    }
                }
            } else if (pos == static_cast<double>(kErkennungMs) / periode) {
                basisSumme = 0;
                basisAnzahl = 0;
                laufSumme = 0;
                lauf = 0;
                d = 0;
            } else if (pos > static_cast<double>(kRuheAbMs) / periode) {
                // Past 2200 ms each sample adds its slope to the baseline. The sum is cleared only
                // at the 1000 ms mark of the next cycle.
                basisSumme += teilen(lesen(p.b, t) - lesen(p.b, int64_t{t} - w), w);
                basisAnzahl = plusEins(basisAnzahl);
            }
        }
    } catch (const Abbruch& a) {
        e.fehlerNummer = a.nummer;
        e.fehlerText = QString::fromLatin1(a.text);
    }
    // tEnde shows where the walk stopped: t_max + 1 after a full run, otherwise the sample that
    // raised Abbruch.
    e.tEnde = t;
    return e;
}

QString Cpoint_text(const CpointErgebnis& e)
{
    if (e.punkte.empty())
        return {};
    QString text = QStringLiteral("CP: ") + Format(e.mittel(), QStringLiteral("#0.0"));
    // The star marks that the last point's d was replaced by its run's start.
    if (e.punkte.back().ersatz)
        text += u'*';
    return text;
}
