#pragma once

#include <QDateTime>

// The wall clock of the program: the local date and time now, as the clock on the wall shows
// it. Windows that compare wall-clock times (start and end of a series, the date of a
// recording) read it here; tests replace it with a clock they set by hand.
class Wanduhr
{
public:
    virtual ~Wanduhr() = default;
    /// The local date and time now.
    virtual QDateTime jetzt() const = 0;

    /// The wall clock in use.
    static Wanduhr& current();
    /// Replaces the wall clock (nullptr restores the system's). The caller keeps ownership.
    static void setCurrent(Wanduhr* u);

protected:
    Wanduhr() = default;
};
