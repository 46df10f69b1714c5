#pragma once
#include <cstdint>

// One member row of a battle set-up side: its images, its number labels and its character.
struct BattleSetupRow {
    std::int16_t nameImage = -1, classImage = -1, typeImage = -1;
    std::int16_t level = -1, hitPoints = -1, maxHitPoints = -1;
    std::int16_t usesLeft = -1, slash = -1, maxUses = -1;
    std::int16_t character = 0;  // 0 an empty slot
};

// One side panel of the battle set-up (0 the player's squad on the left, 1 the opposing squad
// on the right). The left one also serves as the squad panel over the map.
struct BattleSetupSide {
    BattleSetupRow rows[3];
    std::int16_t headerImages[5] = {-1, -1, -1, -1, -1};
    std::int16_t skillImages[3] = {-1, -1, -1};
    std::int16_t highlightImages[3] = {-1, -1, -1};
    std::int16_t panel = -1;
    std::int16_t squad = -1;
    std::int16_t titleOrnament = -1;
    std::int16_t marker = -1;
};
