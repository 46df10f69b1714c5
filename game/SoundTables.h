#pragma once
#include <cstdint>

// The sound front end's fixed tables, shared by the game and the demo data builder.

// Loop point (PCM sample frame) of each music track.
constexpr int BgmTrackCount = 29;
constexpr std::uint32_t BgmLoopTable[BgmTrackCount] = {
    75345,  365785, 394363, 394765, 1226,   842,    530900, 0,      212374, 222670,
    283916, 0,      339686, 652504, 314838, 395507, 294378, 420213, 147519, 303891,
    0,      0,      0,      0,      0,      0,      0,      0,      0,
};

// Sound-effect numbers 0..389: 0..314 are entries of the effect pair, the rest play entry 0.
constexpr int SeNumberCount = 390;
constexpr int SeEntryCount = 315;
constexpr std::int32_t SeEntryOf(std::int16_t n) {
    return n >= 0 && n < SeEntryCount ? n : 0;
}

// Voice ids of the system voices 0..54.
constexpr int SystemVoiceCount = 55;
constexpr std::int16_t SystemVoiceTable[SystemVoiceCount] = {
    2022, 2024, 2028, 2067, 2028, 2023, 2025, 2029, 2068, 2028, 2023, 2026, 2030, 2069,
    2028, 2023, 2027, 2031, 2070, 2028, 2032, 2033, 2034, 2035, 2036, 2037, 2038, 2039,
    2040, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 2048, 2049, 2050, 2051, 2052, 2053,
    2054, 2055, 2056, 2057, 2058, 2059, 2060, 2061, 2062, 2063, 2064, 2065, 2066,
};
