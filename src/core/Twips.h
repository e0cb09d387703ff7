#pragma once

// Twips (1440 per inch) of stored window and column sizes; 15 twips per pixel at 96 dpi.
namespace Twips {

constexpr int proPixel = 15;
constexpr int px(int twips) { return twips / proPixel; }
constexpr int twips(int px) { return px * proPixel; }

} // namespace Twips
