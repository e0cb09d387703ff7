#pragma once

#include <QString>

// What an analysis window shows of a measurement's breathing work, for the measurement window it
// belongs to: the measurement windows lie below the analysis and reach it only through this.
class Analyseanzeige
{
public:
    struct Arbeit
    {
        QString einatmung;        // mean inhalation work as shown
        QString ausatmung;        // mean exhalation work as shown
        QString gesamt;           // total work as shown
        bool gesamtGruen = false; // the total is shown in the colour of a kept limit
    };

    /// The breathing work as the window shows it now.
    virtual Arbeit Atemarbeit_gezeigt() const = 0;

protected:
    Analyseanzeige() = default;
    ~Analyseanzeige() = default;
};
