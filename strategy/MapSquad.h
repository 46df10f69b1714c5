#pragma once
#include <cstdint>

// The map's working copy of one squad (0..5 the player's, 6..59 the enemy's). The map works on
// these and writes them back to the game object's squads whenever it is left.
struct MapSquad {
    static constexpr int Count = 60;
    static constexpr int PlayerCount = 6;

    std::int16_t members[3] = {0, 0, 0};  // character numbers, 0 empty
    // Map pixels of the marker's anchor.
    std::int32_t x = 0, y = 0;
    // 1: on the map, its marker drawn, able to act.
    std::int16_t deployed = 0;
    std::int16_t node = 0;
    std::int16_t exists = 0;
    // 1: done for this phase; its marker is grey.
    std::int16_t acted = 0;
    std::int16_t markerNode = -1;
    std::int16_t markerTexture = -1;
    std::int16_t markerSource = -1;
};
