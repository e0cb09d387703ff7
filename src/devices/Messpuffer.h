#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The five sample buffers of a measurement window. All five share one upper bound and the
// lower bound 0; samples start at index 1. ti[i] is ms since the sweep start (ti[0]: the time
// stamp of the live sweep's start, 0 in a recording); a, b, c are channels 1 to 3 (mbar, bar,
// the third sensor's unit) and v is the volume in l or the drive position.
struct Messpuffer
{
    std::vector<int32_t> ti{0};
    std::vector<float> a{0.f};
    std::vector<float> b{0.f};
    std::vector<float> c{0.f};
    std::vector<float> v{0.f};

    /// The common upper bound (size - 1).
    int32_t obergrenze() const { return static_cast<int32_t>(ti.size()) - 1; }
    /// True when all five arrays have the same size.
    bool einheitlich() const;
    /// Re-dimensions all five to 0 .. obergrenze, every element 0.
    void dimensionieren(int32_t obergrenze);
    /// Grows all five to at least 0 .. obergrenze, keeping every element.
    void mindestens(int32_t obergrenze);

    bool operator==(const Messpuffer&) const = default;
};

/// Sets elements 1 .. imax of all five arrays to 0. Returns false, and changes nothing, when
/// imax lies beyond the arrays' upper bound.
bool buffer_init(Messpuffer& p, int32_t imax);

/// Counters that Buffer_konvert reads and sets.
struct Pufferzaehler
{
    int32_t t_max = 0; // index of the last sample
    int32_t imax = 0;  // sample slots
    int16_t sr = 1;    // sample period, ms
    int32_t iv = 0;    // sweep length, ms
};

/// Resamples indexes 1 .. t_max onto a 1-ms grid 0 .. iv with linear interpolation between the
/// samples: index j then holds the value at j ms after the first sample. Samples later than iv
/// land on index iv; a sample whose time stamp is not after the previous one overwrites the
/// value at its grid index without interpolation. Afterwards t_max is the grid index of the
/// last sample (0 with fewer than two samples), imax = iv and sr = 1.
void Buffer_konvert(Messpuffer& p, Pufferzaehler& z);

/// Result of a change of sweep length and sample period.
struct IvlErgebnis
{
    QString meldung;   // text key of the message to show; empty when accepted
    bool ivGeaendert = false; // iv took the new value (also with "Opt_Msgbox3")
    int32_t iv = 0;
    int16_t sr = 0;
    int32_t imax = 0;
    QString MWL;       // iv / sr as text in the workstation's number format
};

/// Checks a new sweep length ivl and sample period SRate (both ms, as typed) and computes the
/// new counters. A period that would round to 0 ms is refused with "Opt_Msgbox3".
IvlErgebnis ivl_pruefen(const QString& ivl, const QString& SRate);

/// iv / sr as the text the settings dialog shows (up to 15 significant digits, local decimal sign).
QString MWL_text(double quotient);

/// Bytes the buffers of one long-term sweep of iv ms at sr ms take: 20 bytes a slot (five
/// arrays of 4 bytes) for the ceil(iv / sr) + 11 slots of the live sweep and the iv + 1 slots of
/// the 1-ms grid, in the window and in the copies its analysis and table hold.
uint64_t Sweep_Speicherbedarf(int64_t iv, int64_t sr);

/// True when a sweep of iv ms at sr ms (both at least 1) fits into the memory the system
/// reports available. The long-term window and its settings take no sweep that does not.
bool Sweep_passt(int32_t iv, int16_t sr);

/// The available memory in bytes as the system reports it; a value set here stands in for it
/// (tests), nullopt gives the system's figure back.
uint64_t Speicher_verfuegbar();
void Speicher_verfuegbar_setzen(std::optional<uint64_t> bytes);
