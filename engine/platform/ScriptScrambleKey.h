#pragma once
#include <cstdint>

// The one-byte key the scenario-script and map-script archives are scrambled with. The game's
// loaders and the devkit's packer both take it from here, so the data and the program agree.
constexpr std::uint8_t ScriptScrambleKey = 0x5b;
