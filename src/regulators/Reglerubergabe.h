#pragma once

#include <QString>

// Hands a regulator to a measurement window of the current family (Langzeitmodus): its type,
// limit lines and regulator frame.
namespace Reglerubergabe {

struct Regler
{
    QString GeraeteID;
    double typid = 0;
    QString ChipID;
    QString SerienNr;
    QString SerienNr1;
    QString TypbezS1;
    QString Eigentuemer; // the owner's name as the frame shows it
};

/// From the regulator picker for a new measurement: window 1 keeps a recorded sweep and shows it
/// against the new type, otherwise it is prepared anew for the type; then the window activated
/// last gets the regulator frame.
void fuerNeueMessung(const Regler& r);

/// From the regulator window's take-over: to the window activated last (window 1 when none).
/// Window 1 is created when missing and prepared for the type unless it holds a recorded sweep;
/// a window of a stored measurement only gets the type names.
void anAktivesFenster(const Regler& r);

} // namespace Reglerubergabe
