#pragma once
#include <cstdint>

#include "game/CharacterRecord.h"

constexpr int CharacterCount = 4096;
constexpr int CastCount = 22;  // characters 1..22 are the player's cast

// The character table with the per-character play-through state kept beside it.
struct CharacterTable {
    CharacterRecord records[CharacterCount];
    std::int16_t inPlay[CharacterCount] = {};
    // Army flags of characters 0..21; character 22's flag shares its word with build crew 0's
    // order index (see OrderQueues).
    std::int16_t armyFlags[CastCount] = {};
    std::int16_t classChangeResults[CastCount + 1] = {};
    std::int16_t handOverCountdown = 0;
    std::int16_t keptCondition3 = 0;
    std::int16_t keptBond3 = 0;
};
