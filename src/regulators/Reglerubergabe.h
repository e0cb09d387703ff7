#pragma once

#include <QString>

// Hands a regulator to a measurement window: its type, limit lines and regulator frame. The
// family is that of the window that asked for it (Regler_Frage), else that of Langzeitmodus.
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

/// From the regulator picker for a new measurement, in the family of Langzeitmodus: window 1
/// keeps a recorded sweep and shows it against the new type, otherwise it is prepared anew for
/// the type; then the window activated last gets the regulator frame.
void fuerNeueMessung(const Regler& r);

/// From the regulator window's take-over: to the window whose Save asked for it while that
/// window is open, whatever window is current; otherwise to the window activated last of the
/// asking window's family (of Langzeitmodus when no window asked), and when that family has
/// none, to the asking window while it is open, else to window 1. Window 1 of that family is
/// created when missing (never for a Save's question) and prepared for the type unless it holds
/// a recorded sweep; a window of a stored measurement only gets the type names.
void anAktivesFenster(const Regler& r);

} // namespace Reglerubergabe
