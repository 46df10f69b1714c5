#pragma once
#include <cstdint>

// The story's test of a character parameter (kind 0 level, 1 bond, 2 condition) against a
// value: relation 0 equal, 1 at least, 2 at most. 1 when it holds; an unknown kind or
// relation fails.
std::int16_t TestCharacterParameter(std::int16_t character, std::int16_t kind, std::int16_t value,
                                    std::int16_t relation);
