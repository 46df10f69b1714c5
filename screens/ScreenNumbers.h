#pragma once
#include <cstdint>

// Numbers the screens share.

// The panel manager's font for the screens' digits.
constexpr std::int16_t DigitFont = 1;
// Colour levels of a dimmed and a lit card or panel.
constexpr int Dimmed = 128, Bright = 255;
// Base names in the facility name sheets: 22 to a sheet, in two columns of eleven.
constexpr int BasesPerSheet = 22;
