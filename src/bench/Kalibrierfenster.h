#pragma once

/// The main window's calibration entry: opens the calibration window of the bench in use
/// (converter or Tornavix) beside the ordinary measurement window 1, which is opened first when
/// it is missing, and switches the Settings entry off until the window closes. A calibration
/// window already open is brought to the front instead.
void Kalibrierung_zeigen();
