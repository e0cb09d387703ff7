#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The visible part of an analysis window's overview and how zooming, scrolling and the rubber
// band change it. The view is kept in sample indexes in both window families (on the 1-ms grid
// of an ordinary analysis an index is also a millisecond); scroll positions are sample indexes
// times the window's scroll factor.

struct Ansicht
{
    float zeitVon = 0;  // first visible sample
    float zeitBis = 0;  // last visible sample
    float druckVon = 0; // pressure at the lower edge (stored units)
    float druckBis = 0; // pressure at the upper edge

    bool operator==(const Ansicht&) const = default;
};

/// What the view rules need to know of the analysed sweep.
struct Ansichtsgrenzen
{
    float voll = 0;         // right bound of the full view: t_max (ordinary), imax (long-term)
    float Scrollfaktor = 1; // scroll positions per sample
    float samin = 0;        // pressure range of the full view
    float samax = 0;
};

/// 1 up to 30,000 slots, else 30,000 / imax (computed in double, kept as a float).
float Scrollfaktor_fuer(int32_t imax);

/// Range and steps of a scroll bar.
struct Scrollbalken
{
    int max = 0;
    int gross = 1; // large change, at least 1
    int klein = 1; // small change, at least 1
};

/// The long-term analysis's scroll bar for imax slots: imax, imax / 10 and imax / 50, each times
/// the scroll factor and rounded half to even; the steps are at least 1.
Scrollbalken LzScrollbalken(int32_t imax);

/// The full view: samples 1 to voll, pressures samin to samax.
Ansicht Ansicht_voll(const Ansichtsgrenzen& g);
/// Each range doubled about its middle; the full view when the time range leaves 1 .. voll.
Ansicht Ansicht_heraus(const Ansicht& v, const Ansichtsgrenzen& g);
/// The middle half of each range.
Ansicht Ansicht_hinein(const Ansicht& v);
/// The view after the scroll bar moved to `wert`, keeping the width (zeitVonAlt: first sample
/// of the last good view); nothing (nullopt) when the view is the full time range.
std::optional<Ansicht> Ansicht_scrollen(const Ansicht& v, float zeitVonAlt, int wert, const Ansichtsgrenzen& g);
/// The view inside a rubber-band box (corners in picture units, picture W x H, y downwards).
Ansicht Ansicht_rahmen(const Ansicht& v, int x1, int y1, int x2, int y2, double W, double H,
                       const Ansichtsgrenzen& g);
/// The scroll position that shows a view starting at zeitVon.
int Scrollwert_fuer(float zeitVon, const Ansichtsgrenzen& g);

/// The moving corner of a rubber-band box: at least `mindest` away from the fixed corner in each
/// direction (to the right or downwards when it is closer).
void Rahmenecke_begrenzen(int x1, int y1, int& x2, int& y2, int mindest);

/// The sample under a pointer at x of a picture W wide; nullopt when it lies outside 0 .. obergrenze.
std::optional<int32_t> Probe_unter(const Ansicht& v, double x, double W, int32_t obergrenze);

/// Going back from n, the first sample where the breathing pressure has just fallen below zero
/// (a(n) < 0, a(n - 1) > 0); 0 when there is none.
int32_t Einatmungsbeginn(std::span<const float> a, int32_t n);
