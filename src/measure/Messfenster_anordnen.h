#pragma once

#include <QRect>

class QWidget;

// Layout of a measurement window in twips. The controls are found by their object names, so any
// window that carries the names of the measurement window (Frame1, Picture1, AtO, start, ...)
// can be laid out with it.
//
// Every control keeps its place in twips beside its pixel geometry, so that a sum of twips
// (a frame's top plus its height) is exact and not a multiple of 15 rounded back from pixels.
// A control that someone moved by pixels since is read from its pixels.

/// Places a control at left, top, width x height twips (relative to its parent's top left).
void Twips_setzen(QWidget* steuerelement, int left, int top, int width, int height);
/// The place of a control in twips.
QRect Twips_lesen(const QWidget* steuerelement);

/// Lays out frames, charts, value labels, buttons and the comment band of the window from its
/// current client size: three bands of equal height (SH / 3.5 - 160 twips), the value column at
/// the right end of each, the regulator frame right of the third band, the comment band below
/// it and the button row 80 twips above the bottom edge. A size that would come out negative
/// (a very small or minimised window) is skipped and the control keeps its previous one; a
/// control the window does not have is skipped.
void Messfenster_anordnen(QWidget& fenster);
/// The same for a client area of SW x SH twips (the window's own size is not read).
void Messfenster_anordnen(QWidget& fenster, double SW, double SH);
