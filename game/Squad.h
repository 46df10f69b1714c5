#pragma once
#include <cstdint>

constexpr int SquadCount = 60;
constexpr int PlayerSquadCount = 6;        // squads 0..5 are the player's
constexpr std::int16_t SquadHomeNode = 9;  // the node an emptied squad returns to

// One squad record (60 bytes in the saved state block).
struct Squad {
    std::int16_t members[3] = {};  // 0 = empty
    std::int16_t word3 = 0;
    std::int32_t cleared1 = 0;
    std::int32_t cleared2 = 0;
    std::int16_t deployed = 0;
    std::int16_t node = 0;
    std::int16_t exists = 0;
    std::int16_t acted = 0;
    std::int16_t behaviour = 0;
    std::int16_t waitTurns = 0;
    std::int16_t turnsWaited = 0;
    std::int16_t definition = 0;
    std::int16_t target = 0;
    std::int16_t altTarget = 0;
    std::int16_t secondWait = 0;
    std::int16_t headingAlt = 0;
    std::int16_t fightsOn = 0;
    std::int16_t callsNext = 0;
    std::int16_t battleMusic = 0;
    std::int16_t locked = 0;
    std::int16_t memberLocked[3] = {};
    std::int16_t tail[3] = {};  // set to -1 by the new-game reset; never read
};

// The squads and the squad state kept beside them.
struct SquadTable {
    Squad squads[SquadCount];
    std::int16_t activeSquad = -1;
    std::int16_t counters[SquadCount] = {};
    std::int16_t lineupMembers[12] = {};  // squads 0..3, squad * 3 + slot
    std::int16_t lineupUnused = 0;
    std::int16_t lineupSlot1[2] = {};  // slot 1 of squads 4 and 5
    std::int16_t lineupNodes[PlayerSquadCount] = {};
};
