#pragma once
#include <cstdint>

// Places and numbers of the demo stages that the demo data sets and the tests that play it look
// for.
namespace demo {

// Stage 1: the home fort (base 1 on node 9), the hill fort (base 16), the outpost (base 14 on
// node 15), the enemy's fort on node 20 and its squad's definition; the castle on the plain the
// story sends the army to (node 40).
constexpr std::int16_t HomeBase = 1, HomeNode = 9;
constexpr std::int16_t HillFortBase = 16;
constexpr std::int16_t Outpost = 14, OutpostNode = 15;
constexpr std::int16_t EnemyFortNode = 20, EnemyDefinition = 5;
constexpr std::int16_t CastleNode = 40;
// The rest offered at the outpost (the mana reserve gains ten times it on a yes).
constexpr std::int16_t RestValue = 5;

// Stage 2 (0-based stage number 1).
constexpr std::int16_t Stage2Number = 1;
// Stage 2: the light over the bridge's end where the army stands; the ambushes on the roads off
// it (the west one fights at once, the east one is called at the node) and their squads'
// definition; the music of the captain's land.
constexpr std::int16_t BridgeEndNode = 26;
constexpr std::int16_t AmbushWest = 25, AmbushEast = 27, AmbushDefinition = 12;
constexpr std::int16_t CampMusic = 7;

}  // namespace demo
