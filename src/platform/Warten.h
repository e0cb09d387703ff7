#pragma once

#include <cstdint>
#include <functional>

// Waits that keep the window alive: they process events, sleep between checks (no busy core)
// and end by a deadline on the program's monotonic clock, so midnight changes nothing.
namespace Warten {

/// Processes events for up to `ms` ms, or until `fertig` holds (checked every few ms).
/// True when `fertig` held before the deadline.
bool mitEreignissen(int64_t ms, const std::function<bool()>& fertig = {});

} // namespace Warten
