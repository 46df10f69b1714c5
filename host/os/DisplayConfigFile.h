#pragma once
#include <cstdint>

namespace host {

// ZerithCfg.dat, the display configuration that the game reads and ZerithCfg writes: four
// little-endian 16-bit words and nothing else.
inline constexpr std::uint32_t DisplayConfigBytes = 8;

}  // namespace host
