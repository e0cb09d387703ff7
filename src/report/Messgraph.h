#pragma once

#include "devices/MessVariablen.h"
#include "devices/Messpuffer.h"
#include "report/Pr.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

/// The loops of an analysis window: per point its position as a fraction of the width (0: an
/// empty entry), its colour (RGB of the old platform, red in the low byte) and its sample
/// number. Points start at index 1.
struct Schleifendaten
{
    std::vector<float> pvl;
    std::vector<int32_t> pvc;
    std::vector<int32_t> pvt;
};

/// What a curve box reads of the measurement window activated last and of the settings.
struct Messgraphdaten
{
    Messpuffer puffer;           // copies of the window's sample buffers
    MessVariablen w;             // scale ends, limits, iv, tiv, t_max
    float Einheitenfaktor = 1;   // 1: metric display
    bool GWL = false;            // limit lines shown
    QColor awFarbe{0, 128, 64};  // colour of the breathing-pressure curve
    QString einheitA;            // caption of the breathing-pressure unit label
    QString einheitB;            // caption of the middle-pressure unit label
    std::optional<Schleifendaten> schleifen; // nullopt: the window has no analysis window
};

/// Draws one curve box ("AWD", "MD" or "PVL") with its scale, limit lines, axis and curve, its
/// top-left corner x, y mm from the margins, hoehe and breite in mm; with rahmen a 2-pixel black
/// frame. Any other type draws only the frame. The font is left at 8 pt bold. Fails (as an error
/// of the report line) on equal scale ends, a sweep length of 0, "PVL" without loops and sample
/// numbers outside the buffers.
Ergebnis Messgraph_zeichnen(Pr& pr, const QString& typ, float x, float y, float hoehe, float breite, bool rahmen,
                            const Messgraphdaten& d);
