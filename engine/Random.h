#pragma once
#include <cstdint>

// The game's random numbers: one generator for the whole game, 0..32767 per draw like the
// classic C library rand(), so ranges written as rand() % n keep their spread. Seeded once at
// start-up from the clock; tests seed it by hand for a repeatable run.
std::int32_t GameRand();
void SeedGameRand(std::uint32_t seed);

// The largest value GameRand() returns.
constexpr std::int32_t GameRandMax = 32767;
