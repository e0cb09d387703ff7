#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class Zeichenziel;
struct MessVariablen;
struct Messpuffer;

// The three charts of a measurement window: their background (grid, scale labels, limit lines,
// time lines) and the curves drawn sample by sample. Coordinates are the charts' twips: x from 0
// at the left to the scale width, y from 0 at the top to the scale height.

/// Limit lines: red. Grid and time lines: light grey. Curves of the middle pressure and the
/// third sensor: blue. The cracking-point marks: green.
inline const QColor kGrenzlinienFarbe{255, 0, 0};
inline const QColor kRasterFarbe{224, 224, 224};
inline const QColor kKurvenFarbe{0, 0, 255};
inline const QColor kCpointFarbe{0, 255, 0};

/// The y of value p on a chart of height h whose range runs from unten (bottom edge) to oben
/// (top edge), rounded to the nearest whole unit (halves to even); nullopt when the range is empty.
std::optional<int32_t> Diagramm_y(double p, double unten, double oben, double h);

/// What the background of one chart shows.
struct Diagrammraster
{
    float von = 0, bis = 0, schritt = 1; // grid values
    float unten = 0, oben = 1;           // the chart's range, bottom to top edge (display units)
    bool grenzlinien = false;            // draw the limit lines
    float grenzeMin = 0, grenzeMax = 0;  // limit lines (display units)
    QString einheit;                     // unit of the top label, "20 [mbar]"
    bool nullBreit = false;              // the grid line at 0 twice as wide
    bool zeitlinien = false;             // vertical lines every tiv ms up to iv
    int32_t tiv = 0, iv = 0;
    double zeitlinienMin = 0;            // least gap between time lines (scale units); see Zeitlinien_jede
    QColor rasterFarbe = kRasterFarbe;   // grid and time lines
};

/// Clears the chart and draws its background: the red limit lines, the grid lines with their
/// labels (a grid line that coincides with a drawn limit line is left to the red one), and the
/// time lines. A grid step that would never reach its end, an empty range and a cycle length of
/// 0 draw nothing for that part. Returns the y of the last grid line (nullopt without one).
std::optional<int32_t> Diagramm_zeichnen(Zeichenziel& z, const Diagrammraster& r);

/// Every how many cycles a time line is drawn on a chart `breite` units wide: 1 while the lines
/// every tiv ms of a sweep of iv ms lie at least `mindestens` units apart, else the smallest step
/// of 2, 5, 10, 20, 25, 50, 100 ... cycles that keeps them so (a long sweep would draw its lines
/// into one dark hatch). A line always stays at the place of a whole number of cycles.
int Zeitlinien_jede(int32_t tiv, int32_t iv, double breite, double mindestens);

/// A number as the grid labels print it: the workstation's decimal sign, a leading blank when
/// not negative (as the old Print did).
QString Druckzahl(double v);

/// The charts of a window and the colour of the respiratory curve.
struct Diagramme
{
    Zeichenziel* atem = nullptr;    // channel a
    Zeichenziel* mittel = nullptr;  // channel b
    Zeichenziel* sensor3 = nullptr; // channel c
    QColor atemFarbe{0, 128, 64};
};

/// Draws sample w.t of the buffers as the next segment of the curves of the channels shown:
/// charts 1 and 2 share the x of chart 1 and draw when it moved more than 2 units, chart 3 when
/// its own x moved more than 1. Moves the pens (ax, ay, axalt, ayalt and those of b and c).
/// Values outside the range give points outside the chart; the surface clips them.
void Probe_zeichnen(MessVariablen& w, const Messpuffer& p, const Diagramme& d);

/// A pen of one chart: its present point and the point it last drew to.
struct Stift
{
    int32_t& x;
    int32_t& y;
    int32_t& xalt;
    int32_t& yalt;
};

/// Draws slots von .. bis of one channel (werte, times ti) as one curve: the column of a slot is
/// its time / iv of the chart's width (halves to even); a segment is drawn whenever the column
/// moved more than abstand units past the pen's last one. The channel's first point only places
/// the pen. The pen starts where the chart's set-up left its column.
void Kurve_zeichnen(Zeichenziel& z, const std::vector<int32_t>& ti, const std::vector<float>& werte, int32_t von,
                    int32_t bis, int32_t iv, float unten, float oben, int32_t abstand, Stift stift,
                    const QColor& farbe);
