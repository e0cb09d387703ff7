#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The breathing-work pass over one recorded sweep (on the 1-ms grid, or a long-term sweep as
// recorded): it finds the breathing
// cycles, integrates pressure over volume in each inhalation and exhalation half and averages
// the finished halves. It takes buffers and values and returns what the analysis window shows;
// it draws nothing and runs no event loop.

/// How the cycles are found; chosen by the name of channel 4.
enum class Atemmodus {
    Volumen,          // "Vol.": v is the measured volume in l
    Antriebsposition, // "CDPos.": v is the drive-position bit 0 .. 1
    Druck             // anything else: breathing pressure only, model volume
};

/// The mode that the name of channel 4 (vInfo) selects.
Atemmodus Atemmodus_aus(const QString& vInfo);

/// Pump volume in l that the work is divided by: in volume mode tvtCV when it is not 0, else the
/// settings value iniCV ([Tornavix] CV, decimal comma or point), 2.5 when that is no number;
/// 2.5 in the other modes.
float CV_bestimmen(Atemmodus modus, float tvtCV, const QString& iniCV);

/// The colour of palette entry 0 .. 15 of the standard 16-colour palette as an RGB value
/// (red + 256 green + 65536 blue).
uint32_t Palettenfarbe(int index);
/// Red, green and blue of an RGB value in that packing.
constexpr int rotVon(uint32_t rgb) { return static_cast<int>(rgb & 0xff); }
constexpr int gruenVon(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xff); }
constexpr int blauVon(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xff); }
constexpr uint32_t RGB(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

/// What the pass reads. Indexes 1 .. t_max of ti, a and v must exist (index 0 too).
struct AtemarbeitEingabe
{
    std::span<const int32_t> ti; // ms since the sweep start (k after the 1-ms resampling)
    std::span<const float> a;    // breathing pressure, mbar
    std::span<const float> v;    // channel 4: volume in l, or the drive-position bit
    Atemmodus modus = Atemmodus::Druck;
    float CV = 2.5f;             // pump volume, l
    int32_t t_max = 0;           // index of the last sample
    int32_t tiv = 2400;          // breathing cycle length, ms
    bool EPVL = false;           // loop picture of the first cycle only
    bool debug = false;          // three decimals instead of two
    double schleifenBreite = 2000; // scale width of the loop picture; loop x are in its units
    // Long-term sweeps are not resampled: their samples lie sr ms or more apart. With jedeProbe
    // the pass takes every recorded sample 1 .. t_max (step 1); the times of the model volume,
    // the drive-position marks and the gaps come from ti either way.
    bool jedeProbe = false;
    int maxZyklen = 15;          // cycle marks evaluated; one more ends the pass without a result
};

enum class AtemarbeitFehler {
    Keiner,
    KeineProben,   // t_max negative: nothing to analyse, nothing to say
    SchrittNull,   // too short a sweep: the step rounds to 0 samples (a long-term one: shorter than a cycle)
    Zykluslaenge,  // the cycle length tiv is not positive
    PufferZuKurz,  // t_max lies beyond the buffers
    ZuVieleZyklen  // one mark more than maxZyklen: only maxZyklen cycles are evaluated
};

/// A breathing-cycle mark (start of an inhalation).
struct Zyklusmarke
{
    int32_t t = 0;     // sample index
    int32_t zeit = 0;  // ti(t), ms
    int farbindex = 0; // palette index 0 .. 14 of the cycle
};

/// One drawn line of the loop picture: x in the loop picture's scale units, p in mbar.
struct Schleifenlinie
{
    double x1 = 0;
    float p1 = 0;
    double x2 = 0;
    float p2 = 0;
    uint32_t farbe = 0; // RGB
};

/// Colours of the total breathing work.
enum class Gesamtfarbe { Keine, Gruen, Blau, Rot };

struct AtemarbeitErgebnisse
{
    AtemarbeitFehler fehler = AtemarbeitFehler::Keiner;
    int32_t Schritt = 0;          // sample step of the pass
    int Stellen = 2;              // decimals of the results
    QString Anzeigeformat;        // "#0.00" ("#0.000" in debug mode)

    std::vector<Zyklusmarke> marken;   // in order; Zyklus_t / Zyklus_Farbe are these from 1
    std::vector<int32_t> enden;        // sample index of each half-cycle end (inhalation to exhalation)
    // Indexes 0 .. 2 x maxZyklen (0 .. 30 for the ordinary sweep).
    std::vector<float> HZ_Arbeit;   // J/l of each finished half-cycle (odd: inhalation)
    std::vector<float> HZ_Punkte;   // samples that entered each half-cycle
    std::vector<float> HZ_Injektor; // J/l injector effect of each finished inhalation
    int Halbzyklus = 0;                  // index of the half-cycle running when the pass ended

    // Means over the finished half-cycles 1 .. Halbzyklus - 1, rounded to Stellen decimals;
    // empty where there is no half-cycle of that kind.
    std::optional<double> mittelEinatmung;
    std::optional<double> mittelAusatmung;
    std::optional<double> mittelInjektor;
    std::optional<float> gesamt;  // sum of the two rounded means; empty when either is
    Gesamtfarbe farbe = Gesamtfarbe::Keine;

    // Captions of the result labels as the pass leaves them (empty when there is no value).
    QString Label1;   // mean exhalation work
    QString Label10;  // mean inhalation work
    QString Label12;  // total
    QString Label14;  // mean injector effect
    bool injektorZeigen = false; // the injector caption and Label14 show (mean rounds to non-0)
    QString AtemarbeitErgebnis;  // the total as shown; empty after a failed analysis

    // The loop: one entry per drawn segment from index 1, sized 0 .. t_max / Schritt + 10.
    std::vector<float> pvl;   // x as a fraction of the loop picture's width
    std::vector<int32_t> pvc; // RGB of the segment's cycle
    std::vector<int32_t> pvt; // sample index; its pressure is a(pvt(i))
    int32_t schleifenpunkte = 0;
    std::vector<Schleifenlinie> schleife; // every line of the loop picture, in drawing order
};

/// The pass. Returns the marks, the work of every half-cycle, the means, the total and its
/// colour, the loop and the captions; on a failure (see AtemarbeitFehler) no means, no total,
/// empty captions and an empty AtemarbeitErgebnis, but the marks and loop found up to there.
AtemarbeitErgebnisse Atemarbeit_berechnen(const AtemarbeitEingabe& e);

/// Colour of a total (J/l, single precision): green up to 1.4, blue up to 3, red above.
Gesamtfarbe Gesamtfarbe_fuer(float gesamt);
/// RGB of a total's colour; black for none.
uint32_t Gesamtfarbe_rgb(Gesamtfarbe f);

/// Text key of the message for a failure; empty for none (and for KeineProben).
QString Fehlertext_Schluessel(AtemarbeitFehler f);

/// Text key of why a pass that ran gave no total: no breathing cycle found at all, or no
/// finished inhalation and exhalation; empty when it has a total or failed (see fehler).
QString Ohne_Ergebnis_Schluessel(const AtemarbeitErgebnisse& r);
