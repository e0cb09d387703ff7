#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

struct MessVariablen;

/// What reading the measurement settings found.
struct KalibLesung
{
    QStringList ungueltig;     // "[section] key=value" of every value that was not a usable number
    bool srAbgelehnt = false;  // [Messung] sr was outside 1 .. 32000 ms and was refused (1 ms used)
    QString srText;            // the refused value as it stands in the settings file
    bool ivAbgelehnt = false;  // [Messung] iv was outside 1 .. 32000 ms and was refused (12000 ms used)
    QString ivText;            // the refused value as it stands in the settings file
};

/// Where a window's sweep timing comes from: the section of iv, tiv and sr, and which sweep
/// lengths it takes.
struct Sweepquelle
{
    QString abschnitt = QStringLiteral("Messung");
    /// True when a sweep of iv ms at a sample period of sr ms is taken; empty: 1 .. 32000 ms.
    std::function<bool(int32_t iv, int16_t sr)> passt;
    /// A cycle length tiv below 1 ms takes its default (2400 ms).
    bool tivPruefen = false;
};

/// Reads the converter calibration [Kalib] t1 .. t12 and the measurement settings of [Messung]
/// and [AD] into the shared state and into the window's variables w, each key on its own: a
/// missing or empty key leaves its default (or, for a key without one, the value held before);
/// a value that is not a number or does not fit its variable leaves it too, is listed in
/// `ungueltig` and written to the log the first time it is seen. `ereignisse` runs pending events
/// where the window lets them run. `quelle` names the section of iv, tiv and sr (the
/// long-term window reads [LzMessung]) and the rule for the sweep length; a refused length
/// takes 12000 ms.
KalibLesung Kalibrierwerte_lesen(MessVariablen& w, void (*ereignisse)() = nullptr, const Sweepquelle& quelle = {});

/// Splits the third sensor's name (G().mess.Sensor3bez, "name~unit") into the name and its unit
/// (G().mess.Sensor3Einheit). While the psi display is on, a "bar" sensor keeps the "psi" that
/// the psi switch gave it (the settings file holds that "psi"), so that a new reading of the
/// settings does not undo the switch.
void Sensor3bez_teilen();

/// The third sensor's own unit: what follows "~" in [Messung] Sensor3bez (its default when
/// the key is missing); empty when the name carries none.
QString Sensor3_Eigeneinheit();

/// Zero adjust of converter channel 1: the voltages t1, t2 of the two calibration points moved
/// by the same amount, so that the present voltage U reads 0 mbar; the slope stays. Each new
/// value is rounded to three decimals. nullopt when t7 = t8 (no zero point).
struct Nullabgleich_Ergebnis
{
    float U0 = 0; // voltage that read 0 mbar before, V
    float d = 0;  // shift, V
    double t1 = 0;
    double t2 = 0;
};
std::optional<Nullabgleich_Ergebnis> Nullabgleich_berechnen(double t1, double t2, double t7, double t8, float U);
