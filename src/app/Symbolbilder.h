#pragma once

#include <QIcon>

/// The program's icon of an image number (the numbers of the main window's icon list:
/// 35 regulator, 38 upload, 40 calibration, 43 quit, 44 settings, 45 open, 46 new,
/// 47 standard text, 48 maintenance list, 50 mail merge, 52 customers). Unknown numbers give
/// an empty icon.
QIcon Symbolbild(int nummer);
