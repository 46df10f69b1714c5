#include "engine/Random.h"

namespace {

// The linear congruential generator of the C standard's example rand(); the state starts as
// if seeded with 1, as an unseeded rand() does.
std::uint32_t state = 1;

}  // namespace

std::int32_t GameRand() {
    state = state * 1103515245u + 12345u;
    return static_cast<std::int32_t>((state >> 16) & 0x7fffu);
}

void SeedGameRand(std::uint32_t seed) {
    state = seed;
}
