#pragma once

#include "core/Fensterbau.h"
#include "core/Globals.h"
#include "devices/Umio.h"

#include <cstdint>

// The measurement family's windows make their controls with the shared builders; this adds the
// time stamp their timers share.
namespace Fensterbau {

/// A time stamp of the window in ms (32-bit, as the sample times are held); the result of
/// Zeitstempel goes into rco.
inline int32_t stempel(int16_t& rco)
{
    Zeitmessung& z = G().wandler.Zeitmessung;
    rco = Zeitstempel(z);
    return z.Jetzt;
}

} // namespace Fensterbau
